#include "media/BitmapScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "media/Image.h"

#include "media/PixelBlit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

using u32 = std::uint32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;

constexpr i64 kOne = 65536;

// Overlap of source cell i, [i, i + 1) in 16.16, with [f0, f1).
inline i64 overlap(i64 i, i64 f0, i64 f1) {
    const i64 lo = std::max(i * kOne, f0);
    const i64 hi = std::min((i + 1) * kOne, f1);
    return hi > lo ? hi - lo : 0;
}

inline i64 floorCell(i64 f) { return f >> 16; }  // arithmetic: floor

// Area average over [fx0, fx1) x [fy0, fy1) (16.16, relative to the source
// rectangle). Cells outside the rectangle count as transparent black. With
// alphaAware the colours are averaged only over samples whose alpha is not 0;
// otherwise all four channels are plain weighted averages.
u32 areaSample(const u32* src, int stride, int w, int h, i64 fx0, i64 fx1, i64 fy0, i64 fy1, bool alphaAware) {
    u64 total = 0, colourTotal = 0;
    u64 sum[4] = {0, 0, 0, 0};
    for (i64 cy = floorCell(fy0); cy * kOne < fy1; ++cy) {
        const i64 wy = overlap(cy, fy0, fy1);
        if (wy == 0) continue;
        for (i64 cx = floorCell(fx0); cx * kOne < fx1; ++cx) {
            const i64 wx = overlap(cx, fx0, fx1);
            if (wx == 0) continue;
            const u64 wgt = static_cast<u64>(wx) * static_cast<u64>(wy);
            total += wgt;
            if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
            const u32 p = src[cy * stride + cx];
            const u64 a = p >> 24;
            sum[3] += wgt * a;
            if (alphaAware && a == 0) continue;
            colourTotal += wgt;
            sum[2] += wgt * ((p >> 16) & 0xFF);
            sum[1] += wgt * ((p >> 8) & 0xFF);
            sum[0] += wgt * (p & 0xFF);
        }
    }
    if (total == 0) return 0;
    const u64 ct = alphaAware ? colourTotal : total;
    const u32 a = static_cast<u32>(sum[3] / total);
    if (ct == 0) return a << 24;
    return a << 24 | static_cast<u32>(sum[2] / ct) << 16 | static_cast<u32>(sum[1] / ct) << 8 |
        static_cast<u32>(sum[0] / ct);
}

}  // namespace

BitmapScaler::BitmapScaler(Image* image) { setImage(image); }

BitmapScaler::~BitmapScaler() {
    if (result_) result_->release();
    if (image_) image_->release();
}

void BitmapScaler::setImage(Image* image) {
    lang::assignRef(image_, image);
    pixels_ = nullptr;
    width_ = height_ = rowLength_ = rowSkip_ = 0;
    if (!image_) return;
    image_->load();
    pixels_ = image_->getPixels();
    if (!pixels_) return;
    width_ = image_->getWidth();
    height_ = image_->getHeight();
    rowLength_ = image_->getStride() / 4;
    rowSkip_ = rowLength_ - width_;
}

bool BitmapScaler::sourceBox(const pixel::Box* wanted, pixel::Box& box) const {
    if (!pixels_ || width_ <= 0 || height_ <= 0) return false;
    box = wanted ? *wanted : pixel::Box{0, 0, width_, height_};
    // Keep the rectangle inside the image so no read leaves the pixels.
    const pixel::Target whole{nullptr, width_, height_, rowLength_};
    return pixel::clipBox(whole, pixel::Box{0, 0, width_, height_}, box);
}

Image* BitmapScaler::newResult(int width, int height) {
    // Every caller writes every pixel of the result. The last result is used
    // again when nobody else holds it and its size fits.
    if (result_ &&
        !(result_->getRefCount() == 1 && result_->pixelData() && result_->getWidth() == width &&
          result_->getHeight() == height)) {
        result_->release();
        result_ = nullptr;
    }
    if (!result_) result_ = new Image(width, height, 0);
    result_->setHasAlpha(true);
    resultWidth_ = width;
    resultHeight_ = height;
    return result_->pixelData() ? result_ : nullptr;
}

