/*
 * Draws a rectangle of the sprite's own size in one 0xAARRGGBB colour, either as a flat fill whose
 * alpha is scaled by the sprite's alpha modulator or as a chequer of single pixels limited to the
 * clip. The setters compare before storing, so only real changes call repaint and mark an area
 * dirty.
 */
#include "sprites/RectSprite.h"

#include <algorithm>

#include "media/Graphics.h"

using lang::Rectangle;

void RectSprite::init(lang::ObjectArray*, lang::IntArray* numbers) {
    const int n = numbers ? numbers->size() : 0;
    // Numbers past the end read as 0, so a null or short array gives location (0, 0) and an empty
    // size that paint skips.
    auto at = [&](int i) { return i < n ? (*numbers)[i] : 0; };
    setLocation(at(0), at(1));
    setSize(at(2), at(3));
    if (n > 4) setFillColor(static_cast<std::uint32_t>(at(4)));
    if (n > 5) setVisible(at(5) != 0);
    if (n > 6) setChequer(at(6) != 0);
}

void RectSprite::setFillColor(std::uint32_t argb) {
    if (argb == fill) return;
    fill = argb;
    repaint();
}

void RectSprite::setChequer(bool b) {
    if (b == chequer) return;
    chequer = b;
    repaint();
}

void RectSprite::setSize(int w, int h) {
    if (w == width && h == height) return;
    // Repainting before and after the change marks both the old and the new area dirty, so a
    // shrinking rectangle also clears its old pixels.
    repaint();
    width = w;
    height = h;
    repaint();
}

void RectSprite::paint(Graphics* g) {
    if (!shown || !g || width <= 0 || height <= 0) return;
    const int baseAlpha = static_cast<int>(fill >> 24);
    if (chequer && baseAlpha == 0) return;
    bool made = false;
    Graphics* c = clippedGraphics(g, nullptr, &made);
    const Rectangle r(x, y, width, height);
    if (!chequer) {
        // A modulator of 128 leaves the fill alpha unchanged: fill alpha 200 with modulator 64
        // gives 200 * 64 / 128 = 100, while modulator 255 would give 398 and is capped at 255.
        const int a = std::min(255, baseAlpha * getAlpha() / 128);
        c->fillRect(r, lang::Color((static_cast<std::uint32_t>(a) << 24) | (fill & 0x00FFFFFFu)));
    } else {
        // Only the part inside the clip is visited.
        int tx = 0, ty = 0;
        c->getTranslation(tx, ty);
        Rectangle area = c->getClipBounds();
        // The clip bounds are in translated space, so subtracting the translation brings them into
        // the same coordinates as r before the intersection.
        area.x -= tx;
        area.y -= ty;
        area.intersectWith(r);
        c->setColor(lang::Color(fill));
        // Each row's start column makes (px - x) + (py - y) even, so the pattern stays fixed to
        // the rectangle however the clip cuts it: with area.x - x = 3 on row offset 0 the first
        // drawn column is x + 4.
        for (int py = area.y; py < area.y + area.height; ++py)
            for (int px = area.x + ((area.x - x + py - y) & 1); px < area.x + area.width; px += 2) c->drawPixel(px, py);
    }
    // Only a child graphics made by clippedGraphics is disposed and released; a borrowed g stays
    // with the caller.
    if (made) {
        c->dispose();
        c->release();
    }
}
