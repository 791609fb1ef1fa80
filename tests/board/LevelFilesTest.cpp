/*
 * Checks level file reading: readBoardFile turning board text into tile codes, readLevelValues for
 * the per-level tables, number truncation, and the pack-based loading that Board does through
 * loadLevelTables and setupLevel. The text tests wrap strings in TextStream, whose
 * ByteArrayInputStream reads the string's own buffer. The LevelPack fixture writes offsets, goals
 * and one board into a temporary pack before each test and releases all resource files around it;
 * the LevelTables tests build their own packs or use none. The last test builds a pack holding
 * every level file and drops or replaces one item per case to check which file the start-up check
 * names.
 */
#include "game/board/LevelFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BoardTestUtil.h"
#include "Packs.h"
#include "game/board/Board.h"
#include "media/InputStream.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"

using namespace board;

namespace {

// A stream over a copy of the text (the stream does not own its bytes).
struct TextStream {
    // text is initialised first because it is declared first, so stream reads the buffer of the
    // moved-in member rather than the argument.
    explicit TextStream(std::string t)
        : text(std::move(t)), stream(new ByteArrayInputStream(text.data(), int(text.size()))) {}
    ~TextStream() { stream->release(); }
    std::string text;
    ByteArrayInputStream* stream;
};

// One row of space-separated numbers ending in CRLF, so CRLF line endings are part of the input.
std::string row(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += std::to_string(v) + " ";
    return s + "\r\n";
}

// Seventeen copies of the code per row, one more than the 16 tiles a row ends up holding.
std::string fullRow(int code) {
    std::string s;
    for (int c = 0; c < 17; ++c) s += std::to_string(code) + " ";
    return s + "\n";
}

TEST(LevelFiles, BoardFileNames) {
    // Names use a backslash separator, the same form as the pack item names the fixture registers.
    EXPECT_STREQ(boardFileName(0).c_str(), "boards\\board0.txt");
    EXPECT_STREQ(boardFileName(59).c_str(), "boards\\board59.txt");
}

TEST(LevelFiles, SeventeenthNumberOfEveryRowIsDiscarded) {
    std::string text;
    for (int r = 0; r < 10; ++r) text += fullRow(2);
    TextStream in(text);
    int tiles[CELL_COUNT];
    BoardFileResult res = readBoardFile(in.stream, false, tiles);
    EXPECT_TRUE(res.complete);
    EXPECT_FALSE(res.damaged);
    // All 17 numbers of each row count as read (170), but only 16 per row become tiles (160).
    EXPECT_EQ(res.numbersRead, 170);
    EXPECT_EQ(res.tileCount, 160);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(tiles[cellIndex(r, 15)], TILE_PLAIN);
        EXPECT_EQ(tiles[cellIndex(r, 16)], TILE_NONE);
    }
}

