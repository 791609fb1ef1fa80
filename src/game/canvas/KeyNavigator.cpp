/*
 * Turns navigation keys into focus moves and synthetic pointer clicks on the canvas. keyRouted
 * runs after the canvas has routed a key and, when nothing claimed it, hands the key to navigate.
 * navigate works on the last open dialog in the sprite list when one takes keys, and on the board
 * cursor otherwise. The focus (owner dialog and target name) and the cursor cell persist from key
 * to key. Moving them only repositions the focus ring and cursor sprites, while confirming makes a
 * press, optional drag and release through the canvas's own routing. Sprite work runs under the
 * canvas lock, and the synthetic clicks of both paths run after it is released.
 */
#include "game/canvas/KeyNavigator.h"

#include <algorithm>
#include <cstdio>

#include "game/board/BoardCursor.h"
#include "game/canvas/CanvasSprites.h"
#include "game/canvas/Screens.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/canvas/StateDump.h"
#include "game/flow/Race.h"
#include "game/menu/ChoosePlayer.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Steer.h"
#include "platform/Input.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/Event.h"

using lang::String;
using platform::Nav;

namespace {

// Per screen: the focus targets in focus order (others follow in reading
// order), the button cancel presses, and buttons that never take focus.
// (screens::walksByPlace says where directions go by place on screen.)
struct ScreenKeys {
    const char* screen;
    // Names listed here rank by their position; any other target ranks 1000 and follows them in
    // reading order.
    std::vector<const char*> order;
    // Null means Cancel presses nothing on that screen.
    const char* cancel;
    // Checked only against buttons taken from the name table, not against targets the screen
    // offers itself.
    std::vector<const char*> skip;
};

const ScreenKeys kScreens[] = {
    {"MainMenu",
     {"bStart1", "bMenuOptions", "bMenuInstructions", "bMenuTrophy", "bUser", "bMenuExit", "ibMenuScores1",
      "ibuttonwyndcraft1"},
     nullptr,
     {}},
    {"ChoosePlayer",
     // The rows come last, so that the first confirm still takes the selected
     // profile; the letter grid (a pad typing a name) starts on its A.
     {"KeyA", "bChangeProfile", "bEnterNewName", "bAddPlayer", "DeletePlayer", "CancelChoose", "Row1", "Row2", "Row3",
      "Row4", "Row5"},
     "CancelChoose",
     {}},
    {"ExitDialog", {"ExitClose", "bMenuOptions", "bMenuInstructions", "EndGame"}, "ExitClose", {}},
    {"Options", {"butfxknob", "butmuknob", "fullscreenhotspot", "bOptionsClose"}, "bOptionsClose", {}},
    {"Instructions", {"bInstructionsNext", "bInstructionsBack", "bInstructionsClose"}, "bInstructionsClose", {}},
    {"GameOver", {"retry", "OverMenu"}, "OverMenu", {}},
    {"LevelComplete", {"ContinueLevel"}, "ContinueLevel", {}},
    {"TopTen", {"ContinueLevel"}, "ContinueLevel", {}},
    {"TrophyRoom",
     {"Trophy1", "Trophy2", "Trophy3", "Trophy4", "Trophy5", "Trophy6", "Trophy7", "Trophy8", "Trophy9", "CloseTrophy"},
     "CloseTrophy",
     {}},
    {"Tutorial", {"CloseTutorial"}, "CloseTutorial", {}},
    {"Notice", {"NoticeClose"}, "NoticeClose", {}},
    {"MetaDialog",
     {"Card1", "Card2", "Card3", "Card4", "Card5", "MetaRaid", "MetaHint", "MetaSkip", "CloseOops", "MetaMenu"},
     "MetaMenu",
     {}},
};

// Linear search by dialog name; an unlisted screen gives null, so all its targets rank alike and
// Cancel presses nothing.
const ScreenKeys* screenKeys(const String& name) {
    for (const ScreenKeys& s : kScreens)
        if (name.equals(String(s.screen))) return &s;
    return nullptr;
}

// Relies on the directions lying contiguously in Nav, from Up to DownRight.
bool isDirection(Nav n) { return n >= Nav::Up && n <= Nav::DownRight; }

// Forward in focus order: down and right; back: up and left.
int focusStep(Nav n) {
    // Diagonals follow their horizontal part: UpRight goes forward and DownLeft goes back. Any
    // other value gives 0, which leaves the index unchanged.
    switch (n) {
    case Nav::Down:
    case Nav::Right:
    case Nav::DownRight:
    case Nav::UpRight: return 1;
    case Nav::Up:
    case Nav::Left:
    case Nav::UpLeft:
    case Nav::DownLeft: return -1;
    default: return 0;
    }
}

board::CursorStep cursorStepOf(Nav n) {
    // Every value that is not one of the other seven maps to DownRight; its one caller passes
    // directions only.
    switch (n) {
    case Nav::Up: return board::CursorStep::Up;
    case Nav::Down: return board::CursorStep::Down;
    case Nav::Left: return board::CursorStep::Left;
    case Nav::Right: return board::CursorStep::Right;
    case Nav::UpLeft: return board::CursorStep::UpLeft;
    case Nav::UpRight: return board::CursorStep::UpRight;
    case Nav::DownLeft: return board::CursorStep::DownLeft;
    default: return board::CursorStep::DownRight;
    }
}

ButtonSprite* buttonIn(lang::Hashtable* names, const String& name) {
    // Null for a missing table, an empty name, a missing entry or an entry that is not a
    // ButtonSprite.
    if (!names || name.length() == 0) return nullptr;
    lang::Object* o = names->get(name);
    return o && o->isInstanceOf("ButtonSprite") ? static_cast<ButtonSprite*>(o) : nullptr;
}

// Hidden or disabled buttons neither join the targets nor take synthetic presses.
bool pressable(ButtonSprite* b) { return b && b->isVisible() && b->getState() != ButtonSprite::STATE_DISABLED; }

// A focus target: a pressable button or one the screen offers (bounds in
// the dialog's coordinates).
struct Target {
    String name;
    // In the dialog's own coordinates; callers add the dialog's position to get canvas
    // coordinates.
    lang::Rectangle bounds;
    // The position in the screen's order list, or 1000 for unlisted names; this is the first sort
    // key.
    int rank;
};

// The focus targets of a dialog, in focus order.
std::vector<Target> targetsOf(DialogSprite* d) {
    std::vector<Target> found;
    if (!d) return found;
    const ScreenKeys* keys = screenKeys(d->getName());
    auto rankOf = [&](const String& name) {
        if (keys)
            for (size_t i = 0; i < keys->order.size(); ++i)
                if (name.equals(String(keys->order[i]))) return static_cast<int>(i);
        return 1000;
    };
    std::vector<screens::FocusTarget> own;
    // The screen's own targets come first, and the return value says whether the name table's
    // pressable buttons join them.
    const bool buttonsToo = screens::focusTargets(d, own);
    for (const screens::FocusTarget& t : own) found.push_back({t.name, t.bounds, rankOf(t.name)});
    lang::Hashtable* names = d->getNameTable();
    if (buttonsToo && names) {
        lang::ScopedRef<lang::Enumeration> it(names->keys());
        while (lang::Object* key = it->nextElement()) {
            const String name = *static_cast<String*>(key);
            ButtonSprite* b = buttonIn(names, name);
            if (!pressable(b)) continue;
            bool skipped = false;
            if (keys)
                for (const char* s : keys->skip) skipped = skipped || name.equals(String(s));
            // A button the screen already offers as its own target is not added twice.
            for (const Target& t : found) skipped = skipped || name.equals(t.name);
            if (!skipped) found.push_back({name, b->getBounds(), rankOf(name)});
        }
    }
    // Sorted by rank, then by centre row, then by centre column. Two unlisted buttons centred at y
    // 150 and y 200 come in that order whatever their x.
    std::sort(found.begin(), found.end(), [](const Target& a, const Target& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        const int ay = a.bounds.y + a.bounds.height / 2, by = b.bounds.y + b.bounds.height / 2;
        if (ay != by) return ay < by;
        return a.bounds.x + a.bounds.width / 2 < b.bounds.x + b.bounds.width / 2;
    });
    return found;
}

// Gives -1 when the name is not among the targets; callers treat that as focus lost.
int indexOf(const std::vector<Target>& targets, const String& name) {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].name.equals(name)) return static_cast<int>(i);
    return -1;
}

