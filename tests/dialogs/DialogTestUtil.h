// Small dialogs built in code: children made from solid pictures, presses
// routed the way the canvas routes them, and ticks.
#ifndef BRISKLANE_TESTS_DIALOGS_DIALOGTESTUTIL_H
#define BRISKLANE_TESTS_DIALOGS_DIALOGTESTUTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Events.h"
#include "Pictures.h"
#include "SpriteInit.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "lang/Vector.h"
#include "media/Image.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/SpriteRouter.h"

namespace dialogtest {

using testsupport::initSprite;
using testsupport::solidPicture;

// Adds a new sprite of type T under that name; returns it (borrowed).
template <class T>
T* add(DialogSprite* d, const char* name, Image* img, std::initializer_list<int> nums) {
    T* s = testsupport::makeSprite<T>(img, nums);
    d->addChild(lang::String(name), s);
    s->release();
    return s;
}

// A 4-frame w x h button at (x, y) starting in state `state`.
inline ButtonSprite* addButton(DialogSprite* d, const char* name, int x, int y, int w, int h, int state) {
    return add<ButtonSprite>(d, name, solidPicture(4 * w, h, 0xFF808080u), {x, y, 4, 1, 1, 0, 3, state});
}

inline void tick(Sprite* s, int n = 1) {
    for (int i = 0; i < n; ++i) {
        lang::Rectangle area;
        s->update(i, area, nullptr);
    }
}

// Routes a press and the following release through a router over just this
// dialog, as the canvas does. Gives the command ("" for none) and whether
// the press was taken.
struct Routed {
    bool taken = false;
    std::string command;
};

inline Routed press(DialogSprite* d, int x, int y) {
    lang::Vector list(1);
    list.addElement(d);
    SpriteRouter router;
    router.setSprites(&list, nullptr);
    const testsupport::Routed down = testsupport::route(router, Event::MOUSE_DOWN, x, y);
    Routed r;
    r.taken = down.produced;
    r.command = down.command;
    const testsupport::Routed up = testsupport::route(router, Event::MOUSE_UP, x, y);
    if (up.produced && r.command.empty()) r.command = up.command;
    router.setSprites(nullptr, nullptr);
    return r;
}

}  // namespace dialogtest

#endif
