// Playing without a mouse: navigation keys (keyboard and pad) move the board
// cursor or the focus between the targets of the screen on top, and act by
// pressing where the mouse would, through the canvas's own routing.
//
// The board cursor (a cell) and the focus (a screen's button, clue card,
// trophy, row or grid key) hide while the mouse is used; the next key brings
// them back where they were.
#ifndef BRISKLANE_GAME_CANVAS_KEYNAVIGATOR_H
#define BRISKLANE_GAME_CANVAS_KEYNAVIGATOR_H

#include <atomic>
#include <cstdint>
#include <vector>

#include "lang/String.h"

namespace board {
class Board;
}
namespace lang {
class Object;
}

class CanvasSprites;
class DialogSprite;
class Event;
class SkeletonCanvas;
class StateDump;

class KeyNavigator {
public:
    // The dump is told when a key moved something.
    KeyNavigator(SkeletonCanvas& canvas, CanvasSprites& sprites, board::Board& board, StateDump& dump);
    KeyNavigator(const KeyNavigator&) = delete;
    KeyNavigator& operator=(const KeyNavigator&) = delete;

    // A key the shell routed (`produced`, `receiver`, `command` its result):
    // a navigation key no screen acted on becomes a cursor or focus move, or
    // a press where the mouse would press. `ready`: the game is set up.
    // Returns whether a command is given (then in `command`).
    bool keyRouted(Event* event, bool produced, bool ready, lang::Object*& receiver, lang::String& command);
    // The pointer moved or pressed: the cursor and the focus ring hide (not
    // for the presses the navigation makes itself).
    void pointerUsed();

    // The cursor's cell (-1 none yet) and whether it shows.
    int cursorCell() const { return cursorCell_; }
    bool isCursorShown() const { return cursorShown_; }
    // The focused target: the screen (dialog name) and the target's name.
    const lang::String& focusOwner() const { return focusOwner_; }
    const lang::String& focusName() const { return focusName_; }
    // The focus ring is drawn now.
    bool isRingShown() const { return ringShown_; }
    // The focus targets of the screen now taking keys, in focus order.
    std::vector<lang::String> focusOrder(lang::String& owner);

    // Once a tick: the cursor and the ring follow the board and the screens.
    void updateBoardCursor();
    void updateFocusRing();

private:
    // One navigation key (Nav number), from a pad or not. Returns a command
    // for handleCommand ("" none).
    lang::String navigate(int nav, bool fromPad, uint32_t when);
    lang::String navigateBoard(int nav, uint32_t when);
    lang::String navigateFocus(int nav, bool fromPad, uint32_t when);
    // A press and release at (x, y) through the routing a mouse click takes.
    void clickAt(int x, int y, uint32_t when, int dragX = 0);
    // The dialog taking keys now (null: the board or nothing).
    DialogSprite* keyDialog();
    bool popupShowing();

    SkeletonCanvas& canvas_;
    CanvasSprites& sprites_;
    board::Board& board_;
    StateDump& dump_;

    int cursorCell_ = -1;
    std::atomic<bool> cursorShown_{false};  // the mouse (input thread) hides it
    bool synthetic_ = false;  // a click made by clickAt is under way
    std::atomic<bool> focusShown_{false};
    bool ringShown_ = false;  // the focus ring is drawn now
    bool keyActed_ = false;  // the last key (not navigation) gave a command
    lang::String focusOwner_;
    lang::String focusName_;
};

#endif
