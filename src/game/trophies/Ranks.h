// The police ranks the running score earns, and the trophy keys in order.
#ifndef BRISKLANE_GAME_TROPHIES_RANKS_H
#define BRISKLANE_GAME_TROPHIES_RANKS_H

namespace trophies {

inline constexpr int RANK_COUNT = 10;
inline constexpr int TROPHY_COUNT = 9;

// The rank (0..9) of a score.
int rankOf(int score);
// The score at which rank + 1 begins; 5,000,000 for rank 8, 9 and any
// value outside 0..7.
int rankThreshold(int rank);
// Width of the filled rank strip for a rank: 96, 137, ... 394 pixels for
// ranks 1..8, fullWidth for rank 9 and above, 0 below rank 1.
int rankStripWidth(int rank, int fullWidth);

}  // namespace trophies

#endif
