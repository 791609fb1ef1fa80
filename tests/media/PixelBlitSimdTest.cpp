// The vector row loops of every blit against the scalar loops, bit for bit,
// for every instruction set this processor has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/PixelBlit.h"

namespace {

using u32 = std::uint32_t;
using pixel::RowIsa;

// Pairs a blend that dispatches on an instruction set with its scalar loop, so one test body can
// check both blend kinds.
struct RowForm {
    const char* name;
    // Called once for each vector set in vectorIsas(); the expected values come from portable.
    void (*blend)(RowIsa, u32*, const u32*, int);
    // Blends in place; its output is the reference that every vector result must equal bit for
    // bit.
    void (*portable)(u32*, const u32*, int);
};

// The tests tell the alpha-destination entry apart by comparing portable with
// blendRowAlpha128Portable, so every entry needs its own portable pointer.
const RowForm kForms[] = {
    {"opaque destination", pixel::blendRow128, pixel::blendRow128Portable},
    {"alpha destination", pixel::blendRowAlpha128, pixel::blendRowAlpha128Portable},
};

// Lists Sse2 and Avx2 only when rowIsaAvailable reports them. On a processor with neither the list
// is empty, and the vector checks in every test run zero times, leaving only the portable checks.
std::vector<RowIsa> vectorIsas() {
    std::vector<RowIsa> out;
    for (RowIsa isa : {RowIsa::Sse2, RowIsa::Avx2})
        if (pixel::rowIsaAvailable(isa)) out.push_back(isa);
    return out;
}

// Any set other than Avx2 or Sse2 prints as portable.
std::string isaName(RowIsa isa) { return isa == RowIsa::Avx2 ? "avx2" : isa == RowIsa::Sse2 ? "sse2" : "portable"; }

// The two blends written out per channel: c source, dc destination, a source
// alpha, da destination alpha. Returns the new destination word.
u32 plainBlend(bool dstAlpha, u32 s, u32 d) {
    // Source alpha is the top byte of the 0xAARRGGBB word.
    const int a = static_cast<int>(s >> 24);
    // A clear source leaves the destination word unchanged, its alpha included.
    if (a == 0) return d;
    // A full source alpha, or a clear destination when the destination keeps alpha, copies the
    // source word whole, alpha included.
    if (a == 255 || (dstAlpha && (d >> 24) == 0)) return s;
    // Every blended result is opaque, whatever the two alphas were.
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((s >> shift) & 0xFF), dc = static_cast<int>((d >> shift) & 0xFF);
        // Alpha destination: dc + a·(c−dc)/256; opaque destination: the alpha is halved to 0..127
        // and then divided by 128. The shift is arithmetic, so negative differences round down:
        // a=2, c=0, dc=128 gives 128 + (−256 >> 8) = 127. With a=128, c=255, dc=0 both forms give
        // 127.
        const int v = dstAlpha ? dc + ((a * (c - dc)) >> 8) : dc + (((c - dc) * (a >> 1)) >> 7);
        out |= static_cast<u32>(v) << shift;
    }
    return out;
}

// Sprite-like pixels: runs of clear and of opaque pixels between soft ones,
// destination alpha sometimes zero.
u32 randomSource(std::mt19937& rng, int& run, u32& runAlpha) {
    // run and runAlpha persist between calls; callers start run at 0, so the first call opens a
    // run. Each run lasts 1..20 pixels.
    if (run == 0) {
        run = 1 + static_cast<int>(rng() % 20);
        const u32 pick = rng() % 3;
        // 0x100 lies outside 0..255, so it can mark a run whose alpha is drawn fresh for each
        // pixel.
        runAlpha = pick == 0 ? 0u : pick == 1 ? 0xFFu : 0x100u;  // 0x100: random
    }
    --run;
    // A random-alpha run can itself yield 0 or 255.
    const u32 a = runAlpha == 0x100u ? rng() & 0xFFu : runAlpha;
    // The colour bits are random even when alpha is 0, so clear pixels carry colour that the
    // blends must ignore.
    return a << 24 | (rng() & 0xFFFFFFu);
}

