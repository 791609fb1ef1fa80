#include "media/PixelBlit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PIXEL_HAVE_SSE2 1
#else
#define PIXEL_HAVE_SSE2 0
#endif

namespace pixel {
namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000u;
constexpr int kFull = 32640;  // 255 * 128
constexpr int kVisible = 128;

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline std::uint32_t pack(int r, int g, int b) {
    return kAlphaMask | static_cast<std::uint32_t>(clamp255(r)) << 16 |
           static_cast<std::uint32_t>(clamp255(g)) << 8 | static_cast<std::uint32_t>(clamp255(b));
}

inline int chA(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int chR(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int chG(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int chB(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Where a clipped blit reads and writes.
struct Span {
    std::uint32_t* d;
    const std::uint32_t* s;
    int width;
    int height;
    int dStride;
    int sStride;
};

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

// Runs op(d, s) for every pixel of the span. One instantiation per case, so
// the case is fixed for the whole loop.
template <class Op>
inline void forEachPixel(const Span& sp, Op op) {
    std::uint32_t* d = sp.d;
    const std::uint32_t* s = sp.s;
    for (int row = 0; row < sp.height; ++row) {
        for (int i = 0; i < sp.width; ++i) op(d[i], s[i]);
        d += sp.dStride;
        s += sp.sStride;
    }
}

inline std::uint32_t modulatedFull(std::uint32_t p, const Modulators& m) {
    return kAlphaMask | static_cast<std::uint32_t>(sat(chR(p) * m.red)) << 16 |
           static_cast<std::uint32_t>(sat(chG(p) * m.green)) << 8 |
           static_cast<std::uint32_t>(sat(chB(p) * m.blue));
}

// Scalar form of the common blend; the reference for the vector form.
inline void blendPixel128(std::uint32_t& d, std::uint32_t s) {
    const int a = chA(s);
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    const int h = a >> 1;
    const int r = chR(d) + (((chR(s) - chR(d)) * h) >> 7);
    const int g = chG(d) + (((chG(s) - chG(d)) * h) >> 7);
    const int b = chB(d) + (((chB(s) - chB(d)) * h) >> 7);
    d = kAlphaMask | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
        static_cast<std::uint32_t>(b);
}

}  // namespace


bool clipBox(const Target& dst, const Box& clip, Box& box) {
    if (box.width <= 0 || box.height <= 0) return false;
    long long x0 = std::max<long long>({box.x, clip.x, 0});
    long long y0 = std::max<long long>({box.y, clip.y, 0});
    long long x1 = std::min<long long>({static_cast<long long>(box.x) + box.width,
                                        static_cast<long long>(clip.x) + clip.width, dst.width});
    long long y1 = std::min<long long>({static_cast<long long>(box.y) + box.height,
                                        static_cast<long long>(clip.y) + clip.height, dst.height});
    if (x1 <= x0 || y1 <= y0) return false;
    box = Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
              static_cast<int>(y1 - y0)};
    return true;
}

BlitCase chooseBlitCase(const Modulators& m, bool destinationHasAlpha) {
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

#if PIXEL_HAVE_SSE2
namespace {

// Four pixels of the common blend, one channel per 16-bit lane.
inline __m128i blend4(__m128i sv, __m128i dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    const __m128i sa = _mm_srli_epi32(sv, 24);
    const __m128i isClear = _mm_cmpeq_epi32(sa, zero);
    const __m128i isFull = _mm_cmpeq_epi32(sa, _mm_set1_epi32(255));
    const __m128i sLo = _mm_unpacklo_epi8(sv, zero);
    const __m128i sHi = _mm_unpackhi_epi8(sv, zero);
    const __m128i dLo = _mm_unpacklo_epi8(dv, zero);
    const __m128i dHi = _mm_unpackhi_epi8(dv, zero);
    const __m128i aLo = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF), 1);
    const __m128i aHi = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF), 1);
    // (c - D) * (A >> 1) lies within +-32385: it fits a signed 16-bit lane, and
    // the arithmetic shift floors as the scalar form does.
    const __m128i rLo = _mm_add_epi16(dLo, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sLo, dLo), aLo), 7));
    const __m128i rHi = _mm_add_epi16(dHi, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sHi, dHi), aHi), 7));
    __m128i r = _mm_or_si128(_mm_packus_epi16(rLo, rHi), alpha);
    r = _mm_or_si128(_mm_and_si128(isFull, sv), _mm_andnot_si128(isFull, r));
    return _mm_or_si128(_mm_and_si128(isClear, dv), _mm_andnot_si128(isClear, r));
}

