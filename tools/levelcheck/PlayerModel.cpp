/*
 * Picks the player's chain by depth-first search over neighbouring cells. chooseChain resets the
 * per-board state, gives each cell its worth on a vault level, then searches from every cell the
 * player can take, each start with its own node budget. search extends the path only with jewels
 * that ChainState accepts; push and pop keep running totals of work, thaws, rock hits and bonuses
 * in step with the path, so value scores each prefix of two cells or more without rescanning.
 * chooseMove then drops short vault chains that do no work.
 */
#include "PlayerModel.h"

#include <algorithm>

#include "game/board/Board.h"
#include "game/board/ChainRules.h"

namespace levelcheck {

using namespace board;

// A plain colour is its own bit, e.g. code 3 gives 0x08; a pair gives two bits; crystals and
// rainbows match every colour.
std::uint8_t jewelColourMask(int code) {
    if (isColourJewel(code)) return static_cast<std::uint8_t>(1u << code);
    switch (code) {
    case JEWEL_PAIR_AB: return (1u << 1) | (1u << 2);
    case JEWEL_PAIR_CD: return (1u << 3) | (1u << 4);
    case JEWEL_PAIR_GF: return (1u << 7) | (1u << 6);
    case JEWEL_CRYSTAL:
    case JEWEL_RAINBOW: return ChainState::ANY;
    default: return 0;
    }
}

bool ChainState::accepts(int code) const {
    std::uint8_t m = jewelColourMask(code);
    // Colours, pairs and their mix: the sets of two different letters never
    // overlap, so sharing a colour is the game's "compatible".
    return m != 0 && (m & mask_) != 0;
}

ChainState ChainState::after(int code) const {
    ChainState next = *this;
    // A crystal leaves the mask alone: after colour 3 then a crystal, the next jewel must still
    // match bit 3.
    if (code == JEWEL_CRYSTAL) return next;
    next.mask_ = code == JEWEL_RAINBOW ? ANY : jewelColourMask(code);
    return next;
}

bool PlayerModel::canTake(const Board& b, int cell) {
    return b.tile(cell) != TILE_NONE && b.isJewelVisible(cell) && b.isTileVisible(cell) &&
        b.isCellSelectable(cellRow(cell), cellCol(cell)) && jewelColourMask(b.jewel(cell)) != 0;
}

namespace {

// Passes a tile still needs on a vault level, reverting tiles aside.
int passesNeeded(int tile) {
    switch (tile) {
    case TILE_PLAIN:
    case TILE_VAULT_PLAIN:
    case TILE_STICKY: return 1;
    case TILE_DOUBLE:
    case TILE_FROZEN: return 2;  // thaw, then turn
    case TILE_TRIPLE: return 3;
    default: return 0;
    }
}

// Reverting tiles are left for the end: turned too early they come back
// before the board is done.
constexpr int ENDGAME_PASSES = 4;

}  // namespace

void PlayerModel::push(int cell) {
    path_.push_back(cell);
    inPath_[cell] = true;
    work_ += workOf_[cell];
    // Each slow-thief jewel on the path adds 15, each fire tile 10.
    int mode = b_->overlayMode(cell);
    if (mode == OVERLAY_SLOW_THIEF) bonus_ += 15;
    else if (mode == OVERLAY_FIRE_TILE) bonus_ += 10;
    int around[6];
    int n = neighbourCells(cellRow(cell), cellCol(cell), around);
    for (int i = 0; i < n; ++i) {
        int o = around[i];
        // hits_ counts path cells touching each frozen cell, so a frozen cell beside three path
        // cells is one thaw; every touch of a rock counts as a hit.
        if (b_->tile(o) == TILE_FROZEN) {
            if (hits_[o]++ == 0) ++thaws_;
        } else if (isRockJewel(b_->jewel(o))) {
            ++rockHits_;
        }
    }
}

// Exact mirror of push, so every total is back to zero once the search unwinds.
void PlayerModel::pop(int cell) {
    path_.pop_back();
    inPath_[cell] = false;
    work_ -= workOf_[cell];
    int mode = b_->overlayMode(cell);
    if (mode == OVERLAY_SLOW_THIEF) bonus_ -= 15;
    else if (mode == OVERLAY_FIRE_TILE) bonus_ -= 10;
    int around[6];
    int n = neighbourCells(cellRow(cell), cellCol(cell), around);
    for (int i = 0; i < n; ++i) {
        int o = around[i];
        if (b_->tile(o) == TILE_FROZEN) {
            if (--hits_[o] == 0) --thaws_;
        } else if (isRockJewel(b_->jewel(o))) {
            --rockHits_;
        }
    }
}

double PlayerModel::value() const {
    int n = static_cast<int>(path_.size());
    // Vault: 10 per pass, 8 per thaw, 1 per cell. E.g. three cells with two passes and one thaw
    // score 20 + 8 + 3 = 31.
    if (vault_) return 10.0 * work_ + 8.0 * thaws_ + rockHits_ + bonus_ + n;
    return meterGainForLength(n) + 4.0 * thaws_ + rockHits_ + bonus_;
}

void PlayerModel::search(int cell, ChainState state) {
    // The budget check comes before counting the node, and it cuts off the whole branch.
    if (nodes_ >= startBudget_) return;
    ++nodes_;
    push(cell);
    // A single jewel is never scored.
    if (path_.size() >= 2) {
        double v = value();
        // Ties go to the shorter chain: it is quicker to build.
        if (v > bestValue_ || (v == bestValue_ && path_.size() < best_.size())) {
            bestValue_ = v;
            // On a vault level the chain's work counts its thaws too; on a normal level it stays
            // 0.
            bestWork_ = vault_ ? work_ + thaws_ : 0;
            best_ = path_;
        }
    }
    if (static_cast<int>(path_.size()) < p_.maxLength) {
        int around[6];
        int n = neighbourCells(cellRow(cell), cellCol(cell), around);
        for (int i = 0; i < n; ++i) {
            int o = around[i];
            // Cells already on the path are skipped, so no cell is used twice.
            if (inPath_[o] || !canTake(*b_, o)) continue;
            int code = b_->jewel(o);
            if (!state.accepts(code)) continue;
            search(o, state.after(code));
        }
    }
    pop(cell);
}

std::vector<int> PlayerModel::chooseChain(const Board& b) {
    b_ = &b;
    vault_ = b.isVault();
    path_.clear();
    best_.clear();
    // Starting at 0 means only a chain that scores above 0 is ever kept.
    bestValue_ = 0;
    bestWork_ = 0;
    nodes_ = 0;
    int remaining = 0;
    // Passes still needed over the whole board; always 0 on a normal level.
    for (int cell = 0; cell < CELL_COUNT; ++cell) remaining += vault_ ? passesNeeded(b.tile(cell)) : 0;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        int t = b.tile(cell);
        workOf_[cell] = 0;
        if (!vault_) continue;
        // At the end also reverted tiles, and gold ones about to revert, once more.
        const bool endgame = remaining <= ENDGAME_PASSES && (t == TILE_REVERTING || t == TILE_FADE_1);
        if (passesNeeded(t) > 0 || endgame) workOf_[cell] = 1;
    }
    work_ = thaws_ = rockHits_ = bonus_ = 0;
    std::fill(std::begin(inPath_), std::end(inPath_), false);
    std::fill(std::begin(hits_), std::end(hits_), 0);

    std::vector<int> starts;
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (canTake(b, cell)) starts.push_back(cell);
    if (starts.empty()) return {};
    // Every start cell gets its share of the attention.
    const long share = std::max<long>(64, p_.searchBudget / static_cast<long>(starts.size()));
    for (int cell : starts) {
        // The budget is counted from the nodes used so far, so a start that stops early passes
        // nothing on to the next.
        startBudget_ = nodes_ + share;
        search(cell, ChainState().after(b.jewel(cell)));
    }
    b_ = nullptr;
    return best_;
}

std::vector<int> PlayerModel::chooseMove(const Board& b) {
    std::vector<int> chain = chooseChain(b);
    // On a vault level a chain that does no work and has fewer than 6 cells is dropped, and the
    // caller shuffles instead.
    if (vault_ && bestWork_ == 0 && chain.size() < 6) chain.clear();
    return chain;
}

}  // namespace levelcheck
