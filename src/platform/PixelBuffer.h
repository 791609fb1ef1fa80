// A block of 0xAARRGGBB pixels (non-premultiplied, rows top-down) that the
// platform's text and shape drawing writes into, with a clip made of
// rectangles. Std types only.
#ifndef BRISKLANE_PLATFORM_PIXELBUFFER_H
#define BRISKLANE_PLATFORM_PIXELBUFFER_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
};

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The clip: drawing lands only inside these rectangles (and the buffer). An
// empty list draws nothing.
using ClipList = std::vector<ClipRect>;

// A clip of the whole buffer.
inline ClipList wholeBuffer(const PixelBuffer& buffer) { return {ClipRect{0, 0, buffer.width, buffer.height}}; }

// Calls fn(x0, x1) for every part of the span [x0, x1) of row y that lies in
// the clip and the buffer.
template <class Fn>
void forEachClippedSpan(const PixelBuffer& buffer, const ClipList& clip, int y, int x0, int x1, Fn fn) {
    if (y < 0 || y >= buffer.height || !buffer.pixels) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, buffer.width);
    if (x1 <= x0) return;
    for (const ClipRect& r : clip) {
        if (y < r.y || y >= r.y + r.height) continue;
        const int a = std::max(x0, r.x), b = std::min(x1, r.x + r.width);
        if (a < b) fn(a, b);
    }
}

// Puts colour over the pixel with coverage 0..255 ("over" on non-premultiplied
// pixels; an opaque destination stays opaque).
inline void coverPixel(std::uint32_t& d, std::uint32_t rgb, int coverage) {
    if (coverage <= 0) return;
    if (coverage >= 255) {
        d = 0xFF000000u | (rgb & 0xFFFFFFu);
        return;
    }
    const int da = static_cast<int>(d >> 24);
    const int keep = da * (255 - coverage);  // destination weight, scaled by 255
    const int outA255 = coverage * 255 + keep;  // output alpha * 255
    std::uint32_t out = static_cast<std::uint32_t>((outA255 + 127) / 255) << 24;
    for (int sh = 0; sh <= 16; sh += 8) {
        const int c = static_cast<int>((rgb >> sh) & 0xFF), dc = static_cast<int>((d >> sh) & 0xFF);
        const int v = (c * coverage * 255 + dc * keep + outA255 / 2) / outA255;
        out |= static_cast<std::uint32_t>(std::min(v, 255)) << sh;
    }
    d = out;
}

}  // namespace platform

#endif
