/*
 * Draws 32-bit ARGB pictures into a target: clipped blits in normal, additive and shadow modes,
 * opaque copies, solid and blended fills, and single pixels. Each blit picks a BlitCase from its
 * modulators, clips the source rectangle into a Rows span and hands that span to a set of loops.
 * The plain 128 blends are defined here in scalar, SSE2 and AVX2 forms, all of which must give the
 * same pixels; the other cases come from the ModKernels tables. The instruction set is detected on
 * first use and then cached, and the functions taking a RowIsa run one row with the set asked for,
 * or with portable code when that set is unavailable.
 */
#include "media/PixelBlit.h"

#include "media/PixelKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PIXEL_HAVE_SSE2 1
#else
#define PIXEL_HAVE_SSE2 0
#endif

// AVX2 loops are built on any x86 with SSE2 (GCC or Clang) and chosen at run time.
#if PIXEL_HAVE_SSE2 && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define PIXEL_HAVE_AVX2 1
#else
#define PIXEL_HAVE_AVX2 0
#endif

namespace pixel {
namespace {

// Alpha sits in the top byte. Every blend below writes a fully opaque result, except where it
// copies the source or keeps the destination.
constexpr std::uint32_t kAlphaMask = 0xFF000000u;

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Clamps each channel to 0..255 and sets alpha to 255.
inline std::uint32_t pack(int r, int g, int b) {
    return kAlphaMask | static_cast<std::uint32_t>(clamp255(r)) << 16 | static_cast<std::uint32_t>(clamp255(g)) << 8 |
        static_cast<std::uint32_t>(clamp255(b));
}

inline int chA(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int chR(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int chG(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int chB(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Where a clipped blit reads and writes.
using Span = Rows;

// Places the source with its top-left corner at (x, y), cuts it to the target and to clip, and
// moves the source pointer by whatever was cut from the top and left. Example: x = -3 and y = 2,
// with a clip covering the whole target, start the source at column 3, row 0. Returns false for a
// null buffer, an empty source or no overlap.
bool clipBlit(const Target& dst, const Source& src, int x, int y, const Box& clip, Span& span) {
    if (!dst.pixels || !src.pixels || src.width <= 0 || src.height <= 0) return false;
    Box box{x, y, src.width, src.height};
    if (!clipBox(dst, clip, box)) return false;
    span.d = dst.pixels + static_cast<std::ptrdiff_t>(box.y) * dst.stride + box.x;
    span.s = src.pixels + static_cast<std::ptrdiff_t>(box.y - y) * src.stride + (box.x - x);
    span.width = box.width;
    span.height = box.height;
    span.dStride = dst.stride;
    span.sStride = src.stride;
    return true;
}

// Scalar form of the common blend; the reference for the vector form.
inline void blendPixel128(std::uint32_t& d, std::uint32_t s) {
    const int a = chA(s);
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    // h is the alpha halved, 0..127, and each channel moves h/128 of the way toward the source,
    // with the shift rounding down. Example: alpha 200 gives h = 100; a channel going from 0
    // toward 255 becomes 25500 >> 7 = 199, and one going from 255 toward 0 becomes 255 - 200 = 55.
    const int h = a >> 1;
    const int r = chR(d) + (((chR(s) - chR(d)) * h) >> 7);
    const int g = chG(d) + (((chG(s) - chG(d)) * h) >> 7);
    const int b = chB(d) + (((chB(s) - chB(d)) * h) >> 7);
    d = kAlphaMask | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
        static_cast<std::uint32_t>(b);
}

// Scalar form of the blend onto a destination with alpha.
inline void blendPixelAlpha128(std::uint32_t& d, std::uint32_t s) {
    const int a = chA(s);
    if (a == 0) return;
    // A destination pixel with alpha 0 takes the source whole, including the source's partial
    // alpha.
    if (a == 255 || chA(d) == 0) {
        d = s;
        return;
    }
    // Here the full alpha weights the difference over 256, and the result is opaque. Example:
    // alpha 128, destination 0 and source 200 give 100.
    d = pack(chR(d) + ((a * (chR(s) - chR(d))) >> 8), chG(d) + ((a * (chG(s) - chG(d))) >> 8),
             chB(d) + ((a * (chB(s) - chB(d))) >> 8));
}

}  // namespace

bool clipBox(const Target& dst, const Box& clip, Box& box) {
    if (box.width <= 0 || box.height <= 0) return false;
    // Bounds are taken in 64 bits so that x + width cannot overflow an int. Example: box (-5, 0,
    // 20, 10), clip (0, 0, 100, 100) and a 10 by 8 target give (0, 0, 10, 8). When the result is
    // false, box is left as it was.
    long long x0 = std::max<long long>({box.x, clip.x, 0});
    long long y0 = std::max<long long>({box.y, clip.y, 0});
    long long x1 = std::min<long long>(
        {static_cast<long long>(box.x) + box.width, static_cast<long long>(clip.x) + clip.width, dst.width});
    long long y1 = std::min<long long>(
        {static_cast<long long>(box.y) + box.height, static_cast<long long>(clip.y) + clip.height, dst.height});
    if (x1 <= x0 || y1 <= y0) return false;
    box = Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

BlitCase chooseBlitCase(const Modulators& m, bool destinationHasAlpha) {
    // 128 is the neutral value of every modulator. Example: alpha 128 with all colours at 128 onto
    // an opaque target gives OpaqueBlend128, alpha 64 gives OpaqueBlend, and red 200 gives
    // OpaqueModulated whatever the alpha.
    if (m.alpha <= 0) return BlitCase::Nothing;
    const bool modulated = m.red != 128 || m.green != 128 || m.blue != 128;
    if (destinationHasAlpha) {
        if (modulated) return BlitCase::AlphaModulated;
        return m.alpha == 128 ? BlitCase::AlphaBlend128 : BlitCase::AlphaBlend;
    }
    if (modulated) return BlitCase::OpaqueModulated;
    return m.alpha == 128 ? BlitCase::OpaqueBlend128 : BlitCase::OpaqueBlend;
}

void blendRow128Portable(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) blendPixel128(d[i], s[i]);
}

void blendRowAlpha128Portable(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) blendPixelAlpha128(d[i], s[i]);
}

namespace {

// A row loop and the loop over the rows of a span built on it.
using RowFn = void (*)(std::uint32_t*, const std::uint32_t*, int);
using RowsFn = void (*)(Span);

template <RowFn Row>
void eachRow(Span sp) {
    // Strides are counted in pixels, and every row gets the same width.
    std::uint32_t* d = sp.d;
    const std::uint32_t* s = sp.s;
    for (int row = 0; row < sp.height; ++row, d += sp.dStride, s += sp.sStride) Row(d, s, sp.width);
}

#if PIXEL_HAVE_SSE2

// Four pixels of the opaque-destination blend, one channel per 16-bit lane.
inline __m128i blend4(__m128i sv, __m128i dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i sa = _mm_srli_epi32(sv, 24);
    const __m128i isClear = _mm_cmpeq_epi32(sa, zero);
    const __m128i isFull = _mm_cmpeq_epi32(sa, _mm_set1_epi32(255));
    // Each pixel's four bytes widen into four 16-bit lanes: the low half holds the first two
    // pixels and the high half the last two.
    const __m128i sLo = _mm_unpacklo_epi8(sv, zero);
    const __m128i sHi = _mm_unpackhi_epi8(sv, zero);
    const __m128i dLo = _mm_unpacklo_epi8(dv, zero);
    const __m128i dHi = _mm_unpackhi_epi8(dv, zero);
    // The shuffle mask 0xFF copies lane 3, the alpha, over all four lanes of each pixel, and the
    // shift then gives h as in the scalar form.
    const __m128i aLo = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF), 1);
    const __m128i aHi = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF), 1);
    // (c - D) * (A >> 1) lies within +-32385: it fits a signed 16-bit lane, and
    // the arithmetic shift floors as the scalar form does.
    const __m128i rLo = _mm_add_epi16(dLo, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sLo, dLo), aLo), 7));
    const __m128i rHi = _mm_add_epi16(dHi, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sHi, dHi), aHi), 7));
    // packus narrows the lanes back to bytes with saturation, and the alpha byte is forced to 255.
    __m128i r = _mm_or_si128(_mm_packus_epi16(rLo, rHi), alpha);
    // Opaque source pixels take the source, and clear ones keep the destination, alpha included,
    // just as the scalar early returns do.
    r = _mm_or_si128(_mm_and_si128(isFull, sv), _mm_andnot_si128(isFull, r));
    return _mm_or_si128(_mm_and_si128(isClear, dv), _mm_andnot_si128(isClear, r));
}

