// The base of a game: a GameCanvas that loads its resources from a resource
// list, keeps the loaded sprites in a list with a name table, routes every
// input event through the dialogs and buttons to a command, and runs timed
// and repeating commands.
//
//   class MyGame : public GameCanvas2 {
//       void resourcesLoaded(DataLoader* l) override { GameCanvas2::resourcesLoaded(l); ...findSprite("x")... }
//       void handleCommand(lang::Object* subject, const lang::String& name) override {
//           if (name.equalsIgnoreCase("bPlay")) { ... return; }
//           GameCanvas2::handleCommand(subject, name);   // cursors and dialogs
//       }
//   };
//   schedule(2, "hideHint", GameCanvas2::TIMER_SECONDS, nullptr, nullptr);  // after 50 ticks
//
// Threads: tick, render and the timer pass run on the render thread under the
// canvas monitor; processEvent, the routing and the commands it produces run
// on the input thread without it (the game's handlers take it around the
// state they change); handleAction runs on the caller's thread; schedule may
// be called from any of them. The sprite list, the removal queue and the
// timers are guarded by their own monitors.
#ifndef BRISKLANE_SHELL_GAMECANVAS2_H
#define BRISKLANE_SHELL_GAMECANVAS2_H

#include <functional>

#include "lang/Hashtable.h"
#include "lang/IntArray.h"
#include "lang/StringArray.h"
#include "lang/Vector.h"
#include "shell/GameCanvas.h"
#include "sprites/CommandListener.h"
#include "sprites/DataLoader.h"
#include "sprites/SpriteRouter.h"

class Sprite;

class GameCanvas2 : public GameCanvas, public LoaderOwner, public RouterHost, public CommandListener {
    LANG_CLASS(GameCanvas2, GameCanvas)

    // schedule() flags.
    enum TimerFlags {
        TIMER_SECONDS = 1,  // count is in seconds (25 ticks each at 40 ms)
        TIMER_REPLACE = 2,  // reuse the newest timer with the same command
        TIMER_REPEAT = 4,  // count is the period in ticks; fires forever
        TIMER_CANCEL = 8,  // remove every timer with the same command
        TIMER_SAME_TARGET = 16,  // with 2 or 8: subject and receiver must match too
    };

    GameCanvas2();
    ~GameCanvas2() override;

    // --- virtual operations ---
    // The resources are in: repaints everything and sets the loaded flag.
    virtual void resourcesLoaded(DataLoader* loader);
    // Loader thread: counts and loads the data file from setup(). False when
    // the list could not be loaded.
    virtual bool loadResources();
    // Decodes the pictures and loads the samples loadResources() left for
    // later, in load order, until done or until `stop` answers true; what is
    // left decodes or loads on first use. Any thread (the loader's, once the
    // game runs).
    void finishDeferredLoading(const std::function<bool()>& stop);
    // Sprite kinds the canvas makes itself; null: the loader's own factory.
    Sprite* createSprite(const lang::String& kind, lang::IntArray* numbers, ImageArray* images,
                         DataLoader* loader) override;
    // A timed command: after `count` ticks (or seconds, or every `count`
    // ticks) `receiver`'s onTimer(subject, command) runs, or, without a
    // receiver, handleCommand(subject, command). References are kept to
    // subject and receiver. Command names ignore case.
    virtual void schedule(int count, const lang::String& command, int flags, lang::Object* subject,
                          lang::Object* receiver);
    virtual void setTimersPaused(bool paused);
    // Default commands: "handCursor", "normalCursor" and "openHandCursor"
    // (exact case) set the pointer; any other name is offered to the visible
    // dialogs, top-most first. Also the completion notice of sprites.
    void handleCommand(lang::Object* subject, const lang::String& name) override;
    // Routing: each fills receiver (reference added for the caller; null on
    // entry) and command, and answers whether a command was produced.
    virtual bool routePress(Event* event, lang::Object*& receiver, lang::String& command);
    virtual bool routeRelease(Event* event, lang::Object*& receiver, lang::String& command);
    virtual bool routeMove(Event* event, lang::Object*& receiver, lang::String& command);
    virtual bool routeKeyRelease(Event* event, lang::Object*& receiver, lang::String& command);
    virtual bool routeKey(Event* event, lang::Object*& receiver, lang::String& command);

    // --- overrides ---
    bool keyDown(Event* event, int key) override;
    bool keyUp(Event* event, int key) override;
    void setAnimationFlag(bool flag) override;
    void tick() override;
    bool processEvent() override;
    bool handleAction(Event* event) override;
    void addLoadedStep() override { progressDone.fetch_add(1); }
    void setCursorByName(const lang::String& name) override;

    // --- the sprite list ---
    // Puts the sprite at index depth (appended when depth < 0 or past the
    // end), first taking it out of the list and the name table; names it and
    // enters a non-empty name in the table.
    void addSprite(const lang::String& name, Sprite* sprite, int depth);
    // Hides it, takes its name out of the table and removes it from the list
    // at the end of the current tick.
    void removeSprite(Sprite* sprite);
    // Borrowed, or null.
    Sprite* findSprite(const lang::String& name);
    // Index in the list by identity, or -1.
    int depthOf(Sprite* sprite);
    // The sprite at index i with a reference added for the caller, or null.
    Sprite* getSpriteAt(int i);
    // Opens the address in the desktop's browser. False when that failed.
    bool openWebPage(const lang::String& address);

    // The list and the name table (borrowed; never null).
    lang::Vector* getSpriteList() const { return spriteList_; }
    lang::Hashtable* getNameTable() const { return nameTable_; }
    // Replaces the list and the table (references are added). Before the
    // threads start.
    void setSpriteList(lang::Vector* list, lang::Hashtable* names);
    SpriteRouter& getRouter() { return router_; }

    // The <strings> and <data> of the data file.
    lang::StringArray& getStrings() { return strings_; }
    lang::IntArray& getData() { return data_; }

    int getTimerCount() { return timers_.size(); }
    bool areTimersPaused() const { return timersPaused_.load(); }
    int getPendingRemovals() { return removals_.size(); }
    // The name of the button pressed and not yet released.
    lang::String getPendingButton() { return router_.getPendingButton(); }

    // Holds the screensaver off (true) or allows it again; a change is carried
    // out on the window's thread (at once when the canvas has no frame). Any
    // thread.
    void keepScreenAwake(bool awake);
    bool keepsScreenAwake() const { return screenAwake_.load(); }

protected:
    void paintSprites(Graphics* g) override;
    // The timer pass of a tick.
    void runTimers();

private:
    class TimerEntry;
    void releaseStrings();

    lang::Vector* spriteList_;
    lang::Hashtable* nameTable_;
    lang::Rectangle updateRect2_;
    lang::Vector removals_{10};
    std::atomic<bool> screenAwake_{false};
    lang::Vector timers_{10};
    // Pictures and samples whose loading waits (references), for
    // finishDeferredLoading.
    lang::Vector deferred_{10};
    std::atomic<bool> timersPaused_{false};
    SpriteRouter router_;
    lang::StringArray strings_;
    lang::IntArray data_;
};

#endif
