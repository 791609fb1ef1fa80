/*
 * Plays one level with no window: a board and a race are built on a seeded random source and
 * stepped one 40 ms tick at a time, and between ticks a player model goes through a wait, think
 * and drag cycle that sends press, move and release pointer events as a finger would. CheckHost
 * links the board back to the race for time left, the won state and slow-thief bonuses, and counts
 * those bonuses. Its race pointer is set before the level starts ticking. When the race leaves the
 * playing state or the tick limit is reached, the board's counters, the vault cells still to turn
 * and the first problem found in the level files go into a RunResult.
 */
#include "LevelRun.h"

#include <algorithm>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/flow/Race.h"
#include "lang/Random.h"

namespace levelcheck {

using namespace board;

namespace {

constexpr int CLOCK_FRAMES = 12;  // frames of the slow-thief clock (display only)
constexpr int SHUFFLE_FROM_INTRO = 30;  // the shuffle button works from this intro count on
constexpr int FRAME_MS = 40;

// The race behind the board: time, slow-thief jewels, won state.
class CheckHost : public BoardHost {
public:
    flow::Race* race = nullptr;
    int slowThiefJewels = 0;

    int timeLeft() override { return race ? race->timeLeft() : 450; }
    bool isLevelWon() override { return race && race->gameState() == flow::STATE_LEVEL_WON; }
    // Each call is counted here for the result; the race gets its bonus only once it is attached.
    void slowThiefBonus(int) override {
        ++slowThiefJewels;
        if (race) race->slowThiefBonus();
    }
};

// The player keeps its hands off the board while any cell still has a tile reveal under way
// (tileRevealOf is 0 or more).
bool revealPending(const Board& b) {
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (b.tileRevealOf(cell) >= 0) return true;
    return false;
}

// A cell is left to turn when its tile code lies between TILE_PLAIN and TILE_REVERTING inclusive,
// so this depends on the order of those constants.
std::vector<int> cellsLeftToTurn(const Board& b) {
    std::vector<int> out;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        int t = b.tile(cell);
        if (t >= TILE_PLAIN && t <= TILE_REVERTING) out.push_back(cell);
    }
    return out;
}

// The pointer lands on the centre of the cell's jewel and is stamped frame × 40 ms, e.g. frame 25
// gives 1000 ms.
PointerEvent pointerAt(const Board& b, int cell, long long frame) {
    const BoardGeometry& g = b.geometry();
    int r = cellRow(cell), c = cellCol(cell);
    return PointerEvent{g.cellX(r, c) + g.jewelWidth / 2, g.cellY(r, c) + g.jewelHeight / 2, false,
                        static_cast<std::uint32_t>(frame * FRAME_MS)};
}

}  // namespace

// Empty cells and pair sources are skipped; any other cell counts when its fall source is
// SOURCE_NEVER.
std::vector<int> cellsNeverRefilled(const Board& b) {
    std::vector<int> out;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        int t = b.tile(cell);
        if (t != TILE_NONE && t != TILE_PAIR_SOURCE && b.fallFromRow(cell) == SOURCE_NEVER) out.push_back(cell);
    }
    return out;
}