// Four pixels of the blend onto a destination with alpha. The high half of
// (2 (c - D)) * (A << 7) is floor(A (c - D) / 256) exactly: both factors fit a
// signed 16-bit lane and the product is taken in 32 bits.
inline __m128i blendAlpha4(__m128i sv, __m128i dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i am = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i sa = _mm_srli_epi32(sv, 24);
    const __m128i isClear = _mm_cmpeq_epi32(sa, zero);
    const __m128i takeSource =
        _mm_or_si128(_mm_cmpeq_epi32(sa, _mm_set1_epi32(255)), _mm_cmpeq_epi32(_mm_and_si128(dv, am), zero));
    const __m128i sLo = _mm_unpacklo_epi8(sv, zero);
    const __m128i sHi = _mm_unpackhi_epi8(sv, zero);
    const __m128i dLo = _mm_unpacklo_epi8(dv, zero);
    const __m128i dHi = _mm_unpackhi_epi8(dv, zero);
    // A << 7 is at most 32640 and 2 (c - D) lies within +-510, so both fit signed 16-bit lanes.
    // Example: A = 128 and c - D = 200 give (400 * 16384) >> 16 = 100.
    const __m128i aLo = _mm_slli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF), 7);
    const __m128i aHi = _mm_slli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF), 7);
    const __m128i rLo = _mm_add_epi16(dLo, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(sLo, dLo), 1), aLo));
    const __m128i rHi = _mm_add_epi16(dHi, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(sHi, dHi), 1), aHi));
    __m128i r = _mm_or_si128(_mm_packus_epi16(rLo, rHi), am);
    r = _mm_or_si128(_mm_and_si128(takeSource, sv), _mm_andnot_si128(takeSource, r));
    return _mm_or_si128(_mm_and_si128(isClear, dv), _mm_andnot_si128(isClear, r));
}

