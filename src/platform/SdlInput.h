// Translation of SDL events into InputEvents. Kept free of any window so it
// can be driven with hand-made SDL_Event records.
#ifndef BRISKLANE_PLATFORM_SDLINPUT_H
#define BRISKLANE_PLATFORM_SDLINPUT_H

#include <SDL.h>

#include <map>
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

    // A game controller's button (SDL_GameControllerButton) as navigation:
    // d-pad, A confirm, B and Back cancel, X shuffle, Y collect, Start pause,
    // the shoulder buttons turn pages.
    static Nav navigationOfPadButton(int button);
    // The direction a stick deflected to (x, y) (SDL axis values, y grows
    // downwards) points to, one of the six board directions by angle; None
    // while the deflection stays below `threshold`.
    static Nav stickDirection(int x, int y, int threshold);
    // Deflections that count as a push, and below which the stick is back at rest.
    static constexpr int kStickPush = 20000, kStickRest = 12000;

private:
    bool ctrl_ = false, shift_ = false, alt_ = false;
    bool lastRepeat_ = false;
    struct Stick {
        int x = 0, y = 0;
        Nav held = Nav::None;
    };
    std::map<SDL_JoystickID, Stick> sticks_;  // several pads act as one, each stick on its own
};

}  // namespace platform

#endif
