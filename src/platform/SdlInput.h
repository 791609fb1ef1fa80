#pragma once
// Translation of SDL events into InputEvents. Kept free of any window so it
// can be driven with hand-made SDL_Event records.

#include <SDL.h>

#include <vector>

#include "platform/Input.h"

namespace platform {

class SdlInputTranslator {
public:
    // Appends the InputEvents `e` gives (none, one or several) to `out`.
    // Mouse coordinates are taken as canvas pixels (the renderer's logical
    // size already maps them).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

    // The virtual-key code of an SDL key (0 for keys the game has no code for).
    static int virtualKeyOf(SDL_Keycode key);
    // What the key types without Control (0: nothing), with Shift for letters.
    static int characterOf(SDL_Keycode key, bool shift, bool numLock);
    // True when the typed character arrives as SDL text input.
    static bool textFollows(SDL_Keycode key, bool numLock);

private:
    bool ctrl_ = false, shift_ = false, alt_ = false;
    bool lastRepeat_ = false;
};

}  // namespace platform