u32 randomDestination(std::mt19937& rng) {
    const u32 p = rng();
    // About one destination in five gets alpha 0; the rest keep a random alpha, so both blend
    // forms meet clear destinations.
    return rng() % 5 == 0 ? p & 0xFFFFFFu : p;
}

// The faded, tinted, additive and shadow rows, each with the modulators
// that drive it hardest: a strong alpha that makes some pixels full, colours
// at the ends of the vector range and beside 128.
struct ModRow {
    const char* name;
    // All four row kinds are wrapped to this one signature so a single table can drive them.
    void (*run)(RowIsa, const pixel::Modulators&, u32*, const u32*, int);
    // The modulators the all-values tests use; the sweep test starts from them and replaces only
    // the alpha and, where colours is set, the three colour values.
    pixel::Modulators hard;
    // When true, the sweep test draws random colour modulators for each alpha.
    bool colours;  // whether the colour modulators matter
};

// Fixes the BlitCase at compile time, so each case gets a plain function pointer of the ModRow
// signature.
template <pixel::BlitCase Case>
void normalRow(RowIsa isa, const pixel::Modulators& m, u32* d, const u32* s, int n) {
    pixel::blitRow(isa, Case, m, d, s, n);
}
// Fixes the destination kind at compile time, as normalRow does for the case.
template <bool DstAlpha>
void addRow(RowIsa isa, const pixel::Modulators& m, u32* d, const u32* s, int n) {
    pixel::additiveRow(isa, DstAlpha, m, d, s, n);
}
void shadowRow(RowIsa isa, const pixel::Modulators& m, u32* d, const u32* s, int n) {
    // Only the alpha modulator reaches the shadow row; the colour modulators have no effect here.
    pixel::shadowRow(isa, m.alpha, d, s, n);
}

using pixel::BlitCase;
// Each kind appears once per destination kind, and the tinted entries use colour values at 0, 3,
// 127, 129 and 256.
const ModRow kModRows[] = {
    {"faded, opaque destination", normalRow<BlitCase::OpaqueBlend>, {200, 128, 128, 128}, false},
    {"faded, alpha destination", normalRow<BlitCase::AlphaBlend>, {200, 128, 128, 128}, false},
    {"tinted, opaque destination", normalRow<BlitCase::OpaqueModulated>, {200, 256, 0, 129}, true},
    {"tinted, alpha destination", normalRow<BlitCase::AlphaModulated>, {200, 256, 0, 129}, true},
    {"additive, opaque destination", addRow<false>, {200, 128, 128, 128}, false},
    {"additive, alpha destination", addRow<true>, {200, 128, 128, 128}, false},
    {"additive tinted, opaque destination", addRow<false>, {200, 256, 3, 127}, true},
    {"additive tinted, alpha destination", addRow<true>, {200, 256, 3, 127}, true},
    {"shadow", shadowRow, {200, 128, 128, 128}, false},
};

}  // namespace

