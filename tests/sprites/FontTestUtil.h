// A small synthetic bitmap font for the text sprite tests: one white glyph box
// per code on a one-row sheet, and a full metrics table (codes 32..255).
#ifndef BRISKLANE_TESTS_SPRITES_FONTTESTUTIL_H
#define BRISKLANE_TESTS_SPRITES_FONTTESTUTIL_H

#include <cstdint>
#include <map>

#include "media/Image.h"

namespace fonttest {

constexpr int kLineHeight = 10;
constexpr int kCellStride = 12;  // sheet pixels per code

struct Rec {
    int width, bearing, advance;
};

// space: empty box, advance 4; 'A': overhang 2; '_' and 0x85: 6 wide;
// everything else 5 wide, bearing 1, advance 6.
inline Rec recordOf(int code) {
    static const std::map<int, Rec> special = {
        {32, {0, 0, 4}}, {'A', {8, 1, 7}}, {'_', {6, 0, 6}}, {0x85, {6, 0, 6}}, {'W', {9, 0, 10}},
    };
    auto it = special.find(code);
    return it != special.end() ? it->second : Rec{5, 1, 6};
}

// The metrics image: 48 x 28 words = 224 records of six words.
inline Image* makeMetrics(int lastCode = 255) {
    const int records = lastCode - 31;
    const int words = records * 6;
    const int w = 48, h = (words + w - 1) / w;
    Image* img = new Image(w, h, 1);
    std::uint32_t* px = img->pixelData();
    for (int code = 32; code <= lastCode; ++code) {
        const Rec r = recordOf(code);
        std::uint32_t* rec = px + (code - 32) * 6;
        rec[0] = std::uint32_t((code - 32) * kCellStride);
        rec[1] = 0;
        rec[2] = std::uint32_t(r.width);
        rec[3] = kLineHeight;
        rec[4] = std::uint32_t(r.bearing);
        rec[5] = std::uint32_t(r.advance);
    }
    img->setHasAlpha(true);
    return img;
}

// The glyph sheet: each box opaque white, the rest transparent; the pixel
// just right of every box is opaque red, so drawing outside a box shows.
inline Image* makeSheet(std::uint32_t glyphColour = 0xFFFFFFFFu) {
    const int w = 224 * kCellStride, h = kLineHeight;
    Image* img = new Image(w, h, 1);
    std::uint32_t* px = img->pixelData();
    for (int code = 32; code <= 255; ++code) {
        const Rec r = recordOf(code);
        const int x0 = (code - 32) * kCellStride;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < r.width; ++x) px[y * w + x0 + x] = glyphColour;
            px[y * w + x0 + r.width] = 0xFFFF0000u;
        }
    }
    img->setHasAlpha(true);
    return img;
}

}  // namespace fonttest

#endif
