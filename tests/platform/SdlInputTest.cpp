#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/SdlInput.h"
#include "platform/Window.h"
#include "ScopedEnv.h"

namespace {

using platform::SdlInputTranslator;

TEST(SdlInput, KeysGetTheirVirtualKeyCodes) {
    const struct {
        SDL_Keycode sym;
        int vk;
    } cases[] = {
        {SDLK_a, 65},      {SDLK_z, 90},        {SDLK_0, 48},      {SDLK_9, 57},      {SDLK_LEFT, 37},
        {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_DELETE, 46}, {SDLK_F1, 112},
        {SDLK_F5, 116},    {SDLK_F11, 122},     {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
        {SDLK_SPACE, 32},  {SDLK_LCTRL, 17},    {SDLK_RSHIFT, 16}, {SDLK_KP_0, 96},   {SDLK_KP_9, 105},
        {SDLK_COMMA, 188}, {SDLK_AUDIOPLAY, 0}, {-5, 0},           {0x7FFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlInputTranslator::virtualKeyOf(c.sym), c.vk) << c.sym;
    }
}

TEST(SdlInput, WhatAKeyTypes) {
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_a, false, false), 'a');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_a, true, false), 'A');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_ESCAPE, false, false), 27);
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_KP_5, false, true), '5');
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_KP_5, false, false), 0);  // an arrow without Num Lock
    EXPECT_EQ(SdlInputTranslator::characterOf(SDLK_LEFT, false, false), 0);
    // Text arrives for printable keys only; Escape and Enter type without text.
    EXPECT_TRUE(SdlInputTranslator::textFollows(SDLK_a, false));
    EXPECT_FALSE(SdlInputTranslator::textFollows(SDLK_ESCAPE, false));
    EXPECT_FALSE(SdlInputTranslator::textFollows(SDLK_RETURN, false));
}

TEST(SdlInput, TextWithoutTerminatorIsReadSafely) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    for (char& c : e.text.text) c = 'q';  // no terminating zero
    SdlInputTranslator tr;
    std::vector<platform::InputEvent> out;
    tr.translate(e, out);
    EXPECT_EQ(out.size(), sizeof(e.text.text));
}

// Typed text: what Windows-1252 holds arrives as its byte, what it cannot
// hold arrives as kUnrepresentable (so it can be refused visibly), controls not at all.
TEST(SdlInput, TypedTextOutsideTheCodePageIsMarked) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "i\xc4\xb1\xe2\x82\xac\xd0\xb6");  // i, dotless i, euro, zhe
    SdlInputTranslator tr;
    std::vector<platform::InputEvent> out;
    tr.translate(e, out);
    std::vector<int> got;
    for (const auto& in : out) got.push_back(in.character);
    EXPECT_EQ(got, (std::vector<int>{'i', platform::kUnrepresentable, 0x80, platform::kUnrepresentable}));
}

TEST(WebAddress, RefusesAddressesThatCouldBeOptions) {
    EXPECT_FALSE(platform::openWebAddress(""));
    EXPECT_FALSE(platform::openWebAddress("--help"));
    EXPECT_FALSE(platform::openWebAddress("http://example.invalid/\nrm"));
}

TEST(WebAddress, MissingOpenerChangesNothing) {
    testsupport::ScopedEnv path("PATH", "/nonexistent-brisklane-dir");
    EXPECT_FALSE(platform::openWebAddress("https://example.invalid/"));
}

}  // namespace

