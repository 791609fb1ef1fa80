// Navigation reaches a component the way key presses do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/SdlInput.h"
#include "shell/Component.h"
#include "sprites/Event.h"

namespace {

// Records each key press the component receives, with the event's modifiers and click count, so
// the test can see what a translated input turns into.
struct KeyRecorder : Component {
    struct Got {
        int key;
        int modifiers;
        int clickCount;
    };
    std::vector<Got> got;
    bool keyDown(Event* e, int key) override {
        got.push_back({key, e->modifiers, e->clickCount});
        return true;
    }
};

// A navigation key code is NAV_KEY offset by the Nav value.
int navKey(platform::Nav nav) { return Event::NAV_KEY + static_cast<int>(nav); }

TEST(NavigationRouting, KeyboardAndPadArriveAsKeyPresses) {
    const struct {
        SDL_Event event;
        // For example, a keyboard Up gives two presses: the plain key code first, then the
        // navigation key.
        std::vector<int> keys;  // what the component's keyDown sees, in order
        int lastModifiers;
    } cases[] = {
        {[] {
             SDL_Event e{};
             e.type = SDL_KEYDOWN;
             e.key.keysym.sym = SDLK_UP;
             return e;
         }(),
         {1000 + platform::keys::Up, navKey(platform::Nav::Up)},
         0},
        {[] {
             SDL_Event e{};
             e.type = SDL_KEYDOWN;
             e.key.keysym.sym = SDLK_RETURN;
             return e;
         }(),
         {13, navKey(platform::Nav::Confirm)},
         0},
        {[] {
             SDL_Event e{};
             e.type = SDL_CONTROLLERBUTTONDOWN;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_X;
             // A pad button gives only the navigation key, with PAD_MASK in the modifiers.
             return e;
         }(),
         {navKey(platform::Nav::Shuffle)},
         Event::PAD_MASK},
        {[] {
             SDL_Event e{};
             e.type = SDL_CONTROLLERBUTTONDOWN;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
             return e;
         }(),
         {navKey(platform::Nav::Pause)},
         Event::PAD_MASK},
    };
    for (const auto& c : cases) {
        // A fresh translator and component for each case, so no state carries over between cases.
        platform::SdlInputTranslator tr;
        std::vector<platform::InputEvent> out;
        tr.translate(c.event, out);
        lang::ScopedRef<KeyRecorder> target(new KeyRecorder());
        for (const auto& in : out) target->handleInput(in);
        std::vector<int> keys;
        for (const auto& g : target->got) keys.push_back(g.key);
        EXPECT_EQ(keys, c.keys) << c.event.type;
        ASSERT_FALSE(target->got.empty());
        EXPECT_EQ(target->got.back().modifiers, c.lastModifiers);
        // In every case, the last press is a navigation key.
        EXPECT_TRUE(Event::isNavKey(keys.back()));
    }
}

TEST(NavigationRouting, NavKeysStayApartFromOtherKeys) {
    // NAV_KEY itself, at offset 0, is not a navigation key; only offsets 1 to kNavCount - 1 are.
    for (int key : {0, 13, 27, 255, 1000 + platform::keys::Left, Event::NAV_KEY}) EXPECT_FALSE(Event::isNavKey(key));
    for (int nav = 1; nav < platform::kNavCount; ++nav) EXPECT_TRUE(Event::isNavKey(Event::NAV_KEY + nav));
}

}  // namespace
