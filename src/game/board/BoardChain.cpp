// Chain selection: pointer handlers, chain display, shuffling and the chain search.
#include <algorithm>

#include "game/board/Board.h"
#include "game/board/ChainRules.h"
#include "lang/Random.h"

namespace board {

// With no chain tail (lastRow_ is -1 before the first pick or after the chain empties), any cell
// counts as adjacent, so a chain may start anywhere. Otherwise the cell must neighbour the tail.
bool Board::isAdjacent(int row, int col) const {
    if (lastRow_ == -1) return true;
    return areNeighbours(lastRow_, lastCol_, row, col);
}

// A cell qualifies only if it is on the board, holds a jewel that is not a rock, and its tile is
// not frozen. The chain search uses the same test, so a found chain is one the player could pick.
bool Board::isCellSelectable(int row, int col) const {
    if (!onBoard(row, col)) return false;
    int cell = cellIndex(row, col);
    return jewels_[cell] != JEWEL_EMPTY && !isRockJewel(jewels_[cell]) && tiles_[cell] != TILE_FROZEN;
}

lang::String Board::chainString() const {
    char text[MAX_CHAIN + 1];
    // Gives one letter per chain cell, read from the jewels now in place. The buffer is large
    // enough because addToChain never lets chainLength_ pass MAX_CHAIN.
    for (int i = 0; i < chainLength_; ++i) text[i] = jewelLetter(jewels_[cellIndex(chainRows_[i], chainCols_[i])]);
    text[chainLength_] = '\0';
    return lang::String(text);
}

// Each crystal takes the colour of the nearest non-crystal jewel before it, skipping other
// crystals. It looks after itself only if that side gives no colour jewel. Example: letters R C C
// B give both crystals R's colour. A crystal with no colour on either side keeps its overlay.
void Board::giveCrystalGlows() {
    for (int i = 0; i < chainLength_; ++i) {
        int cell = cellIndex(chainRows_[i], chainCols_[i]);
        if (jewels_[cell] != JEWEL_CRYSTAL) continue;
        int colour = 0;
        for (int dir : {-1, 1}) {
            for (int j = i + dir; j >= 0 && j < chainLength_; j += dir) {
                int code = jewels_[cellIndex(chainRows_[j], chainCols_[j])];
                if (code == JEWEL_CRYSTAL) continue;
                if (isColourJewel(code)) colour = code;
                break;
            }
            if (colour) break;
        }
        if (colour) setOverlay(cell, OVERLAY_GLOW, colour);
    }
}

void Board::addToChain(int row, int col) {
    if (chainLength_ >= MAX_CHAIN || !onBoard(row, col)) return;
    int cell = cellIndex(row, col);
    chainTouched_ = true;
    selected_[cell] = true;
    h().jewelSelected(cell, true);
    inChain_[cell] = true;
    lastRow_ = row;
    lastCol_ = col;
    chainRows_[chainLength_] = row;
    chainCols_[chainLength_] = col;
    ++chainLength_;

    lang::String letters = chainString();
    bool valid = isChainValid(letters);
    h().meterPreview();
    if (valid) giveCrystalGlows();
    // The enter button turns on once a valid chain has two or more letters. This method never
    // turns it off, even when a later pick makes the chain invalid.
    if (letters.length() > 1 && valid && !enterEnabled_) {
        enterEnabled_ = true;
        h().enterButton(true);
    }
    // Pitch rises with length: a fifth jewel plays at 0.8 + 0.02 * 5 = 0.9.
    h().playSound(SOUND_SELECT, 0.8 + 0.02 * chainLength_);
}

// Clears the selection mark and returns a crystal to the plain glow. It leaves inChain_ and the
// chain arrays alone; truncateChain updates those.
void Board::deselectJewel(int row, int col) {
    int cell = cellIndex(row, col);
    chainTouched_ = false;
    meterFullPreview_ = false;
    selected_[cell] = false;
    h().jewelSelected(cell, false);
    if (jewels_[cell] == JEWEL_CRYSTAL) setOverlay(cell, OVERLAY_GLOW, 0);
}

// Drops cells from the tail down to index length. The tail then moves to the new last cell, or to
// -1 when the chain is empty, so isAdjacent accepts any cell again.
void Board::truncateChain(int length) {
    for (int i = chainLength_ - 1; i >= length; --i) {
        deselectJewel(chainRows_[i], chainCols_[i]);
        inChain_[cellIndex(chainRows_[i], chainCols_[i])] = false;
    }
    chainLength_ = length;
    h().meterPreview();
    if (chainLength_ < 2 && enterEnabled_) {
        enterEnabled_ = false;
        h().enterButton(false);
    }
    if (chainLength_ > 0) {
        lastRow_ = chainRows_[chainLength_ - 1];
        lastCol_ = chainCols_[chainLength_ - 1];
    } else {
        lastRow_ = lastCol_ = -1;
    }
}

void Board::removeLastFromChain() {
    if (chainLength_ == 0) return;
    // Ends any drag. The anchor moves to the new tail (-1 once empty), so a release there does not
    // submit.
    selecting_ = false;
    truncateChain(chainLength_ - 1);
    anchorRow_ = lastRow_;
    anchorCol_ = lastCol_;
}

void Board::setChainArrow(int row, int col, int nextRow, int nextCol, int alpha) {
    int cell = cellIndex(row, col);
    int frame = arrowFrame(row, col, nextRow, nextCol);
    arrowVisible_[cell] = true;
    arrowAlpha_[cell] = alpha;
    // A negative frame from arrowFrame leaves the cell's earlier frame in place while the arrow is
    // shown.
    if (frame >= 0) arrowFrame_[cell] = frame;
}

// The fail mark and selection of each cell follow the validity of the whole letter string. Arrows
// link each cell to the next one, so the tail has none.
void Board::updateChainDisplay() {
    if (chainLength_ > 0)
        for (bool& v : arrowVisible_) v = false;
    lang::String letters = chainString();
    bool valid = isChainValid(letters);

    bool switchedToFail = false;
    for (int i = 0; i < chainLength_; ++i) {
        int cell = cellIndex(chainRows_[i], chainCols_[i]);
        // The fail sound plays only when some cell switches from passing to failing, not on every
        // redraw of an invalid chain.
        if (!valid && !arrowFail_[cell]) switchedToFail = true;
        arrowFail_[cell] = !valid;
    }
    if (switchedToFail) h().playSound(SOUND_ARROW_FAIL, 1.0);

    for (int i = 0; i < chainLength_; ++i) {
        int cell = cellIndex(chainRows_[i], chainCols_[i]);
        selected_[cell] = valid;
        h().jewelSelected(cell, valid);
    }
    for (int i = 0; i + 1 < chainLength_; ++i)
        setChainArrow(chainRows_[i], chainCols_[i], chainRows_[i + 1], chainCols_[i + 1], 128);
    h().arrowsChanged();

    int n = chainLength_;
    // Glow comes only when the last change added a jewel. deselectJewel clears chainTouched_, so
    // cutting back to one of these lengths gives none.
    if ((n == 6 || n == 8 || n == 12 || n == 16 || n == 20) && valid && chainTouched_) {
        for (int i = 0; i + 1 < n; ++i) {
            int cell = cellIndex(chainRows_[i], chainCols_[i]);
            h().diamondGlow(cell, arrowFrame_[cell]);
        }
    }
    // Vault levels never preview a full meter. Example: meter 90, goal 100 and a gain of 10 or
    // more turns the preview on.
    if (n > 1 && !vault_ && meterValue_ + meterGainForLength(n) >= meterGoal_) {
        meterFullPreview_ = true;
        h().meterFullPreview();
    }
}

void Board::onBoardPress(const PointerEvent& ev) {
    pressTime_ = ev.time;
    // A control press (right button or Ctrl) always abandons the chain.
    if (ev.control) {
        endChain(false);
        return;
    }
    // While a goal is set and the meter has reached it, presses do nothing.
    if (meterGoal_ > 0 && meterValue_ >= meterGoal_) return;

    // A press on a lone chain cell removes it; on the tail it submits a chain of two or more
    // letters. On a middle cell it cuts the chain after that cell and resumes dragging from it:
    // with A B C D, a press on B leaves A B, anchored at B.
    for (int i = 0; i < chainLength_; ++i) {
        int r = chainRows_[i], c = chainCols_[i];
        if (!geometry_.tileContains(r, c, ev.x, ev.y) || !isCellSelectable(r, c)) continue;
        if (chainLength_ == 1) {
            removeLastFromChain();
        } else if (i == chainLength_ - 1) {
            if (chainString().length() >= 2) submitChain();
        } else {
            truncateChain(i + 1);
            selecting_ = true;
            anchorRow_ = r;
            anchorCol_ = c;
        }
        updateChainDisplay();
        return;
    }

    // Otherwise an adjacent, selectable cell starts a drag anchored there. A press anywhere else,
    // or with a full chain, falls through to endChain(false).
    if (chainLength_ < MAX_CHAIN) {
        for (int r = 0; r < BOARD_ROWS; ++r)
            for (int c = 0; c < BOARD_COLS; ++c) {
                int cell = cellIndex(r, c);
                if (tiles_[cell] == TILE_NONE || inChain_[cell]) continue;
                if (!geometry_.tileContains(r, c, ev.x, ev.y)) continue;
                if (!isAdjacent(r, c) || !isCellSelectable(r, c)) continue;
                addToChain(r, c);
                anchorRow_ = r;
                anchorCol_ = c;
                selecting_ = true;
                updateChainDisplay();
                return;
            }
    }
    endChain(false);
}

void Board::onBoardMove(const PointerEvent& ev) {
    int over = -1;
    // Each visible tile under the pointer is reported. rollOver(-1) says the pointer is over none.
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (!tileVisible_[cell] || tiles_[cell] == TILE_NONE) continue;
        if (!geometry_.tileContains(cellRow(cell), cellCol(cell), ev.x, ev.y)) continue;
        over = cell;
        h().rollOver(cell);
    }
    if (over < 0) h().rollOver(-1);