namespace {

using platform::InputKind;
using platform::Nav;

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event padButton(SDL_JoystickID pad, int button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event stickEvent(SDL_JoystickID pad, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

std::vector<Nav> navsOf(const std::vector<platform::InputEvent>& out) {
    std::vector<Nav> navs;
    for (const auto& in : out)
        if (in.kind == InputKind::Navigate) navs.push_back(in.nav);
    return navs;
}

}  // namespace

// The fixed keys, and what stays free for typing and the window.
TEST(Navigation, KeysThatSteer) {
    namespace k = platform::keys;
    const struct {
        int vk;
        bool ctrl, alt;
        Nav nav;
    } cases[] = {
        {k::Up, false, false, Nav::Up},           {k::Down, false, false, Nav::Down},
        {k::Left, false, false, Nav::Left},       {k::Right, false, false, Nav::Right},
        {k::Enter, false, false, Nav::Confirm},   {k::Space, false, false, Nav::Confirm},
        {k::Escape, false, false, Nav::Cancel},   {'S', false, false, Nav::Shuffle},
        {'C', false, false, Nav::Collect},        {'P', false, false, Nav::Pause},
        {k::F1, false, false, Nav::Pause},        {k::Pause, false, false, Nav::Pause},
        {k::PageUp, false, false, Nav::PrevPage}, {k::PageDown, false, false, Nav::NextPage},
        {'A', false, false, Nav::None},           {k::Tab, false, false, Nav::None},
        {k::F11, false, false, Nav::None},        {'S', true, false, Nav::None},
        {k::Enter, false, true, Nav::None},       {k::Left, true, false, Nav::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::navigationOfKey(c.vk, c.ctrl, c.alt), c.nav)
            << c.vk << " ctrl " << c.ctrl << " alt " << c.alt;
    }
}

// A steering key still arrives as the key (and the character) it always was,
// followed by its navigation; held keys repeat directions only.
TEST(Navigation, KeyPressesAddNavigationAfterTheKey) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        bool repeat;
        std::vector<InputKind> kinds;
        std::vector<Nav> navs;
    } cases[] = {
        {SDLK_LEFT, 0, false, {InputKind::KeyDown, InputKind::Navigate}, {Nav::Left}},
        {SDLK_LEFT, 0, true, {InputKind::KeyDown, InputKind::Navigate}, {Nav::Left}},
        {SDLK_RETURN, 0, false, {InputKind::KeyDown, InputKind::Character, InputKind::Navigate}, {Nav::Confirm}},
        {SDLK_RETURN, 0, true, {InputKind::KeyDown, InputKind::Character}, {}},
        {SDLK_ESCAPE, 0, false, {InputKind::KeyDown, InputKind::Character, InputKind::Navigate}, {Nav::Cancel}},
        {SDLK_s, 0, false, {InputKind::KeyDown, InputKind::Navigate}, {Nav::Shuffle}},  // its text follows apart
        {SDLK_s, KMOD_LCTRL, false, {InputKind::KeyDown}, {}},
        {SDLK_a, 0, false, {InputKind::KeyDown}, {}},
    };
    for (const auto& c : cases) {
        SdlInputTranslator tr;
        std::vector<platform::InputEvent> out;
        tr.translate(keyEvent(SDL_KEYDOWN, c.sym, c.mod, c.repeat), out);
        std::vector<InputKind> kinds;
        for (const auto& in : out) kinds.push_back(in.kind);
        EXPECT_EQ(kinds, c.kinds) << c.sym << " repeat " << c.repeat;
        EXPECT_EQ(navsOf(out), c.navs) << c.sym;
        for (const auto& in : out) EXPECT_FALSE(in.fromPad);
        out.clear();
        tr.translate(keyEvent(SDL_KEYUP, c.sym, c.mod), out);
        EXPECT_TRUE(navsOf(out).empty()) << "a release steers nothing";
    }
}

