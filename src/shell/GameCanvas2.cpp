/*
 * Loads a game's resources through a DataLoader into strings, numbers, sounds and a sprite list
 * with a name table, which are also handed to router_ and must stay the same pointers as its own.
 * Each tick on the render thread first fires due timers, then updates the layer and list sprites
 * under the drawing lock, collects their dirty rectangles and drains the removal queue. On the
 * input thread, processEvent sends each queued event to a route method by its id and passes any
 * command produced to handleCommand. Timers and removals are queued from any thread under their
 * own monitors and take effect inside tick.
 */
#include "shell/GameCanvas2.h"

#include <vector>

#include "media/AudioClip.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "platform/Window.h"
#include "shell/Cursor.h"
#include "sprites/Event.h"
#include "shell/Frame.h"
#include "sprites/AnimateSprite.h"
#include "sprites/Sprite.h"

using lang::Object;
using lang::Rectangle;
using lang::String;
using lang::Synchronized;

// One pending timed command. Deliberately without a class name of its own.
class GameCanvas2::TimerEntry : public lang::Object {
public:
    // Drops the references that setTargets took.
    ~TimerEntry() override {
        if (receiver) receiver->release();
        if (subject) subject->release();
    }
    // References are added to the new targets before the old ones are released, so passing the
    // object already held never lets its count reach zero in between.
    void setTargets(Object* newSubject, Object* newReceiver) {
        if (newSubject) newSubject->addRef();
        if (newReceiver) newReceiver->addRef();
        if (subject) subject->release();
        if (receiver) receiver->release();
        subject = newSubject;
        receiver = newReceiver;
    }

    Object* receiver = nullptr;
    // Ticks left for a one-shot timer; the period in ticks for a repeating one.
    int count = 0;
    Object* subject = nullptr;
    String command;
    bool repeating = false;
    // Offset for repeating timers: one fires on the ticks where (tick - phase) is a multiple of
    // count.
    int phase = 0;
};

GameCanvas2::GameCanvas2() : spriteList_(new lang::Vector(10)), nameTable_(new lang::Hashtable()), router_(this) {
    // The router reads the same list and table; setSpriteList and the destructor keep it in step.
    router_.setSprites(spriteList_, nameTable_);
}

GameCanvas2::~GameCanvas2() {
    // The threads run tick and processEvent, which use the list, table and timers, so they are
    // stopped before any of these go.
    if (hasThreads()) stopThreads();
    router_.setSprites(nullptr, nullptr);
    timers_.removeAllElements();
    removals_.removeAllElements();
    spriteList_->release();
    nameTable_->release();
    releaseStrings();
}

void GameCanvas2::releaseStrings() {
    // Releases each held string reference and empties the array under its monitor.
    Synchronized guard(strings_, true);
    for (int i = 0; i < strings_.size(); ++i) {
        if (strings_[i]) strings_[i]->release();
        strings_[i] = nullptr;
    }
    strings_.setSize(0);
}

void GameCanvas2::setSpriteList(lang::Vector* list, lang::Hashtable* names) {
    // A null list or table is replaced by a fresh empty one, so getSpriteList never yields null;
    // references are added before the old ones are released, so passing the current objects is
    // harmless.
    if (!list) list = new lang::Vector(10);
    else list->addRef();
    if (!names) names = new lang::Hashtable();
    else names->addRef();
    spriteList_->release();
    nameTable_->release();
    spriteList_ = list;
    nameTable_ = names;
    router_.setSprites(list, names);
}

// --- loading ---

void GameCanvas2::resourcesLoaded(DataLoader*) {
    // A null rectangle marks the whole canvas for redraw before the loaded flag is set.
    invalidate(nullptr);
    setLoaded(true);
}

bool GameCanvas2::loadResources() {
    lang::ScopedRef<DataLoader> loader(new DataLoader(getDirectory(), this, getSettings()));
    // Set before load() so the loader's addLoadedStep calls count progressDone up against it.
    progressTotal = loader->countResources(getDataFile());
    // Pictures decode and samples load after the game has started
    // (finishDeferredLoading) or when first used, whichever comes first: the
    // start does not wait for them.
    loader->deferDecoding(&deferred_);
    // On failure nothing already held is replaced.
    if (!loader->load(getDataFile())) return false;

    releaseStrings();
    if (lang::StringArray* s = loader->getStrings()) {
        Synchronized guard(strings_, true);
        strings_.setSize(s->size());
        for (int i = 0; i < s->size(); ++i) {
            strings_[i] = (*s)[i];
            // The array keeps its own reference to each string, independent of the loader's
            // lifetime.
            if (strings_[i]) strings_[i]->addRef();
        }
    }
    if (lang::IntArray* d = loader->getData()) data_.copyFrom(*d);
    // Sounds are replaced only when the loader supplies some; the sprite list is always replaced,
    // empty when the loader has none.
    if (lang::ObjectArray* sounds = loader->getSounds()) setSounds(*sounds);
    setSpriteList(loader->getSprites(), loader->getSpriteNames());
    resourcesLoaded(loader.get());
    return true;
}

