/*
 * Chooses a full-screen display mode, and lists the modes of the first display through SDL as
 * canvases of the requested size. chooseDisplayMode works on any list and never calls SDL, so it
 * can run on a list built by hand. Depths go through depthOf, so both functions report 32 for a
 * four-byte pixel format.
 */
#include "platform/DisplayMode.h"

#include <SDL.h>

namespace platform {

std::optional<DisplayMode> chooseDisplayMode(const std::vector<DisplayMode>& modes, int width, int height,
                                             const std::function<bool(const DisplayMode&)>& canSwitch) {
    std::optional<DisplayMode> choice;
    for (const DisplayMode& m : modes) {
        if (m.width != width || m.height != height || m.bitsPerPixel < 15) {
            continue;
        }
        if (canSwitch && !canSwitch(m)) {
            continue;
        }
        if (!choice) {
            choice = m;
            continue;
        }
        // A grayscale or interlaced mode never replaces a choice that lacks that property; a mode
        // that passes still needs a better depth to replace the choice.
        const bool worseKind = (m.grayscale && !choice->grayscale) || (m.interlaced && !choice->interlaced);
        if (worseKind) {
            continue;
        }
        // For example, a current 24-bit choice gives way to a 16-bit mode, and a 16-bit choice to
        // a 32-bit one, but a 32-bit choice never changes and a tie keeps the first mode found.
        const bool betterDepth = (choice->bitsPerPixel == 24 && m.bitsPerPixel != 24) ||
            (choice->bitsPerPixel != 32 && m.bitsPerPixel == 32);
        if (betterDepth) {
            choice = m;
        }
    }
    return choice;
}

namespace {

int depthOf(Uint32 format) {
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        return 0;
    }
    // Formats that store 24 colour bits in 4-byte words count as 32, so they win the 32-bit
    // preference.
    if (SDL_BYTESPERPIXEL(format) == 4) {
        return 32;
    }
    return static_cast<int>(SDL_BITSPERPIXEL(format));
}

}  // namespace

std::vector<DisplayMode> scaledDisplayModes(int width, int height) {
    std::vector<DisplayMode> out;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return out;
    }
    // Only display 0 is asked; a negative error count runs the loop zero times.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            continue;
        }
        if (mode.w >= width && mode.h >= height) {
            // Each large enough mode is listed at the canvas size, so several entries can share
            // one size and depth.
            out.push_back(DisplayMode{width, height, depthOf(mode.format), false, false});
        }
    }
    if (out.empty()) {
        // Some drivers list no modes at all; the desktop's own mode still serves.
        SDL_DisplayMode desk{};
        if (SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w >= width && desk.h >= height) {
            out.push_back(DisplayMode{width, height, depthOf(desk.format), false, false});
        }
    }
    return out;
}

int desktopColorDepth() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    SDL_DisplayMode desk{};
    if (SDL_GetDesktopDisplayMode(0, &desk) != 0) {
        return 0;
    }
    return depthOf(desk.format);
}

}  // namespace platform
