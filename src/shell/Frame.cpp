/*
 * Top-level component that owns the platform window and routes its input. Mouse input goes to the
 * topmost child under the pointer, or to the child holding a capture. Keys go to the focused
 * component. Window and focus events drive full-screen switching. Other threads reach the window
 * only through postToMainThread() and present(), both under windowMutex_. init() takes a reference
 * on the frame and each created child, and destroyWindow() gives them back.
 * processEvents()/runMessageLoop() pump events until the window is gone or a quit is posted.
 */
#include "shell/Frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/InstanceLock.h"
#include "shell/Cursor.h"
#include "sprites/Event.h"

namespace {

// Set once by postQuitMessage() and never cleared, which ends every frame's runMessageLoop().
std::atomic<bool> gQuitPosted{false};
std::mutex gModeSourceMutex;
// Optional supplier of candidate display modes that replaces the platform's list, guarded by
// gModeSourceMutex.
Frame::ModeSource gModeSource;

constexpr int kGripSize = 20;

}  // namespace

Frame::Frame() = default;

Frame::~Frame() {
    for (Component* child : children_) {
        // Children outliving the frame must not reach back into it through parent_.
        child->setParentField(nullptr);
    }
    children_.clear();
    std::unique_ptr<platform::Window> window;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        // The window is moved out under the lock but destroyed after it, so a concurrent post or
        // present sees no window instead of a half-destroyed one.
        window = std::move(window_);
    }
    window.reset();
    retired_.reset();
}

void Frame::setDisplayModeSource(ModeSource source) {
    std::lock_guard<std::mutex> lock(gModeSourceMutex);
    gModeSource = std::move(source);
}

void Frame::postQuitMessage() { gQuitPosted.store(true); }
bool Frame::quitMessagePosted() { return gQuitPosted.load(); }

void Frame::setClientSize(int width, int height) {
    // Only positive sizes are taken, and only before the window exists.
    if (width > 0 && height > 0 && !isCreated()) {
        clientWidth_ = width;
        clientHeight_ = height;
    }
}

bool Frame::init(Component* parent, const lang::Rectangle& bounds) {
    if (isCreated()) return true;
    // A zero width or height falls back to the client size. A negative one is used as its absolute
    // value.
    int width = std::abs(bounds.width), height = std::abs(bounds.height);
    if (width == 0 || height == 0) {
        width = clientWidth_;
        height = clientHeight_;
    }
    platform::WindowOptions options;
    options.canvasWidth = clientWidth_;
    options.canvasHeight = clientHeight_;
    options.windowWidth = width;
    options.windowHeight = height;
    options.fullScreen = fullScreen_ || screenCovering_;
    options.borderless = screenCovering_;
    options.visible = screenCovering_;
    // When the window is the canvas size, the platform is asked to fit it to the display.
    options.fitToDisplay = width == clientWidth_ && height == clientHeight_;
    std::unique_ptr<platform::Window> window = platform::Window::create(options, &windowError_);
    if (!window) return false;
    const int depth = platform::desktopColorDepth();
    // An unusual desktop depth blocks leaving full screen unless forced.
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32) {
        modeSwitchAllowed_ = false;
    }
    if (resizable_) window->setResizeGrip(kGripSize);
    // Calls made from this thread from now on count as main-thread calls.
    mainThread_ = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        window_ = std::move(window);
    }
    setParentField(parent);
    setSizeField(lang::Dimension(clientWidth_, clientHeight_));
    setBoundsField(lang::Rectangle(0, 0, clientWidth_, clientHeight_));
    setCreated(true);
    // The base show is used so only the visible flag is set. The window was already created
    // visible or hidden via options.visible.
    Component::show(screenCovering_);
    addRef();  // held by the window until it is destroyed
    updateCursor();
    return true;
}

platform::Window* Frame::getTopWindow() const { return window_.get(); }

void Frame::show(bool visible) {
    Component::show(visible);
    if (window_) window_->show(visible);
}

void Frame::setTitle(const lang::String& title) {
    if (window_) window_->setTitle(title.c_str());
}

void Frame::setLocation(int x, int y) {
    if (window_) window_->setPosition(x, y);
}

void Frame::setMousePosition(int x, int y) {
    if (window_) window_->warpMouse(x, y);
}

lang::Point Frame::getMousePosition() const {
    if (!window_) return lang::Point();
    const platform::Point2 p = window_->mousePosition();
    return lang::Point(p.x, p.y);
}

void Frame::setFullScreen(bool on, bool force) {
    // Screen-covering frames and requests for the current state are ignored on any thread.
    if (on == fullScreen_.load() || screenCovering_) return;
    if (!onMainThread()) {
        postToMainThread([this, on, force] { applyFullScreen(on, force); });
        return;
    }
    applyFullScreen(on, force);
}

