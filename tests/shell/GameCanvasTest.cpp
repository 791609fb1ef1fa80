/*
 * Checks the frame pacer's draw-or-skip arithmetic with fixed timestamps, then drives a GameCanvas
 * subclass through its input and render threads, dirty tracking, frame delivery, back-buffer
 * resizing and sound fades. TestCanvas overrides processEvent, tick, present and deliverFrame.
 * Each override records what passes through it under one mutex and then calls on to the base
 * class, so every check reads the canvas's real behaviour from those records. Events carry a
 * sequence number in x, which is how order and dropping are seen. Tests that start threads wait
 * with waitFor before reading the records, and the fixture stops the threads before freeing
 * anything.
 */
#include "shell/GameCanvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "lang/Exception.h"
#include "media/AudioClip.h"
#include "sprites/Event.h"
#include "shell/FramePacer.h"
#include "Events.h"
#include "ShellTestSupport.h"
#include "WaitFor.h"

using lang::Rectangle;
using shelltest::SolidSprite;
using testsupport::waitFor;

namespace {

// --- pacing ---

struct PacingCase {
    const char* name;
    bool frameSkipping;
    std::vector<int64_t> tickEnds;  // when each tick finished (start at 0)
    std::vector<bool> draws;
    std::vector<int> rescheduledAt;  // 1-based tick numbers
    // Sleep asked for by the final decision, in ms; earlier decisions are only checked against
    // their own slack.
    int64_t lastSleep;
};

TEST(FramePacer, DecidesFromTheClockAlone) {
    // With a 40 ms period the pacer compares each tick's end with its due time. Being one period
    // or more behind skips the draw, but never more than two skips in a row. Being more than 200
    // ms behind rebuilds the grid so the next tick is due one period after this end. For example,
    // in "100 ms ticks", tick 4 ends at 400 against a due time of 160, which is 240 behind, so it
    // is rescheduled and tick 5 is due at 440.
    const std::vector<PacingCase> cases = {
        {"on time", true, {5, 45, 85}, {true, true, true}, {}, 35},
        // One tick 50 ms late is not drawn; the next, back on time, is.
        {"late by 50 ms", true, {90, 95}, {false, true}, {}, 0},
        // Exactly one period late already skips; just under does not.
        {"one period late", true, {80, 119}, {false, true}, {}, 0},
        // Always late: at most two in a row are skipped.
        {"skip at most two", true, {100, 200, 300}, {false, false, true}, {}, 0},
        // Ticks of 100 ms: every third tick is drawn, and the schedule is
        // rebuilt whenever the backlog passes 200 ms.
        {"100 ms ticks",
         true,
         {100, 200, 300, 400, 500, 600, 700, 800, 900},
         {false, false, true, false, false, true, false, false, true},
         {4, 8},
         0},
        // 260 ms behind: the backlog is dropped, the next tick is due one
        // period after the late one.
        {"more than 200 ms late rebuilds", true, {300, 305}, {false, true}, {1}, 35},
        {"skipping off draws everything", false, {100, 200, 300}, {true, true, true}, {}, 0},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 0, the tick that ends first is measured against a due time of 40, the next
        // against 80, and so on.
        FramePacer pacer(40);
        pacer.begin(0);
        FramePacer::Decision d;
        std::vector<int> rescheduled;
        for (size_t i = 0; i < c.tickEnds.size(); ++i) {
            // The decision is made only from the given end time and skip flag.
            d = pacer.afterTick(c.tickEnds[i], c.frameSkipping);
            EXPECT_EQ(d.draw, c.draws[i]) << "tick " << i + 1;
            // For every tick, the sleep is the slack clamped at zero: -15 ms of slack sleeps 0,
            // and 35 sleeps 35.
            EXPECT_EQ(d.sleepMs, d.slackMs > 0 ? d.slackMs : 0);
            // Ticks are numbered from 1 here, to match rescheduledAt.
            if (d.rescheduled) rescheduled.push_back(static_cast<int>(i + 1));
        }
        EXPECT_EQ(rescheduled, c.rescheduledAt);
        // d still holds the last tick's decision after the loop.
        EXPECT_EQ(d.sleepMs, c.lastSleep);
    }
}

TEST(FramePacer, DueTimesComeFromTheStartNotThePreviousTick) {
    FramePacer pacer(40);
    // Due times step one period at a time from 1000, giving 1040, 1080 and 1120, however late the
    // ticks end.
    pacer.begin(1000);
    // A tick that ends 10 ms after its due time sleeps less; the one after
    // is still due on the original grid.
    EXPECT_EQ(pacer.afterTick(1050).sleepMs, 0);
    // The 10 ms overrun at 1050 is not added: the next due time stays at 1000 + 40.
    EXPECT_EQ(pacer.nextDue(), 1040);
    // Due at 1080 and ended at 1081: 1 ms late, so no sleep, and the grid is not shifted.
    EXPECT_EQ(pacer.afterTick(1081).sleepMs, 0);
    // The next tick is due at 1120 and this one ended at 1090, so the 30 ms of slack becomes the
    // sleep.
    EXPECT_EQ(pacer.afterTick(1090).sleepMs, 30);
    EXPECT_EQ(pacer.nextDue(), 1120);
}

// --- the canvas ---

class TestCanvas : public GameCanvas {
    LANG_CLASS(TestCanvas, GameCanvas)

