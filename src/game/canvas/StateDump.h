// A plain-text picture of the game for scripted play (the end-to-end test):
// with BRISKLANE_STATE_FILE set, every tenth tick and on each tick the game's
// state changes, the dump writes the game's state, the screens on show, the
// buttons a player can press (centres in window pixels) and the cells of one
// chain the board offers now. In a web page that asks for it, the same text
// goes to the page instead.
//
// It watches the canvas: the canvas tells it when a tick is done, the key
// navigation when a key moved something; it reads the canvas through its
// const view and asks the board for a chain.
#ifndef BRISKLANE_GAME_CANVAS_STATEDUMP_H
#define BRISKLANE_GAME_CANVAS_STATEDUMP_H

#include <atomic>

namespace board {
class Board;
}

class SkeletonCanvas;

class StateDump {
public:
    StateDump(const SkeletonCanvas& canvas, board::Board& board) : canvas_(canvas), board_(board) {}

    // The end of a tick: writes when due.
    void tickDone();
    // A key's effect is written on the next tick, so a script steering the
    // cursor need not wait.
    void writeSoon() { soon_ = true; }

private:
    const SkeletonCanvas& canvas_;
    board::Board& board_;
    std::atomic<bool> soon_{false};
    int writtenState_ = -1;  // the game state of the last write (the tick thread's)
};

#endif
