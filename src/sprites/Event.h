// An input or action record handed from the window to components, and from
// sprites to their action handlers.

#ifndef BRISKLANE_SPRITES_EVENT_H
#define BRISKLANE_SPRITES_EVENT_H

#include <cstdint>

#include "lang/Object.h"

class Event : public lang::Object {
    LANG_CLASS(Event, lang::Object)

    enum Id {
        MOUSE_DOWN = 1,
        MOUSE_MOVE = 2,
        MOUSE_UP = 3,
        MOUSE_DRAG = 4,
        KEY_DOWN = 5,  // also typed characters
        KEY_UP = 6,
        ACTION = 7,
    };
    enum Modifier {
        CTRL_MASK = 1,
        SHIFT_MASK = 2,
        RIGHT_BUTTON_MASK = 5,  // carried by every event of the right mouse button
        PAD_MASK = 8,  // a navigation key that came from a game controller
    };
    // Navigation arrives as KEY_DOWN with key NAV_KEY + the platform's Nav
    // number (1..), from the keyboard's fixed keys and from game controllers.
    static constexpr int NAV_KEY = 3000;
    static constexpr bool isNavKey(int key) { return key > NAV_KEY && key < NAV_KEY + 100; }

    Event() = default;
    // arg and target gain a reference each (either may be null).
    Event(int id, int x, int y, int modifiers, int key, int clickCount, uint32_t when, lang::Object* arg,
          lang::Object* target);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Replace arg or target, keeping a reference to the new one.
    void setArg(lang::Object* arg);
    void setTarget(lang::Object* target);
    lang::Object* getArg() const { return arg; }
    lang::Object* getTarget() const { return target; }

    int id = 0;
    int x = 0;
    int y = 0;
    int modifiers = 0;
    int key = 0;
    int clickCount = 0;
    uint32_t when = 0;

private:
    lang::Object* arg = nullptr;
    lang::Object* target = nullptr;
};

#endif