    bool processEvent() override {
        Event* e = getCurrentEvent();
        if (!e) return true;
        // Holds the input thread to act as a slow handler; the stopping test uses this to leave
        // events still queued.
        if (blockMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(blockMs));
        {
            // The test thread reads these vectors while the input thread appends to them, so each
            // access goes through mutex.
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(e->x);
            threads.push_back(std::this_thread::get_id());
        }
        // A negative x throws a heap-allocated exception, which the canvas's thread must survive.
        if (e->x < 0) throw new lang::Exception("bad event");
        return true;
    }
    void tick() override {
        if (slowTickMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowTickMs));
        // fetch_add returns the old count, so n is this tick's 1-based number; ticks is atomic
        // because the test thread reads it without the mutex.
        const int n = ticks.fetch_add(1) + 1;
        // The throw comes before the base tick, so that tick does none of the base class's work.
        if (throwOnTick == n) throw new lang::Exception("bad tick");
        GameCanvas::tick();
    }
    void present() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Records how many ticks had run when this frame was presented, for example 3 after
            // the third tick.
            presentedAt.push_back(ticks.load());
        }
        GameCanvas::present();
    }
    std::vector<int> seenEvents() {
        // Copies under the lock, so the caller gets a consistent snapshot while the threads keep
        // appending.
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    std::vector<int> presents() {
        std::lock_guard<std::mutex> lock(mutex);
        return presentedAt;
    }
    std::vector<std::vector<Rectangle>> delivered() {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries;
    }

    std::mutex mutex;
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    std::vector<int> presentedAt;
    std::vector<std::vector<Rectangle>> deliveries;
    std::atomic<int> ticks{0};
    // The delay settings are plain ints; the tests change them only while the threads are stopped.
    int slowTickMs = 0;
    int blockMs = 0;
    // -1 never matches a tick number, so by default no tick throws.
    int throwOnTick = -1;

protected:
    void deliverFrame(const uint32_t* pixels, int width, int height, int stride, const Rectangle* rects,
                      int count) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Keeps a copy of the count rectangles handed on with this frame, for the tests to
            // compare.
            deliveries.emplace_back(rects, rects + count);
        }
        GameCanvas::deliverFrame(pixels, width, height, stride, rects, count);
    }
};

using Canvas = shelltest::CanvasFixture<TestCanvas>;

void post(GameCanvas* canvas, int x) {
    // A mouse-down whose x is the sequence number the order checks rely on.
    lang::ScopedRef<Event> e = testsupport::newEvent(Event::MOUSE_DOWN, x, 0);
    canvas->postEvent(e.get());
}

