// The sixty shipped levels: every board file and both level tables read
// cleanly with the game's own readers and describe levels that can be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BoardTestUtil.h"
#include "TempDir.h"
#include "game/board/Board.h"
#include "game/board/BoardGeometry.h"
#include "game/board/LevelFiles.h"
#include "game/board/TileKind.h"
#include "media/InputStream.h"

using namespace board;

namespace {

// The board files and both level tables are read from the shipped asset pack, located relative to
// the test data directory fixed at build time through BRISKLANE_TEST_DATA.
const std::filesystem::path kBoards =
    std::filesystem::path(BRISKLANE_TEST_DATA) / ".." / ".." / "assets" / "pack" / "boards";

// Levels count from zero, so level 0 reads board0.txt.
std::string boardName(int level) { return "board" + std::to_string(level) + ".txt"; }

// Plain integer tokens only: no words the reader would skip, no commas or comments.
std::vector<long> integerTokens(const std::string& text, bool* clean) {
    // The text is split on whitespace and each token is parsed with std::stol. clean turns false
    // when any token is not used up in full. For example, "12," parses 12 but uses only 2 of its 3
    // characters, and a word throws, which counts as 0 used. A thrown token adds nothing to out,
    // while a partly numeric one still adds its leading value, so clean catches what the count
    // alone would miss.
    std::vector<long> out;
    std::istringstream in(text);
    std::string token;
    *clean = true;
    while (in >> token) {
        size_t used = 0;
        try {
            out.push_back(std::stol(token, &used));
        } catch (...) {
            used = 0;
        }
        if (used != token.size()) *clean = false;
    }
    return out;
}

// tiles starts zeroed, so any cell the reader does not write stays 0. result keeps the reader's
// report on the same read.
struct LevelBoard {
    int tiles[CELL_COUNT] = {};
    BoardFileResult result;
};

// The board is read with the same stream type and readBoardFile call the game uses, with the
// level's vault flag passed in. The checks below therefore see the codes as the game stores them.
// The stream comes from new and is handed back with release.
LevelBoard readLevel(int level) {
    std::string text = testsupport::readText(kBoards / boardName(level));
    auto* in = new ByteArrayInputStream(text.data(), static_cast<int>(text.size()));
    LevelBoard b;
    b.result = readBoardFile(in, Board::isVaultLevel(level), b.tiles);
    in->release();
    return b;
}

// neighbourCells fills at most six indices, as the array size allows, and returns how many it
// wrote. Neighbours whose tile is TILE_NONE are then dropped, so only occupied cells remain.
std::vector<int> tileNeighbours(const LevelBoard& b, int cell) {
    int n[6];
    int count = neighbourCells(cellRow(cell), cellCol(cell), n);
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (b.tiles[n[i]] != TILE_NONE) out.push_back(n[i]);
    return out;
}

// Every tile except empty and frozen counts as able to join a chain.
bool chainable(int code) { return code != TILE_NONE && code != TILE_FROZEN; }

// Each table is checked twice. The strict tokenizer catches anything the game's reader could skip,
// and readLevelValues must then return the same values in the same order. offsets.dat holds two
// values per level, hence 2 * LEVEL_COUNT.
TEST(LevelSet, TablesHoldSixtyPlainIntegerEntries) {
    bool clean = false;
    std::vector<long> offsets = integerTokens(testsupport::readText(kBoards / "offsets.dat"), &clean);
    EXPECT_TRUE(clean) << "offsets.dat holds only integers";
    EXPECT_EQ(offsets.size(), 2u * LEVEL_COUNT);
    std::vector<long> goals = integerTokens(testsupport::readText(kBoards / "life.dat"), &clean);
    EXPECT_TRUE(clean) << "life.dat holds only integers";
    // This is an ASSERT, not an EXPECT, because the loops below index goals up to LEVEL_COUNT - 1
    // and must not run on a short table.
    ASSERT_EQ(goals.size(), size_t(LEVEL_COUNT));
    for (int level = 0; level < LEVEL_COUNT; ++level) EXPECT_GT(goals[level], 0) << "goal of level " << level;

    // The game's reader sees the same values.
    std::string text = testsupport::readText(kBoards / "life.dat");
    auto* in = new ByteArrayInputStream(text.data(), static_cast<int>(text.size()));
    int read[LEVEL_COUNT];
    EXPECT_TRUE(readLevelValues(in, read, LEVEL_COUNT));
    in->release();
    for (int level = 0; level < LEVEL_COUNT; ++level) EXPECT_EQ(read[level], goals[level]) << level;

    // Goals rise over the game: the last normal levels ask for clearly more than the first.
    EXPECT_GT(goals[58], 2 * goals[0]);
}

TEST(LevelSet, EveryBoardFileIsTenRowsOfSeventeenValidCodes) {
    // These are the only codes an author may write. Any other value, 6 or a higher stage included,
    // fails the check below.
    const std::set<long> authored = {0, 1, 2, 3, 4, 5, 7, 8, 9};
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(boardName(level));
        ASSERT_TRUE(std::filesystem::exists(kBoards / boardName(level)));
        bool clean = false;
        std::vector<long> codes = integerTokens(testsupport::readText(kBoards / boardName(level)), &clean);
        EXPECT_TRUE(clean) << "only numbers";
        // Stopping here on a wrong count keeps codes[cell] from reading past the end of a short
        // file.
        ASSERT_EQ(codes.size(), size_t(CELL_COUNT));
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            EXPECT_TRUE(authored.count(codes[cell])) << "code " << codes[cell] << " at " << cell;
            // The last column of every row must be written as 0.
            if (cellCol(cell) == BOARD_COLS - 1) {
                EXPECT_EQ(codes[cell], 0) << "column 16 is discarded";
            }
        }

