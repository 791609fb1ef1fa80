#ifndef BRISKLANE_GAME_BOARD_BOARD_H
#define BRISKLANE_GAME_BOARD_BOARD_H

// The board model: tiles and jewels of the 170 cells, level set-up, gravity,
// the jewel bag, chain selection by pointer events, and chain resolution with
// scoring, crystals and fire blasts.
//
// The board holds no sprites and takes no lock: the game canvas calls it
// under its own monitor, draws the cells from its state and follows the
// hooks of BoardHost. All random draws use the generator passed in.
//
//   board::Board b(random, &host);
//   b.loadLevelTables();            // once: offsets and meter goals
//   b.setupLevel(level, retry);     // per level
//   every tick: b.revealStep(); b.settleStep(tick); b.updateCrystalTimers();
//               b.updateFireBlasts(); b.shakeStep();
//   pointer:    b.onBoardPress(ev); b.onBoardMove(ev); b.onBoardRelease(ev);

#include <cstdint>
#include <vector>

#include "game/board/BoardGeometry.h"
#include "game/board/BoardHost.h"
#include "game/board/JewelKind.h"
#include "game/board/LevelFiles.h"
#include "game/board/TileKind.h"
#include "lang/String.h"

class InputStream;

namespace lang {
class Random;
}

namespace board {

// Jewel overlays.
enum OverlayMode : int {
    OVERLAY_NONE = 0,
    OVERLAY_GLOW = 1,  // "BonusGlow" (colour 0) or "BonusGlow1".."BonusGlow7"
    OVERLAY_SLOW_THIEF = 2,  // "BonusLife"
    OVERLAY_FIRE_TILE = 5,  // "BonusFireTile"
};

// Sound list positions the board plays.
enum BoardSound : int {
    SOUND_SELECT = 1,
    SOUND_CHAIN = 2,
    SOUND_INVALID = 4,
    SOUND_CRYSTAL_TIMER = 6,
    SOUND_FIRE_BLAST = 9,
    SOUND_LONG_CHAIN = 10,
    SOUND_TURN_GOLD = 15,
    SOUND_ROCK = 16,
    SOUND_SLOW_THIEF = 20,
    SOUND_LENGTH_2 = 22,
    SOUND_LENGTH_3 = 23,
    SOUND_LENGTH_LONG = 24,
    SOUND_ARROW_FAIL = 25,
    SOUND_LENGTH_4 = 26,
    SOUND_THAW = 27,
};

inline constexpr int SETTLE_PERIOD = 5;
inline constexpr int CRYSTAL_TIMERS = 100;
// Sources in the fall paths.
inline constexpr int SOURCE_SPAWN = -1;  // new jewels drop in here
inline constexpr int SOURCE_NEVER = -99;  // never refilled

// One pointer event on the canvas.
struct PointerEvent {
    int x = 0;
    int y = 0;
    bool control = false;  // right button, or left with Ctrl
    std::uint32_t time = 0;  // milliseconds
};

// A reverting tile on its way back.
struct FadingTile {
    int row;
    int col;
    int chainsLeft;
};

class Board {
public:
    explicit Board(lang::Random& random, BoardHost* host = nullptr);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void setHost(BoardHost* host);
    BoardHost& host() { return *host_; }
    BoardGeometry& geometry() { return geometry_; }
    const BoardGeometry& geometry() const { return geometry_; }

    // ---------------- level tables and files ----------------
    // Reads "boards\offsets.dat" and "boards\life.dat" from the pack. Returns
    // false when either is missing or damaged (what was read stays; the
    // rest reads as 0).
    bool loadLevelTables();
    bool loadBoardOffsets(InputStream* in);
    bool loadMeterGoals(InputStream* in);
    int boardOffsetX(int level) const;
    int boardOffsetY(int level) const;
    int meterGoalOf(int level) const;
    void setMeterGoalOf(int level, int goal);

    // Reads the board file of a level from the pack ("boards\board<N>.txt").
    BoardFileResult loadBoardFile(const lang::String& path);
    // Reads board codes from a stream for the current level (vault flag applied).
    BoardFileResult loadBoard(InputStream* in);
    // Sets the tiles directly (tests and the level checker): codes as a file
    // gives them, no translation.
    void setTiles(const int* tiles);
    int tileCount() const { return tileCount_; }

    // ---------------- level set-up ----------------
    // The board's share of a level start: bag, cleared chain and counters,
    // meter goal, vault flag, allowances, board file, reveal, first fill and
    // demonstration jewels. Level 0 stays hidden until revealBoard().
    BoardFileResult setupLevel(int level, bool retry);
    // Cells placed, reveal wave, fall paths and first fill (level 0's board
    // start after the opening comic; part of setupLevel on other levels).
    void revealBoard();
    int level() const { return level_; }
    void setLevel(int level) {
        level_ = level;
        vault_ = isVaultLevel(level);
    }
    bool isVault() const { return vault_; }
    static bool isVaultLevel(int level) { return level > 3 && (level + 1) % 6 == 0; }

