/*
 * Exercises Sprite through googletest: geometry, visibility, dirty tracking through update(),
 * painting onto a test canvas, clips, hit tests, edge scans, image unload and reload, init from an
 * image list and a number array, cloning, and creation by class name. Most tests use
 * SpriteFixture, which places an 8x6 opaque red picture at (10,20) and runs one update. After that
 * settling update, later updates report only what each test changes. tickArea wraps update() and
 * checks that the region it fills agrees with the rectangle it reports. Reference counts are
 * checked after setImage, clone and release to pin down who holds each picture.
 */
#include "sprites/Sprite.h"

#include <gtest/gtest.h>

#include "lang/Class.h"
#include "lang/Region.h"
#include "media/FancyHelper.h"
#include "SpriteTestUtil.h"

using lang::Rectangle;
using namespace spritetest;

namespace {

// Runs one update and returns the area it reported (empty when none).
Rectangle tickArea(Sprite& s, int tick = 0, bool* changed = nullptr) {
    // Starts empty, so after the call it holds only what this update reported, and the region
    // check below can compare the two exactly.
    Rectangle area;
    lang::Region region;
    // update() unites the changed area into the caller's rectangle and adds it to the region; it
    // returns whether anything needs repainting.
    const bool c = s.update(tick, area, &region);
    if (changed) *changed = c;
    if (c) {
        // The region's bounds match the area only because both started empty.
        EXPECT_EQ(region.getBounds(), area);
    }
    // An empty result when nothing changed makes any test that expects a repaint fail by
    // comparison, without a separate check of the flag.
    return c ? area : Rectangle();
}

struct SpriteFixture : ::testing::Test {
    SpriteFixture() {
        // ARGB opaque red, 8 wide and 6 high, so the settled sprite covers (10,20,8,6).
        picture = solidPicture(8, 6, 0xFFFF0000u);
        sprite = new Sprite();
        sprite->setImage(picture);
        sprite->setLocation(10, 20);
        // Without this settling update the sprite is neither shown nor clean, and the first
        // tickArea in every test would report the initial placement.
        tickArea(*sprite);  // settle: shown, nothing dirty
    }
    // Both are released because the sprite keeps its own reference to the picture, as the count of
    // 2 in TagAndImageChangesRepaint shows.
    ~SpriteFixture() override {
        sprite->release();
        picture->release();
    }
    Image* picture;
    Sprite* sprite;
};

}  // namespace

// Defaults: zero bounds, visible, alpha 128 (the neutral colour value) and solid. isInstanceOf is
// true for Sprite's base names, false for an unknown name and false for null.
TEST_F(SpriteFixture, NewSpriteHasZeroGeometryAndIsVisible) {
    Sprite s;
    EXPECT_EQ(s.getBounds(), Rectangle(0, 0, 0, 0));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.getAlpha(), 128);
    EXPECT_TRUE(s.isSolid());
    EXPECT_EQ(s.getClassName(), std::string("Sprite"));
    EXPECT_TRUE(s.isInstanceOf("SpriteBase"));
    EXPECT_TRUE(s.isInstanceOf("Object"));
    EXPECT_FALSE(s.isInstanceOf("Nothing"));
    EXPECT_FALSE(s.isInstanceOf(nullptr));
}

// Setters given the values the sprite already has leave it clean. That includes the first
// setColour, which creates the colour object but at its neutral value.
TEST_F(SpriteFixture, UnchangedSettersDoNotRepaint) {
    bool changed = true;
    tickArea(*sprite, 1, &changed);
    EXPECT_FALSE(changed) << "a still sprite reports nothing";
    sprite->setLocation(10, 20);
    sprite->moveBy(0, 0);
    sprite->setVisible(true);
    sprite->setColour(128, 128, 128, 128);  // creates the colour object at its neutral value
    sprite->setColour(128, 128, 128, 128);
    EXPECT_FALSE(sprite->isDirty());
    tickArea(*sprite, 2, &changed);
    EXPECT_FALSE(changed);
}

