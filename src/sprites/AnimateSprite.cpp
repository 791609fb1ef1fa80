/*
 * Implements a sprite whose image is a grid of equal frames, with a frame animation, timed glides
 * and fades advanced once per update() call, and a single command to a listener when they finish.
 * init reads the grid and the optional animation numbers. update first honours a hold, then
 * advances the frame on due ticks, takes one move step and one fade step, and ends with
 * notifyWhenIdle. moveTo, fadeTo and setStep arm notifyPending, and the notice fires once nothing
 * finite is running. The location setters keep targetX and targetY in step so an idle sprite is
 * not pulled back, and paint and containsOpaque use frameLeft and frameTop to find the current
 * cell.
 */
#include "sprites/AnimateSprite.h"

#include <algorithm>

#include "media/Image.h"

using lang::Rectangle;

namespace {

// Callers pass fixed non-negative indices; a null array or an index past the end gives fallback.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Mathematical modulo (never negative) for b > 0.
int floorMod(int a, int b) {
    // Example: floorMod(-3, 4): -3 % 4 is -3 in C++, and adding 4 gives 1.
    const int m = a % b;
    return m < 0 ? m + b : m;
}

// Upper bound for columns and rows, so columns * rows stays at most 16,777,216 and fits an int.
constexpr int kMaxGridSide = 4096;

}  // namespace

void AnimateSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Sprite::init(images, numbers);
    const int count = numbers ? numbers->size() : 0;
    // Numbers 2 and 3 are columns and rows; a missing or zero value is raised to 1 by
    // setImageGrid.
    setImageGrid(image, numberAt(numbers, 2), numberAt(numbers, 3));
    if (count > 4) {
        const int first = numberAt(numbers, 4);
        // -1 hides the sprite, and setFrame then clamps -1 up to frame 0 so frame stays in range.
        setVisible(first != -1);
        setFrame(first);
    }
    // The timing group applies only when numbers 5 to 7 are all present; with loop true and
    // loopCount 0, setStep does not arm the notice.
    if (count > 7) {
        frameDelay = numberAt(numbers, 5);
        framePhase = 0;
        pingPong = numberAt(numbers, 6) != 0;
        setStep(numberAt(numbers, 7), true);
    }
}

void AnimateSprite::paint(Graphics* g) {
    // Draws nothing without an image or while hidden.
    if (!image || !shown) return;
    // A single-cell grid draws the whole image with no clip.
    if (columns == 1 && rows == 1) {
        drawImageAt(g, image, x, y, nullptr);
        return;
    }
    // The clip is one frame's size at the sprite's position. The image is shifted by the cell's
    // offset, for example columns 4, width 32, frame 5: frameLeft is 32 and frameTop is height.
    const Rectangle frameRect(x, y, width, height);
    drawImageAt(g, image, x - frameLeft(), y - frameTop(), &frameRect);
}