void GameCanvas2::finishDeferredLoading(const std::function<bool()>& stop) {
    // The list only grows while resources load, before this runs.
    for (int i = 0; i < deferred_.size() && !stop(); ++i) {
        lang::Object* o = deferred_.elementAt(i);
        // Anything that is not an AudioClip is taken to be an Image.
        if (o->isInstanceOf("AudioClip")) static_cast<AudioClip*>(o)->preload();
        else static_cast<Image*>(o)->decodeDeferred();
    }
    deferred_.removeAllElements();
}

// Null lets the loader fall back to its own factory for every kind.
Sprite* GameCanvas2::createSprite(const String&, lang::IntArray*, ImageArray*, DataLoader*) { return nullptr; }

// --- timers ---

void GameCanvas2::schedule(int count, const String& command, int flags, Object* subject, Object* receiver) {
    Synchronized guard(timers_, true);
    const bool sameTarget = (flags & TIMER_SAME_TARGET) != 0;
    auto matches = [&](TimerEntry* t) {
        return t->command.equalsIgnoreCase(command) &&
            (!sameTarget || (t->subject == subject && t->receiver == receiver));
    };
    // Cancelling walks from the end so removals do not shift entries not yet checked, and adds
    // nothing.
    if (flags & TIMER_CANCEL) {
        for (int i = timers_.size() - 1; i >= 0; --i) {
            if (matches(timers_.getAs<TimerEntry>(i))) timers_.removeElementAt(i);
        }
        return;
    }
    TimerEntry* entry = nullptr;
    // The newest match, the highest index, is reused in place and keeps its position in the list.
    if (flags & TIMER_REPLACE) {
        for (int i = timers_.size() - 1; i >= 0; --i) {
            TimerEntry* t = timers_.getAs<TimerEntry>(i);
            if (matches(t)) {
                entry = t;
                break;
            }
        }
    }
    const bool fresh = entry == nullptr;
    if (fresh) entry = new TimerEntry();
    // Worked in long long to keep the product from overflowing; 2 seconds at 40 ms per tick give 2
    // * 1000 / 40 = 50 ticks.
    if (flags & TIMER_SECONDS) count = static_cast<int>(static_cast<long long>(count) * 1000 / getTickTime());
    entry->repeating = (flags & TIMER_REPEAT) != 0;
    // A period below one tick would never come round: it fires every tick.
    if (entry->repeating && count < 1) count = 1;
    entry->count = count;
    entry->setTargets(subject, receiver);
    entry->command = command;
    // Scheduled at tick 12 with period 5: phase = 12 % 5 - 1 = 1, so it fires at ticks 16, 21, 26
    // and so on.
    entry->phase = entry->repeating ? (getTickCount() % count) - 1 : 0;
    if (fresh) {
        timers_.addElement(entry);
        // The list now holds the entry; this drops the reference from new.
        entry->release();
    }
}

void GameCanvas2::setTimersPaused(bool paused) { timersPaused_ = paused; }

void GameCanvas2::runTimers() {
    // Unlocked early exit; the monitor is taken only when there may be work.
    if (timers_.isEmpty() || timersPaused_) return;
    Synchronized guard(timers_, true);
    // Commands that fire may schedule and cancel timers: walk a snapshot and
    // skip entries that were cancelled meanwhile.
    std::vector<TimerEntry*> snapshot;
    for (int i = 0; i < timers_.size(); ++i) {
        TimerEntry* t = timers_.getAs<TimerEntry>(i);
        t->addRef();
        snapshot.push_back(t);
    }
    const int tick = getTickCount();
    // Newest entries are handled first; the pause flag is read again for each entry because a
    // fired command may set it.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        TimerEntry* t = *it;
        bool fire = false;
        if (timersPaused_ || timers_.indexOf(t) < 0) {
            // paused or cancelled by an earlier command of this pass
        } else if (t->repeating) {
            fire = (tick - t->phase) % t->count == 0;
        } else if (--t->count <= 0) {
            // Out of the list before it fires, so that its command can set
            // the same timer again.
            timers_.removeElement(t);
            fire = true;
        }
        if (fire) {
            if (!t->receiver) {
                handleCommand(t->subject, t->command);
            } else if (t->receiver->isInstanceOf("SpriteBase")) {
                static_cast<SpriteBase*>(t->receiver)->onTimer(t->subject, t->command);
            }
        }
    }
    // Entries removed during the pass are destroyed here, after their commands have run.
    for (TimerEntry* t : snapshot) t->release();
}