// True when the alpha bytes of all four pixels equal those of want. A movemask of 0xFFFF means all
// sixteen bytes compared equal.
inline bool allAlpha(__m128i v, __m128i want) {
    const __m128i am = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, am), want)) == 0xFFFF;
}

inline __m128i load4(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Both blends of a row, four pixels a step. Eight clear or eight opaque
// pixels cost one test; a fully opaque source pixel is always copied and a
// clear one always skipped, whatever the destination.
template <bool DstAlpha>
inline __m128i blend(__m128i sv, __m128i dv) {
    if constexpr (DstAlpha) return blendAlpha4(sv, dv);
    else return blend4(sv, dv);
}

template <bool DstAlpha>
inline void rowSse2(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i am = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i s0 = load4(s + i);
        const __m128i s1 = load4(s + i + 4);
        // The OR of eight alpha bytes is zero only when every one is zero, and their AND is 255
        // only when every one is 255.
        if (allAlpha(_mm_or_si128(s0, s1), zero)) continue;
        if (allAlpha(_mm_and_si128(s0, s1), am)) {
            store4(d + i, s0);
            store4(d + i + 4, s1);
            continue;
        }
        store4(d + i, blend<DstAlpha>(s0, load4(d + i)));
        store4(d + i + 4, blend<DstAlpha>(s1, load4(d + i + 4)));
    }
    // One more four-pixel step, then up to three pixels in the scalar form.
    if (i + 4 <= n) {
        store4(d + i, blend<DstAlpha>(load4(s + i), load4(d + i)));
        i += 4;
    }
    for (; i < n; ++i) {
        if (DstAlpha) blendPixelAlpha128(d[i], s[i]);
        else blendPixel128(d[i], s[i]);
    }
}

// Plain functions, so that their addresses fit RowFn.
void rowSse2Opaque(std::uint32_t* d, const std::uint32_t* s, int n) { rowSse2<false>(d, s, n); }
void rowSse2Alpha(std::uint32_t* d, const std::uint32_t* s, int n) { rowSse2<true>(d, s, n); }

#endif  // PIXEL_HAVE_SSE2

