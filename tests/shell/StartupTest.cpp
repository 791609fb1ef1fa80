/*
 * Runs gameMain end to end against a small pack written into a temporary directory, with
 * XDG_DATA_HOME pointed there so saved settings stay inside it. MyFrame's canvas factory is
 * swapped for TracedCanvas, which records in the global gTrace how many canvases were made and
 * freed and whether a tick ran while the threads were running. gameMain blocks until its window
 * closes, so runs that must end start a helper thread first. The helper waits for the canvas to be
 * running, does its work on the main thread through postToMainThread, closes the frame, and is
 * joined once gameMain returns. Settings are read back through User under the pack's game name.
 */
#include "shell/GameMain.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../media/PackTestUtil.h"
#include "TempDir.h"
#include "media/Image.h"
#include "platform/Window.h"
#include "shell/GameCanvas2.h"
#include "shell/MyFrame.h"
#include "settings/User.h"
#include "ShellTestSupport.h"
#include "ScopedEnv.h"
#include "WaitFor.h"

using testsupport::waitFor;

namespace {

// What the canvases of a run went through.
struct Trace {
    std::atomic<int> made{0};
    std::atomic<int> freed{0};
    std::atomic<bool> threadsWereRunning{false};
};
// A global, since the factory lambda captures nothing; SetUp resets it for each test.
Trace gTrace;

class TracedCanvas : public GameCanvas2 {
    LANG_CLASS(TracedCanvas, GameCanvas2)
    TracedCanvas() { gTrace.made++; }
    void freeResources() override {
        gTrace.freed++;
        GameCanvas2::freeResources();
    }
    void tick() override {
        // Set only from a tick taken while the canvas reports that it is running.
        if (isRunning()) gTrace.threadsWereRunning = true;
        GameCanvas2::tick();
    }
};

std::vector<std::uint8_t> text(const std::string& s) {
    // The bytes of s plus a terminating zero byte.
    std::vector<std::uint8_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setMessageBoxHook([this](const std::string& title, const std::string& body) {
            std::lock_guard<std::mutex> lock(boxMutex_);
            boxes_.push_back(title + ": " + body);
        });
        // Every canvas gameMain makes in these tests is a TracedCanvas, unless a test sets another
        // factory.
        MyFrame::setCanvasFactory([] { return new TracedCanvas(); });
        gTrace.made = 0;
        gTrace.freed = 0;
        gTrace.threadsWereRunning = false;
        // A sprite list with no sounds and two rectangle sprites.
        const std::string list =
            "<sounds>\r\n<sprites>\r\n"
            "bg RectSprite 0 0 800 600 -14663520\r\n"
            "box RectSprite 100 100 50 50 -65536\r\n"
            "<end>\r\n";
        // The pack holds the list under datfile, a title, and the GAMENAME that setting() opens
        // User with.
        testsupport::writeFile(dir_.file("Tiny.bin"),
                               packtest::makePack({{"datfile", packtest::bytesOf(list)},
                                                   {"IDS_GAMETITLE", text("Brisklane")},
                                                   {"GAMENAME", text("BrisklaneTest")}}));
    }
    void TearDown() override {
        // The factory and the hook are cleared so that later tests get the defaults.
        MyFrame::setCanvasFactory(nullptr);
        platform::setMessageBoxHook(nullptr);
    }

    // def comes back when the name has no value, so -1 shows that a setting is missing.
    int setting(const char* name, int def) {
        lang::ScopedRef<User> user(new User());
        user->open("BrisklaneTest");
        return user->getInt(name, def);
    }

    testsupport::TempDir dir_;
    // Declared after dir_, so the directory exists before its path is put into the environment
    // (members are built in declaration order).
    testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.path().c_str()};
    std::mutex boxMutex_;
    std::vector<std::string> boxes_;
};

// Closes the window the way the close box does, once the canvas is playing.
struct Closer {
    explicit Closer(std::atomic<long long>& shownAfterMs) {
        // The thread keeps a reference to shownAfterMs, which must outlive the Closer.
        thread = std::thread([&shownAfterMs] {
            const auto t0 = std::chrono::steady_clock::now();
            const bool up = waitFor(
                [] {
                    GameCanvas2* c = MyFrame::gameCanvas();
                    return c && c->isRunning() && c->isVisible();
                },
                15000);
            // -1 records that the canvas never came up within 15 s.
            shownAfterMs = up
                ? std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count()
                : -1;
            // Lets the game run briefly before it is closed.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            GameCanvas2* c = MyFrame::gameCanvas();
            Frame* frame = c ? c->getFrame() : nullptr;
            // close is posted to the main thread rather than called from this one.
            if (frame) frame->postToMainThread([frame] { frame->close(); });
        });
    }
    // Joining in the destructor means the closing thread has finished once the scope around
    // gameMain ends.
    ~Closer() { thread.join(); }
    std::thread thread;
};

