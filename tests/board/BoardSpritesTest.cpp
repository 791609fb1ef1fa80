/*
 * Checks the two board sprite classes against animation strips whose every frame is one solid,
 * distinct colour, so one pixel read from a painted canvas shows which frame of which strip was
 * drawn. The Tiles and Jewels helpers build those strips and hand them to a TileSprite or
 * JewelSprite placed at (8,8). They drive the sprite with update calls whose time argument counts
 * up from 1. Tests set a kind and tick, then read the sprite's reported frame or shown kind, or
 * paint onto a fresh 32 by 32 canvas and sample pixel (9,9). The last test checks that both sprite
 * classes can be created by class name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game/board/BoardClasses.h"
#include "game/board/JewelKind.h"
#include "game/board/JewelSprite.h"
#include "game/board/TileKind.h"
#include "game/board/TileSprite.h"
#include "lang/Class.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "Pictures.h"

namespace {

// Every frame is 4 by 4 pixels, so for a sprite placed at (8,8) the sampled pixel (9,9) always
// falls inside the drawn frame, at offset (1,1).
constexpr int W = 4, H = 4;

// An animation whose frame i (columns x rows grid of W x H frames) is filled
// with base + i, fully opaque.
AnimateSprite* strip(int columns, int rows, std::uint32_t base) {
    Image* img = new Image(columns * W, rows * H, 0);
    img->setHasAlpha(true);
    for (int y = 0; y < rows * H; ++y)
        for (int x = 0; x < columns * W; ++x)
            img->pixelData()[y * columns * W + x] = 0xFF000000u | (base + (y / H) * columns + x / W);
    auto* a = new AnimateSprite();
    a->setImageGrid(img, columns, rows);
    // Gives up this function's own reference to the image once it has been handed to the
    // animation.
    img->release();
    return a;
}

using Canvas = testsupport::DrawTarget;

// The five tile strips get distinct base colours so a sampled pixel tells base, gold, double,
// triple and sheen frames apart; their lengths of 14, 10, 3, 4 and 16 frames bound how far each
// transition in the tests can run.
struct Tiles {
    Tiles() {
        base = strip(14, 1, 0x000100);
        gold = strip(10, 1, 0x010000);
        dbl = strip(3, 1, 0x020000);
        tpl = strip(4, 1, 0x030000);
        sheen = strip(16, 1, 0x040000);
        tile = new TileSprite();
        tile->setTileImages(base, gold, dbl, tpl, sheen);
        tile->setLocation(8, 8);
    }
    ~Tiles() {
        // The tile is released before the strips it was given.
        tile->release();
        for (AnimateSprite* a : {base, gold, dbl, tpl, sheen}) a->release();
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            lang::Rectangle area;
            // t is post-incremented, so successive ticks pass 1, 2, 3 and so on, and the count
            // carries over between tick calls on the same object.
            tile->update(t++, area, nullptr);
        }
    }
    std::uint32_t painted() {
        // A new canvas per call keeps an earlier paint from showing through.
        Canvas c(32, 32);
        tile->paint(c.g);
        return c.rgb(9, 9);
    }
    AnimateSprite *base, *gold, *dbl, *tpl, *sheen;
    TileSprite* tile;
    int t = 1;
};

TEST(TileSprite, SizeAndFirstKindShowAtOnce) {
    Tiles t;
    EXPECT_EQ(t.tile->getWidth(), W);
    // -1 means no kind is shown yet; the first setKind appears after one tick, with no transition.
    EXPECT_EQ(t.tile->getShownKind(), -1);
    t.tile->setKind(board::TILE_DOUBLE);
    t.tick();
    EXPECT_EQ(t.tile->getShownKind(), board::TILE_DOUBLE);
    // Base strip frame 3 is what the double kind paints once shown.
    EXPECT_EQ(t.painted(), 0x000100u + 3);
}

TEST(TileSprite, Transitions) {
    struct Case {
        const char* name;
        int from, to;
        int shownDuring;
        int ticksToEnd;
        std::uint32_t overlayBase;
    };
    const Case cases[] = {
        {"double to plain", board::TILE_DOUBLE, board::TILE_PLAIN, board::TILE_DOUBLE, 3, 0x020000},
        {"triple to double", board::TILE_TRIPLE, board::TILE_DOUBLE, board::TILE_TRIPLE, 4, 0x030000},
        {"plain to gold", board::TILE_PLAIN, board::TILE_GOLD, board::TILE_PLAIN, 8, 0x010000},
    };
    // In each case the old kind stays reported while frame 0 of the matching overlay strip paints
    // on top, and the new kind is reported only on tick ticksToEnd: 3 ticks for the 3-frame double
    // strip, 4 for the 4-frame triple strip, and 8 of the 10 gold frames.
    for (const auto& k : cases) {
        Tiles t;
        t.tile->setKind(k.from);
        t.tick();
        t.tile->setKind(k.to);
        EXPECT_EQ(t.tile->getShownKind(), k.shownDuring) << k.name;
        EXPECT_EQ(t.painted(), k.overlayBase) << k.name;  // transition frame 0 on top
        t.tick(k.ticksToEnd - 1);
        EXPECT_EQ(t.tile->getShownKind(), k.shownDuring) << k.name;
        t.tick();
        EXPECT_EQ(t.tile->getShownKind(), k.to) << k.name;
    }
    // The gold transition plays on to its last frame after showing gold.
    Tiles t;
    t.tile->setKind(board::TILE_PLAIN);
    t.tick();
    t.tile->setKind(board::TILE_GOLD);
    // Nine ticks after the change reach gold frame 9, the last of the 10-frame strip, one tick
    // after gold is already reported as shown.
    t.tick(9);
    EXPECT_EQ(t.tile->getGoldFrame(), 9);
    EXPECT_EQ(t.painted(), 0x010000u + 9);
    t.tick();
    // -1 marks the gold strip as finished; painting falls back to base strip frame 1.
    EXPECT_EQ(t.tile->getGoldFrame(), -1);
    EXPECT_EQ(t.painted(), 0x000100u + 1);
    // Other changes show at once.
    t.tile->setKind(board::TILE_FROZEN);
    // No tick is needed here: a change to frozen is reported straight away.
    EXPECT_EQ(t.tile->getShownKind(), board::TILE_FROZEN);
}

TEST(TileSprite, IceSheenCountsDownOnlyOnIce) {
    Tiles t;
    t.tile->setKind(board::TILE_PLAIN);
    // The starting sheen countdown lies between 0 and 300 and stays still while the tile is not
    // frozen.
    int s = t.tile->getSheen();
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 300);
    t.tick(5);
    EXPECT_EQ(t.tile->getSheen(), s);
    t.tile->setKind(board::TILE_FROZEN);
    bool sawSheen = false;
    // 700 ticks are more than twice the 300 upper bound, which leaves room for a countdown from
    // any allowed start to pass the values 15 down to 1; while it holds one of those, the sheen
    // frame of the same number is painted.
    for (int i = 0; i < 700; ++i) {
        t.tick();
        int v = t.tile->getSheen();
        EXPECT_GE(v, 0);
        if (v > 0 && v < 16) {
            EXPECT_EQ(t.painted(), 0x040000u + v);
            sawSheen = true;
        }
    }
    EXPECT_TRUE(sawSheen);
}

// The letter grid is 27 columns by 14 rows with base 0, so a sampled pixel equals the frame number
// row * 27 + column; 43, for example, is column 16 of row 1.
struct Jewels {
    Jewels() {
        letter = strip(27, 14, 0);
        glow = strip(5, 1, 0x100000);
        rainbow = strip(6, 1, 0x200000);
        jewel = new JewelSprite();
        jewel->setJewelImage(letter);
        jewel->setRainbowGlow(rainbow);
        jewel->setLocation(8, 8);
    }
    ~Jewels() {
        jewel->release();
        letter->release();
        glow->release();
        rainbow->release();
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            lang::Rectangle area;
            jewel->update(t++, area, nullptr);
        }
    }
    AnimateSprite *letter, *glow, *rainbow;
    JewelSprite* jewel;
    int t = 1;
};

TEST(JewelSprite, RestingFramesAndSelectedColumns) {
    struct Case {
        int code, resting, selectedColumn;
    };
    // Each row gives a jewel code, its resting frame and its selected column: codes 1 and 7 rest
    // at 3 and 15 and select columns 2 and 14, while every other listed code rests one past its
    // selected column.
    const Case cases[] = {{1, 3, 2},    {7, 15, 14},  {15, 16, 15}, {42, 43, 42}, {69, 70, 69},
                          {96, 97, 96}, {17, 18, 17}, {19, 20, 19}, {21, 22, 21}, {25, 26, 25}};
    for (const auto& k : cases) {
        EXPECT_EQ(JewelSprite::restingFrame(k.code), k.resting);
        EXPECT_EQ(JewelSprite::selectedColumn(k.code), k.selectedColumn);
    }
    Jewels j;
    j.jewel->setKind(42);
    EXPECT_EQ(j.jewel->getFrame(), 43);  // column 16, row 1
}

TEST(JewelSprite, SelectedShimmerCyclesItsColumn) {
    Jewels j;
    j.jewel->setKind(3);
    std::set<int> rows;
    // showSelected puts the jewel in some row of its selected column, column 6 for code 3; over 40
    // calls more than five distinct rows must turn up, none past the last row 13.
    for (int i = 0; i < 40; ++i) {
        j.jewel->showSelected();
        EXPECT_EQ(j.jewel->getFrame() % 27, 6);
        rows.insert(j.jewel->getFrame() / 27);
    }
    EXPECT_GT(rows.size(), 5u);
    EXPECT_LE(*rows.rbegin(), 13);
    j.jewel->showSelected();
    // Ticking while selected may change the row but keeps the column.
    for (int i = 0; i < 30; ++i) {
        j.tick();
        EXPECT_EQ(j.jewel->getFrame() % 27, 6);
    }
    j.jewel->setKind(board::JEWEL_CRYSTAL);
    j.jewel->showSelected();
    EXPECT_EQ(j.jewel->getFrame(), 17);
    // For a crystal each tick moves one row down: 13 ticks reach row 13, frame 17 + 13 * 27 = 368.
    j.tick(13);
    EXPECT_EQ(j.jewel->getFrame(), 17 + 13 * 27);
    j.tick();
    EXPECT_EQ(j.jewel->getFrame(), 17);  // past the last row: back to the top
    j.jewel->showResting();
    // 18 is the crystal's resting frame, one column right of its selected column 17.
    EXPECT_EQ(j.jewel->getFrame(), 18);
}

TEST(JewelSprite, GlintRunsDownTheRestingColumnOnce) {
    Jewels j;
    j.jewel->setKind(2);
    j.jewel->startGlint();
    std::vector<int> frames;
    // After startGlint, tick k shows row k of resting column 5 for k from 1 to 9; tick 10 returns
    // to row 0 and ends the glint.
    for (int i = 0; i < 12; ++i) {
        j.tick();
        frames.push_back(j.jewel->getFrame());
    }
    for (int i = 0; i < 9; ++i) EXPECT_EQ(frames[i], 5 + 27 * (i + 1));
    EXPECT_EQ(frames[9], 5);
    EXPECT_FALSE(j.jewel->isGlinting());
    // Rocks and selected jewels do not glint.
    j.jewel->setKind(board::JEWEL_ROCK);
    j.jewel->startGlint();
    EXPECT_FALSE(j.jewel->isGlinting());
    j.jewel->setKind(2);
    // Once the jewel is selected, startGlint leaves it not glinting.
    j.jewel->showSelected();
    j.jewel->startGlint();
    EXPECT_FALSE(j.jewel->isGlinting());
}

TEST(JewelSprite, OverlayPulseTiming) {
    // Both modes advance the overlay on every third tick and wrap at tick 18; they differ only in
    // what follows the wrap.
    for (int mode : {1, 2}) {
        Jewels j;
        j.jewel->setKind(board::JEWEL_CRYSTAL);
        j.jewel->setOverlay(j.glow, mode);
        // Resetting t makes tick i + 1 land in frames[i], so frames[2] belongs to tick 3.
        j.t = 1;
        std::vector<int> frames;
        for (int i = 0; i < 30; ++i) {
            j.tick();
            frames.push_back(j.jewel->getOverlayFrame());
        }
        // Ticks 3, 6, ... advance; after passing 5 frames it wraps to 0.
        EXPECT_EQ(frames[2], 1);  // tick 3
        EXPECT_EQ(frames[14], 5);  // tick 15: the count itself shows the last frame
        EXPECT_EQ(frames[17], 0);  // tick 18 wraps
        if (mode == 1) {
            EXPECT_EQ(frames[20], 0);  // paused for 7 ticks
            EXPECT_EQ(frames[26], 1);  // tick 27: next pulse
        } else {
            EXPECT_EQ(frames[20], 1);  // slow-thief bonus loops without a pause
        }
    }
}

TEST(JewelSprite, PaintOrderOfOverlaysAndRainbowGlow) {
    Jewels j;
    j.jewel->setVisible(true);
    j.tick();
    Canvas c(32, 32);
    j.jewel->setKind(2);
    j.jewel->setOverlay(j.glow, 1);
    j.jewel->paint(c.g);
    EXPECT_EQ(c.rgb(9, 9), 5u);  // the jewel over the glow
    // Mode 5 paints the glow's frame 0 above the jewel where mode 1 put it beneath; both paints go
    // to the same canvas, and the later one covers the earlier.
    j.jewel->setOverlay(j.glow, 5);
    j.jewel->paint(c.g);
    EXPECT_EQ(c.rgb(9, 9), 0x100000u);  // the bonus over the jewel
    j.jewel->setKind(board::JEWEL_EMPTY);
    // A fresh canvas is needed because the first one still holds the earlier paints.
    Canvas c2(32, 32);
    j.jewel->paint(c2.g);
    EXPECT_EQ(c2.rgb(9, 9), 0u);  // an empty cell paints nothing
}

TEST(JewelSprite, HitCircleOfRadiusTwenty) {
    JewelSprite j;
    j.setLocation(100, 100);
    // Without an image the sprite has no size: the centre is its corner.
    EXPECT_TRUE(j.contains(119, 100));
    EXPECT_FALSE(j.contains(120, 100));
    EXPECT_TRUE(j.contains(112, 112));
    EXPECT_FALSE(j.contains(115, 115));
}

TEST(BoardClasses, CreatedByName) {
    // Registration reports 2 classes, and both can then be created by name as AnimateSprite
    // subclasses.
    EXPECT_EQ(registerBoardClasses(), 2);
    for (const char* name : {"TileSprite", "JewelSprite"}) {
        lang::Class* cls = lang::Class::forName(name);
        ASSERT_NE(cls, nullptr) << name;
        lang::Object* o = cls->newInstance();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->isInstanceOf("AnimateSprite"));
        EXPECT_STREQ(o->getClassName(), name);
        // Each object made by newInstance is released here.
        o->release();
    }
}

}  // namespace
