// The render thread's schedule: tick n is due at start + period * n. After
// each tick the pacer decides, from the clock alone, whether to draw the
// frame, how long to sleep and whether to give up a backlog.
//
//   FramePacer pacer(40);
//   pacer.begin(nowMs());
//   for (;;) { tick(); auto d = pacer.afterTick(nowMs()); if (d.draw) present(); sleep(d.sleepMs); }
#ifndef BRISKLANE_SHELL_FRAMEPACER_H
#define BRISKLANE_SHELL_FRAMEPACER_H

#include <cstdint>

class FramePacer {
public:
    // Drawing is skipped when a tick ends this late or later (one period).
    // At most this many frames in a row go undrawn.
    static constexpr int MAX_SKIPPED = 2;
    // Further behind than this, the schedule restarts from now.
    static constexpr int MAX_BACKLOG_MS = 200;

    struct Decision {
        bool draw = true;  // present this frame
        int64_t slackMs = 0;  // time until this tick was due (negative: late)
        int64_t sleepMs = 0;  // wait this long before the next tick
        bool rescheduled = false;  // the backlog was dropped
    };

    explicit FramePacer(int periodMs = 40) : period_(periodMs > 0 ? periodMs : 1) {}

    void begin(int64_t nowMs) {
        start_ = nowMs;
        frame_ = 0;
        skipped_ = 0;
    }

    // Call once after every tick with the current time.
    Decision afterTick(int64_t nowMs, bool frameSkipping = true) {
        Decision d;
        ++frame_;
        d.slackMs = static_cast<int64_t>(period_) * frame_ + start_ - nowMs;
        if (d.slackMs <= -period_ && frameSkipping && skipped_ < MAX_SKIPPED) {
            d.draw = false;
            ++skipped_;
        } else {
            d.draw = true;
            skipped_ = 0;
        }
        if (d.slackMs < -MAX_BACKLOG_MS) {
            start_ = nowMs - static_cast<int64_t>(period_) * frame_;
            d.rescheduled = true;
        }
        d.sleepMs = d.slackMs > 0 ? d.slackMs : 0;
        return d;
    }

    // When the next tick is due.
    int64_t nextDue() const { return start_ + static_cast<int64_t>(period_) * frame_; }
    int64_t frame() const { return frame_; }
    int skippedInARow() const { return skipped_; }
    int period() const { return period_; }

private:
    int period_;
    int64_t start_ = 0;
    int64_t frame_ = 0;
    int skipped_ = 0;
};

#endif