// A move unites the old and new place. (10,20,8,6) with (30,25,8,6) spans x 10..38 and y 20..31,
// giving (10,20,28,11).
TEST_F(SpriteFixture, MoveRepaintsOldAndNewPlace) {
    sprite->setLocation(30, 25);
    EXPECT_EQ(tickArea(*sprite), Rectangle(10, 20, 28, 11));
    sprite->moveBy(-35, 0);  // partly off screen on the left
    // The old place (30,25) and the new place (-5,25) span x -5..38, giving width 43.
    EXPECT_EQ(tickArea(*sprite), Rectangle(-5, 25, 43, 6));
    sprite->moveBy(-5, 0);  // entirely left of the screen: only the old place
    // The new place at x -10 ends at -2, wholly left of 0, so only the old place (-5,25,8,6) is
    // reported.
    EXPECT_EQ(tickArea(*sprite), Rectangle(-5, 25, 8, 6));
    // The quiet setter moves the sprite without marking it dirty, so the next update reports
    // nothing while the position still changes.
    sprite->setLocationQuiet(100, 100);
    bool changed = true;
    tickArea(*sprite, 0, &changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(sprite->getX(), 100);
}

// The old place (10,20,8,6) and the new place (12,20,8,6) give (10,20,10,6) in the region. United
// with the caller's (0,0,5,5), that becomes (0,0,20,26), because 10+10=20 and 20+6=26.
TEST_F(SpriteFixture, UpdateUnitesIntoTheCallersArea) {
    sprite->setLocation(12, 20);
    Rectangle area(0, 0, 5, 5);
    lang::Region region;
    ASSERT_TRUE(sprite->update(0, area, &region));
    EXPECT_EQ(area, Rectangle(0, 0, 20, 26));
    EXPECT_EQ(region.getBounds(), Rectangle(10, 20, 10, 6));
    EXPECT_FALSE(sprite->isDirty());
}

// Hiding repaints where the sprite was. While it is hidden, moves and colour changes report
// nothing, and showing it again repaints only the new place.
TEST_F(SpriteFixture, HiddenAndOffscreenSpritesDoNotRepaint) {
    sprite->setVisible(false);
    EXPECT_EQ(tickArea(*sprite), Rectangle(10, 20, 8, 6)) << "hiding repaints where it was";
    sprite->setLocation(40, 40);
    sprite->setColour(50, 128, 128, 128);
    bool changed = true;
    tickArea(*sprite, 0, &changed);
    EXPECT_FALSE(changed);
    sprite->setVisible(true);
    EXPECT_EQ(tickArea(*sprite), Rectangle(40, 40, 8, 6));
    // At x -8 the 8-wide picture ends exactly at 0, so repaint() leaves the sprite clean.
    sprite->setLocationQuiet(-8, 5);  // entirely left of the screen
    sprite->repaint();
    EXPECT_FALSE(sprite->isDirty());
}

// Bounds are the picture rectangle cut by the clip. x 10..18 cut to 12.. gives width 6, and y
// 20..26 cut to ..23 gives height 3, so (12,20,6,3). contains() uses these clipped bounds.
TEST_F(SpriteFixture, BoundsFollowTheClip) {
    const Rectangle clip(12, 0, 100, 23);
    sprite->setClip(&clip);
    EXPECT_EQ(sprite->getBounds(), Rectangle(12, 20, 6, 3));
    EXPECT_TRUE(sprite->contains(12, 22));
    EXPECT_FALSE(sprite->contains(11, 22));
    // getClip returns a separate copy that the caller must release.
    lang::Rectangle* got = sprite->getClip();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, clip);
    EXPECT_NE(got, &clip) << "the clip is copied in";
    got->release();
    sprite->setClip(nullptr);
    EXPECT_EQ(sprite->getClip(), nullptr);
    EXPECT_EQ(sprite->getBounds(), Rectangle(10, 20, 8, 6));
}

// The canvas starts opaque black. A sprite paints nothing until an update has shown it. It then
// fills x 3..10 and y 4..9: 8 columns and 6 rows from (3,4).
TEST_F(SpriteFixture, PaintsAtItsPositionOnlyWhenShown) {
    Canvas c;
    Sprite s;
    s.setImage(picture);
    s.setLocation(3, 4);
    s.paint(c.g);
    EXPECT_EQ(c.at(3, 4), 0xFF000000u) << "not shown before its first update";
    tickArea(s);
    s.paint(c.g);
    EXPECT_EQ(c.at(3, 4), 0xFFFF0000u);
    EXPECT_EQ(c.at(10, 9), 0xFFFF0000u);
    EXPECT_EQ(c.at(11, 9), 0xFF000000u);
    EXPECT_EQ(c.at(3, 10), 0xFF000000u);
}

