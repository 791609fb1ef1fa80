// The game's main window: 800 x 600, the loading screen while the loader
// thread works, then the game canvas.
//
//   MyFrame::setCanvasFactory([] { return new SkeletonCanvas(); });
//   MyFrame* frame = new MyFrame();
//   if (frame->init(nullptr, lang::Rectangle(0, 0, 800, 600))) frame->runMessageLoop();
//   frame->release();
//
// Loading screen: every 60 ms (main thread) the logo is drawn over black
// and the loading bar "+logoLoading" revealed from x 274 over done / total
// x 260 pixels. The logo is the first of "loading.gif", "loading.png",
// "loading.jpg" (beside the program) and "+logo" that loads; without any, the
// game's title is written instead, and without a bar picture the bar is
// drawn as a plain frame and fill. The screen stays at least 60 counts
// (about 1.8 s) before the canvas replaces it.
#ifndef BRISKLANE_SHELL_MYFRAME_H
#define BRISKLANE_SHELL_MYFRAME_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "shell/LoaderFrame2.h"

class Graphics;
class Image;

class MyFrame : public LoaderFrame2 {
    LANG_CLASS(MyFrame, LoaderFrame2)

    // The loading bar's place and size.
    static constexpr int BAR_X = 274;
    static constexpr int BAR_Y = 390;
    static constexpr int BAR_WIDTH = 260;
    static constexpr int BAR_HEIGHT = 70;
    static constexpr int TIMER_MS = 60;

    MyFrame();
    ~MyFrame() override;

    // Makes the window, the loading screen and the canvas, and starts loading.
    bool init(Component* parent, const lang::Rectangle& bounds) override;
    void quit() override;
    void onActivate(bool active) override;
    void onDestroy() override;
    void loadingFinished() override;

    // One timer tick of the loading screen (main thread).
    void onTimer();
    // Composes the loading screen and shows it (main thread).
    void paint();
    // Width of the bar for done of total steps (0 when total is 0).
    static int barWidth(int done, int total);

    // What init() makes the canvas with (null: a plain GameCanvas2).
    using CanvasFactory = std::function<GameCanvas2*()>;
    static void setCanvasFactory(CanvasFactory factory);
    // The process-wide game canvas (borrowed; null before init and after
    // the frame is gone).
    static GameCanvas2* gameCanvas();

    int getTickCount() const { return tickCount_; }
    bool isTimerRunning();
    // The composed loading screen (null once loading has finished).
    Image* getLoadingScreen() const { return offscreen_; }

private:
    void startTimer();
    void killTimer();
    void showCanvasNow();
    void drawTitle(Graphics* g);

    Image* logo_ = nullptr;
    Image* offscreen_ = nullptr;
    Image* loadingBar_ = nullptr;
    int tickCount_ = 0;
    bool finishPending_ = false;

    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    std::thread timer_;
    bool timerStop_ = false;
};

#endif
