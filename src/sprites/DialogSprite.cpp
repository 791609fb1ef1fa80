/*
 * Turns a container into a dialog that can be modal, start hidden and be dragged, and whose
 * buttons and nested dialogs get presses, moves and releases. onPress finds the topmost button or
 * open child dialog under the point, in dialog-local coordinates. It either reports that child's
 * name as the command or keeps the name in pending, so that onRelease goes to the same child.
 * Results of nested dialogs pass through takeChildCommand, so a command climbs the chain of
 * parents. update loads child images while the dialog is shown and drops them while it is hidden.
 */
#include "sprites/DialogSprite.h"

#include "sprites/Event.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DataLoader.h"

using lang::Rectangle;
using lang::String;

namespace {

// A null list, or an index past its end, reads as fallback, so a short entry leaves modal, visible
// and draggable off.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Moves the event into a child's coordinates for one call.
class EventShift {
public:
    // The child sees the point relative to this dialog, where its own x and y are measured; the
    // destructor adds the offset back, so the caller's event is unchanged however the call
    // returns.
    EventShift(Event* e, int dx, int dy) : e_(e), dx_(dx), dy_(dy) {
        e_->x -= dx_;
        e_->y -= dy_;
    }
    ~EventShift() {
        e_->x += dx_;
        e_->y += dy_;
    }
    EventShift(const EventShift&) = delete;
    EventShift& operator=(const EventShift&) = delete;

private:
    Event* e_;
    int dx_, dy_;
};

const String kClosed("CLOSED", true);

}  // namespace

DialogSprite::~DialogSprite() {
    if (names) names->release();
}

void DialogSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    FancyContainer::init(images, numbers);
    // Entries 4, 5 and 6 of the numbers: modal and visible only when exactly 1, draggable for any
    // non-zero value.
    modal = numberAt(numbers, 4) == 1;
    setVisible(numberAt(numbers, 5) == 1);
    draggable = numberAt(numbers, 6) != 0;
}

bool DialogSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // The flag makes a hidden dialog drop its images once, not on every tick.
    if (!isVisible() && imagesLoaded) {
        unloadChildImages();
        releaseFadeImage();
        imagesLoaded = false;
    }
    // A prefetch whose time ran out while the dialog stayed hidden is dropped; prefetched at tick
    // 100 with keepTicks 50, it is unloaded at tick 151.
    if (!isVisible() && prefetchedUntil >= 0 && tick > prefetchedUntil) {
        unloadChildImages();  // prefetched but never opened
        prefetchedUntil = -1;
    }
    const bool changed = FancyContainer::update(tick, area, region);
    if (isVisible() && !imagesLoaded) {
        reloadChildImages();  // waits for or finishes what a prefetch started
        imagesLoaded = true;
        prefetchedUntil = -1;
    }
    return changed;
}

void DialogSprite::prefetchImages(int tick, int keepTicks) {
    if (isVisible() || imagesLoaded) return;
    // Only the first call starts the prefetch; later calls while hidden just push the deadline
    // forward.
    if (prefetchedUntil < 0) prefetchChildImages();
    prefetchedUntil = tick + keepTicks;
}

void DialogSprite::resourcesLoaded(DataLoader* loader) {
    if (!loader) return;
    lang::Hashtable* table = loader->getSpriteNames();
    // The loader's whole name table replaces this dialog's own, so findChild sees every sprite
    // that loader named.
    lang::assignRef(names, table);
    if (!isVisible()) {
        unloadChildImages();
        imagesLoaded = false;
    }
}

void DialogSprite::addChild(const String& name, Sprite* child) {
    if (!child || child == this) return;
    lang::Synchronized guard(this, true);
    // The extra reference keeps a child that is already here alive through removeChild, so adding
    // it again re-adds it instead of freeing it.
    child->addRef();
    removeChild(child);
    child->setName(name);
    if (name.length() > 0) {
        if (!names) names = new lang::Hashtable();
        // A later child with the same name takes over the entry; the earlier one stays a child,
        // but findChild no longer returns it.
        names->put(name, child);
    }
    FancyContainer::addChild(child);
    child->release();
}