TEST(PixelBlitSimd, EveryChannelValueFollowsThePlainFormulasInEveryForm) {
    // Every (alpha, source channel, destination channel): the three channels
    // of a pixel run through all values in different orders, and the
    // destination alpha (zero for some) changes with them.
    std::vector<u32> rgbS, rgbD;
    // 65536 (c, dc) pairs. The three channels carry c, 255−c and c^0xA5, so each channel sees
    // every value, each in a different order.
    for (u32 c = 0; c < 256; ++c)
        for (u32 dc = 0; dc < 256; ++dc) {
            rgbS.push_back(c << 16 | (255 - c) << 8 | (c ^ 0xA5));
            rgbD.push_back(dc << 16 | (255 - dc) << 8 | (dc ^ 0x3C));
        }
    const int n = static_cast<int>(rgbS.size());
    std::vector<u32> s(n), d(n), want(n), got(n);
    for (const RowForm& form : kForms) {
        // Picks the destination rule for plainBlend from which portable loop the form uses.
        const bool dstAlpha = form.portable == pixel::blendRowAlpha128Portable;
        // 256 alphas × 65536 pixels: about 16.7 million blends per form.
        for (u32 a = 0; a < 256; ++a) {
            for (int i = 0; i < n; ++i) {
                s[i] = a << 24 | rgbS[i];
                // The destination alpha (3i + a) & 0xFF shifts with each source alpha, so every
                // alpha pairing, clear destinations included, occurs somewhere.
                d[i] = ((static_cast<u32>(i) * 3 + a) & 0xFF) << 24 | rgbD[i];
            }
            // The rows blend in place, so both want and got start as copies of d.
            want = d;
            form.portable(want.data(), s.data(), n);
            for (int i = 0; i < n; ++i) {
                // The portable loop is held to the written formula first, and the vector loops are
                // then held to the portable output, so the vector loops follow the formula too.
                // FAIL() stops the test at the first mismatch.
                if (want[i] != plainBlend(dstAlpha, s[i], d[i]))
                    FAIL() << form.name << ", portable: source " << std::hex << s[i] << " destination " << d[i]
                           << " gives " << want[i] << ", not " << plainBlend(dstAlpha, s[i], d[i]);
            }
            for (RowIsa isa : vectorIsas()) {
                got = d;
                form.blend(isa, got.data(), s.data(), n);
                for (int i = 0; i < n; ++i) {
                    if (got[i] != want[i])
                        FAIL() << form.name << ", " << isaName(isa) << ": source " << std::hex << s[i]
                               << " destination " << d[i] << " gives " << got[i] << ", not " << want[i];
                }
            }
        }
    }
}

TEST(PixelBlitSimd, VectorRowsEqualPortableRowsAtEveryLengthAndAlignment) {
    // Rows of 0..67 pixels at every offset within a 32-byte block for source
    // and destination, with guard words either side that must stay untouched.
    constexpr int kGuard = 8;
    // The destination fills with the canary before the row is set, so any write outside the n row
    // pixels shows as a changed guard when the whole vectors are compared.
    constexpr u32 kCanary = 0x5EC0DE11u;
    std::mt19937 rng(2024);
    for (RowIsa isa : vectorIsas()) {
        for (const RowForm& form : kForms) {
            for (int n = 0; n <= 67; ++n) {
                // The offsets are whole pixels, so source and destination misalign against each
                // other in every combination.
                for (int sOff = 0; sOff < 8; ++sOff) {
                    for (int dOff = 0; dOff < 8; ++dOff) {
                        // Sources: runs of every kind; opaque but for one soft
                        // pixel (a long opaque run cut short); wholly opaque.
                        for (int pattern = 0; pattern < 3; ++pattern) {
                            // The source also has guard words, so a vector load that overreads
                            // stays inside the allocation.
                            std::vector<u32> s(kGuard + sOff + n + kGuard), d(kGuard + dOff + n + kGuard, kCanary);
                            int run = 0;
                            u32 runAlpha = 0;
                            for (u32& p : s) p = randomSource(rng, run, runAlpha);
                            if (pattern > 0)
                                for (u32& p : s) p |= 0xFF000000u;
                            // Clearing the top bit turns one opaque pixel's alpha from 0xFF into
                            // 0x7F, at a random place inside the row.
                            if (pattern == 1 && n > 0) s[kGuard + sOff + rng() % n] &= 0x7FFFFFFFu;
                            // Only the row pixels get random values; the guards keep the canary.
                            for (int i = 0; i < n; ++i) d[kGuard + dOff + i] = randomDestination(rng);
                            std::vector<u32> want = d, got = d;
                            form.portable(want.data() + kGuard + dOff, s.data() + kGuard + sOff, n);
                            form.blend(isa, got.data() + kGuard + dOff, s.data() + kGuard + sOff, n);
                            ASSERT_EQ(got, want) << isaName(isa) << ", " << form.name << ", n " << n << ", offsets "
                                                 << sOff << "/" << dOff << ", pattern " << pattern;
                        }
                    }
                }
            }
        }
    }
}

