// The per-pixel rules of the faded, tinted, additive and shadow blits, and
// their row loops written once over a vector type. PixelBlit.cpp builds the
// portable and SSE2 forms, PixelBlitAvx2.cpp (compiled for AVX2) the AVX2 form.
//
// Everything here has internal linkage on purpose: the AVX2 file compiles the
// same code with other instructions, and no copy of it may be shared with the
// other file through the linker. For the same reason nothing here calls an
// inline function of external linkage (std::min, pixel::sat).
//
// The vector forms take modulators in 0..256 (alpha 1..256): every product
// of a channel or an alpha with a modulator then fits an unsigned 16-bit lane.
// Other modulators use the scalar rows.
#ifndef BRISKLANE_MEDIA_PIXELKERNELS_H
#define BRISKLANE_MEDIA_PIXELKERNELS_H

#include <cstdint>

#include "media/PixelBlit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace pixel {

// A clipped blit: where it reads and writes, in pixels.
struct Rows {
    std::uint32_t* d;
    const std::uint32_t* s;
    int width;
    int height;
    int dStride;
    int sStride;
};

// The row loops of one instruction set for the cases beyond the plain blend.
// fade: not modulated, alphaMod != 128; tint: colour-modulated; indices are
// [destination has alpha] and, for add, [modulated].
using ModRowsFn = void (*)(const Rows&, const Modulators&);
// The plain additive rows with the source's additive form, which lies at
// `added` in the layout of r.s (same stride).
using AddedRowsFn = void (*)(const Rows&, const std::uint32_t* added);
// The blended fill of the rows with one colour (r.s is not read).
using FillRowsFn = void (*)(const Rows&, std::uint32_t argb);
struct ModKernels {
    ModRowsFn fade[2];
    ModRowsFn tint[2];
    ModRowsFn add[2][2];
    ModRowsFn shadow;  // alphaMod in Modulators::alpha
    AddedRowsFn added[2];  // [destination has alpha]
    FillRowsFn fill;
};

// The AVX2 forms, or null when this build has none.
const ModKernels* avx2ModKernels();

