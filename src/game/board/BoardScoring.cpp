// Chain resolution: scoring, tile effects, rocks and ice, jewel bonuses,
// crystal timers and fire blasts.
#include <algorithm>

#include "game/board/Board.h"
#include "game/board/ChainRules.h"
#include "lang/Random.h"

namespace board {

int Board::fadingIndex(int row, int col) const {
    for (size_t i = 0; i < fadingTiles_.size(); ++i)
        if (fadingTiles_[i].row == row && fadingTiles_[i].col == col) return static_cast<int>(i);
    return -1;
}

// Timers above zero are counting down; 0 and the spent value -1 both count as idle.
bool Board::anyCrystalTimerRunning() const {
    for (int t : crystalTimers_)
        if (t > 0) return true;
    return false;
}

// An invalid word or a one-letter chain is cancelled; a valid one is scored, checked for trophies
// and bonuses, and resolved. Both paths then share the tail that clears the preview, disables
// enter and adds the score.
void Board::submitChain() {
    lang::String letters = chainString();
    bool valid = isChainValid(letters);
    int n = letters.length();

    if (!valid || n <= 1) {
        h().playSound(SOUND_INVALID, 1.0);
        endChain(false);
    } else {
        h().chainAccepted();
        jewelsUsed_ += n;
        chainsThisLevel_ += 1;
        if (chainsThisLevel_ == 1 && level_ == 0) h().showTutorial(5);

        // Base score by length times 20; crystal and colour bonuses are added further down, so the
        // trophy checks see only this part.
        chainScore_ = 20 * chainBaseScore(n);
        h().chainScored(chainScore_, letters);
        if (!vault_) meterValue_ += meterGainForLength(n);
        if (n >= 9) h().playSound(SOUND_LONG_CHAIN, 1.0);
        // Chains of six or more start one crystal timer per four letters, 8 ticks apart: n = 9
        // gives k = 2, timers at 5 and 13 ticks.
        if (n >= 6) {
            int k = std::min(n / 4, CRYSTAL_TIMERS);
            for (int i = 0; i < k; ++i) crystalTimers_[i] = 5 + 8 * i;
        }
        if (!vault_ && meterValue_ >= meterGoal_) levelWonCountdown_ = 30;

        // The else-if chain awards at most one length trophy per chain. The 30MATCH value doubles
        // as the threshold: it defaults to 40 and is set to each qualifying length, so a later
        // chain must match it.
        if (n >= h().profileInt("30MATCH", 40)) {
            h().setProfileInt("30MATCH", n);
            h().awardTrophy(3, "30MATCH", letters, chainScore_, level_);
        } else if (n >= 25 && h().profileInt("20MATCH", 0) == 0) {
            h().setProfileInt("20MATCH", n);
            h().awardTrophy(2, "20MATCH", letters, chainScore_, level_);
        } else if (n >= 15 && h().profileInt("10MATCH", 0) == 0) {
            h().setProfileInt("10MATCH", n);
            h().awardTrophy(1, "10MATCH", letters, chainScore_, level_);
        }
        int colours = distinctColourCount(letters);
        // COINPURSE and DIAMONDUSE treat their fallback value as not yet awarded and store the
        // chain score once awarded.
        if (chainScore_ >= 10000 && h().profileInt("COINPURSE", 10000) == 10000) {
            h().setProfileInt("COINPURSE", chainScore_);
            h().awardTrophy(4, "COINPURSE", letters, chainScore_, level_);
        }
        if (colours >= 5 && h().profileInt("RAINBOW", 0) == 0) {
            h().setProfileInt("RAINBOW", chainScore_);
            h().awardTrophy(5, "RAINBOW", letters, chainScore_, level_);
        }
        if (crystalCountAtLeastFive(letters) && h().profileInt("DIAMONDUSE", -1) == -1) {
            h().setProfileInt("DIAMONDUSE", chainScore_);
            h().awardTrophy(9, "DIAMONDUSE", letters, chainScore_, level_);
        }

        // Runs before endChain empties the jewels, so the crystal codes are still in place; each
        // crystal in the chain adds 250.
        for (int i = 0; i < chainLength_; ++i) {
            int cell = cellIndex(chainRows_[i], chainCols_[i]);
            if (jewels_[cell] != JEWEL_CRYSTAL) continue;
            chainScore_ += 250;
            ++crystalsUsed_;
            h().crystalBonus(cell);
        }
        int lastCell = cellIndex(chainRows_[chainLength_ - 1], chainCols_[chainLength_ - 1]);
        if (colours >= 2) {
            chainScore_ += 1000;
            h().colourJoin(lastCell);
        }
        if (n >= 8) h().longChain(lastCell, n);

        for (int i = 0; i < chainLength_; ++i) activateJewelBonus(chainRows_[i], chainCols_[i]);

        // Each fading tile steps one stage per resolved chain: chainsLeft 5 shows FADE_4, then
        // FADE_3, FADE_2, FADE_1, then TILE_REVERTING while the count runs down to -1. endChain
        // then resets this chain's own tiles to 5.
        for (FadingTile& f : fadingTiles_) {
            int code = TILE_REVERTING;
            switch (f.chainsLeft) {
            case 5: code = TILE_FADE_4; break;
            case 4: code = TILE_FADE_3; break;
            case 3: code = TILE_FADE_2; break;
            case 2: code = TILE_FADE_1; break;
            default: break;
            }
            setTile(cellIndex(f.row, f.col), code);
            if (f.chainsLeft > -1) --f.chainsLeft;  // stays put once the tile is back
        }

        if (n > longestLength_) {
            longestLength_ = n;
            longestLetters_ = letters;
        }
        endChain(true);
        h().playSound(SOUND_CHAIN, 1.0);
        settling_ = true;
        int lengthSound = n == 2 ? SOUND_LENGTH_2
            : n == 3             ? SOUND_LENGTH_3
            : n == 4             ? SOUND_LENGTH_4
                                 : SOUND_LENGTH_LONG;
        h().playSound(lengthSound, 1.0);
    }

    meterFullPreview_ = false;
    if (enterEnabled_) {
        enterEnabled_ = false;
        h().enterButton(false);
    }
    lastChainScore_ = chainScore_;
    // Reset after every submission so the next chain starts from zero; lastChainScore_ keeps this
    // one.
    if (chainScore_ != 0) h().addScore(chainScore_);
    chainScore_ = 0;
    if (isVaultLevelCleared()) levelWonCountdown_ = 30;
}

// Clears every arrow and chain mark, then walks the old chain. A cancelled chain only deselects
// its jewels; a resolved one steps each tile, shatters the jewel, hits its neighbours and empties
// it.
void Board::endChain(bool resolved) {
    bool anyArrow = false;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        anyArrow = anyArrow || arrowVisible_[cell];
        arrowVisible_[cell] = false;
        inChain_[cell] = false;
    }
    if (anyArrow) h().arrowsChanged();
    lastRow_ = lastCol_ = -1;

