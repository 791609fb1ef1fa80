/*
 * Checks the pixel blitters and the FancyHelper wrapper against plain per-pixel formulas written
 * out in this file. Pixels are 32-bit ARGB with alpha in the top byte, and modulators treat 128 as
 * no change. The randomised tests fill source and target, run a blit at an offset, then apply the
 * matching reference formula to every overlapping pixel of a copy and demand bit-for-bit equality.
 * The fixed-value tests pin single cases with worked numbers: clipping, saturation, shadow
 * darkening, the order of shadow and sprite, and resetting or copying helper state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "media/FancyHelper.h"
#include "media/PixelBlit.h"

namespace {

using u32 = std::uint32_t;

int A(u32 p) { return static_cast<int>(p >> 24); }
int C(u32 p, int i) { return static_cast<int>((p >> (16 - 8 * i)) & 0xFF); }  // 0 red, 1 green, 2 blue
int clamp(int v) { return std::clamp(v, 0, 255); }
// Divides a channel-times-modulator product by 128 and saturates. For example, 200 * 64 = 12800
// gives 100, while 200 * 256 = 51200 is at least 32768 and gives 255.
int satRef(int v) { return v < 32768 ? v / 128 : 255; }
// Clamps only the colour channels to 0..255; the alpha byte is used as given.
u32 make(int a, const int c[3]) {
    return static_cast<u32>(a) << 24 | static_cast<u32>(clamp(c[0])) << 16 | static_cast<u32>(clamp(c[1])) << 8 |
        static_cast<u32>(clamp(c[2]));
}
// An arithmetic shift rounds negative differences down, so a darker source moves the channel by at
// least one step: floorShift(-1, 7) is -1, where -1 / 128 would be 0.
int floorShift(int v, int s) { return v >> s; }

// The formulas written out plainly, one pixel at a time.
u32 refNormal(u32 d, u32 s, bool dstAlpha, const pixel::Modulators& m) {
    const int M[3] = {m.red, m.green, m.blue};
    // Modulated means any colour modulator differs from 128.
    const bool modulated = M[0] != 128 || M[1] != 128 || M[2] != 128;
    // e is the source alpha scaled by the alpha modulator. At the neutral 128, full opacity is 255
    // * 128 = 32640, and an e below 128 leaves the destination unchanged.
    const int e = A(s) * m.alpha;
    if (m.alpha <= 0 || e < 128) return d;
    int out[3];
    // At full effective opacity the source is copied with its own alpha when no colour modulator
    // applies; otherwise the modulated colours are stored with alpha 255.
    if (e >= 32640) {
        if (!modulated) return s;
        for (int i = 0; i < 3; ++i) out[i] = satRef(C(s, i) * M[i]);
        return make(255, out);
    }
    // On a target that keeps alpha, a fully clear destination pixel takes the whole source pixel.
    if (dstAlpha && A(d) == 0) return s;
    for (int i = 0; i < 3; ++i) {
        const int c = C(s, i), dc = C(d, i);
        // The branches differ only in how the blend weight is reduced before the shift. For
        // example, with neutral modulators a source alpha of 128 gives A >> 1 = 64, so white over
        // black gives 0 + ((255 * 64) >> 7) = 127.
        if (!dstAlpha && !modulated && m.alpha == 128) out[i] = dc + floorShift((c - dc) * (A(s) >> 1), 7);
        else if (!dstAlpha && !modulated) out[i] = dc + floorShift((e >> 7) * (c - dc), 8);
        else if (!dstAlpha) out[i] = dc + floorShift((e / 128) * (c * M[i] / 128 - dc), 8);
        else if (!modulated && m.alpha == 128) out[i] = dc + floorShift(A(s) * (c - dc), 8);
        else if (!modulated) out[i] = dc + floorShift((e >> 7) * (c - dc), 8);
        else out[i] = satRef(std::max(0, M[i] * (dc + floorShift((e >> 7) * (c - dc), 8))));
    }
    return make(255, out);
}

// Adds the source colour, weighted by e, to the destination and caps each channel at 255. For
// example, e = 128 * 128 gives weight 128, and a channel of 200 adds (128 * 200) >> 8 = 100.
// Colour modulators scale the amount that is added.
u32 refAdditive(u32 d, u32 s, bool dstAlpha, const pixel::Modulators& m) {
    const int M[3] = {m.red, m.green, m.blue};
    const bool modulated = M[0] != 128 || M[1] != 128 || M[2] != 128;
    const int e = A(s) * m.alpha;
    if (m.alpha <= 0 || e < 128) return d;
    if (dstAlpha && A(d) == 0) return s;
    int out[3];
    for (int i = 0; i < 3; ++i) {
        int add = e >= 32640 ? C(s, i) : ((e / 128) * C(s, i)) >> 8;
        if (modulated) add = add * M[i] / 128;
        out[i] = std::min(255, C(d, i) + add);
    }
    return make(255, out);
}

// Darkens the destination by (256 - l) / 256, where l = (alpha * ma) >> 8, and ignores the source
// colour. For example, alpha 255 with ma 128 gives l = 127, a factor of 129/256. When h is below
// 256, the destination is left unchanged.
u32 refShadow(u32 d, u32 s, int ma) {
    const int h = A(s) * ma;
    if (h < 256) return d;
    const int l = h >> 8;
    int out[3];
    for (int i = 0; i < 3; ++i) out[i] = C(d, i) * (256 - l) / 256;
    return make(255, out);
}

struct Pixels {
    int w, h;
    std::vector<u32> px;
    // The buffer is width * height pixels with no row padding, so both views pass the width again
    // as their last field.
    Pixels(int width, int height, u32 fill = 0) : w(width), h(height), px(width * height, fill) {}
    pixel::Target target() { return pixel::Target{px.data(), w, h, w}; }
    pixel::Source source() const { return pixel::Source{px.data(), w, h, w}; }
};

// Random pixels with many fully clear and fully opaque ones, as sprites have.
u32 randomPixel(std::mt19937& rng) {
    const u32 rgb = rng() & 0xFFFFFFu;
    // Case 0 gives alpha 0, case 1 gives alpha 255, and the other two cases give a random alpha,
    // so about half the pixels are fully clear or fully opaque.
    switch (rng() % 4) {
    case 0: return rgb;
    case 1: return 0xFF000000u | rgb;
    default: return (rng() & 0xFF000000u) | rgb;
    }
}

}  // namespace

TEST(PixelBlit, EveryCaseMatchesThePlainFormulasOnRandomData) {
    std::mt19937 rng(7);
    // These sets cover neutral, low and high alpha, a mix of colour modulators with alpha 0, a red
    // of 256, alpha 1 (where only source alpha of 128 or more reaches e >= 128), and all 255.
    const pixel::Modulators mods[] = {
        {128, 128, 128, 128}, {64, 128, 128, 128}, {200, 128, 128, 128}, {128, 200, 64, 0},
        {90, 256, 128, 30},   {1, 128, 128, 128},  {255, 255, 255, 255},
    };
    for (bool dstAlpha : {false, true}) {
        for (const auto& m : mods) {
            Pixels src(37, 23), dst(50, 40), ref(50, 40);
            for (auto& p : src.px) p = randomPixel(rng);
            for (auto& p : dst.px) p = randomPixel(rng);
            ref.px = dst.px;
            const int x = 5, y = 9;  // partly clipped at the bottom
            pixel::blitNormal(dst.target(), dstAlpha, src.source(), x, y, pixel::Box{0, 0, 50, 40}, m);
            for (int j = 0; j < ref.h; ++j)
                for (int i = 0; i < ref.w; ++i) {
                    const int sx = i - x, sy = j - y;
                    // Target pixels outside the source rectangle get no reference update, so the
                    // blit must leave them as they were.
                    if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
                    ref.px[j * ref.w + i] = refNormal(ref.px[j * ref.w + i], src.px[sy * src.w + sx], dstAlpha, m);
                }
            ASSERT_EQ(dst.px, ref.px) << "normal, alpha target " << dstAlpha << ", mods " << m.alpha << "," << m.red
                                      << "," << m.green << "," << m.blue;

            // The additive pass draws onto a fresh random target with the same source, and is
            // compared against its own copy.
            Pixels add = Pixels(50, 40);
            for (auto& p : add.px) p = randomPixel(rng);
            Pixels addRef = add;
            pixel::blitAdditive(add.target(), dstAlpha, src.source(), x, y, pixel::Box{0, 0, 50, 40}, m);
            for (int j = 0; j < add.h; ++j)
                for (int i = 0; i < add.w; ++i) {
                    const int sx = i - x, sy = j - y;
                    if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
                    u32& r = addRef.px[j * add.w + i];
                    r = refAdditive(r, src.px[sy * src.w + sx], dstAlpha, m);
                }
            ASSERT_EQ(add.px, addRef.px) << "additive, mods " << m.alpha << "," << m.red;
        }
    }
}

TEST(PixelBlit, VectorBlendEqualsPortableBlendBitForBit) {
    std::mt19937 rng(11);
    // The lengths include zero and values either side of 4, 8 and 16, so both bulk and leftover
    // pixels are compared. The portable result is also checked against refNormal with default
    // modulators and no target alpha.
    for (int n : {0, 1, 3, 4, 7, 8, 9, 16, 31, 40, 257}) {
        std::vector<u32> s(n), d(n);
        for (auto& p : s) p = randomPixel(rng);
        for (auto& p : d) p = rng();
        // Runs of clear and opaque pixels too.
        for (int i = 0; i < n / 3; ++i) s[i] = rng() & 0xFFFFFFu;
        std::vector<u32> a = d, b = d;
        pixel::blendRow128(a.data(), s.data(), n);
        pixel::blendRow128Portable(b.data(), s.data(), n);
        ASSERT_EQ(a, b) << "n = " << n;
        for (int i = 0; i < n; ++i) ASSERT_EQ(b[i], refNormal(d[i], s[i], false, {})) << i;
    }
    // Every alpha against every destination channel value.
    std::vector<u32> s, d;
    // Every alpha from 0 to 255 is paired with destination greys stepped by 5, using a fixed
    // source colour and destination alpha 0x40.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; c += 5) {
            s.push_back(static_cast<u32>(a) << 24 | 0x00FF7F00u);
            d.push_back(0x40000000u | static_cast<u32>(c) * 0x010101u);
        }
    std::vector<u32> a = d, b = d;
    pixel::blendRow128(a.data(), s.data(), static_cast<int>(s.size()));
    pixel::blendRow128Portable(b.data(), s.data(), static_cast<int>(s.size()));
    EXPECT_EQ(a, b);
}

TEST(PixelBlit, ShadowMatchesFormulaAndDarkensTo129Of256) {
    std::mt19937 rng(3);
    for (int ma : {128, 64, 2, 255}) {
        Pixels src(20, 20), dst(30, 30);
        for (auto& p : src.px) p = randomPixel(rng);
        for (auto& p : dst.px) p = rng();
        Pixels ref = dst;
        // Offset (-4, 15) clips four source columns on the left and the five bottom rows of the
        // 30-row target.
        pixel::blitShadow(dst.target(), src.source(), -4, 15, pixel::Box{0, 0, 30, 30}, ma);
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i) {
                // sx adds 4 because the blit was placed at x = -4.
                const int sx = i + 4, sy = j - 15;
                if (sx < 0 || sy < 0 || sx >= 20 || sy >= 20) continue;
                ref.px[j * 30 + i] = refShadow(ref.px[j * 30 + i], src.px[sy * 20 + sx], ma);
            }
        ASSERT_EQ(dst.px, ref.px) << ma;
    }
    Pixels one(1, 1, 0xFF000000u), bg(1, 1, 0xFFC8C8C8u);
    pixel::blitShadow(bg.target(), one.source(), 0, 0, pixel::Box{0, 0, 1, 1}, 128);
    // 200 * 129 / 256 = 100, so the opaque black sprite turns the grey 200 into grey 100.
    EXPECT_EQ(bg.px[0], 0xFF000000u | (200 * 129 / 256) * 0x010101u);
}

// One helper is reused throughout, so the source, modulation and shadow set in earlier steps carry
// into later ones and the order of steps matters.
TEST(FancyHelper, EdgeCases) {
    FancyHelper* f = new FancyHelper();
    Pixels white(1, 1, 0x80FFFFFFu);
    f->setSource(white.px.data(), 1, 1, 1);
    const pixel::Box clip{0, 0, 4, 4};

    // 50% white over opaque black: each channel (255 * 64) >> 7 = 127.
    Pixels black(4, 4, 0xFF000000u);
    f->blit(black.target(), false, 1, 1, clip, 0);
    // Pixel (1, 1) of the 4-wide target is index 5; index 0 lies outside the 1x1 source placed at
    // (1, 1).
    EXPECT_EQ(black.px[5], 0xFF7F7F7Fu);
    EXPECT_EQ(black.px[0], 0xFF000000u);

    // Alpha 255 copies exactly, alpha included.
    Pixels solid(1, 1, 0xFF123456u), dst(4, 4, 0x00ABCDEFu);
    f->setSource(solid.px.data(), 1, 1, 1);
    // With a target that keeps alpha, the clear destination at (2, 2), index 10, takes the source
    // pixel unchanged.
    f->blit(dst.target(), true, 2, 2, clip, 0);
    EXPECT_EQ(dst.px[10], 0xFF123456u);

    // Alpha modulator 0: blit, additive and shadow draw nothing.
    EXPECT_TRUE(f->setModulation(0, 128, 128, 128));
    EXPECT_FALSE(f->setModulation(0, 128, 128, 128));
    f->setShadow(true, 1, 1);
    Pixels untouched(4, 4, 0xFF808080u);
    f->blit(untouched.target(), false, 0, 0, clip, 0);
    f->blit(untouched.target(), false, 0, 0, clip, 1);
    // The shadow is enabled with offset (1, 1), but the zero alpha modulator suppresses it as
    // well.
    f->blitShadow(untouched.target(), 0, 0, clip);
    EXPECT_EQ(untouched.px, std::vector<u32>(16, 0xFF808080u));

    // reset and copyFrom.
    f->reset();
    // reset restores the neutral alpha modulator 128 and turns the shadow off.
    EXPECT_EQ(f->alphaMod, 128);
    EXPECT_EQ(f->shadow, 0);
    FancyHelper g;
    g.setModulation(10, 20, 30, 40);
    g.setShadow(true, 3, 4);
    // copyFrom brings over both the modulators and the shadow offset from g.
    f->copyFrom(g);
    EXPECT_EQ(f->modulators().blue, 40);
    EXPECT_EQ(f->shadowDY, 4);
    // modulate saturates at 255 and scales by mod / 128.
    f->setModulation(128, 256, 64, 128);
    // 200 * 256 / 128 = 400 saturates to 0xFF, 200 * 64 / 128 = 100 (0x64), 200 * 128 / 128 = 200
    // (0xC8), and alpha is 0xFF.
    EXPECT_EQ(f->modulate(200, 200, 200), 0xFFFF64C8u);
    // The helper was created with new, and release is called on it here.
    f->release();
}

TEST(FancyHelper, ShadowRunsBeforeTheBlitAtItsOffset) {
    FancyHelper f;
    Pixels sprite(2, 2, 0xFFFFFFFFu);
    f.setSource(sprite.px.data(), 2, 2, 2);
    f.setShadow(true, 1, 1);
    Pixels bg(4, 4, 0xFF646464u);
    // The shadow covers (1, 1) to (2, 2) and the sprite covers (0, 0) to (1, 1), so index 5 being
    // white shows the sprite was drawn after the shadow. Index 10 is shadow only: 100 * 129 / 256
    // = 50. Index 15 is reached by neither.
    f.blit(bg.target(), false, 0, 0, pixel::Box{0, 0, 4, 4}, 0);
    EXPECT_EQ(bg.px[0], 0xFFFFFFFFu);  // sprite over its own shadow
    EXPECT_EQ(bg.px[5], 0xFFFFFFFFu);
    EXPECT_EQ(bg.px[10], 0xFF000000u | (100 * 129 / 256) * 0x010101u);  // shadow only
    EXPECT_EQ(bg.px[15], 0xFF646464u);
}

TEST(PixelBlit, AdditiveNeverLowersAndSaturates) {
    std::mt19937 rng(5);
    Pixels src(16, 16), dst(16, 16);
    for (auto& p : src.px) p = randomPixel(rng);
    // Destinations are opaque, so the additive path always blends rather than copying.
    for (auto& p : dst.px) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    const Pixels before = dst;
    pixel::blitAdditive(dst.target(), false, src.source(), 0, 0, pixel::Box{0, 0, 16, 16}, {});
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_GE(C(dst.px[i], c), C(before.px[i], c));
    Pixels bright(1, 1, 0xFFF0F0F0u), light(1, 1, 0xFF202020u);
    // 0xF0 + 0x20 = 0x110, which is capped at 0xFF in every channel.
    pixel::blitAdditive(bright.target(), false, light.source(), 0, 0, pixel::Box{0, 0, 1, 1}, {});
    EXPECT_EQ(bright.px[0], 0xFFFFFFFFu);
}

TEST(PixelBlit, TransparentTargetKeepsTheSourceAlpha) {
    // Both blends copy the whole source, alpha 0x40 included, onto a fully clear pixel of a target
    // that keeps alpha.
    Pixels src(1, 1, 0x40112233u), dst(1, 1, 0x00000000u);
    pixel::blitNormal(dst.target(), true, src.source(), 0, 0, pixel::Box{0, 0, 1, 1}, {});
    EXPECT_EQ(dst.px[0], 0x40112233u);
    Pixels add(1, 1, 0u);
    pixel::blitAdditive(add.target(), true, src.source(), 0, 0, pixel::Box{0, 0, 1, 1}, {});
    EXPECT_EQ(add.px[0], 0x40112233u);
}

TEST(PixelBlit, ClippingPartlyAndWhollyOutside) {
    Pixels src(4, 4, 0xFFFFFFFFu);
    Pixels dst(6, 6, 0xFF000000u);
    // A 4x4 sprite at (-2, 4) on a 6x6 target keeps only columns 0 to 1 and rows 4 to 5, which is
    // four pixels.
    pixel::blitNormal(dst.target(), false, src.source(), -2, 4, pixel::Box{0, 0, 6, 6}, {});
    int lit = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (dst.px[y * 6 + x] == 0xFFFFFFFFu) {
                ++lit;
                EXPECT_TRUE(x < 2 && y >= 4);
            }
    EXPECT_EQ(lit, 4);
    const Pixels before = dst;
    // These calls place the sprite wholly to the right, wholly up and to the left, and use a
    // zero-width clip box; none of them may change a pixel.
    pixel::blitNormal(dst.target(), false, src.source(), 6, 0, pixel::Box{0, 0, 6, 6}, {});
    pixel::blitNormal(dst.target(), false, src.source(), -4, -4, pixel::Box{0, 0, 6, 6}, {});
    pixel::blitNormal(dst.target(), false, src.source(), 1, 1, pixel::Box{3, 3, 0, 5}, {});
    EXPECT_EQ(dst.px, before.px);
    // The clip rectangle cuts as well as the target.
    pixel::blitNormal(dst.target(), false, src.source(), 1, 0, pixel::Box{2, 0, 1, 1}, {});
    EXPECT_EQ(dst.px[2], 0xFFFFFFFFu);
    EXPECT_EQ(dst.px[1], 0xFF000000u);
}

TEST(PixelBlit, FillsAndPixelBlend) {
    Pixels p(4, 4, 0xFF000000u);
    // The box is clipped to (0, 0) to (1, 1). Alpha 128 white over black gives (128 * 255) >> 8 =
    // 127.
    pixel::fillBlend(p.target(), pixel::Box{-2, -2, 4, 4}, 0x80FFFFFFu);
    EXPECT_EQ(p.px[0], 0xFF7F7F7Fu);  // (128 * 255) >> 8
    EXPECT_EQ(p.px[2], 0xFF000000u);
    pixel::fillBlend(p.target(), pixel::Box{0, 0, 4, 4}, 0x00FFFFFFu);  // alpha 0: nothing
    EXPECT_EQ(p.px[2], 0xFF000000u);
    pixel::fillBlend(p.target(), pixel::Box{3, 3, 1, 1}, 0xFFFFFFFFu);  // 255 still blends
    // The fill does not treat alpha 255 as a copy: (255 * 255) >> 8 = 254 over black.
    EXPECT_EQ(p.px[15], 0xFFFEFEFEu);
    // The box runs past the target and is clipped to (2, 2) to (3, 3).
    pixel::fillSolid(p.target(), pixel::Box{2, 2, 10, 10}, 0xFF010203u);
    EXPECT_EQ(p.px[15], 0xFF010203u);
    // (1, 2) is index 9; it lies outside both earlier fills, so it is still black and becomes (200
    // * 128) >> 8 = 100.
    pixel::blendPixel(p.target(), 1, 2, 0x80C8C8C8u);
    EXPECT_EQ(p.px[9], 0xFF000000u | ((200 * 128) >> 8) * 0x010101u);
    pixel::blendPixel(p.target(), 1, 1, 0xFF010101u);
    EXPECT_EQ(p.px[5], 0xFF010101u);
    // These coordinates lie outside the target on both sides, and nothing is asserted after them.
    pixel::blendPixel(p.target(), -1, 0, 0xFFFFFFFFu);
    pixel::blendPixel(p.target(), 4, 0, 0xFFFFFFFFu);
}