namespace {
namespace kern {

using u32 = std::uint32_t;

constexpr u32 kAlphaMask = 0xFF000000u;
constexpr int kFull = 32640;  // 255 * 128
constexpr int kVisible = 128;

inline int lo(int a, int b) { return a < b ? a : b; }
inline int hi(int a, int b) { return a < b ? b : a; }
inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int saturate(int v) { return v < 32768 ? (v < 0 ? 0 : v >> 7) : 255; }

inline u32 pack(int r, int g, int b) {
    return kAlphaMask | static_cast<u32>(clamp255(r)) << 16 | static_cast<u32>(clamp255(g)) << 8 |
        static_cast<u32>(clamp255(b));
}

inline int chA(u32 p) { return static_cast<int>(p >> 24); }
inline int chR(u32 p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int chG(u32 p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int chB(u32 p) { return static_cast<int>(p & 0xFF); }

inline u32 modulatedFull(u32 p, const Modulators& m) {
    return kAlphaMask | static_cast<u32>(saturate(chR(p) * m.red)) << 16 |
        static_cast<u32>(saturate(chG(p) * m.green)) << 8 | static_cast<u32>(saturate(chB(p) * m.blue));
}

// ---------------------------------------------------------------- the rules

// Not modulated, alphaMod != 128.
template <bool DstAlpha>
inline void fadePixel(u32& d, u32 s, const Modulators& m) {
    const int e = chA(s) * m.alpha;
    if (e < kVisible) return;
    if (e >= kFull || (DstAlpha && chA(d) == 0)) {
        d = s;
        return;
    }
    const int k = e >> 7;
    d = pack(chR(d) + ((k * (chR(s) - chR(d))) >> 8), chG(d) + ((k * (chG(s) - chG(d))) >> 8),
             chB(d) + ((k * (chB(s) - chB(d))) >> 8));
}

// Colour-modulated.
template <bool DstAlpha>
inline void tintPixel(u32& d, u32 s, const Modulators& m) {
    const int e = chA(s) * m.alpha;
    if (e < kVisible) return;
    if (e >= kFull) {
        d = modulatedFull(s, m);
        return;
    }
    if constexpr (DstAlpha) {
        if (chA(d) == 0) {
            d = s;
            return;
        }
        const int k = e >> 7;
        d = pack(saturate(m.red * (chR(d) + ((k * (chR(s) - chR(d))) >> 8))),
                 saturate(m.green * (chG(d) + ((k * (chG(s) - chG(d))) >> 8))),
                 saturate(m.blue * (chB(d) + ((k * (chB(s) - chB(d))) >> 8))));
    } else {
        const int k = e / 128;
        d = pack(chR(d) + ((k * (chR(s) * m.red / 128 - chR(d))) >> 8),
                 chG(d) + ((k * (chG(s) * m.green / 128 - chG(d))) >> 8),
                 chB(d) + ((k * (chB(s) * m.blue / 128 - chB(d))) >> 8));
    }
}

inline int added(int c, int e) { return e >= kFull ? c : (((e / 128) * c) >> 8); }

template <bool DstAlpha, bool Modulated>
inline void addPixel(u32& d, u32 s, const Modulators& m) {
    const int e = chA(s) * m.alpha;
    if (e < kVisible) return;
    if (DstAlpha && chA(d) == 0) {
        d = s;
        return;
    }
    if constexpr (Modulated) {
        d = pack(lo(255, chR(d) + hi(0, added(chR(s), e) * m.red / 128)),
                 lo(255, chG(d) + hi(0, added(chG(s), e) * m.green / 128)),
                 lo(255, chB(d) + hi(0, added(chB(s), e) * m.blue / 128)));
    } else {
        d = pack(lo(255, chR(d) + added(chR(s), e)), lo(255, chG(d) + added(chG(s), e)),
                 lo(255, chB(d) + added(chB(s), e)));
    }
}

// The additive form of one pixel: what addPixel adds with every modulator
// at 128, alpha 255 unless nothing is added (then the word is 0).
inline u32 additiveForm(u32 s) {
    const int a = chA(s);
    if (a == 0) return 0;
    const int e = a * 128;
    return kAlphaMask | static_cast<u32>(added(chR(s), e)) << 16 | static_cast<u32>(added(chG(s), e)) << 8 |
        static_cast<u32>(added(chB(s), e));
}

// addPixel with every modulator at 128, from the source and its additive
// form p: a byte-wise saturating add (the 255 in p's alpha makes the alpha
// 255).
template <bool DstAlpha>
inline void addedPixel(u32& d, u32 s, u32 p) {
    if (p == 0) return;
    if (DstAlpha && chA(d) == 0) {
        d = s;
        return;
    }
    u32 r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const u32 v = ((d >> shift) & 0xFFu) + ((p >> shift) & 0xFFu);
        r |= (v > 255u ? 255u : v) << shift;
    }
    d = r;
}

inline void shadowPixel(u32& d, u32 s, const Modulators& m) {
    const int h = chA(s) * m.alpha;
    if (h < 256) return;
    const int keep = 256 - lo(256, h >> 8);
    d = kAlphaMask | static_cast<u32>((chR(d) * keep) >> 8) << 16 | static_cast<u32>((chG(d) * keep) >> 8) << 8 |
        static_cast<u32>((chB(d) * keep) >> 8);
}

// The blended fill with colour c of alpha a (1..255): D_c += (a * (c - D_c)) >> 8, alpha 255.
inline void fillPixel(u32& d, int a, int r, int g, int b) {
    d = pack(chR(d) + ((a * (r - chR(d))) >> 8), chG(d) + ((a * (g - chG(d))) >> 8),
             chB(d) + ((a * (b - chB(d))) >> 8));
}

// ---------------------------------------------------------------- scalar rows

template <class Px>
inline void scalarRows(const Rows& r, const Modulators& m, Px px) {
    u32* d = r.d;
    const u32* s = r.s;
    for (int row = 0; row < r.height; ++row, d += r.dStride, s += r.sStride)
        for (int i = 0; i < r.width; ++i) px(d[i], s[i], m);
}

template <bool DstAlpha>
void fadeRowsScalar(const Rows& r, const Modulators& m) {
    scalarRows(r, m, fadePixel<DstAlpha>);
}
template <bool DstAlpha>
void tintRowsScalar(const Rows& r, const Modulators& m) {
    scalarRows(r, m, tintPixel<DstAlpha>);
}
template <bool DstAlpha, bool Modulated>
void addRowsScalar(const Rows& r, const Modulators& m) {
    scalarRows(r, m, addPixel<DstAlpha, Modulated>);
}
inline void shadowRowsScalar(const Rows& r, const Modulators& m) { scalarRows(r, m, shadowPixel); }

template <bool DstAlpha>
void addedRowsScalar(const Rows& r, const u32* p) {
    u32* d = r.d;
    const u32* s = r.s;
    for (int row = 0; row < r.height; ++row, d += r.dStride, s += r.sStride, p += r.sStride)
        for (int i = 0; i < r.width; ++i) addedPixel<DstAlpha>(d[i], s[i], p[i]);
}

inline void fillRowsScalar(const Rows& r, u32 argb) {
    const int a = chA(argb), cr = chR(argb), cg = chG(argb), cb = chB(argb);
    u32* d = r.d;
    for (int row = 0; row < r.height; ++row, d += r.dStride)
        for (int i = 0; i < r.width; ++i) fillPixel(d[i], a, cr, cg, cb);
}

// ---------------------------------------------------------------- vector types
//
// Pixels are widened to one channel per 16-bit lane (B, G, R, A) with
// unpacklo/unpackhi, worked on, and packed back with unsigned saturation. In
// AVX2 these work within each 128-bit half, so the pixel order comes back
// unchanged.

#if defined(__SSE2__)
struct V128 {
    using T = __m128i;
    static constexpr int kPixels = 4;
    static T load(const u32* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
    static void store(u32* p, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }
    static T zero() { return _mm_setzero_si128(); }
    static T set32(u32 v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static T set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    // Per pixel lanes b, g, r, a.
    static T setBgra(int b, int g, int r, int a) {
        return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                              static_cast<short>(a), static_cast<short>(b), static_cast<short>(g),
                              static_cast<short>(r), static_cast<short>(a));
    }
    static T wideLo(T v) { return _mm_unpacklo_epi8(v, zero()); }
    static T wideHi(T v) { return _mm_unpackhi_epi8(v, zero()); }
    static T narrow(T l, T h) { return _mm_packus_epi16(l, h); }
    static T narrowMask(T l, T h) { return _mm_packs_epi16(l, h); }
    static T alpha16(T w) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xFF), 0xFF); }
    static T add(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub(T a, T b) { return _mm_sub_epi16(a, b); }
    static T mul(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T mulhi(T a, T b) { return _mm_mulhi_epi16(a, b); }
    template <int N>
    static T shr(T a) {
        return _mm_srli_epi16(a, N);
    }
    template <int N>
    static T shl(T a) {
        return _mm_slli_epi16(a, N);
    }
    static T eq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static T gt16(T a, T b) { return _mm_cmpgt_epi16(a, b); }
    static T eq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T select(T mask, T a, T b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    static T addSat8(T a, T b) { return _mm_adds_epu8(a, b); }
    static T shr32_24(T a) { return _mm_srli_epi32(a, 24); }
    static T shl32_16(T a) { return _mm_slli_epi32(a, 16); }
    static T min16(T a, T b) { return _mm_min_epi16(a, b); }
    static T shr32_7(T a) { return _mm_srli_epi32(a, 7); }
    static T gt32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    // A 32-bit value per pixel (below 32768) into the four 16-bit lanes of
    // that pixel, for the pixels of wideLo and of wideHi.
    static T spreadLo(T v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi32(v, v), 0), 0); }
    static T spreadHi(T v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi32(v, v), 0), 0); }
    static bool allClear(T s) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, set32(kAlphaMask)), zero())) == 0xFFFF;
    }
    static bool allOpaque(T s) {
        const T am = set32(kAlphaMask);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, am), am)) == 0xFFFF;
    }
};
#endif

