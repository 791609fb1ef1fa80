#include "game/flow/LevelPlan.h"

namespace flow {

std::string backgroundImage(int level) {
    return "+iBackGround" + std::to_string(backgroundNumber(level));
}

std::string levelMusic(int level) {
    if (isVaultLevel(level)) return "+musicBoss";
    return "+music" + std::to_string(level % 3 + 1);
}

int levelTime(int level, int beatGame) {
    int time = BASE_TIME;
    if (beatGame >= 1) time += BEATGAME_TIME * beatGame;
    if (isVaultLevel(level)) time += VAULT_TIME;
    return time;
}

int levelGoal(int tableGoal, int beatGame) {
    long long goal = tableGoal;
    if (beatGame >= 1) goal *= beatGame;
    if (goal < 1) return 1;
    if (goal > 0x7fffffff) return 0x7fffffff;
    return static_cast<int>(goal);
}

int jewelColours(int level) {
    if (level <= 10) return 5;
    if (level <= 25) return 6;
    if (level <= 29) return 5;
    if (level <= 44) return 7;
    return 6;
}

LevelStart levelStartKind(int level, int savedGuilty) {
    if (isVaultLevel(level) && savedGuilty >= 0 && savedGuilty <= 25) return LevelStart::Detective;
    if (level >= LEVEL_COUNT) return LevelStart::GameEnd;
    return LevelStart::Play;
}

LevelPlan LevelPlan::of(int level, int tableGoal, int beatGame) {
    LevelPlan p;
    p.level = level;
    p.vault = isVaultLevel(level);
    p.shownNumber = displayedLevel(level);
    p.time = levelTime(level, beatGame);
    p.goal = levelGoal(tableGoal, beatGame);
    p.background = backgroundNumber(level);
    p.backgroundImage = flow::backgroundImage(level);
    p.music = levelMusic(level);
    p.colours = jewelColours(level);
    p.rocks = level >= 18;
    p.rainbows = level >= 8;
    p.slowThiefJewels = level >= 14;
    p.fireTileJewels = level >= 21;
    p.allowanceGrowth = level % 5 == 0;
    p.lastLevel = level + 1 > LEVEL_COUNT - 1;
    return p;
}

}  // namespace flow