TEST_F(Canvas, EventsArriveInOrderOnTheInputThreadAndOnlyWhileRunning) {
    post(canvas, 1);  // before startThreads: dropped
    canvas->startThreads();
    for (int i = 2; i <= 40; ++i) post(canvas, i);
    // Only events 2 to 40 can arrive, 39 in all, because event 1 was posted before the threads
    // ran.
    ASSERT_TRUE(waitFor([&] { return canvas->seenEvents().size() == 39; }));
    std::vector<int> expected;
    for (int i = 2; i <= 40; ++i) expected.push_back(i);
    EXPECT_EQ(canvas->seenEvents(), expected);
    // Every handler call ran on one and the same thread, and that thread is not the test's own.
    for (std::thread::id id : canvas->threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, canvas->threads[0]);
    }
    canvas->stopThreads();
    post(canvas, 99);  // stopping: dropped
    canvas->startThreads();
    post(canvas, 100);
    // After the restart, the dropped 99 never shows up, and 100 is the 40th event seen.
    ASSERT_TRUE(waitFor([&] { return canvas->seenEvents().size() == 40; }));
    EXPECT_EQ(canvas->seenEvents().back(), 100);
}

TEST_F(Canvas, WindowInputIsPostedOnlyWhileRunning) {
    lang::ScopedRef<Event> e = testsupport::newEvent(Event::MOUSE_DOWN, 5, 0);
    // Returns false while not running, because nothing is posted; once running, both calls post
    // and return true.
    EXPECT_FALSE(canvas->mouseDown(e.get(), 5, 0));
    canvas->startThreads();
    EXPECT_TRUE(canvas->mouseDown(e.get(), 5, 0));
    EXPECT_TRUE(canvas->mouseDrag(e.get(), 5, 0));
    ASSERT_TRUE(waitFor([&] { return canvas->seenEvents().size() == 2; }));
}

TEST_F(Canvas, StoppingIsPromptAndDropsWhatIsStillQueued) {
    // At 30 ms per event, 20 events need about 600 ms, so the queue is still full when stopping
    // begins.
    canvas->blockMs = 30;
    canvas->startThreads();
    for (int i = 0; i < 20; ++i) post(canvas, i);
    ASSERT_TRUE(waitFor([&] { return !canvas->seenEvents().empty(); }));
    const auto t0 = std::chrono::steady_clock::now();
    canvas->stopThreads();
    const auto took = std::chrono::steady_clock::now() - t0;
    // Neither the input thread's wait nor the render thread's sleep holds it up.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    // Some events were never handled: stopping dropped the rest of the queue.
    EXPECT_LT(canvas->seenEvents().size(), 20u);
    EXPECT_FALSE(canvas->isRunning());
    // After stopThreads the canvas reports that it is stopping and not running, until the threads
    // are started again.
    EXPECT_TRUE(canvas->isStopping());
    // An idle canvas stops just as fast.
    canvas->blockMs = 0;
    canvas->startThreads();
    // Gives the threads time to settle into their waits before stopping.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t1 = std::chrono::steady_clock::now();
    canvas->stopThreads();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(1500));
}

TEST_F(Canvas, AFailingEventOrTickDoesNotStopTheThreads) {
    // Tick 2 throws; reaching 4 ticks shows the render thread carried on past it.
    canvas->throwOnTick = 2;
    canvas->startThreads();
    // Event -1 throws inside processEvent, and event 7 after it must still be seen.
    post(canvas, -1);
    post(canvas, 7);
    ASSERT_TRUE(waitFor([&] { return canvas->seenEvents().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return canvas->ticks.load() >= 4; }));
}

TEST_F(Canvas, ASlowTickIsDrawnEveryThirdTime) {
    canvas->slowTickMs = 100;
    showCanvas();
    canvas->startThreads();
    // Each tick is far behind its due time, so the pacer skips two ticks and draws the third;
    // present therefore sees tick counts 3, 6, 9 and so on.
    ASSERT_TRUE(waitFor([&] { return canvas->ticks.load() >= 7; }));
    canvas->stopThreads();
    const std::vector<int> presents = canvas->presents();
    ASSERT_GE(presents.size(), 2u);
    EXPECT_EQ(presents[0], 3);
    EXPECT_EQ(presents[1], 6);
    for (int p : presents) EXPECT_EQ(p % 3, 0) << p;
}

