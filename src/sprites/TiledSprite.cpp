/*
 * Covers the rectangle at (x, y) with size width x height, either with copies of the image on a
 * grid or with a flat colour. init reads the layout from a resource number list, and each setter
 * stores its value and repaints. paint places the first tile so the pattern, shifted by the
 * offset, covers the top-left corner, then draws through a context clipped to the area so edge
 * tiles are cut off. When the sprite has a colour, the fancy helper's modulation is set for the
 * drawing and restored afterwards.
 */
#include "sprites/TiledSprite.h"

#include <algorithm>

#include "media/FancyHelper.h"
#include "media/Graphics.h"
#include "media/Image.h"

using lang::Rectangle;

namespace {
// Result always lies in 0..b-1, even for negative a: floorMod(-5, 16) is 11.
int floorMod(int a, int b) {
    const int m = a % b;
    return m < 0 ? m + b : m;
}
}  // namespace

void TiledSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Image* img = nullptr;
    if (images && images->size() > 0 && images->elementAt(0) && images->elementAt(0)->isInstanceOf("Image"))
        img = images->getAs<Image>(0);
    const int n = numbers ? numbers->size() : 0;
    auto at = [&](int i) { return i < n ? (*numbers)[i] : 0; };
    int base = 0;
    if (img) {
        setImage(img);
    } else {
        // Channels are clamped to 0..255, and the layout numbers then start at index 3.
        setFillColor(lang::Color(std::clamp(at(0), 0, 255), std::clamp(at(1), 0, 255), std::clamp(at(2), 0, 255)));
        base = 3;
    }
    setLocation(at(base), at(base + 1));
    setSize(at(base + 2), at(base + 3));
    // A pair applies only when both of its numbers are present.
    if (n > base + 5) setTileOffset(at(base + 4), at(base + 5));
    if (n > base + 7) setTileSpacing(at(base + 6), at(base + 7));
}

void TiledSprite::setImage(Image* img) {
    repaint();
    lang::assignRef(image, img);
    // The image size is adopted only when neither dimension has been set.
    if (img && width <= 0 && height <= 0) {
        width = img->getWidth();
        height = img->getHeight();
    }
    repaint();
}

void TiledSprite::setFillColor(const lang::Color& c) {
    fill = c;
    repaint();
}

void TiledSprite::setSize(int w, int h) {
    repaint();
    width = w;
    height = h;
    repaint();
}

void TiledSprite::setTileOffset(int ox, int oy) {
    offsetX = ox;
    offsetY = oy;
    repaint();
}

void TiledSprite::setTileSpacing(int sx, int sy) {
    // Negative spacing becomes 0, which paint treats as the image's own size.
    spacingX = std::max(0, sx);
    spacingY = std::max(0, sy);
    repaint();
}

void TiledSprite::paint(Graphics* g) {
    if (!shown || !g || width <= 0 || height <= 0) return;
    const Rectangle area(x, y, width, height);
    bool made = false;
    Graphics* c = clippedGraphics(g, &area, &made);
    FancyHelper* f = hasColour() ? c->getFancyHelper() : nullptr;
    int saved[4] = {128, 128, 128, 128};
    if (f) {
        saved[0] = f->alphaMod;
        saved[1] = f->redMod;
        saved[2] = f->greenMod;
        saved[3] = f->blueMod;
        f->setModulation(getAlpha(), getRed(), getGreen(), getBlue());
    }
    if (image && image->getPixels() && image->getWidth() > 0 && image->getHeight() > 0) {
        const int stepX = spacingX > 0 ? spacingX : image->getWidth();
        const int stepY = spacingY > 0 ? spacingY : image->getHeight();
        // With x = 0, step 16 and offset 5, the start is -11, giving tiles at -11, 5, 21 and so
        // on; offset -5 gives start -5. An offset of 0 starts at x.
        const int startX = x + floorMod(offsetX, stepX) - (floorMod(offsetX, stepX) > 0 ? stepX : 0);
        const int startY = y + floorMod(offsetY, stepY) - (floorMod(offsetY, stepY) > 0 ? stepY : 0);
        for (int ty = startY; ty < y + height; ty += stepY)
            for (int tx = startX; tx < x + width; tx += stepX) c->drawImage(image, tx, ty);
    } else if (!image) {
        const int a = getAlpha();
        // Alpha 128 and above fills opaquely. Below that the alpha is rescaled to 0..255, so 64
        // becomes 127; alpha 0 draws nothing.
        if (a >= 128) {
            c->setColor(fill);
            c->fillRect(area);
        } else if (a > 0) {
            c->fillRect(area,
                        lang::Color((static_cast<std::uint32_t>(a * 255 / 128) << 24) | (fill.getValue() & 0xFFFFFFu)));
        }
    }
    // Puts back the helper's previous modulation, so later drawing is unaffected.
    if (f) f->setModulation(saved[0], saved[1], saved[2], saved[3]);
    if (made) {
        c->dispose();
        c->release();
    }
}