#if PIXEL_HAVE_AVX2
// Only the functions marked with this are built for AVX2, so the rest of the file runs on any SSE2
// machine. The row loops are reached only through kAvx2, which kernels returns only once detection
// has found AVX2.
#define PIXEL_AVX2 __attribute__((target("avx2")))

// The same blends eight pixels at a time. unpack and pack work within each
// 128-bit half, so the halves go through untouched and come back in order.
PIXEL_AVX2 inline __m256i spreadLo(__m256i v) {
    // Byte 0 of pixels 0, 1 (and 4, 5) into all four words of each.
    const __m256i idx = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                         0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    return _mm256_shuffle_epi8(v, idx);
}

// Does the same for pixels 2 and 3 of each half, bytes 8 and 12, matching unpackhi. An index of -1
// zeroes its byte, so each 16-bit lane holds just the one byte.
PIXEL_AVX2 inline __m256i spreadHi(__m256i v) {
    const __m256i idx = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                         8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    return _mm256_shuffle_epi8(v, idx);
}

PIXEL_AVX2 inline __m256i blend8(__m256i sv, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sa = _mm256_srli_epi32(sv, 24);
    // A shift of 25 gives alpha >> 1, the h of the scalar form, in the low byte of each pixel.
    const __m256i h = _mm256_srli_epi32(sv, 25);
    const __m256i sLo = _mm256_unpacklo_epi8(sv, zero);
    const __m256i sHi = _mm256_unpackhi_epi8(sv, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(dv, zero);
    const __m256i dHi = _mm256_unpackhi_epi8(dv, zero);
    const __m256i rLo =
        _mm256_add_epi16(dLo, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sLo, dLo), spreadLo(h)), 7));
    const __m256i rHi =
        _mm256_add_epi16(dHi, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(sHi, dHi), spreadHi(h)), 7));
    __m256i r = _mm256_or_si256(_mm256_packus_epi16(rLo, rHi), _mm256_set1_epi32(static_cast<int>(kAlphaMask)));
    // blendv picks each byte by the top bit of its mask, and the compares fill whole pixels. So
    // opaque sources are copied and clear ones keep the destination.
    r = _mm256_blendv_epi8(r, sv, _mm256_cmpeq_epi32(sa, _mm256_set1_epi32(255)));
    return _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(sa, zero));
}

PIXEL_AVX2 inline __m256i blendAlpha8(__m256i sv, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i am = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    const __m256i sa = _mm256_srli_epi32(sv, 24);
    const __m256i sLo = _mm256_unpacklo_epi8(sv, zero);
    const __m256i sHi = _mm256_unpackhi_epi8(sv, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(dv, zero);
    const __m256i dHi = _mm256_unpackhi_epi8(dv, zero);
    // Spreads the alpha itself and shifts it by 7, as blendAlpha4 does.
    const __m256i aLo = _mm256_slli_epi16(spreadLo(sa), 7);
    const __m256i aHi = _mm256_slli_epi16(spreadHi(sa), 7);
    const __m256i rLo =
        _mm256_add_epi16(dLo, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(sLo, dLo), 1), aLo));
    const __m256i rHi =
        _mm256_add_epi16(dHi, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(sHi, dHi), 1), aHi));
    __m256i r = _mm256_or_si256(_mm256_packus_epi16(rLo, rHi), am);
    const __m256i takeSource = _mm256_or_si256(_mm256_cmpeq_epi32(sa, _mm256_set1_epi32(255)),
                                               _mm256_cmpeq_epi32(_mm256_and_si256(dv, am), zero));
    r = _mm256_blendv_epi8(r, sv, takeSource);
    return _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(sa, zero));
}

