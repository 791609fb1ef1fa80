// The floor tile of one board cell: a frame of the shared tile strip, with
// the gold, double and triple transitions and the ice sheen drawn over it.
#ifndef BRISKLANE_GAME_BOARD_TILESPRITE_H
#define BRISKLANE_GAME_BOARD_TILESPRITE_H

#include "sprites/AnimateSprite.h"

class TileSprite : public AnimateSprite {
    LANG_CLASS(TileSprite, AnimateSprite)

    TileSprite() = default;
    ~TileSprite() override;

    // The shared animations (each may be null; a reference is kept): the tile
    // strip, whose frame size sets the tile's size, then the gold, double and
    // triple transitions and the ice sheen.
    void setTileImages(AnimateSprite* tiles, AnimateSprite* gold, AnimateSprite* doubleTile, AnimateSprite* tripleTile,
                       AnimateSprite* sheen);

    // Takes a tile code and starts the transition it calls for.
    void setKind(int code);
    int getKind() const { return kind; }
    // The code whose strip frame is drawn (lags behind during a transition).
    int getShownKind() const { return shownKind; }
    // Back to no code at all: transitions stopped, the next setKind shows at once.
    void resetKind();

    int getGoldFrame() const { return goldFrame; }
    int getDoubleFrame() const { return doubleFrame; }
    int getTripleFrame() const { return tripleFrame; }
    int getSheen() const { return sheen; }

    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    void paint(Graphics* g) override;
    Sprite* clone() override;

private:
    // Draws frame `n` of an animation's image at the tile's corner.
    void drawFrame(Graphics* g, AnimateSprite* anim, int n);
    static int framesOf(AnimateSprite* anim) { return anim ? anim->getFrameCount() : 0; }

    AnimateSprite* tileStrip = nullptr;
    AnimateSprite* goldAnim = nullptr;
    AnimateSprite* doubleAnim = nullptr;
    AnimateSprite* tripleAnim = nullptr;
    AnimateSprite* sheenAnim = nullptr;
    int kind = 0;
    int oldKind = 0;
    int shownKind = -1;
    int goldFrame = -1;
    int doubleFrame = -1;
    int tripleFrame = -1;
    int sheen = 0;
};

#endif
