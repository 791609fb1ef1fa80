/*
 * Maps a score to a police rank by walking the ascending thresholds, and gives a rank's next
 * threshold and its strip width.
 */
#include "game/trophies/Ranks.h"

namespace trophies {

namespace {

// Score at which rank r + 1 begins, r = 0..8.
constexpr int kNextRankAt[9] = {75000, 200000, 300000, 450000, 750000, 1000000, 2500000, 3500000, 5000000};
constexpr int kStripWidths[8] = {96, 137, 179, 224, 265, 307, 351, 394};

}  // namespace

int rankOf(int score) {
    int rank = 0;
    while (rank < RANK_COUNT - 1 && score >= kNextRankAt[rank]) ++rank;
    return rank;
}

int rankThreshold(int rank) {
    if (rank < 0 || rank > 7) return 5000000;
    return kNextRankAt[rank];
}

int rankStripWidth(int rank, int fullWidth) {
    if (rank < 1) return 0;
    if (rank >= 9) return fullWidth;
    return kStripWidths[rank - 1];
}

}  // namespace trophies
