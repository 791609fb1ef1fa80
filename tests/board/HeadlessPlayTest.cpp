// The board played headless for a few thousand ticks, as the level checker
// will: find a chain, submit it, let gravity, crystals and fire run.
#include <gtest/gtest.h>

#include "BoardTestUtil.h"
#include "game/board/ChainRules.h"

using namespace board;

namespace {

TEST(HeadlessPlay, ChainsKeepTheBoardConsistent) {
    // Each level gets its own seed, level * 7 + 1, and the same 8 x 16 layout with one tile of
    // each special kind.
    for (int level : {3, 14, 25, 35, 59}) {
        boardtest::BoardFixture f(level * 7 + 1, level);
        auto tiles = boardtest::rectTiles(8, 16);
        tiles[cellIndex(3, 3)] = TILE_FROZEN;
        tiles[cellIndex(4, 9)] = TILE_STICKY;
        tiles[cellIndex(5, 5)] = TILE_REVERTING;
        tiles[cellIndex(6, 12)] = TILE_PAIR_SOURCE;
        tiles[cellIndex(2, 7)] = TILE_TRIPLE;
        f.load(tiles);
        f.board.setMeterGoal(1000000);
        int chains = 0;
        for (int tick = 0; tick < 3000; ++tick) {
            f.board.playingTick(tick);
            // A chain is only tried on every tenth tick and only while the board is not settling;
            // when searchBoard finds no chain of three, the board is shuffled instead.
            if (tick % 10 != 0 || f.board.isSettling()) continue;
            if (!f.board.searchBoard(3)) {
                f.board.shuffleBoard();
                continue;
            }
            for (int cell : f.board.foundChain()) f.board.addToChain(cellRow(cell), cellCol(cell));
            ASSERT_TRUE(isChainValid(f.board.chainString())) << level;
            f.board.submitChain();
            ++chains;
        }
        EXPECT_GT(chains, 50) << level;
        EXPECT_GT(f.host.score, 0);
        // The assertion allows at least three jewels for every chain taken from searchBoard(3).
        EXPECT_GE(f.board.jewelsUsed(), 3 * chains);
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            int t = f.board.tile(cell), j = f.board.jewel(cell);
            if (t == TILE_NONE) continue;
            // Any jewel code outside these kinds fails, and pair source tiles must still hold a
            // pair jewel after all the play.
            bool known = j == JEWEL_EMPTY || isColourJewel(j) || isRockJewel(j) || j == JEWEL_CRYSTAL ||
                j == JEWEL_RAINBOW || isPairJewel(j);
            EXPECT_TRUE(known) << "code " << j;
            if (t == TILE_PAIR_SOURCE) {
                EXPECT_TRUE(isPairJewel(j)) << level;
            }
        }
        EXPECT_NE(f.board.tile(3, 3), TILE_FROZEN) << "the ice thaws sooner or later";
    }
}

}  // namespace
