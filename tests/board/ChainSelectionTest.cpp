/*
 * Drives chain selection on a Board through a BoardFixture by replaying scripted pointer events,
 * then reads back the chain, score, jewels used, sounds and per-cell flags. Each test builds a
 * fresh fixture, usually through setUpBoard, so no state carries over between scenarios. run turns
 * each Step into a PointerEvent at a cell's jewel centre and passes it to onBoardPress,
 * onBoardMove or onBoardRelease; the diamond and full-chain tests call addToChain directly
 * instead. The table-driven test covers clicking, dragging, cancelling, long presses and
 * back-tracking. The later tests check the enter button, arrows, crystal overlays, diamond glows,
 * the meter preview and the chain length cap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestUtil.h"
#include "game/board/ChainRules.h"

using namespace board;
using boardtest::BoardFixture;

namespace {

// One pointer event at a cell's jewel centre moved by (dx, dy).
struct Step {
    // The kind picks the Board handler in run: 'c' goes to onBoardPress like 'p' but with the
    // control flag set, and any other letter is skipped.
    char kind;  // 'p' press, 'm' move, 'r' release, 'c' control press
    int r, c;
    // Pixel offset from the jewel centre, used by the release-distance and off-circle scenarios;
    // for example, a 41 pixel offset cancels where 40 still submits.
    int dx = 0, dy = 0;
    // Event time in ms; moves leave it at 0. The gap between press and release decides long
    // presses: a 900 ms gap drops the chain while 800 ms keeps it.
    std::uint32_t time = 0;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    // Cells left selected after the last step, in chain order; the check loop also expects inChain
    // to be true for exactly these cells and no others.
    std::vector<std::pair<int, int>> chain;  // expected chain afterwards
    // The check turns this length into 20 * chainBaseScore(length) for the host score and also
    // compares it with jewelsUsed.
    int submittedLength;  // 0: nothing scored
    // Number of SOUND_INVALID plays the host should have recorded, e.g. one for the 41 pixel
    // release and one for the refused chain through the b at (2, 2).
    int invalidSounds;
};

// A 6 x 12 board of colour a, with a b at (2, 2), a frozen tile at (3, 3),
// a rock at (1, 5) and an empty cell at (4, 4).
void setUpBoard(BoardFixture& f) {
    auto tiles = boardtest::rectTiles(6, 12);
    tiles[cellIndex(3, 3)] = TILE_FROZEN;
    f.load(tiles);
    f.allJewels(1);
    f.jewels({{2, 2, 2}, {1, 5, JEWEL_ROCK}, {4, 4, JEWEL_EMPTY}});
}

void run(BoardFixture& f, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        // The control flag comes from the kind, so only 'c' steps carry it; the same event goes to
        // whichever handler the switch picks.
        PointerEvent ev{f.cx(s.r, s.c) + s.dx, f.cy(s.r, s.c) + s.dy, s.kind == 'c', s.time};
        switch (s.kind) {
        case 'p':
        case 'c': f.board.onBoardPress(ev); break;
        case 'm': f.board.onBoardMove(ev); break;
        case 'r': f.board.onBoardRelease(ev); break;
        default: break;
        }
    }
}

TEST(ChainSelection, PointerSequences) {
    // Scenarios that press a frozen, rock or empty cell first click a neighbour such as (3, 2)
    // before (3, 3), so there is a chain for the blocked press to cancel.
    const Scenario scenarios[] = {
        {"click on the single jewel removes it",
         {{'p', 1, 1, 0, 0, 0}, {'r', 1, 1, 0, 0, 100}, {'p', 1, 1, 0, 0, 200}, {'r', 1, 1, 0, 0, 300}},
         {},
         0,
         0},
        {"clicks build a chain, a click on the last submits",
         {{'p', 1, 1, 0, 0, 0},
          {'r', 1, 1, 0, 0, 50},
          {'p', 1, 2, 0, 0, 100},
          {'r', 1, 2, 0, 0, 150},
          {'p', 1, 2, 0, 0, 200},
          {'r', 1, 2, 0, 0, 250}},
         {},
         2,
         0},
        {"drag and release on the last jewel submits",
         {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'m', 1, 3}, {'r', 1, 3, 0, 0, 300}},
         {},
         3,
         0},
        {"release 41 pixels away cancels", {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'r', 1, 2, 41, 0, 300}}, {}, 0, 1},
        {"release 40 pixels away submits", {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'r', 1, 2, 0, 40, 300}}, {}, 2, 0},
        {"a 900 ms press drops the chain", {{'p', 1, 1, 0, 0, 0}, {'r', 1, 1, 0, 0, 900}}, {}, 0, 0},
        {"an 800 ms press keeps it", {{'p', 1, 1, 0, 0, 0}, {'r', 1, 1, 0, 0, 800}}, {{1, 1}}, 0, 0},
        {"press on a frozen cell cancels",
         {{'p', 3, 2, 0, 0, 0}, {'r', 3, 2, 0, 0, 10}, {'p', 3, 3, 0, 0, 20}},
         {},
         0,
         0},
        {"press on a rock cancels", {{'p', 1, 4, 0, 0, 0}, {'r', 1, 4, 0, 0, 10}, {'p', 1, 5, 0, 0, 20}}, {}, 0, 0},
        {"press on an empty cell cancels",
         {{'p', 4, 3, 0, 0, 0}, {'r', 4, 3, 0, 0, 10}, {'p', 4, 4, 0, 0, 20}},
         {},
         0,
         0},
        {"press far from the chain cancels",
         {{'p', 1, 1, 0, 0, 0}, {'r', 1, 1, 0, 0, 10}, {'p', 5, 8, 0, 0, 20}},
         {},
         0,
         0},
        {"control press cancels", {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'c', 0, 0, 0, 0, 50}}, {}, 0, 0},
        {"dragging back removes one cell per move",
         {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'m', 1, 3}, {'m', 1, 2}},
         {{1, 1}, {1, 2}},
         0,
         0},
        {"jumping back to the start still removes one cell per move",
         {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}, {'m', 1, 3}, {'m', 2, 3}, {'m', 1, 1}, {'m', 1, 1}},
         {{1, 1}, {1, 2}},
         0,
         0},
        {"a press in the middle cuts the chain",
         {{'p', 1, 1, 0, 0, 0},
          {'r', 1, 1, 0, 0, 10},
          {'p', 1, 2, 0, 0, 20},
          {'r', 1, 2, 0, 0, 30},
          {'p', 1, 3, 0, 0, 40},
          {'r', 1, 3, 0, 0, 50},
          {'p', 1, 2, 0, 0, 60}},
         {{1, 1}, {1, 2}},
         0,
         0},
        {"moves onto cells that are not neighbours are ignored",
         {{'p', 1, 1, 0, 0, 0}, {'m', 1, 4}, {'m', 3, 1}, {'m', 3, 3}},
         {{1, 1}},
         0,
         0},
        {"moves off the jewel circle are ignored", {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2, 0, 21}}, {{1, 1}}, 0, 0},
        {"an invalid chain is refused on submit",
         {{'p', 2, 1, 0, 0, 0}, {'m', 2, 2}, {'r', 2, 2, 0, 0, 100}},
         {},
         0,
         1},
    };
    for (const auto& s : scenarios) {
        // A new fixture per scenario keeps chain, score, sound counts and jewels used from leaking
        // between entries.
        BoardFixture f;
        setUpBoard(f);
        run(f, s.steps);
        std::vector<std::pair<int, int>> chain;
        // Rebuilds the chain as (row, col) pairs through the index accessors so it compares
        // directly with the expected list.
        for (int i = 0; i < f.board.chainLength(); ++i) chain.push_back({f.board.chainRow(i), f.board.chainCol(i)});
        EXPECT_EQ(chain, s.chain) << s.name;
        // Example: the drag over (1,1), (1,2), (1,3) submits length 3, so the host score must be
        // 20 * chainBaseScore(3); scenarios that submit nothing must leave the score at 0.
        EXPECT_EQ(f.host.score, s.submittedLength ? 20 * chainBaseScore(s.submittedLength) : 0) << s.name;
        EXPECT_EQ(f.board.jewelsUsed(), s.submittedLength) << s.name;
        EXPECT_EQ(f.host.soundCount(SOUND_INVALID), s.invalidSounds) << s.name;
        // A sequence that ends in a release must leave the board out of selection mode, whether
        // the release submitted, cancelled or kept a one-jewel chain.
        EXPECT_FALSE(f.board.isSelecting() && s.steps.back().kind == 'r') << s.name;
        // Every cell is checked, not just the chain cells, so a cell still flagged as in the chain
        // after a cut or cancel fails here.
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            bool expectIn = false;
            // expectIn turns true when the cell matches any expected chain entry.
            for (auto [r, c] : s.chain) expectIn = expectIn || cellIndex(r, c) == cell;
            EXPECT_EQ(f.board.inChain(cell), expectIn) << s.name << " cell " << cell;
        }
    }
}

TEST(ChainSelection, EnterButtonFollowsValidityAndLength) {
    BoardFixture f;
    setUpBoard(f);
    // A single pressed jewel leaves enter disabled. The second cell enables it, and backing up to
    // one cell disables it again.
    run(f, {{'p', 1, 1, 0, 0, 0}});
    EXPECT_FALSE(f.board.isEnterEnabled());
    run(f, {{'m', 1, 2}});
    EXPECT_TRUE(f.board.isEnterEnabled());
    run(f, {{'m', 1, 3}, {'m', 1, 2}});  // back up from three to two
    EXPECT_TRUE(f.board.isEnterEnabled());
    EXPECT_EQ(f.board.chainLength(), 2);
    // Moving back onto the first cell shrinks the chain to one instead of adding a cell, and enter
    // turns off again.
    run(f, {{'m', 1, 1}});
    EXPECT_FALSE(f.board.isEnterEnabled());
    EXPECT_EQ(f.board.chainLength(), 1);
}

TEST(ChainSelection, ArrowsPointAlongTheChainAndTurnToFail) {
    BoardFixture f;
    setUpBoard(f);
    // Builds the chain (2,0), (2,1), (1,1). All three are colour 1 from setUpBoard, so the chain
    // stays valid and no fail sound plays.
    run(f, {{'p', 2, 0, 0, 0, 0}, {'m', 2, 1}, {'m', 1, 1}});
    EXPECT_TRUE(f.board.arrowVisible(cellIndex(2, 0)));
    EXPECT_EQ(f.board.arrowFrameOf(cellIndex(2, 0)), ARROW_DOWN_RIGHT);  // even column: (r, c+1)
    EXPECT_EQ(f.board.arrowFrameOf(cellIndex(2, 1)), ARROW_UP);
    EXPECT_FALSE(f.board.arrowVisible(cellIndex(1, 1)));  // the last cell has none
    EXPECT_EQ(f.host.soundCount(SOUND_ARROW_FAIL), 0);
    // While the chain is valid, each of its three cells is expected to show its jewel as selected.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.board.isJewelSelected(cellIndex(f.board.chainRow(i), f.board.chainCol(i))));

    run(f, {{'m', 1, 2}, {'m', 2, 2}});  // the b makes it invalid
    // Length 5 shows that the chain still grows when it becomes invalid; the board switches to the
    // failure display instead of refusing the cell.
    EXPECT_EQ(f.board.chainLength(), 5);
    EXPECT_EQ(f.host.soundCount(SOUND_ARROW_FAIL), 1);
    // Once the chain is invalid, the first cell's arrow shows failure and its jewel is no longer
    // drawn as selected; the fail sound is expected exactly once.
    EXPECT_TRUE(f.board.arrowFail(cellIndex(2, 0)));
    EXPECT_FALSE(f.board.isJewelSelected(cellIndex(2, 0)));
    EXPECT_FALSE(isChainValid(f.board.chainString()));
    // Selection sound pitch grows with the chain.
    EXPECT_DOUBLE_EQ(f.host.sounds.front().second, 0.82);
}

TEST(ChainSelection, CrystalsGlowInTheColourTheyBridge) {
    BoardFixture f;
    setUpBoard(f);
    // Overrides setUpBoard's colour 1 on row 1 with colour 3, crystal, crystal, rainbow from left
    // to right.
    f.jewels({{1, 1, 3}, {1, 2, JEWEL_CRYSTAL}, {1, 3, JEWEL_CRYSTAL}, {1, 4, JEWEL_RAINBOW}});
    run(f, {{'p', 1, 2, 0, 0, 0}});
    EXPECT_EQ(f.board.overlayMode(cellIndex(1, 2)), OVERLAY_NONE);  // nothing to bridge yet
    run(f, {{'m', 1, 3}, {'m', 1, 4}});
    // The chain crystal, crystal, rainbow has no colour jewel in it, so the bridged colour is
    // expected to be 0.
    EXPECT_EQ(f.board.overlayColour(cellIndex(1, 2)), 0);  // search stops at the rainbow
    run(f, {{'c', 0, 0, 0, 0, 10}});
    // The control press cleared the chain, so this new one starts on the colour 3 jewel and the
    // crystals have a colour to bridge.
    run(f, {{'p', 1, 1, 0, 0, 20}, {'m', 1, 2}, {'m', 1, 3}});
    EXPECT_EQ(f.board.overlayMode(cellIndex(1, 3)), OVERLAY_GLOW);
    EXPECT_EQ(f.board.overlayColour(cellIndex(1, 3)), 3);
    // While the crystal is in the chain, its overlay name carries the bridged colour as a suffix.
    EXPECT_STREQ(f.board.overlayName(cellIndex(1, 2)).c_str(), "BonusGlow3");
    run(f, {{'c', 0, 0, 0, 0, 30}});  // cancelling gives the plain glow back
    EXPECT_STREQ(f.board.overlayName(cellIndex(1, 2)).c_str(), "BonusGlow");
}

TEST(ChainSelection, DiamondGlowsAtCrystalLengths) {
    // Host override that only counts diamondGlow calls; the rest of RecordingHost's behaviour
    // stays as it is.
    struct Host : boardtest::RecordingHost {
        void diamondGlow(int, int) override { ++glows; }
        int glows = 0;
    };
    lang::Random random(1);
    Host host;
    // Built without BoardFixture: level 1, a meter goal of 100000 and a full 6 x 12 board of
    // colour 1, all set up by hand.
    Board b(random, &host);
    b.setLevel(1);
    b.setMeterGoal(100000);
    auto tiles = boardtest::rectTiles(6, 12);
    b.setTiles(tiles.data());
    b.revealBoard();
    // Thirty reveal steps run before any jewels are placed; setJewel is then called only on cells
    // that have a tile.
    for (int i = 0; i < 30; ++i) b.revealStep();
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (tiles[cell]) b.setJewel(cell, 1);
    std::vector<int> glowsAt;
    for (int c = 0; c < 8; ++c) {
        int before = host.glows;
        // Each pass extends the chain along row 0 by one cell and refreshes the display, noting
        // the chain lengths at which diamondGlow calls appeared.
        b.addToChain(0, c);
        b.updateChainDisplay();
        if (host.glows != before) glowsAt.push_back(c + 1);
    }
    // Only lengths 6 and 8 may trigger diamondGlow calls, and together they must make 12 calls.
    EXPECT_EQ(glowsAt, (std::vector<int>{6, 8}));
    EXPECT_EQ(host.glows, 5 + 7);
}

TEST(ChainSelection, MeterFullPreviewWhenTheChainWouldReachTheGoal) {
    BoardFixture f;
    setUpBoard(f);
    f.board.setMeterGoal(100);
    // Sets the meter exactly meterGainForLength(3) short of the goal of 100, so a chain of two
    // falls short and a chain of three reaches the goal.
    f.board.setMeterValue(100 - meterGainForLength(3));
    run(f, {{'p', 1, 1, 0, 0, 0}, {'m', 1, 2}});
    EXPECT_FALSE(f.board.isMeterFullPreview());
    run(f, {{'m', 1, 3}});
    EXPECT_TRUE(f.board.isMeterFullPreview());
    run(f, {{'m', 1, 2}});  // deselecting clears it
    EXPECT_FALSE(f.board.isMeterFullPreview());
}

TEST(ChainSelection, FullChainAcceptsNoMoreCells) {
    BoardFixture f;
    f.load(boardtest::rectTiles(9, 16));
    f.allJewels(1);
    // A snake through the board: down even columns, up odd columns.
    for (int c = 0; c < 16 && f.board.chainLength() < MAX_CHAIN; ++c)
        for (int i = 0; i < 9 && f.board.chainLength() < MAX_CHAIN; ++i) {
            // Even columns run top to bottom and odd columns bottom to top, so each new cell
            // touches the previous one; for example, column 0 ends at (8, 0) and column 1 starts
            // at (8, 1).
            int r = (c % 2 == 0) ? i : 8 - i;
            // isAdjacent is checked before every add, so a snake that would break the chain stops
            // the test at that cell.
            ASSERT_TRUE(f.board.isAdjacent(r, c)) << r << "," << c;
            f.board.addToChain(r, c);
        }
    // Both loops stop as soon as the cap is reached, whichever column they are in.
    EXPECT_EQ(f.board.chainLength(), MAX_CHAIN);
    int lr = f.board.lastRow(), lc = f.board.lastCol();
    int nr = lr + 1;  // the next cell down the same column
    f.board.onBoardMove({f.cx(nr, lc), f.cy(nr, lc), false, 0});
    EXPECT_EQ(f.board.chainLength(), MAX_CHAIN);
    f.board.onBoardPress({f.cx(nr, lc), f.cy(nr, lc), false, 0});
    EXPECT_EQ(f.board.chainLength(), 0);  // a press outside a full chain cancels
}

}  // namespace
