// The program's top-level window: one platform window that shows a picture of
// client width x client height, scaled with letterbox bars, windowed or full
// screen. Child components (the game canvas) are parts of this window.

#ifndef BRISKLANE_SHELL_FRAME_H
#define BRISKLANE_SHELL_FRAME_H

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DisplayMode.h"
#include "platform/Window.h"
#include "shell/Component.h"

class Frame : public Component {
    LANG_CLASS(Frame, Component)

    Frame();
    ~Frame() override;

    // Switches between windowed and full screen (the desktop's mode, picture
    // scaled). Leaving full screen needs mode switching allowed or `force`.
    // Any thread: from another thread the switch happens on the main thread.
    virtual void setFullScreen(bool on, bool force);
    // Asks for the window to be destroyed once the current event is done. Any thread.
    virtual void quit();
    // Called while the window is being destroyed.
    virtual void onDestroy();
    // The window's close box (and any other close request): destroys the window.
    virtual void close();
    virtual void onActivate(bool active);
    virtual void setLocation(int x, int y);

    bool init(Component* parent, const lang::Rectangle& bounds) override;
    // Why init could not open the window (the platform's own reason).
    const std::string& windowError() const { return windowError_; }
    platform::Window* getTopWindow() const override;
    void show(bool visible) override;
    void windowPosChanged() override;
    bool keyDown(Event* event, int key) override;
    void setMousePosition(int x, int y) override;
    lang::Point getMousePosition() const override;

    // Routes one input event of the window to the component it is meant for
    // (main thread). Returns whether an Event was delivered.
    bool dispatch(const platform::InputEvent& input);
    // Handles the window's events until the window is destroyed or
    // postQuitMessage() is called. Main thread.
    void runMessageLoop();
    // Handles the events waiting now, or waits up to timeoutMs for one. Main thread.
    void processEvents(int timeoutMs);
    // Ends runMessageLoop after the current event. Any thread.
    static void postQuitMessage();
    static bool quitMessagePosted();
    // Destroys the window now (main thread).
    void destroyWindow();

    // Shows parts of a finished picture of the client size (0xAARRGGBB,
    // `stride` words per row; null rects: all of it). Any thread.
    void present(const uint32_t* pixels, int width, int height, int stride, const lang::Rectangle* rects, int count);
    // Runs `call` on the main thread with the window's events. Any thread.
    // The frame is kept alive until the call has run, or has been dropped
    // with the window. False when there is no window.
    bool postToMainThread(std::function<void()> call);
    // Whether the caller runs on the thread that owns the window (true
    // before the window exists).
    bool onMainThread() const;

    int getClientWidth() const { return clientWidth_; }
    int getClientHeight() const { return clientHeight_; }
    void setClientSize(int width, int height);
    bool isFullScreen() const { return fullScreen_.load(); }
    bool isModeSwitchAllowed() const { return modeSwitchAllowed_; }
    bool isResizable() const { return resizable_; }
    void setResizable(bool on) { resizable_ = on; }
    bool isScreenCovering() const { return screenCovering_; }
    void setScreenCovering(bool on) { screenCovering_ = on; }
    // The window went back to windowed because it lost activation, and returns
    // to full screen when restored.
    bool isFullScreenPendingRestore() const { return restoreFullScreen_; }
    void setTitle(const lang::String& title);

    // The visible child that covers a client point, else the frame.
    Component* componentAt(int x, int y) const;
    void addChild(Component* child);
    void removeChild(Component* child);
    // Shows the cursor of the component under the pointer. Main thread.
    void updateCursor();
    // The pointer shape the window shows now.
    platform::CursorShape getShownCursor() const { return shownCursor_; }

    // Where the display modes come from (tests replace it; null: the display's).
    using ModeSource = std::function<std::vector<platform::DisplayMode>(int width, int height)>;
    static void setDisplayModeSource(ModeSource source);

private:
    void applyFullScreen(bool on, bool force);

    int clientWidth_ = 640;
    int clientHeight_ = 480;
    std::atomic<bool> fullScreen_{false};
    bool modeSwitchAllowed_ = true;
    bool resizable_ = false;
    bool screenCovering_ = false;
    bool restoreFullScreen_ = false;
    // The Escape just taken to leave full screen: its cancel is not passed on.
    bool dropCancel_ = false;
    std::string windowError_;

    mutable std::mutex windowMutex_;  // guards window_ against other threads
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::Window> retired_;
    bool inLoop_ = false;
    std::thread::id mainThread_;
    std::vector<Component*> children_;  // not owned; each child removes itself
    Component* captured_ = nullptr;  // the component holding a mouse button
    lang::Point lastMouse_;
    platform::CursorShape shownCursor_ = platform::CursorShape::Arrow;
    bool cursorShown_ = false;
    uint32_t lastCloseTime_ = 0;
    bool closeSeen_ = false;
};

#endif
