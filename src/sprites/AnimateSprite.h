// A sprite with frame animation, timed movement, timed fading and a
// completion notice.
//
// The image is a grid of equal frames (columns x rows, read row by row).
// "Within n ticks" means spread over the next n calls of update().
//
// Virtual operations added after Sprite's, in this order:
//   setImageGrid, isNotifyPending, setHeld, moveTo, fadeTo, getTargetAlpha,
//   getTargetX, getTargetY, getNextX, getNextY, getMoveSteps.
#ifndef BRISKLANE_SPRITES_ANIMATESPRITE_H
#define BRISKLANE_SPRITES_ANIMATESPRITE_H

#include "sprites/CommandListener.h"
#include "sprites/Sprite.h"

class AnimateSprite : public Sprite {
    LANG_CLASS(AnimateSprite, Sprite)

    AnimateSprite() = default;

    // Sprite part (image, numbers 0 and 1), then the grid from numbers 2 and 3
    // (0 means 1). With more than 4 numbers numbers[4] is the frame shown and
    // the sprite is visible unless it is -1; with more than 7, numbers[5] is
    // the frame delay, numbers[6] the ping-pong flag and numbers[7] the step
    // of an endless loop.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Draws the current frame at (x, y).
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // Also sets the move target: a sprite placed at once stays put.
    void setLocation(int x, int y) override;
    // These move the target along.
    void setLocationQuiet(int x, int y) override;
    void moveBy(int dx, int dy) override;
    Sprite* clone() override;
    // Keeps the grid: the frame size follows the new image.
    void setImage(Image* image) override;
    // Tests the pixel of the current frame.
    bool containsOpaque(int x, int y) override;

    virtual void setImageGrid(Image* image, int columns, int rows);
    virtual bool isNotifyPending() { return notifyPending; }
    virtual void setHeld(bool b) { held = b; }
    // Glide to (x, y) within ticks ticks (0: no move; 1: next tick).
    virtual void moveTo(int x, int y, int ticks);
    // Fade to alpha within ticks ticks (0 counts as 1; -1 keeps the steps).
    virtual void fadeTo(int alpha, int ticks);
    virtual int getTargetAlpha() { return targetAlpha; }
    virtual int getTargetX() { return targetX; }
    virtual int getTargetY() { return targetY; }
    // Where the next tick's move step lands.
    virtual int getNextX();
    virtual int getNextY();
    virtual int getMoveSteps() { return moveSteps; }

    // --- frames ---
    // Clamped to 0..frameCount - 1; repaints when it changes.
    void setFrame(int n);
    int getFrame() const { return frame; }
    int getFrameCount() const { return frameCount; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    int getFirstFrame() const { return firstFrame; }
    int getLastFrame() const { return lastFrame; }
    // first >= 0, last <= frameCount - 1 (and not below first).
    void setFrameRange(int first, int last);
    // Advance on ticks where (tick + phase) % delay == 0; 0: every tick.
    void setFrameDelay(int delay, int phase);
    int getFrameDelay() const { return frameDelay; }
    // Frames per advance (0 stops, negative runs backwards). Sets the notice
    // pending unless the animation is endless or ping-pong.
    void setStep(int step, bool loop);
    int getStep() const { return step; }
    bool isLooping() const { return loop; }
    // Loops left (0: endless).
    void setLoopCount(int n) { loopCount = n; }
    int getLoopCount() const { return loopCount; }
    // A wrap only happens on ticks that are multiples of n (0: any tick).
    void setLoopDelay(int n) { loopDelay = n; }
    void setPingPong(bool b) { pingPong = b; }
    bool isPingPong() const { return pingPong; }
    // n <= 0: no timed hold; else held for the next n ticks.
    void setHoldTicks(int n);
    bool isHeld() const { return held; }

    // --- completion notice ---
    // The listener is borrowed: it must outlive the sprite or be cleared.
    void setListener(CommandListener* l, const lang::String& cmd) {
        listener = l;
        command = cmd;
    }
    void setCommand(const lang::String& cmd) { command = cmd; }
    CommandListener* getListener() const { return listener; }
    const lang::String& getCommand() const { return command; }

protected:
    // Copies the animation settings into a clone.
    void copyAnimationInto(AnimateSprite* other) const;
    // Top-left of the current frame in the image.
    int frameLeft() const { return (frame % columns) * width; }
    int frameTop() const { return (frame / columns) * height; }
    // Tells the listener when the notice is pending and nothing runs.
    void notifyWhenIdle();
    bool finiteAnimationRunning() const { return step != 0 && !pingPong && !(loop && loopCount == 0); }
    // Sets the sprite's alpha, keeping the colour channels.
    void setAlphaQuiet(int alpha) { setColourQuiet(alpha, getRed(), getGreen(), getBlue()); }

    int targetX = 0;
    int targetY = 0;
    int moveSteps = 0;
    int targetAlpha = 128;
    int fadeSteps = 0;
    int columns = 1;
    int rows = 1;
    int frameCount = 1;
    int frame = 0;
    int firstFrame = 0;
    int lastFrame = 0;
    int step = 0;
    int frameDelay = 0;
    int framePhase = 0;
    bool loop = true;
    int loopCount = 0;
    int loopDelay = 0;
    bool pingPong = false;
    bool held = false;
    int holdTicks = -1;
    int heldTicks = 0;
    CommandListener* listener = nullptr;
    lang::String command;
    bool notifyPending = false;
};

#endif