PIXEL_AVX2 inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
PIXEL_AVX2 inline void store8(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Eight pixels a step; eight clear or opaque pixels cost one test. A row
// whose length is not a multiple of eight ends with the last eight pixels,
// blended from the destination as it was before the row and stored after it:
// where they overlap the step before they give the same words.
template <bool DstAlpha>
PIXEL_AVX2 inline __m256i blend(__m256i sv, __m256i dv) {
    if constexpr (DstAlpha) return blendAlpha8(sv, dv);
    else return blend8(sv, dv);
}

template <bool DstAlpha>
PIXEL_AVX2 inline void rowAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
    // Fewer than eight pixels make no full step, so the SSE2 loop, which is always built alongside
    // AVX2, handles them.
    if (n < 8) {
        rowSse2<DstAlpha>(d, s, n);
        return;
    }
    const __m256i am = _mm256_set1_epi32(static_cast<int>(kAlphaMask));
    // Example: n = 21 gives a body of 16, and the tail covers pixels 13..20, overlapping pixels
    // 13..15 of the second step.
    const int body = n & ~7;
    __m256i tail = _mm256_setzero_si256();
    // Computed before the body touches the destination, so the overlapping pixels are blended
    // once, from their original values.
    if (body != n) tail = blend<DstAlpha>(load8(s + n - 8), load8(d + n - 8));
    int i = 0;
    // Rows of opaque images: thirty-two pixels copied after one test.
    while (i + 32 <= body) {
        const __m256i s0 = load8(s + i), s1 = load8(s + i + 8);
        const __m256i s2 = load8(s + i + 16), s3 = load8(s + i + 24);
        // testc is true when every alpha bit is set in the AND of all 32 pixels. At the first
        // mixed group, the eight-pixel loop carries on from the same i.
        if (!_mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(s0, s1), _mm256_and_si256(s2, s3)), am)) break;
        store8(d + i, s0);
        store8(d + i + 8, s1);
        store8(d + i + 16, s2);
        store8(d + i + 24, s3);
        i += 32;
    }
    for (; i < body; i += 8) {
        const __m256i sv = load8(s + i);
        // testz means all eight alphas are zero, so nothing changes; testc below means all eight
        // are opaque.
        if (_mm256_testz_si256(sv, am)) continue;
        if (_mm256_testc_si256(sv, am)) {
            store8(d + i, sv);
            continue;
        }
        store8(d + i, blend<DstAlpha>(sv, load8(d + i)));
    }
    if (body != n) store8(d + n - 8, tail);
}

PIXEL_AVX2 void rowAvx2Opaque(std::uint32_t* d, const std::uint32_t* s, int n) { rowAvx2<false>(d, s, n); }
PIXEL_AVX2 void rowAvx2Alpha(std::uint32_t* d, const std::uint32_t* s, int n) { rowAvx2<true>(d, s, n); }

template <bool DstAlpha>
PIXEL_AVX2 void rowsAvx2(Span sp) {
    // Carries the AVX2 target, like the row loop it calls, and does not go through eachRow.
    std::uint32_t* d = sp.d;
    const std::uint32_t* s = sp.s;
    for (int row = 0; row < sp.height; ++row, d += sp.dStride, s += sp.sStride) rowAvx2<DstAlpha>(d, s, sp.width);
}

#endif  // PIXEL_HAVE_AVX2

// The row loops of one instruction set: single rows for each kind of destination, and the matching
// loops over whole spans.
struct Kernels {
    RowFn opaqueRow;
    RowFn alphaRow;
    RowsFn opaqueRows;
    RowsFn alphaRows;
};

const Kernels kPortable{blendRow128Portable, blendRowAlpha128Portable, eachRow<blendRow128Portable>,
                        eachRow<blendRowAlpha128Portable>};
#if PIXEL_HAVE_SSE2
const Kernels kSse2{rowSse2Opaque, rowSse2Alpha, eachRow<rowSse2Opaque>, eachRow<rowSse2Alpha>};
#endif
#if PIXEL_HAVE_AVX2
const Kernels kAvx2{rowAvx2Opaque, rowAvx2Alpha, rowsAvx2<false>, rowsAvx2<true>};
#endif

RowIsa detectRowIsa() {
#if PIXEL_HAVE_AVX2
    // Initialized first so the support check holds even if this runs during static initialization.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return RowIsa::Avx2;
#endif
#if PIXEL_HAVE_SSE2
    return RowIsa::Sse2;
#else
    return RowIsa::Portable;
#endif
}

const Kernels& kernels(RowIsa isa) {
    // A set that is not built or not supported falls back to the portable loops.
    if (!rowIsaAvailable(isa)) isa = RowIsa::Portable;
    switch (isa) {
#if PIXEL_HAVE_AVX2
    case RowIsa::Avx2: return kAvx2;
#endif
#if PIXEL_HAVE_SSE2
    case RowIsa::Sse2: return kSse2;
#endif
    default: return kPortable;
    }
}

