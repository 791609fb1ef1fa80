/*
 * Routes pointer and key events to the sprites of a shared vector, walking from the last sprite to
 * the first. spriteAt returns a sprite with a reference added; each path either releases it or
 * passes that reference to the receiver through give, which releases whatever the receiver held
 * before. A press on a button that does not fire at once stores its name in pendingButton_, and
 * the next release looks it up in names_ so that button can finish the click before dialogs see
 * it. pendingButton_ and cursorName_ are read and written only under stateMutex_.
 */
#include "sprites/SpriteRouter.h"

#include "sprites/Event.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

using lang::String;

namespace {

bool isDialog(Sprite* s) { return s && s->isInstanceOf("DialogSprite"); }
bool isButton(Sprite* s) { return s && s->isInstanceOf("ButtonSprite"); }

// Hands s out as the receiver (the caller's reference moves to it).
void give(lang::Object*& receiver, Sprite* s) {
    if (receiver) receiver->release();
    receiver = s;
}

}  // namespace

SpriteRouter::~SpriteRouter() {
    if (sprites_) sprites_->release();
    if (names_) names_->release();
}

void SpriteRouter::setSprites(lang::Vector* sprites, lang::Hashtable* names) {
    // References are added before the old ones are released, so passing the objects already held
    // keeps them alive.
    if (sprites) sprites->addRef();
    if (names) names->addRef();
    if (sprites_) sprites_->release();
    if (names_) names_->release();
    sprites_ = sprites;
    names_ = names;
}

int SpriteRouter::spriteCount() { return sprites_ ? sprites_->size() : 0; }

Sprite* SpriteRouter::spriteAt(int i) {
    if (!sprites_) return nullptr;
    // The vector stays locked while the index is checked and the element taken, and the reference
    // is added before the lock is dropped.
    lang::Synchronized guard(sprites_, true);
    if (i < 0 || i >= sprites_->size()) return nullptr;
    lang::Object* o = sprites_->elementAtUnchecked(i);
    if (!o || !o->isInstanceOf("Sprite")) return nullptr;
    o->addRef();
    return static_cast<Sprite*>(o);
}

String SpriteRouter::getPendingButton() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return pendingButton_;
}

String SpriteRouter::getCursorName() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return cursorName_;
}

// Maps the dialog's takeCommand result: ROUTE_NONE replaces the command with out, ROUTE_COMMAND
// keeps getCommand's value, ROUTE_CLOSED gives "CLOSED" and ROUTE_SWALLOWED clears it and drops;
// any other result passes.
SpriteRouter::Refined SpriteRouter::refine(Sprite* s, String& command) {
    auto* d = static_cast<DialogSprite*>(s);
    command = d->getCommand();
    String out;
    switch (d->takeCommand(out)) {
    case DialogSprite::ROUTE_NONE: command = out; return REFINED_TAKEN;
    case DialogSprite::ROUTE_COMMAND: return REFINED_TAKEN;
    case DialogSprite::ROUTE_CLOSED: command = String("CLOSED"); return REFINED_TAKEN;
    case DialogSprite::ROUTE_SWALLOWED: command = String(); return REFINED_DROPPED;
    default: return REFINED_PASSED;
    }
}

bool SpriteRouter::routePress(Event* e, lang::Object*& receiver, String& command) {
    command = String();
    if (!e) return false;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // A pending name left from an earlier press is cleared, so a later release cannot finish a
        // stale click.
        pendingButton_ = String();
    }
    for (int i = spriteCount() - 1; i >= 0; --i) {
        Sprite* s = spriteAt(i);
        if (!s) continue;
        if (isDialog(s)) {
            auto* d = static_cast<DialogSprite*>(s);
            if (d->isVisible()) {
                switch (d->onPress(e)) {
                case DialogSprite::ROUTE_COMMAND: {
                    const Refined r = refine(d, command);
                    // A passed command clears the command and leaves the switch; s is then
                    // released and the scan goes on to earlier sprites.
                    if (r == REFINED_PASSED) {
                        command = String();
                        break;
                    }
                    give(receiver, s);
                    // A dropped command still hands the dialog out as receiver but reports no
                    // command.
                    return r == REFINED_TAKEN;
                }
                case DialogSprite::ROUTE_CLOSED:
                    command = String("CLOSED");
                    give(receiver, s);
                    return true;
                case DialogSprite::ROUTE_SWALLOWED:
                    command = String();
                    give(receiver, s);
                    return true;
                default: break;
                }
            }
        } else if (isButton(s)) {
            auto* b = static_cast<ButtonSprite*>(s);
            // Only the first button hit is considered: whether it fires or not, the scan ends
            // there.
            if (b->hitRect(e->x, e->y)) {
                if (b->onPress()) {
                    command = b->getName();
                    give(receiver, s);
                    return true;
                }
                // A button that did not fire is recorded so routeRelease can offer it the release;
                // the press itself reports nothing.
                std::lock_guard<std::mutex> lock(stateMutex_);
                pendingButton_ = b->getName();
                s->release();
                return false;
            }
        }
        s->release();
    }
    return false;
}