TEST_F(Canvas, TheFrameCountersTimeEveryTickWithItsDrawing) {
    canvas->slowTickMs = 100;  // slower than the pace: two of three go undrawn
    showCanvas();
    canvas->startThreads();
    ASSERT_TRUE(waitFor([&] { return canvas->ticks.load() >= 6; }));
    canvas->stopThreads();
    const GameCanvas::FrameCounters c = canvas->frameCounters();
    // The counters are read after stopThreads, so no tick is in flight and the counts match
    // exactly.
    EXPECT_EQ(c.ticks, canvas->ticks.load());
    EXPECT_EQ(c.drawn, static_cast<int64_t>(canvas->presents().size()));
    EXPECT_LT(c.drawn, c.ticks);
    // Every tick sleeps 100 ms, so the busy time is at least ticks * 100000 microseconds.
    EXPECT_GE(c.busyMicros, c.ticks * 100000);
    EXPECT_GE(c.longestMicros, 100000);
    EXPECT_LE(c.longestMicros, c.busyMicros);
}

TEST_F(Canvas, TicksRunAtTheirPaceAndDrawTheWholeCanvasFirst) {
    showCanvas();
    canvas->startThreads();
    ASSERT_TRUE(waitFor([&] { return canvas->isFrameReady() && canvas->ticks.load() >= 3; }));
    canvas->stopThreads();
    const auto deliveries = canvas->delivered();
    ASSERT_FALSE(deliveries.empty());
    // Showing the canvas marks all of it dirty, so the first delivery is a single rectangle
    // covering the whole 800 by 600 area.
    ASSERT_EQ(deliveries[0].size(), 1u);
    EXPECT_EQ(deliveries[0][0], Rectangle(0, 0, 800, 600));
}

TEST_F(Canvas, InvalidateKeepsABoundingRectangleAndAnExactRegion) {
    showCanvas();
    {
        // Dirty state is read while holding the canvas's drawing lock.
        lang::Synchronized guard(canvas->drawingLock(), true);
        EXPECT_EQ(canvas->getDirtyRect(), Rectangle(0, 0, 800, 600));
        // Right after showing, the exact region is the whole canvas: 480000 pixels.
        EXPECT_EQ(canvas->getDirtyRegion().getArea(), 800 * 600);
    }
    canvas->render();
    EXPECT_FALSE(canvas->isDirty());
    // A zero-width rectangle adds nothing, so the canvas stays clean.
    const Rectangle empty(5, 5, 0, 10);
    canvas->invalidate(&empty);
    EXPECT_FALSE(canvas->isDirty());
    const Rectangle a(0, 0, 10, 10), b(50, 50, 10, 10);
    canvas->invalidate(&a);
    canvas->invalidate(&b);
    EXPECT_TRUE(canvas->isDirty());
    lang::Synchronized guard(canvas->drawingLock(), true);
    // The bounding rectangle spans both squares, from (0,0) to (60,60). The region holds only
    // their 2 * 100 = 200 pixels, and (30,30) lies in the box between them.
    EXPECT_EQ(canvas->getDirtyRect(), Rectangle(0, 0, 60, 60));
    EXPECT_EQ(canvas->getDirtyRegion().getArea(), 200);
    EXPECT_TRUE(canvas->getDirtyRegion().contains(55, 55));
    EXPECT_FALSE(canvas->getDirtyRegion().contains(30, 30));
}