TEST(PixelBlitSimd, BlitsOfBothDestinationKindsMatchThePortableRows) {
    // Whole blits, clipped on every side, against the portable row loop over
    // the visible part.
    std::mt19937 rng(77);
    // The destination is wider than the source and the source is narrower, so some placements clip
    // on one side only.
    const int sw = 45, sh = 13, dw = 64, dh = 20;
    struct Place {
        int x, y;
    };
    // {−44, 0} leaves a single visible column, and {63, 19} leaves only the bottom-right
    // destination pixel.
    const Place places[] = {{0, 0}, {3, 2}, {-7, -4}, {30, 10}, {-44, 0}, {63, 19}};
    for (bool dstAlpha : {false, true}) {
        for (const Place& at : places) {
            std::vector<u32> s(sw * sh), d(dw * dh);
            int run = 0;
            u32 runAlpha = 0;
            for (u32& p : s) p = randomSource(rng, run, runAlpha);
            for (u32& p : d) p = randomDestination(rng);
            std::vector<u32> want = d;
            // The expected rows use the plain blend loops, so default Modulators must lead
            // blitNormal to the unmodulated blend.
            pixel::blitNormal(pixel::Target{d.data(), dw, dh, dw}, dstAlpha, pixel::Source{s.data(), sw, sh, sw}, at.x,
                              at.y, pixel::Box{0, 0, dw, dh}, pixel::Modulators{});
            // Visible destination columns: x0 included, x1 excluded.
            const int x0 = std::max(0, at.x), x1 = std::min(dw, at.x + sw);
            // The x1 > x0 check skips every row when nothing is visible horizontally.
            for (int y = std::max(0, at.y); y < std::min(dh, at.y + sh) && x1 > x0; ++y) {
                u32* row = want.data() + y * dw + x0;
                // The source starts x0 − at.x columns in: at.x = −7 gives x0 = 0 and source column
                // 7, with source row y − at.y.
                const u32* src = s.data() + (y - at.y) * sw + (x0 - at.x);
                if (dstAlpha) pixel::blendRowAlpha128Portable(row, src, x1 - x0);
                else pixel::blendRow128Portable(row, src, x1 - x0);
            }
            ASSERT_EQ(d, want) << "alpha destination " << dstAlpha << " at " << at.x << "," << at.y;
        }
    }
}

TEST(PixelBlitSimd, EveryChannelValueOfTheModulatedRowsIsTheSameInEveryForm) {
    // As above, every (alpha, source channel, destination channel), for each
    // row with its hardest modulators, against the portable row (whose
    // values the FancyHelper tests hold against the formulas).
    std::vector<u32> rgbS, rgbD;
    for (u32 c = 0; c < 256; ++c)
        for (u32 dc = 0; dc < 256; ++dc) {
            // Different channel patterns from the plain-blend test, so other pairings line up
            // across channels.
            rgbS.push_back(c << 16 | (c ^ 0x5A) << 8 | (255 - c));
            rgbD.push_back(dc << 16 | (dc ^ 0xC3) << 8 | (255 - dc));
        }
    const int n = static_cast<int>(rgbS.size());
    std::vector<u32> s(n), d(n), want(n), got(n);
    for (const ModRow& row : kModRows) {
        for (u32 a = 0; a < 256; ++a) {
            for (int i = 0; i < n; ++i) {
                s[i] = a << 24 | rgbS[i];
                // Destination alphas step by 5 here, so clear destinations fall on other pixels.
                d[i] = ((static_cast<u32>(i) * 5 + a) & 0xFF) << 24 | rgbD[i];
            }
            want = d;
            // No formula is checked here; the portable row is the reference.
            row.run(RowIsa::Portable, row.hard, want.data(), s.data(), n);
            for (RowIsa isa : vectorIsas()) {
                got = d;
                row.run(isa, row.hard, got.data(), s.data(), n);
                for (int i = 0; i < n; ++i) {
                    if (got[i] != want[i])
                        FAIL() << row.name << ", " << isaName(isa) << ": source " << std::hex << s[i] << " destination "
                               << d[i] << " gives " << got[i] << ", not " << want[i];
                }
            }
        }
    }
}

