// A filled rectangle: an alpha fill in one 0xAARRGGBB colour, or a chequer
// of every other pixel in that colour.
#ifndef BRISKLANE_SPRITES_RECTSPRITE_H
#define BRISKLANE_SPRITES_RECTSPRITE_H

#include <cstdint>

#include "sprites/Sprite.h"

class RectSprite : public Sprite {
    LANG_CLASS(RectSprite, Sprite)

    RectSprite() = default;

    // numbers: x, y, width, height, colour, then optionally visible and
    // chequer flags.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // The fill's alpha is scaled by the sprite's alpha modulator.
    void paint(Graphics* g) override;

    void setFillColor(std::uint32_t argb);
    std::uint32_t getFillColor() const { return fill; }
    void setChequer(bool b);
    bool isChequer() const { return chequer; }
    void setSize(int w, int h);

private:
    std::uint32_t fill = 0xFF000000u;
    bool chequer = false;
};

#endif
