// The checker's model player on small boards: it builds only chains the game
// accepts, from jewels a player can take, and prefers what a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerModel.h"
#include "game/board/Board.h"
#include "game/board/ChainRules.h"
#include "lang/Random.h"

using namespace board;
using levelcheck::ChainState;
using levelcheck::PlayerModel;

namespace {

// A small board: plain tiles in rows x cols, every jewel set by hand.
struct Fixture {
    explicit Fixture(int level = 1) : random(99), b(random) { b.setLevel(level); }

    // tiles: one string per row, '.' none, 'o' plain, 'g' gold, 'f' frozen,
    // 'd' double, 'r' reverting; jewels: one string per row, letters a..g,
    // '-' crystal, '*' rainbow, '1'..'3' pairs, 'R' rock, ' ' empty, '?' a
    // filler of e, f or g that matches none of its neighbouring fillers.
    void load(const std::vector<std::string>& tileRows, const std::vector<std::string>& jewelRows) {
        std::vector<int> t(CELL_COUNT, TILE_NONE);
        for (size_t r = 0; r < tileRows.size(); ++r)
            for (size_t c = 0; c < tileRows[r].size(); ++c) {
                int code = TILE_NONE;
                switch (tileRows[r][c]) {
                case 'o': code = b.isVault() ? TILE_VAULT_PLAIN : TILE_PLAIN; break;
                case 'g': code = TILE_GOLD; break;
                case 'f': code = TILE_FROZEN; break;
                case 'd': code = TILE_DOUBLE; break;
                case 'r': code = TILE_REVERTING; break;
                default: break;
                }
                t[cellIndex(int(r), int(c))] = code;
            }
        b.setTiles(t.data());
        b.revealBoard();
        for (int i = 0; i < 30; ++i) b.revealStep();
        for (size_t r = 0; r < jewelRows.size(); ++r)
            for (size_t c = 0; c < jewelRows[r].size(); ++c) {
                int cell = cellIndex(int(r), int(c));
                if (b.tile(cell) == TILE_NONE) continue;
                char ch = jewelRows[r][c];
                b.setJewel(cell, ch == '?' ? filler(int(r), int(c)) : code(ch));
                b.setOverlay(cell, OVERLAY_NONE);
            }
    }

    // Three colours over the honeycomb so that no two neighbours share one.
    static int filler(int r, int c) {
        int q = c, a = r - (c - (c & 1)) / 2;
        return code(char('e' + ((q - a) % 3 + 3) % 3));
    }

    static int code(char ch) {
        if (ch >= 'a' && ch <= 'g') return ch - 'a' + 1;
        switch (ch) {
        case '-': return JEWEL_CRYSTAL;
        case '*': return JEWEL_RAINBOW;
        case '1': return JEWEL_PAIR_AB;
        case '2': return JEWEL_PAIR_CD;
        case '3': return JEWEL_PAIR_GF;
        case 'R': return JEWEL_ROCK;
        default: return JEWEL_EMPTY;
        }
    }

    std::string letters(const std::vector<int>& cells) const {
        std::string s;
        for (int cell : cells) s += jewelLetter(b.jewel(cell));
        return s;
    }

    // The chain is one the board would take: distinct neighbouring cells,
    // each selectable, letters valid.
    void expectPlayable(const std::vector<int>& cells) const {
        ASSERT_GE(cells.size(), 2u);
        std::set<int> seen;
        for (size_t i = 0; i < cells.size(); ++i) {
            int r = cellRow(cells[i]), c = cellCol(cells[i]);
            EXPECT_TRUE(seen.insert(cells[i]).second) << "cell " << cells[i] << " twice";
            EXPECT_TRUE(b.isCellSelectable(r, c)) << "cell " << cells[i];
            if (i > 0) {
                EXPECT_TRUE(areNeighbours(cellRow(cells[i - 1]), cellCol(cells[i - 1]), r, c));
            }
        }
        EXPECT_TRUE(isChainValid(letters(cells).c_str())) << letters(cells);
    }