#if defined(__AVX2__)
struct V256 {
    using T = __m256i;
    static constexpr int kPixels = 8;
    static T load(const u32* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
    static void store(u32* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
    static T zero() { return _mm256_setzero_si256(); }
    static T set32(u32 v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static T set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static T setBgra(int b, int g, int r, int a) {
        const long long q = static_cast<long long>(static_cast<std::uint16_t>(b)) |
            static_cast<long long>(static_cast<std::uint16_t>(g)) << 16 |
            static_cast<long long>(static_cast<std::uint16_t>(r)) << 32 |
            static_cast<long long>(static_cast<std::uint16_t>(a)) << 48;
        return _mm256_set1_epi64x(q);
    }
    static T wideLo(T v) { return _mm256_unpacklo_epi8(v, zero()); }
    static T wideHi(T v) { return _mm256_unpackhi_epi8(v, zero()); }
    static T narrow(T l, T h) { return _mm256_packus_epi16(l, h); }
    static T narrowMask(T l, T h) { return _mm256_packs_epi16(l, h); }
    static T alpha16(T w) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(w, 0xFF), 0xFF); }
    static T add(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T mul(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T mulhi(T a, T b) { return _mm256_mulhi_epi16(a, b); }
    template <int N>
    static T shr(T a) {
        return _mm256_srli_epi16(a, N);
    }
    template <int N>
    static T shl(T a) {
        return _mm256_slli_epi16(a, N);
    }
    static T eq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static T gt16(T a, T b) { return _mm256_cmpgt_epi16(a, b); }
    static T eq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T select(T mask, T a, T b) { return _mm256_blendv_epi8(b, a, mask); }
    static T addSat8(T a, T b) { return _mm256_adds_epu8(a, b); }
    static T shr32_24(T a) { return _mm256_srli_epi32(a, 24); }
    static T shl32_16(T a) { return _mm256_slli_epi32(a, 16); }
    static T min16(T a, T b) { return _mm256_min_epi16(a, b); }
    static T shr32_7(T a) { return _mm256_srli_epi32(a, 7); }
    static T gt32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T spreadLo(T v) {
        return _mm256_shuffle_epi8(v,
                                   _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                                    0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    }
    static T spreadHi(T v) {
        return _mm256_shuffle_epi8(v,
                                   _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                                                    8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    }
    static bool allClear(T s) { return _mm256_testz_si256(s, set32(kAlphaMask)) != 0; }
    static bool allOpaque(T s) { return _mm256_testc_si256(s, set32(kAlphaMask)) != 0; }
};
#endif

// Whether the vector forms take these modulators.
inline bool vectorModulators(const Modulators& m, bool colours) {
    const auto in = [](int v) { return v >= 0 && v <= 256; };
    return m.alpha >= 1 && m.alpha <= 256 && (!colours || (in(m.red) && in(m.green) && in(m.blue)));
}

// Runs op over the rows, a vector of pixels a step; all-clear vectors are
// skipped, and all-opaque ones take op.opaque() when op.opaqueFast says that
// opaque source pixels are full. A row whose length is not a multiple of the vector ends with its
// last whole vector, worked from the destination as it was before the row
// and stored after it: where it overlaps the step before it gives the same
// words. Rows shorter than a vector go pixel by pixel.
template <class V, class Op>
inline void vectorRows(const Rows& r, const Op& op) {
    using T = typename V::T;
    constexpr int P = V::kPixels;
    u32* d = r.d;
    const u32* s = r.s;
    const int n = r.width;
    const int body = n - n % P;
    for (int row = 0; row < r.height; ++row, d += r.dStride, s += r.sStride) {
        if (n < P) {
            for (int i = 0; i < n; ++i) op.pixel(d[i], s[i]);
            continue;
        }
        T tail = V::zero();
        if (body != n) tail = op.vec(V::load(s + n - P), V::load(d + n - P));
        for (int i = 0; i < body; i += P) {
            const T sv = V::load(s + i);
            if (V::allClear(sv)) continue;
            if (op.opaqueFast && V::allOpaque(sv)) {
                V::store(d + i, op.opaque(sv, d + i));
                continue;
            }
            V::store(d + i, op.vec(sv, V::load(d + i)));
        }
        if (body != n) V::store(d + n - P, tail);
    }
}

// The effective alpha as k = (A * alphaMod) >> 7 in every lane of a pixel:
// 0 is invisible, 255 and above full.
template <class V>
inline typename V::T strength(typename V::T wideSource, typename V::T ma) {
    return V::template shr<7>(V::mul(V::alpha16(wideSource), ma));
}

// floor(k * x / 256) for k in 0..254 and x in -510..1020: the high half of
// (2x) * (k << 7), both factors within a signed 16-bit lane.
template <class V>
inline typename V::T scale256(typename V::T x, typename V::T k) {
    return V::mulhi(V::template shl<1>(x), V::template shl<7>(k));
}

template <class V, bool DstAlpha>
struct FadeOp {
    using T = typename V::T;
    const Modulators& m;
    T ma = V::set16(m.alpha), am = V::set32(kAlphaMask), full = V::set16(254), none = V::zero();
    bool opaqueFast = m.alpha >= 128;  // 255 * alphaMod >= 32640
    void pixel(u32& d, u32 s) const { fadePixel<DstAlpha>(d, s, m); }
    T opaque(T s, const u32*) const { return s; }
    T vec(T s, T d) const {
        const T sl = V::wideLo(s), sh = V::wideHi(s), dl = V::wideLo(d), dh = V::wideHi(d);
        const T kl = strength<V>(sl, ma), kh = strength<V>(sh, ma);
        const T rl = V::add(dl, scale256<V>(V::sub(sl, dl), kl));
        const T rh = V::add(dh, scale256<V>(V::sub(sh, dh), kh));
        T take = V::narrowMask(V::gt16(kl, full), V::gt16(kh, full));
        if constexpr (DstAlpha) take = V::or_(take, V::eq32(V::and_(d, am), none));
        const T r = V::select(take, s, V::or_(V::narrow(rl, rh), am));
        return V::select(V::narrowMask(V::eq16(kl, none), V::eq16(kh, none)), d, r);
    }
};

template <class V, bool DstAlpha>
struct TintOp {
    using T = typename V::T;
    const Modulators& m;
    T ma = V::set16(m.alpha), mc = V::setBgra(m.blue, m.green, m.red, 0), am = V::set32(kAlphaMask),
      full = V::set16(254), none = V::zero();
    bool opaqueFast = m.alpha >= 128;
    void pixel(u32& d, u32 s) const { tintPixel<DstAlpha>(d, s, m); }
    // c * M / 128, at most 510; saturated by the narrowing it is sat(c * M).
    T opaque(T s, const u32*) const {
        return V::or_(
            V::narrow(V::template shr<7>(V::mul(V::wideLo(s), mc)), V::template shr<7>(V::mul(V::wideHi(s), mc))), am);
    }
    T vec(T s, T d) const {
        const T sl = V::wideLo(s), sh = V::wideHi(s), dl = V::wideLo(d), dh = V::wideHi(d);
        const T kl = strength<V>(sl, ma), kh = strength<V>(sh, ma);
        const T cl = V::template shr<7>(V::mul(sl, mc)), ch = V::template shr<7>(V::mul(sh, mc));
        const T solid = V::or_(V::narrow(cl, ch), am);
        T r;
        if constexpr (DstAlpha) {
            const T vl = V::add(dl, scale256<V>(V::sub(sl, dl), kl));
            const T vh = V::add(dh, scale256<V>(V::sub(sh, dh), kh));
            r = V::or_(V::narrow(V::template shr<7>(V::mul(vl, mc)), V::template shr<7>(V::mul(vh, mc))), am);
            r = V::select(V::eq32(V::and_(d, am), none), s, r);
        } else {
            const T rl = V::add(dl, scale256<V>(V::sub(cl, dl), kl));
            const T rh = V::add(dh, scale256<V>(V::sub(ch, dh), kh));
            r = V::or_(V::narrow(rl, rh), am);
        }
        r = V::select(V::narrowMask(V::gt16(kl, full), V::gt16(kh, full)), solid, r);
        return V::select(V::narrowMask(V::eq16(kl, none), V::eq16(kh, none)), d, r);
    }
};

template <class V, bool DstAlpha, bool Modulated>
struct AddOp {
    using T = typename V::T;
    const Modulators& m;
    T am = V::set32(kAlphaMask), none = V::zero();
    bool opaqueFast = !Modulated && m.alpha >= 128;
    void pixel(u32& d, u32 s) const { addPixel<DstAlpha, Modulated>(d, s, m); }
    // Full and not modulated: every channel adds with saturation.
    T opaque(T s, const u32* at) const {
        const T d = V::load(at);
        const T r = V::or_(V::addSat8(d, s), am);
        if constexpr (DstAlpha) return V::select(V::eq32(V::and_(d, am), none), s, r);
        return r;
    }
    T ma32 = V::set32(static_cast<u32>(m.alpha)), full32 = V::set32(254), whole32 = V::set32(256),
      lowBytes = V::set32(0x00FF00FFu), ff = V::set32(255), ff16 = V::set16(255);
    // The colour modulators in the lanes of the blue-red and green-alpha pairs.
    T mBr = V::set32(static_cast<u32>(m.blue & 0xFFFF) | static_cast<u32>(m.red & 0xFFFF) << 16),
      mGa = V::set32(static_cast<u32>(m.green & 0xFFFF));
    bool plain = m.alpha == 128;  // k is the source alpha itself
    // What one pair of channels adds, each in its 16-bit lane: c for a full
    // pixel, (k * c) >> 8 otherwise, times M / 128 when modulated.
    T addend(T c, T kk, T mods) const {
        T a = V::template shr<8>(V::mul(kk, c));
        if constexpr (Modulated) a = V::template shr<7>(V::mul(a, mods));
        return a;
    }
    T vec(T s, T d) const {
        // k = (A * alphaMod) >> 7 per pixel (the product fits the low 16-bit
        // lane); a full pixel adds with 256.
        const T a = V::shr32_24(s);
        T k, kk;
        if (plain) {
            k = a;
            kk = V::sub(a, V::eq32(a, ff));
        } else {
            k = V::shr32_7(V::mul(a, ma32));
            kk = V::select(V::gt32(k, full32), whole32, k);
        }
        kk = V::or_(kk, V::shl32_16(kk));
        // Blue and red in the low bytes of the 16-bit lanes, green and alpha
        // moved down into them; both come back saturated to a byte.
        T br = addend(V::and_(s, lowBytes), kk, mBr);
        T ga = addend(V::template shr<8>(s), kk, mGa);
        if constexpr (Modulated) {
            br = V::min16(br, ff16);
            ga = V::min16(ga, ff16);
        }
        const T add = V::or_(br, V::template shl<8>(ga));
        T r = V::or_(V::addSat8(d, add), am);
        if constexpr (DstAlpha) r = V::select(V::eq32(V::and_(d, am), none), s, r);
        return V::select(V::eq32(k, none), d, r);
    }
};

template <class V>
struct ShadowOp {
    using T = typename V::T;
    const Modulators& m;
    T ma = V::set16(m.alpha), am = V::set32(kAlphaMask), whole = V::set16(256), none = V::zero();
    bool opaqueFast = false;
    void pixel(u32& d, u32 s) const { shadowPixel(d, s, m); }
    T opaque(T, const u32* at) const { return V::load(at); }
    T vec(T s, T d) const {
        // l = (A * alphaMod) >> 8, 0 for no shadow; the colours keep 256 - l.
        const T ll = V::template shr<8>(V::mul(V::alpha16(V::wideLo(s)), ma));
        const T lh = V::template shr<8>(V::mul(V::alpha16(V::wideHi(s)), ma));
        const T rl = V::template shr<8>(V::mul(V::wideLo(d), V::sub(whole, ll)));
        const T rh = V::template shr<8>(V::mul(V::wideHi(d), V::sub(whole, lh)));
        return V::select(V::narrowMask(V::eq16(ll, none), V::eq16(lh, none)), d, V::or_(V::narrow(rl, rh), am));
    }
};

// The plain additive rows from the additive form: one saturating add per
// vector, without tests (adding 0 changes nothing, and a branch per vector
// costs more than it saves). The row end is handled as in vectorRows.
template <class V, bool DstAlpha>
inline typename V::T addedVec(typename V::T pv, typename V::T dv, const u32* s) {
    typename V::T r = V::addSat8(dv, pv);
    if constexpr (DstAlpha) {
        const typename V::T am = V::set32(kAlphaMask), none = V::zero();
        // Clear destination pixels take the source where something is added.
        const typename V::T take = V::and_(V::eq32(V::and_(dv, am), none), V::eq32(V::and_(pv, am), am));
        r = V::select(take, V::load(s), r);
    }
    return r;
}

template <class V, bool DstAlpha>
inline void addedRowsVector(const Rows& r, const u32* p) {
    using T = typename V::T;
    constexpr int P = V::kPixels;
    u32* d = r.d;
    const u32* s = r.s;
    const int n = r.width;
    const int body = n - n % P;
    for (int row = 0; row < r.height; ++row, d += r.dStride, s += r.sStride, p += r.sStride) {
        if (n < P) {
            for (int i = 0; i < n; ++i) addedPixel<DstAlpha>(d[i], s[i], p[i]);
            continue;
        }
        T tail = V::zero();
        if (body != n) tail = addedVec<V, DstAlpha>(V::load(p + n - P), V::load(d + n - P), s + n - P);
        for (int i = 0; i < body; i += P) V::store(d + i, addedVec<V, DstAlpha>(V::load(p + i), V::load(d + i), s + i));
        if (body != n) V::store(d + n - P, tail);
    }
}

// The blended fill as ((256 - a) D + a c) >> 8 per channel, which is
// D + floor(a (c - D) / 256): every term fits an unsigned 16-bit lane, and the
// alpha lane gives (255 << 8) >> 8. The row end is handled as in vectorRows.
template <class V>
inline void fillRowsVector(const Rows& r, u32 argb) {
    using T = typename V::T;
    constexpr int P = V::kPixels;
    const int a = chA(argb), cr = chR(argb), cg = chG(argb), cb = chB(argb);
    const T keep = V::setBgra(256 - a, 256 - a, 256 - a, 0);
    const T add = V::setBgra(a * cb, a * cg, a * cr, 255 << 8);
    const auto fill = [&](T dv) {
        return V::narrow(V::template shr<8>(V::add(V::mul(V::wideLo(dv), keep), add)),
                         V::template shr<8>(V::add(V::mul(V::wideHi(dv), keep), add)));
    };
    u32* d = r.d;
    const int n = r.width;
    const int body = n - n % P;
    for (int row = 0; row < r.height; ++row, d += r.dStride) {
        if (n < P) {
            for (int i = 0; i < n; ++i) fillPixel(d[i], a, cr, cg, cb);
            continue;
        }
        T tail = V::zero();
        if (body != n) tail = fill(V::load(d + n - P));
        for (int i = 0; i < body; i += P) V::store(d + i, fill(V::load(d + i)));
        if (body != n) V::store(d + n - P, tail);
    }
}

// The kernels of one vector type; modulators outside the vector range take
// the scalar rows.
template <class V>
struct VectorKernels {
    template <bool A>
    static void fade(const Rows& r, const Modulators& m) {
        if (vectorModulators(m, false)) vectorRows<V>(r, FadeOp<V, A>{m});
        else fadeRowsScalar<A>(r, m);
    }
    template <bool A>
    static void tint(const Rows& r, const Modulators& m) {
        if (vectorModulators(m, true)) vectorRows<V>(r, TintOp<V, A>{m});
        else tintRowsScalar<A>(r, m);
    }
    template <bool A, bool M>
    static void add(const Rows& r, const Modulators& m) {
        if (vectorModulators(m, M)) vectorRows<V>(r, AddOp<V, A, M>{m});
        else addRowsScalar<A, M>(r, m);
    }
    static void shadow(const Rows& r, const Modulators& m) {
        if (vectorModulators(m, false)) vectorRows<V>(r, ShadowOp<V>{m});
        else shadowRowsScalar(r, m);
    }
    static constexpr ModKernels table{{fade<false>, fade<true>},
                                      {tint<false>, tint<true>},
                                      {{add<false, false>, add<false, true>}, {add<true, false>, add<true, true>}},
                                      shadow,
                                      {addedRowsVector<V, false>, addedRowsVector<V, true>},
                                      fillRowsVector<V>};
};

constexpr ModKernels kScalarModKernels{{fadeRowsScalar<false>, fadeRowsScalar<true>},
                                       {tintRowsScalar<false>, tintRowsScalar<true>},
                                       {{addRowsScalar<false, false>, addRowsScalar<false, true>},
                                        {addRowsScalar<true, false>, addRowsScalar<true, true>}},
                                       shadowRowsScalar,
                                       {addedRowsScalar<false>, addedRowsScalar<true>},
                                       fillRowsScalar};

}  // namespace kern
}  // namespace

}  // namespace pixel

#endif