    if (!selecting_) return;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLS; ++c) {
            int cell = cellIndex(r, c);
            if (!geometry_.jewelContains(r, c, ev.x, ev.y)) continue;
            if (chainLength_ < MAX_CHAIN && tiles_[cell] != TILE_NONE && !inChain_[cell] && isAdjacent(r, c) &&
                isCellSelectable(r, c)) {
                addToChain(r, c);
                updateChainDisplay();
                return;
            }
            // Moving back onto any earlier chain cell drops only the tail, one cell per move
            // event. With A B C, moving onto B removes C.
            if (chainLength_ > 1 && inChain_[cell] && !(r == lastRow_ && c == lastCol_)) {
                truncateChain(chainLength_ - 1);
                updateChainDisplay();
                return;
            }
        }
}

void Board::onBoardRelease(const PointerEvent& ev) {
    // Submits only a drag of two or more letters that left its anchor. A release farther than 40
    // units from the tail jewel (40 squared is 1600) cancels the chain instead.
    if (chainString().length() >= 2 && selecting_ && !(lastRow_ == anchorRow_ && lastCol_ == anchorCol_)) {
        if (geometry_.jewelDistanceSquared(lastRow_, lastCol_, ev.x, ev.y) > 1600) {
            h().playSound(SOUND_INVALID, 1.0);
            endChain(false);
        } else {
            submitChain();
        }
    }
    // A press still selecting after 850 ms ends the chain. The unsigned subtraction stays correct
    // across a wrap of the millisecond counter.
    if (selecting_ && ev.time - pressTime_ > 850) endChain(false);
    selecting_ = false;
}