    lang::Random random;
    Board b;
};

TEST(ChainState, AgreesWithTheGameRulesOnEveryPrefix) {
    // Fixed cases from the rules, then random strings over every chainable jewel.
    std::vector<std::string> cases = {"a-b", "a--a", "-",   "*",  "ab", "1b",     "1c",   "12",  "11",    "a-1",
                                      "c-1", "a*b",  "1a2", "-a", "a-", "--a--b", "3g-f", "3-3", "*-a-b", "a*-1"};
    const std::string alphabet = "abcdefg-*123";
    lang::Random random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        int n = 1 + random.nextInt(7);
        for (int k = 0; k < n; ++k) s += alphabet[random.nextInt(int(alphabet.size()) - 1)];
        cases.push_back(s);
    }
    for (const std::string& s : cases) {
        ChainState state;
        bool alive = true;
        for (size_t k = 0; k < s.size(); ++k) {
            int code = Fixture::code(s[k]);
            alive = alive && state.accepts(code);
            if (alive) state = state.after(code);
            ASSERT_EQ(alive, isChainValid(s.substr(0, k + 1).c_str())) << "prefix " << s.substr(0, k + 1);
        }
    }
}

TEST(ChainState, RocksAndEmptyCellsNeverJoin) {
    for (int code : {int(JEWEL_EMPTY), int(JEWEL_ROCK), 42, 69, 96}) EXPECT_FALSE(ChainState().accepts(code)) << code;
}

TEST(PlayerModel, FillerMatchesNoNeighbour) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) {
            int around[6];
            int n = neighbourCells(r, c, around);
            for (int i = 0; i < n; ++i)
                if (cellRow(around[i]) < 8 && cellCol(around[i]) < 16) {
                    EXPECT_NE(Fixture::filler(r, c), Fixture::filler(cellRow(around[i]), cellCol(around[i])));
                }
        }
}

TEST(PlayerModel, TakesTheLongestChainTheBoardShows) {
    Fixture f;
    // Five a's down column 0, two b's down column 3.
    f.load({"oooo", "oooo", "oooo", "oooo", "oooo"}, {"a??b", "a??b", "a???", "a???", "a???"});
    PlayerModel player;
    std::vector<int> chain = player.chooseChain(f.b);
    f.expectPlayable(chain);
    EXPECT_EQ(f.letters(chain), "aaaaa");
}

