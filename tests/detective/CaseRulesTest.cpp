// The rules of a case: clue pairs, the design table of features, which clues
// a level can award, and that every case that can come up has exactly one
// suspect on screen whom no clue describes: the thief.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DetectiveTestUtil.h"
#include "game/detective/CaseRules.h"
#include "lang/Random.h"

using namespace detective;
using detectivetest::readTable;

namespace {

// A scripted source: the first draws come from `head`, then a small LCG.
struct Script {
    std::vector<int> head;
    std::uint32_t state = 12345;
    size_t pos = 0;
    int operator()(int n) {
        if (pos < head.size()) return head[pos++];
        state = state * 1103515245u + 12345u;
        return n <= 0 ? 0 : int((state >> 8) % std::uint32_t(n + 1));
    }
};

// The clues in an order the award rule allows (each brings a suspect not yet
// covered), or empty when there is none.
std::vector<int> awardOrder(std::vector<int> clues) {
    std::vector<int> order;
    std::set<int> covered;
    while (!clues.empty()) {
        auto it = std::find_if(clues.begin(), clues.end(), [&](int c) {
            const CluePair p = cluePair(c);
            return !covered.count(p.a) || !covered.count(p.b);
        });
        if (it == clues.end()) return {};
        const CluePair p = cluePair(*it);
        covered.insert(p.a);
        covered.insert(p.b);
        order.push_back(*it);
        clues.erase(it);
    }
    return order;
}

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

TEST(CluePairs, FollowTheNumbering) {
    struct Row {
        int clue, a, b;
    };
    const Row rows[] = {{1, 1, 2},    {10, 19, 20}, {11, 1, 11}, {12, 2, 12},
                        {20, 10, 20}, {0, 0, 0},    {21, 0, 0},  {-3, 0, 0}};
    for (const Row& r : rows) {
        const CluePair p = cluePair(r.clue);
        EXPECT_EQ(p.a, r.a) << "clue " << r.clue;
        EXPECT_EQ(p.b, r.b) << "clue " << r.clue;
    }
    EXPECT_TRUE(describes(12, 2));
    EXPECT_TRUE(describes(12, 12));
    EXPECT_FALSE(describes(12, 1));
    EXPECT_FALSE(describes(21, 1));
    for (int s = 1; s <= SUSPECT_COUNT; ++s) {
        int pairs = 0;
        for (int c = 1; c <= CLUE_COUNT; ++c) pairs += describes(c, s);
        EXPECT_EQ(pairs, 2) << "suspect " << s;
    }
}

// The table the portraits are drawn from: each clue's feature is worn by the
// two suspects of its pair and nobody else, each suspect wears two features.
TEST(DesignTable, MatchesThePairingRule) {
    const auto suspects = readTable(detectivetest::assetPath("case/suspects.tsv"));
    const auto clues = readTable(detectivetest::assetPath("case/clues.tsv"));
    ASSERT_EQ(suspects.size(), 20u);
    ASSERT_EQ(clues.size(), 20u);
    std::map<int, std::set<int>> wearers;
    std::set<std::string> names;
    for (const auto& row : suspects) {
        ASSERT_EQ(row.size(), 5u);
        const int s = std::stoi(row[0]), f1 = std::stoi(row[1]), f2 = std::stoi(row[2]);
        EXPECT_NE(f1, f2) << "suspect " << s;
        wearers[f1].insert(s);
        wearers[f2].insert(s);
        EXPECT_TRUE(names.insert(row[3]).second) << "name used twice: " << row[3];
        EXPECT_FALSE(row[4].empty());
    }
    for (int c = 1; c <= CLUE_COUNT; ++c) {
        const CluePair p = cluePair(c);
        EXPECT_EQ(wearers[c], (std::set<int>{p.a, p.b})) << "clue " << c;
    }
    for (int c = 1; c <= CLUE_COUNT; ++c) {
        ASSERT_EQ(clues[c - 1].size(), 3u);
        EXPECT_EQ(std::stoi(clues[c - 1][0]), c);
        EXPECT_FALSE(clues[c - 1][2].empty()) << "clue " << c << " has no words";
    }
}

TEST(AvailableClues, FreshGameOffersThreeCluesOfEveryRing) {
    // The pairs form five rings of four suspects; a fourth clue of a ring
    // would bring nobody new.
    EXPECT_EQ(availableClues({}, {}), (std::vector<int>{1, 11, 12, 2, 13, 14, 3, 15, 16, 4, 17, 18, 5, 19, 20}));
}

TEST(AvailableClues, PastCluesAndCoveredPairsAreLeftOut) {
    struct Row {
        const char* what;
        std::vector<int> pastClues, pastSuspects, absent, present;
    };
    const Row rows[] = {
        {"won clues are not offered again", {1, 2}, {}, {1, 2}, {11, 12, 13, 14}},
        {"both suspects covered by won clues", {1, 11, 12}, {}, {6}, {2}},
        {"only new suspect is a caught thief", {12}, {1}, {1}, {6}},
        {"a ring with two caught thieves keeps one clue", {}, {1, 2}, {1, 11, 12}, {6}},
    };
    for (const Row& r : rows) {
        const std::vector<int> got = availableClues(r.pastClues, r.pastSuspects);
        for (int c : r.absent) EXPECT_FALSE(contains(got, c)) << r.what << ": clue " << c;
        for (int c : r.present) EXPECT_TRUE(contains(got, c)) << r.what << ": clue " << c;
    }
}

TEST(Stir, KeepsTheFollowedEntry) {
    lang::Random random(7);
    for (int start = 0; start < 6; ++start) {
        std::vector<int> v{10, 11, 12, 13, 14, 15};
        int follow = start;
        stir(v, randOf(random), &follow);
        EXPECT_EQ(v[follow], 10 + start);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    }
    std::vector<int> empty;
    stir(empty, randOf(random));
    EXPECT_TRUE(empty.empty());
}

// Every set of five clues the award rule can hand out, with every choice of
// suspect per clue: six different suspects, the thief wears none of the five
// features, everybody else wears one.
TEST(BuildCase, EveryPossibleCaseHasOneUndescribedSuspect) {
    int cases = 0;
    std::vector<int> pick(5);
    for (pick[0] = 1; pick[0] <= 16; ++pick[0])
        for (pick[1] = pick[0] + 1; pick[1] <= 17; ++pick[1])
            for (pick[2] = pick[1] + 1; pick[2] <= 18; ++pick[2])
                for (pick[3] = pick[2] + 1; pick[3] <= 19; ++pick[3])
                    for (pick[4] = pick[3] + 1; pick[4] <= 20; ++pick[4]) {
                        const std::vector<int> order = awardOrder(pick);
                        if (order.empty()) continue;
                        // All-first, all-second, alternating, and two mixes.
                        const int sum = pick[0] + pick[1] + pick[2] + pick[3] + pick[4];
                        for (int choices : {0, 31, 10, 21, sum % 32, (sum * 7) % 32}) {
                            Script script;
                            for (int k = 0; k < 5; ++k) script.head.push_back((choices >> k) & 1);
                            script.state = std::uint32_t(choices * 7919 + pick[0]);
                            const Case c = buildCase(order, {}, std::ref(script));
                            ++cases;
                            ASSERT_EQ(c.clues, order);
                            ASSERT_TRUE(isSolvableCase(c)) << "clues " << order[0] << "," << order[1] << "," << order[2]
                                                           << "," << order[3] << "," << order[4];
                            for (int k = 0; k < 5; ++k) {
                                const CluePair p = cluePair(order[k]);
                                ASSERT_TRUE(contains(c.suspects, p.a) || contains(c.suspects, p.b));
                            }
                        }
                    }
    EXPECT_GT(cases, 0);
}

// Whole games: each level awards the first available clue, every sixth level
// builds a case and its thief joins the caught ones. No case ever shows a
// suspect twice or a thief caught before, and there is always a clue to win.
TEST(BuildCase, WholeGamesNeverRepeatASuspectOrACaughtThief) {
    for (int seed = 1; seed <= 150; ++seed) {
        lang::Random random(seed);
        std::vector<int> caught;
        for (int group = 0; group < 10; ++group) {
            std::vector<int> won;
            for (int level = 0; level < 5; ++level) {
                std::vector<int> offer = availableClues(won, caught);
                ASSERT_FALSE(offer.empty()) << "seed " << seed << " group " << group;
                stir(offer, randOf(random));
                won.push_back(offer.front());
            }
            const Case c = buildCase(won, caught, randOf(random));
            ASSERT_EQ(c.clues, won) << "seed " << seed << " group " << group;
            ASSERT_TRUE(isSolvableCase(c)) << "seed " << seed << " group " << group;
            for (int s : c.suspects) ASSERT_FALSE(contains(caught, s)) << "seed " << seed << " suspect " << s;
            caught.push_back(c.thiefNumber());
        }
        std::set<int> distinct(caught.begin(), caught.end());
        EXPECT_EQ(distinct.size(), 10u);
    }
}

TEST(BuildCase, DamagedCluesAreRepairedToAFairCase) {
    struct Row {
        const char* what;
        std::vector<int> source, caught;
    };
    const Row rows[] = {
        {"no clues", {}, {}},
        {"too few", {3, 4}, {}},
        {"numbers out of range and repeats", {0, 21, -1, 3, 3, 3, 99}, {}},
        {"a ring closed by its fourth clue", {1, 11, 12, 6, 2}, {}},
        {"clue bringing only a caught thief", {12, 1, 3, 4, 5}, {1}},
        {"almost everyone caught", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"everyone caught", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const Row& r : rows) {
        for (int seed = 1; seed <= 20; ++seed) {
            lang::Random random(seed);
            const Case c = buildCase(r.source, r.caught, randOf(random));
            ASSERT_TRUE(isSolvableCase(c)) << r.what << " seed " << seed;
        }
    }
    // Usable clues keep their order; the rest is topped up.
    EXPECT_EQ(caseClues({5, 99, 3}, {}), (std::vector<int>{5, 3, 1, 2, 4}));
}

TEST(BuildCase, SolvableCheckRefusesBrokenSavedCases) {
    const Case good{{1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 20}, 5};
    ASSERT_TRUE(isSolvableCase(good));
    struct Row {
        const char* what;
        Case c;
    };
    const Row rows[] = {
        {"thief wears a clue", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 20}, 0}},
        {"innocent wears none", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 11, 20}, 5}},
        {"suspect twice", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 7, 20}, 5}},
        {"clue twice", {{1, 1, 3, 4, 5}, {1, 2, 5, 7, 9, 20}, 5}},
        {"five suspects", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 9}, 4}},
        {"thief out of range", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 20}, 6}},
        {"suspect out of range", {{1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 21}, 5}},
    };
    for (const Row& r : rows) EXPECT_FALSE(isSolvableCase(r.c)) << r.what;
}

TEST(RebuildAvailableClues, ReadsTheProfile) {
    detectivetest::TempStore store;
    store.setList(saved::PASTCLUES, {1, 11});
    store.setList(saved::PASTSUSPECTS, {5});
    lang::Random random(3);

    std::vector<int> got = rebuildAvailableClues(store.user(), lang::String(store.profile()), random);
    std::vector<int> expected = availableClues({1, 11}, {5});
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(contains(got, 1));

    // Damaged text reads as no past clues; no store means a fresh game.
    store.setRaw(saved::PASTCLUES, "1;x;");
    EXPECT_EQ(rebuildAvailableClues(store.user(), lang::String(store.profile()), random).size(),
              availableClues({}, {5}).size());
    EXPECT_EQ(rebuildAvailableClues(nullptr, lang::String(), random).size(), 15u);
}
