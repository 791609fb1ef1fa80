// brisklane-levels run as a user would: a few levels with few seeds, its
// output formats and exit status; and single runs through the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "LevelReport.h"
#include "LevelRun.h"
#include "LevelSource.h"
#include "TempDir.h"
#include "game/board/Board.h"
#include "lang/Random.h"

namespace fs = std::filesystem;

namespace {

// Exit status and combined stdout and stderr of one run; status stays -1 when the tool could not
// be started or did not exit normally.
struct Output {
    int status = -1;
    std::string text;
};

// Runs the tool with the arguments (shell words), stdout and stderr together.
Output runTool(const std::string& args) {
    // 2>&1 sends stderr into the same pipe, so error messages can be searched as well.
    std::string cmd = std::string(BRISKLANE_LEVELS_TOOL) + " " + args + " 2>&1";
    Output out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
    // pclose returns the raw wait status; WIFEXITED rules out a death by signal before WEXITSTATUS
    // takes the code.
    int raw = pclose(p);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// Splits the text into lines and each line on tabs, keeping empty fields: "a\t\tb" gives three
// fields, and a line without tabs gives one.
std::vector<std::vector<std::string>> tsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields(1);
        for (char ch : line) {
            if (ch == '\t') fields.emplace_back();
            else fields.back() += ch;
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST(LevelCheckTool, TsvHasOneRowPerLevelAndPassesEasyLevels) {
    // Levels 0 and 1 with 3 seeds on 2 jobs: a header plus one row per level, 3 rows.
    Output o = runTool("--tsv -s 3 -j 2 0-1");
    ASSERT_EQ(o.status, 0) << o.text;
    auto rows = tsvRows(o.text);
    ASSERT_EQ(rows.size(), 3u) << o.text;
    const std::vector<std::string>& head = rows[0];
    ASSERT_GE(head.size(), 10u);
    EXPECT_EQ(head[0], "level");
    EXPECT_EQ(head[4], "win_rate");
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), head.size()) << "row " << i;
        // Columns used here: 0 level, 2 runs, 4 win_rate, 7 in band with 1 for yes.
        EXPECT_EQ(rows[i][0], std::to_string(i - 1));
        EXPECT_EQ(rows[i][2], "3") << "runs";
        EXPECT_EQ(rows[i][4], "1.000") << "the first levels are won";
        EXPECT_EQ(rows[i][7], "1") << "in band";
    }
}

TEST(LevelCheckTool, ExitStatusAndMessages) {
    struct Case {
        std::string args;
        int status;
        std::string expect;  // in the output
    };
    // Status 0 means a report or help, 1 a level outside its band, 2 bad arguments or inputs;
    // --no-bands turns the out-of-band case into 0 with a note.
    const std::vector<Case> cases = {
        {"--help", 0, "Usage: brisklane-levels"},
        {"-s 2 --goal 100000 0", 1, "TOO HARD"},
        {"-s 2 --goal 100000 --no-bands 0", 0, "outside their band"},
        {"-s 2 --json 3", 0, "\"win_rate\": "},
        {"--tsv --runs -s 2 4", 0, "level\tseed\twon"},
        {"60", 2, "bad level list"},
        {"5-3", 2, "bad level list"},
        {"-s 0 1", 2, "takes a number from 1"},
        {"--think", 2, "needs a value"},
        {"--frobnicate", 2, "unknown option"},
        {"--runs 1", 2, "--runs goes with --tsv"},
        {"--boards /nonexistent/boards 1", 2, "cannot read"},
        {"--pack /nonexistent/Brisklane.bin 1", 2, "no pack file"},
        {"--boards a --pack b 1", 2, "not both"},
    };
    for (const Case& c : cases) {
        Output o = runTool(c.args);
        EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.text;
        EXPECT_NE(o.text.find(c.expect), std::string::npos) << c.args << "\n" << o.text;
    }
}

