// A container that takes pointer input: presses, moves and releases are
// handed to its child buttons and child dialogs (with coordinates relative to
// the dialog) and turned into a command. A modal dialog swallows presses
// outside its area; a draggable one follows the pointer when pressed on its
// background. While hidden, its children's images are freed and reloaded
// when it shows again.
//
// Routing results: ROUTE_NONE (0) not handled, ROUTE_COMMAND (1) handled with
// a command (getCommand()), ROUTE_CLOSED (2) the dialog closed ("CLOSED"),
// ROUTE_SWALLOWED (3) handled without a command.
//
// Events are read only (id, x, y, key); a child dialog sees the same event
// moved into its parent's coordinates for the duration of the call.
//
// Virtual operations added after FancyContainer's, in this order:
//   addChild(name, child), setFireOnRelease, isOpen, handleCommand,
//   takeCommand, onKey, onPress, onRelease, onMove.
#ifndef BRISKLANE_SPRITES_DIALOGSPRITE_H
#define BRISKLANE_SPRITES_DIALOGSPRITE_H

#include "lang/Hashtable.h"
#include "sprites/FancyContainer.h"

class Event;
class ButtonSprite;

class DialogSprite : public FancyContainer {
    LANG_CLASS(DialogSprite, FancyContainer)

    enum Route { ROUTE_NONE = 0, ROUTE_COMMAND = 1, ROUTE_CLOSED = 2, ROUTE_SWALLOWED = 3 };

    // The screen the dialog is kept inside while dragged.
    static constexpr int SCREEN_WIDTH = 800;
    static constexpr int SCREEN_HEIGHT = 600;

    DialogSprite() = default;
    ~DialogSprite() override;

    // numbers: x, y, width, height, modal (1), visible (1), draggable (!= 0).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Frees the children's images while hidden, reloads them once shown.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // Takes the nested loader's name table as its own; a hidden dialog
    // frees its children's images at once.
    void resourcesLoaded(DataLoader* loader) override;
    // The child's name also leaves the name table.
    void removeChild(Sprite* child) override;
    using FancyContainer::addChild;

    // Under the dialog's monitor: removes the child, names it and, unless
    // the name is empty, enters it in the name table, then appends it.
    virtual void addChild(const lang::String& name, Sprite* child);
    // For every child button and, recursively, every child dialog.
    virtual void setFireOnRelease(bool b);
    // Shown and not fading out.
    virtual bool isOpen();
    // Offered to the child dialogs, top-most first, until one answers 1..3.
    virtual int handleCommand(const lang::String& command);
    // Turns the command of the last handled event into the command the
    // canvas acts on: 0 `out` replaces it, 1 keep it, 2 "CLOSED", 3 drop it.
    // Here: out = the command, 1.
    virtual int takeCommand(lang::String& out);
    // A key for the dialog; false refuses it. Here: refused.
    virtual bool onKey(int key);
    virtual int onPress(Event* event);
    virtual int onRelease(Event* event);
    // True when the pointer is over something clickable.
    virtual bool onMove(Event* event);

    // The child of that name (borrowed), or null.
    Sprite* findChild(const lang::String& name);
    Sprite* findChild(const char* name) { return findChild(lang::String(name)); }
    // The name table (borrowed; null until the first named child).
    lang::Hashtable* getNameTable() const { return names; }

    const lang::String& getCommand() const { return command; }
    void setCommand(const lang::String& c) { command = c; }
    const lang::String& getPending() const { return pending; }
    bool isModal() const { return modal; }
    void setModal(bool b) { modal = b; }
    bool isDraggable() const { return draggable; }
    void setDraggable(bool b) { draggable = b; }
    bool isDragging() const { return dragging; }
    bool areImagesLoaded() const { return imagesLoaded; }
    // While hidden: starts decoding the children's images in the background,
    // so that opening within `keepTicks` ticks of `tick` finds them decoded;
    // update frees them again once that time has passed unopened.
    void prefetchImages(int tick, int keepTicks);

protected:
    // The child named `name` in the child list (borrowed), or null.
    Sprite* childNamed(const lang::String& name);
    // A child dialog's answer 1 or 2 made into this dialog's command: 1
    // (with `command` set) or 3 when its takeCommand drops it.
    int takeChildCommand(DialogSprite* child, int result);

    lang::String command;
    lang::String pending;
    bool modal = false;
    bool draggable = false;
    bool dragging = false;
    int lastX = 0;
    int lastY = 0;
    bool imagesLoaded = true;
    int prefetchedUntil = -1;  // tick up to which prefetched images are kept; -1: none
    lang::Hashtable* names = nullptr;
};

// Makes sure the container, dialog and button classes are registered with
// lang::Class (cheap to repeat). Returns how many it registers.
int registerDialogClasses();

#endif