// Integer halving: a rectangle at x 10 with width 5 has its centre x at 12.
lang::Point centre(const lang::Rectangle& r) { return lang::Point(r.x + r.width / 2, r.y + r.height / 2); }

constexpr int kKnobStep = 32;  // pixels of knob travel per key (255 in all)
constexpr int kCursorMargin = 6;  // the cursor picture reaches this far beyond the cell
constexpr int kRingCorner = 16;  // side of one focus ring corner

}  // namespace

KeyNavigator::KeyNavigator(SkeletonCanvas& canvas, CanvasSprites& sprites, board::Board& board, StateDump& dump)
    : canvas_(canvas), sprites_(sprites), board_(board), dump_(dump) {}

void KeyNavigator::pointerUsed() {
    // The clicks that clickAt makes are ignored here. Real pointer use clears both flags, so the
    // next key only shows the cursor or ring again.
    if (synthetic_) return;
    cursorShown_ = false;
    focusShown_ = false;
}

bool KeyNavigator::popupShowing() {
    trophies::TrophyShelf* s = canvas_.trophyShelf();
    // False when the canvas has no trophy shelf.
    return s && s->isPopupVisible();
}

// Returns whether the event now carries a command. receiver and command come from the canvas's own
// routing, and both are replaced only when navigation produces a command.
bool KeyNavigator::keyRouted(Event* event, bool produced, bool ready, lang::Object*& receiver, String& command) {
    if (!event) return produced;
    // A screen that swallows every key (the level-complete screen) gives no
    // command.
    const bool gave = produced && command.length() > 0;
    // Pad keys carry the PAD_MASK modifier, and keyActed_ never holds them back.
    const bool fromPad = (event->modifiers & Event::PAD_MASK) != 0;
    {
        lang::Synchronized guard(&canvas_, true);
        // The chooser learns on every key whether it is a pad navigation key, before any early
        // return.
        screens::chooserPadTyping(sprites_.dialog("ChoosePlayer"), Event::isNavKey(event->key) && fromPad);
    }
    if (!Event::isNavKey(event->key)) {
        // The navigation of a key comes right after the key itself: a key a
        // screen already acted on (Return on the name) does not act twice.
        keyActed_ = gave;
        return produced;
    }
    // A keyboard navigation key that follows a key which gave a command is dropped. The flag lasts
    // for one key either way.
    const bool acted = keyActed_ && !fromPad;
    keyActed_ = false;
    // When a screen gave a command, the key was held back, or the canvas is not ready, the
    // canvas's own result stands.
    if (gave || acted || !ready) return produced;
    produced = false;
    // The nav number is the key code's offset from NAV_KEY.
    const String cmd = navigate(event->key - Event::NAV_KEY, fromPad, event->when);
    if (cmd.length() == 0) return false;
    // The canvas's receiver reference is released and cleared before the navigation command
    // replaces its command.
    if (receiver) {
        receiver->release();
        receiver = nullptr;
    }
    command = cmd;
    return true;
}

