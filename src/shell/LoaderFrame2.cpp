/*
 * Base game frame that owns a settings store and one game canvas, and loads the canvas on a
 * lang::Thread whose body is run(). initGame opens the settings, picks full screen or windowed and
 * attaches the canvas. startLoading then starts the loader, which starts sound, prepares and loads
 * the canvas, starts its threads and calls loadingFinished. The atomics loadingPending_ and
 * closing_ are shared by the main thread and the loader and are checked between stages, so
 * stopCanvas, setCanvas or quit can cut a load short.
 */
#include "shell/LoaderFrame2.h"

#include <climits>
#include <string>

#include "lang/Exception.h"
#include "media/AudioClip.h"
#include "platform/DisplayMode.h"
#include "platform/ProgramDirectory.h"
#include "platform/Window.h"
#include "platform/WindowSizing.h"
#include "shell/Cursor.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"

using lang::String;

LoaderFrame2::LoaderFrame2() = default;

// The loader thread is joined before its reference is released, then the settings and canvas
// references this frame holds are dropped.
LoaderFrame2::~LoaderFrame2() {
    if (loaderThread_) {
        loaderThread_->join(0);
        loaderThread_->release();
    }
    if (settings_) settings_->release();
    if (canvas_) canvas_->release();
}

String LoaderFrame2::programDirectory() {
    const std::string dir = platform::programDirectory();
    // An empty program directory falls back to ".", so paths built as dir + "/" + name stay
    // relative to the current directory.
    return String(dir.empty() ? "." : dir.c_str());
}

// Example: at depth 24 with no saved FULLSCREEN the default 1 gives true; at 16 the default 0
// gives false; at 8 the setting is not read and the result is true. A null settings pointer gives
// false for the four listed depths.
bool LoaderFrame2::wantFullScreen(int depth, User* settings) {
    if (depth == 15 || depth == 16 || depth == 24 || depth == 32) {
        return settings && settings->getInt("FULLSCREEN", depth == 24 ? 1 : 0) == 1;
    }
    return true;
}

namespace {
// Shared by every frame and atomic, so it can be set from any thread before initGame reads it.
std::atomic<int> gFullScreenOverride{-1};
}

void LoaderFrame2::setFullScreenOverride(int fullScreen) {
    // Any negative value stores -1 and any other value becomes 0 or 1, so 5 stores 1.
    gFullScreenOverride = fullScreen < 0 ? -1 : fullScreen != 0;
}
int LoaderFrame2::fullScreenOverride() { return gFullScreenOverride.load(); }

bool LoaderFrame2::initGame(GameCanvas2* canvas, const String& dataFile, const String& gameName) {
    if (programDir_.length() == 0) programDir_ = programDirectory();
    if (settings_) settings_->release();
    // Any earlier store is released first, so initGame can be called again.
    settings_ = new User();
    settings_->open(gameName);
    restoreWindowPlace();
    const bool full = wantFullScreen(platform::desktopColorDepth(), settings_);
    const int forced = fullScreenOverride();
    // Read with default 1, so a first run counts as having ended normally.
    if (settings_->getInt("NORMALEXIT", 1) == 0) {
        // The last run did not end through quit: stay windowed this time.
        settings_->setInt("FULLSCREEN", 0);
        // The override still wins for this run, though FULLSCREEN has been reset to 0.
        if (forced == 1) setFullScreen(true, false);
    } else {
        // Stays 0 for the length of the run; only quit writes 1 back.
        settings_->setInt("NORMALEXIT", 0);
        // An override of 0 or 1 replaces the saved choice; -1 uses wantFullScreen's answer.
        if (forced >= 0 ? forced == 1 : full) setFullScreen(true, false);
    }
    if (canvas) canvas->setup(programDir_, settings_, dataFile, -1);
    return setCanvas(canvas);
}

bool LoaderFrame2::setCanvas(GameCanvas2* canvas) {
    // The old canvas's threads stop and its resources are freed before the loader is joined. run()
    // holds its own reference, so releasing here first does not free a canvas the loader is still
    // using. Loading then becomes pending again for the new canvas.
    if (canvas_) {
        canvas_->stopThreads();
        canvas_->freeResources();
        canvas_->release();
        canvas_ = nullptr;
        if (loaderThread_) {
            loaderThread_->join(0);
            loaderThread_->release();
            loaderThread_ = nullptr;
        }
        loadingPending_ = true;
    }
    // The new canvas gains a reference before it is stored; null just detaches.
    if (canvas) canvas->addRef();
    canvas_ = canvas;
    canvasAttached();
    return true;
}

// Hook called after every setCanvas; empty here.
void LoaderFrame2::canvasAttached() {}

bool LoaderFrame2::initSound() {
    // Without a settings store, -1 and false are passed.
    const int mixBuffer = settings_ ? settings_->getInt("MIXBUFFER", -1) : -1;
    const bool forceOutput = settings_ ? settings_->getInt("USEWINMM", 0) != 0 : false;
    return ::initSound(mixBuffer, forceOutput);
}

void LoaderFrame2::startLoading() {
    // Loading stops being pending once a loader starts, so a second call while it runs starts no
    // second thread.
    if (!loadingPending_) return;
    if (loaderThread_) {
        loaderThread_->join(0);
        loaderThread_->release();
        loaderThread_ = nullptr;
    }
    loadingPending_ = false;
    loaderThread_ = new lang::Thread(static_cast<lang::Runnable*>(this));
    loaderThread_->start();
}

