// A component of the program's window: the frame itself, or a part of it such
// as the game canvas. Turns the window's input into Event records and offers
// them to its handlers. Input handling runs on the main thread.

#ifndef BRISKLANE_SHELL_COMPONENT_H
#define BRISKLANE_SHELL_COMPONENT_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "lang/Color.h"
#include "lang/Dimension.h"
#include "lang/Object.h"
#include "lang/Point.h"
#include "lang/Rectangle.h"
#include "platform/Input.h"
#include "platform/Window.h"

class Cursor;
class Event;
class Frame;

// Receives the action events sprites raise.
class ActionHandler {
public:
    virtual bool handleAction(Event* event) = 0;

protected:
    ~ActionHandler() = default;
};

class Component : public lang::Object, public ActionHandler {
    LANG_CLASS(Component, lang::Object)

    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    bool handleAction(Event* event) override;

    virtual void setSize(int width, int height);
    virtual void sizeChanged();
    virtual const lang::Dimension& getSize() const;
    virtual lang::Dimension size() const;
    virtual const lang::Rectangle& getBounds() const;
    virtual lang::Rectangle bounds() const;
    virtual Component* getParent() const;
    virtual bool mouseDown(Event* event, int x, int y);
    virtual bool mouseUp(Event* event, int x, int y);
    virtual bool mouseMove(Event* event, int x, int y);
    virtual bool mouseDrag(Event* event, int x, int y);
    virtual bool keyDown(Event* event, int key);
    virtual bool keyUp(Event* event, int key);
    // Makes this component the one that receives the keyboard. Any thread.
    virtual void requestFocus();
    virtual bool contains(int x, int y) const;
    virtual void repaint();
    virtual void windowPosChanged();
    virtual void show(bool visible);
    virtual bool isVisible() const;
    // Keeps a reference to `cursor` (null: the arrow). Any thread: the pointer
    // changes when the main thread next handles the window's events.
    virtual void setCursor(Cursor* cursor);
    virtual void setMousePosition(int x, int y);
    virtual void setBackground(const lang::Color& color);
    virtual void setForeground(const lang::Color& color);
    virtual lang::Color getBackground() const;
    virtual lang::Color getForeground() const;
    virtual lang::Point getMousePosition() const;
    virtual bool isMouseInside() const;
    // Makes this component a part of `parent`'s window at `bounds` (parent
    // coordinates), hidden until shown. Returns whether it now exists.
    virtual bool init(Component* parent, const lang::Rectangle& bounds);
    // One input event in this component's coordinates (main thread). Returns
    // whether it was turned into an Event and delivered.
    virtual bool handleInput(const platform::InputEvent& input);
    // The number of game controllers plugged in changed (main thread). Nothing here.
    virtual void padsChanged(int count) { (void)count; }
    virtual platform::Window* getTopWindow() const;

    // Whether the component's part of the window exists.
    bool isCreated() const { return created_; }
    // The first Frame among this component and its ancestors.
    Frame* getFrame() const;
    // The cursor set on this component (borrowed, may be null).
    Cursor* getCursor() const;
    int getButtons() const { return buttons_; }
    // The mouse was taken away while a button was held: deliver the releases.
    void captureLost(uint32_t when);

    // The component that last asked for the keyboard (borrowed, may be null).
    static Component* getFocusComponent();
    // Presses closer together than this many milliseconds count as one click series.
    static void setDoubleClickTime(uint32_t ms);
    static uint32_t getDoubleClickTime();

protected:
    // Called when the window part goes away (the frame's window is destroyed).
    virtual void destroyed();
    void setCreated(bool created) { created_ = created; }
    void setBoundsField(const lang::Rectangle& r) { bounds_ = r; }
    void setSizeField(const lang::Dimension& d) { size_ = d; }
    void setParentField(Component* parent) { parent_ = parent; }

    bool deliverKeyDown(Event* event, int key);

private:
    friend class Frame;
    void pressed(uint32_t when, int bit);
    platform::CursorShape cursorShape() const;

    std::atomic<bool> created_{false};
    std::atomic<bool> visible_{false};
    Component* parent_ = nullptr;
    mutable std::mutex cursorMutex_;
    Cursor* cursor_ = nullptr;
    lang::Dimension size_;
    lang::Rectangle bounds_;
    lang::Color foreground_{255, 255, 255};
    lang::Color background_{0, 0, 0};
    uint32_t lastClickTime_ = 0;
    int clickCount_ = 0;
    bool clickedBefore_ = false;
    int buttons_ = 0;
    lang::Point lastMouse_;
};

#endif
