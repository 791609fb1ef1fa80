// How big the first window is, and how the picture is scaled into it.
#ifndef BRISKLANE_PLATFORM_WINDOWSIZING_H
#define BRISKLANE_PLATFORM_WINDOWSIZING_H

namespace platform {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Room left around the window for its title bar, borders and the desktop's
// panels, in desktop points (multiplied by the scale).
inline constexpr int kWindowMarginX = 32;
inline constexpr int kWindowMarginY = 80;
// The smallest window the player can make.
inline constexpr int kMinWindowWidth = 400;
inline constexpr int kMinWindowHeight = 300;

// The first window for a canvas of cw x ch on a display whose usable area
// (without panels) is usableW x usableH in window coordinates, at a desktop
// scale of `scale` window coordinates per point: the largest whole or
// half-step multiple of the canvas (1, 1.5, 2, 2.5 ...) that fits the area
// less the margins; the canvas size itself when even that does not fit or the
// area is unknown (0 or less).
WindowSize initialWindowSize(int cw, int ch, int usableW, int usableH, double scale);

// Whether a canvas of cw x ch fitted with letterbox bars into a drawable of
// dw x dh pixels is scaled by a whole factor (nearest-pixel scaling keeps it
// sharp) rather than by a fraction (linear scaling keeps it smooth).
bool scalesByWholeFactor(int dw, int dh, int cw, int ch);

}  // namespace platform

#endif