void LoaderFrame2::loadNow() {
    // Cleared first because run() returns before starting the canvas while the flag is still set.
    loadingPending_ = false;
    run();
}

void LoaderFrame2::stopCanvas() {
    if (canvas_) canvas_->stopThreads();
    // Setting the flag makes a running loader stop before it starts the canvas threads, and lets
    // startLoading run again.
    loadingPending_ = true;
}

void LoaderFrame2::loadingFinished() {
    if (canvas_) canvas_->show(true);
}

void LoaderFrame2::run() {
    GameCanvas2* canvas = canvas_;
    if (!canvas || closing_) return;
    // The pointer is read once and given its own reference, so a setCanvas on the main thread
    // cannot free it mid-load.
    lang::ScopedRef<GameCanvas2> hold((canvas->addRef(), canvas));
    // The sound start talks to SDL from this thread.
    struct ThreadState {
        ~ThreadState() { platform::releaseThreadState(); }
    } threadState;
    // Opening a sound device can take seconds (or time out): here it keeps
    // the window drawing and answering. Clips load after it.
    initSound();
    // quit may have come during the sound start, which can be slow.
    if (closing_) return;
    if (!canvas->isLoaded()) {
        bool ok = true;
        try {
            ok = canvas->prepare() && canvas->loadResources();
        } catch (lang::Exception* e) {
            e->release();
        }
        if (!ok) {
            // Nothing to play: close the window the ordinary way.
            loadFailed_ = !closing_;
            postToMainThread([this] { close(); });
            return;
        }
    }
    // After a stopCanvas or quit during loading, the canvas is left loaded but its threads are not
    // started.
    if (loadingPending_ || closing_) return;
    canvas->setCursor(Cursor::arrowCursor());
    canvas->startThreads();
    loadingFinished();
    // The game runs; the pictures it has not drawn yet decode here meanwhile,
    // and the samples it has not played yet load.
    canvas->finishDeferredLoading([this] { return closing_.load() || loadingPending_.load(); });
}

void LoaderFrame2::restoreWindowPlace() {
    platform::Window* window = getTopWindow();
    if (!window || !settings_) return;
    const int w = settings_->getInt("WINDOWWIDTH", 0), h = settings_->getInt("WINDOWHEIGHT", 0);
    // Example: a saved 1024 x 768 is applied when it is at least the platform minimum; 0 (never
    // saved) or anything over 16384 is ignored and the window keeps its size.
    if (w >= platform::kMinWindowWidth && h >= platform::kMinWindowHeight && w <= 16384 && h <= 16384)
        window->setWindowSize(w, h);
    const int x = settings_->getInt("WINDOWX", INT_MIN), y = settings_->getInt("WINDOWY", INT_MIN);
    // INT_MIN marks a place never saved; a saved place that lies on no display is skipped so the
    // window does not open out of sight.
    if (x != INT_MIN && y != INT_MIN && platform::Window::placeIsOnADisplay(x, y)) window->setPosition(x, y);
}

void LoaderFrame2::saveWindowPlace() {
    platform::Window* window = getTopWindow();
    // A full-screen or minimized size is not the player's window, so nothing is saved then.
    if (!window || !settings_ || isFullScreen() || window->isMinimized()) return;
    int w = 0, h = 0, x = 0, y = 0;
    window->windowSize(w, h);
    window->position(x, y);
    settings_->setInt("WINDOWWIDTH", w);
    settings_->setInt("WINDOWHEIGHT", h);
    settings_->setInt("WINDOWX", x);
    settings_->setInt("WINDOWY", y);
}

void LoaderFrame2::quit() {
    saveWindowPlace();
    // saveWindowPlace runs first, while isFullScreen still reports the state the player left.
    if (isFullScreen()) setFullScreen(false, true);
    // Set before Frame::quit so that the loader's checks make it stop.
    closing_ = true;
    if (settings_) settings_->setInt("NORMALEXIT", 1);
    Frame::quit();
}

void LoaderFrame2::onDestroy() {
    // Loading becomes pending and the canvas threads stop; the loader is joined next, so nothing
    // uses the canvas while its resources are freed.
    stopCanvas();
    if (loaderThread_) {
        loaderThread_->join(0);
        loaderThread_->release();
        loaderThread_ = nullptr;
    }
    // A loader that finished after stopCanvas may have started the threads.
    if (canvas_) canvas_->stopThreads();
    if (canvas_) canvas_->freeResources();
    // Sound stops only after the canvas has been freed.
    stopSound();
    Frame::onDestroy();
    // The message loop ends with the window.
}

void LoaderFrame2::close() {
    // With a canvas, closing goes through the canvas's requestClose; without one the frame quits
    // at once.
    if (canvas_) canvas_->requestClose();
    else quit();
}

void LoaderFrame2::onActivate(bool active) { Frame::onActivate(active); }

void LoaderFrame2::windowPosChanged() {
    platform::Window* window = getTopWindow();
    // While minimized the canvas is told the window is inactive, and the base handling is skipped.
    if (window && window->isMinimized()) {
        if (canvas_) canvas_->windowDeactivated();
        return;
    }
    Frame::windowPosChanged();
}

bool LoaderFrame2::keyDown(Event* event, int key) { return Frame::keyDown(event, key); }
