// What the trophy pop-ups do to the rest of the game: the tutorial hides, the
// menu's ambient sounds pause, the chain being built ends, and the pop-up's
// sparkles join the canvas's effects.
#ifndef BRISKLANE_GAME_CANVAS_TROPHYPOPUPHOST_H
#define BRISKLANE_GAME_CANVAS_TROPHYPOPUPHOST_H

#include "game/trophies/TrophyShelf.h"

namespace board {
class Board;
}

class CanvasSprites;
class EffectLayer;

class TrophyPopupHost : public trophies::TrophyShelf::Host {
public:
    TrophyPopupHost(CanvasSprites& sprites, board::Board& board, EffectLayer& effects)
        : sprites_(sprites), board_(board), effects_(effects) {}

    void popupOpening(bool promotion) override;
    void trophyPopupShown() override;
    void popupClosed() override;
    bool effectAdded(Sprite* sparkle) override;

private:
    CanvasSprites& sprites_;
    board::Board& board_;
    EffectLayer& effects_;
};

#endif