TEST(PixelBlitSimd, ModulatedRowsAgreeForEveryModulatorValue) {
    // Every alpha modulator from 0 to 300 (beyond 256 the vector forms hand
    // over to the portable rows) with every source alpha, and colour
    // modulators across and beyond their range, on random pixels.
    std::mt19937 rng(4711);
    std::vector<int> colourMods;
    // Covers −2, 5, 12 … 299, then adds the values at the edges of the 0..256 range.
    for (int v = -2; v <= 300; v += 7) colourMods.push_back(v);
    colourMods.insert(colourMods.end(), {0, 1, 127, 128, 129, 255, 256, 257});
    constexpr int kPerAlpha = 16;
    // 4096 pixels per modulator setting.
    const int n = 256 * kPerAlpha;
    std::vector<u32> s(n), d(n), want(n), got(n);
    for (const ModRow& row : kModRows) {
        for (int ma = 0; ma <= 300; ++ma) {
            // Starts from the row's hard values and replaces the alpha with ma.
            pixel::Modulators m = row.hard;
            m.alpha = ma;
            if (row.colours) {
                m.red = colourMods[rng() % colourMods.size()];
                m.green = colourMods[rng() % colourMods.size()];
                m.blue = colourMods[rng() % colourMods.size()];
                // Red, green and blue all at 128 are never used together here; blue becomes 0
                // instead.
                if (m.red == 128 && m.green == 128 && m.blue == 128) m.blue = 0;
            }
            for (int i = 0; i < n; ++i) {
                // i / 16 gives the source alpha, so each alpha 0..255 appears on 16 pixels with
                // random colour.
                s[i] = static_cast<u32>(i / kPerAlpha) << 24 | (rng() & 0xFFFFFFu);
                d[i] = randomDestination(rng);
            }
            want = d;
            row.run(RowIsa::Portable, m, want.data(), s.data(), n);
            for (RowIsa isa : vectorIsas()) {
                got = d;
                row.run(isa, m, got.data(), s.data(), n);
                ASSERT_EQ(got, want) << row.name << ", " << isaName(isa) << ", modulators " << m.alpha << " " << m.red
                                     << " " << m.green << " " << m.blue;
            }
        }
    }
}

TEST(PixelBlitSimd, ModulatedRowsOfEveryLengthAndAlignmentLeaveTheirNeighboursAlone) {
    constexpr int kGuard = 8;
    constexpr u32 kCanary = 0x5EC0DE11u;
    std::mt19937 rng(99);
    for (RowIsa isa : vectorIsas()) {
        for (const ModRow& row : kModRows) {
            for (int n = 0; n <= 35; ++n) {
                for (int sOff = 0; sOff < 8; ++sOff) {
                    // Destination offsets 0, 3 and 6 only, against all eight source offsets.
                    for (int dOff = 0; dOff < 8; dOff += 3) {
                        std::vector<u32> s(kGuard + sOff + n + kGuard), d(kGuard + dOff + n + kGuard, kCanary);
                        int run = 0;
                        u32 runAlpha = 0;
                        for (u32& p : s) p = randomSource(rng, run, runAlpha);
                        for (int i = 0; i < n; ++i) d[kGuard + dOff + i] = randomDestination(rng);
                        std::vector<u32> want = d, got = d;
                        row.run(RowIsa::Portable, row.hard, want.data() + kGuard + dOff, s.data() + kGuard + sOff, n);
                        row.run(isa, row.hard, got.data() + kGuard + dOff, s.data() + kGuard + sOff, n);
                        ASSERT_EQ(got, want)
                            << isaName(isa) << ", " << row.name << ", n " << n << ", offsets " << sOff << "/" << dOff;
                    }
                }
            }
        }
    }
}

