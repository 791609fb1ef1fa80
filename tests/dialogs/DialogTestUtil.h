// Small dialogs built in code: children made from solid pictures, presses
// routed the way the canvas routes them, and ticks.
#ifndef BRISKLANE_TESTS_DIALOGS_DIALOGTESTUTIL_H
#define BRISKLANE_TESTS_DIALOGS_DIALOGTESTUTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "lang/IntArray.h"
#include "lang/ObjectArray.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "lang/Vector.h"
#include "media/Image.h"
#include "sprites/Event.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/SpriteRouter.h"

namespace dialogtest {

inline Image* solid(int w, int h, std::uint32_t argb = 0xFF808080u) {
    Image* img = new Image(w, h, 0);
    for (int i = 0; i < w * h; ++i) img->pixelData()[i] = argb;
    img->setHasAlpha(true);
    return img;
}

// init() of a sprite with one picture (or none) and the numbers.
inline void initSprite(Sprite* s, Image* img, std::initializer_list<int> nums) {
    lang::ObjectArray images;
    images.setSize(img ? 1 : 0);
    if (img) images[0] = img;
    lang::IntArray numbers(static_cast<int>(nums.size()));
    int i = 0;
    for (int v : nums) numbers[i++] = v;
    s->init(img ? &images : nullptr, &numbers);
    if (img) images[0] = nullptr;
}

// Adds a new sprite of type T under that name; returns it (borrowed).
template <class T>
T* add(DialogSprite* d, const char* name, Image* img, std::initializer_list<int> nums) {
    T* s = new T();
    initSprite(s, img, nums);
    if (img) img->release();
    d->addChild(lang::String(name), s);
    s->release();
    return s;
}

// A 4-frame w x h button at (x, y) starting in state `state`.
inline ButtonSprite* addButton(DialogSprite* d, const char* name, int x, int y, int w, int h, int state) {
    return add<ButtonSprite>(d, name, solid(4 * w, h), {x, y, 4, 1, 1, 0, 3, state});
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
    Event down;
    down.id = Event::MOUSE_DOWN;
    down.x = x;
    down.y = y;
    lang::Object* receiver = nullptr;
    lang::String command;
    Routed r;
    r.taken = router.routePress(&down, receiver, command);
    r.command = command.c_str();
    if (receiver) receiver->release();
    receiver = nullptr;
    Event up;
    up.id = Event::MOUSE_UP;
    up.x = x;
    up.y = y;
    lang::String released;
    if (router.routeRelease(&up, receiver, released) && r.command.empty()) r.command = released.c_str();
    if (receiver) receiver->release();
    router.setSprites(nullptr, nullptr);
    return r;
}

}  // namespace dialogtest

#endif
