// A platform font: face name, style bits (1 bold, 2 italic, 4 underline) and a
// character height in pixels, with its metrics made on first use. The glyphs
// come from the platform layer (platform/Text.h).
#ifndef BRISKLANE_MEDIA_FONT_H
#define BRISKLANE_MEDIA_FONT_H

#include <memory>

#include "lang/Object.h"
#include "lang/String.h"

namespace platform {
class TextFont;
}

class FontMetrics;

class Font : public lang::Object {
    LANG_CLASS(Font, lang::Object)

    static constexpr int PLAIN = 0;
    static constexpr int BOLD = 1;
    static constexpr int ITALIC = 2;
    static constexpr int UNDERLINE = 4;

    // charSet, outputPrecision and pitchAndFamily are kept for callers that
    // pass them; face lookup is by name alone. An empty face name means the
    // process-wide default face ("Arial" unless a setting changed it).
    Font(int style, const lang::String& face, int size, int charSet = 0, int outputPrecision = 0,
         int pitchAndFamily = 0);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static lang::String getDefaultFaceName();

    int getStyle() const { return style_; }
    bool isBold() const { return (style_ & BOLD) != 0; }
    bool isItalic() const { return (style_ & ITALIC) != 0; }
    bool isUnderline() const { return (style_ & UNDERLINE) != 0; }
    int getSize() const { return size_; }
    const lang::String& getName() const { return face_; }
    int getCharSet() const { return charSet_; }
    int getOutputPrecision() const { return outputPrecision_; }
    int getPitchAndFamily() const { return pitchAndFamily_; }
    // True when a face was found and loaded.
    bool isValid() const { return text_ != nullptr; }

    // Metrics of this font (borrowed; made on first use).
    FontMetrics* getFontMetrics();
    // The platform font; null when no face could be loaded.
    platform::TextFont* getPlatformFont() const { return text_.get(); }

private:
    int style_;
    lang::String face_;
    int size_;
    int charSet_;
    int outputPrecision_;
    int pitchAndFamily_;
    std::shared_ptr<platform::TextFont> text_;
    FontMetrics* metrics_ = nullptr;
};

#endif