const Kernels& bestKernels() {
    // Chosen on the first call and kept, so later calls skip detection.
    static const Kernels& k = kernels(bestRowIsa());
    return k;
}

}  // namespace

bool rowIsaAvailable(RowIsa isa) {
    switch (isa) {
    case RowIsa::Portable: return true;
    case RowIsa::Sse2: return PIXEL_HAVE_SSE2 != 0;
    // Avx2 needs both the build and the processor, which bestRowIsa reports, while Sse2 depends on
    // the build alone.
    case RowIsa::Avx2: return bestRowIsa() == RowIsa::Avx2;
    }
    return false;
}

RowIsa bestRowIsa() {
    static const RowIsa best = detectRowIsa();
    return best;
}

// Uses the cached best set. The forms that take a RowIsa run the set asked for, or portable code
// when that set is unavailable.
void blendRow128(std::uint32_t* d, const std::uint32_t* s, int n) { bestKernels().opaqueRow(d, s, n); }

void blendRow128(RowIsa isa, std::uint32_t* d, const std::uint32_t* s, int n) { kernels(isa).opaqueRow(d, s, n); }

void blendRowAlpha128(RowIsa isa, std::uint32_t* d, const std::uint32_t* s, int n) { kernels(isa).alphaRow(d, s, n); }

namespace {

const ModKernels& modKernels(RowIsa isa) {
    if (!rowIsaAvailable(isa)) isa = RowIsa::Portable;
#if PIXEL_HAVE_SSE2
    // A table fixed at compile time from kern::VectorKernels for 128-bit vectors.
    static constexpr ModKernels kSse2Mod = kern::VectorKernels<kern::V128>::table;
#endif
    switch (isa) {
    case RowIsa::Avx2:
        // When avx2ModKernels gives nothing, Avx2 falls through to the SSE2 table.
        if (const ModKernels* k = avx2ModKernels()) return *k;
        [[fallthrough]];
#if PIXEL_HAVE_SSE2
    case RowIsa::Sse2: return kSse2Mod;
#endif
    default: return kern::kScalarModKernels;
    }
}

const ModKernels& bestModKernels() {
    static const ModKernels& k = modKernels(bestRowIsa());
    return k;
}

// The rows of one normal blit case in the given kernels.
void normalRows(const Kernels& plain, const ModKernels& mod, BlitCase which, const Rows& r, const Modulators& m) {
    // The 128 cases use this file's loops; the others use the fade and tint tables, with index 0
    // for an opaque destination and 1 for one with alpha.
    switch (which) {
    case BlitCase::Nothing: return;
    case BlitCase::OpaqueBlend128: plain.opaqueRows(r); return;
    case BlitCase::AlphaBlend128: plain.alphaRows(r); return;
    case BlitCase::OpaqueBlend: mod.fade[0](r, m); return;
    case BlitCase::AlphaBlend: mod.fade[1](r, m); return;
    case BlitCase::OpaqueModulated: mod.tint[0](r, m); return;
    case BlitCase::AlphaModulated: mod.tint[1](r, m); return;
    }
}

bool modulated(const Modulators& m) { return m.red != 128 || m.green != 128 || m.blue != 128; }

// A negative count becomes 0, so the loops do nothing. Strides are unused for a single row.
Rows oneRow(std::uint32_t* d, const std::uint32_t* s, int n) { return Rows{d, s, n < 0 ? 0 : n, 1, 0, 0}; }

}  // namespace

void blitNormal(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y, const Box& clip,
                const Modulators& m) {
    const BlitCase which = chooseBlitCase(m, destinationHasAlpha);
    // The case is chosen before clipping, so a blit that draws nothing costs no more than this.
    if (which == BlitCase::Nothing) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    normalRows(bestKernels(), bestModKernels(), which, sp, m);
}

void blitAdditive(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y, const Box& clip,
                  const Modulators& m) {
    if (m.alpha <= 0) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    // At alpha 128 with no tint, the precomputed additive form is used. sp.s - src.pixels is the
    // offset of the clipped start, and it is applied to src.added, which must share the pixels'
    // layout.
    if (src.added && m.alpha == 128 && !modulated(m)) {
        bestModKernels().added[destinationHasAlpha](sp, src.added + (sp.s - src.pixels));
        return;
    }
    // Indexed first by destination alpha, then by whether any colour modulator differs from 128.
    bestModKernels().add[destinationHasAlpha][modulated(m)](sp, m);
}

