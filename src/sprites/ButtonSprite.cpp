/*
 * Maps a button's state (0..6) to a frame of its AnimateSprite grid, with pointer events driving
 * the state. onMove sets the hover looks, onPress and onRelease handle pressing, setEnabled and
 * setPressed move between states, and setState shows the mapped frame or hides the button when it
 * is -1. inside tests the hit rectangle once setHitRect has run, otherwise getBounds.
 * RectButtonSprite has no picture and moves its hit rectangle with itself; LayoutPreview builds a
 * blank picture of the asked size as its single frame. clone chains through AnimateSprite::clone
 * and adds the button fields when the copy is a ButtonSprite.
 */
#include "sprites/ButtonSprite.h"

#include "media/Image.h"

using lang::Rectangle;

namespace {

int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

int countOf(const lang::IntArray* numbers) { return numbers ? numbers->size() : 0; }

}  // namespace

ButtonSprite::ButtonSprite() {
    // Every state shows frame 0 until init or setStateFrame says otherwise.
    for (int& f : stateFrames) f = 0;
}

void ButtonSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    // Only the position from the sprite part: the numbers after the grid
    // are frames, not an animation.
    Sprite::init(images, numbers);  // NOLINT(bugprone-parent-virtual-call): no animation from AnimateSprite
    setImageGrid(image, numberAt(numbers, 2), numberAt(numbers, 3));
    // The hover frame serves both the hover and the pressed state.
    const int hover = numberAt(numbers, 4), normal = numberAt(numbers, 5), disabled = numberAt(numbers, 6);
    stateFrames[STATE_DISABLED] = disabled;
    stateFrames[STATE_NORMAL] = normal;
    stateFrames[STATE_HOVER] = hover;
    stateFrames[STATE_PRESSED] = hover;
    stateFrames[STATE_SELECTED] = -1;
    stateFrames[STATE_SELECTED_HOVER] = -1;
    stateFrames[STATE_SELECTED_PRESSED] = -1;
    // Without a start state, the button begins disabled.
    setState(countOf(numbers) > 7 ? numberAt(numbers, 7) : STATE_DISABLED);
}

void ButtonSprite::setStateFrame(int s, int f) {
    if (s >= 0 && s < STATE_COUNT) stateFrames[s] = f;
}

void ButtonSprite::setState(int s) {
    // Out-of-range states are ignored and the current state is kept.
    if (s < 0 || s >= STATE_COUNT) return;
    const int f = stateFrames[s];
    if (f == -1) {
        // Calls Sprite::setVisible directly, since the override would switch to disabled; the
        // state is still recorded.
        Sprite::setVisible(false);
    } else {
        setFrame(f);
        Sprite::setVisible(true);
    }
    state = s;
}

void ButtonSprite::setVisible(bool b) {
    // setState(STATE_DISABLED) may itself hide the button when the disabled frame is -1.
    if (!b && state != STATE_DISABLED) setState(STATE_DISABLED);
    Sprite::setVisible(b);
}

void ButtonSprite::unloadImage() {
    AnimateSprite::unloadImage();
    // Without the image, the pointer looks are dropped back to the plain or selected look.
    if (state == STATE_HOVER || state == STATE_PRESSED) setState(STATE_NORMAL);
    else if (state == STATE_SELECTED_HOVER || state == STATE_SELECTED_PRESSED) setState(STATE_SELECTED);
}

void ButtonSprite::setEnabled(bool enabled) {
    // Example: enabling from state 6 (selected and pressed) gives 1.
    if (!enabled) setState(STATE_DISABLED);
    else if (state != STATE_SELECTED && state != STATE_SELECTED_HOVER) setState(STATE_NORMAL);
}

void ButtonSprite::setPressed(bool b) {
    // The flag is kept even when no state changes, e.g. on a disabled button; onMove reads it.
    pressed = b;
    if (b) {
        if (state == STATE_NORMAL || state == STATE_HOVER) setState(STATE_PRESSED);
        else if (state == STATE_SELECTED || state == STATE_SELECTED_HOVER) setState(STATE_SELECTED_PRESSED);
    } else {
        if (state == STATE_PRESSED) setState(STATE_NORMAL);
        else if (state == STATE_SELECTED_PRESSED) setState(STATE_SELECTED);
    }
}

void ButtonSprite::setHitRect(const Rectangle& r) {
    hitRectangle = r;
    rectHit = true;
}

bool ButtonSprite::inside(int px, int py) {
    if (rectHit) return hitRectangle.contains(px, py);
    return getBounds().contains(px, py);
}

bool ButtonSprite::onMove(int px, int py) {
    if (state == STATE_DISABLED) return false;
    // Leaving the hit area drops the hover and pressed looks but keeps the selection.
    if (!inside(px, py)) {
        setState(isSelectedState(state) ? STATE_SELECTED : STATE_NORMAL);
        return false;
    }
    if (pressed) {
        // A selected button keeps its selection while it is held down.
        setState(isSelectedState(state) ? STATE_SELECTED_PRESSED : STATE_PRESSED);
    } else if (isSelectedState(state)) {
        // Moves to selected with hover only when that state has a frame; otherwise the look stays.
        if (stateFrames[STATE_SELECTED_HOVER] != -1) setState(STATE_SELECTED_HOVER);
    } else {
        setState(STATE_HOVER);
    }
    return true;
}