DialogSprite* KeyNavigator::keyDialog() {
    lang::Vector* list = canvas_.getSpriteList();
    lang::Synchronized guard(list, true);
    // Scans from the end of the sprite list, so the last open dialog in it takes the keys; closed
    // dialogs are passed over.
    for (int i = list->size() - 1; i >= 0; --i) {
        lang::Object* o = list->elementAt(i);
        if (!o || !o->isInstanceOf("DialogSprite")) continue;
        auto* d = static_cast<DialogSprite*>(o);
        if (!d->isOpen()) continue;
        if (d->getName().equals(String("Tutorial")) && canvas_.gameState() == flow::STATE_PLAYING) {
            // Tips leave the board the keys; the steps that stop the board take them.
            const int step = screens::tutorialStep(d);
            // During play, a tutorial at any step other than 0 or 25 is passed over, so a dialog
            // below it or the board gets the keys.
            if (step != 0 && step != 25) continue;
        }
        return d;
    }
    return nullptr;
}

std::vector<String> KeyNavigator::focusOrder(String& owner) {
    // Uses the same dialog choice and target order as navigateFocus. owner comes back empty when
    // no dialog takes keys.
    lang::Synchronized guard(&canvas_, true);
    DialogSprite* d = keyDialog();
    owner = d ? d->getName() : String();
    std::vector<String> order;
    for (const Target& t : targetsOf(d)) order.push_back(t.name);
    return order;
}

