/*
 * Renders one line of text as a sprite. Each setter stores its value, re-measures the cell from
 * the font metrics where the size can change, and re-runs the pre-render, with repaint calls
 * around the change so the old and the new cell both get redrawn. prerender writes glyph coverage
 * into a private ARGB image when the per-sprite smoothing flag, the outline and the text allow it.
 * paint then either draws that image or draws the string with the graphics context, adding the
 * outline, the background box and the blinking cursor. getFont creates a default font lazily, so
 * measure, prerender and paint work before any setFont.
 */
#include "sprites/TextSprite.h"

#include <algorithm>
#include <atomic>

#include "media/Font.h"
#include "media/FontMetrics.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "platform/Text.h"

using lang::Rectangle;
using lang::String;

namespace {

// Process-wide default that each new sprite copies in its constructor; changing it later leaves
// existing sprites as they are.
std::atomic<bool> gFontSmoothing{false};

// A null array or an index past the end gives the fallback. For example numberAt({10}, 1) returns
// 0.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// An opaque colour fills exactly; others blend.
void fillCell(Graphics* g, const Rectangle& r, const lang::Color& colour) {
    if (colour.getAlpha() == 255) {
        g->setColor(colour);
        g->fillRect(r);
    } else {
        g->fillRect(r, colour);
    }
}

}  // namespace

void TextSprite::setFontSmoothing(bool on) { gFontSmoothing = on; }
bool TextSprite::getFontSmoothing() { return gFontSmoothing.load(); }

// The smoothing flag is copied once here, so prerender's choice for this sprite stays fixed for
// its lifetime.
TextSprite::TextSprite() : fontSmoothing(gFontSmoothing.load()) {}

TextSprite::~TextSprite() {
    if (metrics) metrics->release();
    if (font) font->release();
}

// One number sets nothing; two set the location; a third sets the alignment through setAlignment's
// clamp. For example {10, 40, 5} gives location (10, 40) and alignment 2.
void TextSprite::init(lang::ObjectArray*, lang::IntArray* numbers) {
    const int count = numbers ? numbers->size() : 0;
    if (count >= 2) setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
    if (count > 2) setAlignment(numberAt(numbers, 2));
}

Font* TextSprite::getFont() {
    // The default face gets its own metrics reference because the destructor and setFont release
    // font and metrics separately.
    if (!font) {
        font = new Font(Font::PLAIN, String(), 10);
        metrics = font->getFontMetrics();
        metrics->addRef();
    }
    return font;
}

void TextSprite::setFont(Font* f) {
    // The new font is addRef'd before the old one is released, so passing the current font does
    // not free it. With a null font, measure's getFont call installs the default face. The first
    // repaint covers the old cell; the last covers the cell measure just resized.
    repaint();
    if (f) f->addRef();
    if (metrics) metrics->release();
    if (font) font->release();
    font = f;
    metrics = nullptr;
    if (font) {
        metrics = font->getFontMetrics();
        metrics->addRef();
    }
    measure();
    prerender();
    repaint();
}

void TextSprite::setText(const String& t) {
    repaint();
    text = t;
    measure();
    prerender();
    repaint();
}

void TextSprite::setColors(const lang::Color& tc, const lang::Color& pc) {
    // The pre-render colour is baked into the image, so prerender must run again; the text colour
    // is read only when drawing directly.
    textColour = tc;
    prerenderColour = pc;
    prerender();
    repaint();
}

void TextSprite::setSecondColor(const lang::Color& c) {
    secondColour = c;
    repaint();
}

void TextSprite::setAlignment(int a) {
    repaint();
    // Out-of-range values snap to the nearest end: 7 gives 2 (right) and -1 gives 0 (left).
    alignment = std::clamp(a, 0, 2);
    repaint();
}

void TextSprite::setOutline(bool on) {
    outline = on;
    prerender();
    repaint();
}

void TextSprite::setBackgroundBox(bool on) {
    backgroundBox = on;
    repaint();
}

void TextSprite::setCursorEnabled(bool on) {
    // Repeated calls return early and keep the blink running; a real change restarts it with the
    // cursor visible.
    if (on == cursorEnabled) return;
    cursorEnabled = on;
    cursorPhase = true;
    blinkTicks = 0;
    repaint();
}

void TextSprite::measure() {
    getFont();
    // The extra 4 px of width leave room for the pre-render pen starting at x = 2 and for the
    // outline's 2 px offsets. For example, text 30 px wide in a 12 px font gives a 34 x 14 cell.
    width = metrics->stringWidth(text) + 4;
    height = metrics->getHeight() + 2;
}

