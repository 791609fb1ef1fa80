// The level files in assets/pack/boards: complete, well-formed and playable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BoardTestUtil.h"
#include "game/board/LevelFiles.h"
#include "media/InputStream.h"

using namespace board;

namespace {

// The boards folder is found two levels above BRISKLANE_TEST_DATA, under assets/pack/boards.
const std::filesystem::path kBoards = std::filesystem::path(BRISKLANE_TEST_DATA) / ".." / ".." / "assets" / "pack" / "boards";

std::string slurp(const std::filesystem::path& p) {
    // Binary mode keeps the bytes exactly as on disk, line endings included.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads values from a file of the boards folder.
struct FileStream {
    // text is declared before stream, so it is filled first and the stream can read its bytes;
    // text must outlive the stream, which it does as a sibling member.
    explicit FileStream(const std::string& name) : text(slurp(kBoards / name)),
        stream(new ByteArrayInputStream(text.data(), static_cast<int>(text.size()))) {}
    // The stream is given back through release() rather than delete.
    ~FileStream() { stream->release(); }
    std::string text;
    ByteArrayInputStream* stream;
};

// Counts whitespace-separated tokens and fails the test for any token without a digit, so a file
// of plain numbers returns its number count.
int countNumbers(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    std::string token;
    while (in >> token) {
        EXPECT_NE(token.find_first_of("0123456789"), std::string::npos) << "word " << token;
        ++n;
    }
    return n;
}

TEST(LevelContent, TablesHoldSixtyLevels) {
    FileStream offsets("offsets.dat"), goals("life.dat");
    // Two offsets per level give 120 numbers, and one goal per level gives 60.
    EXPECT_EQ(countNumbers(offsets.text), 120);
    EXPECT_EQ(countNumbers(goals.text), 60);
    int g[LEVEL_COUNT];
    ASSERT_TRUE(readLevelValues(goals.stream, g, LEVEL_COUNT));
    for (int i = 0; i < LEVEL_COUNT; ++i) EXPECT_GT(g[i], 0) << i;
}

TEST(LevelContent, AuthoredBoardsAreCompleteAndFitTheScreen) {
    FileStream offsets("offsets.dat");
    int off[2 * LEVEL_COUNT];
    readLevelValues(offsets.stream, off, 2 * LEVEL_COUNT);
    int levels = 0;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        std::string name = "board" + std::to_string(level) + ".txt";
        // Levels without a board file are skipped; the count checked at the end requires at least
        // 12 files to be present.
        if (!std::filesystem::exists(kBoards / name)) continue;
        ++levels;
        FileStream f(name);
        EXPECT_EQ(countNumbers(f.text), CELL_COUNT) << name;
        int tiles[CELL_COUNT];
        BoardFileResult res = readBoardFile(f.stream, Board::isVaultLevel(level), tiles);
        EXPECT_TRUE(res.complete) << name;
        EXPECT_FALSE(res.badCodes) << name;
        EXPECT_GT(res.tileCount, 40) << name;

        BoardGeometry g;
        // Offsets are stored as x, y pairs, so level n uses entries 2n and 2n + 1.
        g.offsetX = off[2 * level];
        g.offsetY = off[2 * level + 1];
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (!tiles[cell]) continue;
            int r = cellRow(cell), c = cellCol(cell);
            // Every tiled cell must lie between x 173 and x 800 and end no lower than y 548.
            EXPECT_GE(g.cellX(r, c), 173) << name;
            EXPECT_LE(g.cellX(r, c) + g.tileWidth, 800) << name;
            EXPECT_LE(g.cellY(r, c) + g.tileHeight, 548) << name << " clears the thief lane";
            EXPECT_LE(tiles[cell], TILE_PAIR_SOURCE) << name << ": runtime stages are not authored";
        }
        // Demonstration jewels land on plain, selectable cells.
        if (level == 1 || level == 5 || level == 6 || level == 8 || level == 12 || level == 14 || level == 18) {
            // On the listed levels, cells (2, 7) and (2, 9) must have a tile and must not be
            // frozen.
            for (int cell : {cellIndex(2, 7), cellIndex(2, 9)}) {
                EXPECT_NE(tiles[cell], TILE_NONE) << name;
                EXPECT_NE(tiles[cell], TILE_FROZEN) << name;
            }
        }
    }
    EXPECT_GE(levels, 12);
}

TEST(LevelContent, EveryAuthoredBoardFillsAndSettlesCompletely) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        std::string name = "board" + std::to_string(level) + ".txt";
        if (!std::filesystem::exists(kBoards / name)) continue;
        // Each level is seeded with level + 1, and the level is also set on the board before its
        // file is loaded.
        boardtest::BoardFixture f(level + 1, level);
        f.board.setLevel(level);
        FileStream in(name);
        f.board.loadBoard(in.stream);
        f.board.revealBoard();
        for (int i = 0; i < 30; ++i) f.board.revealStep();
        // After 30 reveal steps the board is settled fully before the check for empty cells.
        f.settle();
        // Only cells shut off below a stopper may stay empty.
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (f.board.tile(cell) == TILE_NONE || f.board.fallFromRow(cell) == SOURCE_NEVER) continue;
            EXPECT_NE(f.board.jewel(cell), JEWEL_EMPTY) << name << " cell " << cell;
        }
        EXPECT_EQ(f.board.isVaultLevelCleared(), false) << name;
        // The first shuffle search finds a chain of four on a fresh board.
        EXPECT_TRUE(f.board.searchBoard(4)) << name;
    }
}

}  // namespace
