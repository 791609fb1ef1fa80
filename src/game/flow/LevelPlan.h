#ifndef BRISKLANE_GAME_FLOW_LEVELPLAN_H
#define BRISKLANE_GAME_FLOW_LEVELPLAN_H

// The level calendar: what each of the 60 levels of a game gives — vault or
// normal level, the number shown for it, its time, meter goal, background,
// music and the jewels its bag holds — and what a level start turns into
// (the detective screen, the end of the game, or play).

#include <string>

namespace flow {

inline constexpr int LEVEL_COUNT = 60;  // indices 0..59; 60 is the end of the game

inline constexpr int BASE_TIME = 450;  // time units of a normal level
inline constexpr int BEATGAME_TIME = 100;  // more per completed game
inline constexpr int VAULT_TIME = 200;  // more on a vault level
inline constexpr int TIME_STEP = 3;  // units lost per time step
inline constexpr int TIME_STEP_FRAMES = 40;  // frames between time steps
inline constexpr int SHUFFLE_COST = 2;  // units a shuffle costs
inline constexpr int SLOW_THIEF_TIME = 10;  // units a slow-thief jewel gives
inline constexpr int INTRO_FRAMES = 70;  // intro countdown of a normal level
inline constexpr int CASE_SUSPECTS = 6;  // suspects in a case; "SAVEDGUILTY" is 0..5

// Every sixth level from the sixth on: 5, 11, 17, ..., 59.
constexpr bool isVaultLevel(int level) { return level > 3 && (level + 1) % 6 == 0; }
// The number the "Level" display shows; vault levels are not counted, so
// normal levels run 1..50.
constexpr int displayedLevel(int level) { return level + 1 - level / 6; }
// 1..5: levels 0..5 use 2, 6..11 use 3, ..., 24..29 use 1, and so on.
constexpr int backgroundNumber(int level) { return (level / 6 + 1) % 5 + 1; }
// "+iBackGround1".."+iBackGround5".
std::string backgroundImage(int level);
// "+music1".."+music3" by level, "+musicBoss" on a vault level.
std::string levelMusic(int level);
// Time units of a level: 450, +100 per completed game, +200 on a vault level
// (at most INT_MAX).
int levelTime(int level, int beatGame);

// What starting a level leads to.
enum class LevelStart {
    Play,  // the board and the race start
    Detective,  // a vault level with a case open: the detective screen first
    GameEnd,  // past the sixtieth level: progress is reset, back to the menu
};
// savedGuilty is the profile's "SAVEDGUILTY" value: the thief's place among
// the six suspects of the open case (0..5), -1 when no case is open.
LevelStart levelStartKind(int level, int savedGuilty);

// Everything the calendar says about one level; the board's share comes
// from the board's own rules (game/board/LevelRules.h).
struct LevelPlan {
    int level = 0;
    bool vault = false;
    int shownNumber = 1;
    int time = BASE_TIME;
    int goal = 1;
    int background = 2;
    std::string backgroundImage;
    std::string music;
    int colours = 5;
    bool rocks = false;  // rocks in the bag
    bool rainbows = false;  // rainbow jewels in the bag
    bool slowThiefJewels = false;  // "BonusLife" jewels
    bool fireTileJewels = false;  // "BonusFireTile" jewels
    bool allowanceGrowth = false;  // +3 hints and shuffles unless a retry
    bool lastLevel = false;  // winning it completes the game

    static LevelPlan of(int level, int tableGoal, int beatGame);
};

}  // namespace flow

#endif