void Frame::applyFullScreen(bool on, bool force) {
    // Checked again because a posted call may run after the state has already changed.
    if (on == fullScreen_.load() || screenCovering_) return;
    if (on) {
        ModeSource source;
        {
            std::lock_guard<std::mutex> lock(gModeSourceMutex);
            // Copied under the lock so the supplier runs without holding it.
            source = gModeSource;
        }
        const std::vector<platform::DisplayMode> modes =
            source ? source(clientWidth_, clientHeight_) : platform::scaledDisplayModes(clientWidth_, clientHeight_);
        // When no display mode fits the client size, the state stays windowed and a message box is
        // shown.
        if (!platform::chooseDisplayMode(modes, clientWidth_, clientHeight_)) {
            platform::showMessageBox("Wyndcraft Error", "Unable to switch to Fullscreen mode.");
            return;
        }
        if (window_ && !window_->setFullScreen(true)) return;
        fullScreen_ = true;
    } else {
        // Blocked when the desktop depth disallowed switching, unless forced.
        if (!modeSwitchAllowed_ && !force) return;
        if (window_) window_->setFullScreen(false);
        fullScreen_ = false;
    }
}

void Frame::quit() {
    postToMainThread([this] { destroyWindow(); });
}

void Frame::onDestroy() {}

void Frame::close() { destroyWindow(); }

void Frame::onActivate(bool active) {
    if (!active && fullScreen_) {
        // Hand the screen back and get out of the way until restored.
        setFullScreen(false, true);
        if (window_) {
            // A window that was hidden before minimizing is hidden again.
            const bool wasVisible = window_->isVisible();
            window_->minimize();
            if (!wasVisible) window_->show(false);
        }
        restoreFullScreen_ = true;
    }
}

void Frame::windowPosChanged() {
    // The first move or resize event that finds the window visible and restored re-enters full
    // screen.
    if (restoreFullScreen_ && window_ && window_->isVisible() && !window_->isMinimized()) {
        restoreFullScreen_ = false;
        setFullScreen(true, false);
    }
}

bool Frame::keyDown(Event*, int key) {
    // Escape (27) in full screen only leaves full screen, and the Cancel navigation that follows
    // is then dropped by dispatch().
    if (fullScreen_ && key == 27) {
        setFullScreen(false, false);
        dropCancel_ = true;
        return true;
    }
    return false;
}

void Frame::addChild(Component* child) {
    // Adding a child twice keeps one entry.
    if (child && std::find(children_.begin(), children_.end(), child) == children_.end()) {
        children_.push_back(child);
    }
}

void Frame::removeChild(Component* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (captured_ == child) captured_ = nullptr;
}

Component* Frame::componentAt(int x, int y) const {
    // Searches the most recently added children first, so they win where children overlap. With no
    // match the frame itself is the target.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Component* c = *it;
        if (c->isCreated() && c->isVisible() && c->contains(x, y)) return c;
    }
    return const_cast<Frame*>(this);
}

void Frame::updateCursor() {
    if (!window_) return;
    const Component* over = captured_ ? captured_ : componentAt(lastMouse_.x, lastMouse_.y);
    const platform::CursorShape shape = over->cursorShape();
    // The window is only told when the shape changes, or the first time.
    if (!cursorShown_ || shape != shownCursor_) {
        window_->setCursor(shape);
        shownCursor_ = shape;
        cursorShown_ = true;
    }
}

bool Frame::onMainThread() const {
    // Before init() no main thread is recorded, so every thread counts as main.
    return mainThread_ == std::thread::id() || mainThread_ == std::this_thread::get_id();
}

bool Frame::postToMainThread(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(windowMutex_);
    if (!window_) return false;
    // The extra reference is owned by the posted closure, so the frame stays alive until that
    // closure is destroyed. Without a window the call is dropped and false is returned.
    addRef();
    std::shared_ptr<Frame> hold(this, [](Frame* f) { f->release(); });
    window_->post([hold = std::move(hold), call = std::move(call)] { call(); });
    return true;
}

