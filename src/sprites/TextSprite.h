// One line of text in a platform font (Font), with an optional outline or
// background box in the second colour.
//
// Geometry: the sprite's y is the bottom of the text cell; the cell is
// (text width + 4) x (font height + 2) and starts at font height above y, at
// x, x - width / 2 or x - width by the alignment. The baseline is y - descent.
//
// Unless the platform smooths fonts itself (see setFontSmoothing), the outline
// is off and the text is not empty, the glyphs are pre-rendered once into the
// sprite's image: the pre-render colour with alpha from the glyph's 65-level
// coverage (level g gives alpha 4g - 1), placed from x = 2 on the font's ascent.
// Otherwise the text is drawn directly each time.
#ifndef BRISKLANE_SPRITES_TEXTSPRITE_H
#define BRISKLANE_SPRITES_TEXTSPRITE_H

#include "lang/Color.h"
#include "sprites/Sprite.h"

class Font;
class FontMetrics;

class TextSprite : public Sprite {
    LANG_CLASS(TextSprite, Sprite)

    static constexpr int BLINK_TICKS = 20;

    TextSprite();
    ~TextSprite() override;

    // numbers: x, y, [alignment]. No images.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    Sprite* clone() override;
    // The text cell (see above).
    lang::Rectangle getBounds() override;

    // Measures and pre-renders. A null font means the default face at 10 px.
    void setFont(Font* font);
    Font* getFont();
    void setText(const lang::String& text);
    const lang::String& getText() const { return text; }
    // Text colour and pre-render colour.
    void setColors(const lang::Color& textColour, const lang::Color& prerenderColour);
    // Shadow, outline and background colour.
    void setSecondColor(const lang::Color& c);
    void setAlignment(int alignment);
    int getAlignment() const { return alignment; }
    void setOutline(bool on);
    bool isOutline() const { return outline; }
    void setBackgroundBox(bool on);
    bool isBackgroundBox() const { return backgroundBox; }
    void setCursorEnabled(bool on);
    bool isCursorEnabled() const { return cursorEnabled; }
    bool isCursorPhaseVisible() const { return cursorPhase; }

    // Whether the platform draws smoothed text itself, in which case nothing is
    // pre-rendered. Read for every new sprite; our platform text layer is
    // anti-aliased either way, so the default is off (pre-render).
    static void setFontSmoothing(bool on);
    static bool getFontSmoothing();
    bool hasPrerendered() const { return prerendered; }

private:
    void measure();
    void prerender();
    int alignedX() const;

    lang::String text;
    Font* font = nullptr;
    FontMetrics* metrics = nullptr;
    lang::Color textColour{0xFFFFFFFFu};
    lang::Color secondColour{0xFF000000u};
    lang::Color prerenderColour{0xFFFFFFFFu};
    int alignment = 0;
    bool outline = false;
    bool backgroundBox = false;
    bool fontSmoothing = false;
    bool cursorEnabled = false;
    bool cursorPhase = true;
    bool prerendered = false;
    int blinkTicks = 0;
};

#endif
