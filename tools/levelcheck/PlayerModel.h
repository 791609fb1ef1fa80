#ifndef BRISKLANE_TOOLS_LEVELCHECK_PLAYERMODEL_H
#define BRISKLANE_TOOLS_LEVELCHECK_PLAYERMODEL_H

// A player at a human pace, for the level checker. It looks only at what the
// screen shows (tiles, visible jewels, their bonus overlays), searches the
// board for chains and picks the one it likes best: long chains on a normal
// level, chains over tiles still to turn on a vault level, with extra value
// for slow-thief and fire-tile jewels, ice to thaw and rocks to crack.
// Crystals, rainbows and two-colour jewels join chains by the game's rules.
//
//   levelcheck::PlayerModel player(params);
//   std::vector<int> cells = player.chooseMove(board);    // empty: shuffle
//   int ticks = player.chainTicks(cells.size());          // time it takes

#include <cstdint>
#include <vector>

namespace board {
class Board;
}

namespace levelcheck {

struct PlayerParams {
    int thinkTicks = 75;  // looking for a chain (ticks of 40 ms): 3 s
    int ticksPerJewel = 10;  // dragging over one jewel: 0.4 s
    int maxLength = 10;  // the longest chain it will look for
    int searchBudget = 4000;  // cells it will consider per chain
};

// Letter classes of chainable jewels as bit masks of the colours they match:
// a colour its own bit, a two-colour jewel both of its colours, a rainbow or
// a crystal every colour. Zero for anything that cannot join a chain.
std::uint8_t jewelColourMask(int code);

// The chain-validity state after a prefix: the colours the next jewel must
// match. Crystals keep it (they carry the letter before them), rainbows open
// it, anything else sets it to the jewel's mask. Equivalent to the game's
// isChainValid for chains of chainable jewels.
class ChainState {
public:
    static constexpr std::uint8_t ANY = 0xFE;  // bits 1..7
    bool accepts(int code) const;
    // The state after `code` joins (call only when accepts(code)).
    ChainState after(int code) const;
    std::uint8_t mask() const { return mask_; }

private:
    std::uint8_t mask_ = ANY;
};

class PlayerModel {
public:
    explicit PlayerModel(const PlayerParams& params = {}) : p_(params) {}
    const PlayerParams& params() const { return p_; }

    // The chain the player would build on this board, as cell indices in
    // order; empty when it sees no chain of two jewels or more.
    std::vector<int> chooseChain(const board::Board& b);
    // The move the player makes: that chain, or empty when it would rather
    // shuffle (no chain at all, or on a vault level a short chain that turns
    // no tile; a long one still makes crystals on unturned tiles).
    std::vector<int> chooseMove(const board::Board& b);
    // Ticks from the board coming to rest to the chain's release.
    int chainTicks(int length) const { return p_.thinkTicks + p_.ticksPerJewel * length; }
    // What the last chooseChain weighed its chain at, and how many cells it looked at.
    double lastValue() const { return bestValue_; }
    // Passes over tiles still to turn (and ice thawed) the last chosen chain makes.
    int lastWork() const { return bestWork_; }
    long lastNodes() const { return nodes_; }

    // Whether the player can see and pick up the jewel of a cell.
    static bool canTake(const board::Board& b, int cell);

private:
    void search(int cell, ChainState state);
    double value() const;
    void push(int cell);
    void pop(int cell);

    PlayerParams p_;
    const board::Board* b_ = nullptr;
    bool vault_ = false;
    std::vector<int> path_;
    std::vector<int> best_;
    double bestValue_ = 0;
    int bestWork_ = 0;
    int workOf_[170] = {};  // what a pass over each cell is worth on a vault level
    long nodes_ = 0;
    long startBudget_ = 0;
    bool inPath_[170] = {};
    int hits_[170] = {};  // how many path cells touch each cell
    int work_ = 0;  // passes over tiles still to turn
    int thaws_ = 0;  // distinct frozen cells next to the path
    int rockHits_ = 0;  // crack hits on rocks next to the path
    int bonus_ = 0;  // bonus overlays on the path
};

}  // namespace levelcheck

#endif
