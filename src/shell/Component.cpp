/*
 * Turns platform input into Event records for one window component and offers them to its virtual
 * handlers. Key events climb the parent chain through deliverKeyDown. Mouse state is kept per
 * component: held buttons, the last position, and the click series counted by pressed(). The
 * process-wide keyboard focus and double-click time live in atomics so any thread can read them.
 * Cursor changes are stored under a mutex and applied by the frame on its main thread.
 */
#include "shell/Component.h"

#include <atomic>

#include "shell/Cursor.h"
#include "sprites/Event.h"
#include "shell/Frame.h"

namespace {

// The component that last asked for the keyboard, cleared only when that same component is
// destroyed or loses its window part.
std::atomic<Component*> gFocus{nullptr};
std::atomic<uint32_t> gDoubleClickTime{500};

// Bits of buttons_ for the held mouse buttons.
constexpr int kLeftBit = 1;
constexpr int kRightBit = 2;
// Side in pixels of the square in the frame's bottom-right corner whose left presses are left to
// the window.
constexpr int kGripSize = 20;

// Keys that carry 1000 + their virtual-key code.
bool isMappedKey(int vk, bool keyUp) {
    using namespace platform::keys;
    // Arrows and F1, F2, F3 and F5 are mapped both down and up. Delete is mapped only on key down,
    // so its release arrives as its plain code.
    switch (vk) {
    case Left:
    case Up:
    case Right:
    case Down:
    case F1:
    case F2:
    case F3:
    case F5: return true;
    case Delete: return !keyUp;
    default: return false;
    }
}

}  // namespace

Component::Component() = default;

Component::~Component() {
    Component* self = this;
    // Clears the focus only when it still points here, leaving another component's focus
    // untouched.
    gFocus.compare_exchange_strong(self, nullptr);
    if (Frame* frame = parent_ ? parent_->getFrame() : nullptr) {
        frame->removeChild(this);
    }
    std::lock_guard<std::mutex> lock(cursorMutex_);
    if (cursor_) cursor_->release();
    cursor_ = nullptr;
}

bool Component::handleAction(Event*) { return true; }

void Component::setSize(int width, int height) {
    // A component without a window part keeps its size.
    if (!created_) return;
    size_ = lang::Dimension(width, height);
    bounds_.width = width;
    bounds_.height = height;
    sizeChanged();
}

void Component::sizeChanged() {}
const lang::Dimension& Component::getSize() const { return size_; }
lang::Dimension Component::size() const { return size_; }
const lang::Rectangle& Component::getBounds() const { return bounds_; }
lang::Rectangle Component::bounds() const { return getBounds(); }
Component* Component::getParent() const { return parent_; }
bool Component::mouseDown(Event*, int, int) { return false; }
bool Component::mouseUp(Event*, int, int) { return false; }
bool Component::mouseMove(Event*, int, int) { return false; }
bool Component::mouseDrag(Event*, int, int) { return false; }
bool Component::keyDown(Event*, int) { return false; }
bool Component::keyUp(Event*, int) { return false; }

void Component::requestFocus() {
    // Ignored until init() has created the window part.
    if (created_) gFocus.store(this);
}

bool Component::contains(int x, int y) const { return bounds_.contains(x, y); }
void Component::repaint() {}
void Component::windowPosChanged() {}

void Component::show(bool visible) {
    visible_ = visible;
    // The frame itself is skipped so its own show does not post a cursor update to itself.
    if (Frame* frame = getFrame(); frame && frame != this) {
        frame->postToMainThread([frame] { frame->updateCursor(); });
    }
}

bool Component::isVisible() const { return visible_; }

void Component::setCursor(Cursor* cursor) {
    {
        std::lock_guard<std::mutex> lock(cursorMutex_);
        // The lock keeps the main thread's cursorShape() from reading the pointer while the
        // reference is swapped.
        lang::assignRef(cursor_, cursor);
    }
    Frame* frame = getFrame();
    if (!frame) return;
    // Off the main thread the window's cursor is changed later through a posted call.
    if (frame->onMainThread()) {
        frame->updateCursor();
    } else {
        frame->postToMainThread([frame] { frame->updateCursor(); });
    }
}

platform::CursorShape Component::cursorShape() const {
    std::lock_guard<std::mutex> lock(cursorMutex_);
    return cursor_ ? cursor_->getShape() : platform::CursorShape::Arrow;
}

Cursor* Component::getCursor() const {
    std::lock_guard<std::mutex> lock(cursorMutex_);
    return cursor_;
}

void Component::setMousePosition(int x, int y) {
    if (Frame* frame = getFrame(); frame && frame != this) {
        // Converts to frame coordinates, e.g. (5,5) in a child at (10,20) warps the pointer to
        // (15,25).
        frame->setMousePosition(x + bounds_.x, y + bounds_.y);
    }
}

