// Small fixtures for the menu screens: a settings store in a temporary
// folder, plain pictures, buttons and text sprites built in code, and a
// router over one dialog that turns events into commands the way the canvas
// does.
#ifndef BRISKLANE_TESTS_MENU_MENUTESTSUPPORT_H
#define BRISKLANE_TESTS_MENU_MENUTESTSUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../sprites/FontTestUtil.h"
#include "game/menu/MenuClasses.h"
#include "lang/Hashtable.h"
#include "lang/StringArray.h"
#include "lang/Vector.h"
#include "media/Image.h"
#include "sprites/Event.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/SpriteRouter.h"

namespace menutest {

inline Image* solid(int w, int h, std::uint32_t argb = 0xFFFFFFFFu) {
    Image* img = new Image(w, h, 0);
    for (int i = 0; i < w * h; ++i) img->pixelData()[i] = argb;
    img->setHasAlpha(true);
    return img;
}

inline lang::IntArray* numbers(std::initializer_list<int> values) {
    auto* a = new lang::IntArray(static_cast<int>(values.size()));
    int i = 0;
    for (int v : values) (*a)[i++] = v;
    return a;
}

// Calls init with these numbers and no images.
template <class S>
S* made(S* s, std::initializer_list<int> values) {
    lang::IntArray* n = numbers(values);
    s->init(nullptr, n);
    n->release();
    return s;
}

// A plain picture sprite of w x h at (x, y).
template <class S = Sprite>
S* picture(int x, int y, int w, int h) {
    S* s = new S();
    lang::ScopedRef<Image> img(solid(w, h));
    s->setImage(img.get());
    s->setLocation(x, y);
    return s;
}

// An enabled hot spot.
inline RectButtonSprite* button(int x, int y, int w, int h, int startState = 1) {
    return made(new RectButtonSprite(), {x, y, w, h, startState});
}

// A text sprite with the synthetic test font (line height 10, glyphs 6 apart).
inline NewFontSprite* text(int x, int y, int alignment = NewFontSprite::ALIGN_LEFT) {
    auto* s = made(new NewFontSprite(), {x, y, alignment});
    lang::ScopedRef<Image> sheet(fonttest::makeSheet());
    lang::ScopedRef<Image> metrics(fonttest::makeMetrics());
    s->setFont(sheet.get(), metrics.get());
    s->setText(lang::String());
    return s;
}

// Adds a child under its name; the dialog keeps the only reference.
inline Sprite* add(DialogSprite* d, const char* name, Sprite* child) {
    d->addChild(lang::String(name), child);
    child->release();
    return child;
}

// A settings store in a temporary folder, removed afterwards.
class TempStore {
public:
    TempStore() {
        char tmpl[] = "/tmp/brisklane-menu-XXXXXX";
        dir_ = mkdtemp(tmpl);
        store = new User((dir_ / "settings.sqlite3").string());
    }
    ~TempStore() {
        store->release();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // Creates the profile's key with one value in it.
    void addProfile(const char* name) {
        store->open(lang::String("Brisklane\\") + name);
        store->setInt(lang::String("LLL"), 0);
        store->open(lang::String("Brisklane\\"));
    }
    std::vector<std::string> profiles() {
        store->open(lang::String("Brisklane\\"));
        lang::StringArray array;
        store->listSubkeys(&array);
        std::vector<std::string> names;
        for (int i = 0; i < array.size(); ++i) {
            names.emplace_back(array.getString(i)->c_str());
            array.getString(i)->release();
        }
        array.setSize(0);
        return names;
    }

    User* store = nullptr;

private:
    std::filesystem::path dir_;
};

struct Ev : Event {
    Ev(int id, int x, int y, int key = 0) : Event(id, x, y, 0, key, 1, 0, nullptr, nullptr) {}
};

// One dialog on an otherwise empty canvas list, with the canvas's router.
class OneDialog {
public:
    explicit OneDialog(DialogSprite* dialog) : list(new lang::Vector()), names(new lang::Hashtable()) {
        list->addElement(dialog);
        router.setSprites(list, names);
    }
    ~OneDialog() {
        reset();
        list->release();
        names->release();
    }
    OneDialog(const OneDialog&) = delete;
    OneDialog& operator=(const OneDialog&) = delete;

    // Each answers whether the canvas would get a command (in `command`).
    bool press(int x, int y) { return route(Event::MOUSE_DOWN, x, y, 0); }
    bool release(int x, int y) { return route(Event::MOUSE_UP, x, y, 0); }
    bool move(int x, int y) { return route(Event::MOUSE_DRAG, x, y, 0); }
    bool key(int k) { return route(Event::KEY_DOWN, 0, 0, k); }
    bool click(int x, int y) {
        const bool pressed = press(x, y);
        const std::string first = command.c_str();
        const bool released = release(x, y);
        if (pressed) command = lang::String(first.c_str());
        return pressed || released;
    }
    // Types each character of text (Windows-1252 bytes).
    void type(const std::string& text) {
        for (unsigned char c : text) key(c);
    }

    lang::String command;

private:
    bool route(int id, int x, int y, int k) {
        reset();
        Ev e(id, x, y, k);
        switch (id) {
        case Event::MOUSE_DOWN: return router.routePress(&e, receiver, command);
        case Event::MOUSE_UP: return router.routeRelease(&e, receiver, command);
        case Event::KEY_DOWN: return router.routeKey(&e, receiver, command);
        default: {
            lang::String cursor;
            router.routeMove(&e, receiver, cursor);
            return false;
        }
        }
    }
    void reset() {
        if (receiver) receiver->release();
        receiver = nullptr;
        command = lang::String();
    }

    lang::Vector* list;
    lang::Hashtable* names;
    SpriteRouter router;
    lang::Object* receiver = nullptr;
};

}  // namespace menutest

#endif