RunResult playLevel(int level, std::uint32_t seed, const RunOptions& options) {
    // The sign bit is masked off so the seed fits a non-negative int, e.g. 0x80000005 becomes 5.
    lang::Random random(static_cast<int>(seed & 0x7FFFFFFF));
    CheckHost host;
    Board board(random, &host);
    board.loadLevelTables();
    if (options.goal > 0) board.setMeterGoalOf(level, options.goal);
    flow::BoardOf<Board> view(board);
    flow::Race race(view);
    host.race = &race;

    // The race starts the level before the board reads its files; the shut cells are then taken
    // right after setup, before any tick changes the board.
    race.startLevel(level, 0);
    BoardFileResult file = board.setupLevel(level, false);
    if (level == 0) board.revealBoard();  // the opening comic is closed at once
    race.setGameState(flow::STATE_PLAYING);
    std::vector<int> shut = cellsNeverRefilled(board);

    PlayerModel player(options.player);
    enum class Phase { Waiting, Thinking, Dragging };
    Phase phase = Phase::Waiting;
    int thinkLeft = 0;
    std::vector<int> chain;
    size_t dragged = 0;
    int dragWait = 0;
    int shuffles = 0;

    long long frame = 1;
    int ticks = 0;
    // ticks counts completed ticks; frame starts at 1 and runs one ahead of it.
    for (; ticks < options.tickLimit; ++ticks, ++frame) {
        race.updateRace(frame, false);
        race.updateSlowThief(frame, CLOCK_FRAMES);
        if (race.gameState() == flow::STATE_PLAYING) {
            race.stepWinCountdown(false);
            board.playingTick(static_cast<int>(frame));
            race.checkLevelEnd();
        }
        // The loop ends on the first tick that leaves the playing state, so ticks is the length of
        // the level.
        if (race.gameState() != flow::STATE_PLAYING) break;

        // The player, between ticks as the input thread would be.
        const bool boardTakesInput = level != 0 || race.introCountdown() <= 10;
        if (!boardTakesInput || revealPending(board)) continue;
        switch (phase) {
        case Phase::Waiting:
            // Thinking starts only when the board is at rest and no win countdown is running (-1).
            if (!board.isSettling() && board.levelWonCountdown() == -1) {
                phase = Phase::Thinking;
                thinkLeft = options.player.thinkTicks;
            }
            break;
        case Phase::Thinking:
            if (board.isSettling()) break;  // eyes on the falling jewels
            // Only settled ticks count: with thinkTicks 75, the chain is chosen on the 75th
            // settled tick of thinking.
            if (--thinkLeft > 0) break;
            chain = player.chooseMove(board);
            if (chain.empty()) {
                // With no chain, a shuffle is bought with SHUFFLE_COST of time only once the intro
                // countdown is 30 or below; before that the player just waits and thinks again.
                if (race.introCountdown() <= SHUFFLE_FROM_INTRO) {
                    race.spendTime(flow::SHUFFLE_COST);
                    board.shuffleBoard();
                    ++shuffles;
                }
                phase = Phase::Waiting;
                break;
            }
            board.onBoardPress(pointerAt(board, chain[0], frame));
            dragged = 1;
            dragWait = options.player.ticksPerJewel;
            phase = Phase::Dragging;
            break;
        case Phase::Dragging:
            // One jewel every ticksPerJewel ticks: with 10, a chain of four is pressed, gets three
            // moves 10 ticks apart and is released 10 ticks after the last move, 40 ticks after
            // the press.
            if (--dragWait > 0) break;
            dragWait = options.player.ticksPerJewel;
            if (dragged < chain.size()) {
                board.onBoardMove(pointerAt(board, chain[dragged], frame));
                ++dragged;
            } else {
                board.onBoardRelease(pointerAt(board, chain.back(), frame));
                // A chain the board would not take is dropped like a press elsewhere.
                if (board.chainLength() > 0) board.onBoardPress({-1000, -1000, false, 0});
                phase = Phase::Waiting;
            }
            break;
        }
    }

    RunResult r;
    r.won = race.gameState() == flow::STATE_LEVEL_WON;
    r.lost = race.gameState() == flow::STATE_LEVEL_LOST;
    r.ticks = ticks;
    // Only a won run gets a share; the rest keep the default 1. E.g. 150 of 450 time units left
    // gives 0.667.
    if (r.won && race.timeTotal() > 0) {
        double used = 1.0 - static_cast<double>(race.timeLeft()) / race.timeTotal();
        r.timeShare = std::clamp(used, 0.0, 1.0);
    }
    r.chains = board.chainsThisLevel();
    r.longest = board.longestChainLength();
    r.crystalsMade = board.crystalsMade();
    r.shuffles = shuffles;
    r.meter = board.meterValue();
    r.goal = board.meterGoal();
    if (board.isVault()) r.leftCells = cellsLeftToTurn(board);
    r.tilesLeft = static_cast<int>(r.leftCells.size());
    r.slowThiefJewels = host.slowThiefJewels;
    r.shutCells = std::move(shut);
    // Only the first problem in this order is reported.
    if (file.damaged) r.fileProblem = "board file unreadable part-way";
    else if (!file.complete) r.fileProblem = "board file holds " + std::to_string(file.numbersRead) + " of 170 numbers";
    else if (file.badCodes) r.fileProblem = "board file holds codes outside 0..13 (read as no cell)";
    else if (file.tileCount == 0) r.fileProblem = "board file holds no tile";
    else if (!board.isVault() && board.meterGoalOf(level) <= 0) r.fileProblem = "life.dat gives no meter goal";
    return r;
}

}  // namespace levelcheck