        // From here on the checks run on b.tiles, which holds the codes after the reader's
        // mapping, not the raw text.
        LevelBoard b = readLevel(level);
        EXPECT_TRUE(b.result.complete);
        EXPECT_FALSE(b.result.damaged);
        EXPECT_FALSE(b.result.badCodes);
        EXPECT_EQ(b.result.numbersRead, CELL_COUNT);
        EXPECT_GT(b.result.tileCount, 40);
        for (int cell = 0; cell < CELL_COUNT; ++cell)
            EXPECT_LE(b.tiles[cell], TILE_PAIR_SOURCE) << "runtime stages are not authored, cell " << cell;
        // Rows 8 and 9 stay empty: with the half-cell shift they would reach the thief lane.
        for (int c = 0; c < BOARD_COLS; ++c) {
            // The check covers every column of both rows, cellIndex(8, c) and cellIndex(9, c).
            EXPECT_EQ(b.tiles[cellIndex(8, c)], TILE_NONE);
            EXPECT_EQ(b.tiles[cellIndex(9, c)], TILE_NONE);
        }
    }
}

// Each level must meet two rules. First, every frozen cell must link to a chainable cell through a
// path of frozen cells only; a flood fill seeded with all chainable cells and spreading only into
// frozen neighbours finds these. Second, no occupied cell may stand without an occupied neighbour.
TEST(LevelSet, EveryCellCanTakePartInAChain) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(boardName(level));
        LevelBoard b = readLevel(level);
        // Frozen cells thaw when a neighbour resolves: every one must be reachable
        // from a chainable cell through other frozen cells.
        std::set<int> reached;
        std::vector<int> todo;
        for (int cell = 0; cell < CELL_COUNT; ++cell)
            if (chainable(b.tiles[cell])) todo.push_back(cell), reached.insert(cell);
        while (!todo.empty()) {
            int cell = todo.back();
            todo.pop_back();
            for (int n : tileNeighbours(b, cell))
                if (b.tiles[n] == TILE_FROZEN && reached.insert(n).second) todo.push_back(n);
        }
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (b.tiles[cell] == TILE_NONE) continue;
            // Chainable cells were all put in reached when the fill was seeded, so this check can
            // fail only for a frozen cell.
            EXPECT_TRUE(reached.count(cell)) << "frozen cell " << cell << " can never thaw";
            EXPECT_FALSE(tileNeighbours(b, cell).empty()) << "lone cell " << cell;
        }
    }
}

// A flood fill through chainable neighbours splits each normal level into groups of touching
// cells. playable sums the sizes of all groups, and largest keeps the biggest one. For example,
// two separate groups of 30 give playable 60 and largest 30, which passes both bounds.
TEST(LevelSet, NormalLevelsHaveRoomForLongChains) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        if (Board::isVaultLevel(level)) continue;
        SCOPED_TRACE(boardName(level));
        LevelBoard b = readLevel(level);
        // The largest group of touching chainable cells.
        std::vector<bool> seen(CELL_COUNT, false);
        int playable = 0, largest = 0;
        for (int start = 0; start < CELL_COUNT; ++start) {
            // seen is set when a cell is queued, not when it is popped, so no cell is counted
            // twice in size.
            if (!chainable(b.tiles[start]) || seen[start]) continue;
            int size = 0;
            std::vector<int> todo{start};
            seen[start] = true;
            while (!todo.empty()) {
                int cell = todo.back();
                todo.pop_back();
                ++size;
                for (int n : tileNeighbours(b, cell))
                    if (chainable(b.tiles[n]) && !seen[n]) seen[n] = true, todo.push_back(n);
            }
            playable += size;
            largest = std::max(largest, size);
        }
        EXPECT_GE(playable, 50);
        EXPECT_GE(largest, 30);
        for (int cell = 0; cell < CELL_COUNT; ++cell)
            EXPECT_NE(b.tiles[cell], TILE_VAULT_PLAIN) << "inert vault tile on a normal level";
    }
}