TEST(LevelFiles, CodeTranslationOnNormalAndVaultLevels) {
    struct Case {
        int code;
        int normal;
        int vault;
    };
    // Codes 1 and 2 both read as 2 on normal levels and as 6 on vault levels. 0, 3 to 9 and 13
    // read unchanged, while 14, -3 and 999 become 0 and set badCodes.
    const Case cases[] = {{0, 0, 0}, {1, 2, 6}, {2, 2, 6}, {3, 3, 3},    {4, 4, 4},  {5, 5, 5},  {6, 6, 6},
                          {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {13, 13, 13}, {14, 0, 0}, {-3, 0, 0}, {999, 0, 0}};
    for (const auto& k : cases) {
        // The vault read below gets its own stream rather than reusing this one.
        TextStream in(row({k.code}));
        int tiles[CELL_COUNT];
        readBoardFile(in.stream, false, tiles);
        EXPECT_EQ(tiles[0], k.normal) << k.code;
        TextStream in2(row({k.code}));
        BoardFileResult res = readBoardFile(in2.stream, true, tiles);
        EXPECT_EQ(tiles[0], k.vault) << k.code;
        EXPECT_EQ(res.badCodes, k.code < 0 || k.code > 13) << k.code;
    }
}

TEST(LevelFiles, WordsAreSkippedAndShortFilesClearTheRest) {
    // Words (also ones with digits or a semicolon) do not take a cell; a
    // number glued after a minus or a point still reads as a number.
    TextStream in("level5 3 ;x 4 2.9 -0 \"q\" 1e");
    int tiles[CELL_COUNT];
    // Filling every cell with 7 beforehand shows that cells past the last number are reset to
    // TILE_NONE, not left as they were.
    for (int& t : tiles) t = 7;
    BoardFileResult res = readBoardFile(in.stream, false, tiles);
    EXPECT_FALSE(res.complete);
    // The five numbers are 3, 4, 2.9, -0 and 1e: 2.9 truncates to 2, and the 1 of 1e is translated
    // to 2.
    EXPECT_EQ(res.numbersRead, 5);
    EXPECT_EQ(tiles[0], 3);
    EXPECT_EQ(tiles[1], 4);
    EXPECT_EQ(tiles[2], 2);
    EXPECT_EQ(tiles[3], 0);
    EXPECT_EQ(tiles[4], 2);  // "1e" is the number 1 and the word "e"
    for (int i = 5; i < CELL_COUNT; ++i) EXPECT_EQ(tiles[i], TILE_NONE) << i;
}

TEST(LevelFiles, HugeAndEmptyInputsAreSafe) {
    // A 400-digit number is far beyond any tile code, so it gives tile 0 and sets badCodes, while
    // the following 2 still lands in the next cell.
    TextStream in(std::string(400, '9') + " 2");
    int tiles[CELL_COUNT];
    BoardFileResult res = readBoardFile(in.stream, false, tiles);
    EXPECT_TRUE(res.badCodes);
    EXPECT_EQ(tiles[0], 0);
    EXPECT_EQ(tiles[1], 2);
    // truncateNumber clamps to the 32-bit int range and drops the fraction toward zero, so -2.7
    // gives -2.
    EXPECT_EQ(truncateNumber(1e300), INT32_MAX);
    EXPECT_EQ(truncateNumber(-1e300), INT32_MIN);
    EXPECT_EQ(truncateNumber(-2.7), -2);

    // readBoardFile also accepts a null stream and reports zero numbers read.
    res = readBoardFile(nullptr, false, tiles);
    EXPECT_EQ(res.numbersRead, 0);
    EXPECT_EQ(tiles[0], 0);
}

TEST(LevelFiles, LevelValuesTakeOneValuePerToken) {
    // Unlike board files, a word takes a slot here: abc gives 0, 30.9 truncates to 30, the two
    // slots with no token read 0, and the call still reports success.
    TextStream in("12 -7 abc 30.9\n");
    int values[6];
    EXPECT_TRUE(readLevelValues(in.stream, values, 6));
    const int expected[6] = {12, -7, 0, 30, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

// Pack-backed loading: tables, a level's board and the missing-file case.
class LevelPack : public ::testing::Test {
protected:
    void SetUp() override {
        std::string offsets, goals;
        for (int i = 0; i < 60; ++i) {
            // Level i gets offsets (i, -i) and goal 100 + i, so level 7 reads 7 and -7 and level
            // 59's goal is 159.
            offsets += std::to_string(i) + " " + std::to_string(-i) + "\n";
            goals += std::to_string(100 + i) + "\n";
        }
        std::string board1;
        // Only the first two rows are code 1, giving 2 x 16 = 32 tiles once the seventeenth number
        // of each row is dropped.
        for (int r = 0; r < 10; ++r) board1 += fullRow(r < 2 ? 1 : 0);
        std::vector<pack::Item> items = {{"boards\\offsets.dat", {offsets.begin(), offsets.end()}},
                                         {"boards\\life.dat", {goals.begin(), goals.end()}},
                                         {"boards\\board1.txt", {board1.begin(), board1.end()}}};
        // Resource files are released before the pack is registered and again in TearDown, so each
        // test sees only this pack.
        ResourceFile::releaseAll();
        path = testsupport::registerPack(dir, "test.bin", items);
        ASSERT_FALSE(path.empty());
    }
    void TearDown() override { ResourceFile::releaseAll(); }
    testsupport::TempDir dir{"brisklane-board"};
    std::string path;
};

TEST_F(LevelPack, TablesAndBoardComeFromThePack) {
    boardtest::BoardFixture f;
    EXPECT_TRUE(f.board.loadLevelTables());
    EXPECT_EQ(f.board.boardOffsetX(7), 7);
    EXPECT_EQ(f.board.boardOffsetY(7), -7);
    EXPECT_EQ(f.board.meterGoalOf(59), 159);

    // setupLevel(1, true) takes board1, goal 101 and offset (1, -1) from the tables loaded above.
    BoardFileResult res = f.board.setupLevel(1, true);
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(f.board.tileCount(), 32);
    EXPECT_EQ(f.board.meterGoal(), 101);
    EXPECT_EQ(f.board.geometry().offsetX, 1);
    EXPECT_EQ(f.board.tile(1, 15), TILE_PLAIN);
    EXPECT_EQ(f.board.tile(2, 0), TILE_NONE);
    // Every cell of the board got a jewel from the first fill.
    for (int c = 0; c < 16; ++c) EXPECT_TRUE(isColourJewel(f.board.jewel(1, c))) << c;
}

TEST_F(LevelPack, MissingBoardFileGivesAnEmptyBoard) {
    boardtest::BoardFixture f;
    f.board.loadLevelTables();
    // A BEATGAME count of 2 doubles level 2's goal of 102 to 204, even though the pack has no
    // board file for level 2.
    f.host.profile["BEATGAME"] = 2;
    BoardFileResult res = f.board.setupLevel(2, true);
    EXPECT_EQ(res.numbersRead, 0);
    EXPECT_EQ(f.board.tileCount(), 0);
    EXPECT_EQ(f.board.meterGoal(), 204);  // goal times the games beaten
    for (int cell = 0; cell < CELL_COUNT; ++cell) EXPECT_EQ(f.board.tile(cell), TILE_NONE);
    // Ticking an empty board does nothing harmful.
    f.board.setSettling(true);
    for (int t = 0; t < 50; ++t) {
        f.board.revealStep();
        f.board.settleStep(t);
    }
}

TEST(LevelTables, AHugeBeatGameCountGivesTheLargestGoalNotAnOverflow) {
    boardtest::BoardFixture f;
    // The goal is set directly, so this test needs no pack.
    f.board.setMeterGoalOf(2, 102);
    // INT_MAX / 102 + 1 is the smallest count whose product with 102 passes INT_MAX (21053762 *
    // 102 = 2147483724); 1000000 stays below it and must give 102000000.
    for (int beat : {INT_MAX, INT_MAX / 102 + 1, 1000000}) {
        f.host.profile["BEATGAME"] = beat;
        f.board.setupLevel(2, true);
        // The expected goal is computed in 64 bits, so the product cannot overflow before the
        // clamp.
        const long long want = std::min<long long>(102LL * beat, INT_MAX);
        EXPECT_EQ(f.board.meterGoal(), want) << beat;
    }
}

TEST(LevelTables, MissingPackItemsReadAsZero) {
    // With every resource file released there are no tables, so loading fails and goals read 0.
    ResourceFile::releaseAll();
    boardtest::BoardFixture f;
    EXPECT_FALSE(f.board.loadLevelTables());
    EXPECT_EQ(f.board.meterGoalOf(0), 0);
    f.board.setupLevel(3, true);
    EXPECT_EQ(f.board.meterGoal(), 1);  // never zero
}

// The start-up check names the first level file a game could not be played
// from, so a damaged install is told at once instead of a frozen board later.
TEST(LevelTables, TheFirstUnplayableLevelFileIsNamed) {
    // Converts text into the byte vector that a pack item holds.
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    std::string row;
    for (int c = 0; c < 17; ++c) row += "2 ";
    // Two full rows of code 2 make a board with tiles, the baseline that every level gets.
    const std::string fullBoard = row + "\n" + row + "\n";
    struct Case {
        const char* what;
        std::string drop;  // item left out
        std::string replace;  // item whose text becomes `with`
        std::string with;
        const char* named;
    } cases[] = {
        {"every file sound", "", "", "", ""},
        {"a board missing", "boards\\board33.txt", "", "", "boards\\board33.txt"},
        {"a board without a tile", "", "boards\\board0.txt", "level zero 0 0 0", "boards\\board0.txt"},
        {"the goals missing", "boards\\life.dat", "", "", "boards\\life.dat"},
        {"the offsets empty", "", "boards\\offsets.dat", "", "boards\\offsets.dat"},
    };
    const testsupport::TempDir dir("brisklane-levels");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables hold only three offsets and one goal, yet the case where every file is sound
        // expects no name, so short tables pass this check.
        std::vector<pack::Item> items = {{"boards\\offsets.dat", bytes("1 2 3")}, {"boards\\life.dat", bytes("100")}};
        for (int level = 0; level < LEVEL_COUNT; ++level)
            items.push_back({boardFileName(level).c_str(), bytes(fullBoard)});
        // drop removes an item by name and replace swaps an item's text; an empty name matches no
        // item in either.
        std::erase_if(items, [&](const pack::Item& it) { return it.name == c.drop; });
        for (pack::Item& it : items)
            if (it.name == c.replace) it.data = bytes(c.with);
        // Each case releases the earlier packs, so only this case's pack is registered when the
        // check runs.
        ResourceFile::releaseAll();
        ASSERT_FALSE(testsupport::registerPack(dir, "levels.bin", items).empty());
        // The result must be the name of the expected failing file, or an empty string when every
        // file is sound.
        EXPECT_STREQ(firstUnplayableLevelFile().c_str(), c.named);
    }
    ResourceFile::releaseAll();
}

}  // namespace