TEST_F(Startup, LoadsShowsTheCanvasAndShutsDownInOrder) {
    std::atomic<long long> shownAfter{0};
    int result = -1;
    const auto t0 = std::chrono::steady_clock::now();
    {
        Closer closer(shownAfter);
        result = gameMain(dir_.file("Tiny.bin").c_str());
    }
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(result, 0);
    EXPECT_GE(shownAfter.load(), 1500);  // the loading screen's minimum time
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(gTrace.made.load(), 1);
    EXPECT_TRUE(gTrace.threadsWereRunning.load());
    // At least once: shutdown must free the canvas.
    EXPECT_GE(gTrace.freed.load(), 1);
    // No canvas is registered after shutdown.
    EXPECT_EQ(MyFrame::gameCanvas(), nullptr);
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
    // A clean run shows no message box.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Startup, ARunThatDidNotQuitStartsTheNextOneWindowed) {
    {
        lang::ScopedRef<User> user(new User());
        user->open("BrisklaneTest");
        // A stored NORMALEXIT of 0 marks the last run as not ended normally; this run must turn
        // FULLSCREEN off and record a normal exit.
        user->setInt("NORMALEXIT", 0);
        user->setInt("FULLSCREEN", 1);
    }
    std::atomic<long long> shownAfter{0};
    int result = -1;
    {
        Closer closer(shownAfter);
        result = gameMain(dir_.file("Tiny.bin").c_str());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(setting("FULLSCREEN", -1), 0);
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
}

TEST_F(Startup, AMissingPackIsReportedWithItsPath) {
    EXPECT_EQ(gameMain(dir_.file("Missing.bin").c_str()), 1);
    // The pack fails before any canvas is made.
    EXPECT_EQ(gTrace.made.load(), 0);
    std::lock_guard<std::mutex> lock(boxMutex_);
    // Exactly one box, naming both the failure and the path.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Error Opening"), std::string::npos);
    EXPECT_NE(boxes_[0].find("Missing.bin"), std::string::npos);
}

TEST_F(Startup, AListThatCannotLoadClosesTheWindow) {
    // A pack with no datfile entry.
    testsupport::writeFile(dir_.file("NoList.bin"),
                           packtest::makePack({{"GAMENAME", text("BrisklaneTest")}, {"other", text("x")}}));
    // A list that fails (here the canvas says so; in the game a missing or
    // damaged list, told by name) closes the game with a non-zero status.
    struct FailingCanvas : GameCanvas2 {
        bool loadResources() override { return false; }
    };
    MyFrame::setCanvasFactory([] { return new FailingCanvas(); });
    const auto t0 = std::chrono::steady_clock::now();
    // The failed load ends the run with status 1, without anything closing the window.
    EXPECT_EQ(gameMain(dir_.file("NoList.bin").c_str()), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // Even after a failed load, NORMALEXIT is recorded as 1.
    EXPECT_EQ(setting("NORMALEXIT", -1), 1);
}

TEST_F(Startup, DisplayFlagOverridesTheSavedChoiceForOneRunWithoutSavingIt) {
    struct Row {
        int stored;  // FULLSCREEN before the run
        int flag;  // -1 none, 0 --window, 1 --fullscreen
        bool full;  // the frame during the run
    };
    // A flag of 1 or 0 decides the run whatever is stored; with no flag, the stored choice is
    // used.
    const Row rows[] = {{0, 1, true}, {1, 0, false}, {1, -1, true}, {0, -1, false}};
    for (const Row& r : rows) {
        {
            lang::ScopedRef<User> user(new User());
            user->open("BrisklaneTest");
            user->setInt("FULLSCREEN", r.stored);
            // NORMALEXIT is set to 1 so the previous-run rule does not force a window.
            user->setInt("NORMALEXIT", 1);
        }
        // The override is static, so it is reset after each run to keep it from reaching later
        // rows and tests.
        LoaderFrame2::setFullScreenOverride(r.flag);
        std::atomic<int> seen{-1};
        std::thread watcher([&seen] {
            waitFor(
                [] {
                    GameCanvas2* c = MyFrame::gameCanvas();
                    return c && c->isRunning();
                },
                15000);
            GameCanvas2* c = MyFrame::gameCanvas();
            Frame* frame = c ? c->getFrame() : nullptr;
            if (!frame) return;
            // Records the frame's mode while the run is live, then closes it.
            seen = frame->isFullScreen() ? 1 : 0;
            frame->postToMainThread([frame] { frame->close(); });
        });
        const int result = gameMain(dir_.file("Tiny.bin").c_str());
        watcher.join();
        LoaderFrame2::setFullScreenOverride(-1);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(seen.load(), r.full ? 1 : 0) << r.stored << " " << r.flag;
        // The stored choice is unchanged after the run: the flag is never saved.
        EXPECT_EQ(setting("FULLSCREEN", -1), r.stored) << r.stored << " " << r.flag;
    }
}

TEST_F(Startup, AWindowThatCannotOpenIsReportedWithTheReason) {
    int result = -1;
    {
        // An unknown video driver makes the window fail to open; the variable is restored when the
        // scope ends.
        testsupport::ScopedEnv video("SDL_VIDEODRIVER", "no-such-video");
        result = gameMain(dir_.file("Tiny.bin").c_str());
    }
    EXPECT_EQ(result, 1);
    std::lock_guard<std::mutex> lock(boxMutex_);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Unable to open the game's window: cannot start video: "), std::string::npos) << boxes_[0];
    EXPECT_NE(boxes_[0].find("no-such-video"), std::string::npos) << boxes_[0];  // SDL's own words
}

TEST_F(Startup, TheWindowComesBackWithTheSizeAndPlaceItWasLeftIn) {
    const auto run = [this](const std::function<void(platform::Window*)>& whileRunning) {
        // The watcher calls whileRunning with the top window on the main thread, then closes the
        // frame. Capturing whileRunning by reference holds up because run joins the watcher before
        // it returns.
        std::thread watcher([&whileRunning] {
            waitFor(
                [] {
                    GameCanvas2* c = MyFrame::gameCanvas();
                    return c && c->isRunning();
                },
                15000);
            GameCanvas2* c = MyFrame::gameCanvas();
            Frame* frame = c ? c->getFrame() : nullptr;
            if (!frame) return;
            frame->postToMainThread([frame, &whileRunning] {
                whileRunning(frame->getTopWindow());
                frame->close();
            });
        });
        EXPECT_EQ(gameMain(dir_.file("Tiny.bin").c_str()), 0);
        watcher.join();
    };
    run([](platform::Window* w) {
        w->setWindowSize(1000, 700);
        w->setPosition(30, 40);
    });
    // Closing the window saved the size it was given during the run.
    EXPECT_EQ(setting("WINDOWWIDTH", -1), 1000);
    EXPECT_EQ(setting("WINDOWHEIGHT", -1), 700);
    int w = 0, h = 0, x = 0, y = 0;
    // The second run reads back the window as it opened.
    run([&](platform::Window* win) {
        win->windowSize(w, h);
        win->position(x, y);
    });
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // A place no display shows any more is not used; a size too small neither.
    {
        lang::ScopedRef<User> user(new User());
        user->open("BrisklaneTest");
        // An off-screen x and a width of 100 are stored before the third run.
        user->setInt("WINDOWX", -50000);
        user->setInt("WINDOWWIDTH", 100);
    }
    run([&](platform::Window* win) {
        win->windowSize(w, h);
        win->position(x, y);
    });
    EXPECT_NE(x, -50000);
    // The rejected width falls back to 800.
    EXPECT_EQ(w, 800);
}

TEST(LoadingScreen, BarWidthAndFullScreenChoice) {
    EXPECT_EQ(MyFrame::barWidth(0, 0), 0);
    EXPECT_EQ(MyFrame::barWidth(5, 0), 0);
    EXPECT_EQ(MyFrame::barWidth(0, 10), 0);
    // The bar is 260 pixels when full, computed as 260 * done / total with integer division. So 1
    // of 3 gives 86 (86.67 cut down), and a zero count or total gives 0.
    EXPECT_EQ(MyFrame::barWidth(5, 10), 130);
    EXPECT_EQ(MyFrame::barWidth(10, 10), 260);
    EXPECT_EQ(MyFrame::barWidth(1, 3), 86);

    testsupport::TempDir dir;
    // A User over its own file in a fresh directory, so these rows leave the game's settings
    // alone.
    lang::ScopedRef<User> user(new User(dir.file("s.sqlite3")));
    user->open("Depth");
    struct Row {
        int depth;
        int stored;  // -1: no value
        bool full;
    };
    // With no stored value, depths 24 and 8 choose full screen and 32, 16 and 15 a window. A
    // stored value decides at 24 and 32, yet depth 8 stays full screen even with 0 stored.
    const Row rows[] = {{24, -1, true}, {32, -1, false}, {16, -1, false}, {15, -1, false},
                        {8, -1, true},  {24, 0, false},  {32, 1, true},   {8, 0, true}};
    for (const Row& r : rows) {
        if (r.stored < 0) user->remove("FULLSCREEN");
        else user->setInt("FULLSCREEN", r.stored);
        EXPECT_EQ(LoaderFrame2::wantFullScreen(r.depth, user.get()), r.full) << r.depth << " " << r.stored;
    }
}

}  // namespace
