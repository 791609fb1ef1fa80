#ifndef BRISKLANE_GAME_BOARD_TILEKIND_H
#define BRISKLANE_GAME_BOARD_TILEKIND_H

// Codes of the floor tiles of board cells. A code is also the frame of the
// tile strip that shows it.

namespace board {

enum TileKind : int {
    TILE_NONE = 0,  // no cell
    TILE_GOLD = 1,  // turned
    TILE_PLAIN = 2,  // not yet turned
    TILE_DOUBLE = 3,  // a chain makes it plain
    TILE_TRIPLE = 4,  // a chain makes it double
    TILE_FROZEN = 5,  // jewel locked until a neighbouring chain thaws it
    TILE_VAULT_PLAIN = 6,  // plain tile of a vault level
    TILE_STICKY = 7,  // jewel does not fall; chaining turns it gold
    TILE_REVERTING = 8,  // turns gold when chained, reverts over five chains
    TILE_PAIR_SOURCE = 9,  // always holds a two-colour jewel
    TILE_FADE_1 = 10,  // reverting stages on the way back: 13, 12, 11, 10, then 8
    TILE_FADE_2 = 11,
    TILE_FADE_3 = 12,
    TILE_FADE_4 = 13,
};

inline constexpr int TILE_KIND_COUNT = 14;

// Jewels never fall out of or through these cells.
constexpr bool isStopper(int tile) { return tile == TILE_FROZEN || tile == TILE_STICKY || tile == TILE_PAIR_SOURCE; }

constexpr bool isRevertingStage(int tile) { return tile >= TILE_FADE_1 && tile <= TILE_FADE_4; }

// Still to be turned gold on a vault level.
constexpr bool isUnturnedTile(int tile) { return tile >= TILE_PLAIN && tile <= TILE_REVERTING; }

}  // namespace board

#endif