Image* BitmapScaler::scale(int width, int height, const pixel::Box* source, int mode) {
    pixel::Box r;
    if (width <= 0 || height <= 0 || !sourceBox(source, r)) return nullptr;
    rect_ = r;
    if (!newResult(width, height)) return nullptr;
    u32* out = result_->pixelData();
    const u32* src = pixels_ + static_cast<std::ptrdiff_t>(r.y) * rowLength_ + r.x;
    const i64 stepX = static_cast<i64>(r.width) * kOne / width;
    const i64 stepY = static_cast<i64>(r.height) * kOne / height;

    if (mode != AREA_AVERAGE) {
        columns_.resize(static_cast<std::size_t>(width));
        i64 fx = 0;
        for (int x = 0; x < width; ++x, fx += stepX) columns_[x] = static_cast<int>(fx >> 16);
        // Growing: eight output pixels lie within eight source pixels from
        // the first one's, so a block is one load and one permutation.
        const bool blocks = stepX <= kOne && nearestBlocksAvailable();
        if (blocks) {
            columnsInBlock_.resize(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x) columnsInBlock_[x] = columns_[x] - columns_[x & ~7];
        }
        i64 fy = 0;
        i64 lastRow = -1;
        for (int y = 0; y < height; ++y, fy += stepY, out += width) {
            if ((fy >> 16) == lastRow) {  // growing: the row above again
                std::memcpy(out, out - width, static_cast<std::size_t>(width) * 4);
                continue;
            }
            lastRow = fy >> 16;
            const u32* row = src + lastRow * rowLength_;
            int x = 0;
            if (blocks) x = nearestBlocks(row, columns_.data(), columnsInBlock_.data(), width, r.width, out);
            for (; x < width; ++x) out[x] = row[columns_[x]];
        }
        return result_;
    }
    if (!areaAverageFast(src, r, width, height, stepX, stepY, out) &&
        !areaAverage(src, r, width, height, stepX, stepY, out)) {
        for (int y = 0; y < height; ++y) {
            const i64 fy0 = y * stepY;
            const i64 fy1 = stepY > 0 ? fy0 + stepY : fy0 + 1;
            for (int x = 0; x < width; ++x) {
                const i64 fx0 = x * stepX;
                const i64 fx1 = stepX > 0 ? fx0 + stepX : fx0 + 1;
                *out++ = areaSample(src, rowLength_, r.width, r.height, fx0, fx1, fy0, fy1, false);
            }
        }
    }
    return result_;
}

