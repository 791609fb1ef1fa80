/*
 * Checks the board's chain rules on letter strings. jewelLetter turns each jewel code into one
 * letter, and isChainValid, distinctColourCount and crystalCountAtLeastFive judge a chain of those
 * letters; the score and meter tables by chain length are checked too. Table tests pin exact
 * values, including band edges and integer extremes. One test checks symmetry and crystal-run
 * length over every short string of a small alphabet, and others run the same rules on
 * lang::String chains and on null text.
 */
#include "game/board/ChainRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/board/JewelKind.h"
#include "lang/String.h"

using namespace board;

namespace {

TEST(ChainRules, JewelLetterMapsEveryBoardCode) {
    struct Case {
        int code;
        char letter;
    };
    // Codes 1 to 7 map to 'a' to 'g', and the crystal, rainbow and three pair codes have symbols
    // of their own; any other code gives code + 96 cut to a char, so 160 gives 256, which wraps to
    // '\0', and -95 gives 1.
    const Case cases[] = {
        {1, 'a'},
        {2, 'b'},
        {3, 'c'},
        {4, 'd'},
        {5, 'e'},
        {6, 'f'},
        {7, 'g'},
        {JEWEL_CRYSTAL, '-'},
        {JEWEL_RAINBOW, '*'},
        {JEWEL_PAIR_AB, '1'},
        {JEWEL_PAIR_CD, '2'},
        {JEWEL_PAIR_GF, '3'},
        // Codes without a letter of their own: code + 96.
        {JEWEL_EMPTY, '`'},
        {8, 'h'},
        {JEWEL_ROCK, 'o'},
        {42, static_cast<char>(138)},
        {69, static_cast<char>(165)},
        {96, static_cast<char>(192)},
        {160, '\0'},
        {-96, '\0'},
        {-95, '\x01'},
    };
    for (const Case& c : cases) EXPECT_EQ(jewelLetter(c.code), c.letter) << "code " << c.code;
    // Extremes must not overflow (sanitizer build) and give some byte.
    (void)jewelLetter(INT_MAX);
    (void)jewelLetter(INT_MIN);
}

TEST(ChainRules, RockLettersBelongToNoClass) {
    // Steps through every rock stage code from JEWEL_ROCK to JEWEL_ROCK_LAST.
    for (int rock = JEWEL_ROCK; rock <= JEWEL_ROCK_LAST; rock += JEWEL_ROCK_STAGE_STEP) {
        ASSERT_TRUE(isRockJewel(rock));
        const char l = jewelLetter(rock);
        EXPECT_FALSE(isColourLetter(l)) << rock;
        EXPECT_FALSE(isPairLetter(l)) << rock;
        EXPECT_NE(l, CRYSTAL_LETTER) << rock;
        EXPECT_NE(l, RAINBOW_LETTER) << rock;
    }
}

TEST(ChainRules, Validity) {
    const std::string rock(1, jewelLetter(JEWEL_ROCK));
    // Code 96 gives 192, a byte above 127, which is negative where char is signed.
    const std::string crackedRock(1, jewelLetter(96));  // byte above 127
    struct Case {
        std::string letters;
        bool valid;
    };
    // Worked cases: in "a-1-b" the crystal carries 'a' to pair 1, which holds both a and b; in
    // "*-a-b" the second crystal carries 'a' against 'b', and the rainbow at the front cannot save
    // it.
    const std::vector<Case> cases = {
        // Single letters and the empty chain.
        {"", true},
        {"a", true},
        {"-", true},
        {"*", true},
        {"1", true},
        // Colours meet only their own colour.
        {"aa", true},
        {"ab", false},
        {"aaaab", false},
        {"baaaa", false},
        {"aaba", false},
        // Crystals carry the letter before them across the run.
        {"a-a", true},
        {"a-b", false},
        {"a--a", true},
        {"a--b", false},
        {"a-a-b", false},
        {"aa-a-aa", true},
        {"ab-", false},
        {"-ab", false},
        // Leading and trailing crystals restrict nothing.
        {"-a", true},
        {"a-", true},
        {"--", true},
        {"---a", true},
        {"a---", true},
        {"-a-b", false},
        {"-a-a", true},
        // Rainbow joins anything, also as the letter a crystal carries.
        {"a*b", true},
        {"1*2", true},
        {"a*-b", true},
        {"a-*-b", true},
        {"*-a-b", false},
        {"*-", true},
        {"-*", true},
        {"*a*b*c", true},
        // Pairs: their own two colours, or the same pair.
        {"1a", true},
        {"1b", true},
        {"a1", true},
        {"b1", true},
        {"1c", false},
        {"c1", false},
        {"2c", true},
        {"2d", true},
        {"2e", false},
        {"3f", true},
        {"3g", true},
        {"3e", false},
        {"11", true},
        {"12", false},
        {"23", false},
        {"a1b", true},
        {"1a2", false},
        {"2c2d2", true},
        {"3f3g3", true},
        {"b1c", false},
        // Pairs across crystals.
        {"a-1", true},
        {"c-1", false},
        {"1-b", true},
        {"1-c", false},
        {"1-2", false},
        {"1--1", true},
        {"a-1-b", true},
        {"a1-c", false},
        {"-1c", false},
        {"1-*-d", true},
        // Rock letters restrict nothing and match anything.
        {"a" + rock + "b", true},
        {"a-" + rock, true},
        {rock + "-a", true},
        {"a-" + rock + "-b", true},
        {"1" + rock + "c", true},
        {"a" + crackedRock + "b", true},
        {"a" + crackedRock + "-b", true},
        // Letters outside the alphabet are not colours ("h" from code 8).
        {"ah", true},
        {"1h", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isChainValid(c.letters), c.valid) << '"' << c.letters << '"';
}

// Two properties of the rules, checked on every short string over a small
// alphabet: a chain reads the same both ways, and only whether a crystal run
// is there matters, not how long it is.
TEST(ChainRules, ValidityIsSymmetricAndIgnoresCrystalRunLength) {
    // Eight letters and lengths 1 to 5 give 8 + 64 + 512 + 4096 + 32768 = 37448 strings.
    const std::string alphabet = std::string("abc12-*") + jewelLetter(JEWEL_ROCK);
    std::string s;
    int checked = 0;
    // A generic lambda cannot name itself, so it is passed itself as self in order to recurse; s
    // grows one letter per level and is restored after each branch.
    auto visit = [&](auto&& self, std::size_t len) -> void {
        if (s.size() == len) {
            const bool valid = isChainValid(s);
            std::string reversed(s.rbegin(), s.rend());
            EXPECT_EQ(isChainValid(reversed), valid) << '"' << s << '"';
            std::string doubled;
            for (char c : s) {
                doubled += c;
                // Doubling every crystal must keep the verdict: "a-b" and "a--b" both fail.
                if (c == '-') doubled += '-';
            }
            EXPECT_EQ(isChainValid(doubled), valid) << '"' << s << '"';
            ++checked;
            return;
        }
        for (char c : alphabet) {
            s.push_back(c);
            self(self, len);
            s.pop_back();
        }
    };
    for (std::size_t len = 1; len <= 5; ++len) visit(visit, len);
    EXPECT_GT(checked, 0);
}

TEST(ChainRules, BaseScoreAtEveryBandEdge) {
    struct Case {
        int length;
        int base;
    };
    // Lengths of 0 or below give 0, 100 gives 1300, and INT_MAX maps to INT_MAX without overflow.
    const Case cases[] = {
        {INT_MIN, 0}, {-1, 0},  {0, 0},   {1, 1},   {2, 2},   {3, 3},      {4, 6},
        {5, 9},       {6, 10},  {7, 15},  {8, 14},  {10, 28}, {11, 19},    {15, 55},
        {16, 26},     {18, 48}, {19, 31}, {20, 44}, {21, 36}, {100, 1300}, {INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(chainBaseScore(c.length), c.base) << "length " << c.length;
    // Points are 20 times the base: the drops after 7 and 10 are real.
    EXPECT_EQ(20 * chainBaseScore(8), 280);
    EXPECT_EQ(20 * chainBaseScore(11), 380);
}

TEST(ChainRules, MeterGainForEveryLength) {
    struct Case {
        int length;
        int gain;
    };
    // Lengths of 1 or less get 80, the same as 15; from 2 upward the gain never falls across these
    // cases and reaches its cap of 200 at 31.
    const Case cases[] = {
        {INT_MIN, 80}, {-1, 80}, {0, 80},   {1, 80},   {2, 2},    {3, 9},    {4, 18},   {5, 22},    {6, 29},
        {7, 44},       {8, 50},  {9, 60},   {10, 65},  {11, 68},  {12, 70},  {13, 72},  {14, 75},   {15, 80},
        {16, 90},      {20, 90}, {21, 100}, {25, 100}, {26, 125}, {30, 125}, {31, 200}, {100, 200}, {INT_MAX, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(meterGainForLength(c.length), c.gain) << "length " << c.length;
}

TEST(ChainRules, DistinctColourCountCountsOnlyColourLetters) {
    const std::string rocks{jewelLetter(JEWEL_ROCK), jewelLetter(42), jewelLetter(96)};
    struct Case {
        std::string letters;
        int count;
    };
    // Only 'a' to 'g' count: "1a" gives 1 because the pair letter adds nothing, and 'h', '`' and
    // rock letters give 0.
    const std::vector<Case> cases = {
        {"", 0},        {"a*b", 2},     {"1a", 1},
        {"123", 0},     {"-*", 0},      {"aaaa", 1},
        {"a-a-b-b", 2}, {"abcdefg", 7}, {"gfedcba-*123gfedcba", 7},
        {"h", 0},       {"`", 0},       {rocks, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(distinctColourCount(c.letters), c.count) << '"' << c.letters << '"';
}

TEST(ChainRules, CrystalCountAtLeastFive) {
    EXPECT_FALSE(crystalCountAtLeastFive(""));
    EXPECT_FALSE(crystalCountAtLeastFive("----"));
    EXPECT_FALSE(crystalCountAtLeastFive("a-b-c-d-e"));
    EXPECT_TRUE(crystalCountAtLeastFive("-----"));
    EXPECT_TRUE(crystalCountAtLeastFive("a-b-c-d-e-"));  // need not be adjacent
    EXPECT_TRUE(crystalCountAtLeastFive(std::string(100, '-')));
    // Rainbows and pairs are not crystals.
    EXPECT_FALSE(crystalCountAtLeastFive("****a1111"));
}

// The game builds chains as lang::String, one jewelLetter per cell, and
// shortens them again when the pointer drags back.
TEST(ChainRules, LangStringChainsBuiltFromJewelCodes) {
    struct Case {
        std::vector<int> codes;
        bool valid;
        int colours;
        bool fiveCrystals;
    };
    const int A = 1, B = 2, C = 3, X = JEWEL_CRYSTAL, R = JEWEL_RAINBOW;
    const std::vector<Case> cases = {
        {{}, true, 0, false},
        {{A, X, JEWEL_PAIR_AB, B}, true, 2, false},
        {{A, X, C}, false, 2, false},
        {{C, JEWEL_PAIR_CD, 4, R, JEWEL_PAIR_GF, 7}, true, 3, false},
        {{A, JEWEL_ROCK, B}, true, 2, false},
        {{A, 96, X, B}, true, 2, false},  // last rock stage, byte above 127
        {{X, X, A, X, X, X, A, R}, true, 1, true},
        {{A, X, X, X, X, X, B}, false, 2, true},
    };
    for (const Case& c : cases) {
        lang::String letters;
        std::string expected;
        for (int code : c.codes) {
            letters += jewelLetter(code);
            expected += jewelLetter(code);
        }
        // Comparing with an explicit length checks every byte, including those above 127.
        ASSERT_EQ(std::string_view(letters.c_str(), letters.length()), expected);
        EXPECT_EQ(isChainValid(letters), c.valid) << '"' << expected << '"';
        EXPECT_EQ(distinctColourCount(letters), c.colours) << '"' << expected << '"';
        EXPECT_EQ(crystalCountAtLeastFive(letters), c.fiveCrystals) << '"' << expected << '"';
    }

    // Dragging back over the clashing jewel makes the chain valid again.
    lang::String chain;
    chain += 'a';
    chain += '-';
    chain += 'c';
    EXPECT_FALSE(isChainValid(chain));
    // Cutting back to "a-" drops the clashing 'c', and a trailing crystal restricts nothing, so
    // the chain is valid again.
    chain.setLength(2);
    EXPECT_TRUE(isChainValid(chain));
}

TEST(ChainRules, ZeroTerminatedTextOverloads) {
    const char* none = nullptr;
    // Null text is treated as an empty chain: valid, no colours, no crystals.
    EXPECT_TRUE(isChainValid(none));
    EXPECT_EQ(distinctColourCount(none), 0);
    EXPECT_FALSE(crystalCountAtLeastFive(none));
    EXPECT_FALSE(isChainValid("a-b"));
    EXPECT_EQ(distinctColourCount("a*b"), 2);
    EXPECT_TRUE(crystalCountAtLeastFive("-----"));
}

TEST(ChainRules, PairColours) {
    const std::string colours = "abcdefg";
    const std::string expected[] = {"ab", "cd", "fg"};
    // Pair 1 holds a and b, pair 2 holds c and d, pair 3 holds f and g; 'e' belongs to no pair.
    for (char pair : {'1', '2', '3'}) {
        std::string held;
        for (char c : colours)
            if (pairHoldsColour(pair, c)) held += c;
        EXPECT_EQ(held, expected[pair - '1']) << pair;
    }
    // A colour letter in the pair position, or a digit past 3, holds nothing.
    EXPECT_FALSE(pairHoldsColour('a', 'a'));
    EXPECT_FALSE(pairHoldsColour('4', 'a'));
}

}  // namespace