TEST_F(Canvas, RenderPaintsOnlyTheDirtyRegion) {
    lang::ScopedRef<SolidSprite> red(new SolidSprite(0, 0, 10, 10, 0xFFFF0000u));
    lang::ScopedRef<SolidSprite> green(new SolidSprite(50, 50, 10, 10, 0xFF00FF00u));
    lang::ScopedRef<SolidSprite> blue(new SolidSprite(20, 20, 20, 20, 0xFF0000FFu));  // between the squares
    canvas->addLayerSprite(red.get());
    canvas->addLayerSprite(green.get());
    canvas->addLayerSprite(blue.get());
    showCanvas();
    canvas->tick();  // the sprites report their areas
    canvas->render();
    // After the first full render, the blue square shows at (25,25), and empty space keeps the
    // black background the fixture set.
    EXPECT_EQ(pixel(25, 25), 0xFF0000FFu);
    EXPECT_EQ(pixel(100, 100), 0xFF000000u);  // background where nothing is

    // Paint over everything, then redraw two squares.
    Image* img = canvas->getOffscreenImage();
    // Fills the whole back buffer with a marker colour, so any pixel the next render touches
    // stands out.
    for (int i = 0; i < img->getWidth() * img->getHeight(); ++i) img->getPixels()[i] = 0xFF123456u;
    // Counters are reset so that only this render's paints are counted.
    red->paints = green->paints = blue->paints = 0;
    const Rectangle a(0, 0, 10, 10), b(50, 50, 10, 10);
    canvas->invalidate(&a);
    canvas->invalidate(&b);
    canvas->render();
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(55, 55), 0xFF00FF00u);
    EXPECT_EQ(pixel(25, 25), 0xFF123456u);  // inside the bounding box, outside the region
    // (45,5) also lies inside the bounding box but outside both squares.
    EXPECT_EQ(pixel(45, 5), 0xFF123456u);
    EXPECT_EQ(red->paints.load(), 1);
    EXPECT_EQ(green->paints.load(), 1);
    // Blue sits inside the 60 by 60 bounding box but outside both squares, so it is not painted:
    // sprites are chosen by the exact region, not the box.
    EXPECT_EQ(blue->paints.load(), 0);
    EXPECT_FALSE(canvas->isDirty());
    lang::Synchronized guard(canvas->drawingLock(), true);
    // A cleared dirty rectangle has width 0, and the region is empty.
    EXPECT_EQ(canvas->getDirtyRect().width, 0);
    EXPECT_TRUE(canvas->getDirtyRegion().isEmpty());
}

TEST_F(Canvas, PresentHandsOnOnlyTheChangedParts) {
    lang::ScopedRef<SolidSprite> red(new SolidSprite(100, 100, 10, 10, 0xFFFF0000u));
    canvas->addLayerSprite(red.get());
    // Not shown yet: no part of the window to draw on, the dirt stays.
    canvas->tick();
    canvas->presentFrame();
    EXPECT_TRUE(canvas->delivered().empty());
    showCanvas();
    // Once the canvas is shown, the pending dirt goes out as one delivery and the frame counts as
    // ready.
    canvas->presentFrame();
    ASSERT_EQ(canvas->delivered().size(), 1u);
    EXPECT_TRUE(canvas->isFrameReady());
    // Moving the sprite leaves its old place at (100,100) and its new one at (200,100) to redraw;
    // the spot adds a third area far away.
    red->setLocation(200, 100);
    const Rectangle spot(400, 400, 5, 5);
    canvas->invalidate(&spot);
    canvas->tick();
    canvas->presentFrame();
    ASSERT_EQ(canvas->delivered().size(), 2u);
    const std::vector<Rectangle> parts = canvas->delivered()[1];
    Rectangle box = parts[0];
    for (const Rectangle& r : parts) box.unionWith(r);
    // The parts' bounding box runs from (100,100) to the spot's far corner at (405,405), hence 305
    // by 305.
    EXPECT_EQ(box, Rectangle(100, 100, 305, 305));
    long long area = 0;
    for (const Rectangle& r : parts) area += static_cast<long long>(r.width) * r.height;
    // 110 * 10 is a strip from x 100 to 210, ten pixels high, taking in both 10 by 10 places; with
    // the 25-pixel spot, the parts' areas must add up to 1125.
    EXPECT_EQ(area, 110 * 10 + 25);  // the sprite's old and new place, and the spot
    EXPECT_EQ(pixel(205, 105), 0xFFFF0000u);
    // The old place is repainted in the black background.
    EXPECT_EQ(pixel(105, 105), 0xFF000000u);
    // Nothing changed: nothing is handed on.
    canvas->tick();
    canvas->presentFrame();
    EXPECT_EQ(canvas->delivered().size(), 2u);
}

