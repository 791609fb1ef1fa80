/*
 * Checks the Board's falling and refilling rules through BoardFixture: where each cell's jewel
 * falls from, how the first fill and repeated settling fill the board, how far columns and new
 * jewels move per step, and the shake and reveal animations. sourceOf reads a cell's fall source
 * through fallFromRow and fallFromCol, and the tests compare it with expected pairs. A row of
 * SOURCE_NEVER marks cells that are allowed to stay empty. Most tests load tiles so the fixture
 * fills the board, then drive settleStep or settle and read the jewels back. The shake and reveal
 * tests step those animations directly and watch the host or the visibility flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardTestUtil.h"

using namespace board;
using boardtest::BoardFixture;

namespace {

struct Source {
    int row, col;
};

// Asks the board for the source row and column of the cell, one call per coordinate.
Source sourceOf(const Board& b, int r, int c) {
    return {b.fallFromRow(cellIndex(r, c)), b.fallFromCol(cellIndex(r, c))};
}

// Tiles from a list of (row, col, code) on an otherwise empty board.
std::vector<int> tilesOf(std::initializer_list<std::tuple<int, int, int>> cells) {
    // Every cell starts at TILE_NONE, so only the listed cells exist; a later entry for the same
    // cell overwrites an earlier one.
    std::vector<int> t(CELL_COUNT, TILE_NONE);
    for (auto [r, c, code] : cells) t[cellIndex(r, c)] = code;
    return t;
}

TEST(Gravity, FallPathsAroundStoppersAndHoles) {
    struct Case {
        const char* name;
        std::vector<int> tiles;
        int r, c;
        // (-1, -1) is what the top row and the cells under a hole or the frozen case report; (-99,
        // -99) appears only together with emptyAfterFill.
        Source expected;
        // True when the first fill must leave the cell at JEWEL_EMPTY, as in the first two cases.
        bool emptyAfterFill;
    };
    const Case cases[] = {
        {"below sticky, no side cell", tilesOf({{0, 0, 7}, {1, 0, 2}, {2, 0, 2}}), 1, 0, {-99, -99}, true},
        {"two below sticky", tilesOf({{0, 0, 7}, {1, 0, 2}, {2, 0, 2}}), 2, 0, {-99, -99}, true},
        {"below pair source", tilesOf({{0, 0, 9}, {1, 0, 2}}), 1, 0, {-99, -99}, true},
        {"pair source itself", tilesOf({{0, 0, 9}, {1, 0, 2}}), 0, 0, {-99, -99}, false},
        {"below frozen", tilesOf({{0, 0, 5}, {1, 0, 2}}), 1, 0, {-1, -1}, false},
        {"below a hole", tilesOf({{0, 0, 2}, {1, 0, 0}, {2, 0, 2}}), 2, 0, {-1, -1}, false},
        {"top row spawns", tilesOf({{0, 4, 2}, {1, 4, 2}}), 0, 4, {-1, -1}, false},
        {"straight up", tilesOf({{0, 4, 2}, {1, 4, 2}}), 1, 4, {0, 4}, false},
        // Left half slides from the left first, right half from the right.
        {"left half, up blocked",
         tilesOf({{0, 2, 2}, {0, 3, 7}, {0, 4, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 2}}),
         1,
         3,
         {1, 2},
         false},
        {"right half, up blocked",
         tilesOf({{0, 8, 2}, {0, 9, 7}, {0, 10, 2}, {1, 8, 2}, {1, 9, 2}, {1, 10, 2}}),
         1,
         9,
         {1, 10},
         false},
        {"even column side sources", tilesOf({{0, 3, 2}, {0, 4, 7}, {1, 4, 2}}), 1, 4, {0, 3}, false},
        {"even column right half", tilesOf({{0, 9, 2}, {0, 10, 7}, {1, 10, 2}, {0, 11, 2}}), 1, 10, {0, 11}, false},
        // A sticky above, the side source itself under a stopper.
        {"side source blocked", tilesOf({{0, 2, 7}, {0, 3, 7}, {1, 2, 2}, {1, 3, 2}}), 1, 3, {-99, -99}, true},
    };
    for (const auto& k : cases) {
        BoardFixture f;
        // load does the first fill, so the jewel check below sees that fill with no settling after
        // it.
        f.load(k.tiles);
        Source s = sourceOf(f.board, k.r, k.c);
        EXPECT_EQ(s.row, k.expected.row) << k.name;
        EXPECT_EQ(s.col, k.expected.col) << k.name;
        EXPECT_EQ(f.board.jewel(k.r, k.c) == JEWEL_EMPTY, k.emptyAfterFill) << k.name;
    }
}

TEST(Gravity, FirstFillGivesEveryRefillableCellAJewel) {
    BoardFixture f;
    auto tiles = boardtest::rectTiles(9, 16);
    tiles[cellIndex(3, 5)] = TILE_FROZEN;
    tiles[cellIndex(4, 8)] = TILE_STICKY;
    tiles[cellIndex(6, 2)] = TILE_PAIR_SOURCE;
    f.load(tiles);
    EXPECT_EQ(f.board.topRow(), 0);
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        // Cells without a tile must stay invisible. All other cells must show a jewel: a pair
        // jewel on the pair source tile, and anything but JEWEL_EMPTY elsewhere.
        if (tiles[cell] == TILE_NONE) {
            EXPECT_FALSE(f.board.isJewelVisible(cell));
            continue;
        }
        EXPECT_TRUE(f.board.isJewelVisible(cell));
        if (tiles[cell] == TILE_PAIR_SOURCE) {
            EXPECT_TRUE(isPairJewel(f.board.jewel(cell)));
        } else {
            EXPECT_NE(f.board.jewel(cell), JEWEL_EMPTY) << cell;
        }
    }
    // Frozen and sticky jewels head for their dimmed alpha after the reveal.
    EXPECT_EQ(f.board.jewelAlpha(cellIndex(3, 5)), 20);
    EXPECT_EQ(f.board.jewelAlpha(cellIndex(4, 8)), 100);
    EXPECT_EQ(f.board.jewelAlpha(cellIndex(0, 0)), 128);
}

TEST(Gravity, SettlesToAFullBoardWithoutGaps) {
    for (int seed = 1; seed <= 20; ++seed) {
        // Each of the twenty seeds feeds f.random, which decides below which plain cells are
        // emptied.
        BoardFixture f(seed);
        auto tiles = boardtest::rectTiles(9, 16);
        tiles[cellIndex(2, 6)] = 0;  // a hole
        tiles[cellIndex(5, 10)] = TILE_FROZEN;
        tiles[cellIndex(1, 12)] = TILE_STICKY;
        f.load(tiles);
        // Empty a random third of the board.
        for (int cell = 0; cell < CELL_COUNT; ++cell)
            if (tiles[cell] == TILE_PLAIN && f.random.nextInt(2) == 0) f.board.setJewel(cell, JEWEL_EMPTY);
        // settle returns the number of ticks it ran; the board must come to rest in fewer than
        // 5000.
        int ticks = f.settle();
        EXPECT_LT(ticks, 5000);
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (tiles[cell] == TILE_NONE) continue;
            // Cells whose fall source is SOURCE_NEVER are exempt; every other tiled cell must hold
            // a jewel.
            bool never = f.board.fallFromRow(cell) == SOURCE_NEVER;
            if (!never) {
                EXPECT_NE(f.board.jewel(cell), JEWEL_EMPTY) << "seed " << seed << " cell " << cell;
            }
        }
    }
}

TEST(Gravity, ColumnsMoveDownOneCellPerStepAndKeepTheirOrder) {
    BoardFixture f;
    f.load(tilesOf({{0, 4, 2}, {1, 4, 2}, {2, 4, 2}, {3, 4, 2}}));
    f.jewels({{0, 4, 1}, {1, 4, 2}, {2, 4, 0}, {3, 4, 0}});
    // Settling is switched on before settleStep is driven by hand, as in every test here that
    // calls settleStep.
    f.board.setSettling(true);
    f.board.settleStep(0);
    // Bottom-up: (3,4) takes nothing yet (its source is empty), (2,4) takes (1,4),
    // (1,4) takes (0,4), and the top spawns.
    EXPECT_EQ(f.board.jewel(3, 4), JEWEL_EMPTY);
    EXPECT_EQ(f.board.jewel(2, 4), 2);
    EXPECT_EQ(f.board.jewel(1, 4), 1);
    EXPECT_NE(f.board.jewel(0, 4), JEWEL_EMPTY);
    f.board.settleStep(3);  // off-period ticks do nothing
    EXPECT_EQ(f.board.jewel(3, 4), JEWEL_EMPTY);
    // At tick 5 the column moves again: (3,4) now gets colour 2 from (2,4) and (2,4) gets colour
    // 1, so the column keeps its order while it moves down one cell per step.
    f.board.settleStep(5);
    EXPECT_EQ(f.board.jewel(3, 4), 2);
    EXPECT_EQ(f.board.jewel(2, 4), 1);
}

TEST(Gravity, AtMostOneNewJewelPerRowPerStep) {
    BoardFixture f;
    // A single 16-column row has no cell above to fall from, so an empty cell can only be filled
    // by a spawn.
    f.load(boardtest::rectTiles(1, 16));
    for (int c = 0; c < 16; ++c) f.board.setJewel(cellIndex(0, c), JEWEL_EMPTY);
    f.board.setSettling(true);
    f.board.settleStep(0);
    int filled = 0;
    for (int c = 0; c < 16; ++c) filled += f.board.jewel(0, c) != JEWEL_EMPTY;
    EXPECT_EQ(filled, 1);
    EXPECT_NE(f.board.jewel(0, 1), JEWEL_EMPTY);  // odd columns come first
    EXPECT_EQ(f.settle() / SETTLE_PERIOD, 15);  // one step for each of the 15 left
}

TEST(Gravity, NoNewJewelsOnceTheLevelIsWon) {
    BoardFixture f;
    f.load(boardtest::rectTiles(1, 16));
    f.board.setJewel(cellIndex(0, 3), JEWEL_EMPTY);
    // With the host reporting the level won, spawnJewel is expected to leave the cell empty even
    // when it is called directly.
    f.host.levelWon = true;
    f.board.spawnJewel(0, 3, -1);
    EXPECT_EQ(f.board.jewel(0, 3), JEWEL_EMPTY);
}

TEST(Gravity, ShakeMovesCellsByAtMostOnePixelAndEndsAtRest) {
    struct Host : boardtest::RecordingHost {
        void boardShifted(int dx, int dy) override { shifts.push_back({dx, dy}); }
        std::vector<std::pair<int, int>> shifts;
    };
    lang::Random random(3);
    Host host;
    Board b(random, &host);
    // Five shake steps are requested, but shakeStep is called eight times; the extra three calls
    // must report no shift.
    b.startShake(5);
    for (int i = 0; i < 8; ++i) b.shakeStep();
    ASSERT_EQ(host.shifts.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(host.shifts[i].first, -1);
        EXPECT_LE(host.shifts[i].first, 1);
        EXPECT_GE(host.shifts[i].second, -1);
        EXPECT_LE(host.shifts[i].second, 1);
    }
    // The fifth and last reported shift is (0, 0), and boardShake reads 0 afterwards.
    EXPECT_EQ(host.shifts[4], std::make_pair(0, 0));
    EXPECT_EQ(b.boardShake(), 0);
}

TEST(Gravity, RevealShowsEveryCellIncludingTheCorner) {
    BoardFixture f;
    auto tiles = boardtest::rectTiles(9, 16);
    // setTiles is used instead of load, so the test starts the reveal itself with revealBoard.
    f.board.setTiles(tiles.data());
    f.board.revealBoard();
    // Right after revealBoard every cell is hidden, including the tiled ones.
    for (int cell = 0; cell < CELL_COUNT; ++cell) EXPECT_FALSE(f.board.isTileVisible(cell));
    f.board.revealStep();
    EXPECT_TRUE(f.board.isTileVisible(cellIndex(0, 0)));
    EXPECT_TRUE(f.board.isTileVisible(cellIndex(0, 1)));
    EXPECT_TRUE(f.board.isTileVisible(cellIndex(1, 1)));  // 2 -> 1
    EXPECT_FALSE(f.board.isTileVisible(cellIndex(1, 2)));  // 3 -> 2
    // After 31 reveal steps in all, visibility must match the tile layout exactly: no tile left
    // hidden and no tileless cell shown.
    for (int i = 0; i < 30; ++i) f.board.revealStep();
    for (int cell = 0; cell < CELL_COUNT; ++cell) EXPECT_EQ(f.board.isTileVisible(cell), tiles[cell] != 0);
}

}  // namespace
