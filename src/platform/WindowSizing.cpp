#include "platform/WindowSizing.h"

#include <algorithm>
#include <cmath>

namespace platform {

WindowSize initialWindowSize(int cw, int ch, int usableW, int usableH, double scale) {
    const WindowSize canvas{cw, ch};
    if (cw <= 0 || ch <= 0 || usableW <= 0 || usableH <= 0) return canvas;
    if (!(scale >= 0.5 && scale <= 8.0)) scale = 1.0;
    const double roomW = usableW - kWindowMarginX * scale;
    const double roomH = usableH - kWindowMarginY * scale;
    // Half steps: the largest n with n/2 x canvas inside the room.
    const int halves = static_cast<int>(std::floor(std::min(2.0 * roomW / cw, 2.0 * roomH / ch)));
    if (halves <= 2) return canvas;
    return WindowSize{cw * halves / 2, ch * halves / 2};
}

bool scalesByWholeFactor(int dw, int dh, int cw, int ch) {
    if (dw <= 0 || dh <= 0 || cw <= 0 || ch <= 0) return false;
    // The letterbox's scale is the smaller of the two ratios.
    const int factor = std::min(dw / cw, dh / ch);
    if (factor < 1) return false;
    return (dw == factor * cw && dh >= factor * ch) || (dh == factor * ch && dw >= factor * cw);
}

}  // namespace platform
