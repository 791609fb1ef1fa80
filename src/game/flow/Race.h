#ifndef BRISKLANE_GAME_FLOW_RACE_H
#define BRISKLANE_GAME_FLOW_RACE_H

// The thief race of one level, without sprites: the time running down, the
// thief's place on the lane, the meter's place, the alarm, the speed tune,
// the slow-thief clock, the level-won countdown and the end checks, the
// game state with its won and lost entries, and the escape sequence.
//
// The race reads the board through RaceBoard and tells what happens through
// RaceListener; the game canvas moves its sprites from those calls, the
// headless level checker only watches for won and lost.
//
// One tick, in this order (the canvas interleaves its own work):
// Level start: race.startLevel(level, beatGame); board and sprites;
//              race.setGameState(STATE_PLAYING).
// Tick:
//   race.updateRace(frame, frozen);        // first thing in the tick
//   race.updateSlowThief(frame, frames);   // ambient effects
//   by state:
//     STATE_PLAYING:    race.stepWinCountdown(popupVisible);
//                       ... board passes (settle, crystals, fire, shake) ...
//                       race.checkLevelEnd();
//     STATE_LEVEL_WON:  race.updateRace(frame, frozen); ...
//     STATE_LEVEL_LOST: race.escapeFrame();
//   frame + 1

#include "game/flow/LevelPlan.h"

namespace flow {

// Game states of the canvas (2, 3 and 6 are unused).
enum GameState : int {
    STATE_PLAYING = 0,
    STATE_PAUSED = 1,
    STATE_MENU = 4,
    STATE_STARTUP = 5,
    STATE_LEVEL_LOST = 7,
    STATE_LEVEL_WON = 8,
};

// Screen layout of the race (pixels of the 800 x 600 canvas).
inline constexpr int THIEF_START_X = 83;
inline constexpr int THIEF_LANE_Y = 548;
inline constexpr int THIEF_RUN = 565;
inline constexpr int METER_TOP = 165;
inline constexpr int METER_TRAVEL = 300;
inline constexpr int METER_EMPTY = METER_TOP + METER_TRAVEL;  // 465

// Sounds of the race (positions in the pack's sound list).
inline constexpr int SOUND_CLOCK_TICK = 7;
inline constexpr int SOUND_THIEF_ESCAPES = 8;

inline constexpr int WIN_GRACE_FRAMES = 30;  // level-won countdown
inline constexpr int ESCAPE_FRAMES = 70;  // escape countdown start
inline constexpr int ESCAPE_GATHER = 60;  // the cells to steal are collected
inline constexpr int ESCAPE_LAST_FLIGHT = 16;  // cells fly into the bag down to here
inline constexpr int ESCAPE_TURN = 15;  // the thief turns, game-over dialog
inline constexpr int SLOW_THIEF_STEPS = 59;  // clock steps one bonus adds
inline constexpr const char* SPEED_MUSIC = "+musicSpeed";

// What the race reads from the board (the board owns the meter and the
// level-won countdown; its chain resolution starts the countdown).
class RaceBoard {
public:
    virtual ~RaceBoard() = default;
    virtual int meterValue() const = 0;
    virtual int meterGoal() const = 0;
    virtual int levelWonCountdown() const = 0;  // -1 idle
    virtual void setLevelWonCountdown(int frames) = 0;
    virtual bool isVaultLevelCleared() const = 0;
    virtual bool anyCrystalTimerRunning() const = 0;  // a timer above 0
    virtual int fireBlastDelay() const = 0;
};

// RaceBoard over any board type with these same operations (board::Board
// has them): `flow::BoardOf<board::Board> view(board); Race race(view);`
template <class B>
class BoardOf final : public RaceBoard {
public:
    explicit BoardOf(B& board) : b_(board) {}
    int meterValue() const override { return b_.meterValue(); }
    int meterGoal() const override { return b_.meterGoal(); }
    int levelWonCountdown() const override { return b_.levelWonCountdown(); }
    void setLevelWonCountdown(int frames) override { b_.setLevelWonCountdown(frames); }
    bool isVaultLevelCleared() const override { return b_.isVaultLevelCleared(); }
    bool anyCrystalTimerRunning() const override { return b_.anyCrystalTimerRunning(); }
    int fireBlastDelay() const override { return b_.fireBlastDelay(); }

private:
    B& b_;
};

// What the race tells. Every call has a do-nothing default.
class RaceListener {
public:
    virtual ~RaceListener() = default;
    // STATE_LEVEL_WON was entered (the level-end bookkeeping runs now).
    virtual void levelWon() {}
    // STATE_LEVEL_LOST was entered: the escape has started (sound 8 played).
    virtual void levelLost() {}
    // After every setGameState, following levelWon / levelLost.
    virtual void stateEntered(int state, int previous) {
        (void)state;
        (void)previous;
    }
    // Load this music and resume it (the speed tune, once per level).
    virtual void switchMusic(const char* name) { (void)name; }
    virtual void playSound(int index) { (void)index; }