namespace {

// The weights of the cells under the footprint [f0, f0 + step) in fixed
// point with the given total: each is the rounded running sum minus the one
// before, so they add up to total exactly and no partial sum is off by more
// than half a unit. Writes one weight per cell and returns how many.
int footprintWeights(i64 f0, i64 step, int total, std::uint16_t* weights) {
    const i64 f1 = f0 + step;
    i64 covered = 0;
    int given = 0, n = 0;
    for (i64 cx = floorCell(f0); cx * kOne < f1; ++cx) {
        covered += overlap(cx, f0, f1);
        const int upTo = static_cast<int>((covered * total + step / 2) / step);
        weights[n++] = static_cast<std::uint16_t>(upTo - given);
        given = upTo;
    }
    return n;
}

inline int cellsUnder(i64 f0, i64 step) { return static_cast<int>(floorCell(f0 + step - 1) - floorCell(f0)) + 1; }

// The two passes of the fixed-point area average. Vertical: channel i of
// the row of sums is the weighted sum of byte i of the rows under the
// output row. Horizontal: four output pixels a step; each takes `taps` cells
// from its first one, channel by channel (sum * weight) >> 16, with the
// weights of a group of four at 16 per tap (four lanes per pixel).
struct AreaPass {
    const std::uint8_t* row0;
    std::ptrdiff_t rowBytes;
    const std::uint16_t* rowWeights;
    int rows;
    int channels;
    std::uint16_t* sums;
    const int* first;
    const std::uint16_t* weights;
    int taps;
    int width;
    std::uint32_t* out;
};

void verticalPortable(const AreaPass& a, int from) {
    for (int i = from; i < a.channels; ++i) {
        unsigned v = 0;
        const std::uint8_t* p = a.row0 + i;
        for (int t = 0; t < a.rows; ++t, p += a.rowBytes) v += a.rowWeights[t] * *p;
        a.sums[i] = static_cast<std::uint16_t>(v);
    }
}

// The lift makes a flat picture come out unchanged: it outweighs what the
// taps lose to the truncated products and stays below one step.
void horizontalPortable(const AreaPass& a, int from) {
    const unsigned lift = static_cast<unsigned>(a.taps - 1);
    for (int x = from; x < a.width; ++x) {
        const std::uint16_t* block =
            a.weights + static_cast<std::size_t>(x / 4) * a.taps * 16 + static_cast<std::size_t>(x % 4) * 4;
        const std::uint16_t* cell = a.sums + static_cast<std::ptrdiff_t>(a.first[x]) * 4;
        u32 pixel = 0;
        for (int c = 0; c < 4; ++c) {
            unsigned acc = 0;
            for (std::ptrdiff_t t = 0; t < a.taps; ++t)
                acc += (static_cast<unsigned>(cell[t * 4 + c]) * block[t * 16]) >> 16;
            pixel |= static_cast<u32>((acc + lift) >> 7) << (8 * c);
        }
        a.out[x] = pixel;
    }
}

#if defined(__SSE2__)
void areaRowSse2(const AreaPass& a) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= a.channels; i += 16) {
        __m128i lo = zero, hi = zero;
        const std::uint8_t* p = a.row0 + i;
        for (int t = 0; t < a.rows; ++t, p += a.rowBytes) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i k = _mm_set1_epi16(static_cast<short>(a.rowWeights[t]));
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), k));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), k));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a.sums + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a.sums + i + 8), hi);
    }
    verticalPortable(a, i);
    const __m128i lift = _mm_set1_epi16(static_cast<short>(a.taps - 1));
    int x = 0;
    for (; x + 2 <= a.width; x += 2) {
        const std::uint16_t* w =
            a.weights + static_cast<std::size_t>(x / 4) * a.taps * 16 + static_cast<std::size_t>(x % 4) * 4;
        const std::uint16_t* c0 = a.sums + static_cast<std::ptrdiff_t>(a.first[x]) * 4;
        const std::uint16_t* c1 = a.sums + static_cast<std::ptrdiff_t>(a.first[x + 1]) * 4;
        __m128i acc = zero;
        for (int t = 0; t < a.taps; ++t, c0 += 4, c1 += 4, w += 16) {
            const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c0)),
                                                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c1)));
            acc = _mm_add_epi16(acc, _mm_mulhi_epu16(both, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(a.out + x),
                         _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(acc, lift), 7), zero));
    }
    horizontalPortable(a, x);
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SCALER_HAVE_AVX2 1
// Taps known at compile time (0: a.taps) unroll the inner loop.
template <int Taps>
__attribute__((target("avx2"))) void horizontalAvx2(const AreaPass& a) {
    const int taps = Taps ? Taps : a.taps, width = a.width;
    const std::uint16_t* const sums = a.sums;
    const int* const first = a.first;
    const std::uint16_t* w = a.weights;
    u32* const out = a.out;
    const __m256i lift = _mm256_set1_epi16(static_cast<short>(taps - 1));
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const std::uint16_t* c0 = sums + static_cast<std::ptrdiff_t>(first[x]) * 4;
        const std::uint16_t* c1 = sums + static_cast<std::ptrdiff_t>(first[x + 1]) * 4;
        const std::uint16_t* c2 = sums + static_cast<std::ptrdiff_t>(first[x + 2]) * 4;
        const std::uint16_t* c3 = sums + static_cast<std::ptrdiff_t>(first[x + 3]) * 4;
        __m256i acc = _mm256_setzero_si256();
        for (std::ptrdiff_t t = 0; t < taps; ++t, w += 16) {
            const __m128i lo = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c0 + 4 * t)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c1 + 4 * t)));
            const __m128i hi = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c2 + 4 * t)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c3 + 4 * t)));
            const __m256i cells = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
            acc = _mm256_add_epi16(acc,
                                   _mm256_mulhi_epu16(cells, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
        }
        // Each half packs to two pixels in its low eight bytes.
        const __m256i packed =
            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(acc, lift), 7), _mm256_setzero_si256());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
    // The compiler does not clear the upper halves before this (tail) call
    // into code built without AVX; left dirty they slow every later SSE
    // instruction of the process.
    _mm256_zeroupper();
    horizontalPortable(a, x);
}

