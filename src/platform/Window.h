// The program's one window: an 800 x 600 (or other) picture scaled into the
// window with letterbox bars, input, cursors, full screen.
//
// Threads: create the window and call every operation marked "main thread"
// on the thread that created it. submitFrame() and post() may be called from
// any thread; they hand their work to the main thread through the event queue.
#ifndef BRISKLANE_PLATFORM_WINDOW_H
#define BRISKLANE_PLATFORM_WINDOW_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Shapes of the mouse pointer. Hidden shows no pointer.
enum class CursorShape { Arrow, Wait, Cross, IBeam, Hand, Hidden };

struct WindowOptions {
    std::string title;  // Windows-1252
    int canvasWidth = 800;  // logical picture size
    int canvasHeight = 600;
    int windowWidth = 0;  // initial window size; 0: the canvas size
    int windowHeight = 0;
    bool fullScreen = false;  // start in full screen (the desktop's mode, scaled)
    bool visible = true;
    bool borderless = false;  // cover the screen without decorations
    bool fitToDisplay = false;  // size from the display (initialWindowSize) instead
};

class Window {
public:
    // Opens the window (initialising SDL video on first use). Main thread.
    // Returns null and fills `error` when no window can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int canvasWidth() const { return canvasWidth_; }
    int canvasHeight() const { return canvasHeight_; }
    bool isMainThread() const;
    // Game controllers plugged in now (main thread).
    int padCount() const;

    // Waits up to timeoutMs (negative: forever) for the next input event and
    // returns true with it. Present requests and posted calls are carried out
    // on the way. Main thread.
    bool waitEvent(InputEvent& out, int timeoutMs);
    bool pollEvent(InputEvent& out) { return waitEvent(out, 0); }

    // Copies the given parts of a picture (0xAARRGGBB words, `stride` words per
    // row) into the window's copy and asks the main thread to show them. Any
    // thread. The picture is clipped to the canvas; an empty list shows nothing
    // new, a null rectangle list means the whole picture.
    void submitFrame(const uint32_t* pixels, int width, int height, int stride, const Rect* rects, size_t count);
    // Uploads what was submitted and presents. Main thread.
    void presentNow();
    // Runs `call` on the main thread (from waitEvent). Any thread; from the main
    // thread it still waits for the next waitEvent.
    void post(std::function<void()> call);

    // Main thread operations.
    bool setFullScreen(bool on);
    bool isFullScreen() const;
    void minimize();
    void restore();
    void show(bool visible);
    bool isVisible() const;
    bool isMinimized() const;
    void raise();
    void setTitle(const std::string& cp1252Title);
    // The window's icon from straight-alpha 0xAARRGGBB pixels (copied).
    void setIcon(const uint32_t* argb, int width, int height);
    void setWindowSize(int width, int height);
    void windowSize(int& width, int& height) const;
    // The pixels the picture is drawn into (larger than the window size on a
    // high-density display).
    void drawableSize(int& width, int& height) const;
    // Whether the picture is now scaled by a whole factor with nearest-pixel
    // sampling (otherwise linear).
    bool isScaledSharp();
    void setPosition(int x, int y);
    void position(int& x, int& y) const;
    void setAlwaysOnTop(bool on);
    // Whether a window placed at (x, y) would show its title bar on one of the
    // displays (a remembered place may belong to a monitor that is gone).
    static bool placeIsOnADisplay(int x, int y);
    // The pointer in canvas pixels, and whether it lies over the window at all.
    Point2 mousePosition(bool* overWindow = nullptr) const;
    void warpMouse(int canvasX, int canvasY);
    void setCursor(CursorShape shape);
    // A bottom-right corner of `size` canvas pixels that resizes the window
    // when dragged (0: none).
    void setResizeGrip(int size);

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int canvasWidth_ = 0, canvasHeight_ = 0;
};

// Frees what SDL keeps for the calling thread (its error text); for threads
// of the program's own that called into SDL, before they end.
void releaseThreadState();

// The desktop's screensaver and display sleep: allowed (true), or held off
// while the player is busy. Main thread; without video it stays allowed.
void setScreenSaverAllowed(bool allowed);
bool isScreenSaverAllowed();

// Shows a message box with an OK button: SDL's where it can, else a window
// of the game's own. The message also goes to standard error (only there
// without a display). From a thread other than the one that made the window,
// the box waits for showPendingMessages. A hook set for tests receives the
// message instead.
// SDL's video drivers that show nothing ("offscreen", "dummy"). Window::create
// refuses them unless SDL_VIDEODRIVER (`request`, may be a comma list) names them.
bool isInvisibleDriver(const std::string& driver);
bool videoDriverRequested(const std::string& driver, const char* request);

void showMessageBox(const std::string& title, const std::string& text);
void setMessageBoxHook(std::function<void(const std::string& title, const std::string& text)> hook);
// Shows the boxes other threads left waiting. Main thread.
void showPendingMessages();

// Opens a web address in the desktop's browser through xdg-open, without a
// shell, the address as one argument. Returns false when the address is
// unusable or no opener could be started.
bool openWebAddress(const std::string& address);

}  // namespace platform

#endif