void Component::setBackground(const lang::Color& color) { background_ = color; }
void Component::setForeground(const lang::Color& color) { foreground_ = color; }
lang::Color Component::getBackground() const { return background_; }
lang::Color Component::getForeground() const { return foreground_; }

lang::Point Component::getMousePosition() const {
    Frame* frame = getFrame();
    if (!frame || frame == this) return lang::Point();
    const lang::Point p = frame->getMousePosition();
    return lang::Point(p.x - bounds_.x, p.y - bounds_.y);
}

bool Component::isMouseInside() const {
    const lang::Point p = getMousePosition();
    // Compares against this component's own size, with the top-left corner at (0,0).
    return p.x >= 0 && p.y >= 0 && p.x < size_.width && p.y < size_.height;
}

bool Component::init(Component* parent, const lang::Rectangle& bounds) {
    // A null parent or a second call changes nothing and reports whether the part already exists.
    if (!parent || created_) return created_;
    background_ = parent->getBackground();
    Frame* frame = parent->getFrame();
    // The parent must already belong to a frame that is created. On failure only the background
    // has been copied.
    if (!frame || !parent->isCreated()) return false;
    parent_ = parent;
    bounds_ = bounds;
    size_ = lang::Dimension(bounds.width, bounds.height);
    created_ = true;
    visible_ = false;
    // Released again when the frame destroys its window.
    addRef();  // held by the window part until it is destroyed
    frame->addChild(this);
    return true;
}

void Component::destroyed() {
    Component* self = this;
    gFocus.compare_exchange_strong(self, nullptr);
    created_ = false;
    buttons_ = 0;
}

platform::Window* Component::getTopWindow() const { return parent_ ? parent_->getTopWindow() : nullptr; }

Frame* Component::getFrame() const {
    // Walks up through parents and stops at the first object whose class is Frame, including this
    // one.
    for (const Component* c = this; c; c = c->parent_) {
        if (c->isInstanceOf("Frame")) return const_cast<Frame*>(static_cast<const Frame*>(c));
    }
    return nullptr;
}

Component* Component::getFocusComponent() { return gFocus.load(); }
void Component::setDoubleClickTime(uint32_t ms) { gDoubleClickTime.store(ms); }
uint32_t Component::getDoubleClickTime() { return gDoubleClickTime.load(); }

void Component::pressed(uint32_t when, int bit) {
    // Unsigned subtraction keeps the gap right across the timer's wraparound. With the 500 ms
    // default, presses at 1000 and 1300 give a count of 2, and a third at 1900 (a gap of 600)
    // starts again at 1.
    if (clickedBefore_ && when - lastClickTime_ < getDoubleClickTime()) {
        ++clickCount_;
    } else {
        clickCount_ = 1;
    }
    clickedBefore_ = true;
    lastClickTime_ = when;
    buttons_ |= bit;
}

bool Component::deliverKeyDown(Event* event, int key) {
    // Offers the key to this component, then to each ancestor, until one handler returns true.
    for (Component* c = this; c; c = c->getParent()) {
        if (c->keyDown(event, key)) return true;
    }
    return false;
}

// Sends one synthetic mouse up per held button at the last known position, left before right.
void Component::captureLost(uint32_t when) {
    const int held = buttons_;
    buttons_ = 0;
    if (held & kLeftBit) {
        lang::ScopedRef<Event> e(new Event(Event::MOUSE_UP, lastMouse_.x, lastMouse_.y, 0, 0, 0, when, this, this));
        mouseUp(e.get(), lastMouse_.x, lastMouse_.y);
    }
    if (held & kRightBit) {
        lang::ScopedRef<Event> e(
            new Event(Event::MOUSE_UP, lastMouse_.x, lastMouse_.y, Event::RIGHT_BUTTON_MASK, 0, 0, when, this, this));
        mouseUp(e.get(), lastMouse_.x, lastMouse_.y);
    }
}

