/*
 * Puts a loading screen on top of LoaderFrame2. init builds the window, an offscreen image of the
 * client size and the canvas, which comes from a factory set with setCanvasFactory or is a plain
 * GameCanvas2; it then starts a timer thread and the loader. The timer thread posts onTimer to the
 * main thread every TIMER_MS, and each tick repaints the logo and a progress bar from the canvas's
 * progressDone and progressTotal. When the loader reports through loadingFinished, the canvas is
 * shown by paint once the minimum time has passed, or by a posted call if the timer has already
 * stopped.
 */
#include "shell/MyFrame.h"

#include <chrono>

#include "lang/Exception.h"
#include "media/Font.h"
#include "media/FontMetrics.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "platform/Window.h"
#include "shell/Cursor.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"

using lang::Rectangle;
using lang::String;
using lang::Synchronized;

namespace {

std::mutex gFactoryMutex;
MyFrame::CanvasFactory gFactory;
// Set by init and read by gameCanvas(); a later frame's init overwrites it.
std::atomic<GameCanvas2*> gCanvas{nullptr};

// An image that failed to load has zero width or no pixels; either counts as no picture.
bool hasPicture(Image* img) { return img && img->getWidth() > 0 && img->getPixels(); }

}  // namespace

MyFrame::MyFrame() { setClientSize(800, 600); }

MyFrame::~MyFrame() {
    killTimer();
    if (logo_) logo_->release();
    if (offscreen_) offscreen_->release();
    if (loadingBar_) loadingBar_->release();
    GameCanvas2* mine = canvas_;
    // Cleared only if it still holds this frame's canvas, so a newer frame's canvas is not lost.
    gCanvas.compare_exchange_strong(mine, nullptr);
}

void MyFrame::setCanvasFactory(CanvasFactory factory) {
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    gFactory = std::move(factory);
}

GameCanvas2* MyFrame::gameCanvas() { return gCanvas.load(); }

int MyFrame::barWidth(int done, int total) {
    if (total == 0) return 0;
    // Example: 3 of 8 steps gives 3 / 8 * 260 = 97.5, cut to 97 pixels.
    return static_cast<int>(static_cast<double>(done) / total * BAR_WIDTH);
}

bool MyFrame::init(Component* parent, const Rectangle& bounds) {
    if (!Frame::init(parent, bounds)) return false;
    if (programDir_.length() == 0) programDir_ = programDirectory();

    offscreen_ = new Image(getClientWidth(), getClientHeight(), 1, true);
    setTitle(String::getText("IDS_GAMETITLE"));

    GameCanvas2* canvas = nullptr;
    {
        std::lock_guard<std::mutex> lock(gFactoryMutex);
        // The factory is called under the mutex, so a setCanvasFactory from another thread waits
        // for it.
        canvas = gFactory ? gFactory() : nullptr;
    }
    if (!canvas) canvas = new GameCanvas2();
    // The local reference is dropped at return; the frame keeps its own through initGame's
    // setCanvas.
    lang::ScopedRef<GameCanvas2> local(canvas);
    gCanvas = canvas;
    canvas->init(this, Rectangle(0, 0, getClientWidth(), getClientHeight()));
    initGame(canvas, "+datfile", String::getText("GAMENAME"));
    show(true);
    // The wait cursor stays until run() switches to the arrow after loading.
    canvas->setCursor(Cursor::waitCursor());
    startTimer();
    // The loader starts first: the loading screen's own pictures decode here
    // while it works.
    startLoading();
    loadingBar_ = new Image("+logoLoading");
    static const char* const logos[] = {"loading.gif", "loading.png", "loading.jpg"};
    for (const char* name : logos) {
        Image* logo = new Image(programDir_ + "/" + name);
        // A file that is missing or fails to load leaves width 0; the first that loads is kept and
        // the rest are not tried.
        if (logo->getWidth() != 0) {
            logo_ = logo;
            break;
        }
        logo->release();
    }
    if (!logo_) logo_ = new Image("+logo");
    if (platform::Window* window = getTopWindow()) {
        Image* icon = new Image("+icon32");
        if (icon->getPixels()) window->setIcon(icon->getPixels(), icon->getWidth(), icon->getHeight());
        icon->release();
    }
    // Draws the first frame at once rather than waiting for the first tick.
    paint();
    canvas->requestFocus();
    return true;
}

// --- the timer ---

void MyFrame::startTimer() {
    // Joins any earlier timer first, because assigning over a joinable std::thread would call
    // std::terminate.
    killTimer();
    timerStop_ = false;
    timer_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(timerMutex_);
        // wait_for returns true only once timerStop_ is set, which ends the loop; the lock is
        // dropped while posting so killTimer can take it.
        while (!timerWake_.wait_for(lock, std::chrono::milliseconds(TIMER_MS), [this] { return timerStop_; })) {
            lock.unlock();
            postToMainThread([this] { onTimer(); });
            lock.lock();
        }
    });
}

void MyFrame::killTimer() {
    {
        std::lock_guard<std::mutex> lock(timerMutex_);
        timerStop_ = true;
    }
    timerWake_.notify_all();
    // A thread cannot join itself, so the join is skipped when killTimer runs on the timer thread.
    if (timer_.joinable() && timer_.get_id() != std::this_thread::get_id()) timer_.join();
}

