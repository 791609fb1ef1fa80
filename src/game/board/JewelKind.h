#ifndef BRISKLANE_GAME_BOARD_JEWELKIND_H
#define BRISKLANE_GAME_BOARD_JEWELKIND_H

// Codes of the jewels that sit on board cells. A code is also the column of
// the jewel image strip: colours use columns 2k and 2k + 1, every other jewel
// columns k and k + 1.

namespace board {

enum JewelKind : int {
    JEWEL_EMPTY = 0,  // no jewel: the cell waits for a falling or new one
    JEWEL_COLOUR_FIRST = 1,  // colours 1..7, chain letters "a".."g"
    JEWEL_COLOUR_LAST = 7,
    JEWEL_ROCK = 15,  // first crack stage; each stage adds JEWEL_ROCK_STAGE_STEP
    JEWEL_CRYSTAL = 17,  // bridges colours in a chain
    JEWEL_RAINBOW = 19,  // matches anything
    JEWEL_PAIR_AB = 21,  // two-colour jewel of colours a and b
    JEWEL_PAIR_GF = 23,  // two-colour jewel of colours g and f
    JEWEL_PAIR_CD = 25,  // two-colour jewel of colours c and d
};

// Rock stages are 15, 42, 69 and 96: one image row (27 columns) apart.
inline constexpr int JEWEL_ROCK_STAGE_STEP = 27;
inline constexpr int JEWEL_ROCK_LAST = JEWEL_ROCK + 3 * JEWEL_ROCK_STAGE_STEP;

constexpr bool isColourJewel(int code) { return code >= JEWEL_COLOUR_FIRST && code <= JEWEL_COLOUR_LAST; }

constexpr bool isRockJewel(int code) { return code == 15 || code == 42 || code == 69 || code == 96; }

constexpr bool isPairJewel(int code) { return code == JEWEL_PAIR_AB || code == JEWEL_PAIR_GF || code == JEWEL_PAIR_CD; }

}  // namespace board

#endif