__attribute__((target("avx2"))) void areaRowAvx2(const AreaPass& a) {
    int i = 0;
    for (; i + 32 <= a.channels; i += 32) {
        __m256i lo = _mm256_setzero_si256(), hi = lo;
        const std::uint8_t* p = a.row0 + i;
        for (int t = 0; t < a.rows; ++t, p += a.rowBytes) {
            const __m256i k = _mm256_set1_epi16(static_cast<short>(a.rowWeights[t]));
            lo = _mm256_add_epi16(
                lo, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), k));
            hi = _mm256_add_epi16(
                hi,
                _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))), k));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a.sums + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a.sums + i + 16), hi);
    }
    _mm256_zeroupper();  // as in horizontalAvx2
    verticalPortable(a, i);
    switch (a.taps) {
    case 2: horizontalAvx2<2>(a); break;
    case 3: horizontalAvx2<3>(a); break;
    case 4: horizontalAvx2<4>(a); break;
    default: horizontalAvx2<0>(a); break;
    }
}
#else
#define SCALER_HAVE_AVX2 0
#endif

// The blocks of eight of a growing nearest row that read inside the source
// row; returns how many output pixels they made.
#if SCALER_HAVE_AVX2
__attribute__((target("avx2"))) int nearestBlocksAvx2(const u32* row, const int* columns, const int* inBlock, int width,
                                                      int sourceWidth, u32* out) {
    int x = 0;
    for (; x + 8 <= width && columns[x] + 8 <= sourceWidth; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + columns[x]));
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inBlock + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(px, at));
    }
    _mm256_zeroupper();
    return x;
}
#endif

using AreaRowFn = void (*)(const AreaPass&);

AreaRowFn bestAreaRow() {
#if SCALER_HAVE_AVX2
    if (pixel::bestRowIsa() == pixel::RowIsa::Avx2) return areaRowAvx2;
#endif
#if defined(__SSE2__)
    return areaRowSse2;
#else
    return [](const AreaPass& a) {
        verticalPortable(a, 0);
        horizontalPortable(a, 0);
    };
#endif
}

}  // namespace

bool BitmapScaler::nearestBlocksAvailable() {
#if SCALER_HAVE_AVX2
    return pixel::bestRowIsa() == pixel::RowIsa::Avx2;
#else
    return false;
#endif
}

int BitmapScaler::nearestBlocks(const u32* row, const int* columns, const int* inBlock, int width, int sourceWidth,
                                u32* out) {
#if SCALER_HAVE_AVX2
    return nearestBlocksAvx2(row, columns, inBlock, width, sourceWidth, out);
#else
    (void)row, (void)columns, (void)inBlock, (void)width, (void)sourceWidth, (void)out;
    return 0;
#endif
}