// ---------------------------------------------------------------- shuffling

namespace {

// Frozen, sticky and pair-source tiles keep their jewels, as do hidden or empty cells.
bool takesPartInShuffle(int tile, int jewel, bool visible) {
    return tile != TILE_NONE && tile != TILE_FROZEN && tile != TILE_STICKY && tile != TILE_PAIR_SOURCE && visible &&
        jewel != JEWEL_EMPTY;
}

}  // namespace

void Board::clearSearch() {
    searchFound_ = false;
    searchPath_.clear();
    foundPath_.clear();
}

// Each start cell gets a fresh prefix. The loop stops at the first hit, so foundChain() holds the
// first chain in cell order.
bool Board::searchBoard(int targetLength) {
    clearSearch();
    searchTargetLength_ = targetLength;
    for (int cell = 0; cell < CELL_COUNT && !searchFound_; ++cell) {
        if (tiles_[cell] == TILE_NONE) continue;
        lang::String prefix;
        findChain(prefix, cellRow(cell), cellCol(cell));
    }
    return searchFound_;
}

void Board::findChain(lang::String& prefix, int row, int col) {
    // Once a chain is found, every pending call returns at once. This clearing of searchPath_ is
    // why the pop below checks for empty.
    if (searchFound_) {
        searchPath_.clear();
        return;
    }
    // Only a chain the player can select counts: no empty cell, rock or
    // frozen jewel on the way.
    if (!isCellSelectable(row, col)) return;
    int cell = cellIndex(row, col);
    prefix += jewelLetter(jewels_[cell]);
    auto dropLetter = [&] { prefix.setLength(prefix.length() - 1); };
    // A branch is pruned as soon as its letter makes the prefix invalid. Every return path takes
    // the letter back, so the caller's prefix is unchanged.
    if (!isChainValid(prefix)) {
        dropLetter();
        return;
    }
    if (std::find(searchPath_.begin(), searchPath_.end(), cell) != searchPath_.end()) {
        dropLetter();
        return;
    }
    // Reaching the target records the path with this cell last; a target of 4 records four cells.
    if (prefix.length() >= searchTargetLength_) {
        searchFound_ = true;
        foundPath_ = searchPath_;
        foundPath_.push_back(cell);
        dropLetter();
        return;
    }
    searchPath_.push_back(cell);
    int around[6];
    int n = neighbourCells(row, col, around);
    for (int i = 0; i < n; ++i) {
        if (tiles_[around[i]] == TILE_NONE) continue;
        findChain(prefix, cellRow(around[i]), cellCol(around[i]));
    }
    if (!searchPath_.empty()) searchPath_.pop_back();
    dropLetter();
}