void DialogSprite::removeChild(Sprite* child) {
    if (!child) return;
    lang::Synchronized guard(this, true);
    child->addRef();
    const String& name = child->getName();
    // Only the entry that names this child: a newer child may hide it.
    if (names && name.length() > 0 && names->get(name) == child) names->remove(name);
    FancyContainer::removeChild(child);
    child->release();
}

Sprite* DialogSprite::findChild(const String& name) {
    if (!names) return nullptr;
    lang::Object* o = names->get(name);
    // The table holds plain objects, so anything that is not a sprite reads as missing.
    return o && o->isInstanceOf("Sprite") ? static_cast<Sprite*>(o) : nullptr;
}

Sprite* DialogSprite::childNamed(const String& name) {
    if (name.length() == 0) return nullptr;
    lang::Synchronized guard(children, true);
    // Walks the actual children, topmost first, instead of the name table, so only a current child
    // is returned.
    for (int i = children->size() - 1; i >= 0; --i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (s && s->getName() == name) return s;
    }
    return nullptr;
}

void DialogSprite::setFireOnRelease(bool b) {
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (!s) continue;
        // Nested dialogs pass the setting on to their own buttons.
        if (s->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(s)->setFireOnRelease(b);
        else if (s->isInstanceOf("DialogSprite")) static_cast<DialogSprite*>(s)->setFireOnRelease(b);
    }
}

bool DialogSprite::isOpen() { return isVisible() && !closing; }

int DialogSprite::handleCommand(const String& cmd) {
    lang::Synchronized guard(children, true);
    for (int i = children->size() - 1; i >= 0; --i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (!s || !s->isInstanceOf("DialogSprite")) continue;
        const int r = static_cast<DialogSprite*>(s)->handleCommand(cmd);
        // The first nested dialog, topmost first, whose answer lies between ROUTE_COMMAND and
        // ROUTE_SWALLOWED ends the search.
        if (r >= ROUTE_COMMAND && r <= ROUTE_SWALLOWED) return r;
    }
    return ROUTE_NONE;
}

int DialogSprite::takeCommand(String& out) {
    out = command;
    return ROUTE_COMMAND;
}

bool DialogSprite::onKey(int) { return false; }

int DialogSprite::takeChildCommand(DialogSprite* child, int result) {
    if (result == ROUTE_CLOSED) {
        command = kClosed;
        return ROUTE_COMMAND;
    }
    String cmd = child->getCommand();
    String out;
    // The child's takeCommand can rename the command (ROUTE_NONE, with the new name in out), keep
    // getCommand (ROUTE_COMMAND) or hide it, which swallows the press without a command.
    switch (child->takeCommand(out)) {
    case ROUTE_NONE: cmd = out; break;
    case ROUTE_COMMAND: break;
    default: command = String(); return ROUTE_SWALLOWED;
    }
    command = cmd;
    return ROUTE_COMMAND;
}

