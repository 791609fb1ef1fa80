// Platform fonts: faces resolved by name through fontconfig ("Arial" finds a
// metric-compatible face such as Liberation Sans), glyphs from FreeType, text
// drawn anti-aliased into a PixelBuffer. Texts are Windows-1252 bytes.
// Safe to use from several threads (one lock around FreeType).
#ifndef BRISKLANE_PLATFORM_TEXT_H
#define BRISKLANE_PLATFORM_TEXT_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PixelBuffer.h"

namespace platform {

class TextFont {
public:
    static constexpr int BOLD = 1;
    static constexpr int ITALIC = 2;
    static constexpr int UNDERLINE = 4;

    // A font of the face name (Windows-1252), style bits and character height
    // in pixels (the em size). Null when no face can be found or loaded;
    // fontconfig substitutes the nearest face for unknown names.
    static std::shared_ptr<TextFont> open(const std::string& face, int style, int pixelSize);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int height() const { return ascent_ + descent_; }
    int pixelSize() const { return pixelSize_; }
    int style() const { return style_; }
    // The family name of the face found and its file.
    const std::string& familyName() const { return family_; }
    const std::string& filePath() const { return path_; }

    // Width of one line of text (sum of the glyph advances).
    int textWidth(std::string_view text) const;

    // Draws one line with its baseline at y, pen starting at x, in the colour
    // (0xRRGGBB; the alpha byte is ignored), clipped.
    void drawText(const PixelBuffer& buffer, const ClipList& clip, int x, int y, std::string_view text,
                  std::uint32_t rgb) const;

    // Left-aligned text in the rectangle, the first line's top at its top;
    // lines break only at line feeds; a line too wide for the rectangle is cut
    // and ends in "..." ; everything is clipped to the rectangle.
    void drawTextInRect(const PixelBuffer& buffer, const ClipList& clip, const ClipRect& rect, std::string_view text,
                        std::uint32_t rgb) const;
    // The line as drawTextInRect shows it in the given width.
    std::string ellipsize(std::string_view line, int width) const;

    // One glyph in 65 grey levels (0..64), for pre-rendered text.
    struct Glyph {
        int width = 0;  // bitmap size
        int height = 0;
        int left = 0;  // from the pen to the bitmap's left edge
        int top = 0;  // from the baseline up to the bitmap's top row
        int advance = 0;  // pen movement
        std::vector<std::uint8_t> levels;  // width * height, row-major
    };
    // False when the font has no outline for the character.
    bool glyph(unsigned char ch, Glyph& out) const;

private:
    struct Impl;
    explicit TextFont(std::unique_ptr<Impl> impl);
    // Renders one glyph with 256-level coverage; advance always set.
    bool render(unsigned char ch, Glyph& out) const;

    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int descent_ = 0;
    int pixelSize_ = 0;
    int style_ = 0;
    int underlinePos_ = 0;  // below the baseline
    int underlineThickness_ = 1;
    std::string family_;
    std::string path_;
};

// Resolves a face name and style to a font file through fontconfig; empty
// when nothing matches.
std::string findFontFile(const std::string& face, int style, int* index = nullptr, std::string* family = nullptr);

}  // namespace platform

#endif
