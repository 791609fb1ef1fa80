/*
 * These tests check what Board does when a chain is submitted: the score, meter, sounds, tile
 * stages, crystals, rocks, thawing, trophies and level end, followed by the shuffle and the chain
 * search. Each test builds its own BoardFixture, usually loads a full 9 by 16 rectangle from
 * rectTiles, and places jewel codes by hand. A chain is then built either step by step with
 * adjacency checks (submit) or straight from a list such as a snake (submitCells). Results are
 * read from f.board and from f.host, which records score, sounds, scored chains, trophies, profile
 * values and the cells the board reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardTestUtil.h"
#include "game/board/ChainRules.h"

using namespace board;
using boardtest::BoardFixture;

namespace {

// Selects the cells in order and submits them.
void submit(BoardFixture& f, std::initializer_list<std::pair<int, int>> cells) {
    // Each step must be adjacent to the chain so far before it is added. A test path that skips a
    // cell therefore fails here instead of building a chain that is not joined.
    for (auto [r, c] : cells) {
        ASSERT_TRUE(f.board.isAdjacent(r, c)) << r << "," << c;
        f.board.addToChain(r, c);
    }
    f.board.submitChain();
}

// The first n cells of a snake down column 0, up column 1, down column 2 ...
std::vector<std::pair<int, int>> snake(int n, int rows = 9) {
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; (int)cells.size() < n; ++c)
        for (int i = 0; i < rows && (int)cells.size() < n; ++i) cells.push_back({c % 2 == 0 ? i : rows - 1 - i, c});
    return cells;
}

// This helper skips the isAdjacent check, so long snakes can be submitted without one assertion
// per cell.
void submitCells(BoardFixture& f, const std::vector<std::pair<int, int>>& cells) {
    for (auto [r, c] : cells) f.board.addToChain(r, c);
    f.board.submitChain();
}

// codes are placed in order along snake(codes.size()). points is the host score expected after
// that one chain, and crystalsUsed is the crystal count the board should report.
struct ScoreCase {
    const char* name;
    std::vector<int> codes;  // jewels along a snake
    int points;
    int crystalsUsed;
};

TEST(Resolution, ChainScores) {
    // Each total is 20 * chainBaseScore(length) plus bonuses, as the cases show. One crystal in
    // the chain adds 250. Joining colours a and b through a rainbow or a two-colour jewel adds
    // 1000. A two-colour jewel that sits between one colour earns only the base score.
    const ScoreCase cases[] = {
        {"plain 2", {1, 1}, 20 * chainBaseScore(2), 0},
        {"plain 8", std::vector<int>(8, 1), 280, 0},
        {"plain 11", std::vector<int>(11, 1), 380, 0},
        {"two crystals and a colour", {JEWEL_CRYSTAL, JEWEL_CRYSTAL, 1}, 560, 2},
        {"crystal between one colour", {1, JEWEL_CRYSTAL, 1}, 20 * chainBaseScore(3) + 250, 1},
        {"rainbow and crystal join a and b",
         {1, JEWEL_RAINBOW, JEWEL_CRYSTAL, 2},
         20 * chainBaseScore(4) + 250 + 1000,
         1},
        {"rainbow joins a and b", {1, JEWEL_RAINBOW, 2}, 20 * chainBaseScore(3) + 1000, 0},
        {"two-colour jewel joins a and b", {1, JEWEL_PAIR_AB, 2}, 20 * chainBaseScore(3) + 1000, 0},
        {"two-colour jewel with one colour", {3, JEWEL_PAIR_CD, 3}, 20 * chainBaseScore(3), 0},
    };
    for (const auto& k : cases) {
        BoardFixture f;
        f.load(boardtest::rectTiles(9, 16));
        auto cells = snake(static_cast<int>(k.codes.size()));
        for (size_t i = 0; i < cells.size(); ++i)
            f.board.setJewel(cellIndex(cells[i].first, cells[i].second), k.codes[i]);
        std::string letters;
        for (int code : k.codes) letters += jewelLetter(code);
        // The letters must pass isChainValid. This keeps every case a chain the rules accept, and
        // the same string is later compared with the chain the host recorded.
        ASSERT_TRUE(isChainValid(letters)) << k.name;
        submitCells(f, cells);
        EXPECT_EQ(f.host.score, k.points) << k.name;
        EXPECT_EQ(f.board.crystalsUsed(), k.crystalsUsed) << k.name;
        // The meter gain depends only on length; the last two lines of this test check that
        // lengths 8 and 11 give 50 and 68.
        EXPECT_EQ(f.board.meterValue(), meterGainForLength(static_cast<int>(cells.size()))) << k.name;
        EXPECT_EQ(f.board.jewelsUsed(), static_cast<int>(cells.size())) << k.name;
        EXPECT_EQ(f.board.chainsThisLevel(), 1) << k.name;
        EXPECT_EQ(f.board.chainLength(), 0) << k.name;
        // After a submit the selection is emptied, settling begins and every chained cell is left
        // without a jewel.
        EXPECT_TRUE(f.board.isSettling()) << k.name;
        for (auto [r, c] : cells) EXPECT_EQ(f.board.jewel(r, c), JEWEL_EMPTY) << k.name;
        EXPECT_EQ(f.host.soundCount(SOUND_CHAIN), 1) << k.name;
        // The chain is offered as the best chain with its base score.
        ASSERT_EQ(f.host.chainsScored.size(), 1u) << k.name;
        EXPECT_EQ(f.host.chainsScored[0].first, 20 * chainBaseScore(static_cast<int>(cells.size()))) << k.name;
        EXPECT_EQ(f.host.chainsScored[0].second, letters) << k.name;
    }
    EXPECT_EQ(meterGainForLength(8), 50);
    EXPECT_EQ(meterGainForLength(11), 68);
}

// Lengths 2, 3 and 4 each end on their own sound, and 5 and 9 end on the long sound. Of the
// lengths tried, only 9 also plays SOUND_LONG_CHAIN. Each fixture is fresh, so the longest chain
// equals the one submitted.
TEST(Resolution, LengthSoundsAndLongestChain) {
    struct Case {
        int n;
        int sound;
    };
    for (auto k : {Case{2, SOUND_LENGTH_2}, Case{3, SOUND_LENGTH_3}, Case{4, SOUND_LENGTH_4},
                   Case{5, SOUND_LENGTH_LONG}, Case{9, SOUND_LENGTH_LONG}}) {
        BoardFixture f;
        f.load(boardtest::rectTiles(9, 16));
        f.allJewels(2);
        submitCells(f, snake(k.n));
        EXPECT_EQ(f.host.sounds.back().first, k.sound) << k.n;
        EXPECT_EQ(f.host.soundCount(SOUND_LONG_CHAIN), k.n >= 9 ? 1 : 0);
        EXPECT_EQ(f.board.longestChainLength(), k.n);
        EXPECT_EQ(f.board.longestChain().length(), k.n);
    }
}

// Two chains are rejected here. The first is a single cell. The second pairs code 1 with the 2
// written into (1,0). Each plays the invalid sound, scores nothing, leaves its jewels in place and
// is not counted.
TEST(Resolution, InvalidOrSingleChainsAreNotScored) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    submitCells(f, snake(1));
    f.board.setJewel(cellIndex(1, 0), 2);
    submitCells(f, snake(2));
    EXPECT_EQ(f.host.score, 0);
    EXPECT_EQ(f.host.soundCount(SOUND_INVALID), 2);
    EXPECT_EQ(f.board.jewel(0, 0), 1);
    EXPECT_EQ(f.board.chainsThisLevel(), 0);
}

// Chains of 5 start no crystal timer. Chains of 6, 8 and 16 start one, two and four timers, with
// values 5, 13, 21 and 29 in that order. A timer slot reads -1 when it is idle.
TEST(Resolution, CrystalTimersForLongChains) {
    struct Case {
        int n;
        std::vector<int> timers;
    };
    const Case cases[] = {{5, {}}, {6, {5}}, {8, {5, 13}}, {16, {5, 13, 21, 29}}};
    for (const auto& k : cases) {
        BoardFixture f;
        f.load(boardtest::rectTiles(9, 16));
        f.allJewels(1);
        submitCells(f, snake(k.n));
        std::vector<int> running;
        for (int i = 0; i < CRYSTAL_TIMERS; ++i)
            if (f.board.crystalTimer(i) != -1) running.push_back(f.board.crystalTimer(i));
        EXPECT_EQ(running, k.timers) << k.n;

        // Let the timers run out: each makes one crystal on an unturned tile.
        f.settle();
        // The loop runs forty times, which is more than the largest start value of 29.
        for (int t = 0; t < 40; ++t) f.board.updateCrystalTimers();
        EXPECT_EQ(f.board.crystalsMade(), static_cast<int>(k.timers.size())) << k.n;
        EXPECT_EQ(f.host.crystalsMadeAt.size(), k.timers.size());
        for (int cell : f.host.crystalsMadeAt) {
            EXPECT_EQ(f.board.jewel(cell), JEWEL_CRYSTAL);
            EXPECT_EQ(f.board.overlayMode(cell), OVERLAY_GLOW);
        }
        EXPECT_EQ(f.host.soundCount(SOUND_CRYSTAL_TIMER), static_cast<int>(k.timers.size()));
        // Each crystal offers the crystal tip (the tutorial shows it once per profile).
        EXPECT_EQ(f.host.crystalTipOffers, static_cast<int>(k.timers.size()));
    }
}

// In each case a tile sits at (4,4), and the chain (4,4)-(5,4) is submitted once per listed stage.
// After each chain the tile must show that stage. Levels 5, 11, 17 and 59 are the vault levels
// used here, and 1, 2 and 4 are the normal ones.
TEST(Resolution, TileEffects) {
    struct Case {
        const char* name;
        int level;
        int tile;
        std::vector<int> afterEachChain;
    };
    const Case cases[] = {
        {"double on a vault level", 5, TILE_DOUBLE, {TILE_PLAIN, TILE_GOLD}},
        {"double on a normal level", 1, TILE_DOUBLE, {TILE_PLAIN, TILE_PLAIN}},
        {"triple on a vault level", 11, TILE_TRIPLE, {TILE_DOUBLE, TILE_PLAIN, TILE_GOLD}},
        {"vault plain", 5, TILE_VAULT_PLAIN, {TILE_GOLD}},
        {"vault plain written on a normal level", 2, TILE_VAULT_PLAIN, {TILE_VAULT_PLAIN}},
        {"sticky on a normal level", 1, TILE_STICKY, {TILE_GOLD}},
        {"pair source on a normal level", 1, TILE_PAIR_SOURCE, {TILE_PAIR_SOURCE}},
        {"pair source on a vault level", 5, TILE_PAIR_SOURCE, {TILE_GOLD}},
    };
    for (const auto& k : cases) {
        BoardFixture f(21, k.level);
        auto tiles = boardtest::rectTiles(9, 16);
        tiles[cellIndex(4, 4)] = k.tile;
        f.load(tiles);
        for (int expected : k.afterEachChain) {
            f.allJewels(1);
            // A pair-source tile gets a two-colour jewel, which still chains with the code 1 below
            // it.
            f.board.setJewel(cellIndex(4, 4), k.tile == TILE_PAIR_SOURCE ? JEWEL_PAIR_AB : 1);
            submit(f, {{4, 4}, {5, 4}});
            EXPECT_EQ(f.board.tile(4, 4), expected) << k.name;
        }
        bool pair = f.board.tile(4, 4) == TILE_PAIR_SOURCE;
        // The final jewel is a pair jewel exactly when the tile ended as a pair source, with no
        // settling in between.
        EXPECT_EQ(isPairJewel(f.board.jewel(4, 4)), pair) << k.name;  // refilled at once
    }
}

// A chain of 5 on a normal level adds 5 to the count that was set to 10, giving 15.
TEST(Resolution, PlainTilesCountAsTurned) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.host.profile["TILESTURNED"] = 0;
    f.board.setTilesTurned(10);
    f.allJewels(1);
    submitCells(f, snake(5));
    EXPECT_EQ(f.board.tilesTurned(), 15);
    EXPECT_EQ(f.board.tile(0, 0), TILE_PLAIN);  // normal levels leave them plain
}

// Chaining over the reverting tile turns it gold. Each later chain elsewhere then steps it through
// 13, 12, 11 and 10 to 8, where it stops. Chaining it again at 8 turns it gold and restarts the
// steps at 13.
TEST(Resolution, RevertingTileFadesBackOverFiveChains) {
    BoardFixture f;
    auto tiles = boardtest::rectTiles(9, 16);
    tiles[cellIndex(0, 0)] = TILE_REVERTING;
    f.load(tiles);
    f.allJewels(1);
    submit(f, {{0, 0}, {1, 0}});
    EXPECT_EQ(f.board.tile(0, 0), TILE_GOLD);
    std::vector<int> stages;
    for (int i = 0; i < 6; ++i) {
        f.allJewels(1);
        // This chain lies far from (0,0), so only the count of chains moves the tile's stage.
        submit(f, {{6, 10}, {7, 10}});
        stages.push_back(f.board.tile(0, 0));
    }
    EXPECT_EQ(stages, (std::vector<int>{13, 12, 11, 10, 8, 8}));
    // Chained again at stage 8 it turns gold and the count starts over.
    f.allJewels(1);
    submit(f, {{0, 0}, {1, 0}});
    EXPECT_EQ(f.board.tile(0, 0), TILE_GOLD);
    f.allJewels(1);
    submit(f, {{6, 10}, {7, 10}});
    EXPECT_EQ(f.board.tile(0, 0), 13);
    EXPECT_EQ(f.board.fadingTiles().size(), 1u);
    // Only the chain over a tile already on its way back reset its colour.
    EXPECT_EQ(f.host.colourResets, (std::vector<int>{cellIndex(0, 0)}));
}

// The rock at (2,2) lies next to cells of the four-cell chain, which play four rock sounds and
// turn it into a glowing crystal. The rock at (6,6) lies outside that chain and stays whole. In
// the second chain, one neighbour cracks it by a single JEWEL_ROCK_STAGE_STEP.
TEST(Resolution, RockCrackedFourTimesInOneChainBecomesACrystal) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    f.board.setJewel(cellIndex(2, 2), JEWEL_ROCK);
    f.board.setJewel(cellIndex(6, 6), JEWEL_ROCK);
    submit(f, {{1, 1}, {1, 2}, {1, 3}, {2, 3}});
    EXPECT_EQ(f.board.jewel(2, 2), JEWEL_CRYSTAL);
    EXPECT_EQ(f.board.overlayMode(cellIndex(2, 2)), OVERLAY_GLOW);
    EXPECT_EQ(f.board.crystalsMade(), 1);
    EXPECT_EQ(f.host.soundCount(SOUND_ROCK), 4);
    EXPECT_EQ(f.board.jewel(6, 6), JEWEL_ROCK);

    // One neighbour cracks it one stage.
    f.allJewels(1);
    f.board.setJewel(cellIndex(6, 6), JEWEL_ROCK);
    submit(f, {{5, 6}, {4, 6}});
    EXPECT_EQ(f.board.jewel(6, 6), JEWEL_ROCK + JEWEL_ROCK_STAGE_STEP);
}

// The frozen cell at (3,3) cannot be selected and draws at alpha 20. A chain beside it thaws it to
// plain at once and plays the thaw sound once. The frozen cell at (7,7), far from the chain, stays
// frozen. One settle step raises the thawed jewel's alpha to 128.
TEST(Resolution, FrozenNeighbourThawsAndIsSelectableAtOnce) {
    BoardFixture f;
    auto tiles = boardtest::rectTiles(9, 16);
    tiles[cellIndex(3, 3)] = TILE_FROZEN;
    tiles[cellIndex(7, 7)] = TILE_FROZEN;
    f.load(tiles);
    f.allJewels(1);
    EXPECT_FALSE(f.board.isCellSelectable(3, 3));
    EXPECT_EQ(f.board.jewelAlpha(cellIndex(3, 3)), 20);
    submit(f, {{3, 2}, {2, 2}});
    EXPECT_EQ(f.board.tile(3, 3), TILE_PLAIN);
    EXPECT_TRUE(f.board.isCellSelectable(3, 3));
    EXPECT_EQ(f.board.tile(7, 7), TILE_FROZEN);
    EXPECT_EQ(f.host.soundCount(SOUND_THAW), 1);
    EXPECT_EQ(f.host.thawed, (std::vector<int>{cellIndex(3, 3)}));
    f.board.settleStep(0);
    EXPECT_EQ(f.board.jewelAlpha(cellIndex(3, 3)), 128);
}

// A 15 chain earns trophy 1 and stores 15 under "10MATCH", and a second 15 chain earns nothing
// more. A 40 chain earns only trophy 3 and stores 40 under "30MATCH". Another 40 chain, matching
// the stored length, earns trophy 3 again.
TEST(Resolution, ChainTrophies) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    submitCells(f, snake(15));
    ASSERT_EQ(f.host.trophies.size(), 1u);
    EXPECT_EQ(f.host.trophies[0].number, 1);
    EXPECT_EQ(f.host.profile["10MATCH"], 15);
    f.settle();
    f.allJewels(1);
    submitCells(f, snake(15));
    EXPECT_EQ(f.host.trophies.size(), 1u);  // only once

    f.allJewels(1);
    submitCells(f, snake(40));
    ASSERT_EQ(f.host.trophies.size(), 2u);
    EXPECT_EQ(f.host.trophies[1].number, 3);  // the 40 chain takes the top trophy only
    EXPECT_EQ(f.host.profile["30MATCH"], 40);
    f.allJewels(1);
    submitCells(f, snake(40));
    EXPECT_EQ(f.host.trophies.back().number, 3);  // as long as the stored length: again
    EXPECT_EQ(f.host.chainsScored.back().second.size(), 40u);
}

// The slow-thief overlay at (0,0) is reported once and then cleared. The fire tile at (1,0) arms 4
// blasts with a delay of 5. Over sixty updates the blasts land on ticks 5, 15, 25 and 35, each
// turning its cell into a crystal.
TEST(Resolution, SlowThiefAndFireTileBonuses) {
    BoardFixture f(8, 25);
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    f.board.setOverlay(cellIndex(0, 0), OVERLAY_SLOW_THIEF);
    f.board.setOverlay(cellIndex(1, 0), OVERLAY_FIRE_TILE);
    submit(f, {{0, 0}, {1, 0}});
    EXPECT_EQ(f.host.slowThiefCells, (std::vector<int>{cellIndex(0, 0)}));
    EXPECT_EQ(f.host.soundCount(SOUND_SLOW_THIEF), 1);
    EXPECT_EQ(f.board.fireBlastCount(), 4);
    EXPECT_EQ(f.board.fireBlastDelay(), 5);
    std::vector<int> blastTicks;
    for (int t = 1; t <= 60; ++t) {
        size_t before = f.host.fireBlasts.size();
        f.board.updateFireBlasts();
        if (f.host.fireBlasts.size() != before) blastTicks.push_back(t);
    }
    EXPECT_EQ(blastTicks, (std::vector<int>{5, 15, 25, 35}));
    for (int cell : f.host.fireBlasts) EXPECT_EQ(f.board.jewel(cell), JEWEL_CRYSTAL);
    EXPECT_EQ(f.board.crystalsMade(), 4);
    EXPECT_EQ(f.board.overlayMode(cellIndex(0, 0)), OVERLAY_NONE);
}

// The goal equals the gain of a 3 chain. A 2 chain alone leaves the countdown at -1, and the later
// 3 chain starts it at 30. After that, a press starts no new selection.
TEST(Resolution, MeterGoalStartsTheLevelWonCountdown) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    f.board.setMeterGoal(meterGainForLength(3));
    submitCells(f, snake(2));
    EXPECT_EQ(f.board.levelWonCountdown(), -1);
    submitCells(f, snake(3));
    EXPECT_EQ(f.board.levelWonCountdown(), 30);
    // A full meter takes no more presses.
    f.board.onBoardPress({f.cx(5, 5), f.cy(5, 5), false, 0});
    EXPECT_EQ(f.board.chainLength(), 0);
}

// Tiles are set directly into the first cells, with every other cell empty. Only the vault cases
// whose codes are all gold, pair sources or fading stages count as cleared. Level 4 is a normal
// level and never counts.
TEST(Resolution, VaultLevelCleared) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> codes;
        bool cleared;
    };
    const Case cases[] = {
        {"normal level", 4, {1, 1}, false},
        {"all gold", 5, {1, 1, 1}, true},
        {"gold, pair sources and fading stages", 5, {1, 9, 10, 11, 12, 13}, true},
        {"a reverted tile", 5, {1, 8}, false},
        {"frozen", 11, {1, 5}, false},
        {"sticky", 11, {1, 7}, false},
        {"double", 17, {1, 3}, false},
        {"vault plain", 59, {6}, false},
    };
    for (const auto& k : cases) {
        BoardFixture f(1, k.level);
        std::vector<int> tiles(CELL_COUNT, 0);
        for (size_t i = 0; i < k.codes.size(); ++i) tiles[i] = k.codes[i];
        f.board.setTiles(tiles.data());
        EXPECT_EQ(f.board.isVaultLevelCleared(), k.cleared) << k.name;
    }
}

// For seeds 1 to 10, shuffling must leave the frozen, sticky and pair-source cells and the emptied
// cell holding the same jewels. The board must keep the same set of jewels overall, and exactly
// one slow-thief overlay must remain.
TEST(Shuffle, NeverMovesFrozenStickyPairSourceOrEmptyCells) {
    for (int seed = 1; seed <= 10; ++seed) {
        BoardFixture f(seed, 20);
        auto tiles = boardtest::rectTiles(9, 16);
        const int fixedCells[] = {cellIndex(2, 2), cellIndex(3, 7), cellIndex(5, 5), cellIndex(6, 9)};
        tiles[fixedCells[0]] = TILE_FROZEN;
        tiles[fixedCells[1]] = TILE_STICKY;
        tiles[fixedCells[2]] = TILE_PAIR_SOURCE;
        f.load(tiles);
        f.board.setJewel(fixedCells[3], JEWEL_EMPTY);
        f.board.setOverlay(cellIndex(0, 0), OVERLAY_SLOW_THIEF);
        int before[CELL_COUNT];
        for (int i = 0; i < CELL_COUNT; ++i) before[i] = f.board.jewel(i);
        f.board.shuffleBoard();
        for (int cell : fixedCells) EXPECT_EQ(f.board.jewel(cell), before[cell]) << seed;
        // The same jewels, moved around; the overlay travels with its jewel.
        std::vector<int> a(before, before + CELL_COUNT), b;
        for (int i = 0; i < CELL_COUNT; ++i) b.push_back(f.board.jewel(i));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        int overlays = 0;
        for (int i = 0; i < CELL_COUNT; ++i) overlays += f.board.overlayMode(i) == OVERLAY_SLOW_THIEF;
        EXPECT_EQ(overlays, 1);
    }
}

// Only three cells are occupied, holding three different codes, so no chain of four can exist and
// the board keeps its first shuffle attempt. A second fixture built from the same values replays
// that attempt.
TEST(Shuffle, WithoutAnyChainOfFourTheFirstAttemptIsShown) {
    BoardFixture f(33, 1);
    std::vector<int> tiles(CELL_COUNT, 0);
    tiles[cellIndex(0, 0)] = tiles[cellIndex(0, 1)] = tiles[cellIndex(0, 2)] = TILE_PLAIN;
    f.load(tiles);
    f.jewels({{0, 0, 1}, {0, 1, 2}, {0, 2, 3}});

    // Replay the first attempt's draws on a twin generator.
    lang::Random twin(33);
    BoardFixture probe(33, 1);  // consumes the same draws up to this point
    probe.load(tiles);
    int codes[3] = {1, 2, 3};
    const int cells[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        int other;
        do {
            // Positions are drawn as a row and then a column until they land on another of the
            // three occupied cells, and then the two codes swap. For example, cell 0 drawing (0,2)
            // swaps codes 1 and 3.
            other = cellIndex(probe.random.nextInt(9), probe.random.nextInt(16));
        } while (other == cells[i] || other > 2);
        std::swap(codes[i], codes[other]);
    }
    f.board.shuffleBoard();
    EXPECT_FALSE(f.board.searchFound());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.board.jewel(i), codes[i]) << i;
}

// Only cells a player can select make up a found chain: a rock or a frozen
// jewel in the middle of a run leaves no chain of four.
TEST(Shuffle, TheChainSearchWalksOnlySelectableCells) {
    // A value of -1 stands for a frozen tile under the run, and any other value is written as the
    // blocking jewel.
    for (int blocker : {int(JEWEL_ROCK), -1}) {
        SCOPED_TRACE(blocker);
        BoardFixture f;
        f.load(boardtest::rectTiles(9, 16));
        // A checker of five colours in which no two neighbours match, and a
        // run a, a, blocker, a down column 3.
        for (int cell = 0; cell < CELL_COUNT; ++cell)
            if (f.board.tile(cell)) f.board.setJewel(cell, 2 + (cellRow(cell) * 3 + cellCol(cell)) % 5);
        for (int r = 2; r < 6; ++r) f.board.setJewel(cellIndex(r, 3), 1);
        if (blocker < 0) f.board.setTile(cellIndex(4, 3), TILE_FROZEN);
        else f.board.setJewel(cellIndex(4, 3), blocker);
        // The run is cut at row 4, so only the two 1s at rows 2 and 3 form a chain. Searches for 4
        // and for 3 both fail.
        EXPECT_FALSE(f.board.searchBoard(4));
        EXPECT_FALSE(f.board.searchBoard(3));
        // The two a's above the blocker are a chain.
        ASSERT_TRUE(f.board.searchBoard(2));
        for (int cell : f.board.foundChain()) EXPECT_TRUE(f.board.isCellSelectable(cellRow(cell), cellCol(cell)));
    }
}

// The search is driven by hand. After clearSearch and a target of 4, findChain starts from each
// occupied cell with an empty prefix until a chain is found. The only run of four is down column
// 3, so exactly four cells are expected.
TEST(Shuffle, FindChainLooksForFourInARow) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    // A checker of six colours with one run of four a's down column 3.
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (f.board.tile(cell)) f.board.setJewel(cell, 2 + (cellRow(cell) * 3 + cellCol(cell)) % 5);
    for (int r = 2; r < 6; ++r) f.board.setJewel(cellIndex(r, 3), 1);
    f.board.clearSearch();
    f.board.setSearchTargetLength(4);
    for (int cell = 0; cell < CELL_COUNT && !f.board.searchFound(); ++cell) {
        if (!f.board.tile(cell)) continue;
        lang::String prefix;
        f.board.findChain(prefix, cellRow(cell), cellCol(cell));
    }
    ASSERT_TRUE(f.board.searchFound());
    EXPECT_EQ(f.board.foundChain().size(), 4u);
}

}  // namespace
