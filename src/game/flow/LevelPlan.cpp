/*
 * Turns a level index into the values a level start needs. These are image and music names built
 * from the header's formulas, the level's time with its bonuses, and the start kind. LevelPlan
 * gathers them with the board's bag rules from LevelRules.
 */
#include "game/flow/LevelPlan.h"

#include <algorithm>
#include <climits>

#include "game/board/LevelRules.h"

namespace flow {

std::string backgroundImage(int level) { return "+iBackGround" + std::to_string(backgroundNumber(level)); }

std::string levelMusic(int level) {
    if (isVaultLevel(level)) return "+musicBoss";
    // The three tunes cycle by level: level 4 gives "+music2". Vault levels always get the boss
    // tune.
    return "+music" + std::to_string(level % 3 + 1);
}

int levelTime(int level, int beatGame) {
    long long time = BASE_TIME;
    // The sum is built in long long so that beatGame × 100 cannot overflow before the clamp; a
    // beatGame of 0 or less adds nothing. Level 5 with beatGame 2 gives 450 + 200 + 200 = 850.
    if (beatGame >= 1) time += static_cast<long long>(BEATGAME_TIME) * beatGame;
    if (isVaultLevel(level)) time += VAULT_TIME;
    return static_cast<int>(std::min<long long>(time, INT_MAX));  // a huge count of games beaten
}

LevelStart levelStartKind(int level, int savedGuilty) {
    // A case check comes before the end check. A savedGuilty outside 0..5 means no case is open.
    if (isVaultLevel(level) && savedGuilty >= 0 && savedGuilty < CASE_SUSPECTS) return LevelStart::Detective;
    if (level >= LEVEL_COUNT) return LevelStart::GameEnd;
    return LevelStart::Play;
}

LevelPlan LevelPlan::of(int level, int tableGoal, int beatGame) {
    LevelPlan p;
    p.level = level;
    p.vault = isVaultLevel(level);
    p.shownNumber = displayedLevel(level);
    p.time = levelTime(level, beatGame);
    p.goal = board::meterGoal(tableGoal, beatGame);
    p.background = backgroundNumber(level);
    p.backgroundImage = flow::backgroundImage(level);
    p.music = levelMusic(level);
    p.colours = board::jewelColours(level);
    p.rocks = board::bagHasRocks(level);
    p.rainbows = board::bagHasRainbows(level);
    p.slowThiefJewels = board::hasSlowThiefJewels(level);
    p.fireTileJewels = board::hasFireTileJewels(level);
    p.allowanceGrowth = board::growsAllowances(level);
    // True only for level 59 and above.
    p.lastLevel = level + 1 > LEVEL_COUNT - 1;
    return p;
}

}  // namespace flow
