// Wipes a source picture in (reveal) or out from left to right with a soft
// edge, drawing into a working copy of its own.
#ifndef BRISKLANE_SPRITES_FADERSPRITE_H
#define BRISKLANE_SPRITES_FADERSPRITE_H

#include "sprites/Sprite.h"

class FaderSprite : public Sprite {
    LANG_CLASS(FaderSprite, Sprite)

    FaderSprite() = default;
    ~FaderSprite() override;

    // images[0] is the source; numbers 0 and 1 the position. Idle.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;

    // speed: columns per tick (at least 1); edge: soft edge width (-1: a
    // third of the width, at least 5); repeat: a finished reveal turns into
    // a wipe-out. A finished wipe-out hides the sprite.
    void start(int speed, bool reveal, int edge = -1, bool repeat = false);
    void setSource(Image* image);
    Image* getSource() const { return source; }
    // -1 when idle.
    int getProgress() const { return progress; }
    bool isRevealing() const { return reveal; }
    int getEdge() const { return edge; }

private:
    void redrawColumns();

    Image* source = nullptr;
    Image* work = nullptr;
    int progress = -1;
    int speed = 1;
    int edge = 5;
    bool reveal = true;
    bool repeat = false;
};

#endif
