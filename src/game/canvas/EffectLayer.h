// The short-lived sprites the game puts over the scene: effects (sparkles,
// magnified pictures, floating numbers), the small diamonds rising from a
// full meter, and fades of plain sprites, which the layer steps itself
// (animated sprites fade on their own).
#ifndef BRISKLANE_GAME_CANVAS_EFFECTLAYER_H
#define BRISKLANE_GAME_CANVAS_EFFECTLAYER_H

#include <vector>

#include "lang/Vector.h"

class AnimateSprite;
class GameCanvas2;
class Sprite;

class EffectLayer {
public:
    explicit EffectLayer(GameCanvas2& canvas) : canvas_(canvas) {}
    EffectLayer(const EffectLayer&) = delete;
    EffectLayer& operator=(const EffectLayer&) = delete;

    // Into the canvas at that depth (-1 on top) and into the effects.
    void add(Sprite* s, int depth = -1);
    // Counted among the effects only (already in the canvas).
    void track(Sprite* s);
    // Out of the canvas and the effects.
    void remove(Sprite* s);
    int count() const { return effects_.size(); }
    Sprite* at(int i);
    // Every effect and small diamond leaves the canvas.
    void clear();
    // Drops the references to every effect and small diamond (teardown).
    void releaseAll();

    // A small diamond on top of every sprite; it turns each frame and
    // leaves once faded.
    void addDiamond(AnimateSprite* d);
    // One finished sparkle leaves; the small diamonds turn, the faded leave.
    void step();

    // A fade for any sprite within ticks (0: at once).
    void fade(Sprite* s, int alpha, int ticks);
    // One step of the plain sprites' fades.
    void stepFades();

private:
    GameCanvas2& canvas_;
    lang::Vector effects_{16};
    lang::Vector smallDiamonds_{16};
    struct PlainFade {
        Sprite* sprite;
        int from;
        int to;
        int ticks;
        int done;
    };
    std::vector<PlainFade> plainFades_;
};

#endif