String KeyNavigator::navigate(int navNumber, bool fromPad, uint32_t when) {
    // An out-of-range number gives an empty command and leaves every state alone.
    if (navNumber <= 0 || navNumber >= platform::kNavCount) return String();
    const Nav nav = static_cast<Nav>(navNumber);
    // Every valid key asks the state dump for a write.
    dump_.writeSoon();
    // A trophy pop-up closes on confirm or cancel, as a press anywhere closes it.
    if (popupShowing()) {
        if (nav == Nav::Confirm || nav == Nav::Cancel) {
            if (ButtonSprite* close = buttonIn(canvas_.getNameTable(), String("TrophyClose")); pressable(close)) {
                const lang::Rectangle r = close->getBounds();
                clickAt(r.x + r.width / 2, r.y + r.height / 2, when);
            } else {
                clickAt(canvas_.getSize().width / 2, canvas_.getSize().height / 2, when);
            }
        }
        // While the pop-up shows, every other key is swallowed.
        return String();
    }
    bool dialogUp;
    {
        lang::Synchronized guard(&canvas_, true);
        dialogUp = keyDialog() != nullptr;
    }
    if (dialogUp) return navigateFocus(navNumber, fromPad, when);
    return navigateBoard(navNumber, when);
}

String KeyNavigator::navigateBoard(int navNumber, uint32_t when) {
    const Nav nav = static_cast<Nav>(navNumber);
    // A click point found under the lock is carried out after it. clickX stays -1 when no click is
    // due.
    int clickX = -1, clickY = -1;
    {
        lang::Synchronized guard(&canvas_, true);
        // Nothing on the board reacts outside play or while MetaDialog is visible.
        if (canvas_.gameState() != flow::STATE_PLAYING || sprites_.visible("MetaDialog")) return String();
        const auto enabled = [&](const char* name) {
            return pressable(buttonIn(canvas_.getNameTable(), String(name)));
        };
        // Pause and Shuffle become commands only while their buttons are pressable.
        if (nav == Nav::Pause) return enabled("Quit") ? String("Quit") : String();
        if (nav == Nav::Shuffle) return enabled("Shuffle") ? String("Shuffle") : String();
        if (nav == Nav::Cancel) {
            // A chain in progress is ended first, and the key does nothing more.
            if (board_.chainLength() > 0) {
                board_.endChain(false);
                return String();
            }
            // A tip over the board goes first, as a click on it closes it.
            DialogSprite* tutorial = sprites_.dialog("Tutorial");
            if (tutorial && tutorial->isVisible()) {
                ButtonSprite* close = buttonIn(tutorial->getNameTable(), String("CloseTutorial"));
                if (pressable(close)) {
                    const lang::Rectangle r = close->getBounds();
                    // Button bounds are relative to the tutorial, so the tutorial's position is
                    // added.
                    clickX = tutorial->getX() + r.x + r.width / 2;
                    clickY = tutorial->getY() + r.y + r.height / 2;
                } else {
                    // Without a pressable close button, the tutorial is closed directly, with no
                    // click.
                    screens::tutorialClose(tutorial);
                    return String();
                }
            } else {
                return enabled("Quit") ? String("Quit") : String();
            }
        }
        // A Cancel that found the tutorial's close button passes both branches below and goes
        // straight to the click.
        if (nav == Nav::Collect) {
            Sprite* hot = sprites_.sprite("enterButtonRect");
            if (!enabled("enterButton") || !hot) return String();
            const lang::Rectangle r = hot->getBounds();
            clickX = r.x + r.width / 2;
            clickY = r.y + r.height / 2;
        } else if (isDirection(nav) || nav == Nav::Confirm) {
            // The remembered cell is snapped to one usable now (-1 when there is none), and every
            // move starts from the snapped cell.
            const int at = board::cursorSnap(board_, cursorCell_);
            if (at < 0) return String();
            if (!cursorShown_) {
                // The first key after the mouse shows the cursor where it was.
                cursorShown_ = true;
                cursorCell_ = at;
            } else if (nav == Nav::Confirm) {
                cursorCell_ = at;
                const board::BoardGeometry& g = board_.geometry();
                const int r = board::cellRow(at), c = board::cellCol(at);
                // The click lands on the tile centre: cellX 100 with tileWidth 40 gives x 120.
                clickX = g.cellX(r, c) + g.tileWidth / 2;
                clickY = g.cellY(r, c) + g.tileHeight / 2;
            } else {
                // One cell in the key's direction from the snapped cell.
                cursorCell_ = board::cursorStep(board_, at, cursorStepOf(nav));
            }
            // Directions and Confirm both refresh the cursor sprite; Collect does not.
            updateBoardCursor();
        }
    }
    // The click runs after the lock is released.
    if (clickX >= 0) clickAt(clickX, clickY, when);
    return String();
}

