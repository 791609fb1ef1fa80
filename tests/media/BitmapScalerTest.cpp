#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Pictures.h"
#include "media/BitmapScaler.h"
#include "media/Image.h"

namespace {

Image* randomImage(int w, int h, unsigned seed) {
    Image* img = new Image(w, h, 1);
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i) img->pixelData()[i] = rng();
    img->setHasAlpha(true);
    return img;
}

std::vector<std::uint32_t> pixelsOf(Image* img) {
    return std::vector<std::uint32_t>(img->pixelData(), img->pixelData() + img->getWidth() * img->getHeight());
}

constexpr double kQuarter = 3.14159265358979323846 / 2;

}  // namespace

TEST(BitmapScaler, ScaleToOwnSizeIsIdentity) {
    lang::ScopedRef<Image> img(randomImage(13, 7, 1));
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
    for (int mode : {BitmapScaler::NEAREST, BitmapScaler::AREA_AVERAGE}) {
        Image* out = s->scale(13, 7, nullptr, mode);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->hasAlpha());
        EXPECT_EQ(pixelsOf(out), pixelsOf(img.get())) << mode;
    }
}

TEST(BitmapScaler, NearestAndAreaAverageValues) {
    lang::ScopedRef<Image> img(new Image(4, 2, 1));
    const std::uint32_t row[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF0000FFu, 0x000000FFu};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) img->pixelData()[y * 4 + x] = row[x];
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
    Image* half = s->scale(2, 1, nullptr, BitmapScaler::NEAREST);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->pixelData()[0], row[0]);
    EXPECT_EQ(half->pixelData()[1], row[2]);
    Image* avg = s->scale(2, 1, nullptr, BitmapScaler::AREA_AVERAGE);
    EXPECT_EQ(avg->pixelData()[0], 0xFF7F7F7Fu);
    EXPECT_EQ(avg->pixelData()[1], 0x7F0000FFu);
    Image* twice = s->scale(8, 2, nullptr, BitmapScaler::NEAREST);
    EXPECT_EQ(twice->pixelData()[2], row[1]);
    EXPECT_EQ(twice->pixelData()[3], row[1]);
    // A source rectangle picks the part to scale.
    const pixel::Box part{1, 0, 1, 1};
    Image* one = s->scale(3, 3, &part, BitmapScaler::AREA_AVERAGE);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(one->pixelData()[i], row[1]);
    EXPECT_EQ(s->scale(0, 3), nullptr);
}

TEST(BitmapScaler, QuarterTurnsAreExact) {
    lang::ScopedRef<Image> img(randomImage(10, 20, 2));
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
    Image* r = s->rotate(kQuarter);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getWidth(), 20);
    EXPECT_EQ(r->getHeight(), 10);
    // Clockwise: the top row becomes the right-hand column.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(r->pixelData()[x * 20 + 19], img->pixelData()[x]);
    // Four quarter turns give the picture back.
    lang::ScopedRef<Image> cur(img.get());
    img->addRef();
    for (int i = 0; i < 4; ++i) {
        lang::ScopedRef<BitmapScaler> step(new BitmapScaler(cur.get()));
        Image* next = step->rotate(kQuarter);
        ASSERT_NE(next, nullptr);
        next->addRef();
        cur.reset(next);
    }
    EXPECT_EQ(cur->getWidth(), 10);
    EXPECT_EQ(pixelsOf(cur.get()), pixelsOf(img.get()));
    // Half and three-quarter turns.
    Image* half = s->rotate(2 * kQuarter);
    EXPECT_EQ(half->pixelData()[0], img->pixelData()[10 * 20 - 1]);
    Image* back = s->rotate(3 * kQuarter);
    EXPECT_EQ(back->getWidth(), 20);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(back->pixelData()[(9 - x) * 20], img->pixelData()[x]);
}