// The area average of scale() for shrinks by less than kFastShrink in both
// directions, in fixed point with weights rounded as footprintWeights does:
// each output row first sums the source rows under it with vertical weights
// out of 256 into one row of 16-bit channel sums (exact: at most 255 * 256),
// then each output pixel sums the channels under it with horizontal weights
// out of 32768, keeping the high half of every product. A flat picture comes
// out unchanged; otherwise the rounding of the weights may put a channel one
// step of 255 off the exact average. Returns false for other factors.
bool BitmapScaler::areaAverageFast(const u32* src, const pixel::Box& r, int width, int height, i64 stepX, i64 stepY,
                                   u32* out) {
    if (stepX < kOne || stepY < kOne || stepX >= kFastShrink * kOne || stepY >= kFastShrink * kOne) return false;
    static const AreaRowFn areaRow = bestAreaRow();
    // Horizontal taps: the same number for every output column (the widest
    // footprint), zero weights beyond a column's own cells. Groups of four
    // columns share one block of sixteen weights per tap; a width that is not
    // a multiple of four repeats its last column.
    // Kept for the next call of the same width and source width.
    if (width != columnsFor_.width || stepX != columnsFor_.step || r.width != columnsFor_.sourceWidth) {
        int taps = 0;
        for (int x = 0; x < width; ++x) taps = std::max(taps, cellsUnder(x * stepX, stepX));
        const int groups = (width + 3) / 4;
        columnFirst_.assign(static_cast<std::size_t>(groups) * 4, 0);
        tapWeights_.assign(static_cast<std::size_t>(groups) * taps * 16, 0);
        std::uint16_t w[kFastShrink + 1];
        for (int x = 0; x < groups * 4; ++x) {
            const i64 f0 = std::min(x, width - 1) * stepX;
            columnFirst_[x] = static_cast<int>(floorCell(f0));
            const int n = footprintWeights(f0, stepX, 32768, w);
            std::uint16_t* block =
                tapWeights_.data() + static_cast<std::size_t>(x / 4) * taps * 16 + static_cast<std::size_t>(x % 4) * 4;
            for (int t = 0; t < n; ++t)
                for (int lane = 0; lane < 4; ++lane) block[t * 16 + lane] = w[t];
        }
        // One row of channel sums, with room for the zero-weight taps past
        // the right edge (the passes never write there).
        columnSums_.assign(static_cast<std::size_t>(r.width + taps) * 4, 0);
        columnsFor_ = {width, stepX, r.width, taps};
    }
    const int taps = columnsFor_.taps;
    std::uint16_t wy[kFastShrink + 1];
    AreaPass pass{nullptr,
                  static_cast<std::ptrdiff_t>(rowLength_) * 4,
                  wy,
                  0,
                  r.width * 4,
                  columnSums_.data(),
                  columnFirst_.data(),
                  tapWeights_.data(),
                  taps,
                  width,
                  out};
    for (int y = 0; y < height; ++y, pass.out += width) {
        const i64 f0 = y * stepY;
        pass.rows = footprintWeights(f0, stepY, 256, wy);
        pass.row0 = reinterpret_cast<const std::uint8_t*>(src + floorCell(f0) * rowLength_);
        areaRow(pass);
    }
    return true;
}

