#ifndef BRISKLANE_TOOLS_LEVELCHECK_LEVELRUN_H
#define BRISKLANE_TOOLS_LEVELCHECK_LEVELRUN_H

// One level played from start to end by the player model, on the game's own
// board and race code with no window, no sound and no clock: ticks of 40 ms
// are stepped as fast as they compute. The level files come from the
// registered data pack (see LevelSource.h).
//
//   levelcheck::RunResult r = levelcheck::playLevel(12, seed, params);

#include <cstdint>
#include <string>
#include <vector>

#include "PlayerModel.h"

namespace levelcheck {

struct RunOptions {
    PlayerParams player;
    int goal = 0;  // meter goal in place of the level table's; 0 keeps the table's
    int tickLimit = 100000;  // safety stop; a level ends long before
};

struct RunResult {
    bool won = false;
    bool lost = false;  // the thief escaped (neither: stopped at the tick limit)
    int ticks = 0;  // ticks until the level was won or lost
    double timeShare = 1.0;  // share of the level's time used (1 when lost)
    int chains = 0;
    int longest = 0;
    int crystalsMade = 0;
    int shuffles = 0;
    int meter = 0;  // meter value at the end
    int goal = 0;
    int tilesLeft = 0;  // vault level: tiles still to turn at the end
    std::vector<int> leftCells;  // ... and their cells
    std::vector<int> shutCells;  // cells no jewel falls or drops into at the start
    std::string fileProblem;  // what is wrong with the level's files, "" when nothing
    int slowThiefJewels = 0;
};

// Cells of the board that gravity never refills (pair sources refill
// themselves and do not count), as the fall paths stand.
std::vector<int> cellsNeverRefilled(const board::Board& b);

RunResult playLevel(int level, std::uint32_t seed, const RunOptions& options = {});

}  // namespace levelcheck

#endif