TEST(PixelBlitSimd, BlitsRunTheRowsOfTheirCase) {
    // Whole clipped blits of every case against the portable rows over the
    // visible part.
    std::mt19937 rng(5);
    const int sw = 37, sh = 9, dw = 50, dh = 16;
    // Even kinds use fade and odd kinds use tint: kind 0 is a faded normal blit, 1 a tinted normal
    // blit, 2 an additive blit with fade, 3 a shadow with tint's alpha.
    const pixel::Modulators fade{90, 128, 128, 128}, tint{160, 200, 64, 128};
    for (bool dstAlpha : {false, true}) {
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<u32> s(sw * sh), d(dw * dh);
            int run = 0;
            u32 runAlpha = 0;
            for (u32& p : s) p = randomSource(rng, run, runAlpha);
            for (u32& p : d) p = randomDestination(rng);
            std::vector<u32> want = d;
            // The placements are (−5, −3), (2, 0), (9, 3) and (16, 6), clipping on different
            // sides.
            const int x = -5 + kind * 7, y = -3 + kind * 3;
            const pixel::Target t{d.data(), dw, dh, dw};
            const pixel::Source src{s.data(), sw, sh, sw};
            // The expected loops treat this box as one pixel in from each edge of the destination.
            const pixel::Box clip{1, 1, dw - 2, dh - 2};
            const pixel::Modulators& m = kind % 2 ? tint : fade;
            if (kind < 2) pixel::blitNormal(t, dstAlpha, src, x, y, clip, m);
            else if (kind == 2) pixel::blitAdditive(t, dstAlpha, src, x, y, clip, m);
            else pixel::blitShadow(t, src, x, y, clip, m.alpha);
            const int x0 = std::max(1, x), x1 = std::min(dw - 1, x + sw);
            for (int row = std::max(1, y); row < std::min(dh - 1, y + sh); ++row) {
                u32* out = want.data() + row * dw + x0;
                const u32* in = s.data() + (row - y) * sw + (x0 - x);
                // chooseBlitCase derives the case from the modulators and destination kind, so
                // this only matches if blitNormal chooses its rows the same way.
                if (kind < 2) pixel::blitRow(RowIsa::Portable, pixel::chooseBlitCase(m, dstAlpha), m, out, in, x1 - x0);
                else if (kind == 2) pixel::additiveRow(RowIsa::Portable, dstAlpha, m, out, in, x1 - x0);
                else pixel::shadowRow(RowIsa::Portable, m.alpha, out, in, x1 - x0);
            }
            ASSERT_EQ(d, want) << "kind " << kind << ", alpha destination " << dstAlpha;
        }
    }
}

TEST(PixelBlitSimd, AdditiveFormRowsGiveTheAdditiveRowInEveryForm) {
    // Every (alpha, source channel, destination channel) and every length up
    // to 35 at every source offset, onto both destination kinds: the row run
    // from the additive form, in every form including the portable one,
    // against the portable additive row with every modulator at 128.
    std::vector<RowIsa> isas = vectorIsas();
    // The portable form is tested here too, since additiveFormRow has its own portable path.
    isas.insert(isas.begin(), RowIsa::Portable);
    const pixel::Modulators plain{};
    std::vector<u32> rgbS, rgbD;
    for (u32 c = 0; c < 256; ++c)
        for (u32 dc = 0; dc < 256; ++dc) {
            rgbS.push_back(c << 16 | (c ^ 0x5A) << 8 | (255 - c));
            rgbD.push_back(dc << 16 | (dc ^ 0xC3) << 8 | (255 - dc));
        }
    const int n = static_cast<int>(rgbS.size());
    std::vector<u32> s(n), a(n), d(n), want(n), got(n);
    for (bool dstAlpha : {false, true}) {
        for (u32 alpha = 0; alpha < 256; ++alpha) {
            for (int i = 0; i < n; ++i) {
                s[i] = alpha << 24 | rgbS[i];
                d[i] = ((static_cast<u32>(i) * 5 + alpha) & 0xFF) << 24 | rgbD[i];
            }
            // Builds the form array, one word per source pixel, read alongside the source by
            // additiveFormRow.
            pixel::makeAdditiveForm(s.data(), s.size(), a.data());
            want = d;
            // The reference is the additive row without the form, with default modulators.
            pixel::additiveRow(RowIsa::Portable, dstAlpha, plain, want.data(), s.data(), n);
            for (RowIsa isa : isas) {
                got = d;
                pixel::additiveFormRow(isa, dstAlpha, got.data(), s.data(), a.data(), n);
                for (int i = 0; i < n; ++i) {
                    if (got[i] != want[i])
                        FAIL() << isaName(isa) << ", alpha destination " << dstAlpha << ": source " << std::hex << s[i]
                               << " destination " << d[i] << " gives " << got[i] << ", not " << want[i];
                }
            }
        }
    }
    constexpr int kGuard = 8;
    constexpr u32 kCanary = 0x5EC0DE11u;
    std::mt19937 rng(31);
    for (RowIsa isa : isas) {
        for (bool dstAlpha : {false, true}) {
            for (int len = 0; len <= 35; ++len) {
                for (int off = 0; off < 8; ++off) {
                    std::vector<u32> src(kGuard + off + len + kGuard), form(src.size()),
                        dst(kGuard + off + len + kGuard, kCanary);
                    int run = 0;
                    u32 runAlpha = 0;
                    for (u32& p : src) p = randomSource(rng, run, runAlpha);
                    // The form is built over the whole source, guards included, so form.data() +
                    // at lines up with src.data() + at.
                    pixel::makeAdditiveForm(src.data(), src.size(), form.data());
                    for (int i = 0; i < len; ++i) dst[kGuard + off + i] = randomDestination(rng);
                    std::vector<u32> expect = dst, out = dst;
                    const std::size_t at = kGuard + off;
                    pixel::additiveRow(RowIsa::Portable, dstAlpha, plain, expect.data() + at, src.data() + at, len);
                    pixel::additiveFormRow(isa, dstAlpha, out.data() + at, src.data() + at, form.data() + at, len);
                    ASSERT_EQ(out, expect)
                        << isaName(isa) << ", alpha destination " << dstAlpha << ", n " << len << ", offset " << off;
                }
            }
        }
    }
}

