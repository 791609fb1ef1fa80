/*
 * Drives one level's race frame by frame from the board's meter and the race's own clock. It turns
 * each change into listener calls that the canvas maps onto sprites. startLevel sets the clock and
 * countdowns, and setGameState runs the entry actions for won and lost. Each per-tick call returns
 * early unless the state it serves is current. The board owns the meter and the level-won
 * countdown; the race reads and steps them. A null listener falls back to the built-in silent one,
 * so out() always has a target.
 */
#include "game/flow/Race.h"

#include <algorithm>

namespace flow {

Race::Race(RaceBoard& board, RaceListener* listener) : board_(board), listener_(listener ? listener : &silent_) {}

void Race::setListener(RaceListener* listener) { listener_ = listener ? listener : &silent_; }

// The floor of 1 keeps meterTargetY from dividing by zero.
int Race::goal() const { return std::max(board_.meterGoal(), 1); }

double Race::timeFraction() const {
    if (timeTotal_ <= 0) return 0.0;
    return static_cast<double>(timeLeft_) / timeTotal_;
}

// At half time left: 0.5 × 565 + 83 = 365.5, truncated to 365, minus 3 gives 362. At full time it
// gives 80.
int Race::thiefTargetX() const { return static_cast<int>((1.0 - timeFraction()) * THIEF_RUN + THIEF_START_X) - 3; }

int Race::meterTargetY(int meterValue) const {
    // With goal 100, value 50 gives 465 − 150 = 315. Value 150 gives 15, which is raised to the
    // top, 165.
    int y = static_cast<int>(METER_EMPTY - static_cast<double>(meterValue) / goal() * METER_TRAVEL);
    return std::max(y, METER_TOP);
}

int Race::speedThreshold() const {
    int g = goal();
    // Goal 100 gives 100 − 9 = 91; goal 50 gives 50 − 4 = 46, because 4.5 is truncated.
    return g - static_cast<int>(g * 0.09);
}

int Race::diamondMeterEndX(int width) const {
    return static_cast<int>(width * (1.0 - timeFraction()) + THIEF_START_X) - 3;
}

void Race::startLevel(int level, int beatGame) {
    level_ = level;
    vault_ = isVaultLevel(level);
    timeTotal_ = timeLeft_ = levelTime(level, beatGame);
    escapeCountdown_ = -1;
    board_.setLevelWonCountdown(-1);
    thiefX_ = THIEF_START_X;
    meterY_ = -1;
    slowThiefShown_ = false;  // the clock keeps its remaining steps
    speedMusic_ = false;  // the level's own music is loaded
    if (!vault_) introCountdown_ = INTRO_FRAMES;
}

void Race::setGameState(int state) {
    // previous_ is overwritten even when the same state is set again.
    previous_ = state_;
    state_ = state;
    if (state == STATE_LEVEL_LOST) {
        escapeCountdown_ = ESCAPE_FRAMES;
        out().playSound(SOUND_THIEF_ESCAPES);
        out().levelLost();
    } else if (state == STATE_LEVEL_WON) {
        out().levelWon();
    }
    out().stateEntered(state_, previous_);
}

void Race::updateRace(long long frame, bool frozen) {
    // Once lost, only escapeFrame advances the race.
    if (frozen || state_ == STATE_LEVEL_LOST) return;
    const bool timeStep = frame % TIME_STEP_FRAMES == 0;

    if (state_ == STATE_PLAYING) {
        // 450 units lose 3 every 40 frames: the 150th step reaches 0 and the 151st goes below it.
        // Here only below 0 loses; checkLevelEnd loses at exactly 0.
        if (timeStep) timeLeft_ -= TIME_STEP;
        if (timeLeft_ < 0) {
            setGameState(STATE_LEVEL_LOST);
            return;
        }
    }

    // The countdown keeps going below 0, so the checks for 59 and 10 fire once, as it passes those
    // values. A vault level's countdown is not reset at level start, and the !vault_ tests keep
    // both events from firing on it.
    --introCountdown_;
    if (introCountdown_ == 59 && !vault_) {
        meterY_ = -1;
        out().meterDropIn();
        return;
    }
    if (introCountdown_ == 10 && level_ == 0 && !vault_) {
        out().introTutorial();
        return;
    }

    // A won level only updates the diamond meter from here on.
    if (state_ == STATE_LEVEL_WON) {
        out().diamondMeter();
        return;
    }
    // The thief, the alarm and the meter wait for the intro to end.
    if (introCountdown_ > 0) return;

    // The thief follows the time but never walks back.
    const int target = thiefTargetX();
    if (thiefX_ < target) {
        thiefX_ = target;
        out().thiefMoved(target);
    }

    if (timeStep) {
        const double f = timeFraction();
        // Below 5 % of the time left the alarm is strong, below 10 % mild. Otherwise (0, 0) hides
        // it on each time step.
        if (f < 0.05) out().alarm(5, 30);
        else if (f < 0.1) out().alarm(2, 20);
        else out().alarm(0, 0);
    }

    const int value = board_.meterValue();
    if (value >= speedThreshold()) {
        // The switch waits for play: behind the pause dialog the tune would
        // start while the game stands still.
        if (!speedMusic_ && state_ == STATE_PLAYING) {
            speedMusic_ = true;
            out().switchMusic(SPEED_MUSIC);
        }
        if (frame % 20 == 0 && !vault_) out().treasurePulse();
    }

    // Listeners hear only actual changes; the first call after startLevel always reports, since
    // meterY_ starts at -1.
    const int y = meterTargetY(value) + 2;
    if (y != meterY_) {
        meterY_ = y;
        out().meterMoved(y);
    }
}

void Race::updateSlowThief(long long frame, int clockFrames) {
    // The clock runs on even frames only, while its counter is above 0.
    if (!slowThiefShown_ || state_ != STATE_PLAYING || frame % 2 != 0 || slowThiefCounter_ < 1) return;
    --slowThiefCounter_;
    const int n = std::max(clockFrames, 1);
    // With n = 10, counter 58 gives 2; counter 50 gives 10, clamped to 9 when passed on. The tick
    // sound plays when counter % n is n − 1.
    const int shown = n - slowThiefCounter_ % n;  // 1..n
    out().slowThiefStep(std::min(shown, n - 1));
    if (shown == 1) out().playSound(SOUND_CLOCK_TICK);
    if (slowThiefCounter_ == 0) out().slowThiefDone();
}

void Race::slowThiefBonus() {
    timeLeft_ += SLOW_THIEF_TIME;
    // Bonuses stack: a second jewel adds 59 more steps to those left.
    slowThiefCounter_ += SLOW_THIEF_STEPS;
    slowThiefShown_ = true;
}

void Race::stepWinCountdown(bool trophyPopupVisible) {
    if (state_ != STATE_PLAYING) return;
    int countdown = board_.levelWonCountdown();
    if (countdown == -1) return;
    // The countdown is stored after each step. When it reaches 0 with the popup visible, it is
    // reset to 5, so the win waits until the popup closes.
    board_.setLevelWonCountdown(--countdown);
    if (countdown != 0) return;
    if (trophyPopupVisible) board_.setLevelWonCountdown(5);
    else setGameState(STATE_LEVEL_WON);
}

void Race::checkLevelEnd() {
    if (state_ != STATE_PLAYING) return;
    // A running countdown, crystal timer or fire blast postpones both the win and the loss.
    if (board_.levelWonCountdown() != -1 || board_.anyCrystalTimerRunning() || board_.fireBlastDelay() > 0) return;
    // Only a vault level starts its win countdown here; other levels get theirs from the board's
    // chain resolution.
    if (vault_ && board_.isVaultLevelCleared()) board_.setLevelWonCountdown(WIN_GRACE_FRAMES);
    else if (timeLeft_ <= 0) setGameState(STATE_LEVEL_LOST);
}

void Race::escapeFrame() {
    if (state_ != STATE_LEVEL_LOST || escapeCountdown_ <= 0) return;
    --escapeCountdown_;
    // Countdowns 69..61 pass silently; escapeStep is told 60 down to 15.
    if (escapeCountdown_ >= ESCAPE_TURN && escapeCountdown_ <= ESCAPE_GATHER) out().escapeStep(escapeCountdown_);
}

}  // namespace flow