// The first clip allows x from 12 and the second allows y below 22, so only columns 12..17 of rows
// 20..21 are painted. The graphics clip is still the full 64x64 canvas afterwards.
TEST_F(SpriteFixture, PaintHonoursBothClipsAndLeavesTheGraphicsClipAlone) {
    Canvas c;
    const Rectangle clip(12, 0, 100, 100), clip2(0, 0, 100, 22);
    sprite->setClip(&clip);
    sprite->setClip2(&clip2);
    sprite->paint(c.g);
    EXPECT_EQ(c.at(11, 20), 0xFF000000u);
    EXPECT_EQ(c.at(12, 20), 0xFFFF0000u);
    EXPECT_EQ(c.at(12, 21), 0xFFFF0000u);
    EXPECT_EQ(c.at(12, 22), 0xFF000000u);
    EXPECT_EQ(c.g->getClipBounds(), Rectangle(0, 0, 64, 64));
}

// setColour takes alpha, red, green, blue, where 128 leaves a channel unchanged. On white, red 64
// gives 255*64/128 = 0x7F, green 128 keeps 0xFF and blue 0 removes it.
TEST_F(SpriteFixture, PaintModulatesAndRestoresTheHelper) {
    Canvas c;
    Image* white = solidPicture(4, 4, 0xFFFFFFFFu);
    sprite->setImage(white);
    white->release();
    sprite->setColour(128, 64, 128, 0);
    tickArea(*sprite);
    sprite->paint(c.g);
    EXPECT_EQ(c.at(10, 20), 0xFF7FFF00u) << "red halved, blue removed";
    // Alpha 64 is half of the neutral 128, so the white picture is blended half over the previous
    // 0xFF7FFF00: red goes (0x7F+0xFF)/2 to about 0xBF and blue goes (0+0xFF)/2 to about 0x7F.
    sprite->setColour(64, 128, 128, 128);
    tickArea(*sprite);
    sprite->paint(c.g);
    // half alpha over the previous pixel: channels move half way to white
    const std::uint32_t p = c.at(10, 20);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xBF, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x7F, 1);
    // After painting, the canvas's helper modulators are back at the neutral 128, so the sprite's
    // colour does not leak into later drawing.
    FancyHelper* f = c.g->getFancyHelper();
    EXPECT_EQ(f->alphaMod, 128);
    EXPECT_EQ(f->redMod, 128);
    EXPECT_EQ(f->blueMod, 128);
    sprite->setColour(0, 128, 128, 128);
    tickArea(*sprite);
    Canvas fresh;
    sprite->paint(fresh.g);
    EXPECT_EQ(fresh.at(10, 20), 0xFF000000u) << "alpha 0 draws nothing";
}

// A white source with alpha 0x80 over black gives about half intensity, 0x7F in each channel. The
// fixture sprite is already shown, so no update is needed before painting.
TEST_F(SpriteFixture, SourceAlphaBlends) {
    Canvas c;
    Image* half = solidPicture(2, 2, 0x80FFFFFFu);
    sprite->setImage(half);
    half->release();
    sprite->paint(c.g);
    EXPECT_EQ(c.at(10, 20), 0xFF7F7F7Fu);
}

// A real colour change repaints the whole bounds. Repeating the same values reports nothing, and
// the quiet setter stores new values without dirtying.
TEST_F(SpriteFixture, SetColourRepaintsOnlyOnChange) {
    sprite->setColour(100, 128, 128, 128);
    EXPECT_EQ(tickArea(*sprite), Rectangle(10, 20, 8, 6));
    EXPECT_EQ(sprite->getAlpha(), 100);
    sprite->setColour(100, 128, 128, 128);
    bool changed = true;
    tickArea(*sprite, 0, &changed);
    EXPECT_FALSE(changed);
    sprite->setColourQuiet(10, 1, 2, 3);
    EXPECT_FALSE(sprite->isDirty());
    EXPECT_EQ(sprite->getAlpha(), 10);
    EXPECT_EQ(sprite->getBlue(), 3);
}

