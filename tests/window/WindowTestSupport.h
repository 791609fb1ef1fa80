// Hand-made SDL events, a component that records what reaches it, and a
// frame on the headless video driver.

#ifndef BRISKLANE_TESTS_WINDOW_WINDOWTESTSUPPORT_H
#define BRISKLANE_TESTS_WINDOW_WINDOWTESTSUPPORT_H

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/SdlInput.h"
#include "platform/Window.h"
#include "sprites/Event.h"
#include "shell/Cursor.h"
#include "shell/Frame.h"

#include <thread>

namespace windowtest {

// Every builder starts from a zero-filled SDL_Event, so fields it does not set, such as window id
// or repeat, are zero.
inline SDL_Event mouseButton(bool down, Uint8 button, int x, int y, Uint32 when) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = when;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event motion(int x, int y, Uint32 when) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = when;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The scancode is derived from the key code through SDL, so keyboard-layout lookups in the
// translator see a consistent pair. A true repeat marks an auto-repeated press, as in the held-key
// and F11 cases.
inline SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false, Uint32 when = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = when;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

// Copies at most one byte less than the buffer; the last byte stays zero from the zero fill, so
// longer text is cut off but still terminated.
inline SDL_Event text(const char* utf8, Uint32 when = 0) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = when;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// data1 and data2 stay zero unless given, which suits focus, restore, maximise and close events,
// as they carry no sizes.
inline SDL_Event windowEvent(Uint8 what, Uint32 when = 0, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = when;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Holds the handler as std::string so EXPECT_EQ against a C string compares text, not pointers.
struct Seen {
    std::string handler;
    int id, x, y, modifiers, key, clickCount;
};

// A component that records each mouse and key call it receives. The fixture uses one as the
// canvas, and the routing test adds one as a child.
class Recorder : public Component {
    LANG_CLASS(Recorder, Component)

    bool mouseDown(Event* e, int, int) override { return note("down", e); }
    bool mouseUp(Event* e, int, int) override { return note("up", e); }
    bool mouseMove(Event* e, int, int) override { return note("move", e); }
    bool mouseDrag(Event* e, int, int) override { return note("drag", e); }
    // Checks that the key argument equals the event's key field. Unlike the other handlers it
    // returns handlesKeys, so a test can choose whether the key counts as handled and goes no
    // further.
    bool keyDown(Event* e, int key) override {
        EXPECT_EQ(key, e->key);
        note("keyDown", e);
        return handlesKeys;
    }
    bool keyUp(Event* e, int) override { return note("keyUp", e); }

    // Every recorded event must name this component as both its argument and its target, so
    // routing to the wrong component fails even when the counts match.
    bool note(const char* handler, Event* e) {
        EXPECT_EQ(e->getArg(), this);
        EXPECT_EQ(e->getTarget(), this);
        seen.push_back(Seen{handler, e->id, e->x, e->y, e->modifiers, e->key, e->clickCount});
        return true;
    }

    std::vector<Seen> seen;
    bool handlesKeys = false;
};

// A frame with one recording canvas over its whole client area.
class FrameFixture : public ::testing::Test {
protected:
    // The message-box hook and display-mode source are set before the frame exists so that
    // anything it shows or queries during init already goes to the test. Both capture this, which
    // is why TearDown clears them.
    void SetUp() override {
        platform::setMessageBoxHook(
            [this](const std::string& title, const std::string& text) { boxes.push_back(title + ": " + text); });
        Frame::setDisplayModeSource([this](int, int) { return modes; });
        // Fixes the double-click window at 500 ms, so the table's timestamps, 200 ms apart
        // counting 2 and 600 ms restarting, mean the same on every machine.
        Component::setDoubleClickTime(500);
        frame = new Frame();
        frame->setClientSize(800, 600);
        ASSERT_TRUE(frame->init(nullptr, lang::Rectangle(0, 0, 800, 600))) << SDL_GetError();
        frame->show(true);
        canvas = new Recorder();
        ASSERT_TRUE(canvas->init(frame, lang::Rectangle(0, 0, 800, 600)));
        canvas->show(true);
        // Focus is given to the canvas so that key events reach it without the test having to
        // click first.
        canvas->requestFocus();
    }
    // The window is destroyed before the frame's reference is dropped, then the canvas reference
    // is released. The hooks are cleared last because they point into this fixture, which is about
    // to go away.
    void TearDown() override {
        if (frame) {
            frame->destroyWindow();
            frame->release();
        }
        if (canvas) canvas->release();
        Frame::setDisplayModeSource(nullptr);
        platform::setMessageBoxHook(nullptr);
    }

    // One SDL event can translate into none, one or several input events, for example a key press
    // plus its navigation; all are dispatched in the order made.
    void feed(const SDL_Event& e) {
        std::vector<platform::InputEvent> made;
        translator.translate(e, made);
        for (const auto& in : made) frame->dispatch(in);
    }

    // The single default mode matches the 800x600 client area, so switching to full screen
    // succeeds unless a test replaces this list.
    std::vector<platform::DisplayMode> modes{{800, 600, 32, false, false}};
    std::vector<std::string> boxes;
    platform::SdlInputTranslator translator;
    Frame* frame = nullptr;
    Recorder* canvas = nullptr;
};

}  // namespace windowtest

#endif