inline bool allAlpha(__m128i v, __m128i want) {
    const __m128i am = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, am), want)) == 0xFFFF;
}

}  // namespace

void blendRow128(std::uint32_t* d, const std::uint32_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i am = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    int i = 0;
    // Sixteen opaque pixels are copied after one test.
    while (i + 16 <= n) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        const __m128i s2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
        const __m128i s3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
        if (!allAlpha(_mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3)), am)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), s1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), s2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), s3);
        i += 16;
    }
    // Eight pixels a step: runs of clear or opaque pixels cost one test each.
    for (; i + 8 <= n; i += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        if (allAlpha(_mm_or_si128(s0, s1), zero)) continue;
        if (allAlpha(_mm_and_si128(s0, s1), am)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), s1);
            continue;
        }
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blend4(s0, d0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), blend4(s1, d1));
    }
    if (i + 4 <= n) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), blend4(s0, d0));
        i += 4;
    }
    for (; i < n; ++i) blendPixel128(d[i], s[i]);
}
#else
void blendRow128(std::uint32_t* d, const std::uint32_t* s, int n) { blendRow128Portable(d, s, n); }
#endif

void blitNormal(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y,
                const Box& clip, const Modulators& m) {
    const BlitCase which = chooseBlitCase(m, destinationHasAlpha);
    if (which == BlitCase::Nothing) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    const int ma = m.alpha;

    switch (which) {
    case BlitCase::Nothing:
        return;
    case BlitCase::OpaqueBlend128: {
        std::uint32_t* d = sp.d;
        const std::uint32_t* s = sp.s;
        for (int row = 0; row < sp.height; ++row) {
            blendRow128(d, s, sp.width);
            d += sp.dStride;
            s += sp.sStride;
        }
        return;
    }
    case BlitCase::OpaqueBlend:
        forEachPixel(sp, [ma](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (e >= kFull) {
                d = s;
                return;
            }
            const int k = e >> 7;
            d = pack(chR(d) + ((k * (chR(s) - chR(d))) >> 8), chG(d) + ((k * (chG(s) - chG(d))) >> 8),
                     chB(d) + ((k * (chB(s) - chB(d))) >> 8));
        });
        return;
    case BlitCase::OpaqueModulated:
        forEachPixel(sp, [&m, ma](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (e >= kFull) {
                d = modulatedFull(s, m);
                return;
            }
            const int k = e / 128;
            d = pack(chR(d) + ((k * (chR(s) * m.red / 128 - chR(d))) >> 8),
                     chG(d) + ((k * (chG(s) * m.green / 128 - chG(d))) >> 8),
                     chB(d) + ((k * (chB(s) * m.blue / 128 - chB(d))) >> 8));
        });
        return;
    case BlitCase::AlphaBlend128:
        forEachPixel(sp, [](std::uint32_t& d, std::uint32_t s) {
            const int a = chA(s);
            if (a == 0) return;
            if (a == 255 || chA(d) == 0) {
                d = s;
                return;
            }
            d = pack(chR(d) + ((a * (chR(s) - chR(d))) >> 8), chG(d) + ((a * (chG(s) - chG(d))) >> 8),
                     chB(d) + ((a * (chB(s) - chB(d))) >> 8));
        });
        return;
    case BlitCase::AlphaBlend:
        forEachPixel(sp, [ma](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (e >= kFull || chA(d) == 0) {
                d = s;
                return;
            }
            const int k = e >> 7;
            d = pack(chR(d) + ((k * (chR(s) - chR(d))) >> 8), chG(d) + ((k * (chG(s) - chG(d))) >> 8),
                     chB(d) + ((k * (chB(s) - chB(d))) >> 8));
        });
        return;
    case BlitCase::AlphaModulated:
        forEachPixel(sp, [&m, ma](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (e >= kFull) {
                d = modulatedFull(s, m);
                return;
            }
            if (chA(d) == 0) {
                d = s;
                return;
            }
            const int k = e >> 7;
            d = pack(sat(m.red * (chR(d) + ((k * (chR(s) - chR(d))) >> 8))),
                     sat(m.green * (chG(d) + ((k * (chG(s) - chG(d))) >> 8))),
                     sat(m.blue * (chB(d) + ((k * (chB(s) - chB(d))) >> 8))));
        });
        return;
    }
}