    // ---------------- gravity and new jewels ----------------
    void computeFallPaths();
    void fillBoard();
    // One gravity step; runs only while settling and on ticks that are
    // multiples of the settle period.
    void settleStep(int tick);
    void spawnJewel(int row, int col, int code);
    void dropJewel(int fromRow, int fromCol, int toRow, int toCol);
    int nextJewelKind();
    void refillJewelBag();
    int pairJewelKind();
    void revealTile(int row, int col, int delay);
    void revealStep();
    void shakeStep();
    bool isVaultLevelCleared() const;

    bool isSettling() const { return settling_; }
    void setSettling(bool s) { settling_ = s; }
    int topRow() const { return topRow_; }
    int fallFromRow(int cell) const { return fallFromRow_[cell]; }
    int fallFromCol(int cell) const { return fallFromCol_[cell]; }
    const std::vector<int>& jewelBag() const { return bag_; }
    std::vector<int>& jewelBag() { return bag_; }
    int jewelsSinceBonus() const { return jewelsSinceBonus_; }
    int tileRevealOf(int cell) const { return tileReveal_[cell]; }
    int boardShake() const { return boardShake_; }
    void startShake(int ticks) { boardShake_ = ticks; }

    // ---------------- cells ----------------
    int tile(int cell) const { return tiles_[cell]; }
    int tile(int row, int col) const { return tiles_[cellIndex(row, col)]; }
    int jewel(int cell) const { return jewels_[cell]; }
    int jewel(int row, int col) const { return jewels_[cellIndex(row, col)]; }
    int overlayMode(int cell) const { return overlay_[cell]; }
    // For the glow overlay: 0 plain "BonusGlow", 1..7 "BonusGlow" + colour.
    int overlayColour(int cell) const { return overlayColour_[cell]; }
    // The alpha the jewel heads for (20 frozen, 100 sticky, 128 otherwise).
    int jewelAlpha(int cell) const { return jewelAlpha_[cell]; }
    bool isTileVisible(int cell) const { return tileVisible_[cell]; }
    bool isJewelVisible(int cell) const { return jewelVisible_[cell]; }
    bool isJewelSelected(int cell) const { return selected_[cell]; }
    // Name of the overlay animation of a cell ("" for none).
    lang::String overlayName(int cell) const;
    // Changes that also tell the host.
    void setTile(int cell, int kind);
    void setJewel(int cell, int code);
    void setOverlay(int cell, int mode, int colour = 0);

    // ---------------- chain selection ----------------
    // The press handler from the control-flag test on; the canvas runs the
    // tutorial, pop-up and state checks first and calls recordPressTime for
    // every press.
    void onBoardPress(const PointerEvent& ev);
    void recordPressTime(std::uint32_t time) { pressTime_ = time; }
    // The move handler's board share (roll-over and dragging).
    void onBoardMove(const PointerEvent& ev);
    void onBoardRelease(const PointerEvent& ev);
    bool isAdjacent(int row, int col) const;
    bool isCellSelectable(int row, int col) const;
    void addToChain(int row, int col);
    void removeLastFromChain();
    void deselectJewel(int row, int col);
    lang::String chainString() const;
    void updateChainDisplay();
    void setChainArrow(int row, int col, int nextRow, int nextCol, int alpha);
    void shuffleBoard();
    void findChain(lang::String& prefix, int row, int col);

    int chainLength() const { return chainLength_; }
    int chainRow(int i) const { return chainRows_[i]; }
    int chainCol(int i) const { return chainCols_[i]; }
    int lastRow() const { return lastRow_; }
    int lastCol() const { return lastCol_; }
    int anchorRow() const { return anchorRow_; }
    int anchorCol() const { return anchorCol_; }
    bool inChain(int cell) const { return inChain_[cell]; }
    bool isSelecting() const { return selecting_; }
    bool isEnterEnabled() const { return enterEnabled_; }
    bool isMeterFullPreview() const { return meterFullPreview_; }
    bool arrowVisible(int cell) const { return arrowVisible_[cell]; }
    int arrowFrameOf(int cell) const { return arrowFrame_[cell]; }
    bool arrowFail(int cell) const { return arrowFail_[cell]; }
    int arrowAlpha(int cell) const { return arrowAlpha_[cell]; }
    // Cells of the last successful chain search.
    const std::vector<int>& foundChain() const { return foundPath_; }
    void setSearchTargetLength(int n) { searchTargetLength_ = n; }
    bool searchFound() const { return searchFound_; }
    void clearSearch();
    // Runs the chain search from every cell with a tile, in row order, until
    // one finds a valid chain of targetLength cells (kept in foundChain()).
    bool searchBoard(int targetLength);

    // ---------------- chain resolution ----------------
    void submitChain();
    void endChain(bool resolved);
    void activateJewelBonus(int row, int col);
    void hitNeighbours(int row, int col);
    void crackRock(int row, int col);
    void turnTile(int row, int col);
    int collectCrystalCandidates();
    void updateCrystalTimers();
    void updateFireBlasts();