TEST(PixelBlitSimd, AdditiveBlitWithTheFormMatchesTheBlitWithout) {
    // Clipped blits onto both destination kinds; with modulators other than
    // 128 the form is ignored.
    std::mt19937 rng(8);
    const int sw = 29, sh = 7, dw = 40, dh = 12;
    std::vector<u32> s(sw * sh), form(sw * sh);
    int run = 0;
    u32 runAlpha = 0;
    for (u32& p : s) p = randomSource(rng, run, runAlpha);
    pixel::makeAdditiveForm(s.data(), s.size(), form.data());
    for (const pixel::Modulators& m :
         {pixel::Modulators{}, pixel::Modulators{90, 128, 128, 128}, pixel::Modulators{128, 200, 128, 0}}) {
        for (bool dstAlpha : {false, true}) {
            for (int x : {-6, 3, 20}) {
                std::vector<u32> d(dw * dh);
                for (u32& p : d) p = randomDestination(rng);
                std::vector<u32> want = d;
                const pixel::Box clip{1, 1, dw - 2, dh - 2};
                // want is drawn from a Source without a form, d from one with the form, so the
                // form may change speed but not pixels.
                pixel::blitAdditive(pixel::Target{want.data(), dw, dh, dw}, dstAlpha,
                                    pixel::Source{s.data(), sw, sh, sw}, x, x / 3, clip, m);
                pixel::blitAdditive(pixel::Target{d.data(), dw, dh, dw}, dstAlpha,
                                    pixel::Source{s.data(), sw, sh, sw, form.data()}, x, x / 3, clip, m);
                ASSERT_EQ(d, want) << "modulators " << m.alpha << " " << m.red << ", alpha destination " << dstAlpha
                                   << ", x " << x;
            }
        }
    }
}