void blitShadow(const Target& dst, const Source& src, int x, int y, const Box& clip, int alphaMod) {
    if (alphaMod <= 0) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    // Only the alpha modulator matters here; the colours are set to the neutral 128.
    bestModKernels().shadow(sp, Modulators{alphaMod, 128, 128, 128});
}

void blitRow(RowIsa isa, BlitCase which, const Modulators& m, std::uint32_t* d, const std::uint32_t* s, int n) {
    normalRows(kernels(isa), modKernels(isa), which, oneRow(d, s, n), m);
}

void additiveRow(RowIsa isa, bool destinationHasAlpha, const Modulators& m, std::uint32_t* d, const std::uint32_t* s,
                 int n) {
    if (m.alpha <= 0) return;
    modKernels(isa).add[destinationHasAlpha][modulated(m)](oneRow(d, s, n), m);
}

void makeAdditiveForm(const std::uint32_t* pixels, std::size_t count, std::uint32_t* out) {
    // out must hold count pixels.
    for (std::size_t i = 0; i < count; ++i) out[i] = kern::additiveForm(pixels[i]);
}

void additiveFormRow(RowIsa isa, bool destinationHasAlpha, std::uint32_t* d, const std::uint32_t* s,
                     const std::uint32_t* a, int n) {
    modKernels(isa).added[destinationHasAlpha](oneRow(d, s, n), a);
}

void shadowRow(RowIsa isa, int alphaMod, std::uint32_t* d, const std::uint32_t* s, int n) {
    if (alphaMod <= 0) return;
    modKernels(isa).shadow(oneRow(d, s, n), Modulators{alphaMod, 128, 128, 128});
}

void copyOpaque(const Target& dst, const Source& src, int x, int y, const Box& clip) {
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    // Rows are copied exactly, alpha included, with no blending.
    const std::size_t bytes = static_cast<std::size_t>(sp.width) * 4;
    for (int row = 0; row < sp.height; ++row) {
        std::memcpy(sp.d, sp.s, bytes);
        sp.d += sp.dStride;
        sp.s += sp.sStride;
    }
}

void fillSolid(const Target& dst, const Box& box, std::uint32_t argb) {
    Box b = box;
    // Fills clip to the target only; there is no clip box.
    const Box all{0, 0, dst.width, dst.height};
    if (!dst.pixels || !clipBox(dst, all, b)) return;
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(b.y) * dst.stride + b.x;
    // Every pixel becomes exactly argb, alpha included.
    for (int r = 0; r < b.height; ++r, row += dst.stride) std::fill(row, row + b.width, argb);
}

void fillBlend(const Target& dst, const Box& box, std::uint32_t argb) {
    // A clear colour changes nothing, so the function returns before clipping.
    if (chA(argb) == 0) return;
    Box b = box;
    const Box all{0, 0, dst.width, dst.height};
    if (!dst.pixels || !clipBox(dst, all, b)) return;
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(b.y) * dst.stride + b.x;
    // There is no source, so its pointer is null and its stride 0.
    bestModKernels().fill(Rows{row, nullptr, b.width, b.height, dst.stride, 0}, argb);
}

void fillBlendRow(RowIsa isa, std::uint32_t* d, int n, std::uint32_t argb) {
    if (chA(argb) != 0) modKernels(isa).fill(oneRow(d, nullptr, n), argb);
}

void blendPixel(const Target& dst, int x, int y, std::uint32_t argb) {
    // Points outside the target are ignored.
    if (!dst.pixels || x < 0 || y < 0 || x >= dst.width || y >= dst.height) return;
    std::uint32_t& d = dst.pixels[static_cast<std::ptrdiff_t>(y) * dst.stride + x];
    const int a = chA(argb);
    if (a == 255) {
        d = argb;
        return;
    }
    // The source is weighted by a and the destination by 256 - a, and the result is opaque.
    // Example: a = 128 with source red 255 onto red 0 gives (255 * 128) >> 8 = 127.
    const int na = 256 - a;
    d = pack((chR(argb) * a + chR(d) * na) >> 8, (chG(argb) * a + chG(d) * na) >> 8,
             (chB(argb) * a + chB(d) * na) >> 8);
}

}  // namespace pixel