bool MyFrame::isTimerRunning() {
    std::lock_guard<std::mutex> lock(timerMutex_);
    return timer_.joinable() && !timerStop_;
}

void MyFrame::onTimer() {
    // Ticks posted before killTimer can still arrive; they are dropped here.
    if (!isTimerRunning()) return;
    ++tickCount_;
    paint();
}

// --- the loading screen ---

void MyFrame::paint() {
    Synchronized guard(this, true);
    GameCanvas2* canvas = canvas_;
    const int total = canvas ? canvas->progressTotal.load() : 0;
    const int done = canvas ? canvas->progressDone.load() : 0;
    // Example: with total 10 and done 10 at count 62 the timer stops. The canvas is shown here
    // only if finishPending_ is already set; otherwise loadingFinished sees no timer running and
    // posts showCanvasNow itself.
    if (tickCount_ > 60 && canvas && ((total > 0 && done >= total) || finishPending_)) {
        killTimer();
        if (finishPending_) showCanvasNow();
    }
    // Together with onTimer's increment each tick adds two, so 60 counts is about 30 ticks, 1.8 s
    // at 60 ms.
    ++tickCount_;
    if (!offscreen_) return;

    lang::ScopedRef<GraphicsI> g(offscreen_->getGraphics());
    const int w = getClientWidth(), h = getClientHeight();
    // A solid fill: black blended at full alpha gives the same words at
    // memset speed, every tick of the loading screen.
    g->setColor(lang::Color(0, 0, 0));
    g->fillRect(Rectangle(0, 0, w, h));
    if (hasPicture(logo_)) g->drawImage(logo_, 0, 0);
    else drawTitle(g.get());
    // With no canvas or a total of 0, the bar has zero width.
    const int barW = barWidth(done, canvas && total != 0 ? total : 0);
    if (hasPicture(loadingBar_)) {
        lang::ScopedRef<Graphics> clip(g->create());
        // The clip reveals the bar picture from the left, up to barW pixels.
        clip->clipRect(Rectangle(BAR_X, BAR_Y, barW, BAR_HEIGHT));
        clip->drawImage(loadingBar_, BAR_X, BAR_Y);
        clip->dispose();
    } else {
        // No bar picture: a plain frame filled from the left.
        const lang::Color gold(0xFFE8B84Au);
        // Example: the 14-pixel bar sits at 390 + (70 - 14) / 2 = 418, with a 1-pixel frame 2
        // pixels outside it.
        const int barH = 14, top = BAR_Y + (BAR_HEIGHT - barH) / 2;
        g->setColor(gold);
        g->fillRect(Rectangle(BAR_X - 2, top - 2, BAR_WIDTH + 4, 1));
        g->fillRect(Rectangle(BAR_X - 2, top + barH + 1, BAR_WIDTH + 4, 1));
        g->fillRect(Rectangle(BAR_X - 2, top - 2, 1, barH + 4));
        g->fillRect(Rectangle(BAR_X + BAR_WIDTH + 1, top - 2, 1, barH + 4));
        if (barW > 0) g->fillRect(Rectangle(BAR_X, top, barW, barH));
    }
    g->dispose();
    present(offscreen_->getPixels(), offscreen_->getWidth(), offscreen_->getHeight(), offscreen_->getWidth(), nullptr,
            0);
}

void MyFrame::drawTitle(Graphics* g) {
    String title = String::getText("IDS_GAMETITLE");
    if (title.length() == 0) return;
    lang::ScopedRef<Font> font(new Font(Font::BOLD, Font::getDefaultFaceName(), 48));
    if (!font->isValid()) return;
    g->setFont(font.get());
    g->setColor(lang::Color(0xFFE8B84Au));
    const int width = font->getFontMetrics()->stringWidth(title);
    // Centred horizontally at y 300.
    g->drawString(title, (getClientWidth() - width) / 2, 300);
    g->setFont(nullptr);
}

void MyFrame::loadingFinished() {
    // Loader thread: the canvas takes over once the loading screen has had
    // its minimum time; the timer hands over on the main thread.
    Synchronized guard(this, true);
    // Set under the frame's lock, which paint also takes before it reads the flag.
    finishPending_ = true;
    // While the timer runs, a later paint does the handover; otherwise it is posted to the main
    // thread.
    if (!isTimerRunning()) {
        postToMainThread([this] {
            Synchronized inner(this, true);
            showCanvasNow();
        });
    }
}

void MyFrame::showCanvasNow() {
    // Both paint and the posted call can get here; only the first one acts.
    if (!finishPending_) return;
    finishPending_ = false;
    LoaderFrame2::loadingFinished();
    if (logo_) logo_->release();
    logo_ = nullptr;
    if (offscreen_) offscreen_->release();
    // With offscreen_ null, paint returns before drawing anything more.
    offscreen_ = nullptr;
}

void MyFrame::quit() { LoaderFrame2::quit(); }

void MyFrame::onActivate(bool active) {
    if (GameCanvas2* canvas = canvas_) {
        // Window activation is passed on to the canvas before the base handling.
        if (active) canvas->windowActivated();
        else canvas->windowDeactivated();
    }
    LoaderFrame2::onActivate(active);
}

void MyFrame::onDestroy() {
    // The timer stops first, so no tick paints while the base tears down the canvas.
    killTimer();
    LoaderFrame2::onDestroy();
}