    int length = chainLength_;
    chainLength_ = 0;  // hooks below see the chain as gone
    for (int i = 0; i < length; ++i) {
        int r = chainRows_[i], c = chainCols_[i];
        int cell = cellIndex(r, c);
        if (!resolved) {
            deselectJewel(r, c);
            continue;
        }
        // A fading tile chained again restarts its countdown at 5 and returns to full colour.
        for (FadingTile& f : fadingTiles_)
            if (f.row == r && f.col == c) {
                f.chainsLeft = 5;
                h().tileColourReset(cell);
            }
        int t = tiles_[cell];
        // A reverting tile goes back to gold and joins the fading list only once. On a vault level
        // turnTile then finds gold already set and restarts the gold transition.
        if (t == TILE_REVERTING || isRevertingStage(t)) {
            setTile(cell, TILE_GOLD);
            if (fadingIndex(r, c) < 0) fadingTiles_.push_back({r, c, 5});
            turnTile(r, c);
        } else if (t == TILE_DOUBLE) {
            setTile(cell, TILE_PLAIN);
        } else if (t == TILE_TRIPLE) {
            setTile(cell, TILE_DOUBLE);
        } else if (t == TILE_PLAIN || t == TILE_VAULT_PLAIN) {
            turnTile(r, c);
            ++tilesTurned_;
        } else if (t == TILE_PAIR_SOURCE) {
            turnTile(r, c);
        } else if (t == TILE_STICKY) {
            setTile(cell, TILE_GOLD);
        }
        // The shatter hook runs while the jewel still holds its code, and the neighbours are hit
        // before this cell empties.
        deselectJewel(r, c);
        setOverlay(cell, OVERLAY_NONE);
        h().jewelShattered(cell);
        hitNeighbours(r, c);
        setJewel(cell, JEWEL_EMPTY);
        if (tiles_[cell] == TILE_PAIR_SOURCE) {
            spawnJewel(r, c, pairJewelKind());
            setJewelVisible(cell, true);
        }
    }
    if (!resolved && length > 0) h().meterGhostReset();
    if (enterEnabled_) {
        enterEnabled_ = false;
        h().enterButton(false);
    }
    meterFullPreview_ = false;
}

// Turns the tile gold only on vault levels; elsewhere the tile keeps its code.
void Board::turnTile(int row, int col) {
    if (!vault_) return;
    h().playSound(SOUND_TURN_GOLD, 1.0);
    int cell = cellIndex(row, col);
    // Re-entering gold restarts the gold transition.
    if (tiles_[cell] == TILE_GOLD) h().tileChanged(cell, TILE_GOLD, TILE_GOLD);
    setTile(cell, TILE_GOLD);
}

// A frozen neighbour thaws to plain; otherwise a rock jewel on it cracks one stage. A rock on a
// frozen tile is left alone by that hit.
void Board::hitNeighbours(int row, int col) {
    int around[6];
    int n = neighbourCells(row, col, around);
    for (int i = 0; i < n; ++i) {
        int cell = around[i];
        if (tiles_[cell] == TILE_FROZEN) {
            h().playSound(SOUND_THAW, 1.0);
            h().tileThawed(cell);
            setTile(cell, TILE_PLAIN);
        } else if (isRockJewel(jewels_[cell])) {
            crackRock(cellRow(cell), cellCol(cell));
        }
    }
}

