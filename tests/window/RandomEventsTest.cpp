#include <random>

#include "WindowTestSupport.h"

namespace windowtest {
namespace {

class RandomEvents : public FrameFixture {};

// Thousands of random SDL events (random bytes under a plausible or random
// type) go through the translation and the frame without harm, and whatever
// reaches the canvas is a well-formed input event.
TEST_F(RandomEvents, NeverCrashTheWindowLayer) {
    std::mt19937 rng(20261212);
    const Uint32 types[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYDOWN,    SDL_KEYUP,
                            SDL_TEXTINPUT,   SDL_WINDOWEVENT,     SDL_MOUSEWHEEL,    SDL_TEXTEDITING};
    for (int i = 0; i < 30000; ++i) {
        SDL_Event e;
        auto* bytes = reinterpret_cast<unsigned char*>(&e);
        for (size_t b = 0; b < sizeof(e); ++b) bytes[b] = static_cast<unsigned char>(rng());
        const unsigned pick = rng() % 12;
        if (pick < std::size(types)) {
            e.type = types[pick];
        } else if (pick == std::size(types)) {
            e.type = SDL_QUIT;
        }
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            // Mostly over the canvas, so presses and drags really happen.
            if (rng() % 4 != 0) {
                e.button.x = static_cast<Sint32>(rng() % 900) - 50;
                e.button.y = static_cast<Sint32>(rng() % 700) - 50;
                if (e.type != SDL_MOUSEMOTION) e.button.button = static_cast<Uint8>(1 + rng() % 3);
            }
        }
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            if (rng() % 2) e.key.keysym.sym = static_cast<SDL_Keycode>(rng() % 128);
        }
        if (e.type == SDL_WINDOWEVENT && rng() % 50 != 0) {
            // Keep the window most of the time: closing ends the interesting part.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) e.window.event = SDL_WINDOWEVENT_EXPOSED;
        }
        if (e.type == SDL_QUIT && rng() % 50 != 0) continue;
        canvas->handlesKeys = (rng() & 1) != 0;
        feed(e);
        if (canvas->seen.size() > 1000) {
            for (const Seen& s : canvas->seen) {
                ASSERT_GE(s.id, 1);
                ASSERT_LE(s.id, 6);
                ASSERT_GE(s.clickCount, 0);
                if (s.id == Event::KEY_DOWN) {
                    ASSERT_GT(s.key, 0);
                }
            }
            canvas->seen.clear();
        }
    }
    SUCCEED() << "messages shown: " << boxes.size();
}

}  // namespace
}  // namespace windowtest
