/*
 * Checks the level calendar functions and the Race that runs a level's clock, meter, thief and
 * ending. The race tests give Race a FakeBoard, whose meter value, goal, win countdown, vault and
 * crystal flags they set by hand, and a Recorder that logs every listener call. The fixture's tick
 * calls Race in the canvas's order: updateRace, updateSlowThief, then by state stepWinCountdown
 * before checkLevelEnd, a second updateRace when won, or escapeFrame when lost. The frame number
 * passed in rises by one per tick, so tests that wait for a step frame depend on it. PlainBoard
 * checks the BoardOf adapter on a board with no virtual base.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/board/LevelRules.h"
#include "game/flow/LevelPlan.h"
#include "game/flow/Race.h"

namespace {

using namespace flow;

// ---------------------------------------------------------------- calendar

struct CalendarRow {
    int level;
    // True for the vault rows; each of them expects "+musicBoss" and 650 time units against 450
    // for an ordinary level.
    bool vault;
    // The number the player sees; a vault row shows the number of the ordinary level after it, so
    // level 5 shows 6, as level 6 does, and level 59 shows 51.
    int shown;
    int time;  // no completed game
    int timeBeat2;  // two completed games
    // Background index; the expected image name is built from it, and it moves on after each vault
    // level (2 up to level 5, 3 from level 6, 4 from level 12).
    int background;
    const char* music;
    int colours;
};

// Every row is checked against a plan made with no completed games; the time is the one field also
// read with two completed games.
TEST(LevelCalendar, ParametersOfEachKindOfLevel) {
    const CalendarRow rows[] = {
        {0, false, 1, 450, 650, 2, "+music1", 5},     {1, false, 2, 450, 650, 2, "+music2", 5},
        {4, false, 5, 450, 650, 2, "+music2", 5},     {5, true, 6, 650, 850, 2, "+musicBoss", 5},
        {6, false, 6, 450, 650, 3, "+music1", 5},     {10, false, 10, 450, 650, 3, "+music2", 5},
        {11, true, 11, 650, 850, 3, "+musicBoss", 6}, {12, false, 11, 450, 650, 4, "+music1", 6},
        {23, true, 21, 650, 850, 5, "+musicBoss", 6}, {24, false, 21, 450, 650, 1, "+music1", 6},
        {26, false, 23, 450, 650, 1, "+music3", 5},   {30, false, 26, 450, 650, 2, "+music1", 7},
        {44, false, 38, 450, 650, 4, "+music3", 7},   {45, false, 39, 450, 650, 4, "+music1", 6},
        {58, false, 50, 450, 650, 1, "+music2", 6},   {59, true, 51, 650, 850, 1, "+musicBoss", 6},
    };
    for (const CalendarRow& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        // The third argument is the completed-game count that the time and timeBeat2 columns
        // depend on.
        const LevelPlan p = LevelPlan::of(r.level, 300, 0);
        EXPECT_EQ(p.vault, r.vault);
        EXPECT_EQ(p.shownNumber, r.shown);
        EXPECT_EQ(p.time, r.time);
        EXPECT_EQ(LevelPlan::of(r.level, 300, 2).time, r.timeBeat2);
        EXPECT_EQ(p.background, r.background);
        EXPECT_EQ(p.backgroundImage, "+iBackGround" + std::to_string(r.background));
        EXPECT_EQ(p.music, r.music);
        EXPECT_EQ(p.colours, r.colours);
        // Only level 59, the final vault, is expected to be the last level.
        EXPECT_EQ(p.lastLevel, r.level == 59);
    }
}

TEST(LevelCalendar, TenVaultLevelsAndFiftyNumberedOnes) {
    std::vector<int> vaults;
    int lastShown = 0;
    // Every level from 0 to LEVEL_COUNT - 1 is either a vault or takes the next displayed number,
    // with no gap and no repeat.
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        if (isVaultLevel(level)) {
            vaults.push_back(level);
        } else {
            EXPECT_EQ(displayedLevel(level), lastShown + 1) << "level " << level;
            lastShown = displayedLevel(level);
        }
    }
    // Vaults fall on every sixth level from 5, so each group of six is five ordinary levels and
    // then a vault.
    EXPECT_EQ(vaults, (std::vector<int>{5, 11, 17, 23, 29, 35, 41, 47, 53, 59}));
    // Ten vaults leave fifty numbered levels, the last shown as 50.
    EXPECT_EQ(lastShown, 50);
}

// Each pair brackets the first level on which a bag feature appears, or, for allowance growth, the
// last level (55) on which it still applies.
TEST(LevelCalendar, BagContentsGrowWithTheLevel) {
    const LevelPlan l7 = LevelPlan::of(7, 1, 0), l8 = LevelPlan::of(8, 1, 0);
    EXPECT_FALSE(l7.rainbows);
    EXPECT_TRUE(l8.rainbows);
    EXPECT_FALSE(LevelPlan::of(13, 1, 0).slowThiefJewels);
    EXPECT_TRUE(LevelPlan::of(14, 1, 0).slowThiefJewels);
    EXPECT_FALSE(LevelPlan::of(17, 1, 0).rocks);
    EXPECT_TRUE(LevelPlan::of(18, 1, 0).rocks);
    EXPECT_FALSE(LevelPlan::of(20, 1, 0).fireTileJewels);
    EXPECT_TRUE(LevelPlan::of(21, 1, 0).fireTileJewels);
    EXPECT_TRUE(LevelPlan::of(0, 1, 0).allowanceGrowth);
    EXPECT_TRUE(LevelPlan::of(55, 1, 0).allowanceGrowth);
    EXPECT_FALSE(LevelPlan::of(56, 1, 0).allowanceGrowth);
}

TEST(LevelCalendar, GoalIsScaledByCompletedGamesAndNeverZero) {
    // The goal is the base times the completed-game count, with zero or one game leaving it as it
    // is: 300 with three games is 900.
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{300, 0}, 300},
        {{300, 1}, 300},
        {{300, 3}, 900},
        {{0, 0}, 1},
        {{0, 4}, 1},
        {{-20, 0}, 1},
        {{2000000000, 2}, 0x7fffffff},
    };
    // A base of zero or below becomes 1, and 2,000,000,000 doubled stops at INT_MAX instead of
    // wrapping.
    for (const auto& [in, goal] : cases)
        EXPECT_EQ(board::meterGoal(in.first, in.second), goal) << in.first << " x" << in.second;
}

TEST(LevelCalendar, TimeGrowsWithCompletedGamesAndNeverOverflows) {
    // A vault level shows the vault bonus adding to the completed-game bonus in the overflow case.
    const int vault = 5;  // the first vault level
    ASSERT_TRUE(flow::isVaultLevel(vault));
    // An ordinary level gets 450 units and a vault 650, plus 100 per completed game (two games
    // give 650); a negative count counts as none and huge counts stop at INT_MAX.
    const std::pair<std::pair<int, int>, int> cases[] = {
        {{1, 0}, 450},  {{1, 2}, 650},           {{vault, 0}, 650},
        {{1, -5}, 450}, {{1, INT_MAX}, INT_MAX}, {{vault, INT_MAX / 100}, INT_MAX},
    };
    for (const auto& [in, time] : cases)
        EXPECT_EQ(flow::levelTime(in.first, in.second), time) << "level " << in.first << " x" << in.second;
}

TEST(LevelCalendar, WhatALevelStartLeadsTo) {
    struct Case {
        int level, savedGuilty;
        LevelStart kind;
    };
    // A vault level with a saved guilty number from 0 to 5 opens the detective scene; -1 or 6 and
    // above plays the level; ordinary levels always play; level 60, one past the last, ends the
    // game whatever is saved.
    const Case cases[] = {
        {0, 0, LevelStart::Play},      {4, 3, LevelStart::Play},      {5, -1, LevelStart::Play},
        {5, 0, LevelStart::Detective}, {5, 5, LevelStart::Detective}, {5, 6, LevelStart::Play},
        {5, 25, LevelStart::Play},     {6, 3, LevelStart::Play},      {59, 4, LevelStart::Detective},
        {59, -1, LevelStart::Play},    {60, -1, LevelStart::GameEnd}, {60, 10, LevelStart::GameEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelStartKind(c.level, c.savedGuilty), c.kind) << c.level << " guilty " << c.savedGuilty;
}

// ---------------------------------------------------------------- race

struct FakeBoard : RaceBoard {
    // The meter value the race reads; tests set it directly or through raiseMeter.
    int value = 0;
    int goalValue = 300;
    // -1 means no win is pending; a positive value is the frames left before the level counts as
    // won.
    int countdown = -1;
    bool cleared = false;
    // While true, the race neither lets time-out end the level at zero nor starts a vault win.
    bool crystalRunning = false;
    // A positive delay holds the loss at time zero; -1 and 0 let it through.
    int fireDelay = -1;

    int meterValue() const override { return value; }
    int meterGoal() const override { return goalValue; }
    int levelWonCountdown() const override { return countdown; }
    void setLevelWonCountdown(int frames) override { countdown = frames; }
    bool isVaultLevelCleared() const override { return cleared; }
    bool anyCrystalTimerRunning() const override { return crystalRunning; }
    int fireBlastDelay() const override { return fireDelay; }

    // What a resolved chain does on a normal level.
    void raiseMeter(int v) {
        value = v;
        // Reaching the goal starts the grace countdown here; on a vault level the race starts it
        // itself once the board is cleared.
        if (value >= goalValue) countdown = WIN_GRACE_FRAMES;
    }
};

// Stores every listener call so a test can check how often each came and with which values.
struct Recorder : RaceListener {
    int won = 0, lost = 0, dropIns = 0, tutorials = 0, pulses = 0, diamondFrames = 0, clockDone = 0;
    std::vector<std::string> music;
    std::vector<int> sounds, thief, meter, escape, clockFrames;
    // alarms holds (shake, fade) pairs and states holds (new, previous) state pairs.
    std::vector<std::pair<int, int>> alarms, states;

    void levelWon() override { ++won; }
    void levelLost() override { ++lost; }
    void stateEntered(int s, int prev) override { states.emplace_back(s, prev); }
    void switchMusic(const char* name) override { music.emplace_back(name); }
    void playSound(int i) override { sounds.push_back(i); }
    void meterDropIn() override { ++dropIns; }
    void introTutorial() override { ++tutorials; }
    void thiefMoved(int x) override { thief.push_back(x); }
    void alarm(int shake, int fade) override { alarms.emplace_back(shake, fade); }
    void treasurePulse() override { ++pulses; }
    void meterMoved(int y) override { meter.push_back(y); }
    void diamondMeter() override { ++diamondFrames; }
    void slowThiefStep(int frame) override { clockFrames.push_back(frame); }
    void slowThiefDone() override { ++clockDone; }
    void escapeStep(int c) override { escape.push_back(c); }

    // Counts how many times one sound number was played.
    int count(int sound) const {
        int n = 0;
        for (int s : sounds) n += s == sound;
        return n;
    }
};

// Drives the race the way the canvas's tick does.
class RaceTest : public ::testing::Test {
protected:
    FakeBoard board;
    Recorder rec;
    // Declared after board and rec, so both exist when the race is built from them.
    Race race{board, &rec};
    // Passed to the race as the current frame; only tick advances it, after all the calls of that
    // tick.
    long long frame = 0;
    // Passed to stepWinCountdown; while true the win countdown holds at 5.
    bool popup = false;
    // Passed to updateRace; while true the intro and the clock stand still.
    bool frozen = false;
    // Upper bound for the clock frames that slowThiefStep reports.
    int clockFrameCount = 8;

    // Resets only the board fields a level can leave behind; goalValue, crystalRunning and
    // fireDelay carry over, so a test sets them before or between starts.
    void start(int level, int beat = 0) {
        board.value = 0;
        board.countdown = -1;
        board.cleared = false;
        // startLevel leaves the state at STARTUP, so the fixture enters play itself.
        race.startLevel(level, beat);
        race.setGameState(STATE_PLAYING);
    }
    void tick() {
        race.updateRace(frame, frozen);
        race.updateSlowThief(frame, clockFrameCount);
        switch (race.gameState()) {
        case STATE_PLAYING:
            // The countdown steps before checkLevelEnd, so a countdown that checkLevelEnd starts
            // takes its first step on the next tick.
            race.stepWinCountdown(popup);
            race.checkLevelEnd();
            break;
        // A second updateRace in the won state, so the diamond meter advances twice per tick.
        case STATE_LEVEL_WON: race.updateRace(frame, frozen); break;
        case STATE_LEVEL_LOST: race.escapeFrame(); break;
        default: break;
        }
        // Advanced after the calls, so the first tick runs frame 0.
        ++frame;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Runs until the intro is over (the race proper runs from the next tick).
    void skipIntro() {
        while (race.introCountdown() > 0) tick();
    }
};

TEST_F(RaceTest, LevelStartSetsTimeAndEntersPlaying) {
    start(7, 1);
    // 450 units plus 100 for the one completed game.
    EXPECT_EQ(race.timeTotal(), 550);
    EXPECT_EQ(race.timeLeft(), 550);
    EXPECT_EQ(race.introCountdown(), INTRO_FRAMES);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    EXPECT_EQ(race.previousState(), STATE_STARTUP);
    EXPECT_EQ(race.thiefX(), THIEF_START_X);
    // startLevel records no state change of its own; only the entry into play appears.
    ASSERT_EQ(rec.states.size(), 1u);
    EXPECT_EQ(rec.states[0], std::make_pair(int(STATE_PLAYING), int(STATE_STARTUP)));
}

TEST_F(RaceTest, IntroDropsTheMeterAtFiftyNineAndOpensTheTutorialOnLevelZero) {
    start(0);
    // Ten ticks take the intro from 70 to 60, one short of the drop-in.
    ticks(10);
    EXPECT_EQ(rec.dropIns, 0);
    tick();  // 70 -> 59
    EXPECT_EQ(rec.dropIns, 1);
    ticks(48);  // down to 11
    EXPECT_EQ(rec.tutorials, 0);
    // The tutorial opens when the countdown reaches 10, on level 0 only.
    tick();  // 10
    EXPECT_EQ(rec.tutorials, 1);
    // Neither the thief nor the meter reports a move during the intro.
    EXPECT_TRUE(rec.thief.empty());
    EXPECT_TRUE(rec.meter.empty());

    // While the tutorial shows, the race stands still.
    frozen = true;
    // Both are recorded so the frozen ticks can be shown to change neither.
    const int intro = race.introCountdown(), time = race.timeLeft();
    ticks(200);
    EXPECT_EQ(race.introCountdown(), intro);
    EXPECT_EQ(race.timeLeft(), time);

    // Level 1 gets no tutorial, though 70 ticks cover its whole intro.
    start(1);
    rec.tutorials = 0;
    frozen = false;
    ticks(70);
    EXPECT_EQ(rec.tutorials, 0);
}

TEST_F(RaceTest, TimeDropsByThreeEveryFortiethFrameOnlyWhilePlaying) {
    start(2);
    ticks(40);  // frames 0..39: one step on frame 0
    // 450 less the step on frame 0; the clock runs during the intro too.
    EXPECT_EQ(race.timeLeft(), 447);
    ticks(40);
    EXPECT_EQ(race.timeLeft(), 444);

    // The paused state alone stops the clock.
    race.setGameState(STATE_PAUSED);
    ticks(400);
    EXPECT_EQ(race.timeLeft(), 444);
    race.setGameState(STATE_PLAYING);
    // Playing but frozen stops it as well.
    frozen = true;
    ticks(400);
    EXPECT_EQ(race.timeLeft(), 444);
}

TEST_F(RaceTest, RaceToALossAtTimeZeroThenTheEscape) {
    start(2);
    // 450 units are 150 steps; the 150th comes on frame 149 * 40.
    const long long lastStep = 149LL * TIME_STEP_FRAMES;
    while (frame < lastStep) tick();
    // The loop stops with frame at lastStep, after 149 steps on frames 0 to 148 * 40, so 3 units
    // remain.
    EXPECT_EQ(race.timeLeft(), 3);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    // This tick is frame 5960, the 150th step: time reaches 0 and, with no crystal timer, fire
    // blast or win countdown pending, the level is lost at once.
    tick();
    EXPECT_EQ(race.timeLeft(), 0);
    EXPECT_EQ(race.gameState(), STATE_LEVEL_LOST);
    EXPECT_EQ(rec.lost, 1);
    EXPECT_EQ(rec.won, 0);
    EXPECT_EQ(rec.count(SOUND_THIEF_ESCAPES), 1);
    EXPECT_EQ(race.escapeCountdown(), ESCAPE_FRAMES);
    // The thief reached the vault end of the lane.
    EXPECT_EQ(race.thiefX(), THIEF_START_X + THIEF_RUN - 3);

    // After the loss the time stays where it is while the escape plays.
    const int timeAtLoss = race.timeLeft();
    ticks(200);
    EXPECT_EQ(race.timeLeft(), timeAtLoss);
    // One escapeStep per value from ESCAPE_GATHER down to ESCAPE_TURN, both included.
    ASSERT_EQ(rec.escape.size(), size_t(ESCAPE_GATHER - ESCAPE_TURN + 1));
    EXPECT_EQ(rec.escape.front(), ESCAPE_GATHER);
    EXPECT_EQ(rec.escape.back(), ESCAPE_TURN);
    EXPECT_EQ(rec.lost, 1);
}

TEST_F(RaceTest, TimeAtZeroWaitsForCrystalTimersFireBlastsAndTheWinCountdown) {
    start(2);
    skipIntro();
    // Three units left, so the next step lands exactly on 0.
    race.setTimeLeft(3);
    board.crystalRunning = true;
    while (frame % TIME_STEP_FRAMES != 0) tick();
    // The tick on a step frame: 3 becomes 0.
    tick();
    EXPECT_EQ(race.timeLeft(), 0);
    // A running crystal timer keeps the level open at zero.
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    board.crystalRunning = false;
    board.fireDelay = 3;
    tick();
    // A positive fire blast delay holds it too.
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    board.fireDelay = 0;
    tick();
    EXPECT_EQ(race.gameState(), STATE_LEVEL_LOST);

    // Below zero the race itself ends the level, whatever the board does.
    start(2);
    skipIntro();
    // Two units left make the step go to -1, past the hold.
    race.setTimeLeft(2);
    board.crystalRunning = true;
    while (frame % TIME_STEP_FRAMES != 0) tick();
    tick();
    EXPECT_EQ(race.timeLeft(), -1);
    // The loss comes at -1 even with the crystal timer running.
    EXPECT_EQ(race.gameState(), STATE_LEVEL_LOST);
}

TEST_F(RaceTest, RaceToAWinAfterThirtyFramesOfGrace) {
    start(3);
    skipIntro();
    ticks(100);
    // The meter at the goal starts the grace countdown of WIN_GRACE_FRAMES.
    board.raiseMeter(board.goalValue);
    // One tick short of the grace period.
    ticks(WIN_GRACE_FRAMES - 1);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    tick();
    EXPECT_EQ(race.gameState(), STATE_LEVEL_WON);
    EXPECT_EQ(rec.won, 1);
    EXPECT_EQ(rec.lost, 0);
    EXPECT_EQ(rec.states.back(), std::make_pair(int(STATE_LEVEL_WON), int(STATE_PLAYING)));

    // The won state lets the time stand and drives the diamond meter.
    const int time = race.timeLeft();
    // Reset, so only the frames in the won state are counted.
    rec.diamondFrames = 0;
    ticks(100);
    EXPECT_EQ(race.timeLeft(), time);
    EXPECT_EQ(rec.diamondFrames, 200);  // both race updates of the tick
    EXPECT_EQ(rec.won, 1);
}

TEST_F(RaceTest, TrophyPopupHoldsTheWinCountdownAtFive) {
    start(3);
    skipIntro();
    // A meter past the goal still only starts the grace countdown.
    board.raiseMeter(board.goalValue + 40);
    popup = true;
    // With the popup shown for the whole grace period, the countdown runs down to 5 and holds.
    ticks(WIN_GRACE_FRAMES);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    EXPECT_EQ(board.countdown, 5);
    popup = false;
    // From 5, four ticks leave 1 and the fifth tick wins.
    ticks(4);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    tick();
    EXPECT_EQ(race.gameState(), STATE_LEVEL_WON);
}

TEST_F(RaceTest, SpeedTrophyFromThreeQuartersOfTheTime) {
    struct Case {
        int beat, left;
        bool earned;
    };
    // 450 - 112 = 338; 550 - 137 = 413.
    const Case cases[] = {{0, 338, true}, {0, 337, false}, {0, 450, true}, {1, 413, true}, {1, 412, false}};
    // Each case starts level 3 afresh, so the total is 450, or 550 with one completed game; the
    // trophy needs at least the total less a quarter rounded down, so 337 and 412 fall one short.
    for (const Case& c : cases) {
        start(3, c.beat);
        race.setTimeLeft(c.left);
        EXPECT_EQ(race.earnsSpeedTrophy(), c.earned) << c.beat << " " << c.left;
    }
}

TEST_F(RaceTest, SpeedMusicSwitchesOnceAtTheThreshold) {
    struct Case {
        int goal, threshold;
    };
    // The expected thresholds match 91 % of the goal rounded up, at least 1: 50 gives 45.5, so 46.
    const Case cases[] = {{10, 10}, {30, 28}, {50, 46}, {100, 91}, {1000, 910}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("goal " + std::to_string(c.goal));
        rec.music.clear();
        board.goalValue = c.goal;
        start(4);
        EXPECT_EQ(race.speedThreshold(), c.threshold);
        skipIntro();
        // One below the threshold plays no speed music.
        board.raiseMeter(c.threshold - 1);
        ticks(20);
        EXPECT_TRUE(rec.music.empty());
        EXPECT_FALSE(race.isSpeedMusic());
        // Reaching it switches once.
        board.raiseMeter(c.threshold);
        tick();
        ASSERT_EQ(rec.music.size(), 1u);
        EXPECT_EQ(rec.music[0], SPEED_MUSIC);
        // Rising further switches nothing more.
        board.raiseMeter(c.threshold + 5);
        ticks(60);
        EXPECT_EQ(rec.music.size(), 1u);
    }
    // A new level plays its own tune, so the switch can come again.
    board.goalValue = 50;
    rec.music.clear();
    start(6);
    skipIntro();
    board.raiseMeter(46);
    tick();
    EXPECT_EQ(rec.music.size(), 1u);
}

TEST_F(RaceTest, SpeedMusicWaitsForTheIntroAndForPlay) {
    board.goalValue = 100;
    start(2);
    // Above the threshold of 91 for a goal of 100 from the first frame.
    board.value = 95;
    // One tick short of the end of the intro: no switch yet.
    ticks(INTRO_FRAMES - 1);
    EXPECT_TRUE(rec.music.empty());
    // Paused, still no switch.
    race.setGameState(STATE_PAUSED);
    ticks(50);
    EXPECT_TRUE(rec.music.empty());
    race.setGameState(STATE_PLAYING);
    // The first playing tick after the intro makes the switch.
    tick();
    EXPECT_EQ(rec.music.size(), 1u);
}

TEST_F(RaceTest, TreasurePulsesEveryTwentiethFrameAtSpeed) {
    board.goalValue = 100;
    start(2);
    skipIntro();
    while (frame % 20 != 1) tick();
    // 91 is the speed threshold for a goal of 100.
    board.value = 91;
    ticks(100);
    // Any 100 consecutive frames hold five frames of each twentieth.
    EXPECT_EQ(rec.pulses, 5);
}

TEST_F(RaceTest, MeterFollowsTheValueAndStopsAtTheTop) {
    board.goalValue = 200;
    start(2);
    skipIntro();
    tick();
    ASSERT_FALSE(rec.meter.empty());
    // An empty meter sits at METER_EMPTY + 2.
    EXPECT_EQ(rec.meter.back(), METER_EMPTY + 2);
    board.value = 100;
    tick();
    EXPECT_EQ(rec.meter.back(), 317);
    board.value = 150;
    tick();
    // 50 more points of a 200 goal lift the meter 75, so the whole goal spans 300 units.
    EXPECT_EQ(rec.meter.back(), 242);
    board.value = 500;
    tick();
    // Past the goal the meter stops at the top.
    EXPECT_EQ(rec.meter.back(), METER_TOP + 2);
    const size_t moves = rec.meter.size();
    ticks(10);
    EXPECT_EQ(rec.meter.size(), moves);  // no change, no new glide
}

TEST_F(RaceTest, ThiefFollowsTheTimeAndNeverWalksBack) {
    start(2);
    skipIntro();
    // The intro already cost two steps: 444 of 450 units put it at 87.
    ASSERT_EQ(rec.thief.size(), 1u);
    EXPECT_EQ(rec.thief[0], 87);
    // Back to full time: the target drops to 80, behind the thief at 87.
    race.setTimeLeft(450);
    EXPECT_EQ(race.thiefTargetX(), 80);
    // The thief stays at 87 and reports no move.
    tick();
    EXPECT_EQ(rec.thief.size(), 1u);
    EXPECT_EQ(race.thiefX(), 87);
    // Half the time gone puts the target at int(0.5 * 565 + 83) - 3 = 362.
    race.setTimeLeft(225);
    tick();
    ASSERT_FALSE(rec.thief.empty());
    EXPECT_EQ(rec.thief.back(), 362);  // int(0.5 * 565 + 83) - 3
    EXPECT_EQ(race.thiefX(), 362);

    // A slow-thief jewel gives time: the target falls behind the thief,
    // who waits for it.
    race.slowThiefBonus();
    const size_t moves = rec.thief.size();
    ticks(80);
    EXPECT_EQ(rec.thief.size(), moves);
    EXPECT_EQ(race.thiefX(), 362);
    while (race.thiefTargetX() <= 362) tick();
    // Once the target has passed 362, the next tick moves the thief on.
    tick();
    EXPECT_GT(race.thiefX(), 362);
}

TEST_F(RaceTest, AlarmBelowTenAndFivePercent) {
    struct Case {
        int leftBeforeStep;
        std::pair<int, int> alarm;
    };
    // The step takes 3 first: 18 / 450 = 4 %, 31 / 450 = 6.9 %, 48 / 450 = 10.7 %.
    const Case cases[] = {{21, {5, 30}}, {34, {2, 20}}, {51, {0, 0}}};
    for (const Case& c : cases) {
        start(2);
        skipIntro();
        while (frame % TIME_STEP_FRAMES != 0) tick();
        // Set on a step frame, so the first of the next ticks takes 3 from it.
        race.setTimeLeft(c.leftBeforeStep);
        rec.alarms.clear();
        // A full step period holds exactly one step, hence one alarm.
        ticks(TIME_STEP_FRAMES);
        ASSERT_EQ(rec.alarms.size(), 1u) << c.leftBeforeStep;
        EXPECT_EQ(rec.alarms[0], c.alarm) << c.leftBeforeStep;
    }
}

TEST_F(RaceTest, SlowThiefBonusGivesTimeAndRunsTheClock) {
    // Level 16 is past level 14, where slow-thief jewels begin.
    start(16);
    skipIntro();
    while (frame % 2 != 0) tick();
    const int before = race.timeLeft();
    race.slowThiefBonus();
    EXPECT_EQ(race.timeLeft(), before + SLOW_THIEF_TIME);
    EXPECT_EQ(race.slowThiefCounter(), SLOW_THIEF_STEPS);
    EXPECT_TRUE(race.isSlowThiefShown());

    ticks(2 * SLOW_THIEF_STEPS);  // one step on every even frame
    EXPECT_EQ(race.slowThiefCounter(), 0);
    ASSERT_EQ(rec.clockFrames.size(), size_t(SLOW_THIEF_STEPS));
    // Each reported clock frame lies in [0, clockFrameCount).
    for (int f : rec.clockFrames) {
        EXPECT_GE(f, 0);
        EXPECT_LT(f, clockFrameCount);
    }
    // One tick per turn: at counters 55, 47, 39, 31, 23, 15 and 7.
    EXPECT_EQ(rec.count(SOUND_CLOCK_TICK), 7);
    EXPECT_EQ(rec.clockDone, 1);
    // Once finished, the clock reports no further frames.
    ticks(20);
    EXPECT_EQ(rec.clockFrames.size(), size_t(SLOW_THIEF_STEPS));

    // Paused, the clock waits.
    race.slowThiefBonus();
    // Paused straight after the bonus, the counter stays full.
    race.setGameState(STATE_PAUSED);
    ticks(20);
    EXPECT_EQ(race.slowThiefCounter(), SLOW_THIEF_STEPS);
}

TEST_F(RaceTest, VaultLevelHasNoMeterAndIsWonByAClearedBoard) {
    // A goal of 1 would let any meter value win an ordinary level.
    board.goalValue = 1;
    // Level 6 is played through its intro, so the intro countdown sits at its end value.
    start(6);
    skipIntro();
    const int introBefore = race.introCountdown();
    board.value = 0;
    rec.dropIns = 0;
    start(11);
    EXPECT_TRUE(race.isVault());
    EXPECT_EQ(race.timeTotal(), BASE_TIME + VAULT_TIME);
    EXPECT_EQ(race.introCountdown(), introBefore);  // no intro on a vault level
    ticks(200);
    // Over 200 ticks the vault level drops in no meter, switches no music and sends no pulse.
    EXPECT_EQ(rec.dropIns, 0);
    EXPECT_TRUE(rec.music.empty());
    EXPECT_EQ(rec.pulses, 0);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);

    board.cleared = true;
    // Cleared, but a crystal timer still runs: no win countdown starts.
    board.crystalRunning = true;
    ticks(50);
    EXPECT_EQ(board.countdown, -1);
    board.crystalRunning = false;
    // The timers stop, and checkLevelEnd starts the grace countdown.
    tick();
    EXPECT_EQ(board.countdown, WIN_GRACE_FRAMES);
    // Because the countdown steps before checkLevelEnd in a tick, the full WIN_GRACE_FRAMES
    // further ticks pass before the win.
    ticks(WIN_GRACE_FRAMES - 1);
    EXPECT_EQ(race.gameState(), STATE_PLAYING);
    tick();
    EXPECT_EQ(race.gameState(), STATE_LEVEL_WON);
    EXPECT_EQ(rec.won, 1);
}

TEST_F(RaceTest, VaultLevelNotClearedIsLostWhenTimeRunsOut) {
    start(5);
    // With the time already at 0 and the board not cleared, the first tick loses; a vault level
    // has no intro to wait out.
    race.setTimeLeft(0);
    tick();
    EXPECT_EQ(race.gameState(), STATE_LEVEL_LOST);
}

TEST_F(RaceTest, DiamondMeterEndFollowsTheTimeLeft) {
    start(3);
    race.setTimeLeft(450);
    // Full time puts the end at 80; no time left adds the whole width, 80 + 565 = 645; half of 400
    // gives 280.
    EXPECT_EQ(race.diamondMeterEndX(565), 80);
    race.setTimeLeft(0);
    EXPECT_EQ(race.diamondMeterEndX(565), 645);
    race.setTimeLeft(225);
    EXPECT_EQ(race.diamondMeterEndX(400), 280);
}

// A board with the model's own operations drives the race through BoardOf.
struct PlainBoard {
    // The same fields as FakeBoard but with no RaceBoard base; BoardOf<PlainBoard> forwards the
    // race's calls to these plain member functions.
    int value = 0, goal = 40, countdown = -1, delay = -1;
    bool cleared = false, crystals = false;
    int meterValue() const { return value; }
    int meterGoal() const { return goal; }
    int levelWonCountdown() const { return countdown; }
    void setLevelWonCountdown(int v) { countdown = v; }
    bool isVaultLevelCleared() const { return cleared; }
    bool anyCrystalTimerRunning() const { return crystals; }
    int fireBlastDelay() const { return delay; }
};

TEST(RaceBoardOf, ForwardsToTheBoard) {
    PlainBoard plain;
    BoardOf<PlainBoard> view(plain);
    // No listener is given, so the race runs without one.
    Race race(view);
    plain.countdown = 12;
    race.startLevel(17, 0);
    // startLevel clears a leftover win countdown on the board.
    EXPECT_EQ(plain.countdown, -1);
    EXPECT_EQ(race.gameState(), STATE_STARTUP);  // the caller enters play
    race.setGameState(STATE_PLAYING);
    // 37 for a goal of 40 is 91 % of it, 36.4, rounded up.
    EXPECT_EQ(race.speedThreshold(), 37);
    plain.cleared = true;
    race.checkLevelEnd();
    // A cleared board starts the grace countdown through the adapter.
    EXPECT_EQ(plain.countdown, WIN_GRACE_FRAMES);
    plain.countdown = 1;
    // A countdown of 1 ends the level on this step.
    race.stepWinCountdown(false);
    EXPECT_EQ(race.gameState(), STATE_LEVEL_WON);
}

TEST_F(RaceTest, LastLevelEndsTheGame) {
    start(58);
    EXPECT_FALSE(race.isLastLevel());
    start(59);
    EXPECT_TRUE(race.isLastLevel());
    // The level after 59 is 60, which leads to the game end.
    EXPECT_EQ(levelStartKind(race.level() + 1, -1), LevelStart::GameEnd);
}

}  // namespace