// The area average of scale(), in two passes: the source rows under an
// output row are summed with their vertical weights into one row of column
// sums, then the column sums under each output pixel with their horizontal
// weights. The sums are the same integers areaSample forms, so the results
// are the same. Returns false (and does nothing) where the sums could leave
// their types: a shrink by 256 or more, or steps below one source pixel.
bool BitmapScaler::areaAverage(const u32* src, const pixel::Box& r, int width, int height, i64 stepX, i64 stepY,
                               u32* out) {
    if (stepX < kOne || stepY < kOne || stepX >= (i64{1} << 24) || stepY >= (i64{1} << 24)) return false;
    // The source columns under every output column: the first one, and the
    // weights of all (each above 0: the footprint starts and ends inside them).
    cellFirst_.resize(static_cast<std::size_t>(width) + 1);
    firstCells_.resize(static_cast<std::size_t>(width));
    cellWeights_.clear();
    for (int x = 0; x < width; ++x) {
        const i64 f0 = x * stepX, f1 = f0 + stepX;
        cellFirst_[x] = static_cast<int>(cellWeights_.size());
        firstCells_[x] = static_cast<int>(floorCell(f0));
        for (i64 cx = floorCell(f0); cx * kOne < f1; ++cx)
            cellWeights_.push_back(static_cast<u32>(overlap(cx, f0, f1)));
    }
    cellFirst_[width] = static_cast<int>(cellWeights_.size());
    // Column sums of one output row: four channels, each below 2^32
    // (the weights of a row add up to stepY < 2^24, times 255).
    sums_.resize(static_cast<std::size_t>(r.width) * 4);
    const u64 total = static_cast<u64>(stepX) * static_cast<u64>(stepY);
    const double inverse = 1.0 / static_cast<double>(total);
    // floor(v / total). For v = n total + r, (v + 0.5) / total lies at least
    // 0.5 / total inside (n, n + 1); below 2^42 that margin is wider than the
    // rounding of two double operations on a quotient up to 256, and v (at
    // most 255 total) is a double exactly. Larger totals are corrected.
    const bool nearExact = total < (u64{1} << 42);
    auto divide = [total, inverse, nearExact](u64 v) {
        if (nearExact) return static_cast<u32>((static_cast<double>(v) + 0.5) * inverse);
        u64 q = static_cast<u64>(static_cast<double>(v) * inverse);
        while (q * total > v) --q;
        while ((q + 1) * total <= v) ++q;
        return static_cast<u32>(q);
    };
    for (int y = 0; y < height; ++y) {
        const i64 fy0 = y * stepY, fy1 = fy0 + stepY;
        std::fill(sums_.begin(), sums_.end(), 0u);
        for (i64 cy = floorCell(fy0); cy * kOne < fy1; ++cy) {
            const u32 wy = static_cast<u32>(overlap(cy, fy0, fy1));
            if (wy == 0) continue;
            // Byte by byte (B, G, R, A in memory), which the compiler turns
            // into vector code.
            const auto* row = reinterpret_cast<const std::uint8_t*>(src + cy * rowLength_);
            u32* sum = sums_.data();
            const int n = r.width * 4;
            for (int i = 0; i < n; ++i) sum[i] += wy * row[i];
        }
        for (int x = 0; x < width; ++x) {
            u64 b = 0, g = 0, rd = 0, a = 0;
            const u32* sum = sums_.data() + static_cast<std::size_t>(firstCells_[x]) * 4;
            for (int i = cellFirst_[x]; i < cellFirst_[x + 1]; ++i, sum += 4) {
                const u64 wx = cellWeights_[i];
                b += wx * sum[0];
                g += wx * sum[1];
                rd += wx * sum[2];
                a += wx * sum[3];
            }
            *out++ = divide(a) << 24 | divide(rd) << 16 | divide(g) << 8 | divide(b);
        }
    }
    return true;
}

