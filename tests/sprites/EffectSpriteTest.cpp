/*
 * Tests the behaviour of each effect sprite one at a time under a fixed random seed. A small
 * helper drives `update` with rising tick numbers. The tests then check sizes, positions, alpha,
 * visibility timing and, through a Canvas, the painted pixels. The Seeded fixture reseeds the
 * effect random source before every test, so random launches repeat from run to run. Pictures come
 * from solidPicture and are released by the test that made them.
 */
#include <gtest/gtest.h>

#include <cmath>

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

// Throws away the dirty area that update fills in and passes on update's own return value; the
// rain test reads that value as "the screen needs repainting".
bool step(Sprite& s, int tick) {
    Rectangle area;
    return s.update(tick, area, nullptr);
}

// Ticks until the sprite hides; returns the tick count, or -1 after limit.
int ticksUntilHidden(Sprite& s, int limit, int firstTick = 1) {
    for (int t = firstTick; t < firstTick + limit; ++t) {
        step(s, t);
        if (!s.isVisible()) return t - firstTick + 1;
    }
    return -1;
}

// Fixture that reseeds in its constructor, so every test built on it starts the random sequence
// from the same point.
struct Seeded : ::testing::Test {
    Seeded() { effectRandom().setSeed(1234); }  // also seeds this thread's real source
};

}  // namespace

// ---------------------------------------------------------------- MagnifySprite

struct Magnify : Seeded {
    // A 40x20 white source placed at (100, 100). For this sprite the location is the centre, as
    // the first test checks.
    Magnify() {
        src = solidPicture(40, 20, 0xFFFFFFFFu);
        m.setSource(src);
        m.setLocation(100, 100);
    }
    ~Magnify() override { src->release(); }
    Image* src;
    MagnifySprite m;
};

TEST_F(Magnify, PositionIsTheCentre) {
    EXPECT_EQ(m.getX(), 100);
    // Centre (100, 100) minus half of 40x20 gives the corner (80, 90). The containsOpaque checks
    // show that the left edge at x 80 is inside and x 79 is not.
    EXPECT_EQ(m.getBounds(), Rectangle(80, 90, 40, 20));
    EXPECT_TRUE(m.containsOpaque(80, 90));
    EXPECT_FALSE(m.containsOpaque(79, 90));
    Canvas c(200, 200);
    step(m, 0);
    m.paint(c.g);
    EXPECT_EQ(c.at(80, 90), 0xFFFFFFFFu);
    EXPECT_EQ(c.at(79, 90), 0xFF000000u);
    // (119, 109) is the last column and row of the 40x20 box that starts at (80, 90); the next
    // column is black canvas.
    EXPECT_EQ(c.at(119, 109), 0xFFFFFFFFu);
    EXPECT_EQ(c.at(120, 109), 0xFF000000u);
}

TEST_F(Magnify, GrowsToItsEndScaleWithinTicks) {
    m.configure(20, 8, false, 128, 128, false, -1, 0, 100, false);
    // Twenty percent of the 40 px source width is 8.
    EXPECT_EQ(m.getWidth(), 8) << "starts at 20 %";
    std::vector<int> widths;
    for (int t = 1; t <= 9; ++t) {
        step(m, t);
        widths.push_back(m.getWidth());
        const Rectangle b = m.getBounds();
        EXPECT_NEAR(b.x + b.width / 2.0, 100, 1) << "stays centred";
    }
    // The width grows by 4 px a tick, from 8 to the full 40 over the eight ticks, and then stays
    // at 40 on the ninth tick.
    EXPECT_EQ(widths, (std::vector<int>{12, 16, 20, 24, 28, 32, 36, 40, 40}));
    EXPECT_EQ(m.getImage(), src) << "full size shows the source itself";
}

