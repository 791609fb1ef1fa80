/*
 * Animates rain or snow drops over a fixed canvas. update scatters the drops on the first visible
 * tick, then each tick moves them and recycles those that have passed the bottom. paint draws each
 * drop with its frame from the image grid, and getBounds always spans the whole canvas.
 */
#include "sprites/RainSprite.h"

#include "sprites/EffectRandom.h"

using lang::Rectangle;

void RainSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    AnimateSprite::init(images, numbers);
    // Only a ninth entry is read here; the earlier entries go to the base init.
    if (numbers && numbers->size() > 8) snow = (*numbers)[8] != 0;
}

void RainSprite::scatter() {
    lang::Random& r = effectRandom();
    // update creates the drops on demand, once the frame grid has been set up by init.
    drops.assign(kDrops, Drop());
    for (Drop& d : drops) {
        d.x = r.nextInt(kScreenWidth);
        d.y = r.nextInt(kScreenHeight);
        d.frame = r.nextInt(frameCount - 1);
    }
}

bool RainSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (visible) {
        // scatter runs only while drops is empty, which in practice means the first visible tick.
        if (drops.empty()) scatter();
        lang::Random& r = effectRandom();
        for (Drop& d : drops) {
            d.x += r.nextInt(4) - 2;
            // Snow falls far more slowly than rain.
            d.y += snow ? r.nextInt(2) : 5 + r.nextInt(20);
            if (d.y > kScreenHeight) {
                d.x = r.nextInt(kScreenWidth);
                d.y = -r.nextInt(kScreenWidth);
            }
        }
        repaint();
    }
    return AnimateSprite::update(tick, area, region);
}

Rectangle RainSprite::getBounds() {
    bounds = Rectangle(0, 0, kScreenWidth, kScreenHeight);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

void RainSprite::paint(Graphics* g) {
    if (!shown || !image) return;
    const bool grid = frameCount > 1;
    for (const Drop& d : drops) {
        const Rectangle cell(d.x, d.y, width, height);
        // The drop's frame picks a column and row in the grid; with a single frame the whole image
        // is drawn unclipped.
        drawImageAt(g, image, d.x - (d.frame % columns) * width, d.y - (d.frame / columns) * height,
                    grid ? &cell : nullptr);
    }
}
