// The game's palette, in one place. Every picture takes its colours from here.
#ifndef BRISKLANE_TOOLS_ART_PALETTE_H
#define BRISKLANE_TOOLS_ART_PALETTE_H

#include <cstdint>

namespace art {

struct Rgb {
    double r, g, b;  // 0..1
};

constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

namespace palette {
constexpr Rgb night = hex(0x0E1633);  // night sky, deep panels
constexpr Rgb indigo = hex(0x1E2250);  // indigo backgrounds
constexpr Rgb slateDark = hex(0x3A4060);  // plain tiles, shadowed side
constexpr Rgb slateLight = hex(0x5A6485);  // plain tiles, lit side
constexpr Rgb gold = hex(0xF2C14E);  // treasure gold, turned tiles, highlights
constexpr Rgb goldShadow = hex(0xC8901E);
constexpr Rgb cream = hex(0xFFF3D6);  // text
constexpr Rgb calm = hex(0x2EC4B6);  // progress, hints
constexpr Rgb alarm = hex(0xE4572E);  // time running out, invalid chain

// Jewel hues, index = jewel colour code 1..7 (index 0 unused).
constexpr Rgb ruby = hex(0xE0245E);
constexpr Rgb sapphire = hex(0x2F6FEB);
constexpr Rgb emerald = hex(0x1DB954);
constexpr Rgb topaz = hex(0xFFC93C);
constexpr Rgb amethyst = hex(0x9B5DE5);
constexpr Rgb aquamarine = hex(0x3DDCFF);
constexpr Rgb fireOpal = hex(0xFF7A1A);
constexpr Rgb jewel[8] = {cream, ruby, sapphire, emerald, topaz, amethyst, aquamarine, fireOpal};

// Supporting tones derived for materials (kept beside the palette they extend).
constexpr Rgb tar = hex(0x3B2408);  // sticky tar, dark amber
constexpr Rgb tarShine = hex(0xB8741C);
constexpr Rgb ice = hex(0xBFEFFF);
constexpr Rgb steelLight = hex(0x8E97AE);
constexpr Rgb steelDark = hex(0x4A5168);
constexpr Rgb rockLight = hex(0x9A9AA0);
constexpr Rgb rockDark = hex(0x55555E);
constexpr Rgb shadow = hex(0x000000);
}  // namespace palette

inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb hsv(double hueDegrees, double s, double v);

}  // namespace art

#endif