TEST_F(Magnify, ShrinkingToNothingHides) {
    m.configure(130, 50, true, 128, 0, false, -1, 0, 0, false);
    // 130 percent of 40 is 52.
    EXPECT_EQ(m.getWidth(), 52);
    const int n = ticksUntilHidden(m, 100);
    // The test allows the sprite to hide anywhere from tick 41 to tick 50 of its 50-tick shrink.
    EXPECT_GT(n, 40);
    EXPECT_LE(n, 50);
}

TEST_F(Magnify, DelayHidesThenShows) {
    m.configure(100, 4, false, 128, 128, false, 3, 0, 100, false);
    std::vector<bool> vis;
    for (int t = 1; t <= 5; ++t) {
        step(m, t);
        vis.push_back(m.isVisible());
    }
    // With a delay of 3 the sprite is hidden through ticks 1 and 2 and shown from tick 3 on.
    EXPECT_EQ(vis, (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(Magnify, FadeRunsAlongTheScale) {
    // Scale runs from 300 percent down to 100 percent over 25 ticks while alpha goes from 128 to
    // 0. After the last tick the width is the plain 40 px again.
    m.configure(300, 25, true, 128, 0, false, -1, 0, 100, false);
    EXPECT_EQ(m.getAlpha(), 128);
    for (int t = 1; t <= 25; ++t) step(m, t);
    EXPECT_EQ(m.getAlpha(), 0);
    EXPECT_EQ(m.getWidth(), 40);
}

TEST_F(Magnify, ThrownFliesUnderGravity) {
    m.configure(100, 50, false, 128, 128, true, -1, 0.2, 100, true);
    const double vx = m.getSpeedX();
    // The thrown start gives a sideways speed within ±5. Its vertical speed is zero or negative,
    // which is upward because y grows downward.
    EXPECT_GE(vx, -5);
    EXPECT_LE(vx, 5);
    EXPECT_LE(m.getSpeedY(), 0);
    int lastY = m.getY();
    for (int t = 1; t <= 20; ++t) step(m, t);
    // Gravity must carry the sprite more than 100 px below its start within 20 ticks, while x
    // keeps moving at the constant speed vx, give or take 2 px.
    EXPECT_GT(m.getY(), lastY + 100) << "gravity wins";
    EXPECT_NEAR(m.getX(), 100 + 20 * vx, 2);
    lastY = m.getY();
    step(m, 21);
    EXPECT_GT(m.getY(), lastY);
}

TEST_F(Magnify, SpinTurnsTheFrame) {
    m.configure(100, 8, false, 128, 128, false, -1, 1.0, 100, true);
    step(m, 1);
    step(m, 2);  // a quarter turn: the frame stands upright
    // The 40x20 frame, turned upright, reports a size of about 20x40.
    EXPECT_NEAR(m.getWidth(), 20, 2);
    EXPECT_NEAR(m.getHeight(), 40, 2);
}

TEST_F(Magnify, FollowsAnotherSprite) {
    Sprite target;
    target.setImage(src);
    target.setLocation(300, 200);
    m.setFollow(&target);
    step(m, 1);
    // The target's location (300, 200) is its top-left corner. The follower takes the target's
    // centre: 300 + 40/2 = 320 and 200 + 20/2 = 210.
    EXPECT_EQ(m.getX(), 320);
    EXPECT_EQ(m.getY(), 210);
    // moveTo is given while following is still set. Once following is cleared, one tick is enough
    // to reach y 150.
    m.moveTo(320, 150, 1);
    m.setFollow(nullptr);
    step(m, 2);
    EXPECT_EQ(m.getY(), 150);
}

TEST_F(Magnify, InitFromNumbers) {
    Images images{src};
    lang::IntArray* n = intArray({50, 60, 1, 1, 50, 64, 90});
    MagnifySprite s;
    s.init(&images.array, n);
    EXPECT_EQ(s.getX(), 50);
    EXPECT_EQ(s.getAlpha(), 64);
    // A 40x20 picture turned a quarter becomes 20x40, and half of that is 10x20.
    EXPECT_EQ(s.getWidth(), 10) << "turned a quarter, then half size";
    EXPECT_EQ(s.getHeight(), 20);
    n->release();
}

// ---------------------------------------------------------------- SparkleSprite

TEST_F(Seeded, SparkleLightsCirclesAndHides) {
    Image* img = solidPicture(8, 2, 0xFFFFFFFFu);
    SparkleSprite s;
    // A 4x1 grid over an 8x2 picture makes 2x2 frames. This is why the position checks below add 1
    // to x and y to get a frame's centre.
    s.setImageGrid(img, 4, 1);
    s.setVisible(false);
    s.launch(200, 100, 10, false, 20, 0.1);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.getAlpha(), 0);
    // Right after launch the sparkle sits on a circle of radius 20 around (200, 100), at its own
    // angle, while its alpha is still 0.
    EXPECT_NEAR(s.getX() + 1, 200 + 20 * std::cos(s.getAngle()), 1.5);
    int maxAlpha = 0;
    int t = 1;
    for (; t < 200 && s.isVisible(); ++t) {
        step(s, t);
        maxAlpha = std::max(maxAlpha, s.getAlpha());
        if (s.getAlpha() > 0) {
            const double dx = s.getX() + 1 - 200, dy = s.getY() + 1 - 100;
            // While it is lit, the sparkle's distance from the launch point must match its current
            // radius to within 1.5 px.
            EXPECT_NEAR(std::hypot(dx, dy), s.getRadius(), 1.5);
        }
    }
    EXPECT_EQ(maxAlpha, 128);
    EXPECT_FALSE(s.isVisible()) << "a sparkle ends by hiding";
    // The bound sums to 94 ticks.
    EXPECT_LT(t, 10 + 1 + 20 + 40 + 20 + 3);
    EXPECT_GT(s.getRadius(), 20);
    img->release();
}

TEST_F(Seeded, SparkleWithoutDelayStillLightsUp) {
    Image* img = solidPicture(2, 2, 0xFFFFFFFFu);
    SparkleSprite s;
    s.setImage(img);
    // Zero delay and zero radius still have to give a visible, lit sparkle after two ticks.
    s.launch(10, 10, 0, true, 0, 0);
    step(s, 1);
    step(s, 2);
    EXPECT_TRUE(s.isVisible());
    EXPECT_GT(s.getAlpha(), 0);
    img->release();
}

TEST_F(Seeded, UnlaunchedSparkleStaysPut) {
    SparkleSprite s;
    s.setLocation(40, 40);
    // Without a launch, updates leave the location and the visibility alone.
    for (int t = 1; t < 5; ++t) step(s, t);
    EXPECT_EQ(s.getX(), 40);
    EXPECT_TRUE(s.isVisible());
}

// ---------------------------------------------------------------- MeltSprite

TEST_F(Seeded, MeltCutsPiecesAndFallsApart) {
    Image* img = solidPicture(20, 20, 0xFF00FF00u);
    MeltSprite s;
    Sprite at;
    at.setLocation(50, 60);
    // The piece layout is based at the location of the sprite passed in, (50, 60). A 20x20 picture
    // with minimum piece size 4 is cut into 5 x 5 = 25 pieces of 4 px.
    s.start(img, &at, 0, 0.1, 4);
    EXPECT_EQ(s.getPieceSize(), 4);
    EXPECT_EQ(s.getPieceCount(), 25);
    EXPECT_EQ(s.getBounds(), Rectangle(50, 60, 20, 20));
    Canvas c(200, 200);
    step(s, 0);
    s.paint(c.g);
    EXPECT_EQ(c.at(55, 70), 0xFF00FF00u) << "hardly moved after one tick";
    // (45, 70) lies left of the 20x20 bounds that start at x 50.
    EXPECT_EQ(c.at(45, 70), 0xFF000000u);
    const int n = ticksUntilHidden(s, 200);
    EXPECT_GT(n, 30);
    EXPECT_LE(n, 60);
    // Once the sprite has hidden, no piece is left alive.
    EXPECT_EQ(s.getLivePieces(), 0);
    img->release();
}

TEST_F(Seeded, MeltPieceSizeAndLimit) {
    struct Case {
        int w, h, minPiece, size, count;
    };
    // A 100x100 picture with minimum piece 2 is cut into 5 px pieces, 20 x 20 = 400. This shows
    // the size rising above the minimum on large pictures. A minimum of 10 gives 10 x 10 = 100
    // pieces. A 1x1001 strip ends up with 2 px pieces and 500 of them. A minimum of 0 still gives
    // 1 px pieces, 3 x 3 = 9.
    const Case cases[] = {
        {100, 100, 2, 5, 400},
        {100, 100, 10, 10, 100},
        {1, 1001, 1, 2, 500},
        {3, 3, 0, 1, 9},
    };
    for (const Case& c : cases) {
        Image* img = solidPicture(c.w, c.h, 0xFFFFFFFFu);
        MeltSprite s;
        s.start(img, nullptr, 0, 0, c.minPiece);
        EXPECT_EQ(s.getPieceSize(), c.size) << c.w << "x" << c.h;
        EXPECT_EQ(s.getPieceCount(), c.count) << c.w << "x" << c.h;
        img->release();
    }
    MeltSprite none;
    // Starting with no picture leaves the sprite hidden.
    none.start(nullptr, nullptr, 0, 0, 4);
    EXPECT_FALSE(none.isVisible());
    Image* img = solidPicture(10, 10, 0xFFFFFFFFu);
    // The part reaches far past the 10x10 picture. With 5 px pieces, only its 5x5 overlap with the
    // picture becomes a piece.
    const Rectangle part(5, 5, 100, 100);
    MeltSprite partial;
    partial.start(img, nullptr, 0, 0, 5, &part);
    EXPECT_EQ(partial.getPieceCount(), 1);
    img->release();
}

// ---------------------------------------------------------------- FaderSprite

TEST(Fader, RevealsLeftToRightThenWipesOutAndHides) {
    Image* img = solidPicture(30, 2, 0xFFFF0000u);
    FaderSprite f;
    Images images{img};
    lang::IntArray* n = intArray({0, 0});
    f.init(&images.array, n);
    n->release();
    // A progress of -1 is the state before any start.
    EXPECT_EQ(f.getProgress(), -1);
    f.start(5, true, 6, true);
    Image* work = f.getImage();
    // Starting makes the sprite paint a separate working image instead of the source.
    ASSERT_NE(work, img);
    EXPECT_EQ(work->pixelData()[0] >> 24, 0u) << "a reveal starts transparent";
    step(f, 1);
    step(f, 2);  // progress 10
    EXPECT_EQ(work->pixelData()[0] >> 24, 0xFFu);
    EXPECT_EQ(work->pixelData()[3] >> 24, 0xFFu);
    const std::uint32_t soft = work->pixelData()[7] >> 24;
    EXPECT_GT(soft, 0u);
    // After two ticks the leftmost columns are opaque, column 7 is part-way and column 12 is still
    // clear, so the visible edge has a soft band.
    EXPECT_LT(soft, 0xFFu);
    EXPECT_EQ(work->pixelData()[12] >> 24, 0u);
    EXPECT_EQ(work->pixelData()[12] & 0xFFFFFFu, 0xFF0000u) << "colour kept";
    int t = 3;
    while (f.getProgress() <= 30 + 6 && t < 50) step(f, t++);
    EXPECT_LT(t, 12);
    EXPECT_TRUE(f.isRevealing());
    for (int x = 0; x < 30; ++x) EXPECT_EQ(work->pixelData()[x], 0xFFFF0000u) << x;
    step(f, t++);
    EXPECT_FALSE(f.isRevealing()) << "repeat turns a finished reveal into a wipe-out";
    // The wipe-out must hide the sprite after 6 to 11 more ticks, counted from tick t.
    const int n2 = ticksUntilHidden(f, 50, t);
    EXPECT_GT(n2, 5);
    EXPECT_LT(n2, 12);
    step(f, 100);
    EXPECT_FALSE(work->hasPixels()) << "hidden, it frees its working copy";
    f.setVisible(true);
    // Showing the sprite and starting it again gives it working pixels again.
    f.start(5, false, -1, false);
    EXPECT_EQ(f.getEdge(), 10);
    EXPECT_TRUE(f.getImage()->hasPixels());
    img->release();
}

TEST(Fader, RevealWithoutRepeatStaysShown) {
    Image* img = solidPicture(10, 1, 0xFFFFFFFFu);
    FaderSprite f;
    f.setSource(img);
    f.start(4, true, -1, false);
    for (int t = 1; t < 30; ++t) step(f, t);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.getProgress(), -1);
    // When the reveal ends without repeat, the progress returns to -1 and the sprite stays
    // visible.
    EXPECT_EQ(f.getEdge(), 5);
    img->release();
}

// ---------------------------------------------------------------- RectSprite and TiledSprite

TEST(Rect, AlphaFillAndChequer) {
    RectSprite r;
    testsupport::initSprite(&r, nullptr, {2, 3, 4, 2, static_cast<int>(0x80FFFFFFu)});
    EXPECT_EQ(r.getBounds(), Rectangle(2, 3, 4, 2));
    step(r, 0);
    Canvas c(10, 10);
    r.paint(c.g);
    // Half-alpha white (0x80) over black comes out as 0x7F in each channel. The bounds (2, 3, 4,
    // 2) cover x 2..5 and y 3..4, which leaves (6, 4) black.
    EXPECT_EQ(c.at(2, 3), 0xFF7F7F7Fu);
    EXPECT_EQ(c.at(5, 4), 0xFF7F7F7Fu);
    EXPECT_EQ(c.at(6, 4), 0xFF000000u);
    // After setColour with a leading 0 the same fill paints nothing.
    r.setColour(0, 128, 128, 128);
    Canvas blank(10, 10);
    r.paint(blank.g);
    EXPECT_EQ(blank.at(2, 3), 0xFF000000u) << "the sprite's alpha scales the fill";

    RectSprite q;
    testsupport::initSprite(&q, nullptr, {1, 1, 4, 3, static_cast<int>(0xFF00FF00u), 1, 1});
    step(q, 0);
    Canvas d(10, 10);
    q.paint(d.g);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(d.at(x, y), ((x + y) % 2 == 0) ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
    EXPECT_EQ(d.at(5, 1), 0xFF000000u);
    q.setFillColor(0x0000FF00u);
    Canvas e(10, 10);
    q.paint(e.g);
    EXPECT_EQ(e.at(1, 1), 0xFF000000u) << "a chequer of alpha 0 draws nothing";
}

TEST(Tiled, RepeatsTheImageWithOffsetAndFillsWithoutOne) {
    Image* tile = solidPicture(3, 2, 0xFF0000FFu);
    pixelAt(tile, 0, 0) = 0xFFFF0000u;
    TiledSprite t;
    Images images{tile};
    // Bounds (1, 1, 7, 5). Tiles are 3 px wide and 2 px tall.
    lang::IntArray* n = intArray({1, 1, 7, 5, 1, 0});
    t.init(&images.array, n);
    n->release();
    EXPECT_EQ(t.getBounds(), Rectangle(1, 1, 7, 5));
    step(t, 0);
    Canvas c(12, 12);
    t.paint(c.g);
    // red marks at x = 2, 5 (offset 1, step 3) and y = 1, 3, 5
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 8; ++x) {
            const bool mark = (x == 2 || x == 5) && (y % 2 == 1);
            EXPECT_EQ(c.at(x, y), mark ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
        }
    // Just right of and just below the bounds, nothing is drawn.
    EXPECT_EQ(c.at(8, 1), 0xFF000000u);
    EXPECT_EQ(c.at(1, 6), 0xFF000000u);
    tile->release();

    TiledSprite plain;
    testsupport::initSprite(&plain, nullptr, {10, 20, 30, 0, 0, 2, 2});
    step(plain, 0);
    Canvas d(4, 4);
    plain.paint(d.g);
    // With no image the area is filled with a colour. Its red, green and blue are the first three
    // numbers: 10, 20, 30 = 0x0A, 0x14, 0x1E. (2, 2) lies outside the 2x2 fill.
    EXPECT_EQ(d.at(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(d.at(2, 2), 0xFF000000u);
}

// ---------------------------------------------------------------- particles

TEST_F(Seeded, ParticleSpraysHideAfterTheirLifetime) {
    Image* img = solidPicture(4, 4, 0xFFFFFFFFu);
    PeeSpark pee;
    pee.setImage(img);
    pee.setLocation(400, 300);
    PooSpark poo;
    poo.setImage(img);
    poo.setLocation(400, 300);
    // Both sprays hide on exactly their 100th tick.
    EXPECT_EQ(ticksUntilHidden(pee, 300), 100);
    EXPECT_EQ(ticksUntilHidden(poo, 300), 100);
    EXPECT_LE(pee.getParticles().live(), PeeSpark::kPool);
    // Near the end of its life, more than 100 particles are alive, but never more than the pool
    // size.
    EXPECT_GT(pee.getParticles().live(), 100);
    // shown again, it starts over
    pee.setVisible(true);
    step(pee, 2);
    // After it is shown again, one update gives age 1 and a fresh set of 15 particles.
    EXPECT_EQ(pee.getAge(), 1);
    EXPECT_EQ(pee.getParticles().live(), 15);
    img->release();
}

TEST_F(Seeded, PooParticlesDropStraightFromTheirFifthEvenTick) {
    Image* img = solidPicture(2, 2, 0xFFFFFFFFu);
    PooSpark poo;
    poo.setImage(img);
    poo.setLocation(100, 100);
    step(poo, 0);  // two particles are born
    for (int t = 1; t <= 10; ++t) step(poo, t);
    const Particle* p = nullptr;
    // Finds a live particle that has seen exactly five even ticks.
    for (const Particle& q : poo.getParticles().items)
        if (q.alive() && q.evenTicks == 5) p = &q;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vx, 0);
    // From that point the particle falls straight down at 0.45 px a tick, with no sideways speed
    // or pull. The value is compared exactly.
    EXPECT_EQ(p->vy, 0.45);
    EXPECT_EQ(p->ax, 0);
    img->release();
}

TEST_F(Seeded, BonusSparksDieOutWhenDisabled) {
    Image* a = solidPicture(4, 4, 0xFFFFFFFFu);
    Image* b = solidPicture(4, 4, 0xFFFF0000u);
    Images images{a, b};
    lang::IntArray* n = intArray({10, 10});
    BonusSpark s;
    // Two images and a location at (10, 10).
    s.init(&images.array, n);
    n->release();
    EXPECT_FALSE(a->hasAlpha() && (a->pixelData()[0] >> 24) != 0xFF) << "second image is not a mask";
    // Forty ticks of spawning must leave particles alive, inside the box checked below.
    for (int t = 0; t < 40; ++t) step(s, t);
    EXPECT_GT(s.getParticles().live(), 0);
    const Rectangle box = s.getBounds();
    // sideways drift of up to 0.1 px/tick^2 over a 33-tick life: about 55 px
    EXPECT_GE(box.x, 10 - 60);
    EXPECT_LE(box.x + box.width, 10 + 45 + 4 + 60);
    s.setEnabled(false);
    for (int t = 40; t < 80; ++t) step(s, t);
    // Disabled, the sprite stops making particles. The last ones fade within the 40 ticks, after
    // which the bounds are empty.
    EXPECT_EQ(s.getParticles().live(), 0) << "alpha 128 in steps of 4 lasts 33 ticks";
    EXPECT_TRUE(s.getBounds().isEmpty());
    a->release();
    b->release();
}

TEST_F(Seeded, ParticlesArePaintedWithTheirAlpha) {
    Image* img = solidPicture(1, 1, 0xFFFFFFFFu);
    PeeSpark pee;
    pee.setImage(img);
    pee.setLocation(5, 5);
    step(pee, 0);  // born at (5, 5) with alpha 128
    Canvas c(10, 10);
    pee.paint(c.g);
    // The expected pure white shows that a particle at alpha 128 paints the 1x1 image at full
    // strength on the black canvas.
    EXPECT_EQ(c.at(5, 5), 0xFFFFFFFFu);
    img->release();
}

// ---------------------------------------------------------------- rain

TEST_F(Seeded, RainAndSnowFall) {
    Image* img = solidPicture(2, 6, 0xFFFFFFFFu);
    for (bool snow : {false, true}) {
        RainSprite r;
        r.setImage(img);
        r.setSnow(snow);
        step(r, 0);
        // The first update creates the full set of drops.
        ASSERT_EQ(static_cast<int>(r.getDrops().size()), RainSprite::kDrops);
        const std::vector<RainSprite::Drop> before = r.getDrops();
        EXPECT_TRUE(step(r, 1)) << "the screen is repainted";
        int restarted = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const RainSprite::Drop& d = r.getDrops()[i];
            // A drop whose y went up has restarted from the top, so its movement is not checked.
            if (d.y < before[i].y) {
                ++restarted;
                continue;
            }
            const int dy = d.y - before[i].y;
            EXPECT_GE(d.x - before[i].x, -2);
            EXPECT_LE(d.x - before[i].x, 2);
            if (snow) {
                // In one tick, snow falls at most 2 px and rain falls between 5 and 25 px. Either
                // one drifts sideways by at most 2 px.
                EXPECT_LE(dy, 2);
            } else {
                EXPECT_GE(dy, 5);
                EXPECT_LE(dy, 25);
            }
        }
        // Fewer than 40 drops may restart during a single tick.
        EXPECT_LT(restarted, 40);
        for (int t = 2; t < 200; ++t) step(r, t);
        // After many ticks every drop is still within the 800x600 area, and the bounds cover that
        // whole area.
        for (const RainSprite::Drop& d : r.getDrops()) EXPECT_LE(d.y, 600);
        EXPECT_EQ(r.getBounds(), Rectangle(0, 0, 800, 600));
    }
    img->release();
}

// ---------------------------------------------------------------- message

TEST(Message, RisesSwaysFadesAndHides) {
    Image* img = solidPicture(10, 4, 0xFFFFFFFFu);
    MessageSprite m;
    m.setImage(img);
    m.setSway(4);
    // Starts at (100, 300) with a sway of 4, so across its life x must cover a range of exactly 4
    // px.
    m.start(100, 300);
    int minX = 100, maxX = 100;
    int t = 1;
    for (; t < 200 && m.isVisible(); ++t) {
        step(m, t);
        minX = std::min(minX, m.getX());
        maxX = std::max(maxX, m.getX());
    }
    EXPECT_FALSE(m.isVisible());
    // It must fade to alpha 0 and hide before tick 90, after rising more than 90 px.
    EXPECT_LT(t, 90);
    EXPECT_EQ(m.getAlpha(), 0);
    EXPECT_LT(m.getY(), 300 - 90);
    EXPECT_EQ(maxX - minX, 4);
    img->release();
}
