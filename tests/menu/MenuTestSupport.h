// Small fixtures for the menu screens: a settings store in a temporary
// folder, plain pictures, buttons and text sprites built in code, and a
// router over one dialog that turns events into commands the way the canvas
// does.
#ifndef BRISKLANE_TESTS_MENU_MENUTESTSUPPORT_H
#define BRISKLANE_TESTS_MENU_MENUTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../sprites/FontTestUtil.h"
#include "Events.h"
#include "Pictures.h"
#include "SpriteInit.h"
#include "TempStore.h"
#include "game/menu/MenuClasses.h"
#include "lang/Hashtable.h"
#include "lang/StringArray.h"
#include "lang/Vector.h"
#include "media/Image.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/SpriteRouter.h"

namespace menutest {

using testsupport::solidPicture;

// Calls init with these numbers and no images.
template <class S>
S* made(S* s, std::initializer_list<int> values) {
    testsupport::initSprite(s, nullptr, values);
    return s;
}

// A plain picture sprite of w x h at (x, y).
template <class S = Sprite>
S* picture(int x, int y, int w, int h) {
    S* s = new S();
    lang::ScopedRef<Image> img(solidPicture(w, h, 0xFFFFFFFFu));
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

// A settings store in a temporary folder, with the profiles as keys.
class TempStore : public testsupport::TempStore {
public:
    TempStore() : testsupport::TempStore(OWN_FILE, "brisklane-menu") {}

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

    User* const store = user();
};

// One dialog on an otherwise empty canvas list, with the canvas's router.
class OneDialog {
public:
    explicit OneDialog(DialogSprite* dialog) : list(new lang::Vector()), names(new lang::Hashtable()) {
        list->addElement(dialog);
        router.setSprites(list, names);
    }
    ~OneDialog() {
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
        const testsupport::Routed r = testsupport::route(router, id, x, y, k);
        if (id == Event::MOUSE_DRAG) {
            command = lang::String();
            return false;
        }
        command = lang::String(r.command.c_str());
        return r.produced;
    }

    lang::Vector* list;
    lang::Hashtable* names;
    SpriteRouter router;
};

}  // namespace menutest

#endif
