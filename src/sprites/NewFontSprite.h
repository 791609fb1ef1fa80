// Text drawn with a bitmap font: a glyph sheet plus a metrics image whose
// pixel words hold one record per character code from 32 upward, six 32-bit
// integers each (box x, box y, box width, box height, left bearing, advance).
// The space's box height is the font's line height; '_' is also the cursor.
//
// Layout: lines split at line feed (10); other codes below 32 are ignored.
// A line is (advance - bearing) of its first glyph plus the advance of every
// further glyph, less the tracking for every glyph. Width = widest line,
// height = line height * lines + line gap * (lines - 1). The sprite's x is
// the left edge, the centre or the right edge of the text by the alignment.
//
// A sprite whose text was never set shows, once it is first measured or
// drawn, the named text (String::getText) keyed by its own sprite name.
//
// Virtual operations added after AnimateSprite's, in this order:
//   handleKey, truncate, wordWrap.
#ifndef BRISKLANE_SPRITES_NEWFONTSPRITE_H
#define BRISKLANE_SPRITES_NEWFONTSPRITE_H

#include <cstdint>
#include <vector>

#include "lang/Color.h"
#include "sprites/AnimateSprite.h"

class NewFontSprite : public AnimateSprite {
    LANG_CLASS(NewFontSprite, AnimateSprite)

    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_CENTRE = 1;
    static constexpr int ALIGN_RIGHT = 2;

    // Per-character style flags.
    static constexpr int STYLE_SHEET_MASK = 3;  // 1..3: alternate sheet and metrics
    static constexpr int STYLE_UNDERLINE = 4;
    static constexpr int STYLE_STRIKE = 8;

    // Key codes handleKey knows besides typed characters.
    static constexpr int KEY_BACKSPACE = 8;
    static constexpr int KEY_LEFT = 1037;
    static constexpr int KEY_RIGHT = 1039;
    static constexpr int KEY_DELETE = 1046;

    static constexpr unsigned char ELLIPSIS = 0x85;
    static constexpr int BLINK_TICKS = 20;

