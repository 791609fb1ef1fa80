#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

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
    lang::ScopedRef<Image> img(new Image(20, 20, 1));
    for (int i = 0; i < 400; ++i) img->pixelData()[i] = 0xFF20C040u;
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