// Changing the tag marks the sprite dirty. Swapping to a 20x2 picture unites the old (10,20,8,6)
// with the new (10,20,20,2) into (10,20,20,6).
TEST_F(SpriteFixture, TagAndImageChangesRepaint) {
    sprite->setTag(7);
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_TRUE(sprite->isDirty());
    tickArea(*sprite);
    Image* big = solidPicture(20, 2, 0xFF00FF00u);
    sprite->setImage(big);
    EXPECT_EQ(sprite->getWidth(), 20);
    EXPECT_EQ(sprite->getHeight(), 2);
    EXPECT_EQ(tickArea(*sprite), Rectangle(10, 20, 20, 6)) << "old and new picture";
    // Two references: the test's own and the sprite's. setImage(nullptr) drops the sprite's.
    EXPECT_EQ(big->getRefCount(), 2);
    sprite->setImage(nullptr);
    EXPECT_EQ(big->getRefCount(), 1);
    big->release();
}

// A picture with a transparent frame: opaque block at columns 2..5, rows 1..3,
// and one faint pixel (alpha 10) at column 7, row 1.
struct ShapeFixture : ::testing::Test {
    // Placed at (100,50), the opaque block covers screen x 102..105 and y 51..53, and the faint
    // pixel sits at (107,51).
    ShapeFixture() {
        img = solidPicture(8, 5, 0x00000000u);
        for (int y = 1; y <= 3; ++y)
            for (int x = 2; x <= 5; ++x) pixelAt(img, x, y) = 0xFF123456u;
        pixelAt(img, 7, 1) = 0x0AFFFFFFu;
        s.setImage(img);
        s.setLocation(100, 50);
    }
    ~ShapeFixture() override { img->release(); }
    Image* img;
    Sprite s;
};

// Hit tests read the alpha of the picture pixel under the point. Column 1 and row 4 are
// transparent, and x 108 lies past the 8-pixel width.
TEST_F(ShapeFixture, ContainsOpaqueFollowsAlpha) {
    EXPECT_TRUE(s.containsOpaque(102, 51));
    EXPECT_TRUE(s.containsOpaque(105, 53));
    EXPECT_FALSE(s.containsOpaque(101, 51));
    EXPECT_FALSE(s.containsOpaque(102, 54));
    EXPECT_TRUE(s.containsOpaque(107, 51)) << "any non-zero alpha counts";
    EXPECT_FALSE(s.containsOpaque(108, 51)) << "outside the picture";
    EXPECT_FALSE(s.containsOpaque(99, 50));
    // Without an image the test falls back to plain bounds, which are zero-sized here.
    Sprite empty;
    empty.setLocation(5, 5);
    (void)empty.getBounds();
    EXPECT_FALSE(empty.containsOpaque(5, 5)) << "no image: plain bounds, which are empty";
}

// edgeScan walks inward from side T, B, L or R along the given column or row and stops at the
// first pixel whose alpha is at least the threshold. The found screen coordinate is written back
// into x or y. For example, 'R' on row 51 finds the block edge 105 at threshold 128 but the faint
// pixel 107 at threshold 10. Threshold 0 matches even transparent row 50. A miss, an unknown side,
// or a column or row outside the picture returns false and leaves x and y unchanged.
TEST_F(ShapeFixture, EdgeScanWalksFromEachSide) {
    struct Case {
        char side;
        int x, y, threshold;
        bool found;
        int wantX, wantY;
    };
    const Case cases[] = {
        {'T', 103, 0, 128, true, 103, 51}, {'B', 103, 0, 128, true, 103, 53}, {'L', 0, 52, 128, true, 102, 52},
        {'R', 0, 52, 128, true, 105, 52},  {'R', 0, 51, 128, true, 105, 51},  {'R', 0, 51, 10, true, 107, 51},
        {'T', 107, 0, 11, false, 107, 0},  {'T', 100, 9, 1, false, 100, 9},   {'T', 120, 9, 0, false, 120, 9},
        {'L', 0, 70, 0, false, 0, 70},     {'X', 103, 52, 0, false, 103, 52}, {'T', 107, 0, 0, true, 107, 50},
    };
    for (const Case& c : cases) {
        // Copies, because edgeScan updates its coordinates in place.
        int x = c.x, y = c.y;
        EXPECT_EQ(s.edgeScan(x, y, c.side, c.threshold), c.found) << c.side << " " << c.x << "," << c.y;
        EXPECT_EQ(x, c.wantX) << c.side << " " << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.side << " " << c.x << "," << c.y;
    }
}

// A picture without a name keeps its pixels through unloadImage, since it has nothing to be
// reloaded from.
TEST(SpriteImages, UnloadKeepsNamelessPicturesAndReloadRestores) {
    Image* img = solidPicture(2, 2, 0xFFFFFFFFu);
    Sprite s;
    s.setImage(img);
    s.unloadImage();
    EXPECT_TRUE(img->hasPixels()) << "a picture without a name could not come back";
    s.reloadImage();
    EXPECT_TRUE(img->hasPixels());
    img->release();
}