TEST(PixelBlitSimd, BlendedFillFollowsItsFormulaForEveryChannelValueInEveryForm) {
    // Every (fill alpha, fill channel, destination channel), the three
    // channels in different orders; alpha 0 leaves the row as it was.
    std::vector<RowIsa> isas = vectorIsas();
    // The portable form is checked against the formula too.
    isas.push_back(RowIsa::Portable);
    constexpr int n = 256;
    std::vector<u32> d(n), got(n);
    for (int i = 0; i < n; ++i) {
        const u32 dc = static_cast<u32>(i);
        // Destination alphas (7i) & 0xFF vary but do not enter the formula; a nonzero fill alpha
        // always gives an opaque result.
        d[i] = ((dc * 7) & 0xFF) << 24 | dc << 16 | (dc ^ 0xC3) << 8 | (255 - dc);
    }
    for (u32 a = 0; a < 256; ++a) {
        for (u32 c = 0; c < 256; ++c) {
            const u32 colour = a << 24 | (255 - c) << 16 | c << 8 | (c ^ 0x5A);
            for (RowIsa isa : isas) {
                got = d;
                pixel::fillBlendRow(isa, got.data(), n, colour);
                for (int i = 0; i < n; ++i) {
                    // Alpha 0 keeps the destination word, alpha included; otherwise each channel
                    // is dc + a·(cc−dc)/256 with the shift rounding down.
                    u32 want = a == 0 ? d[i] : 0xFF000000u;
                    for (int shift = 0; shift < 24 && a != 0; shift += 8) {
                        const int cc = static_cast<int>((colour >> shift) & 0xFF);
                        const int dc = static_cast<int>((d[i] >> shift) & 0xFF);
                        want |= static_cast<u32>(dc + ((static_cast<int>(a) * (cc - dc)) >> 8)) << shift;
                    }
                    if (got[i] != want)
                        FAIL() << isaName(isa) << ": fill " << std::hex << colour << " over " << d[i] << " gives "
                               << got[i] << ", not " << want;
                }
            }
        }
    }
}

TEST(PixelBlitSimd, BlendedFillRowsOfEveryLengthAndAlignmentLeaveTheirNeighboursAlone) {
    constexpr int kGuard = 8;
    constexpr u32 kCanary = 0x5EC0DE11u;
    std::mt19937 rng(7);
    for (RowIsa isa : vectorIsas()) {
        for (int n = 0; n <= 35; ++n) {
            for (int off = 0; off < 8; ++off) {
                std::vector<u32> d(kGuard + off + n + kGuard, kCanary);
                for (int i = 0; i < n; ++i) d[kGuard + off + i] = randomDestination(rng);
                // Setting bit 24 makes the fill alpha odd, so it is never 0 and the row is always
                // changed.
                const u32 colour = rng() | 0x01000000u;
                std::vector<u32> want = d, got = d;
                pixel::fillBlendRow(RowIsa::Portable, want.data() + kGuard + off, n, colour);
                pixel::fillBlendRow(isa, got.data() + kGuard + off, n, colour);
                ASSERT_EQ(got, want) << isaName(isa) << ", n " << n << ", offset " << off;
            }
        }
    }
}

TEST(PixelBlitSimd, BestFormIsAvailableAndUnavailableFormsFallBack) {
    EXPECT_TRUE(pixel::rowIsaAvailable(RowIsa::Portable));
    EXPECT_TRUE(pixel::rowIsaAvailable(pixel::bestRowIsa()));
#if defined(__x86_64__)
    EXPECT_TRUE(pixel::rowIsaAvailable(RowIsa::Sse2));
    // On x86-64 at least SSE2 exists, so the best form is a vector one.
    EXPECT_NE(pixel::bestRowIsa(), RowIsa::Portable);
#endif
    // Asking for any form gives the blend, available or not.
    for (RowIsa isa : {RowIsa::Portable, RowIsa::Sse2, RowIsa::Avx2}) {
        // Pixels 4..7 are zero on both sides: a clear source over a clear destination stays 0.
        u32 d[9] = {0xFF102030u, 0xFF102030u, 0x00102030u, 0xFF000000u, 0, 0, 0, 0, 0xFF808080u};
        const u32 s[9] = {0x80FFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, 0xFF123456u, 0, 0, 0, 0, 0x02000000u};
        pixel::blendRowAlpha128(isa, d, s, 9);
        // Red: 16 + (128·239 >> 8) = 135 = 0x87; green and blue follow the same rule.
        EXPECT_EQ(d[0], 0xFF878F97u) << isaName(isa);
        // A clear source leaves the opaque destination alone.
        EXPECT_EQ(d[1], 0xFF102030u) << isaName(isa);
        EXPECT_EQ(d[2], 0x80FFFFFFu) << isaName(isa);  // clear destination takes the source
        // An opaque source is copied whole.
        EXPECT_EQ(d[3], 0xFF123456u) << isaName(isa);
        // Alpha 2 over 0x80: 128 + (2·(−128) >> 8) = 127, since the shift rounds down.
        EXPECT_EQ(d[8], 0xFF7F7F7Fu) << isaName(isa);
    }
}