bool Component::handleInput(const platform::InputEvent& in) {
    using platform::InputKind;
    using platform::MouseButton;
    const int x = in.x, y = in.y;
    switch (in.kind) {
    case InputKind::MouseMove: {
        lastMouse_ = lang::Point(x, y);
        int id = Event::MOUSE_MOVE, mods = 0;
        // A held left button makes the move a drag. A held right button only does so when left is
        // not also held, and then the event carries the right-button mask.
        if (buttons_ & kLeftBit) {
            id = Event::MOUSE_DRAG;
        } else if (buttons_ & kRightBit) {
            id = Event::MOUSE_DRAG;
            mods = Event::RIGHT_BUTTON_MASK;
        }
        lang::ScopedRef<Event> e(new Event(id, x, y, mods, 0, 0, in.when, this, this));
        if (id == Event::MOUSE_DRAG) mouseDrag(e.get(), x, y);
        else mouseMove(e.get(), x, y);
        return true;
    }
    case InputKind::MouseDown: {
        lastMouse_ = lang::Point(x, y);
        int mods = 0, bit = kLeftBit;
        if (in.button == MouseButton::Left) {
            Frame* frame = getFrame();
            if (frame && frame->isResizable()) {
                // Presses on the resize grip belong to the window, not the game.
                const lang::Dimension& s = frame->getSize();
                const lang::Rectangle& b = getBounds();
                // Measured in frame coordinates, so a child adds its offset. In a 640x480
                // resizable frame, a press at (625,470) lands in the grip and is refused.
                const int fx = frame == this ? x : x + b.x, fy = frame == this ? y : y + b.y;
                if (fx >= s.width - kGripSize && fy >= s.height - kGripSize) return false;
            }
            if (in.ctrl) mods |= Event::CTRL_MASK;
            if (in.shift) mods |= Event::SHIFT_MASK;
        } else if (in.button == MouseButton::Right) {
            mods = Event::RIGHT_BUTTON_MASK;
            bit = kRightBit;
        } else {
            // Buttons other than left and right are neither counted nor delivered.
            return false;
        }
        pressed(in.when, bit);
        // The click count from pressed() goes into the event, so handlers can tell single from
        // double clicks.
        lang::ScopedRef<Event> e(new Event(Event::MOUSE_DOWN, x, y, mods, 0, clickCount_, in.when, this, this));
        mouseDown(e.get(), x, y);
        return true;
    }
    case InputKind::MouseUp: {
        lastMouse_ = lang::Point(x, y);
        int mods = 0;
        if (in.button == MouseButton::Left) {
            buttons_ &= ~kLeftBit;
        } else if (in.button == MouseButton::Right) {
            buttons_ &= ~kRightBit;
            mods = Event::RIGHT_BUTTON_MASK;
        } else {
            return false;
        }
        lang::ScopedRef<Event> e(new Event(Event::MOUSE_UP, x, y, mods, 0, 0, in.when, this, this));
        mouseUp(e.get(), x, y);
        return true;
    }
    case InputKind::KeyDown: {
        if (in.alt) return false;  // Alt combinations belong to the window
        int key;
        if (isMappedKey(in.virtualKey, false)) {
            // E.g. an arrow key arrives as 1000 plus its virtual-key code.
            key = 1000 + in.virtualKey;
        } else if (in.ctrl) {
            // With Ctrl held no Character event is delivered (those are rejected below), so the
            // key carries the character here, or the virtual-key code when there is none.
            key = in.character != 0 ? in.character : in.virtualKey;
        } else if (in.character != 0) {
            return false;  // the typed character follows as its own event
        } else {
            key = in.virtualKey;
        }
        int mods = 0;
        if (in.ctrl) mods |= Event::CTRL_MASK;
        if (in.shift) mods |= Event::SHIFT_MASK;
        lang::ScopedRef<Event> e(
            new Event(Event::KEY_DOWN, in.virtualKey, in.scancode, mods, key, in.repeat ? 2 : 1, in.when, this, this));
        deliverKeyDown(e.get(), key);
        return true;
    }
    case InputKind::Character: {
        // Only Latin range 1..255 characters without Ctrl or Alt become key events.
        if (in.ctrl || in.alt || in.character <= 0 || in.character > 255) return false;
        const int mods = in.shift ? Event::SHIFT_MASK : 0;
        lang::ScopedRef<Event> e(
            new Event(Event::KEY_DOWN, 0, 0, mods, in.character, in.repeat ? 2 : 1, in.when, this, this));
        deliverKeyDown(e.get(), in.character);
        return true;
    }
    case InputKind::Navigate: {
        if (in.nav == platform::Nav::None) return false;
        // Navigation actions get codes at NAV_KEY plus the action's index, apart from the key
        // codes above.
        const int key = Event::NAV_KEY + static_cast<int>(in.nav);
        const int mods = (in.fromPad ? Event::PAD_MASK : 0) | (in.shift ? Event::SHIFT_MASK : 0);
        lang::ScopedRef<Event> e(new Event(Event::KEY_DOWN, 0, 0, mods, key, in.repeat ? 2 : 1, in.when, this, this));
        deliverKeyDown(e.get(), key);
        return true;
    }
    case InputKind::PadsChanged: padsChanged(in.x); return true;
    case InputKind::KeyUp: {
        if (in.alt || in.virtualKey == 0) return false;
        // Passing keyUp=true means a Delete release gets its plain code, unlike its press.
        const int key = isMappedKey(in.virtualKey, true) ? 1000 + in.virtualKey : in.virtualKey;
        lang::ScopedRef<Event> e(new Event(Event::KEY_UP, in.virtualKey, in.scancode, 0, key, 1, in.when, this, this));
        keyUp(e.get(), key);
        return true;
    }
    default: return false;
    }
}
