// Renders a few frames of every effect sprite: each must draw something and
// the animated ones must change from shot to shot. The frames also go into
// PNG strips under <build>/sprite-frames/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SpriteTestUtil.h"
#include "sprites/EffectRandom.h"
#include "sprites/FaderSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/MeltSprite.h"
#include "sprites/MessageSprite.h"
#include "sprites/ParticleSprites.h"
#include "sprites/RainSprite.h"
#include "sprites/RectSprite.h"
#include "sprites/SparkleSprite.h"
#include "sprites/TiledSprite.h"

using lang::Rectangle;
using namespace spritetest;

namespace {

// Size of one shot. A strip is kW times the number of shots wide.
constexpr int kW = 160, kH = 120;

// A round, soft-edged dot in a colour: the picture of most effects here.
Image* dot(int size, std::uint32_t rgb) {
    // The picture starts fully transparent. Each pixel's alpha falls off as 1 - d², where d is the
    // distance from the pixel centre to the middle divided by the radius. For size 7 the radius is
    // 3.5: pixel (3, 3) has d 0 and alpha 255, pixel (0, 3) has d about 0.857 and alpha 67, and
    // corner (0, 0) lies outside with alpha 0. The colour is ORed under the alpha byte, so callers
    // pass it without one.
    Image* img = solidPicture(size, size, 0);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
            pixelAt(img, x, y) = (static_cast<std::uint32_t>(a) << 24) | rgb;
        }
    return img;
}

// A striped card, to see scaling, turning and wiping.
Image* card(int w, int h) {
    Image* img = solidPicture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixelAt(img, x, y) = ((x / 6 + y / 6) % 2) ? 0xFFE8C050u : 0xFF3050A0u;
    return img;
}

// A pixel counts as drawn only if it differs from this exact value, so an effect that paints this
// very colour counts as drawing nothing.
constexpr std::uint32_t kBackground = 0xFF202830u;

// What the shots of a strip showed: the most pixels one shot drew over the
// background, and whether any shot differed from the one before it.
struct Shots {
    int mostDrawn = 0;
    bool moves = false;
};

// Updates the sprite each tick and paints the listed ticks side by side.
Shots strip(const char* name, Sprite& s, const std::vector<int>& shots) {
    // Shots must be listed in rising order. A repeated shot paints again with no update in between
    // and looks like no movement.
    Shots seen;
    std::vector<std::uint32_t> before;
    const std::string dir = std::string(BRISKLANE_BUILD_DIR) + "/sprite-frames";
    std::filesystem::create_directories(dir);
    // The strip starts opaque black and is marked as having no alpha.
    Image* out = solidPicture(kW * static_cast<int>(shots.size()), kH, 0xFF000000u);
    out->setHasAlpha(false);
    int tick = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // Every tick up to the shot is updated in turn, starting from tick 1. A shot at 0
        // therefore paints the sprite before any update. The dirty area is thrown away and no
        // region is passed.
        while (tick < shots[i]) {
            Rectangle area;
            s.update(++tick, area, nullptr);
        }
        // Each shot gets a fresh frame, so nothing from the previous paint carries over into the
        // pixel count.
        Image* frame = solidPicture(kW, kH, kBackground);
        frame->setHasAlpha(false);
        GraphicsI* g = new GraphicsI(frame);
        s.paint(g);
        // The graphics is released before its pixels are copied out.
        g->release();
        const std::vector<std::uint32_t> now(frame->pixelData(), frame->pixelData() + kW * kH);
        int drawn = 0;
        for (std::uint32_t p : now) drawn += p != kBackground;
        seen.mostDrawn = std::max(seen.mostDrawn, drawn);
        // Each shot is compared only with the one just before it. A single-shot strip never sets
        // moves.
        if (!before.empty() && before != now) seen.moves = true;
        before = now;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                out->pixelData()[y * out->getWidth() + static_cast<int>(i) * kW + x] =
                    x == 0 ? 0xFF606060u : frame->pixelData()[y * kW + x];
        frame->release();
    }
    // A failed write marks the test failed but the strip still returns its result.
    EXPECT_TRUE(testsupport::writePng(dir + "/" + name + ".png", out)) << name;
    out->release();
    return seen;
}

// An effect that draws and changes over its shots.
void expectAnimated(const char* name, Sprite& s, const std::vector<int>& shots) {
    const Shots seen = strip(name, s, shots);
    EXPECT_GT(seen.mostDrawn, 0) << name << " drew nothing";
    EXPECT_TRUE(seen.moves) << name << " did not change between its shots";
}

}  // namespace