String KeyNavigator::navigateFocus(int navNumber, bool fromPad, uint32_t when) {
    const Nav nav = static_cast<Nav>(navNumber);
    // x and y become the click point in canvas coordinates, and dragX the knob's horizontal
    // travel. x stays -1 when nothing is to be pressed.
    int x = -1, y = -1, dragX = 0;
    {
        lang::Synchronized guard(&canvas_, true);
        DialogSprite* d = keyDialog();
        if (!d) return String();
        const String owner = d->getName();
        // While a name is typed, Return, Space and the letter keys belong to the
        // name.
        if (!fromPad && d->isInstanceOf("ChoosePlayer") &&
            static_cast<ChoosePlayer*>(d)->getMode() != ChoosePlayer::MODE_LIST &&
            (nav == Nav::Confirm || nav == Nav::Shuffle || nav == Nav::Collect || nav == Nav::Pause))
            return String();
        // The targets are rebuilt on every key, so buttons that appear or hide take part at once.
        const std::vector<Target> targets = targetsOf(d);
        const ScreenKeys* keys = screenKeys(owner);
        // Presses the named button (pressable or not in the targets).
        auto pressButton = [&](const String& name) {
            ButtonSprite* b = buttonIn(d->getNameTable(), name);
            // A false result lets Confirm fall back to clicking the target's centre.
            if (!pressable(b)) return false;
            const lang::Point c = centre(b->getBounds());
            x = d->getX() + c.x;
            y = d->getY() + c.y;
            return true;
        };
        // The remembered focus counts only on the dialog it was set on. On another dialog, or once
        // its target is gone, the first target takes it.
        int index = focusOwner_.equals(owner) ? indexOf(targets, focusName_) : -1;
        // wasShown separates the first key, which only shows the ring, from later keys that move
        // or use the focus.
        const bool wasShown = index >= 0 && focusShown_;
        if (index < 0 && !targets.empty()) {
            index = 0;
            focusOwner_ = owner;
            focusName_ = targets[0].name;
        }
        // With no targets there is nothing to show.
        focusShown_ = !targets.empty();
        const String focused = index >= 0 ? targets[index].name : String();
        const bool onKnob = focused.equals(String("butfxknob")) || focused.equals(String("butmuknob"));
        int dx = 0, dy = 0;
        String press;
        // Once the ring shows, the screen gets the first claim on the key; press names a button to
        // press and stays empty when there is none.
        if (wasShown && screens::focusKey(d, nav, focusName_, press)) {
            // The screen's own key play (a carried card, a chosen row, a typed
            // letter).
            if (press.length() > 0) pressButton(press);
        } else if (platform::navDelta(nav, dx, dy)) {
            // On a knob, left and right drag it by kKnobStep from its centre instead of moving the
            // focus.
            if (onKnob && (nav == Nav::Left || nav == Nav::Right) && wasShown) {
                if (pressButton(focused)) dragX = nav == Nav::Left ? -kKnobStep : kKnobStep;
            } else if (wasShown && screens::walksByPlace(d)) {
                std::vector<lang::Rectangle> at;
                at.reserve(targets.size());
                for (const Target& t : targets) at.push_back(t.bounds);
                // nearestToward picks the target lying in the key's direction from the focused
                // one; -1 leaves the focus where it is.
                const int to = lang::nearestToward(at, index, dx, dy, [](int) { return true; });
                if (to >= 0) focusName_ = targets[to].name;
            } else if (wasShown && !targets.empty()) {
                const int n = static_cast<int>(targets.size());
                // Wraps around: with five targets, stepping back from 0 gives (0 - 1 + 5) % 5 = 4.
                focusName_ = targets[(index + focusStep(nav) + n) % n].name;
            }
        } else if (nav == Nav::Confirm) {
            // A target that is no button is pressed at its centre; without a
            // target (a screen still playing in), a press anywhere skips ahead.
            if (!pressButton(focused)) {
                const lang::Point c =
                    index >= 0 ? centre(targets[index].bounds) : lang::Point(d->getWidth() / 2, d->getHeight() / 2);
                x = d->getX() + c.x;
                y = d->getY() + c.y;
            }
        } else if (nav == Nav::Cancel || (nav == Nav::Pause && owner.equals(String("ExitDialog")))) {
            // Cancel, and Pause on the exit dialog, press the screen's cancel button when it has
            // one and it is pressable.
            if (keys && keys->cancel) pressButton(String(keys->cancel));
        } else if (nav == Nav::NextPage || nav == Nav::PrevPage) {
            // Page keys turn only the instructions; on other screens they do nothing.
            if (owner.equals(String("Instructions")))
                pressButton(String(nav == Nav::NextPage ? "bInstructionsNext" : "bInstructionsBack"));
        }
        // The screen hears of the focus centre, in dialog coordinates, when the ring first shows
        // or the focus has moved.
        if (focusShown_ && (!wasShown || !focusName_.equals(focused))) {
            const int now = indexOf(targets, focusName_);
            if (now >= 0) {
                const lang::Point c = centre(targets[now].bounds);
                screens::focusMoved(d, c.x, c.y);
            }
        }
        // The ring is placed on every key, even when the focus did not move.
        updateFocusRing();
    }
    if (x >= 0) {
        clickAt(x, y, when, dragX);
        // The press may have opened or closed a panel: the focus follows at once.
        lang::Synchronized guard(&canvas_, true);
        updateFocusRing();
    }
    // Focus keys never give a command; their effects are clicks and sprite updates only.
    return String();
}