bool AnimateSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // While held, frames, moves and fades freeze. holdTicks counts down a timed hold, and -1 means
    // the hold lasts until setHeld(false).
    if (held) {
        if (holdTicks >= 0) {
            if (holdTicks > 0) --holdTicks;
            // When the countdown reaches 0, it resets to -1 and releases the hold.
            if (holdTicks == 0) {
                holdTicks = -1;
                setHeld(false);
            }
        }
        // heldTicks is subtracted from tick below, so the frame schedule resumes where it stopped
        // instead of skipping ahead.
        ++heldTicks;
        return Sprite::update(tick, area, region);
    }

    const int t = tick - heldTicks;
    // Example: frameDelay 4 and phase 1 advance at t = 3, 7, 11. floorMod keeps a negative t +
    // phase on the same schedule.
    const bool due = step != 0 && (frameDelay <= 0 || floorMod(t + framePhase, frameDelay) == 0);
    const bool moveIdle = moveSteps <= 0 && x == targetX && y == targetY;
    const bool fadeIdle = fadeSteps <= 0 && getAlpha() == targetAlpha;
    // Nothing of its own to do, but the base update still runs and the notice can still fire.
    if (!due && moveIdle && fadeIdle) {
        const bool changed = Sprite::update(tick, area, region);
        notifyWhenIdle();
        return changed;
    }

    if (due) {
        int f = frame + step;
        // range is at least 1, so floorMod below never divides by zero.
        const int range = std::max(1, lastFrame - firstFrame + 1);
        const bool outside = f > lastFrame || f < firstFrame;
        if (outside) {
            const bool upper = f > lastFrame;
            // A count of 1 on reaching an end makes this the last pass: with loop cleared, the
            // stop branch runs. For example, loopCount 2 gives two passes.
            if (loopCount == 1) loop = false;
            if (pingPong) {
                // With frames 0..3: at frame 3 with step 1, f is 4, so 3 shows again and step
                // becomes -1. At frame 0 with step -1, f becomes clamp(0 + 1) = 1.
                const int old = step;
                step = -step;
                // The top end repeats its frame, the bottom end bounces.
                f = upper ? frame : std::clamp(frame - old, firstFrame, lastFrame);
            } else if (loop) {
                // With a loop delay, the wrap waits for a tick that is a multiple of loopDelay and
                // holds the current frame until then.
                if (loopDelay <= 0 || floorMod(t, loopDelay) == 0) {
                    if (loopCount > 0) {
                        --loopCount;
                        // When the count runs out in a delayed loop, the notice fires here at
                        // once. Wrapping then goes on, since a count of 0 means endless.
                        if (loopCount == 0 && loopDelay != 0 && notifyPending) {
                            notifyPending = false;
                            if (listener) {
                                const lang::String cmd = command;
                                // The reference held over the callback keeps the sprite alive if
                                // the listener drops it, and the copied command stays fixed if the
                                // listener calls setCommand.
                                addRef();
                                listener->handleCommand(this, cmd);
                                release();
                            }
                        }
                    }
                    // Example: first 2, last 5, range 4. f = 6 wraps to 2 + 4 mod 4 = 2, and f = 1
                    // wraps to 2 + 3 = 5.
                    f = firstFrame + floorMod(f - firstFrame, range);
                } else {
                    f = frame;
                }
            } else {
                // A one-shot animation stops on its current frame. step 0 ends
                // finiteAnimationRunning so the notice can fire.
                step = 0;
                f = frame;
            }
        }
        setFrame(f);
    }

    // Each tick covers 1/moveSteps of the remaining distance, truncated toward zero. Example: x 0
    // to 10 over 3 steps gives 3, then 3 + 7/2 = 6, then 10, because the last step lands exactly
    // on the target.
    if (moveSteps > 0) {
        int nx = targetX, ny = targetY;
        if (moveSteps > 1) {
            nx = x + (targetX - x) / moveSteps;
            ny = y + (targetY - y) / moveSteps;
        }
        --moveSteps;
        // Two repaints cover the old and the new place.
        if (nx != x || ny != y) {
            repaint();
            x = nx;
            y = ny;
            repaint();
        }
    }
    if (fadeSteps > 0) {
        const int alpha = getAlpha();
        // Same scheme as the move, e.g. alpha 128 to 0 over 2 steps gives 64, then 0.
        const int next = fadeSteps == 1 ? targetAlpha : alpha + (targetAlpha - alpha) / fadeSteps;
        --fadeSteps;
        if (next != alpha) {
            setAlphaQuiet(next);
            repaint();
        }
    }

    const bool changed = Sprite::update(tick, area, region);
    notifyWhenIdle();
    return changed;
}

void AnimateSprite::notifyWhenIdle() {
    // The notice fires at most once per arming, and only after the move, the fade and any finite
    // frame animation have all ended.
    if (!notifyPending || moveSteps > 0 || fadeSteps > 0 || finiteAnimationRunning()) return;
    notifyPending = false;
    if (!listener) return;
    const lang::String cmd = command;
    addRef();
    listener->handleCommand(this, cmd);
    release();
}

void AnimateSprite::setLocation(int nx, int ny) {
    // Setting the target too keeps update from gliding back to an old target.
    Sprite::setLocation(nx, ny);
    targetX = nx;
    targetY = ny;
}

void AnimateSprite::setLocationQuiet(int nx, int ny) {
    // Shifts the target by the same offset so a running glide keeps its relative destination; this
    // reads x and y before the base call changes them.
    targetX += nx - x;
    targetY += ny - y;
    Sprite::setLocationQuiet(nx, ny);
}

void AnimateSprite::moveBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    // Calls Sprite::setLocation, not the override, so the target is shifted by the offset instead
    // of reset.
    Sprite::setLocation(x + dx, y + dy);
    targetX += dx;
    targetY += dy;
}

