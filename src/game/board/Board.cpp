/*
 * Holds the board's per-cell arrays (tile codes, jewel codes, overlays, visibility, alpha, reveal
 * counters and the cell each cell refills from) together with per-level tables, a shuffled bag of
 * jewel codes and the per-level counters. Level set-up loads the tables and a board file, and
 * revealBoard then computes fall paths and fills every tiled cell from the bag. During play,
 * settleStep recomputes the paths on each period and drops or spawns jewels until nothing moves.
 * Every visible change is reported through h(); host_ falls back to a built-in default when null
 * is given. fillBoard reads the fall sources as they stand, so computeFallPaths must run before
 * it.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <climits>

#include "game/board/LevelRules.h"
#include "lang/Random.h"
#include "media/InputStream.h"

namespace board {

// Every reveal counter starts off at -1, no cell has a fall source, arrows start at alpha 128 and
// every crystal timer is off.
Board::Board(lang::Random& random, BoardHost* host) : random_(random), host_(host ? host : &defaultHost_) {
    for (int i = 0; i < CELL_COUNT; ++i) {
        tileReveal_[i] = -1;
        fallFromRow_[i] = fallFromCol_[i] = SOURCE_NEVER;
        arrowFrame_[i] = 0;
        arrowAlpha_[i] = 128;
    }
    for (int& t : crystalTimers_) t = -1;
}

void Board::setHost(BoardHost* host) { host_ = host ? host : &defaultHost_; }

// ---------------------------------------------------------------- tables

bool Board::loadLevelTables() {
    // Both tables are read even when the first item is not found. The result is true only if both
    // items were found and both were read in full.
    bool found1 = false, found2 = false;
    InputStream* in = openPackItem(OFFSETS_FILE, &found1);
    bool ok1 = loadBoardOffsets(in);
    in->release();
    in = openPackItem(GOALS_FILE, &found2);
    bool ok2 = loadMeterGoals(in);
    in->release();
    return found1 && found2 && ok1 && ok2;
}

bool Board::loadBoardOffsets(InputStream* in) {
    // readLevelValues fills a flat array. Level i takes the pair at 2i and 2i+1, so level 3 gets
    // its x offset from values[6] and its y offset from values[7].
    int values[2 * LEVEL_COUNT];
    bool ok = readLevelValues(in, values, 2 * LEVEL_COUNT);
    for (std::ptrdiff_t i = 0; i < LEVEL_COUNT; ++i) {
        offsetX_[i] = values[2 * i];
        offsetY_[i] = values[2 * i + 1];
    }
    return ok;
}

bool Board::loadMeterGoals(InputStream* in) { return readLevelValues(in, goals_, LEVEL_COUNT); }

// Out-of-range levels give 0. The offset getters test against OFFSET_SLOTS, while the goal getter
// and setter test against LEVEL_COUNT.
int Board::boardOffsetX(int level) const { return level >= 0 && level < OFFSET_SLOTS ? offsetX_[level] : 0; }
int Board::boardOffsetY(int level) const { return level >= 0 && level < OFFSET_SLOTS ? offsetY_[level] : 0; }
int Board::meterGoalOf(int level) const { return level >= 0 && level < LEVEL_COUNT ? goals_[level] : 0; }
void Board::setMeterGoalOf(int level, int goal) {
    if (level >= 0 && level < LEVEL_COUNT) goals_[level] = goal;
}

BoardFileResult Board::loadBoardFile(const lang::String& path) {
    InputStream* in = openPackItem(path, nullptr);
    BoardFileResult r = loadBoard(in);
    in->release();
    return r;
}

// Copies the file's codes into the board, shows each cell whose code is not TILE_NONE and reports
// every cell to the host. The tile count is taken from the file result, not recounted here.
BoardFileResult Board::loadBoard(InputStream* in) {
    int codes[CELL_COUNT];
    BoardFileResult r = readBoardFile(in, vault_, codes);
    for (int i = 0; i < CELL_COUNT; ++i) {
        tiles_[i] = codes[i];
        tileVisible_[i] = codes[i] != TILE_NONE;
        h().tileLoaded(i, codes[i]);
    }
    tileCount_ = r.tileCount;
    return r;
}

// Unlike loadBoard, this method turns codes outside 0 to TILE_KIND_COUNT-1 into TILE_NONE and
// counts the tiles itself.
void Board::setTiles(const int* tiles) {
    tileCount_ = 0;
    for (int i = 0; i < CELL_COUNT; ++i) {
        int v = tiles[i];
        if (v < 0 || v >= TILE_KIND_COUNT) v = TILE_NONE;
        tiles_[i] = v;
        tileVisible_[i] = v != TILE_NONE;
        if (v != TILE_NONE) ++tileCount_;
        h().tileLoaded(i, v);
    }
}

// ---------------------------------------------------------------- cells

void Board::setTile(int cell, int kind) {
    int old = tiles_[cell];
    tiles_[cell] = kind;
    if (old != kind) h().tileChanged(cell, old, kind);
}

// A real change always clears the cell's selection. Setting the same code changes nothing and
// tells the host nothing.
void Board::setJewel(int cell, int code) {
    if (jewels_[cell] == code) return;
    jewels_[cell] = code;
    selected_[cell] = false;
    h().jewelChanged(cell);
}

void Board::setOverlay(int cell, int mode, int colour) {
    // A cleared overlay always stores colour 0. Clearing a cell that is already clear therefore
    // counts as no change, even when a stale colour is passed.
    if (mode == OVERLAY_NONE) colour = 0;
    if (overlay_[cell] == mode && overlayColour_[cell] == colour) return;
    overlay_[cell] = mode;
    overlayColour_[cell] = colour;
    h().jewelChanged(cell);
}

void Board::setJewelVisible(int cell, bool v) {
    if (jewelVisible_[cell] == v) return;
    jewelVisible_[cell] = v;
    h().jewelChanged(cell);
}

void Board::setJewelAlpha(int cell, int alpha, int ticks) {
    if (jewelAlpha_[cell] == alpha) return;
    // Only a real change is sent, as a fade over the given number of ticks.
    jewelAlpha_[cell] = alpha;
    h().jewelFade(cell, alpha, ticks);
}

lang::String Board::overlayName(int cell) const {
    switch (overlay_[cell]) {
    case OVERLAY_GLOW:
        // The colour is appended to the name only when it is positive; otherwise the name is plain
        // "BonusGlow".
        return overlayColour_[cell] > 0 ? lang::String("BonusGlow") + overlayColour_[cell] : lang::String("BonusGlow");
    case OVERLAY_SLOW_THIEF: return lang::String("BonusLife");
    case OVERLAY_FIRE_TILE: return lang::String("BonusFireTile");
    default: return lang::String();
    }
}

// ---------------------------------------------------------------- level set-up

void Board::resetLevelCounters() {
    for (int& t : crystalTimers_) t = -1;
    fadingTiles_.clear();
    chainLength_ = 0;
    jewelsUsed_ = 0;
    jewelsSinceBonus_ = 0;
    crystalsMade_ = 0;
    crystalsUsed_ = 0;
    chainsThisLevel_ = 0;
    longestLength_ = 0;
    longestLetters_ = lang::String();
    fireBlastCount_ = fireBlastDelay_ = -1;
    boardShake_ = -1;
    candidates_.clear();
}

// setLevel runs first because the bag's colour count, rocks and rainbows depend on level_. The
// counters are reset before the board file is loaded.
BoardFileResult Board::setupLevel(int level, bool retry) {
    setLevel(level);
    refillJewelBag();
    endChain(false);
    resetLevelCounters();
    meterValue_ = 0;
    levelWonCountdown_ = -1;

    // The level's stored goal is adjusted by the profile's BEATGAME value.
    meterGoal_ = board::meterGoal(meterGoalOf(level), h().profileInt("BEATGAME", 0));

    // Allowances are granted only on a fresh start, never on a retry, and only on levels where
    // growsAllowances holds.
    if (growsAllowances(level) && !retry) h().grantAllowances(3);

    geometry_.offsetX = boardOffsetX(level);
    geometry_.offsetY = boardOffsetY(level);
    BoardFileResult result = loadBoardFile(boardFileName(level));
    tilesTurned_ = h().profileInt("TILESTURNED", 0);

    // Level 0 keeps every tile and jewel hidden and only tells the host the board is hidden. Every
    // other level runs the diagonal reveal.
    if (level != 0) {
        revealBoard();
    } else {
        for (int i = 0; i < CELL_COUNT; ++i) {
            tileVisible_[i] = false;
            jewelVisible_[i] = false;
            tileReveal_[i] = -1;
        }
        h().boardHidden();
    }

    // Until the game has been completed, a level with a demonstration jewel puts it on cells (2,9)
    // and (2,7) when they have a tile. The slow-thief overlay is added when the demonstration asks
    // for it.
    if (h().profileInt("COMPLETEDGAME", 0) == 0) {
        const Demonstration demo = demonstrationOf(level);
        if (demo.jewel >= 0) {
            for (int c : {cellIndex(2, 9), cellIndex(2, 7)}) {
                if (tiles_[c] == TILE_NONE) continue;
                setJewel(c, demo.jewel);
                setOverlay(c, demo.slowThief ? OVERLAY_SLOW_THIEF : OVERLAY_NONE);
            }
        }
        if (demo.step >= 0) h().showTutorial(demo.step);
    }
    return result;
}

void Board::revealBoard() {
    h().boardLaidOut();
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLS; ++c) {
            int cell = cellIndex(r, c);
            jewels_[cell] = JEWEL_EMPTY;
            overlay_[cell] = OVERLAY_NONE;
            overlayColour_[cell] = 0;
            jewelAlpha_[cell] = 0;
            selected_[cell] = false;
            tileVisible_[cell] = false;
            if (tiles_[cell] != TILE_NONE) {
                // The counter r + c reveals the board diagonal by diagonal. For example, row 2,
                // column 3 starts at 5 and shows on the fourth revealStep (5 becomes 4, 3, 2, then
                // 1).
                tileReveal_[cell] = r + c;
                revealTile(r, c, r + c);
            } else {
                tileReveal_[cell] = -1;
                jewelVisible_[cell] = false;
            }
        }
    // The first computeFallPaths skips every blocking test and then clears ignoreBlocking_. The
    // second pass therefore tests blocking against the sources the first pass found.
    ignoreBlocking_ = true;
    computeFallPaths();
    computeFallPaths();
    fillBoard();
    endChain(false);
}

void Board::revealTile(int row, int col, int delay) { h().tileRevealStarted(cellIndex(row, col), delay); }

void Board::revealStep() {
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (tileReveal_[cell] < 0) continue;
        // A cell shows when its count comes down to 1; cells that start at 0
        // or 1 show on the first step.
        if (--tileReveal_[cell] > 1) continue;
        tileReveal_[cell] = -1;
        if (tiles_[cell] == TILE_NONE) continue;
        tileVisible_[cell] = true;
        int alpha = 128, ticks = 10;
        // Frozen tiles show their jewel at alpha 20 and sticky tiles at alpha 100, both over 15
        // ticks. Every other tile uses 128 over 10 ticks.
        if (tiles_[cell] == TILE_FROZEN) alpha = 20, ticks = 15;
        else if (tiles_[cell] == TILE_STICKY) alpha = 100, ticks = 15;
        jewelAlpha_[cell] = alpha;
        h().tileRevealed(cell, alpha, ticks);
    }
}

void Board::shakeStep() {
    // boardShake_ counts down. At 0 or -1 nothing happens, at 1 the board returns to (0,0), and
    // above 1 it shifts by random_.nextInt(2) - 1 on each axis.
    if (boardShake_ <= 0) return;
    if (boardShake_ == 1) {
        h().boardShifted(0, 0);
    } else {
        int dx = random_.nextInt(2) - 1;
        int dy = random_.nextInt(2) - 1;
        h().boardShifted(dx, dy);
    }
    --boardShake_;
}

bool Board::isVaultLevelCleared() const {
    // Only vault boards can be cleared this way, and any unturned tile left keeps the level
    // uncleared.
    if (!vault_) return false;
    for (int t : tiles_)
        if (isUnturnedTile(t)) return false;
    return true;
}

// ---------------------------------------------------------------- jewel bag

void Board::refillJewelBag() {
    // Makes 150 colour draws, each possibly followed by a rock and a rainbow on levels that allow
    // them, so the bag holds 150 to 450 codes. Colour codes are random_.nextInt(k) + 1, where k is
    // one less than the level's colour count.
    bag_.clear();
    int k = jewelColours(level_) - 1;
    for (int i = 0; i < 150; ++i) {
        bag_.push_back(random_.nextInt(k) + 1);
        if (bagHasRocks(level_) && random_.nextInt(100) <= 3) bag_.push_back(JEWEL_ROCK);
        if (bagHasRainbows(level_) && random_.nextInt(100) <= 3) bag_.push_back(JEWEL_RAINBOW);
    }
    int size = static_cast<int>(bag_.size());
    // Shuffles with 8 random swaps per code in the bag.
    for (int i = 0; i < 8 * size; ++i) {
        int a = random_.nextInt(size - 1);
        int b = random_.nextInt(size - 1);
        std::swap(bag_[a], bag_[b]);
    }
}

int Board::nextJewelKind() {
    // The bag is refilled when fewer than two codes remain, so the last remaining code is thrown
    // away by the refill.
    if (bag_.size() < 2) refillJewelBag();
    int code = bag_.front();
    bag_.erase(bag_.begin());
    return code;
}

int Board::pairJewelKind() {
    int d = random_.nextInt(2);
    // From level 30 the code is JEWEL_PAIR_AB offset by 2*d; below level 30, d chooses between AB
    // and CD.
    if (level_ >= 30) return JEWEL_PAIR_AB + 2 * d;
    return d == 0 ? JEWEL_PAIR_AB : JEWEL_PAIR_CD;
}

// ---------------------------------------------------------------- fall paths

bool Board::isOpenSource(int row, int col) {
    // Frozen, sticky and pair-source tiles cannot feed a jewel down. Only sticky and pair-source
    // tiles set sawStopper_, which makes computeFallPaths mark the cell as never filling instead
    // of spawning.
    int t = tiles_[cellIndex(row, col)];
    if (t == TILE_STICKY || t == TILE_PAIR_SOURCE) sawStopper_ = true;
    return t != TILE_NONE && t != TILE_FROZEN && t != TILE_STICKY && t != TILE_PAIR_SOURCE;
}

bool Board::isFallBlocked(int row, int col) {
    // Follows the chain of sources upward from the cell. Reaching a spawn means the fall is open,
    // while a dead end, an off-board source or a stopper tile means it is blocked and sets
    // sawStopper_.
    if (ignoreBlocking_) return false;
    int cell = cellIndex(row, col);
    // Sources lead up or sideways into an even column, which leads up, so a
    // path is never longer than the cell count; the bound guards bad state.
    for (int steps = 0; steps <= CELL_COUNT; ++steps) {
        int sr = fallFromRow_[cell], sc = fallFromCol_[cell];
        if (sr == SOURCE_SPAWN) return false;
        if (sr == SOURCE_NEVER || !onBoard(sr, sc)) break;
        int src = cellIndex(sr, sc);
        if (isStopper(tiles_[src])) break;
        cell = src;
    }
    sawStopper_ = true;
    return true;
}

void Board::computeFallPaths() {
    // topRow_ is the row of the first tiled cell in index order, and its cells spawn their own
    // jewels.
    topRow_ = -1;
    for (int i = 0; i < CELL_COUNT && topRow_ < 0; ++i)
        if (tiles_[i] != TILE_NONE) topRow_ = cellRow(i);

    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLS; ++c) {
            int cell = cellIndex(r, c);
            sawStopper_ = false;
            int t = tiles_[cell];
            int sr, sc;
            // Empty cells and pair sources never refill from above; fillBoard gives pair sources
            // their jewels from pairJewelKind.
            if (t == TILE_NONE || t == TILE_PAIR_SOURCE) {
                sr = sc = SOURCE_NEVER;
            } else if (r == topRow_) {
                sr = sc = SOURCE_SPAWN;
            } else {
                // Each cell tries straight above first and then its two diagonal neighbours, which
                // lie in row r for odd columns and in row r-1 for even ones. Columns below 8 try
                // left first and the others try right first. For example, cell (4,3) tries (3,3),
                // (4,2), (4,4), and cell (4,2) tries (3,2), (3,1), (3,3).
                bool odd = (c & 1) != 0;
                int upper = odd ? r : r - 1;
                int cand[3][2];
                int n = 0;
                cand[n][0] = r - 1, cand[n][1] = c, ++n;
                bool leftOk = c > 0 && upper >= 0, rightOk = c < BOARD_COLS - 1 && upper >= 0;
                if (c < 8) {
                    if (leftOk) cand[n][0] = upper, cand[n][1] = c - 1, ++n;
                    if (rightOk) cand[n][0] = upper, cand[n][1] = c + 1, ++n;
                } else {
                    if (rightOk) cand[n][0] = upper, cand[n][1] = c + 1, ++n;
                    if (leftOk) cand[n][0] = upper, cand[n][1] = c - 1, ++n;
                }
                // -2 means no source found yet. If no candidate qualifies, a stopper met along the
                // way leaves the cell never filling; otherwise the cell spawns.
                sr = sc = -2;
                for (int i = 0; i < n; ++i) {
                    int cr = cand[i][0], cc = cand[i][1];
                    if (!onBoard(cr, cc)) continue;
                    if (isOpenSource(cr, cc) && !isFallBlocked(cr, cc)) {
                        sr = cr;
                        sc = cc;
                        break;
                    }
                }
                if (sr == -2) sr = sc = sawStopper_ ? SOURCE_NEVER : SOURCE_SPAWN;
            }
            fallFromRow_[cell] = sr;
            fallFromCol_[cell] = sc;
        }
    // Clears the one-shot flag set by revealBoard.
    ignoreBlocking_ = false;
}

// ---------------------------------------------------------------- filling and gravity

void Board::fillBoard() {
    // Fills every tiled cell at once and hides cells with no tile. Cells in the top row and frozen
    // cells draw from the bag. Other cells follow their sources upward and draw only if the chain
    // ends in a spawn or a cell that is its own source; otherwise they stay empty.
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        int t = tiles_[cell];
        if (t == TILE_NONE) {
            setJewelVisible(cell, false);
            continue;
        }
        jewelVisible_[cell] = true;
        int code;
        if (t == TILE_PAIR_SOURCE) {
            code = pairJewelKind();
        } else if (cellRow(cell) == topRow_ || t == TILE_FROZEN) {
            code = nextJewelKind();
        } else {
            code = JEWEL_EMPTY;
            int at = cell;
            // Bounded by the cell count, like isFallBlocked, so a cycle of sources cannot loop
            // forever.
            for (int steps = 0; steps <= CELL_COUNT; ++steps) {
                int sr = fallFromRow_[at], sc = fallFromCol_[at];
                if (sr == SOURCE_SPAWN) {
                    code = nextJewelKind();
                    break;
                }
                if (sr == SOURCE_NEVER || !onBoard(sr, sc)) break;
                int src = cellIndex(sr, sc);
                if (src == at) {
                    code = nextJewelKind();
                    break;
                }
                at = src;
            }
        }
        jewels_[cell] = code;
        selected_[cell] = false;
        h().jewelChanged(cell);
    }
}

// Uses the same alpha levels that revealStep gives each tile kind.
void Board::steerJewelAlpha(int cell, int ticks) {
    int t = tiles_[cell];
    if (t == TILE_FROZEN) setJewelAlpha(cell, 20, ticks);
    else if (t == TILE_STICKY) setJewelAlpha(cell, 100, ticks);
    else setJewelAlpha(cell, 128, ticks);
}

void Board::settleStep(int tick) {
    // Runs only while settling_ is set and only on ticks that are multiples of SETTLE_PERIOD.
    // settling_ stays set only if this step dropped or spawned a jewel, so a still board stops
    // settling.
    if (!settling_ || tick % SETTLE_PERIOD != 0) return;
    computeFallPaths();
    settling_ = false;
    // Rows go bottom to top, with odd columns before even ones in each row. A spawn ends that
    // row's passes, so at most one jewel spawns per row per step. Drops do not end the row, and
    // jewels above a gap can move down within the same step.
    for (int r = BOARD_ROWS - 1; r >= 0; --r) {
        bool rowDone = false;
        for (int pass = 0; pass < 2 && !rowDone; ++pass)
            for (int c = pass == 0 ? 1 : 0; c < BOARD_COLS && !rowDone; c += 2) {
                int cell = cellIndex(r, c);
                if (tiles_[cell] == TILE_NONE) continue;
                if (jewels_[cell] == JEWEL_EMPTY && !isFallBlocked(r, c)) {
                    int sr = fallFromRow_[cell], sc = fallFromCol_[cell];
                    if (sr == SOURCE_SPAWN) {
                        spawnJewel(r, c, -1);
                        settling_ = true;
                        rowDone = true;
                    } else if (onBoard(sr, sc) && jewels_[cellIndex(sr, sc)] != JEWEL_EMPTY) {
                        dropJewel(sr, sc, r, c);
                        settling_ = true;
                    }
                }
                // Each tiled cell visited is steered back to its tile's alpha over 15 ticks,
                // whether it moved or not.
                steerJewelAlpha(cell, 15);
            }
    }
}

void Board::dropJewel(int fromRow, int fromCol, int toRow, int toCol) {
    int from = cellIndex(fromRow, fromCol), to = cellIndex(toRow, toCol);
    // Jewel, overlay, colour, alpha and selection move together. settleStep calls this only into
    // an empty cell, so the source cell is left empty.
    std::swap(jewels_[from], jewels_[to]);
    std::swap(overlay_[from], overlay_[to]);
    std::swap(overlayColour_[from], overlayColour_[to]);
    std::swap(jewelAlpha_[from], jewelAlpha_[to]);
    std::swap(selected_[from], selected_[to]);
    h().jewelsExchanged(from, to, SETTLE_PERIOD);
}

void Board::spawnJewel(int row, int col, int code) {
    // No jewel appears once the host reports the level won.
    if (h().isLevelWon()) return;
    int cell = cellIndex(row, col);
    int drawn = nextJewelKind();
    // A code of -1 takes the drawn code. A supplied code is used instead, but a code is still
    // drawn from the bag.
    jewels_[cell] = code == -1 ? drawn : code;
    selected_[cell] = false;
    jewelVisible_[cell] = true;
    jewelAlpha_[cell] = 128;
    ++jewelsSinceBonus_;
    h().jewelSpawned(cell);

    // r is drawn even when a code was supplied and the function returns right after.
    int r = random_.nextInt(200) + 1;
    if (code != -1) return;
    // After more spawns than the tile count since the last bonus, or more than half of it below
    // level 10, the counter resets and r is redrawn. For example, 40 tiles on level 5 gives a
    // threshold of 20, so the 21st spawn redraws r.
    int threshold = level_ >= 10 ? tileCount_ : tileCount_ / 2;
    if (jewelsSinceBonus_ > threshold) {
        jewelsSinceBonus_ = 0;
        r = random_.nextInt(1);
    }
    // With less than 8 time left on levels above 10, r is forced to 2 when random_.nextInt(10)
    // returns 4.
    if (h().timeLeft() < 8) {
        if (random_.nextInt(10) == 4 && level_ > 10) r = 2;
    }
    // r up to 2 gives a slow-thief overlay on levels that have them, except on rocks, which get
    // nothing. Otherwise r up to 4 gives a fire tile on levels that have those.
    if (r <= 2 && hasSlowThiefJewels(level_)) {
        if (jewels_[cell] != JEWEL_ROCK) setOverlay(cell, OVERLAY_SLOW_THIEF);
    } else if (r <= 4 && hasFireTileJewels(level_)) {
        setOverlay(cell, OVERLAY_FIRE_TILE);
    }
}

}  // namespace board