TEST(BitmapScaler, FreeRotationKeepsTransparentSurroundings) {
    lang::ScopedRef<Image> img(testsupport::solidPicture(20, 20, 0xFF20C040u, false));
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
    for (int mode : {BitmapScaler::NEAREST, BitmapScaler::AREA_AVERAGE}) {
        Image* r = s->rotate(kQuarter / 2, nullptr, mode, 1.0);
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->getWidth(), 28);
        EXPECT_LE(r->getWidth(), 31);
        EXPECT_EQ(r->pixelData()[0], 0u);  // corner outside the turned square
        const int c = r->getHeight() / 2 * r->getWidth() + r->getWidth() / 2;
        EXPECT_EQ(r->pixelData()[c], 0xFF20C040u);
        // Area average: edge pixels fade in alpha but keep their colour.
        for (int i = 0; i < r->getWidth() * r->getHeight(); ++i) {
            const std::uint32_t p = r->pixelData()[i];
            if (p >> 24) {
                EXPECT_EQ(p & 0xFFFFFFu, 0x20C040u) << mode;
            }
        }
    }
    Image* big = s->rotate(0.3, nullptr, BitmapScaler::NEAREST, 2.0);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->getWidth(), 40);
}

TEST(BitmapScaler, ImageWithoutPixelsGivesNull) {
    lang::ScopedRef<Image> missing(new Image("no-such-file.png"));
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(missing.get()));
    EXPECT_EQ(s->scale(10, 10), nullptr);
    EXPECT_EQ(s->rotate(1.0), nullptr);
}

namespace {

// Scaling by its definition, one output pixel at a time: nearest takes the
// source pixel under the 16.16 position, area average weighs every source
// pixel by the area the output pixel's footprint covers of it.
std::uint32_t definedPixel(const std::vector<std::uint32_t>& src, int stride, const pixel::Box& r, int w, int h, int x,
                           int y, int mode) {
    const std::int64_t one = 65536, sx = r.width * one / w, sy = r.height * one / h;
    if (mode == BitmapScaler::NEAREST) return src[(r.y + ((y * sy) >> 16)) * stride + r.x + ((x * sx) >> 16)];
    std::uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
    for (std::int64_t cy = 0; cy < r.height; ++cy)
        for (std::int64_t cx = 0; cx < r.width; ++cx) {
            const std::int64_t ox = std::min((cx + 1) * one, (x + 1) * sx) - std::max(cx * one, x * sx);
            const std::int64_t oy = std::min((cy + 1) * one, (y + 1) * sy) - std::max(cy * one, y * sy);
            if (ox <= 0 || oy <= 0) continue;
            const std::uint64_t wgt = static_cast<std::uint64_t>(ox) * static_cast<std::uint64_t>(oy);
            total += wgt;
            const std::uint32_t p = src[(r.y + cy) * stride + r.x + cx];
            for (int c = 0; c < 4; ++c) sum[c] += wgt * ((p >> (8 * c)) & 0xFF);
        }
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= static_cast<std::uint32_t>(sum[c] / total) << (8 * c);
    return out;
}

// The largest difference of one channel between two pixels.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

}  // namespace

TEST(BitmapScaler, AreaAverageStaysCloseToTheExactAverageAtEveryShrink) {
    // Every size from 1x1 up to the source's own and a little beyond, on
    // noise (the hardest case for rounded weights) and on hard edges between
    // black and white, for sources of odd and even sizes: no channel more
    // than one step from the exact average.
    struct Source {
        int w, h;
        bool edges;
    };
    for (const Source& sc : {Source{24, 17, false}, Source{31, 8, true}, Source{9, 40, false}}) {
        lang::ScopedRef<Image> img(randomImage(sc.w, sc.h, 77u + sc.w));
        if (sc.edges)
            for (int i = 0; i < sc.w * sc.h; ++i) img->pixelData()[i] = ((i % sc.w) / 3 + (i / sc.w)) % 2 ? ~0u : 0u;
        const std::vector<std::uint32_t> src = pixelsOf(img.get());
        const pixel::Box whole{0, 0, sc.w, sc.h};
        lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
        for (int h = 1; h <= sc.h + 2; ++h)
            for (int w = 1; w <= sc.w + 2; ++w) {
                Image* out = s->scale(w, h, nullptr, BitmapScaler::AREA_AVERAGE);
                ASSERT_NE(out, nullptr);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int d =
                            channelDistance(out->pixelData()[y * w + x],
                                            definedPixel(src, sc.w, whole, w, h, x, y, BitmapScaler::AREA_AVERAGE));
                        ASSERT_LE(d, 1) << sc.w << "x" << sc.h << " to " << w << "x" << h << " at " << x << "," << y;
                    }
            }
    }
}

