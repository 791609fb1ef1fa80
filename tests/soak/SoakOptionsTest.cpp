// The soak player's command line: ranges, numbers and names that are read,
// and the ones refused with a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoakOptions.h"

namespace {

using soak::SoakOptions;

// One accepted command line with the values it must yield; full is the expected answer of
// fullGame().
struct Good {
    std::vector<std::string> args;
    int start, end, tick;
    double limit;
    bool full;
};

TEST(SoakOptions, ReadsRangesAndNumbers) {
    // No arguments give levels 0 to 59, tickMs 2 and time limit 0. In these cases fullGame() is
    // true exactly where the end level is 59, even with start 12.
    const Good cases[] = {
        {{}, 0, 59, 2, 0, true},
        {{"--levels", "0-2"}, 0, 2, 2, 0, false},
        {{"--levels", "5-5"}, 5, 5, 2, 0, false},
        {{"--start", "12"}, 12, 59, 2, 0, true},
        {{"--start", "4", "--end", "6", "--tick", "1"}, 4, 6, 1, 0, false},
        {{"--time-limit", "90.5", "--levels", "0-59"}, 0, 59, 2, 90.5, true},
    };
    for (const Good& c : cases) {
        SoakOptions o;
        std::string error;
        ASSERT_TRUE(soak::parseSoakOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.startLevel, c.start);
        EXPECT_EQ(o.endLevel, c.end);
        EXPECT_EQ(o.tickMs, c.tick);
        EXPECT_DOUBLE_EQ(o.timeLimit, c.limit);
        EXPECT_EQ(o.fullGame(), c.full);
    }
}

TEST(SoakOptions, SwitchesAndName) {
    SoakOptions o;
    std::string error;
    // -q sets verbosity 0, and --think 0 is accepted even though --tick 0 is refused below.
    ASSERT_TRUE(
        soak::parseSoakOptions({"-q", "--no-assist", "--frame-skipping", "--name", "Ada7", "--think", "0"}, o, error))
        << error;
    EXPECT_EQ(o.verbosity, 0);
    EXPECT_FALSE(o.assist);
    EXPECT_TRUE(o.frameSkipping);
    EXPECT_EQ(o.name, "Ada7");
    EXPECT_EQ(o.thinkTicks, 0);
    // The object parsed above is reused, so -v must overwrite its verbosity with 2.
    ASSERT_TRUE(soak::parseSoakOptions({"-v"}, o, error));
    EXPECT_EQ(o.verbosity, 2);
}

TEST(SoakOptions, RefusesBadValuesWithAMessage) {
    // Each line must be refused with a non-empty message. The cases are: a range without a dash,
    // reversed, past 59 or starting at -1; a start of 60; numbers with trailing text; a missing
    // value; a negative time limit; an empty, nine-character or spaced name; a start after the
    // end; and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"--levels", "3"},
        {"--levels", "5-2"},
        {"--levels", "0-60"},
        {"--levels", "-1-3"},
        {"--start", "60"},
        {"--start", "x"},
        {"--end"},
        {"--tick", "0"},
        {"--tick", "12abc"},
        {"--time-limit", "-4"},
        {"--stall", "soon"},
        {"--name", ""},
        {"--name", "NINECHARS"},
        {"--name", "a b"},
        {"--start", "9", "--end", "3"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        SoakOptions o;
        std::string error;
        EXPECT_FALSE(soak::parseSoakOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
