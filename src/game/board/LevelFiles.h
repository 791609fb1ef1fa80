#ifndef BRISKLANE_GAME_BOARD_LEVELFILES_H
#define BRISKLANE_GAME_BOARD_LEVELFILES_H

// Reading the level files of the pack folder "boards": "offsets.dat" (60
// board offsets), "life.dat" (60 meter goals) and "board<N>.txt" (the tile
// codes of level N, 17 numbers per row, 10 rows).
//
// All three are read with the number-parsing tokenizer and its default
// classes. Readers never throw: a damaged stream keeps what was read before
// the damage and reports it.

#include "lang/String.h"

class InputStream;

namespace board {

inline constexpr int LEVEL_COUNT = 60;
inline constexpr int OFFSET_SLOTS = 100;

// Pack item names (without the pack prefix "+").
inline constexpr const char* OFFSETS_FILE = "boards\\offsets.dat";
inline constexpr const char* GOALS_FILE = "boards\\life.dat";
// "boards\board" + level + ".txt".
lang::String boardFileName(int level);

// A number token's value truncated toward zero and held within int.
int truncateNumber(double value);

// Reads count values: each token gives one, a number its truncated value,
// any other token or the end of the stream 0. Returns false when the stream
// failed part-way (the rest then reads as 0). A null stream reads all zeros.
bool readLevelValues(InputStream* in, int* out, int count);

// The outcome of reading a board file.
struct BoardFileResult {
    int numbersRead = 0;  // numbers taken into cells (at most 170)
    int tileCount = 0;  // cells with a tile
    bool complete = false;  // all 170 cells were given
    bool damaged = false;  // the stream failed part-way
    bool badCodes = false;  // a code outside 0..13 was read (stored as 0)
};

// Fills tiles[0..169] from the stream: words are skipped, the 17th number of
// every row is read and discarded (column 16 holds no cell), 1 becomes 2, and
// on a vault level 2 becomes 6. Codes outside 0..13 become 0. Cells the file
// does not reach are set to 0.
BoardFileResult readBoardFile(InputStream* in, bool vaultLevel, int* tiles);

// Opens a pack item as a stream (empty when the item is missing); the caller
// releases it. Sets *found.
InputStream* openPackItem(const lang::String& name, bool* found);

// The first level file the game cannot be played from (missing, damaged, or a
// board without a tile), or "" when every one is sound.
lang::String firstUnplayableLevelFile();

}  // namespace board

#endif