void Board::shuffleBoard() {
    int savedCode[CELL_COUNT], savedMode[CELL_COUNT], savedColour[CELL_COUNT];
    std::copy(std::begin(jewels_), std::end(jewels_), savedCode);
    std::copy(std::begin(overlay_), std::end(overlay_), savedMode);
    std::copy(std::begin(overlayColour_), std::end(overlayColour_), savedColour);

    int participants = 0;
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (takesPartInShuffle(tiles_[cell], jewels_[cell], jewelVisible_[cell])) ++participants;
    // With fewer than two participants the board stays as it is. The partner draw below needs a
    // second participant to finish.
    if (participants < 2) return;

    std::vector<int> partner(static_cast<std::size_t>(5 * CELL_COUNT), -1);
    int chosen = 0;
    // Runs up to five trials. In each, every participant swaps jewels with a randomly drawn
    // participant and the partner is noted. The first trial after which searchBoard finds a
    // four-letter chain is chosen; if none does, trial 0 is used.
    for (int t = 0; t < 5; ++t) {
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (!takesPartInShuffle(tiles_[cell], jewels_[cell], jewelVisible_[cell])) continue;
            int other;
            do {
                // Draws repeat until they land on a participating cell other than this one, with
                // an index below CELL_COUNT.
                other = cellIndex(random_.nextInt(9), random_.nextInt(16));
            } while (other >= CELL_COUNT || other == cell ||
                     !takesPartInShuffle(tiles_[other], jewels_[other], jewelVisible_[other]));
            std::swap(jewels_[cell], jewels_[other]);
            partner[t * CELL_COUNT + cell] = other;
        }
        if (searchBoard(4)) {
            chosen = t;
            break;
        }
    }

    // The trial swaps were only a test: jewels and overlays go back to the saved state before the
    // chosen trial's partners are replayed.
    std::copy(savedCode, savedCode + CELL_COUNT, jewels_);
    std::copy(savedMode, savedMode + CELL_COUNT, overlay_);
    std::copy(savedColour, savedColour + CELL_COUNT, overlayColour_);

    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (!takesPartInShuffle(tiles_[cell], jewels_[cell], jewelVisible_[cell])) continue;
        int other = partner[chosen * CELL_COUNT + cell];
        if (other < 0) continue;
        // Each participant takes its recorded partner's jewel through dropJewel, and both cells
        // lose any selection mark.
        dropJewel(cellRow(other), cellCol(other), cellRow(cell), cellCol(cell));
        selected_[cell] = selected_[other] = false;
        h().jewelSelected(cell, false);
        h().jewelSelected(other, false);
    }
}

}  // namespace board