TEST(PlayerModel, BridgesColoursThroughCrystalsRainbowsAndPairs) {
    struct Case {
        const char* column;  // column 0, top down
        size_t length;
    };
    const std::vector<Case> cases = {
        {"aa-aa", 5},  // a crystal carries the colour before it
        {"aa-bb", 2},  // ... so it does not join two colours
        {"aa*bb", 5},  // a rainbow does
        {"aa1bb", 5},  // a two-colour jewel joins its own two colours
        {"aa2bb", 2}, {"c--cd", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        std::vector<std::string> jewels;
        for (char ch : std::string(c.column)) jewels.push_back(std::string(1, ch) + "???");
        Fixture f;
        f.load({"oooo", "oooo", "oooo", "oooo", "oooo"}, jewels);
        PlayerModel player;
        std::vector<int> chain = player.chooseChain(f.b);
        f.expectPlayable(chain);
        if (c.length > 2) {
            EXPECT_EQ(chain.size(), c.length) << f.letters(chain);
        } else {
            EXPECT_LE(chain.size(), 3u) << f.letters(chain);
        }
    }
}

TEST(PlayerModel, LeavesFrozenRockAndEmptyCellsAlone) {
    // Column 0 holds a's broken by a frozen cell, a rock and an empty cell;
    // the only chain the board takes is the two a's at the bottom.
    Fixture f;
    f.load({"oooo", "fooo", "oooo", "oooo", "oooo", "oooo"}, {"a???", "a???", "R???", "a???", " ???", "aa??"});
    PlayerModel player;
    std::vector<int> chain = player.chooseChain(f.b);
    f.expectPlayable(chain);
    std::set<int> cells(chain.begin(), chain.end());
    EXPECT_EQ(cells, (std::set<int>{cellIndex(5, 0), cellIndex(5, 1)}));
}

TEST(PlayerModel, StopsAtItsLongestChainAndReportsStuck) {
    Fixture f;
    f.load({"oooo", "oooo", "oooo", "oooo", "oooo"}, {"aaaa", "aaaa", "aaaa", "aaaa", "aaaa"});
    levelcheck::PlayerParams p;
    p.maxLength = 6;
    PlayerModel player(p);
    std::vector<int> chain = player.chooseChain(f.b);
    f.expectPlayable(chain);
    EXPECT_EQ(chain.size(), 6u);
    EXPECT_EQ(player.chainTicks(6), p.thinkTicks + 6 * p.ticksPerJewel);

    // No two neighbours match: nothing to do but shuffle.
    Fixture g;
    g.load({"oooo", "oooo", "oooo"}, {"????", "????", "????"});
    EXPECT_TRUE(PlayerModel().chooseChain(g.b).empty());
}

TEST(PlayerModel, PrefersSlowThiefJewelsAndIce) {
    // Two chains of three: b's down column 0, c's down column 4; the c chain
    // carries a slow-thief jewel.
    Fixture f;
    f.load({"oooooo", "oooooo", "oooooo"}, {"b???c?", "b???c?", "b???c?"});
    f.b.setOverlay(cellIndex(1, 4), OVERLAY_SLOW_THIEF);
    std::vector<int> chain = PlayerModel().chooseChain(f.b);
    f.expectPlayable(chain);
    EXPECT_EQ(f.letters(chain), "ccc");

    // No bonus, but ice beside the b's.
    Fixture g;
    g.load({"ofoooo", "ofoooo", "oooooo"}, {"b???c?", "b???c?", "b???c?"});
    chain = PlayerModel().chooseChain(g.b);
    g.expectPlayable(chain);
    EXPECT_EQ(g.letters(chain), "bbb");
}

TEST(PlayerModel, OnAVaultLevelTurnsTilesBeforeMakingLength) {
    // Level 5 is a vault level. Four a's over gold tiles against two c's
    // over tiles still to turn.
    Fixture f(5);
    ASSERT_TRUE(f.b.isVault());
    f.load({"ggggoo", "ggggoo", "gggggg"}, {"aaaac?", "????c?", "??????"});
    PlayerModel player;
    std::vector<int> chain = player.chooseChain(f.b);
    f.expectPlayable(chain);
    EXPECT_EQ(f.letters(chain), "cc");
    EXPECT_EQ(player.lastWork(), 2);

    // A reverting tile waits while much of the board is still to do ...
    Fixture g(5);
    g.load({"rooooo", "oooooo", "oooooo"}, {"aa????", "??????", "??????"});
    chain = player.chooseChain(g.b);
    g.expectPlayable(chain);
    EXPECT_EQ(player.lastWork(), 1) << "the a on the reverting tile adds nothing yet";
    // ... and counts once it is all that is left.
    Fixture h(5);
    h.load({"rggggg", "gggggg"}, {"aa????", "??????"});
    chain = player.chooseChain(h.b);
    h.expectPlayable(chain);
    EXPECT_EQ(player.lastWork(), 1);
}

}  // namespace

TEST(PlayerModel, OnAVaultLevelShufflesRatherThanPlayAShortChainThatTurnsNothing) {
    // Every tile already gold: a pair is not worth playing, six in a row are.
    Fixture f(5);
    f.load({"gggggg", "gggggg", "gggggg"}, {"aa????", "??????", "??????"});
    PlayerModel player;
    EXPECT_EQ(player.chooseChain(f.b).size(), 2u);
    EXPECT_TRUE(player.chooseMove(f.b).empty());

    Fixture g(5);
    g.load({"gggggg", "gggggg", "gggggg"}, {"aaaaaa", "??????", "??????"});
    EXPECT_EQ(player.chooseMove(g.b).size(), 6u);

    // On a normal level the pair is played.
    Fixture n;
    n.load({"oooooo", "oooooo", "oooooo"}, {"aa????", "??????", "??????"});
    EXPECT_EQ(player.chooseMove(n.b).size(), 2u);
}