TEST(EffectFrames, EveryEffectDrawsAndTheAnimatedOnesMove) {
    // A fixed seed makes the random effects paint the same strips on every run.
    effectRandom().setSeed(7);
    Image* spark = dot(7, 0xFFF0A0);
    Image* blue = dot(5, 0x80C0FF);
    Image* pic = card(48, 36);

    {
        MagnifySprite m;
        m.setSource(pic);
        m.setLocation(80, 60);
        // The same settings that the unit test checks grow from 20 percent to full size in 4 px
        // steps over eight ticks.
        m.configure(20, 8, false, 128, 128, false, -1, 0, 100, false);
        expectAnimated("magnify-grow", m, {0, 2, 4, 8, 12});
    }
    {
        MagnifySprite m;
        m.setSource(pic);
        m.setLocation(80, 40);
        m.configure(130, 20, true, 128, 0, true, -1, 0.25, 0, true);
        expectAnimated("magnify-shatter", m, {0, 3, 6, 9, 12});
    }
    {
        std::vector<SparkleSprite*> sparks;
        // Forwards update and paint to every sparkle, so thirty sparkles can go through strip as
        // one sprite. Its update always returns false.
        struct Group : Sprite {
            std::vector<SparkleSprite*>* list = nullptr;
            bool update(int t, Rectangle& a, lang::Region* r) override {
                for (SparkleSprite* s : *list) s->update(t, a, r);
                return false;
            }
            void paint(Graphics* g) override {
                for (SparkleSprite* s : *list) s->paint(g);
            }
        } group;
        group.list = &sparks;
        for (int i = 0; i < 30; ++i) {
            SparkleSprite* s = new SparkleSprite();
            s->setImage(spark);
            s->launch(80, 60, 15, true, 30, 0.6);
            sparks.push_back(s);
        }
        expectAnimated("sparkles", group, {1, 10, 20, 35, 50, 70});
        // The sparkles were made with new. The group only points at the vector, so the test
        // releases each one itself.
        for (SparkleSprite* s : sparks) s->release();
    }
    {
        MeltSprite m;
        m.setLocation(56, 20);
        m.start(pic, nullptr, 0, 0.1, 4);
        expectAnimated("melt", m, {0, 5, 15, 30, 45});
    }
    {
        FaderSprite f;
        f.setSource(pic);
        f.setLocation(56, 42);
        f.start(4, true, -1, true);
        expectAnimated("fader", f, {0, 4, 8, 14, 20, 26});
    }
    {
        RectSprite plain, chequer;
        testsupport::initSprite(&plain, nullptr, {20, 20, 120, 80, static_cast<int>(0x80FF4040u)});
        // Every pixel of the 120x80 rectangle must differ from the background, giving 9600
        // exactly, and nothing outside it may be touched.
        EXPECT_EQ(strip("rect-alpha", plain, {1}).mostDrawn, 120 * 80) << "the rectangle covers its bounds";
        // The two extra numbers turn the fill into a chequer, as the unit test checks pixel by
        // pixel.
        testsupport::initSprite(&chequer, nullptr, {20, 20, 120, 80, static_cast<int>(0xFF40FF40u), 1, 1});
        EXPECT_GT(strip("rect-chequer", chequer, {1}).mostDrawn, 0);
    }
    {
        TiledSprite t;
        Images images{spark};
        lang::IntArray* n = intArray({10, 10, 140, 100, 3, 3, 10, 10});
        t.init(&images.array, n);
        // The numbers are released right after init.
        n->release();
        EXPECT_GT(strip("tiled", t, {1}).mostDrawn, 0);
    }
    {
        BonusSpark b;
        Images images{spark, blue};
        lang::IntArray* n = intArray({58, 80});
        b.init(&images.array, n);
        n->release();
        expectAnimated("bonus-spark", b, {10, 20, 40});
    }
    {
        PeeSpark p;
        p.setImage(blue);
        p.setLocation(140, 30);
        expectAnimated("pee-spark", p, {6, 14, 24});
    }
    {
        PooSpark p;
        p.setImage(spark);
        p.setLocation(80, 50);
        expectAnimated("poo-spark", p, {6, 14, 24, 40});
    }
    {
        // A thin 1x6 streak used as a raindrop.
        Image* drop = solidPicture(1, 6, 0xC0A0C0FFu);
        RainSprite r;
        r.setImage(drop);
        // Consecutive ticks, because rain moves far in every tick.
        expectAnimated("rain", r, {1, 2, 3});
        RainSprite s;
        s.setImage(blue);
        s.setSnow(true);
        expectAnimated("snow", s, {1, 10, 20});
        drop->release();
    }
    {
        MessageSprite msg;
        Image* label = card(40, 12);
        msg.setImage(label);
        msg.setSway(4);
        msg.start(60, 100);
        expectAnimated("message", msg, {0, 10, 20, 40, 60});
        // The label is released only after its strip has been painted.
        label->release();
    }
    spark->release();
    blue->release();
    pic->release();
}