// --- commands and events ---

void GameCanvas2::setCursorByName(const String& name) {
    // Names are compared with exact case, unlike timer commands.
    if (name == SpriteRouter::HAND_CURSOR) setCursor(Cursor::handCursor());
    else if (name == SpriteRouter::NORMAL_CURSOR) setCursor(Cursor::arrowCursor());
    else if (name == SpriteRouter::OPEN_HAND_CURSOR) setCursor(Cursor::openHandCursor());
}

// The subject is ignored; the router decides what the name does.
void GameCanvas2::handleCommand(Object*, const String& name) { router_.cursorCommand(name); }

bool GameCanvas2::routePress(Event* event, Object*& receiver, String& command) {
    return router_.routePress(event, receiver, command);
}
bool GameCanvas2::routeRelease(Event* event, Object*& receiver, String& command) {
    return router_.routeRelease(event, receiver, command);
}
bool GameCanvas2::routeMove(Event* event, Object*& receiver, String& command) {
    return router_.routeMove(event, receiver, command);
}
// Key releases produce no command here.
bool GameCanvas2::routeKeyRelease(Event*, Object*&, String&) { return false; }
bool GameCanvas2::routeKey(Event* event, Object*& receiver, String& command) {
    return router_.routeKey(event, receiver, command);
}

bool GameCanvas2::keyDown(Event* event, int key) {
    // Not queued while the threads are stopped or for key code 27; false lets the window handle
    // the key itself.
    if (!isRunning() || key == 27) return false;
    postEvent(event);
    return true;
}

bool GameCanvas2::keyUp(Event* event, int) {
    if (!isRunning()) return false;
    postEvent(event);
    return true;
}

bool GameCanvas2::processEvent() {
    Event* event = getCurrentEvent();
    if (!event) return true;
    Object* receiver = nullptr;
    String command;
    bool routed = false;
    switch (event->id) {
    case Event::MOUSE_DOWN: routed = routePress(event, receiver, command); break;
    case Event::MOUSE_MOVE:
    case Event::MOUSE_DRAG: routed = routeMove(event, receiver, command); break;
    case Event::MOUSE_UP: routed = routeRelease(event, receiver, command); break;
    case Event::KEY_DOWN: routed = routeKey(event, receiver, command); break;
    case Event::KEY_UP: routed = routeKeyRelease(event, receiver, command); break;
    // Actions skip routing: the target is held by a reference only for the duration of the
    // command.
    case Event::ACTION: {
        Object* arg = event->getArg();
        if (arg && arg->isInstanceOf("String")) {
            lang::ScopedRef<Object> target;
            if (Object* t = event->getTarget()) target.reset((t->addRef(), t));
            handleCommand(target.get(), *static_cast<String*>(arg));
        }
        return true;
    }
    default: break;
    }
    // Adopts the reference the route method added to the receiver, so it is released on return
    // even when no command was produced.
    lang::ScopedRef<Object> hold(receiver);
    if (routed) handleCommand(receiver, command);
    return true;
}

bool GameCanvas2::handleAction(Event* event) {
    if (event) {
        Object* arg = event->getArg();
        // Runs on the caller's thread, and the target gets no extra reference here.
        if (arg && arg->isInstanceOf("String")) handleCommand(event->getTarget(), *static_cast<String*>(arg));
    }
    return true;
}

void GameCanvas2::keepScreenAwake(bool awake) {
    // exchange makes repeating the current setting a no-op, so only changes reach the platform.
    if (screenAwake_.exchange(awake) == awake) return;
    if (Frame* frame = getFrame()) frame->postToMainThread([awake] { platform::setScreenSaverAllowed(!awake); });
    else platform::setScreenSaverAllowed(!awake);
}

bool GameCanvas2::openWebPage(const String& address) { return platform::openWebAddress(address.c_str()); }

// --- the sprite list ---

void GameCanvas2::addSprite(const String& name, Sprite* sprite, int depth) {
    if (!sprite) return;
    lang::ScopedRef<Sprite> hold((sprite->addRef(), sprite));
    Synchronized guard(spriteList_, true);
    // Taking the sprite out first prevents duplicates; depth counts positions after that removal:
    // list [A,B,C], addSprite(A, 2) leaves [B,C], 2 is not below the size 2, so A is appended,
    // giving [B,C,A].
    const int at = depthOf(sprite);
    if (at >= 0) spriteList_->removeElementAt(at);
    {
        Synchronized names(nameTable_, true);
        const String old = sprite->getName();
        // The old name is removed only when the table still maps it to this sprite, so another
        // sprite with that name keeps its entry.
        if (old.length() > 0 && nameTable_->get(old) == sprite) nameTable_->remove(old);
        sprite->setName(name);
        if (name.length() > 0) nameTable_->put(name, sprite);
    }
    if (depth < 0 || depth >= spriteList_->size()) spriteList_->addElement(sprite);
    else spriteList_->insertElementAt(sprite, depth);
}