void blitAdditive(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y,
                  const Box& clip, const Modulators& m) {
    if (m.alpha <= 0) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    const int ma = m.alpha;
    const bool modulated = m.red != 128 || m.green != 128 || m.blue != 128;

    auto added = [](int c, int e) { return e >= kFull ? c : (((e / 128) * c) >> 8); };
    if (!modulated) {
        forEachPixel(sp, [=](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (destinationHasAlpha && chA(d) == 0) {
                d = s;
                return;
            }
            d = pack(std::min(255, chR(d) + added(chR(s), e)), std::min(255, chG(d) + added(chG(s), e)),
                     std::min(255, chB(d) + added(chB(s), e)));
        });
    } else {
        forEachPixel(sp, [=, &m](std::uint32_t& d, std::uint32_t s) {
            const int e = chA(s) * ma;
            if (e < kVisible) return;
            if (destinationHasAlpha && chA(d) == 0) {
                d = s;
                return;
            }
            d = pack(std::min(255, chR(d) + std::max(0, added(chR(s), e) * m.red / 128)),
                     std::min(255, chG(d) + std::max(0, added(chG(s), e) * m.green / 128)),
                     std::min(255, chB(d) + std::max(0, added(chB(s), e) * m.blue / 128)));
        });
    }
}

void blitShadow(const Target& dst, const Source& src, int x, int y, const Box& clip, int alphaMod) {
    if (alphaMod <= 0) return;
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    forEachPixel(sp, [alphaMod](std::uint32_t& d, std::uint32_t s) {
        const int h = chA(s) * alphaMod;
        if (h < 256) return;
        const int keep = 256 - std::min(256, h >> 8);
        d = kAlphaMask | static_cast<std::uint32_t>((chR(d) * keep) >> 8) << 16 |
            static_cast<std::uint32_t>((chG(d) * keep) >> 8) << 8 |
            static_cast<std::uint32_t>((chB(d) * keep) >> 8);
    });
}

void copyOpaque(const Target& dst, const Source& src, int x, int y, const Box& clip) {
    Span sp;
    if (!clipBlit(dst, src, x, y, clip, sp)) return;
    const std::size_t bytes = static_cast<std::size_t>(sp.width) * 4;
    for (int row = 0; row < sp.height; ++row) {
        std::memcpy(sp.d, sp.s, bytes);
        sp.d += sp.dStride;
        sp.s += sp.sStride;
    }
}

void fillSolid(const Target& dst, const Box& box, std::uint32_t argb) {
    Box b = box;
    const Box all{0, 0, dst.width, dst.height};
    if (!dst.pixels || !clipBox(dst, all, b)) return;
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(b.y) * dst.stride + b.x;
    for (int r = 0; r < b.height; ++r, row += dst.stride) std::fill(row, row + b.width, argb);
}

void fillBlend(const Target& dst, const Box& box, std::uint32_t argb) {
    const int a = chA(argb);
    if (a == 0) return;
    Box b = box;
    const Box all{0, 0, dst.width, dst.height};
    if (!dst.pixels || !clipBox(dst, all, b)) return;
    const int cr = chR(argb), cg = chG(argb), cb = chB(argb);
    std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(b.y) * dst.stride + b.x;
    for (int r = 0; r < b.height; ++r, row += dst.stride) {
        for (int i = 0; i < b.width; ++i) {
            const std::uint32_t d = row[i];
            row[i] = pack(chR(d) + ((a * (cr - chR(d))) >> 8), chG(d) + ((a * (cg - chG(d))) >> 8),
                          chB(d) + ((a * (cb - chB(d))) >> 8));
        }
    }
}

void blendPixel(const Target& dst, int x, int y, std::uint32_t argb) {
    if (!dst.pixels || x < 0 || y < 0 || x >= dst.width || y >= dst.height) return;
    std::uint32_t& d = dst.pixels[static_cast<std::ptrdiff_t>(y) * dst.stride + x];
    const int a = chA(argb);
    if (a == 255) {
        d = argb;
        return;
    }
    const int na = 256 - a;
    d = pack((chR(argb) * a + chR(d) * na) >> 8, (chG(argb) * a + chG(d) * na) >> 8,
             (chB(argb) * a + chB(d) * na) >> 8);
}

}  // namespace pixel