// A picture loaded from a file loses its pixels on unload and gets the same data back on reload.
// The test skips when the file is absent.
TEST(SpriteImages, UnloadAndReloadANamedPicture) {
    const std::string path = std::string(BRISKLANE_TEST_DATA) + "/images/rgb.png";
    Image* img = new Image(path.c_str());
    if (!img->hasPixels()) {
        img->release();
        GTEST_SKIP() << "no test picture at " << path;
    }
    Sprite s;
    s.setImage(img);
    const std::uint32_t first = img->pixelData()[0];
    s.unloadImage();
    EXPECT_FALSE(img->hasPixels());
    s.reloadImage();
    ASSERT_TRUE(img->hasPixels());
    EXPECT_EQ(img->pixelData()[0], first);
    img->release();
}

// init takes a colour picture and a mask, then x and y. The 2x2 mask is tiled over the 4x4
// picture, with white meaning transparent. (7,9) maps to mask (0,0), which is black and opaque.
// (8,9) maps to the white (1,0). (10,11) is local (3,2), which wraps to (1,0) and is also
// transparent.
TEST(SpriteInit, ImageMaskAndPosition) {
    Image* colour = solidPicture(4, 4, 0xFF00FF00u);
    Image* mask = solidPicture(2, 2, 0xFF000000u);
    pixelAt(mask, 1, 0) = 0xFFFFFFFFu;  // white: transparent
    Images images{colour, mask};
    lang::IntArray* n = intArray({7, 9});
    Sprite s;
    s.init(&images.array, n);
    EXPECT_EQ(s.getX(), 7);
    EXPECT_EQ(s.getY(), 9);
    EXPECT_EQ(s.getWidth(), 4);
    EXPECT_TRUE(s.containsOpaque(7, 9));
    EXPECT_FALSE(s.containsOpaque(8, 9));
    EXPECT_FALSE(s.containsOpaque(10, 11)) << "mask tiled";
    Sprite bare;
    // With neither list given, init leaves the sprite without an image.
    bare.init(nullptr, nullptr);
    EXPECT_EQ(bare.getImage(), nullptr);
    n->release();
    colour->release();
    mask->release();
}

// A clone shares the picture: the count becomes 3 (test, original, clone). The clone also copies
// visibility, size and a clip of its own, and releasing it returns the count to 2.
TEST(SpriteClone, CopiesLookButNotPlace) {
    Image* img = solidPicture(3, 3, 0xFFFFFFFFu);
    Sprite s;
    s.setImage(img);
    s.setLocation(40, 50);
    const Rectangle clip(0, 0, 41, 100);
    s.setClip(&clip);
    s.setVisible(false);
    Sprite* c = s.clone();
    EXPECT_EQ(c->getClassName(), std::string("Sprite"));
    EXPECT_EQ(c->getImage(), img);
    EXPECT_EQ(img->getRefCount(), 3);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(c->getWidth(), 3);
    lang::Rectangle* cc = c->getClip();
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(*cc, clip);
    cc->release();
    c->release();
    EXPECT_EQ(img->getRefCount(), 2);
    img->release();
}

// Registration reports 12 classes. Each listed name builds an instance with one reference whose
// class derives from Sprite. Unregistered names and the base name SpriteBase give null.
TEST(SpriteClasses, RegisteredNamesCreateTheirClass) {
    EXPECT_EQ(registerSpriteClasses(), 12);
    const char* names[] = {"Sprite",      "AnimateSprite", "FaderSprite",   "RectSprite",
                           "TiledSprite", "MagnifySprite", "SparkleSprite", "BonusSpark",
                           "PeeSpark",    "PooSpark",      "RainSprite",    "MessageSprite"};
    for (const char* name : names) {
        lang::Class* c = lang::Class::forName(name);
        ASSERT_NE(c, nullptr) << name;
        lang::Object* o = c->newInstance();
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->getRefCount(), 1);
        EXPECT_STREQ(o->getClassName(), name);
        EXPECT_TRUE(o->isInstanceOf("Sprite")) << name;
        o->release();
    }
    EXPECT_EQ(lang::Class::forName("MeltSprite"), nullptr);
    EXPECT_EQ(lang::Class::forName("SpriteBase"), nullptr);
}