Image* BitmapScaler::rotate(double angle, const pixel::Box* source, int mode, double scaleFactor) {
    pixel::Box r;
    if (!sourceBox(source, r) || !(scaleFactor > 0) || !std::isfinite(angle)) return nullptr;
    rect_ = r;
    const u32* src = pixels_ + static_cast<std::ptrdiff_t>(r.y) * rowLength_ + r.x;
    const int w = r.width, h = r.height;

    const double degrees = angle * 180.0 / M_PI + 0.5;
    const long turn = std::fabs(degrees) < 1e9 ? static_cast<long>(degrees) : 0;
    if (scaleFactor == 1.0 &&
        (turn == 90 || turn == 180 || turn == 270 || turn == -90 || turn == -180 || turn == -270)) {
        const int quarter = static_cast<int>(((turn / 90) % 4 + 4) % 4);  // clockwise quarters
        const int ow = quarter == 2 ? w : h, oh = quarter == 2 ? h : w;
        if (!newResult(ow, oh)) return nullptr;
        u32* out = result_->pixelData();
        for (int y = 0; y < h; ++y) {
            const u32* row = src + static_cast<std::ptrdiff_t>(y) * rowLength_;
            for (int x = 0; x < w; ++x) {
                int dx, dy;
                if (quarter == 1) {  // top row becomes the right-hand column
                    dx = h - 1 - y;
                    dy = x;
                } else if (quarter == 2) {
                    dx = w - 1 - x;
                    dy = h - 1 - y;
                } else {  // top row becomes the left-hand column
                    dx = y;
                    dy = w - 1 - x;
                }
                out[static_cast<std::ptrdiff_t>(dy) * ow + dx] = row[x];
            }
        }
        return result_;
    }

    const double c = std::cos(angle), s = std::sin(angle);
    matrix_[0][0] = static_cast<int>(std::lround(scaleFactor * c * kOne));
    matrix_[0][1] = static_cast<int>(std::lround(-scaleFactor * s * kOne));
    matrix_[1][0] = static_cast<int>(std::lround(scaleFactor * s * kOne));
    matrix_[1][1] = matrix_[0][0];
    // Bounding box of the transformed corners, measured from the centre.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const double hw = w / 2.0, hh = h / 2.0;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    for (int i = 0; i < 4; ++i) {
        const double tx = (matrix_[0][0] * corners[i][0] + matrix_[0][1] * corners[i][1]) / kOne;
        const double ty = (matrix_[1][0] * corners[i][0] + matrix_[1][1] * corners[i][1]) / kOne;
        minX = i ? std::min(minX, tx) : tx;
        maxX = i ? std::max(maxX, tx) : tx;
        minY = i ? std::min(minY, ty) : ty;
        maxY = i ? std::max(maxY, ty) : ty;
    }
    const double bw = std::ceil(maxX) - std::floor(minX) + 1;
    const double bh = std::ceil(maxY) - std::floor(minY) + 1;
    if (!(bw >= 1 && bh >= 1 && bw <= 16384 && bh <= 16384)) return nullptr;
    const int ow = static_cast<int>(bw), oh = static_cast<int>(bh);
    if (!newResult(ow, oh)) return nullptr;

    // Inverse matrix: (1 / scale) * (cos, sin; -sin, cos).
    const i64 ic = std::llround(c / scaleFactor * kOne);
    const i64 is = std::llround(s / scaleFactor * kOne);
    const i64 srcCx = static_cast<i64>(w) << 15, srcCy = static_cast<i64>(h) << 15;
    const i64 halfX = (std::abs(ic) + std::abs(is)) / 2, halfY = halfX;
    u32* out = result_->pixelData();
    for (int y = 0; y < oh; ++y) {
        const i64 py = (static_cast<i64>(y) << 16) + 32768 - (static_cast<i64>(oh) << 15);
        for (int x = 0; x < ow; ++x) {
            const i64 px = (static_cast<i64>(x) << 16) + 32768 - (static_cast<i64>(ow) << 15);
            const i64 sx = ((ic * px + is * py) >> 16) + srcCx;
            const i64 sy = ((-is * px + ic * py) >> 16) + srcCy;
            u32 v = 0;
            if (mode != AREA_AVERAGE) {
                const i64 ix = sx >> 16, iy = sy >> 16;
                if (ix >= 0 && iy >= 0 && ix < w && iy < h) v = src[iy * rowLength_ + ix];
            } else {
                v = areaSample(src, rowLength_, w, h, sx - halfX, sx + halfX, sy - halfY, sy + halfY, true);
            }
            *out++ = v;
        }
    }
    return result_;
}