int DialogSprite::onPress(Event* e) {
    if (!e) return ROUTE_NONE;
    // The point is kept even when the press is ignored, as the start of a later drag.
    lastX = e->x;
    lastY = e->y;
    command = String();
    pending = String();
    if (!isVisible()) return ROUTE_NONE;
    // A modal dialog swallows presses outside its frame, so nothing beneath it gets them.
    if (!Rectangle(x, y, width, height).contains(e->x, e->y)) return modal ? ROUTE_SWALLOWED : ROUTE_NONE;

    const int lx = e->x - x, ly = e->y - y;
    lang::Synchronized guard(children, true);
    for (int i = children->size() - 1; i >= 0; --i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (!s) continue;
        if (s->isInstanceOf("ButtonSprite")) {
            auto* b = static_cast<ButtonSprite*>(s);
            if (!b->hitRect(lx, ly)) continue;
            // A button that fires on press gives its name as the command at once; otherwise its
            // name waits in pending for onRelease.
            if (b->onPress()) {
                command = b->getName();
                return ROUTE_COMMAND;
            }
            pending = b->getName();
            return ROUTE_SWALLOWED;
        }
        if (s->isInstanceOf("DialogSprite")) {
            auto* d = static_cast<DialogSprite*>(s);
            // A modal child takes the press even outside its bounds; the extra reference keeps it
            // alive while its handlers run.
            if (!d->isVisible() || !(d->getBounds().contains(lx, ly) || d->isModal())) continue;
            d->addRef();
            int r;
            {
                EventShift shift(e, x, y);
                r = d->onPress(e);
            }
            int result = -1;
            if (r == ROUTE_COMMAND || r == ROUTE_CLOSED) {
                result = takeChildCommand(d, r);
            } else if (r == ROUTE_SWALLOWED) {
                pending = d->getName();
                result = ROUTE_SWALLOWED;
            }
            const bool stop = d->isModal();
            d->release();
            if (result >= 0) return result;
            // Children below a modal child are not tried, even when it ignored the press.
            if (stop) break;
        }
    }
    // A press on the dialog's own surface starts a drag when draggable, and is swallowed either
    // way.
    if (draggable) dragging = true;
    return ROUTE_SWALLOWED;
}

bool DialogSprite::onMove(Event* e) {
    if (!e) return false;
    if (dragging) {
        // Example: x 100, lastX 50, event at 70 gives nx 120; the upper limit is applied before 0,
        // so a dialog wider than the screen ends at 0.
        int nx = x + e->x - lastX, ny = y + e->y - lastY;
        if (nx > SCREEN_WIDTH - width) nx = SCREEN_WIDTH - width;
        if (ny > SCREEN_HEIGHT - height) ny = SCREEN_HEIGHT - height;
        if (nx < 0) nx = 0;
        if (ny < 0) ny = 0;
        lastX = e->x;
        lastY = e->y;
        setLocation(nx, ny);
        return false;
    }
    const int lx = e->x - x, ly = e->y - y;
    bool over = false;
    bool dialogDone = false;
    lang::Synchronized guard(children, true);
    for (int i = children->size() - 1; i >= 0; --i) {
        Sprite* s = children->getAs<Sprite>(i);
        if (!s) continue;
        if (s->isInstanceOf("ButtonSprite")) {
            if (static_cast<ButtonSprite*>(s)->onMove(lx, ly)) over = true;
        } else if (!dialogDone && s->isInstanceOf("DialogSprite")) {
            auto* d = static_cast<DialogSprite*>(s);
            if (!d->isVisible() || !(d->getBounds().contains(lx, ly) || d->isModal())) continue;
            // Every button updates its hover state, but only the topmost open child dialog under
            // the point gets the move.
            dialogDone = true;
            EventShift shift(e, x, y);
            if (d->onMove(e)) over = true;
        }
    }
    return over;
}

int DialogSprite::onRelease(Event* e) {
    if (!e) return ROUTE_NONE;
    if (dragging) {
        dragging = false;
        return ROUTE_SWALLOWED;
    }
    // Pending is cleared first, so only the child that took the press gets this release and a
    // second release finds nothing.
    const String name = pending;
    pending = String();
    command = String();
    Sprite* s = childNamed(name);
    if (!s) return ROUTE_NONE;
    const int lx = e->x - x, ly = e->y - y;
    if (s->isInstanceOf("ButtonSprite")) {
        if (static_cast<ButtonSprite*>(s)->onRelease(lx, ly)) {
            command = name;
            return ROUTE_COMMAND;
        }
        return ROUTE_SWALLOWED;
    }
    if (s->isInstanceOf("DialogSprite")) {
        auto* d = static_cast<DialogSprite*>(s);
        d->addRef();
        int r;
        {
            EventShift shift(e, x, y);
            r = d->onRelease(e);
        }
        int result = r;
        if (r == ROUTE_COMMAND || r == ROUTE_CLOSED) result = takeChildCommand(d, r);
        d->release();
        return result;
    }
    return ROUTE_NONE;
}