void KeyNavigator::clickAt(int x, int y, uint32_t when, int dragX) {
    // Set for the whole sequence, so that pointerUsed, if reached meanwhile, leaves the cursor and
    // ring flags alone.
    synthetic_ = true;
    SkeletonCanvas* canvas = &canvas_;
    auto run = [&](Event* e, bool (SkeletonCanvas::*route)(Event*, lang::Object*&, String&)) {
        lang::Object* receiver = nullptr;
        String command;
        // Each event goes through the given route method, and when it routes, its command goes to
        // handleCommand. The ScopedRef releases the receiver afterwards.
        const bool routed = (canvas->*route)(e, receiver, command);
        lang::ScopedRef<lang::Object> hold(receiver);
        if (routed) canvas->handleCommand(receiver, command);
    };
    lang::ScopedRef<Event> down(new Event(Event::MOUSE_DOWN, x, y, 0, 0, 1, when, canvas, canvas));
    run(down.get(), &SkeletonCanvas::routePress);
    if (dragX != 0) {
        // The drag and the release both sit at x + dragX, so a knob moves by dragX. With dragX 0
        // there is no drag, and the release falls on the press point.
        lang::ScopedRef<Event> drag(new Event(Event::MOUSE_DRAG, x + dragX, y, 0, 0, 0, when, canvas, canvas));
        run(drag.get(), &SkeletonCanvas::routeMove);
    }
    lang::ScopedRef<Event> up(new Event(Event::MOUSE_UP, x + dragX, y, 0, 0, 0, when, canvas, canvas));
    run(up.get(), &SkeletonCanvas::routeRelease);
    synthetic_ = false;
}