void TextSprite::prerender() {
    getFont();
    // Cleared first, so every early return leaves paint on the direct-drawing path.
    prerendered = false;
    const platform::TextFont* tf = font->getPlatformFont();
    if (fontSmoothing || outline || text.length() == 0 || !tf || width <= 0 || height <= 0) return;
    Image* img = image;
    // The current image is reused only if this sprite holds its sole reference and its size and
    // pixels fit; otherwise a new image is made. Either way img carries one reference owned here,
    // which is dropped at the end.
    if (!img || img->getRefCount() != 1 || img->getWidth() != width || img->getHeight() != height ||
        !img->pixelData()) {
        img = new Image(width, height, 0);
    } else {
        img->addRef();
    }
    std::uint32_t* px = img->pixelData();
    if (!px) {
        img->release();
        return;
    }
    // Only the RGB bits are used: every pixel starts fully transparent in the pre-render colour,
    // and glyphs only raise alpha.
    const std::uint32_t rgb = prerenderColour.getValue() & 0xFFFFFFu;
    std::fill(px, px + static_cast<size_t>(width) * height, rgb);
    const int ascent = metrics->getAscent();
    int pen = 2;
    platform::TextFont::Glyph gl;
    for (int i = 0; i < text.length(); ++i) {
        const auto ch = static_cast<unsigned char>(text.charAt(i));
        gl = platform::TextFont::Glyph();
        tf->glyph(ch, gl);
        for (int row = 0; row < gl.height; ++row) {
            // Glyph rows are placed from the font's ascent. For example, with ascent 9 and glyph
            // top 7, row 0 lands at y = 2. Rows and columns outside the cell are skipped.
            const int ty = ascent - gl.top + row;
            if (ty < 0 || ty >= height) continue;
            for (int col = 0; col < gl.width; ++col) {
                const int tx = pen + gl.left + col;
                if (tx < 0 || tx >= width) continue;
                const int level = gl.levels[static_cast<size_t>(row) * gl.width + col];
                if (level <= 0) continue;
                // The level is capped at 64 and becomes alpha 4 * level - 1, so level 1 gives 3
                // and level 64 gives 255.
                const std::uint32_t a = static_cast<std::uint32_t>(std::min(level, 64) * 4 - 1);
                std::uint32_t& d = px[static_cast<size_t>(ty) * width + tx];
                // Keeps the larger alpha where glyph boxes overlap, so a faint edge of one glyph
                // cannot erase ink from a neighbouring glyph.
                if ((d >> 24) < a) d = (a << 24) | rgb;
            }
        }
        pen += gl.advance;
    }
    img->setHasAlpha(true);
    // A reused image was edited in place, so only a new image needs installing.
    if (img != image) {
        // Keep the cell size: Sprite::setImage takes it from the picture, which
        // has the same size.
        Sprite::setImage(img);
    }
    img->release();
    prerendered = true;
}

int TextSprite::alignedX() const {
    // For x = 100 and width 34, alignments 0, 1 and 2 give left edges 100, 83 and 66.
    if (alignment == 1) return x - width / 2;
    if (alignment == 2) return x - width;
    return x;
}

Rectangle TextSprite::getBounds() {
    // Before the font is measured the metrics are null and the top falls back to y. The result is
    // also stored in bounds, clipped to clip when one is set.
    const int fh = metrics ? metrics->getHeight() : 0;
    bounds = Rectangle(alignedX(), y - fh, width, height);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

bool TextSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // The counter only advances while the cursor is enabled; every BLINK_TICKS-th update flips the
    // cursor and repaints.
    if (cursorEnabled && ++blinkTicks >= BLINK_TICKS) {
        blinkTicks = 0;
        cursorPhase = !cursorPhase;
        repaint();
    }
    return Sprite::update(tick, area, region);
}

void TextSprite::paint(Graphics* g) {
    if (!g || !shown) return;
    getFont();
    const int fh = metrics->getHeight();
    const int xa = alignedX();
    const int baseline = y - metrics->getDescent();
    const Rectangle cell(xa, y - fh, width, height);
    // Clips and colours go to a child context, so none of them leak into the caller's graphics.
    Graphics* c = g->create();
    if (clip) c->clipRect(*clip);
    if (clip2) c->clipRect(*clip2);
    c->setFont(font);
    if (prerendered && image) {
        if (backgroundBox) fillCell(c, cell, secondColour);
        drawImageAt(c, image, xa, y - fh, nullptr);
    } else if (text.length() > 0) {
        c->setColor(secondColour);
        if (outline) {
            // The four copies in the second colour span offsets 0..2, and the main text drawn at
            // +1, +1 sits in the middle of a 1 px rim.
            static constexpr int offsets[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
            for (const auto& o : offsets) c->drawString(text, xa + o[0], baseline + o[1]);
        } else if (backgroundBox) {
            fillCell(c, cell, secondColour);
        }
        c->setColor(textColour);
        c->drawString(text, xa + 1, baseline + 1);
    } else if (backgroundBox) {
        fillCell(c, cell, secondColour);
    }
    if (cursorEnabled && cursorPhase) {
        c->setColor(textColour);
        // The bar is drawn 4 px in from the cell's right edge, on the same baseline as the text.
        c->drawString(String("|", true), xa + width - 4, baseline + 1);
    }
    c->dispose();
    c->release();
}

Sprite* TextSprite::clone() {
    TextSprite* s = new TextSprite();
    copyInto(s);
    // The pre-rendered picture belongs to one sprite.
    s->Sprite::setImage(nullptr);
    s->text = text;
    s->textColour = textColour;
    s->secondColour = secondColour;
    s->prerenderColour = prerenderColour;
    s->alignment = alignment;
    s->outline = outline;
    s->backgroundBox = backgroundBox;
    s->fontSmoothing = fontSmoothing;
    s->cursorEnabled = cursorEnabled;
    s->cursorPhase = cursorPhase;
    // setFont runs last so that its measure and prerender see the copied text, colours and flags.
    s->setFont(font);
    if (hasColour()) s->setColourQuiet(getAlpha(), getRed(), getGreen(), getBlue());
    return s;
}