    // One glyph record of a metrics image.
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0, bearing = 0, advance = 0;
    };
    // Record `code` of a metrics image; false when the image has no pixels or
    // the table does not reach the code (codes below 32 have no record).
    // Values are clamped to +-32768 so damaged tables cannot overflow sums.
    static bool glyphOf(Image* metrics, int code, Glyph& out);

    NewFontSprite();
    ~NewFontSprite() override;

    // images: glyph sheet, metrics image (the sheet again when absent);
    // numbers: x, y, [alignment], [colour 0xAARRGGBB], [line gap],
    // [wrap width], [tracking].
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    // Blinks the cursor every BLINK_TICKS ticks while it is enabled.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    Sprite* clone() override;
    // The drawn area: aligned position, measured size plus the overhang and
    // the cursor.
    lang::Rectangle getBounds() override;
    int getWidth() override;
    int getHeight() override;
    // Replaces the glyph sheet (the metrics stay).
    void setImage(Image* image) override;
    // Also the modulators of every character without a colour of its own.
    void setColour(int alpha, int red, int green, int blue) override;
    void setColourQuiet(int alpha, int red, int green, int blue) override;

    // Backspace, left, right, delete, or a character inserted at the cursor
    // (when the text is shorter than maxLength, 0 meaning no limit, and, with
    // filter set, when lang::isNameChar allows it). True when the key was used.
    virtual bool handleKey(int key, int maxLength, bool filter);
    // When wider than width: append the ellipsis (0x85) and drop characters
    // before it until the text fits (or only the ellipsis is left).
    virtual void truncate(int width);
    // Turns spaces into line feeds so that lines fit width where a space
    // allows; a word is never broken.
    virtual void wordWrap(int width);

    // --- text ---
    // Stores the text, puts the cursor at its end, lays out, and wraps when a
    // wrap width is set. Per-character colours and styles are dropped.
    void setText(const lang::String& text);
    const lang::String& getText();
    bool isTextSet() const { return textSet; }

    // --- font ---
    // Sheet and metrics (metrics null: the sheet is both). References added.
    void setFont(Image* sheet, Image* metrics);
    // Alternate font 1..3 for characters styled with it.
    void setAlternateFont(int index, Image* sheet, Image* metrics);
    Image* getMetrics() const { return metrics; }
    // Box height of the space record (0 without metrics).
    int getLineHeight() const;

    // --- layout settings (each lays out again) ---
    void setTracking(int tracking);
    int getTracking() const { return tracking; }
    void setLineGap(int gap);
    int getLineGap() const { return lineGap; }
    void setAlignment(int alignment);
    int getAlignment() const { return alignment; }
    void setPerLineAlignment(bool on);
    bool isPerLineAlignment() const { return perLineAlignment; }
    // Width used by setText to wrap (0: none).
    void setWrapWidth(int width) { wrapWidth = width; }
    int getWrapWidth() const { return wrapWidth; }

    // --- per-character colours and styles (index = position in the text) ---
    // Colours are 0xAARRGGBB modulator bytes; 0 means "the sprite's colour".
    void setCharColour(int index, std::uint32_t argb);
    void setCharStyle(int index, int flags);
    void clearCharAttributes();

    // --- cursor ---
    void setCursorEnabled(bool on);
    bool isCursorEnabled() const { return cursorEnabled; }
    bool isCursorPhaseVisible() const { return cursorPhase; }
    // Draw the cursor as the '_' glyph instead of a bar (left and right then
    // do not move it).
    void setCursorGlyph(bool on) { cursorGlyph = on; }
    void setCursorBarWidth(int w) { cursorBarWidth = w < 1 ? 1 : w; }
    void setCursorPosition(int pos);
    int getCursorPosition() const { return cursor; }
    // The process-wide colour of bar cursors.
    static void setCursorColour(const lang::Color& c);
    static lang::Color getCursorColour();

    // --- measuring ---
    // Width of a text laid out with this sprite's font and tracking (the
    // widest line), and its number of lines.
    int measure(const lang::String& text, int* lines = nullptr);
    int getLineCount();
    int getOverhang();

protected:
    // Lays out the text: measured width and height, overhang, cursor width.
    void layout();
    // Loads the named text when no text was set yet.
    void ensureText();
    // Metrics and sheet for a character index (its style chooses them).
    Image* metricsFor(int index) const;
    Image* sheetFor(int index) const;
    // Width of line [start, end) of text (with attributes from offset 0).
    int lineWidth(const char* text, int start, int end) const;
    // Overhang of the last glyph of line [start, end).
    int lineOverhang(const char* text, int start, int end) const;
    void copyTextInto(NewFontSprite* other) const;
    void wrapTo(int width);

    lang::String text;
    int alignment = ALIGN_LEFT;
    Image* metrics = nullptr;
    int cursorWidth = 0;
    int tracking = 0;
    int lineGap = 0;
    int wrapWidth = 0;
    bool cursorPhase = true;
    bool cursorEnabled = false;
    bool cursorGlyph = false;
    int cursorBarWidth = 1;
    bool textSet = false;
    bool perLineAlignment = true;
    int colourBytes[4] = {0x80, 0x80, 0x80, 0x80};  // alpha, red, green, blue
    int cursor = 0;
    Image* altSheets[3] = {nullptr, nullptr, nullptr};
    Image* altMetrics[3] = {nullptr, nullptr, nullptr};
    std::vector<std::uint32_t> charColours;
    std::vector<std::uint8_t> charStyles;

    int textWidth = 0;
    int textHeight = 0;
    int overhang = 0;
    int lineCount = 1;
    bool namedTextChecked = false;
    int blinkTicks = 0;
};

#endif
