// The jewel of one board cell: a frame of the shared jewel image (27 columns,
// rows of animation), with its selected shimmer, glint, overlay pulse and
// rainbow glow. The sprite stays in its cell; moving a jewel moves its code.
#ifndef BRISKLANE_GAME_BOARD_JEWELSPRITE_H
#define BRISKLANE_GAME_BOARD_JEWELSPRITE_H

#include "lang/Random.h"
#include "sprites/AnimateSprite.h"

class JewelSprite : public AnimateSprite {
    LANG_CLASS(JewelSprite, AnimateSprite)

    static constexpr int IMAGE_COLUMNS = 27;

    JewelSprite();
    ~JewelSprite() override;

    // Takes the image and grid of the jewel animation.
    void setJewelImage(AnimateSprite* letter);
    // The glow drawn behind rainbow jewels (reference kept; null removes it).
    void setRainbowGlow(AnimateSprite* glow);

    void setKind(int code);
    int getKind() const { return kind; }
    // Resting frame and selected column of a code.
    static int restingFrame(int code) { return code < 15 ? 2 * code + 1 : code + 1; }
    static int selectedColumn(int code) { return code < 15 ? 2 * code : code; }

    void showSelected();
    void showResting();
    void startGlint();
    bool isSelected() const { return selected; }
    bool isGlinting() const { return glint; }

    // Another shared animation drawn with the jewel (null removes it); mode
    // 1 glow, 2 slow-thief bonus, 5 fire-tile bonus.
    void setOverlay(AnimateSprite* overlay, int mode);
    AnimateSprite* getOverlay() const { return overlay; }
    int getOverlayMode() const { return overlayMode; }
    int getOverlayFrame() const { return overlayFrame; }

    // Within 20 pixels of the centre.
    bool contains(int x, int y) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    void paint(Graphics* g) override;
    Sprite* clone() override;

    lang::Random& random() { return rng; }

private:
    void drawFrameOf(Graphics* g, AnimateSprite* anim, int n);

    int kind = 0;
    bool selected = false;
    bool glint = false;
    AnimateSprite* overlay = nullptr;
    AnimateSprite* rainbowGlow = nullptr;
    int overlayMode = 0;
    int overlayFrame = 0;
    int overlayDelay = 0;
    lang::Random rng;
};

#endif
