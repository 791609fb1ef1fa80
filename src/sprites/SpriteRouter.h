// Pointer and key routing over a canvas's sprite list: the visible dialogs
// and the buttons, top-most first, turn an event into a command string (a
// button's name, a dialog's command, or "CLOSED"). The canvas keeps one
// router, hands it its sprite list and name table, and forwards its routing
// operations to it.
//
//   SpriteRouter router(&host);                 // host: cursor changes
//   router.setSprites(spriteList, nameTable);   // after the resources load
//   lang::Object* receiver = nullptr; lang::String command;
//   if (router.routePress(event, receiver, command)) handleCommand(receiver, command);
//   if (receiver) receiver->release();
//
// Threads: routing runs on the input thread; it holds the sprite list's
// monitor for each access and hands the receiving sprite out with an added
// reference. The pending button name and the cursor are the router's own.
#ifndef BRISKLANE_SPRITES_SPRITEROUTER_H
#define BRISKLANE_SPRITES_SPRITEROUTER_H

#include <mutex>

#include "lang/Hashtable.h"
#include "lang/String.h"
#include "lang/Vector.h"

class Event;
class Sprite;

// What the router asks of its canvas.
class RouterHost {
public:
    // "handCursor", "normalCursor" or "openHandCursor".
    virtual void setCursorByName(const lang::String& name) = 0;

protected:
    RouterHost() = default;
    RouterHost(const RouterHost&) = default;
    RouterHost& operator=(const RouterHost&) = default;
    ~RouterHost() = default;
};

class SpriteRouter {
public:
    static constexpr const char* HAND_CURSOR = "handCursor";
    static constexpr const char* NORMAL_CURSOR = "normalCursor";
    static constexpr const char* OPEN_HAND_CURSOR = "openHandCursor";

    // host (borrowed, may be null) must outlive the router.
    explicit SpriteRouter(RouterHost* host = nullptr) : host_(host) {}
    ~SpriteRouter();
    SpriteRouter(const SpriteRouter&) = delete;
    SpriteRouter& operator=(const SpriteRouter&) = delete;

    // The list (drawing order, index 0 at the bottom) and the name table; a
    // reference is kept to each. Either may be null.
    void setSprites(lang::Vector* sprites, lang::Hashtable* names);
    lang::Vector* getSprites() const { return sprites_; }
    lang::Hashtable* getNames() const { return names_; }

    // Each fills `receiver` (the sprite that took the event, with a reference
    // added for the caller; it must be null on entry) and `command`, and
    // answers whether a command was produced.
    bool routePress(Event* event, lang::Object*& receiver, lang::String& command);
    bool routeRelease(Event* event, lang::Object*& receiver, lang::String& command);
    // For moves and drags: `cursor` gets "handCursor" or "normalCursor" when
    // the pointer shape has to change (answer true), else stays empty.
    bool routeMove(Event* event, lang::Object*& receiver, lang::String& cursor);
    // The key goes to the top-most visible open dialog.
    bool routeKey(Event* event, lang::Object*& receiver, lang::String& command);

    // The cursor names set the pointer through the host (case-sensitive);
    // any other non-empty command is offered to the visible dialogs, top-most
    // first, until one answers 1..3. True when something took it.
    bool cursorCommand(const lang::String& command);

    // Name of the button pressed on the canvas and not yet released.
    lang::String getPendingButton();
    // The cursor name last requested ("" before the first).
    lang::String getCursorName();

private:
    // The sprite at i with a reference added, or null (under the list lock).
    Sprite* spriteAt(int i);
    int spriteCount();
    enum Refined { REFINED_TAKEN, REFINED_DROPPED, REFINED_PASSED };
    // A dialog's command refined by its takeCommand: 0 replaces it, 1 keeps
    // it, 2 makes it "CLOSED" (all taken), 3 drops it; other answers pass.
    static Refined refine(Sprite* dialog, lang::String& command);

    RouterHost* host_;
    lang::Vector* sprites_ = nullptr;
    lang::Hashtable* names_ = nullptr;
    std::mutex stateMutex_;
    lang::String pendingButton_;
    lang::String cursorName_;
};

#endif
