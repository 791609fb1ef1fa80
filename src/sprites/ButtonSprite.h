// Buttons: an animated sprite whose frame follows the pointer, and the
// variants RectButtonSprite (an invisible hot spot) and LayoutPreview (a
// blank surface its owner draws on).
//
// States: 0 disabled, 1 normal, 2 hover, 3 selected, 4 selected with hover,
// 5 pressed, 6 selected and pressed. stateFrames[s] is the frame shown in
// state s; -1 hides the button in that state.
//
// A button fires its name as a command: on press (onPress() answers true),
// or, with fireOnRelease, when the pointer is released over it (onRelease()).
// Coordinates are those of the button's parent (canvas or dialog).
//
// Virtual operations added after AnimateSprite's, in this order:
//   onMove, onPress, onRelease, hitRect, hitPixels.
#ifndef BRISKLANE_SPRITES_BUTTONSPRITE_H
#define BRISKLANE_SPRITES_BUTTONSPRITE_H

#include "sprites/AnimateSprite.h"

class ButtonSprite : public AnimateSprite {
    LANG_CLASS(ButtonSprite, AnimateSprite)

    enum State {
        STATE_DISABLED = 0,
        STATE_NORMAL = 1,
        STATE_HOVER = 2,
        STATE_SELECTED = 3,
        STATE_SELECTED_HOVER = 4,
        STATE_PRESSED = 5,
        STATE_SELECTED_PRESSED = 6,
        STATE_COUNT = 7
    };

    ButtonSprite();

    // images[0] is a frame grid; numbers: x, y, columns, rows, frame of
    // hover and pressed, frame of normal, frame of disabled (-1 hides),
    // [start state]. The selected states get -1. Missing frames are 0.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Hiding a button that is not disabled disables it first.
    void setVisible(bool visible) override;
    // Also drops the hover looks: 2 and 5 become 1, 4 and 6 become 3.
    void unloadImage() override;
    Sprite* clone() override;

    // Pointer at (x, y): updates the hover and pressed looks; true when the
    // pointer is over an enabled button.
    virtual bool onMove(int x, int y);
    // True when the press fires the button; with fireOnRelease the button
    // only shows itself pressed and answers false.
    virtual bool onPress();
    // Ends a press; true when released over the enabled button.
    virtual bool onRelease(int x, int y);
    // Inside the bounds (or the hit rectangle) and enabled.
    virtual bool hitRect(int x, int y);
    // On an opaque pixel and enabled.
    virtual bool hitPixels(int x, int y);

    // Shows the frame of state s (0..6; others are ignored), or hides the
    // button when that frame is -1.
    void setState(int s);
    int getState() const { return state; }
    // true keeps 3 and 4 and otherwise goes to 1; false goes to 0.
    void setEnabled(bool enabled);
    // true: 1, 2 -> 5 and 3, 4 -> 6; false: 5 -> 1 and 6 -> 3.
    void setPressed(bool pressed);
    bool isPressed() const { return pressed; }
    void setFireOnRelease(bool b) { fireOnRelease = b; }
    bool isFireOnRelease() const { return fireOnRelease; }
    // Frame of state s (-1: hidden); s outside 0..6 is ignored.
    void setStateFrame(int s, int frame);
    int getStateFrame(int s) const { return s >= 0 && s < STATE_COUNT ? stateFrames[s] : -1; }
    // Hit tests use r (parent coordinates) instead of the bounds.
    void setHitRect(const lang::Rectangle& r);
    bool hasHitRect() const { return rectHit; }
    const lang::Rectangle& getHitRect() const { return hitRectangle; }

protected:
    // The pointer lies in the hit area (bounds or hit rectangle).
    bool inside(int x, int y);
    static bool isSelectedState(int s) {
        return s == STATE_SELECTED || s == STATE_SELECTED_HOVER || s == STATE_SELECTED_PRESSED;
    }
    void copyButtonInto(ButtonSprite* other) const;

    int stateFrames[STATE_COUNT];
    int state = STATE_DISABLED;
    bool fireOnRelease = false;
    bool pressed = false;
    bool rectHit = false;
    lang::Rectangle hitRectangle;
};

// An invisible rectangular hot spot: numbers x, y, width, height, [start
// state]. Its hit rectangle is also its bounds; it draws nothing.
class RectButtonSprite : public ButtonSprite {
    LANG_CLASS(RectButtonSprite, ButtonSprite)

    RectButtonSprite() = default;
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics*) override {}
    void setLocation(int x, int y) override;
    void moveBy(int dx, int dy) override;
    lang::Rectangle getBounds() override;
    bool containsOpaque(int x, int y) override { return hitRectangle.contains(x, y); }
    Sprite* clone() override;
};

// A button drawn from a blank picture of its own size: numbers x, y, width,
// height, then the frames and start state as for a button.
class LayoutPreview : public ButtonSprite {
    LANG_CLASS(LayoutPreview, ButtonSprite)

    LayoutPreview() = default;
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // The picture is nameless and cannot be reloaded: it is never freed.
    void unloadImage() override {}
    Sprite* clone() override;
};

#endif