    // Meter, score and statistics.
    int meterValue() const { return meterValue_; }
    void setMeterValue(int v) { meterValue_ = v; }
    int meterGoal() const { return meterGoal_; }
    void setMeterGoal(int g) { meterGoal_ = g; }
    int levelWonCountdown() const { return levelWonCountdown_; }
    void setLevelWonCountdown(int v) { levelWonCountdown_ = v; }
    int chainScore() const { return chainScore_; }
    int lastChainScore() const { return lastChainScore_; }
    int jewelsUsed() const { return jewelsUsed_; }
    int chainsThisLevel() const { return chainsThisLevel_; }
    int crystalsUsed() const { return crystalsUsed_; }
    int crystalsMade() const { return crystalsMade_; }
    int tilesTurned() const { return tilesTurned_; }
    void setTilesTurned(int n) { tilesTurned_ = n; }
    int longestChainLength() const { return longestLength_; }
    const lang::String& longestChain() const { return longestLetters_; }
    const std::vector<FadingTile>& fadingTiles() const { return fadingTiles_; }
    int crystalTimer(int i) const { return crystalTimers_[i]; }
    bool anyCrystalTimerRunning() const;
    const std::vector<int>& crystalCandidates() const { return candidates_; }
    int fireBlastCount() const { return fireBlastCount_; }
    int fireBlastDelay() const { return fireBlastDelay_; }
    void stopFireBlasts() { fireBlastCount_ = fireBlastDelay_ = -1; }

    // The board passes of one playing tick, in the game's order: reveal,
    // gravity, crystal timers, fire blasts, shake. For headless runs; the
    // canvas interleaves its own work between them.
    void playingTick(int tick);

private:
    bool isOpenSource(int row, int col);
    bool isFallBlocked(int row, int col);
    void steerJewelAlpha(int cell, int ticks);
    void setJewelAlpha(int cell, int alpha, int ticks);
    void setJewelVisible(int cell, bool v);
    void resetLevelCounters();
    void giveCrystalGlows();
    void truncateChain(int length);
    void makeCrystal(int cell);
    int fadingIndex(int row, int col) const;
    BoardHost& h() { return *host_; }

    lang::Random& random_;
    BoardHost defaultHost_;
    BoardHost* host_;
    BoardGeometry geometry_;

    // Level tables.
    int offsetX_[OFFSET_SLOTS] = {};
    int offsetY_[OFFSET_SLOTS] = {};
    int goals_[LEVEL_COUNT] = {};

    // Level.
    int level_ = 0;
    bool vault_ = false;
    int tileCount_ = 0;

    // Cells.
    int tiles_[CELL_COUNT] = {};
    int jewels_[CELL_COUNT] = {};
    int overlay_[CELL_COUNT] = {};
    int overlayColour_[CELL_COUNT] = {};
    int jewelAlpha_[CELL_COUNT] = {};
    bool tileVisible_[CELL_COUNT] = {};
    bool jewelVisible_[CELL_COUNT] = {};
    bool selected_[CELL_COUNT] = {};
    int tileReveal_[CELL_COUNT] = {};

    // Gravity.
    int fallFromRow_[CELL_COUNT] = {};
    int fallFromCol_[CELL_COUNT] = {};
    int topRow_ = -1;
    bool ignoreBlocking_ = false;
    bool sawStopper_ = false;
    bool settling_ = false;
    std::vector<int> bag_;
    int jewelsSinceBonus_ = 0;
    int boardShake_ = -1;

    // Chain.
    int chainRows_[MAX_CHAIN] = {};
    int chainCols_[MAX_CHAIN] = {};
    int chainLength_ = 0;
    int lastRow_ = -1, lastCol_ = -1;
    int anchorRow_ = -1, anchorCol_ = -1;
    bool inChain_[CELL_COUNT] = {};
    bool selecting_ = false;
    bool chainTouched_ = false;
    std::uint32_t pressTime_ = 0;
    bool enterEnabled_ = false;
    bool meterFullPreview_ = false;
    bool arrowVisible_[CELL_COUNT] = {};
    int arrowFrame_[CELL_COUNT] = {};
    bool arrowFail_[CELL_COUNT] = {};
    int arrowAlpha_[CELL_COUNT] = {};

    // Search.
    int searchTargetLength_ = 4;
    bool searchFound_ = false;
    std::vector<int> searchPath_;
    std::vector<int> foundPath_;

    // Resolution.
    int meterValue_ = 0;
    int meterGoal_ = 0;
    int levelWonCountdown_ = -1;
    int chainScore_ = 0;
    int lastChainScore_ = 0;
    int jewelsUsed_ = 0;
    int chainsThisLevel_ = 0;
    int crystalsUsed_ = 0;
    int crystalsMade_ = 0;
    int tilesTurned_ = 0;
    int longestLength_ = 0;
    lang::String longestLetters_;
    std::vector<FadingTile> fadingTiles_;
    int crystalTimers_[CRYSTAL_TIMERS] = {};
    std::vector<int> candidates_;  // cell indices
    int fireBlastCount_ = -1;
    int fireBlastDelay_ = -1;
};

}  // namespace board

#endif
