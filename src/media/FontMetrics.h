// Ascent, descent and height of a font, read once, and text widths.
// A font without a usable face measures 0 for everything.
#ifndef BRISKLANE_MEDIA_FONTMETRICS_H
#define BRISKLANE_MEDIA_FONTMETRICS_H

#include "lang/Object.h"
#include "lang/String.h"

class Font;

class FontMetrics : public lang::Object {
    LANG_CLASS(FontMetrics, lang::Object)

    // Reads the metrics of the font. The font owns its metrics: the pointer
    // back to it is borrowed.
    explicit FontMetrics(Font* font);
    ~FontMetrics() override;
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    int getAscent() const { return ascent_; }
    int getDescent() const { return descent_; }
    int getHeight() const { return height_; }
    Font* getFont() const { return font_; }

    // Width of one line of text: the sum of its glyph advances.
    int stringWidth(const lang::String& text) const;
    int charWidth(char ch) const { return charsWidth(&ch, 0, 1); }
    int charsWidth(const char* chars, int offset, int count) const;

private:
    Font* font_;
    int ascent_ = 0;
    int descent_ = 0;
    int height_ = 0;
};

#endif