TEST(LevelCheckTool, JsonNamesEveryLevelAndCountsTheMisses) {
    // With --no-bands the status is 0 though both levels miss, and the JSON still counts them.
    Output o = runTool("--json -s 2 --goal 100000 --no-bands 0,2");
    ASSERT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("\"seeds\": 2"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("\"outside_band\": 2"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("{\"level\": 0,"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("{\"level\": 2,"), std::string::npos) << o.text;
    // Level 1 is not in the list 0,2, so it must not appear.
    EXPECT_EQ(o.text.find("{\"level\": 1,"), std::string::npos) << o.text;
    EXPECT_EQ(o.text.front(), '{');
    // The output is a single JSON object followed by one newline.
    EXPECT_EQ(o.text.substr(o.text.size() - 2), "}\n");
}

TEST(LevelCheckTool, ReadsAModdedBoardsFolder) {
    // The shipped boards with level 3's goal raised out of reach.
    const testsupport::TempDir temp("levelcheck-test");
    const fs::path& dir = temp.path();
    for (const auto& e : fs::directory_iterator(BRISKLANE_BOARDS_DIR))
        fs::copy_file(e.path(), dir / e.path().filename());
    {
        std::ofstream life(dir / "life.dat");
        // life.dat holds one goal per line for 60 levels; level 3 gets 99999, which no run
        // reaches.
        for (int level = 0; level < 60; ++level) life << (level == 3 ? 99999 : 100) << "\n";
    }
    // Damaged board files: the level plays on what was read, and the report says so.
    {
        // Five numbers and an x: the report counts 5 of the 170 numbers a board file should hold,
        // and the empty board6 gives 0 of 170.
        std::ofstream(dir / "board4.txt") << "1 1 1 x 1 1\n";
        std::ofstream(dir / "board6.txt") << "";
    }
    // Levels 2, 3, 4 and 6 give a header and four rows; the plain table run checks that the same
    // note appears outside TSV.
    Output o = runTool("--tsv -s 2 --boards " + dir.string() + " 2-4,6");
    Output table = runTool("-s 1 --boards " + dir.string() + " 4");
    // Status 1 because level 3 cannot be won while bands are checked.
    EXPECT_EQ(o.status, 1) << o.text;
    auto rows = tsvRows(o.text);
    ASSERT_EQ(rows.size(), 5u) << o.text;
    // Column 15 holds the goal and column 17 the note on a damaged board file.
    EXPECT_EQ(rows[1][15], "100") << "goal of level 2";
    EXPECT_EQ(rows[2][15], "99999") << "goal of level 3";
    EXPECT_EQ(rows[2][4], "0.000");
    ASSERT_EQ(rows[1].size(), rows[0].size());
    ASSERT_EQ(rows[3].size(), rows[0].size());
    EXPECT_EQ(rows[3][17], "board file holds 5 of 170 numbers");
    EXPECT_EQ(rows[4][17], "board file holds 0 of 170 numbers");
    EXPECT_NE(table.text.find("board file holds 5 of 170 numbers"), std::string::npos) << table.text;
}

TEST(LevelRun, SameSeedSameGameAndTheRunAddsUp) {
    levelcheck::LevelSource source;
    std::string error;
    ASSERT_TRUE(source.openFolder(BRISKLANE_BOARDS_DIR, error)) << error;
    // The same level and seed must replay the same game, so ticks, chains and meter match.
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        levelcheck::RunResult a = levelcheck::playLevel(level, 11);
        levelcheck::RunResult b = levelcheck::playLevel(level, 11);
        EXPECT_EQ(a.ticks, b.ticks);
        EXPECT_EQ(a.chains, b.chains);
        EXPECT_EQ(a.meter, b.meter);
        // Each run ends as exactly one of won or lost.
        EXPECT_TRUE(a.won != a.lost);
        EXPECT_GT(a.chains, 0);
        EXPECT_GE(a.longest, 2);
        if (a.won) {
            EXPECT_GT(a.timeShare, 0.0);
            EXPECT_LT(a.timeShare, 1.0);
            // Level 5 is a vault level, won by clearing the board rather than by filling the
            // meter.
            if (level == 5) EXPECT_EQ(a.tilesLeft, 0) << "a vault level is won by a cleared board";
            else EXPECT_GE(a.meter, a.goal);
        }
        // A normal level lasts 450 units of 40 frames per 3 units: 6000 ticks.
        EXPECT_LE(a.ticks, level == 5 ? 8700 + 200 : 6000 + 200);
    }
}

TEST(LevelReport, BandsFollowTheCurve) {
    using levelcheck::targetBand;
    // Level 0 expects at least 95 % wins, and every band floor stays at 0.9 or above.
    EXPECT_GE(targetBand(0).minWin, 0.95);
    EXPECT_GT(targetBand(7).minWin, targetBand(58).minWin) << "later levels are harder";
    EXPECT_GT(targetBand(12).minWin, targetBand(10).minWin) << "breather after a vault level";
    for (int level = 0; level < 60; ++level) {
        EXPECT_GE(targetBand(level).minWin, 0.9) << level;
        EXPECT_LE(targetBand(level).minWin, targetBand(level).maxWin) << level;
    }
    // 19 wins of 20 meet a 95 % floor.
    std::vector<levelcheck::RunResult> runs(20);
    for (int i = 0; i < 19; ++i) runs[i].won = true;
    // 19 of 20 is 0.95, exactly level 0's floor; 18 of 20, 0.9, falls short.
    EXPECT_TRUE(levelcheck::summarise(0, runs).inBand);
    runs[18].won = false;
    EXPECT_FALSE(levelcheck::summarise(0, runs).inBand);
}

TEST(LevelReport, LevelListsAndMedians) {
    std::vector<int> levels;
    std::string error;
    // Lists mix single levels and inclusive ranges; the repeated 3 appears once.
    ASSERT_TRUE(levelcheck::parseLevels("0,3,10-12,3", levels, error)) << error;
    EXPECT_EQ(levels, (std::vector<int>{0, 3, 10, 11, 12}));
    // Rejected: an empty list, non-numbers, open ranges, a reversed range, an empty item and any
    // level outside 0..59.
    for (const char* bad : {"", "x", "1-", "-1", "59-60", "1,,2", "7-5", "1000"}) {
        std::vector<int> out;
        EXPECT_FALSE(levelcheck::parseLevels(bad, out, error)) << bad;
    }
    EXPECT_EQ(levelcheck::median({3, 1, 2}), 2);
    // An even count averages the two middle values, and an empty list gives 0.
    EXPECT_EQ(levelcheck::median({4, 1, 2, 3}), 2.5);
    EXPECT_EQ(levelcheck::median({}), 0);
}

}  // namespace

namespace {

TEST(ShippedLevels, GravityReachesEveryCellAndTheFirstLevelsStayPlain) {
    levelcheck::LevelSource source;
    std::string error;
    ASSERT_TRUE(source.openFolder(BRISKLANE_BOARDS_DIR, error)) << error;
    lang::Random random(3);
    board::Board b(random);
    // The level tables must load before setupLevel can build any level.
    ASSERT_TRUE(b.loadLevelTables());
    for (int level = 0; level < 60; ++level) {
        SCOPED_TRACE(level);
        b.setupLevel(level, true);
        if (level == 0) b.revealBoard();
        // A cell no jewel ever falls into can never join a chain again.
        EXPECT_EQ(levelcheck::cellsNeverRefilled(b), std::vector<int>{});
        // Special tiles wait for the first vault level's tip.
        if (level < 5) {
            // On levels 0 to 4 every cell holds no tile or a plain one.
            for (int cell = 0; cell < board::CELL_COUNT; ++cell) {
                int t = b.tile(cell);
                EXPECT_TRUE(t == board::TILE_NONE || t == board::TILE_PLAIN) << "cell " << cell << " code " << t;
            }
        }
    }
}

}  // namespace