bool SpriteRouter::routeRelease(Event* e, lang::Object*& receiver, String& command) {
    command = String();
    if (!e) return false;
    String pending;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        pending = pendingButton_;
        pendingButton_ = String();
    }
    // The pending button gets the release first; if its name no longer maps to a button or
    // onRelease refuses, the dialogs are tried.
    if (pending.length() > 0 && names_) {
        Sprite* b = nullptr;
        {
            lang::Synchronized guard(names_, true);
            lang::Object* o = names_->get(pending);
            if (o && o->isInstanceOf("ButtonSprite")) {
                o->addRef();
                b = static_cast<Sprite*>(o);
            }
        }
        if (b) {
            if (static_cast<ButtonSprite*>(b)->onRelease(e->x, e->y)) {
                command = pending;
                give(receiver, b);
                return true;
            }
            b->release();
        }
    }
    for (int i = spriteCount() - 1; i >= 0; --i) {
        Sprite* s = spriteAt(i);
        if (!s) continue;
        if (isDialog(s) && s->isVisible()) {
            auto* d = static_cast<DialogSprite*>(s);
            const int r = d->onRelease(e);
            if (r == DialogSprite::ROUTE_COMMAND) {
                const Refined ref = refine(d, command);
                if (ref == REFINED_TAKEN) {
                    give(receiver, s);
                    return true;
                }
                command = String();
                // A dropped command ends routing with the dialog as receiver; a passed one lets
                // the scan continue.
                if (ref == REFINED_DROPPED) {
                    give(receiver, s);
                    return false;
                }
            } else if (r == DialogSprite::ROUTE_CLOSED) {
                command = String("CLOSED");
                give(receiver, s);
                return true;
            } else if (d->isModal()) {
                s->release();
                return false;
            }
        }
        s->release();
    }
    return false;
}

bool SpriteRouter::routeMove(Event* e, lang::Object*& receiver, String& cursor) {
    cursor = String();
    if (!e) return false;
    bool over = false;  // something clickable lies under the pointer
    bool covered = false;  // a dialog above hides the buttons below
    for (int i = spriteCount() - 1; i >= 0; --i) {
        Sprite* s = spriteAt(i);
        if (!s) continue;
        if (isButton(s)) {
            const bool hit = static_cast<ButtonSprite*>(s)->onMove(e->x, e->y);
            // Every button still gets onMove even after one has been chosen; only the first hit
            // that is not under a dialog becomes receiver.
            if (hit && !covered && !over) {
                over = true;
                give(receiver, s);
                continue;
            }
        } else if (isDialog(s) && s->isVisible()) {
            auto* d = static_cast<DialogSprite*>(s);
            const bool hit = d->onMove(e);
            const bool modal = d->isModal();
            // covered is set from the dialog's bounds whether or not it reports a hit, so buttons
            // scanned after it cannot claim the pointer.
            if (d->getBounds().contains(e->x, e->y)) covered = true;
            if (hit && !over) {
                over = true;
                give(receiver, s);
                if (modal) break;
                continue;
            }
            // A modal dialog ends the scan even when nothing in it is under the pointer.
            if (modal) {
                s->release();
                break;
            }
        }
        s->release();
    }
    const String want(over ? HAND_CURSOR : NORMAL_CURSOR);
    std::lock_guard<std::mutex> lock(stateMutex_);
    // True is returned only when the cursor changes, so an unchanged cursor is not set again on
    // every move.
    if (want == cursorName_) return false;
    cursorName_ = want;
    cursor = want;
    return true;
}

bool SpriteRouter::routeKey(Event* e, lang::Object*& receiver, String& command) {
    command = String();
    if (!e) return false;
    for (int i = spriteCount() - 1; i >= 0; --i) {
        Sprite* s = spriteAt(i);
        if (!s) continue;
        if (isDialog(s) && s->isVisible()) {
            auto* d = static_cast<DialogSprite*>(s);
            // Only the first visible open dialog gets the key; if it refuses the key, routing
            // stops there.
            if (d->isOpen()) {
                if (!d->onKey(e->key)) {
                    s->release();
                    return false;
                }
                const Refined r = refine(d, command);
                // A passed command is cleared but the dialog is still handed out as receiver.
                if (r == REFINED_PASSED) command = String();
                give(receiver, s);
                return r == REFINED_TAKEN;
            }
        }
        s->release();
    }
    return false;
}

bool SpriteRouter::cursorCommand(const String& command) {
    // Cursor names are stored and sent to host_ when there is one; they never reach the dialogs.
    if (command == HAND_CURSOR || command == NORMAL_CURSOR || command == OPEN_HAND_CURSOR) {
        {
            std::lock_guard<std::mutex> lock(stateMutex_);
            cursorName_ = command;
        }
        if (host_) host_->setCursorByName(command);
        return true;
    }
    if (command.length() == 0) return false;
    for (int i = spriteCount() - 1; i >= 0; --i) {
        Sprite* s = spriteAt(i);
        if (!s) continue;
        int r = DialogSprite::ROUTE_NONE;
        if (isDialog(s) && s->isVisible()) r = static_cast<DialogSprite*>(s)->handleCommand(command);
        s->release();
        // Any result from ROUTE_COMMAND through ROUTE_SWALLOWED counts as handled and stops the
        // scan; other results try the next dialog.
        if (r >= DialogSprite::ROUTE_COMMAND && r <= DialogSprite::ROUTE_SWALLOWED) return true;
    }
    return false;
}
