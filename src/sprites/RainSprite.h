// Rain or snow over the whole 800 x 600 canvas: 250 drops drawn with the
// frames of the sprite's image grid, each falling (and drifting sideways)
// and starting again above the top once it has left the bottom.
#ifndef BRISKLANE_SPRITES_RAINSPRITE_H
#define BRISKLANE_SPRITES_RAINSPRITE_H

#include <vector>

#include "sprites/AnimateSprite.h"

class RainSprite : public AnimateSprite {
    LANG_CLASS(RainSprite, AnimateSprite)

    static constexpr int kDrops = 250;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    struct Drop {
        int x = 0;
        int y = 0;
        int frame = 0;
    };

    RainSprite() = default;

    // As AnimateSprite; numbers[8], when present and not 0, selects snow.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // The whole canvas (within the clip).
    lang::Rectangle getBounds() override;

    void setSnow(bool b) { snow = b; }
    bool isSnow() const { return snow; }
    const std::vector<Drop>& getDrops() const { return drops; }

private:
    void scatter();

    std::vector<Drop> drops;
    bool snow = false;
};

#endif
