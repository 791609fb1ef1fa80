// Display modes and the rule that picks the full-screen mode.
#ifndef BRISKLANE_PLATFORM_DISPLAYMODE_H
#define BRISKLANE_PLATFORM_DISPLAYMODE_H

#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool grayscale = false;
    bool interlaced = false;
};

// Picks the mode for a full-screen picture of width x height from `modes`,
// taken in the order given. A mode is a candidate when its size matches, its
// depth is at least 15 bits and `canSwitch` accepts it (a missing predicate
// accepts everything). A 32-bit candidate wins; otherwise any depth but 24
// is preferred to 24 bits; among equals the first one listed wins; a colour,
// progressive mode is never replaced by a grayscale or interlaced one.
std::optional<DisplayMode> chooseDisplayMode(const std::vector<DisplayMode>& modes, int width, int height,
                                             const std::function<bool(const DisplayMode&)>& canSwitch = {});

// The display's modes, seen as full-screen canvases of width x height: the
// window is shown full screen in the desktop's own mode and scaled, so every
// mode at least that large can hold the canvas and is listed at that size
// with its own depth. Empty when video is not available. Main thread only.
std::vector<DisplayMode> scaledDisplayModes(int width, int height);

// Bits per pixel of the desktop (32 for 8-bit channels stored in 32-bit
// words); 0 when video is not available. Main thread only.
int desktopColorDepth();

}  // namespace platform

#endif