void GameCanvas2::removeSprite(Sprite* sprite) {
    if (!sprite) return;
    // Removal from the list waits for the end of tick, so the list is never changed while a tick
    // or a paint is walking it; hiding stops it being drawn meanwhile.
    sprite->setVisible(false);
    {
        Synchronized names(nameTable_, true);
        const String name = sprite->getName();
        if (name.length() > 0 && nameTable_->get(name) == sprite) nameTable_->remove(name);
    }
    Synchronized guard(removals_, true);
    removals_.addElement(sprite);
}

Sprite* GameCanvas2::findSprite(const String& name) {
    // Unlocked lookup; an entry that is not a Sprite gives null.
    Object* o = nameTable_->get(name);
    return o && o->isInstanceOf("Sprite") ? static_cast<Sprite*>(o) : nullptr;
}

int GameCanvas2::depthOf(Sprite* sprite) {
    Synchronized guard(spriteList_, true);
    for (int i = 0; i < spriteList_->size(); ++i) {
        if (spriteList_->elementAtUnchecked(i) == sprite) return i;
    }
    return -1;
}

Sprite* GameCanvas2::getSpriteAt(int i) {
    Synchronized guard(spriteList_, true);
    if (i < 0 || i >= spriteList_->size()) return nullptr;
    Object* o = spriteList_->elementAtUnchecked(i);
    if (!o) return nullptr;
    // The caller owns this reference and must release it.
    o->addRef();
    return static_cast<Sprite*>(o);
}

void GameCanvas2::setAnimationFlag(bool flag) {
    // The base handles the sprite layer; this adds the sprites of the list.
    GameCanvas::setAnimationFlag(flag);
    Synchronized guard(spriteList_, true);
    for (int i = 0; i < spriteList_->size(); ++i) {
        Object* o = spriteList_->elementAtUnchecked(i);
        if (o && o->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(o)->setHeld(flag);
    }
}

// --- the frame ---

void GameCanvas2::tick() {
    // Timers run before the updates, so sprites changed by a timer's command are updated in the
    // same tick.
    runTimers();
    {
        Synchronized draw(drawingLock(), true);
        const lang::Dimension s = size();
        const int tickNo = getTickCount();
        auto updateOne = [&](Object* o) {
            if (!o) return;
            // Reset for each sprite; a sprite whose update returns false adds nothing to the dirty
            // area.
            updateRect2_ = Rectangle();
            if (!static_cast<SpriteBase*>(o)->update(tickNo, updateRect2_, updateRegion())) return;
            const Rectangle& r = updateRect2_;
            // Only rectangles that overlap the canvas are added: on a 640-wide canvas a rectangle
            // at x = -20, width 20 ends at 0 and is skipped.
            if (r.x + r.width > 0 && r.x < s.width && r.y + r.height > 0 && r.y < s.height) addDirtyRect(r);
        };
        {
            lang::SpriteArray& layer = getSpriteLayer();
            Synchronized guard(layer, true);
            for (int i = 0; i < layer.size(); ++i) updateOne(layer[i]);
        }
        Synchronized list(spriteList_, true);
        for (int i = 0; i < spriteList_->size(); ++i) updateOne(spriteList_->elementAtUnchecked(i));
        Synchronized queue(removals_, true);
        // Each queued sprite removes its first identical list entry; queuing the same sprite twice
        // finds no second entry, which does nothing.
        for (int i = removals_.size() - 1; i >= 0; --i) {
            Object* gone = removals_.elementAtUnchecked(i);
            for (int j = 0; j < spriteList_->size(); ++j) {
                if (spriteList_->elementAtUnchecked(j) == gone) {
                    spriteList_->removeElementAt(j);
                    break;
                }
            }
            removals_.removeElementAt(i);
        }
    }
    stepFadingSounds();
    // Counted last, so getTickCount during a tick equals the number of ticks already completed.
    countTick();
}

void GameCanvas2::paintSprites(Graphics* g) {
    // The layer is painted first, underneath; list sprites then paint in index order, so later
    // ones end up on top.
    paintLayer(g, true);
    const lang::Region& region = getDirtyRegion();
    Synchronized list(spriteList_, true);
    for (int i = 0; i < spriteList_->size(); ++i) {
        SpriteBase* s = static_cast<SpriteBase*>(spriteList_->elementAtUnchecked(i));
        if (s && s->isVisible() && region.intersects(s->getBounds())) s->paint(g);
    }
}