// On each vault level, every occupied cell except a pair source counts as a tile to turn. At least
// one double or triple tile must be present. Across all levels, exactly ten must be vault levels.
TEST(LevelSet, VaultBoardsAreMadeOfTilesToTurn) {
    int vaults = 0;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        if (!Board::isVaultLevel(level)) continue;
        ++vaults;
        SCOPED_TRACE(boardName(level));
        LevelBoard b = readLevel(level);
        int toTurn = 0, harder = 0;
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            int code = b.tiles[cell];
            if (code == TILE_NONE) continue;
            // Plain codes became vault plain; nothing starts gold.
            EXPECT_NE(code, TILE_PLAIN) << cell;
            EXPECT_NE(code, TILE_GOLD) << cell;
            if (code != TILE_PAIR_SOURCE) ++toTurn;
            if (code == TILE_DOUBLE || code == TILE_TRIPLE) ++harder;
        }
        EXPECT_GE(toTurn, 40);
        EXPECT_GT(harder, 0) << "vault levels carry double or triple tiles";
    }
    EXPECT_EQ(vaults, 10);
}

TEST(LevelSet, DemonstrationCellsHoldPlainSelectableTiles) {
    // On each listed level, cells (2,7) and (2,9) must hold either a plain tile or a vault plain
    // tile.
    for (int level : {1, 5, 6, 8, 12, 14, 18}) {
        LevelBoard b = readLevel(level);
        for (int cell : {cellIndex(2, 7), cellIndex(2, 9)}) {
            int code = b.tiles[cell];
            EXPECT_TRUE(code == TILE_PLAIN || code == TILE_VAULT_PLAIN) << boardName(level) << " cell " << cell;
        }
    }
}

// For each level, BoardGeometry with that level's offsets places the occupied cells on screen.
// Their bounding box must fit inside the board area and be centred to within one tile on each
// axis. For example, left 200 and right 760 leave margins of 27 and 37, which differ by 10.
TEST(LevelSet, OffsetsCentreEachShape) {
    std::string text = testsupport::readText(kBoards / "offsets.dat");
    auto* in = new ByteArrayInputStream(text.data(), static_cast<int>(text.size()));
    // offsets.dat is read with the game's own reader, x first and then y for each level.
    int off[2 * LEVEL_COUNT];
    EXPECT_TRUE(readLevelValues(in, off, 2 * LEVEL_COUNT));
    in->release();
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        LevelBoard b = readLevel(level);
        BoardGeometry g;
        g.offsetX = off[2 * level];
        g.offsetY = off[2 * level + 1];
        // The bounds start far outside the screen, so the first occupied cell sets all four.
        int left = 10000, right = -10000, top = 10000, bottom = -10000;
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            // Here an empty cell is found by its code being zero.
            if (!b.tiles[cell]) continue;
            int r = cellRow(cell), c = cellCol(cell);
            left = std::min(left, g.cellX(r, c));
            right = std::max(right, g.cellX(r, c) + g.tileWidth);
            top = std::min(top, g.cellY(r, c));
            bottom = std::max(bottom, g.cellY(r, c) + g.tileHeight);
        }
        // Board area x 173..797, y 74..548; margins on both sides within a cell's width.
        EXPECT_GE(left, 173) << level;
        EXPECT_LE(right, 797) << level;
        EXPECT_GE(top, 74) << level;
        EXPECT_LE(bottom, 548) << level;
        EXPECT_LE(std::abs((left - 173) - (797 - right)), g.tileWidth) << level;
        EXPECT_LE(std::abs((top - 74) - (548 - bottom)), g.tileHeight) << level;
    }
}

// Each board is played through the real Board object. It is loaded from the file, revealed with
// thirty reveal steps and then settled. After that, every occupied cell that a falling jewel can
// reach must hold a jewel, no vault level may count as cleared yet, and a chain of four must be
// findable.
TEST(LevelSet, EveryBoardFillsAndSettlesCompletely) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE(boardName(level));
        boardtest::BoardFixture f(level + 1, level);
        f.board.setLevel(level);
        std::string text = testsupport::readText(kBoards / boardName(level));
        auto* in = new ByteArrayInputStream(text.data(), static_cast<int>(text.size()));
        f.board.loadBoard(in);
        in->release();
        f.board.revealBoard();
        for (int i = 0; i < 30; ++i) f.board.revealStep();
        f.settle();
        // Only cells shut off below a stopper may stay empty.
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            // A cell is skipped when it has no tile or when its fallFromRow is SOURCE_NEVER.
            if (f.board.tile(cell) == TILE_NONE || f.board.fallFromRow(cell) == SOURCE_NEVER) continue;
            EXPECT_NE(f.board.jewel(cell), JEWEL_EMPTY) << "cell " << cell;
        }
        EXPECT_FALSE(f.board.isVaultLevelCleared());
        // The first shuffle search finds a chain of four on a fresh board.
        EXPECT_TRUE(f.board.searchBoard(4));
    }
}

}  // namespace