// Rocks step by JEWEL_ROCK_STAGE_STEP up to JEWEL_ROCK_LAST; a hit on the last stage turns the
// rock into a glowing crystal, counted in crystalsMade_ like a timer-made one.
void Board::crackRock(int row, int col) {
    int cell = cellIndex(row, col);
    h().playSound(SOUND_ROCK, 1.0);
    int code = jewels_[cell];
    if (code + JEWEL_ROCK_STAGE_STEP <= JEWEL_ROCK_LAST) {
        setJewel(cell, code + JEWEL_ROCK_STAGE_STEP);
    } else {
        setJewel(cell, JEWEL_CRYSTAL);
        setOverlay(cell, OVERLAY_GLOW, 0);
        ++crystalsMade_;
    }
}

// The overlay is cleared whatever it was, so each bonus fires once.
void Board::activateJewelBonus(int row, int col) {
    int cell = cellIndex(row, col);
    switch (overlay_[cell]) {
    case OVERLAY_SLOW_THIEF:
        h().playSound(SOUND_SLOW_THIEF, 1.0);
        h().slowThiefBonus(cell);
        break;
    case OVERLAY_FIRE_TILE:
        collectCrystalCandidates();
        // An idle count (-1) counts as none, so every bonus gives four blasts.
        fireBlastCount_ = std::max(fireBlastCount_, 0) + 4;
        fireBlastDelay_ = 5;
        // With no cell to blast, the bonus is dropped at once.
        if (candidates_.empty()) {
            fireBlastDelay_ = -1;
            fireBlastCount_ = 0;
        }
        break;
    default: break;
    }
    setOverlay(cell, OVERLAY_NONE);
}

// Candidates are visible plain, double, triple or vault-plain tiles holding a visible jewel that
// is neither empty nor rainbow. The list is shuffled with 8 × size random swaps, so its front is
// the random pick.
int Board::collectCrystalCandidates() {
    candidates_.clear();
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        int t = tiles_[cell];
        if (!tileVisible_[cell]) continue;
        if (t != TILE_PLAIN && t != TILE_DOUBLE && t != TILE_TRIPLE && t != TILE_VAULT_PLAIN) continue;
        if (!jewelVisible_[cell] || jewels_[cell] == JEWEL_EMPTY || jewels_[cell] == JEWEL_RAINBOW) continue;
        candidates_.push_back(cell);
    }
    int size = static_cast<int>(candidates_.size());
    for (int i = 0; i < 8 * size; ++i) {
        int a = random_.nextInt(size - 1);
        int b = random_.nextInt(size - 1);
        std::swap(candidates_[a], candidates_[b]);
    }
    return size;
}

void Board::makeCrystal(int cell) {
    setJewel(cell, JEWEL_CRYSTAL);
    selected_[cell] = false;
    setOverlay(cell, OVERLAY_GLOW, 0);
    ++crystalsMade_;
}

// A timer reaching zero becomes -1, so it fires once; with no candidate left it is spent without
// making a crystal.
void Board::updateCrystalTimers() {
    for (int i = 0; i < CRYSTAL_TIMERS; ++i) {
        if (crystalTimers_[i] <= 0) continue;
        if (--crystalTimers_[i] != 0) continue;
        crystalTimers_[i] = -1;
        if (collectCrystalCandidates() == 0) continue;
        int cell = candidates_.front();
        h().offerCrystalTip();
        makeCrystal(cell);
        if (crystalsMade_ == 10 && h().profileInt("10CRYSTALS", 0) == 0) {
            h().setProfileInt("10CRYSTALS", 1);
            h().awardTrophy(7, "10CRYSTALS", lang::String("abcde"), chainScore_, level_);
        }
        h().crystalMade(cell, i);
        h().playSound(SOUND_CRYSTAL_TIMER, 0.8 + 0.05 * i);
        settling_ = true;
    }
}

// Blasts draw from candidates_, which updateCrystalTimers may have re-collected and reshuffled
// earlier in the tick. A single bonus (count 4, delay 5) blasts 5, 15, 25 and 35 ticks later, each
// taking and removing the front candidate; an emptied list stops them.
void Board::updateFireBlasts() {
    if (candidates_.empty()) fireBlastCount_ = fireBlastDelay_ = -1;
    if (fireBlastDelay_ > 0 && --fireBlastDelay_ == 0 && fireBlastCount_ > 0) {
        if (!candidates_.empty()) {
            int cell = candidates_.front();
            makeCrystal(cell);
            h().fireBlast(cell);
            candidates_.erase(candidates_.begin());
            settling_ = true;
            h().playSound(SOUND_FIRE_BLAST, 1.0);
        }
        --fireBlastCount_;
        fireBlastDelay_ = 10;
        if (fireBlastCount_ == 0) settling_ = true;
    }
}

// Crystal timers run before fire blasts, so a blast picks from the list a firing timer just
// refreshed.
void Board::playingTick(int tick) {
    revealStep();
    settleStep(tick);
    updateCrystalTimers();
    updateFireBlasts();
    shakeStep();
}

}  // namespace board