bool ButtonSprite::onPress() {
    // Without fireOnRelease, the press itself fires the button; otherwise onRelease decides.
    if (!fireOnRelease) return true;
    setPressed(true);
    return false;
}

bool ButtonSprite::onRelease(int px, int py) {
    setPressed(false);
    // Releasing over the enabled button is what fires it.
    return hitRect(px, py);
}

bool ButtonSprite::hitRect(int px, int py) { return state != STATE_DISABLED && inside(px, py); }

bool ButtonSprite::hitPixels(int px, int py) { return state != STATE_DISABLED && containsOpaque(px, py); }

void ButtonSprite::copyButtonInto(ButtonSprite* o) const {
    for (int i = 0; i < STATE_COUNT; ++i) o->stateFrames[i] = stateFrames[i];
    o->state = state;
    o->fireOnRelease = fireOnRelease;
    o->rectHit = rectHit;
    o->hitRectangle = hitRectangle;
}

Sprite* ButtonSprite::clone() {
    Sprite* s = AnimateSprite::clone();
    // The pressed flag is not copied, so the clone starts unpressed.
    if (s->isInstanceOf("ButtonSprite")) copyButtonInto(static_cast<ButtonSprite*>(s));
    return s;
}

// --- RectButtonSprite ---

void RectButtonSprite::init(lang::ObjectArray*, lang::IntArray* numbers) {
    // Numbers 0 to 3 are x, y, width and height; there is no picture.
    const Rectangle r(numberAt(numbers, 0), numberAt(numbers, 1), numberAt(numbers, 2), numberAt(numbers, 3));
    // The repaint before the position changes covers the old area. The targets are set too, so no
    // glide follows, and negative sizes become 0.
    repaint();
    x = r.x;
    y = r.y;
    targetX = x;
    targetY = y;
    width = r.width < 0 ? 0 : r.width;
    height = r.height < 0 ? 0 : r.height;
    setHitRect(Rectangle(x, y, width, height));
    setState(countOf(numbers) > 4 ? numberAt(numbers, 4) : STATE_DISABLED);
}

void RectButtonSprite::setLocation(int nx, int ny) {
    // Keeps the hit rectangle on the button's position; its size is unchanged.
    ButtonSprite::setLocation(nx, ny);
    hitRectangle.x = x;
    hitRectangle.y = y;
}

void RectButtonSprite::moveBy(int dx, int dy) {
    ButtonSprite::moveBy(dx, dy);
    hitRectangle.x = x;
    hitRectangle.y = y;
}

Rectangle RectButtonSprite::getBounds() {
    // Computed from x, y, width and height, and stored in bounds as well.
    bounds = Rectangle(x, y, width, height);
    return bounds;
}

Sprite* RectButtonSprite::clone() {
    Sprite* s = ButtonSprite::clone();
    if (s->isInstanceOf("RectButtonSprite")) {
        auto* r = static_cast<RectButtonSprite*>(s);
        // Re-copies the geometry and places the targets on the position, so the clone does not
        // glide.
        r->x = x;
        r->y = y;
        r->targetX = x;
        r->targetY = y;
        r->width = width;
        r->height = height;
    }
    return s;
}

// --- LayoutPreview ---

void LayoutPreview::init(lang::ObjectArray*, lang::IntArray* numbers) {
    // Bounded so that a damaged entry cannot ask for a huge picture.
    auto side = [](int v) { return v < 1 ? 1 : v > 4096 ? 4096 : v; };
    // Each side is clamped to 1..4096. The 1x1 grid makes the whole picture the frame, and the
    // local reference is released once setImage holds its own.
    Image* blank = new Image(side(numberAt(numbers, 2)), side(numberAt(numbers, 3)), 1);
    blank->setHasAlpha(true);
    setImageGrid(blank, 1, 1);
    blank->release();
    // setLocation also sets the move target, so the preview stays put.
    setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
    // Numbers 4 to 7 map as for ButtonSprite: hover and pressed, normal, disabled, then an
    // optional start state.
    stateFrames[STATE_DISABLED] = numberAt(numbers, 6);
    stateFrames[STATE_NORMAL] = numberAt(numbers, 5);
    stateFrames[STATE_HOVER] = numberAt(numbers, 4);
    stateFrames[STATE_PRESSED] = numberAt(numbers, 4);
    stateFrames[STATE_SELECTED] = -1;
    stateFrames[STATE_SELECTED_HOVER] = -1;
    stateFrames[STATE_SELECTED_PRESSED] = -1;
    setState(countOf(numbers) > 7 ? numberAt(numbers, 7) : STATE_DISABLED);
}

Sprite* LayoutPreview::clone() { return ButtonSprite::clone(); }