void KeyNavigator::updateBoardCursor() {
    Sprite* s = sprites_.sprite("BoardCursor");
    if (!s) return;
    // The cursor is parked at -900 whenever it should not show: hidden by the pointer, outside
    // play, under a key dialog, or while the board holds another level than the canvas.
    if (!cursorShown_ || canvas_.gameState() != flow::STATE_PLAYING || keyDialog() ||
        board_.level() != canvas_.level()) {
        // Moved only when it is not already parked, so the sprite is not set again each frame.
        if (s->getX() != -900) s->setLocation(-900, -900);
        return;
    }
    // Snapping again keeps the stored cell usable for the next key.
    cursorCell_ = board::cursorSnap(board_, cursorCell_);
    if (cursorCell_ < 0) {
        if (s->getX() != -900) s->setLocation(-900, -900);
        return;
    }
    const board::BoardGeometry& g = board_.geometry();
    const int r = board::cellRow(cursorCell_), c = board::cellCol(cursorCell_);
    // The picture starts kCursorMargin up and to the left of the cell: cellX 100 puts it at 94.
    const int x = g.cellX(r, c) - kCursorMargin, y = g.cellY(r, c) - kCursorMargin;
    if (s->getX() != x || s->getY() != y) s->setLocation(x, y);
    s->setVisible(true);
}

void KeyNavigator::updateFocusRing() {
    lang::Rectangle at(0, 0, 0, 0);
    bool show = false;
    if (focusShown_) {
        DialogSprite* d = keyDialog();
        // A ring shows only while the focus is shown and its owner is still the dialog taking
        // keys.
        if (d && d->getName().equals(focusOwner_)) {
            const std::vector<Target> targets = targetsOf(d);
            int i = indexOf(targets, focusName_);
            if (i < 0 && !targets.empty()) {
                // The focused target went (a panel opened or closed): the first one
                // takes the focus.
                i = 0;
                focusName_ = targets[0].name;
            }
            if (i >= 0) {
                const lang::Rectangle& r = targets[i].bounds;
                // Dialog coordinates become canvas coordinates by adding the dialog's position.
                at = lang::Rectangle(d->getX() + r.x, d->getY() + r.y, r.width, r.height);
                show = true;
            }
        }
    }
    ringShown_ = show;
    // Missing corner sprites are skipped; the others hide when no ring shows.
    for (int k = 0; k < 4; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "FocusRing%d", k);
        AnimateSprite* corner = sprites_.anim(name);
        if (!corner) continue;
        if (!show) {
            if (corner->isVisible()) corner->setVisible(false);
            continue;
        }
        // Corners 0..3: top left, top right, bottom left, bottom right, reaching a
        // little outside.
        const int cx = (k & 1) ? at.x + at.width - kRingCorner + 4 : at.x - 4;
        const int cy = (k & 2) ? at.y + at.height - kRingCorner + 4 : at.y - 4;
        // Each corner shows the frame matching its number.
        corner->setFrame(k);
        // Location and visibility are set only when they differ from the current values.
        if (corner->getX() != cx || corner->getY() != cy) corner->setLocation(cx, cy);
        if (!corner->isVisible()) corner->setVisible(true);
    }
}
