// What a level's number decides on the board: the colours and the extras in
// its jewel bag, the bonus jewels that can fall, the allowance growth, the
// meter goal, and the tip (with its demonstration jewels) a level opens with.
// The board plays by these; the level calendar (flow::LevelPlan) reads them.
#ifndef BRISKLANE_GAME_BOARD_LEVELRULES_H
#define BRISKLANE_GAME_BOARD_LEVELRULES_H

#include "game/board/JewelKind.h"

namespace board {

// Jewel colours the bag draws from: 5, 6, 5, 7 or 6 by level.
constexpr int jewelColours(int level) {
    if (level <= 10) return 5;
    if (level <= 25) return 6;
    if (level <= 29) return 5;
    if (level <= 44) return 7;
    return 6;
}
constexpr bool bagHasRocks(int level) { return level >= 18; }
constexpr bool bagHasRainbows(int level) { return level >= 8; }
// "BonusLife" jewels can fall.
constexpr bool hasSlowThiefJewels(int level) { return level >= 14; }
// "BonusFireTile" jewels can fall.
constexpr bool hasFireTileJewels(int level) { return level >= 21; }
// +3 hints and shuffles when the level is started without a retry.
constexpr bool growsAllowances(int level) { return level % 5 == 0; }

// The goal the meter must reach: the table value, times the number of
// completed games once there is one, never below 1 (a missing table entry
// would end the level at once and divide by zero) and never past INT_MAX.
constexpr int meterGoal(int tableGoal, int beatGame) {
    long long goal = tableGoal;
    if (beatGame >= 1) goal *= beatGame;
    if (goal < 1) return 1;
    if (goal > 0x7fffffff) return 0x7fffffff;
    return static_cast<int>(goal);
}

// The tip a level opens with while the game was never completed, and the
// jewels laid at cells (2, 9) and (2, 7) to show it.
struct Demonstration {
    int step = -1;  // tutorial step, -1 none
    int jewel = -1;  // jewel code laid, -1 the cells stay as dealt
    bool slowThief = false;  // the laid jewels carry the slow-thief overlay
};
constexpr Demonstration demonstrationOf(int level) {
    switch (level) {
    case 1: return {25, -1, false};
    case 5: return {13, -1, false};
    case 6: return {8, -1, false};
    case 8: return {9, JEWEL_RAINBOW, false};
    case 12: return {10, -1, false};
    case 14: return {11, 2, true};
    case 18: return {12, JEWEL_ROCK, false};
    default: return {};
    }
}

}  // namespace board

#endif