void Frame::present(const uint32_t* pixels, int width, int height, int stride, const lang::Rectangle* rects,
                    int count) {
    std::vector<platform::Rect> parts;
    if (rects) {
        // count is read only when rects is given. Without rects, null is passed on.
        for (int i = 0; i < count; ++i) {
            parts.push_back(platform::Rect{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
        }
    }
    std::lock_guard<std::mutex> lock(windowMutex_);
    if (!window_) return;
    window_->submitFrame(pixels, width, height, stride, rects ? parts.data() : nullptr, parts.size());
}

bool Frame::dispatch(const platform::InputEvent& in) {
    using platform::InputKind;
    switch (in.kind) {
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove: {
        const bool inside = in.x >= 0 && in.y >= 0 && in.x < clientWidth_ && in.y < clientHeight_;
        Component* target = captured_;
        // A captured component gets mouse events even outside the client area. Otherwise presses
        // on the bars around it are refused.
        if (!target) {
            if (!inside) return false;  // the letterbox bars are not part of the game
            target = componentAt(in.x, in.y);
        }
        lastMouse_ = lang::Point(in.x, in.y);
        platform::InputEvent local = in;
        if (target != this) {
            // Converts to the target's coordinates, e.g. (100,50) over a canvas at (10,10) becomes
            // (90,40).
            local.x -= target->getBounds().x;
            local.y -= target->getBounds().y;
        }
        lang::ScopedRef<Component> hold((target->addRef(), target));
        const bool delivered = target->handleInput(local);
        // Capture lasts while the target holds a button and still has its window part.
        captured_ = target->getButtons() != 0 && target->isCreated() ? target : nullptr;
        updateCursor();
        return delivered;
    }
    case InputKind::KeyDown:
        dropCancel_ = false;
        // F11, or Alt+Enter, toggles full screen once per press (auto-repeat is ignored) and is
        // not passed on.
        if ((in.virtualKey == platform::keys::F11 && !in.ctrl && !in.alt) ||
            (in.virtualKey == platform::keys::Enter && in.alt && !in.ctrl)) {
            if (!in.repeat) setFullScreen(!fullScreen_, false);
            return false;
        }
        [[fallthrough]];
    case InputKind::KeyUp:
    case InputKind::Navigate:
    case InputKind::PadsChanged:
    case InputKind::Character: {
        // Escape leaving full screen is all that key does: a mouse player's
        // game goes on. Its cancel, which comes next, is not passed on.
        if (in.kind == InputKind::Navigate && std::exchange(dropCancel_, false) && in.nav == platform::Nav::Cancel &&
            !in.fromPad)
            return true;
        Component* target = Component::getFocusComponent();
        // Keys go to the frame itself when no focus is set, or when the focused component has no
        // window part or belongs to another frame.
        if (!target || !target->isCreated() || target->getFrame() != this) target = this;
        lang::ScopedRef<Component> hold((target->addRef(), target));
        return target->handleInput(in);
    }
    case InputKind::FocusGained: onActivate(true); return false;
    case InputKind::FocusLost:
        // Losing focus with a button held delivers that button's release before full screen is
        // left.
        if (Component* c = captured_) {
            captured_ = nullptr;
            lang::ScopedRef<Component> hold((c->addRef(), c));
            c->captureLost(in.when);
        }
        onActivate(false);
        return false;
    case InputKind::Maximized:
        // A non-resizable window is not maximized: it is restored and switched to full screen
        // instead.
        if (!resizable_ && window_) {
            window_->restore();
            setFullScreen(true, false);
        }
        windowPosChanged();
        return false;
    case InputKind::Minimized:
    case InputKind::Restored:
    case InputKind::Moved:
    case InputKind::Resized: windowPosChanged(); return false;
    case InputKind::CloseRequested:
        closeSeen_ = true;
        lastCloseTime_ = in.when;
        close();
        return false;
    case InputKind::Quit:
        // The last window's close request also arrives as a quit request.
        if (closeSeen_ && in.when - lastCloseTime_ < 1000) return false;
        close();
        return false;
    default: return false;
    }
}

void Frame::destroyWindow() {
    if (!window_) return;
    // Keeps the frame alive through the final release() below.
    lang::ScopedRef<Frame> hold((addRef(), this));
    onDestroy();
    // The children stay listed (so they can be detached if the frame goes
    // first) but lose their part of the window.
    const std::vector<Component*> children = children_;
    captured_ = nullptr;
    for (Component* child : children) {
        child->destroyed();
        child->release();  // the reference the window part held
    }
    std::unique_ptr<platform::Window> gone;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        gone = std::move(window_);
    }
    if (inLoop_) {
        // processEvents still holds the raw window pointer, so the window is kept in retired_
        // until that loop returns.
        retired_ = std::move(gone);  // still inside its event wait; freed after it
    }
    gone.reset();
    destroyed();
    release();  // the reference the window held
}

void Frame::processEvents(int timeoutMs) {
    // Raw pointer taken once, kept valid by retired_ if the window is destroyed during dispatch.
    platform::Window* window = window_.get();
    if (!window) return;
    lang::ScopedRef<Frame> hold((addRef(), this));
    inLoop_ = true;
    platform::InputEvent ev;
    // Waits up to timeoutMs for one event, then drains those already queued. Draining stops once a
    // dispatch destroys the window.
    if (window->waitEvent(ev, timeoutMs)) {
        dispatch(ev);
        while (window_ && !retired_ && window->pollEvent(ev)) {
            dispatch(ev);
        }
    }
    inLoop_ = false;
    retired_.reset();
}

void Frame::runMessageLoop() {
    lang::ScopedRef<Frame> hold((addRef(), this));
    while (window_ && !gQuitPosted.load()) {
        // The 50 ms wait lets a quit posted from another thread, or a request from another copy,
        // be seen without input arriving.
        processEvents(50);
        if (platform::InstanceLock::takeFrontRequest() && window_) {
            // Another start of the game asked for this copy.
            if (window_->isMinimized()) window_->restore();
            window_->raise();
        }
    }
}