TEST_F(Canvas, ResizingTheBackBufferToItsSizeKeepsThePicture) {
    showCanvas();
    canvas->presentFrame();
    Image* before = canvas->getOffscreenImage();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(canvas->isFrameReady());
    // Asking for the current size keeps the same image and the frame stays ready.
    canvas->resizeBackBuffer(800, 600);
    EXPECT_EQ(canvas->getOffscreenImage(), before);
    EXPECT_TRUE(canvas->isFrameReady());
    canvas->resizeBackBuffer(400, 300);
    // A new size replaces the image, so no frame is ready until one is drawn on it.
    EXPECT_FALSE(canvas->isFrameReady());
    EXPECT_EQ(canvas->getOffscreenImage()->getWidth(), 400);
    // A zero width is ignored, and the 400 by 300 buffer stays.
    canvas->resizeBackBuffer(0, 300);
    EXPECT_EQ(canvas->getOffscreenImage()->getWidth(), 400);
}

TEST_F(Canvas, FadingSoundsStepEveryTickUntilDone) {
    lang::ScopedRef<AudioClip> a(new AudioClip()), b(new AudioClip());
    lang::ObjectArray table;
    table.setSize(2);
    table[0] = a.get();
    table[1] = b.get();
    canvas->setSounds(table);
    // The canvas holds its own reference to each sound in the table, on top of the test's
    // reference.
    EXPECT_EQ(a->getRefCount(), 2);
    // Sound 0 changes over three ticks; the second, identical call does not add a second entry.
    canvas->changeSound(0, 0, 3, 0);
    canvas->changeSound(0, 0, 3, 0);  // listed once
    canvas->fadeSound(1, 2.0f, 1);
    canvas->fadeSound(7, 2.0f, 1);  // no such sound
    // Two entries remain: sound 0 and sound 1.
    EXPECT_EQ(canvas->getFadingCount(), 2);
    canvas->tick();
    EXPECT_EQ(canvas->getFadingCount(), 1);
    // Sound 1's fade took one tick and ends at the requested frequency factor.
    EXPECT_FLOAT_EQ(b->getFrequencyFactor(), 2.0f);
    canvas->tick();
    canvas->tick();
    // Sound 0 finishes on the third tick, with its volume at 0.
    EXPECT_EQ(canvas->getFadingCount(), 0);
    EXPECT_EQ(a->getVolume(), 0);
}

TEST_F(Canvas, StartAndStopRepeatedlyWhileEventsFlow) {
    showCanvas();
    lang::ScopedRef<SolidSprite> red(new SolidSprite(0, 0, 10, 10, 0xFFFF0000u));
    canvas->addLayerSprite(red.get());
    std::atomic<bool> done{false};
    // Posts numbered events and small invalidations every 300 microseconds, through every start
    // and stop.
    std::thread poster([&] {
        int i = 0;
        while (!done.load()) {
            post(canvas, i++);
            // i % 700 keeps the 10-pixel-wide rectangle inside the 800-pixel width.
            const Rectangle r(i % 700, 0, 10, 10);
            canvas->invalidate(&r);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    // Eight short runs, each stopped while events and invalidations keep arriving.
    for (int cycle = 0; cycle < 8; ++cycle) {
        canvas->startThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        canvas->stopThreads();
        canvas->show(true);  // the part of the window comes back
    }
    done = true;
    poster.join();
    std::vector<int> seen = canvas->seenEvents();
    // Events may be dropped while the threads are stopped, but those handled stay in posting order
    // with no repeats.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
}

}  // namespace