TEST(BitmapScaler, EverySizeFollowsTheDefinition) {
    // Shrinking and growing by many factors, whole images and parts of them;
    // flat images make every average an exact multiple of its weight.
    struct Case {
        int sw, sh;
        pixel::Box part;  // width 0: the whole image
        int w, h;
        bool flat;
    };
    const Case cases[] = {
        {128, 128, {}, 96, 96, false},
        {128, 128, {}, 176, 176, false},
        {37, 23, {}, 11, 7, false},
        {37, 23, {}, 36, 22, false},
        {37, 23, {}, 1, 1, false},
        {40, 50, {}, 13, 50, false},
        {40, 50, {3, 5, 30, 31}, 29, 17, false},
        {9, 9, {}, 4, 4, true},
        {100, 60, {}, 33, 20, true},
        {5, 300, {}, 2, 7, false},
        {300, 3, {}, 1, 2, false},
        {64, 64, {}, 64, 3, false},
        // Growing, with rows that end inside and past a block of eight.
        {5, 3, {}, 41, 7, false},
        {30, 2, {}, 67, 3, false},
        {1, 1, {}, 9, 2, false},
        {16, 4, {}, 16, 9, false},
        {40, 50, {3, 5, 30, 31}, 59, 40, false},
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        lang::ScopedRef<Image> img(randomImage(c.sw, c.sh, ++seed));
        if (c.flat)
            for (int i = 0; i < c.sw * c.sh; ++i) img->pixelData()[i] = 0x80C0FF01u + 0x01000000u * (seed % 100);
        const std::vector<std::uint32_t> src = pixelsOf(img.get());
        const pixel::Box whole{0, 0, c.sw, c.sh};
        const pixel::Box& r = c.part.width ? c.part : whole;
        lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
        for (int mode : {BitmapScaler::NEAREST, BitmapScaler::AREA_AVERAGE}) {
            // Nearest and the area average of flat pictures are exact; other
            // area averages may be a step off (see CloseToTheExactAverage).
            const int tolerance = mode == BitmapScaler::AREA_AVERAGE && !c.flat ? 1 : 0;
            // Twice, so the second call draws over the first result.
            for (int round = 0; round < 2; ++round) {
                Image* out = s->scale(c.w, c.h, c.part.width ? &c.part : nullptr, mode);
                ASSERT_NE(out, nullptr);
                ASSERT_EQ(out->getWidth(), c.w);
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                        ASSERT_LE(channelDistance(out->pixelData()[y * c.w + x],
                                                  definedPixel(src, c.sw, r, c.w, c.h, x, y, mode)),
                                  tolerance)
                            << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h << ", mode " << mode << " at " << x
                            << "," << y;
            }
        }
    }
}

TEST(BitmapScaler, AResultHeldElsewhereIsNotDrawnOver) {
    lang::ScopedRef<Image> img(randomImage(8, 8, 3));
    lang::ScopedRef<BitmapScaler> s(new BitmapScaler(img.get()));
    Image* first = s->scale(4, 4, nullptr, BitmapScaler::AREA_AVERAGE);
    lang::ScopedRef<Image> kept(first);
    first->addRef();
    const std::vector<std::uint32_t> before = pixelsOf(first);
    Image* second = s->scale(4, 4, nullptr, BitmapScaler::NEAREST);
    EXPECT_NE(second, first);
    EXPECT_EQ(pixelsOf(kept.get()), before);
    // Nobody holds the second: the next call of that size draws into it.
    EXPECT_EQ(s->scale(4, 4, nullptr, BitmapScaler::AREA_AVERAGE), second);
    EXPECT_EQ(pixelsOf(second), before);
}
