// Repeats its image over its width and height, or fills that area with a
// plain colour.
//
// Tiling values: the offset (ox, oy) shifts the pattern right and down; the
// spacing (sx, sy) is the distance between tiles (0: the image size).
#ifndef BRISKLANE_SPRITES_TILEDSPRITE_H
#define BRISKLANE_SPRITES_TILEDSPRITE_H

#include "sprites/Sprite.h"

class TiledSprite : public Sprite {
    LANG_CLASS(TiledSprite, Sprite)

    TiledSprite() = default;

    // With an image: x, y, width, height, then optionally ox, oy and sx, sy.
    // Without: red, green, blue, x, y, width, height, then the same pairs.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    // Keeps the tiled area's size (takes the image's size only while the
    // area has none).
    void setImage(Image* image) override;

    // An opaque fill colour, used while there is no image.
    void setFillColor(const lang::Color& colour);
    const lang::Color& getFillColor() const { return fill; }
    void setSize(int w, int h);
    void setTileOffset(int ox, int oy);
    void setTileSpacing(int sx, int sy);
    int getOffsetX() const { return offsetX; }
    int getOffsetY() const { return offsetY; }
    int getSpacingX() const { return spacingX; }
    int getSpacingY() const { return spacingY; }

private:
    lang::Color fill{0xFF000000u};
    int offsetX = 0;
    int offsetY = 0;
    int spacingX = 0;
    int spacingY = 0;
};

#endif