TEST(Navigation, PadButtons) {
    const struct {
        int button;
        Nav nav;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Nav::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Nav::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Nav::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Nav::Right},
        {SDL_CONTROLLER_BUTTON_A, Nav::Confirm},
        {SDL_CONTROLLER_BUTTON_B, Nav::Cancel},
        {SDL_CONTROLLER_BUTTON_BACK, Nav::Cancel},
        {SDL_CONTROLLER_BUTTON_X, Nav::Shuffle},
        {SDL_CONTROLLER_BUTTON_Y, Nav::Collect},
        {SDL_CONTROLLER_BUTTON_START, Nav::Pause},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Nav::PrevPage},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Nav::NextPage},
        {SDL_CONTROLLER_BUTTON_GUIDE, Nav::None},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, Nav::None},
        {200, Nav::None},
    };
    for (const auto& c : cases) {
        for (SDL_JoystickID pad : {0, 7}) {  // every pad steers alike
            SdlInputTranslator tr;
            std::vector<platform::InputEvent> out;
            tr.translate(padButton(pad, c.button), out);
            const std::vector<Nav> want = c.nav == Nav::None ? std::vector<Nav>{} : std::vector<Nav>{c.nav};
            EXPECT_EQ(navsOf(out), want) << c.button;
            for (const auto& in : out) EXPECT_TRUE(in.fromPad);
            out.clear();
            tr.translate(padButton(pad, c.button, SDL_CONTROLLERBUTTONUP), out);
            EXPECT_TRUE(out.empty());
        }
    }
}

// The six board directions by angle; straight right and left fall to the
// upper diagonal; small deflections point nowhere.
TEST(Navigation, StickAngles) {
    const int P = 30000, H = 21213;  // full push, and its 45-degree share
    const struct {
        int x, y;
        Nav nav;
    } cases[] = {
        {0, -P, Nav::Up},      {0, P, Nav::Down},        {H, -H, Nav::UpRight},         {H, H, Nav::DownRight},
        {-H, -H, Nav::UpLeft}, {-H, H, Nav::DownLeft},   {P, 0, Nav::UpRight},          {-P, 0, Nav::UpLeft},
        {10000, -P, Nav::Up},  {-10000, -P, Nav::Up},    {10000, P, Nav::Down},         {P, 1000, Nav::DownRight},
        {0, 0, Nav::None},     {5000, -5000, Nav::None}, {-32768, -32768, Nav::UpLeft},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlInputTranslator::stickDirection(c.x, c.y, SdlInputTranslator::kStickPush), c.nav)
            << c.x << "," << c.y;
    }
}

// A push steers once, whatever way it turns; it steers again only after
// coming back to rest, and two pads' sticks do not mix.
TEST(Navigation, StickStepsOncePerPush) {
    SdlInputTranslator tr;
    std::vector<platform::InputEvent> out;
    auto move = [&](SDL_JoystickID pad, int axis, int value) {
        out.clear();
        tr.translate(stickEvent(pad, axis, value), out);
        return navsOf(out);
    };
    using V = std::vector<Nav>;
    const int X = SDL_CONTROLLER_AXIS_LEFTX, Y = SDL_CONTROLLER_AXIS_LEFTY;
    EXPECT_EQ(move(0, Y, -30000), V{Nav::Up});
    EXPECT_EQ(move(0, Y, -31000), V{});  // still the same push
    EXPECT_EQ(move(0, Y, -15000), V{});  // easing off, not yet at rest
    EXPECT_EQ(move(0, Y, -30000), V{});
    EXPECT_EQ(move(0, X, 30000), V{});  // turned to the next sector: the same push
    EXPECT_EQ(move(0, Y, 0), V{});  // let go of a diagonal, one axis first
    EXPECT_EQ(move(0, X, 0), V{});  // at rest
    EXPECT_EQ(move(0, X, 30000), V{Nav::UpRight});  // a new push, straight right
    EXPECT_EQ(move(0, X, 0), V{});
    EXPECT_EQ(move(0, Y, -30000), V{Nav::Up});  // a new push
    EXPECT_EQ(move(1, Y, 30000), V{Nav::Down});  // the other pad's stick
    EXPECT_EQ(move(0, Y, -30000), V{});
    EXPECT_EQ(move(0, SDL_CONTROLLER_AXIS_RIGHTY, 30000), V{});  // only the left stick steers
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 1;
    tr.translate(gone, out);
    EXPECT_EQ(move(1, Y, 30000), V{Nav::Down});  // a pad plugged in again starts at rest
}
