/*
 * Checks the jewel bag and bonus spawning of Board across levels through BoardFixture, seeded per
 * case. The bag tests read jewelBag directly to count colours, rocks and rainbows, and call
 * nextJewelKind to see how the last leftover code is dropped and the bag refilled. spawnMany
 * empties and respawns the cells of one 16-cell row many times and tallies the overlay each spawn
 * gives. The bonus tests sum these tallies over ten seeds to check which levels give slow thief
 * and fire tile overlays, at what rates, and how the time left changes them.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "BoardTestUtil.h"

using namespace board;
using boardtest::BoardFixture;

namespace {

TEST(JewelBag, ColoursRocksAndRainbowsPerLevelRange) {
    struct Case {
        int level;
        int colours;
        bool rocks;
        bool rainbows;
    };
    // Levels come in pairs around each range change: 7 and 8 differ only in rainbows, 10 and 11 in
    // colour count, 17 and 18 in rocks, and 25/26, 29/30 and 44/45 in colour count.
    const Case cases[] = {{0, 5, false, false}, {7, 5, false, false}, {8, 5, false, true}, {10, 5, false, true},
                          {11, 6, false, true}, {17, 6, false, true}, {18, 6, true, true}, {25, 6, true, true},
                          {26, 5, true, true},  {29, 5, true, true},  {30, 7, true, true}, {44, 7, true, true},
                          {45, 6, true, true},  {59, 6, true, true}};
    for (const auto& k : cases) {
        std::set<int> colours;
        bool rock = false, rainbow = false;
        for (int seed = 1; seed <= 10; ++seed) {
            BoardFixture f(seed, k.level);
            // Each seed's bag is scanned in full; any code that is not a colour, rock or rainbow
            // fails the test.
            const auto& bag = f.board.jewelBag();
            int colourDraws = 0;
            for (int code : bag) {
                if (isColourJewel(code)) {
                    colours.insert(code);
                    ++colourDraws;
                } else if (code == JEWEL_ROCK) {
                    rock = true;
                } else if (code == JEWEL_RAINBOW) {
                    rainbow = true;
                } else {
                    ADD_FAILURE() << "code " << code << " on level " << k.level;
                }
            }
            // Every bag must hold exactly 150 colour jewels, whatever the level or seed.
            EXPECT_EQ(colourDraws, 150) << k.level;
        }
        // Count k.colours, smallest 1 and largest k.colours together mean the colours seen over
        // ten seeds are exactly 1 to k.colours with no gaps.
        EXPECT_EQ(static_cast<int>(colours.size()), k.colours) << k.level;
        EXPECT_EQ(*colours.begin(), 1);
        EXPECT_EQ(*colours.rbegin(), k.colours) << k.level;
        EXPECT_EQ(rock, k.rocks) << k.level;
        EXPECT_EQ(rainbow, k.rainbows) << k.level;
    }
}

TEST(JewelBag, TheSingleLeftoverCodeIsNeverUsed) {
    BoardFixture f(77, 3);
    auto& bag = f.board.jewelBag();
    bag.assign({6, 9});  // codes a real bag never holds, to spot them
    EXPECT_EQ(f.board.nextJewelKind(), 6);
    EXPECT_EQ(bag.size(), 1u);
    // With only 9 left, the next draw must not return it, and the refilled bag must hold at least
    // 149 codes and no 9, so the single leftover is dropped rather than used.
    int next = f.board.nextJewelKind();
    EXPECT_NE(next, 9);
    EXPECT_TRUE(isColourJewel(next));
    EXPECT_GE(bag.size(), 149u);
    for (int code : bag) EXPECT_NE(code, 9);
}

TEST(JewelBag, SpawnWithACodeStillTakesOneFromTheBag) {
    BoardFixture f(5, 3);
    f.load(boardtest::rectTiles(1, 16));
    f.board.setJewel(cellIndex(0, 2), JEWEL_EMPTY);
    size_t before = f.board.jewelBag().size();
    // The explicit code decides which jewel is placed, yet one code is still removed from the bag
    // and no bonus overlay is added.
    f.board.spawnJewel(0, 2, JEWEL_PAIR_CD);
    EXPECT_EQ(f.board.jewel(0, 2), JEWEL_PAIR_CD);
    EXPECT_EQ(f.board.jewelBag().size(), before - 1);
    EXPECT_EQ(f.board.overlayMode(cellIndex(0, 2)), OVERLAY_NONE);
}

TEST(JewelBag, PairJewelsByLevel) {
    for (int level : {5, 29, 30, 59}) {
        std::set<int> seen;
        BoardFixture f(9, level);
        // 300 draws should produce every pair kind for the level: 21 and 25 below level 30, plus
        // 23 from level 30 on.
        for (int i = 0; i < 300; ++i) seen.insert(f.board.pairJewelKind());
        std::set<int> expected = level >= 30 ? std::set<int>{21, 23, 25} : std::set<int>{21, 25};
        EXPECT_EQ(seen, expected) << level;
    }
}

// Spawns n jewels on a one-row board and counts overlays by mode.
struct BonusCount {
    int slowThief = 0;
    int fireTile = 0;
    int rocksWithSlowThief = 0;
};

// timeLeft goes to host.time; the default is 450, and the slow thief time test lowers it to 5.
BonusCount spawnMany(int level, int seed, int n, int timeLeft = 450) {
    BoardFixture f(seed, level);
    f.load(boardtest::rectTiles(1, 16));
    f.host.time = timeLeft;
    BonusCount count;
    for (int i = 0; i < n; ++i) {
        // i % 16 walks the 16 columns of row 0 in turn.
        int cell = cellIndex(0, i % 16);
        // Clearing the overlay and the jewel before each spawn means every counted overlay comes
        // from that spawn alone.
        f.board.setOverlay(cell, OVERLAY_NONE);
        f.board.setJewel(cell, JEWEL_EMPTY);
        f.board.spawnJewel(0, i % 16, -1);
        int mode = f.board.overlayMode(cell);
        count.slowThief += mode == OVERLAY_SLOW_THIEF;
        count.fireTile += mode == OVERLAY_FIRE_TILE;
        // Rocks are counted separately because the test expects a slow thief overlay on a rock
        // never to happen.
        count.rocksWithSlowThief += mode == OVERLAY_SLOW_THIEF && f.board.jewel(cell) == JEWEL_ROCK;
    }
    return count;
}

TEST(JewelBag, BonusJewelsOnlyFromTheirLevels) {
    struct Case {
        int level;
        bool slowThief;
        bool fireTile;
    };
    const Case cases[] = {{3, false, false}, {13, false, false}, {14, true, false},
                          {20, true, false}, {21, true, true},   {40, true, true}};
    for (const auto& k : cases) {
        BonusCount total;
        for (int seed = 1; seed <= 10; ++seed) {
            // Ten seeds of 400 spawns each give the 4000 spawns that the shares below divide by.
            BonusCount c = spawnMany(k.level, seed, 400);
            total.slowThief += c.slowThief;
            total.fireTile += c.fireTile;
            total.rocksWithSlowThief += c.rocksWithSlowThief;
        }
        EXPECT_EQ(total.slowThief > 0, k.slowThief) << k.level;
        EXPECT_EQ(total.fireTile > 0, k.fireTile) << k.level;
        EXPECT_EQ(total.rocksWithSlowThief, 0) << k.level;
        if (k.slowThief) {
            // r in 1..201: 2 chances in 201 plus a forced chance every 16 jewels
            // (the tile count) on these levels.
            double share = total.slowThief / 4000.0;
            // These bounds allow between 120 and 480 slow thief overlays out of 4000 spawns.
            EXPECT_GT(share, 0.03) << k.level;
            EXPECT_LT(share, 0.12) << k.level;
        }
        if (k.fireTile) {
            // Fire tile overlays must be between 0.2% and 3% of the 4000 spawns, that is between 8
            // and 120 of them.
            double share = total.fireTile / 4000.0;
            EXPECT_GT(share, 0.002) << k.level;
            EXPECT_LT(share, 0.03) << k.level;
        }
    }
}

TEST(JewelBag, ForcedBonusChanceComesAfterTheTileCount) {
    BoardFixture f(11, 14);
    f.load(boardtest::rectTiles(1, 16));  // 16 tiles
    // The first fill spawned nothing; count spawns until the forced chance resets.
    for (int i = 0; i < 16; ++i) {
        f.board.setJewel(cellIndex(0, 0), JEWEL_EMPTY);
        f.board.spawnJewel(0, 0, -1);
    }
    // After 16 spawns, one per tile, the counter reaches 16; the next spawn takes the forced
    // chance and resets it to 0.
    EXPECT_EQ(f.board.jewelsSinceBonus(), 16);
    f.board.setJewel(cellIndex(0, 0), JEWEL_EMPTY);
    f.board.spawnJewel(0, 0, -1);
    EXPECT_EQ(f.board.jewelsSinceBonus(), 0);
}

TEST(JewelBag, LowTimeRaisesTheSlowThiefChance) {
    int normal = 0, late = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        normal += spawnMany(15, seed, 400, 450).slowThief;
        // Same level 15 and same seeds, only the time left differs, 450 against 5; 150 more over
        // 4000 spawns is about 3.75%.
        late += spawnMany(15, seed, 400, 5).slowThief;
    }
    EXPECT_GT(late, normal + 150);  // about one jewel in eleven more
}

}  // namespace