Sprite* AnimateSprite::clone() {
    Sprite* s = Sprite::clone();
    // If the base clone is not an AnimateSprite, it is replaced by a fresh one that copyInto
    // fills.
    if (!s->isInstanceOf("AnimateSprite")) {
        s->release();
        s = new AnimateSprite();
        copyInto(s);
    }
    copyAnimationInto(static_cast<AnimateSprite*>(s));
    return s;
}

void AnimateSprite::copyAnimationInto(AnimateSprite* o) const {
    o->columns = columns;
    o->rows = rows;
    o->frameCount = frameCount;
    o->frame = frame;
    o->firstFrame = firstFrame;
    o->lastFrame = lastFrame;
    o->step = step;
    o->frameDelay = frameDelay;
    o->framePhase = framePhase;
    o->loop = loop;
    o->loopCount = loopCount;
    o->loopDelay = loopDelay;
    o->pingPong = pingPong;
    o->width = width;
    o->height = height;
}

void AnimateSprite::setImage(Image* img) {
    // The repaint before the change covers the old size. addRef comes before release so passing
    // the current image is harmless. Example: 128 pixels wide with 4 columns gives width 32.
    repaint();
    if (img) img->addRef();
    width = img ? img->getWidth() / columns : 0;
    height = img ? img->getHeight() / rows : 0;
    if (image) image->release();
    image = img;
    repaint();
}

void AnimateSprite::setImageGrid(Image* img, int c, int r) {
    // lastFrame is reset to the last cell, and firstFrame and frame are pulled down into the new
    // grid.
    columns = std::clamp(c, 1, kMaxGridSide);
    rows = std::clamp(r, 1, kMaxGridSide);
    frameCount = columns * rows;
    lastFrame = frameCount - 1;
    firstFrame = std::min(firstFrame, lastFrame);
    frame = std::min(frame, lastFrame);
    setImage(img);
}

bool AnimateSprite::containsOpaque(int px, int py) {
    // Without an image, the plain bounds test decides.
    if (!image) return contains(px, py);
    const int ix = px - x, iy = py - y;
    if (ix < 0 || iy < 0 || ix >= width || iy >= height) return false;
    // Converts to image coordinates inside the current cell.
    return opaqueAt(image, ix + frameLeft(), iy + frameTop());
}

void AnimateSprite::moveTo(int nx, int ny, int ticks) {
    targetX = nx;
    targetY = ny;
    // With 0 or fewer ticks, the target is set but update takes no step toward it.
    moveSteps = ticks > 0 ? ticks : 0;
    notifyPending = true;
}

void AnimateSprite::fadeTo(int alpha, int ticks) {
    targetAlpha = alpha;
    // -1 keeps the running step count; any other value below 1 becomes 1.
    if (ticks != -1) fadeSteps = ticks < 1 ? 1 : ticks;
    notifyPending = true;
}

int AnimateSprite::getNextX() {
    // Mirrors update's move step, so this is where the next update puts the sprite.
    if (moveSteps == 1) return targetX;
    if (moveSteps <= 0) return x;
    return x + (targetX - x) / moveSteps;
}

int AnimateSprite::getNextY() {
    if (moveSteps == 1) return targetY;
    if (moveSteps <= 0) return y;
    return y + (targetY - y) / moveSteps;
}

void AnimateSprite::setFrame(int n) {
    n = std::clamp(n, 0, frameCount - 1);
    if (n == frame) return;
    frame = n;
    repaint();
}

void AnimateSprite::setFrameRange(int first, int last) {
    // last is clamped up to at least first, so the range is never empty.
    firstFrame = std::clamp(first, 0, frameCount - 1);
    lastFrame = std::clamp(last, firstFrame, frameCount - 1);
}

void AnimateSprite::setFrameDelay(int delay, int phase) {
    frameDelay = delay;
    framePhase = phase;
}

void AnimateSprite::setStep(int s, bool l) {
    step = s;
    loop = l;
    // Mirrors finiteAnimationRunning, except that step 0 also arms the notice, which then fires on
    // the next idle update.
    if (!(loop && loopCount == 0) && !pingPong) notifyPending = true;
}

void AnimateSprite::setHoldTicks(int n) {
    // n <= 0 only drops the timer; a hold already on stays on.
    if (n <= 0) {
        holdTicks = -1;
        return;
    }
    holdTicks = n;
    setHeld(true);
}