    // --- for the sprites ---
    // Intro at 59 on a normal level: the empty meter drops in, the side bar,
    // vault, thief and footprints show.
    virtual void meterDropIn() {}
    // Intro at 10 on level 0: the tutorial opens at step 0.
    virtual void introTutorial() {}
    // The thief glides to (x, THIEF_LANE_Y) within 5 frames.
    virtual void thiefMoved(int x) { (void)x; }
    // Every 40th frame: the board shakes for `shakeFrames` and the red
    // footprints flash and fade within `fadeFrames`; (0, 0) hides them.
    virtual void alarm(int shakeFrames, int fadeFrames) {
        (void)shakeFrames;
        (void)fadeFrames;
    }
    // Every 20th frame at the speed tune on a normal level: "TreasurePulse"
    // at full colour, fading within 15 frames.
    virtual void treasurePulse() {}
    // "TreasureMeter" glides to y within 5 frames (the target changed).
    virtual void meterMoved(int y) { (void)y; }
    // In STATE_LEVEL_WON, every unfrozen race update: the diamond meter
    // follows the time left (see diamondMeterEndX).
    virtual void diamondMeter() {}
    // The slow-thief clock made a step: show `frame` (already clamped to the
    // last frame) and follow the thief.
    virtual void slowThiefStep(int frame) { (void)frame; }
    // The clock ran out: "SlowThief" fades to 0 within 25 frames.
    virtual void slowThiefDone() {}
    // One frame of the escape, countdown ESCAPE_GATHER down to ESCAPE_TURN.
    virtual void escapeStep(int countdown) { (void)countdown; }
};

class Race {
public:
    // Neither pointer is owned; a null listener is a silent one.
    explicit Race(RaceBoard& board, RaceListener* listener = nullptr);
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    void setListener(RaceListener* listener);

    // The race's share of a level start: time, idle countdowns, thief at the
    // start, meter at the top, slow thief hidden, speed tune off, intro 70 on
    // a normal level (kept on a vault level). `level` is 0..59; the detective
    // and end-of-game branches (levelStartKind) come before. The level start
    // ends, after the board and the sprites are ready, with
    // setGameState(STATE_PLAYING).
    void startLevel(int level, int beatGame);

    // updateRace: the time step, the intro, the thief, the alarm, the speed
    // tune and the meter. `frozen`: the game-over dialog, the main menu, the
    // tutorial or the new-trophy popup is showing.
    void updateRace(long long frame, bool frozen);
    // The slow-thief clock of the ambient effects; `clockFrames` is the
    // frame count of the "SlowThief" animation.
    void updateSlowThief(long long frame, int clockFrames);
    // Playing frame, step 2: the level-won countdown; a visible new-trophy
    // popup holds it at 5.
    void stepWinCountdown(bool trophyPopupVisible);
    // Playing frame, step 6: a cleared vault board starts the countdown,
    // time at 0 or below loses the level.
    void checkLevelEnd();
    // One frame of STATE_LEVEL_LOST.
    void escapeFrame();

    // The canvas's state change; runs the race's entry actions and tells
    // the listener.
    void setGameState(int state);
    int gameState() const { return state_; }
    int previousState() const { return previous_; }

    // A slow-thief jewel: +10 time, +59 clock steps, the clock shows.
    void slowThiefBonus();
    // A shuffle costs time.
    void spendTime(int units) { timeLeft_ -= units; }
    // The level-complete screen converts the time left into a bonus.
    void setTimeLeft(int units) { timeLeft_ = units; }

    int level() const { return level_; }
    bool isVault() const { return vault_; }
    int timeTotal() const { return timeTotal_; }
    int timeLeft() const { return timeLeft_; }
    double timeFraction() const;  // timeLeft / timeTotal
    int introCountdown() const { return introCountdown_; }
    int escapeCountdown() const { return escapeCountdown_; }
    int slowThiefCounter() const { return slowThiefCounter_; }
    bool isSlowThiefShown() const { return slowThiefShown_; }
    bool isSpeedMusic() const { return speedMusic_; }
    int thiefX() const { return thiefX_; }
    int meterY() const { return meterY_; }  // last y given to meterMoved, -1 none
    // Where the thief should be for the time left; it never walks back, so
    // thiefX() lags when the target drops.
    int thiefTargetX() const;
    // Meter target for a meter value (top at the goal and above).
    int meterTargetY(int meterValue) const;
    // The meter value from which the speed tune plays: 91 % of the goal,
    // truncation in the player's favour.
    int speedThreshold() const;
    // Right end of the diamond meter for its width.
    int diamondMeterEndX(int width) const;
    // Won with at least three quarters of the time left.
    bool earnsSpeedTrophy() const { return timeLeft_ >= timeTotal_ - timeTotal_ / 4; }
    bool isLastLevel() const { return level_ + 1 > LEVEL_COUNT - 1; }

private:
    RaceListener& out() { return *listener_; }
    int goal() const;

    RaceBoard& board_;
    RaceListener silent_;
    RaceListener* listener_;

    int state_ = STATE_STARTUP;
    int previous_ = STATE_STARTUP;
    int level_ = 0;
    bool vault_ = false;
    int timeTotal_ = BASE_TIME;
    int timeLeft_ = BASE_TIME;
    int introCountdown_ = 0;
    int escapeCountdown_ = -1;
    int slowThiefCounter_ = 0;
    bool slowThiefShown_ = false;
    bool speedMusic_ = false;
    int thiefX_ = THIEF_START_X;
    int meterY_ = -1;
};

}  // namespace flow

#endif
