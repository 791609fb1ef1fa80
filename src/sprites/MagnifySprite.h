// Shows a source picture scaled and optionally turned around a centre point:
// growing, shrinking, spinning, flying under gravity or following another
// sprite. Its position is its centre: getX()/getY() and the position setters
// (and moveTo) speak of the centre.
#ifndef BRISKLANE_SPRITES_MAGNIFYSPRITE_H
#define BRISKLANE_SPRITES_MAGNIFYSPRITE_H

#include "sprites/AnimateSprite.h"

class BitmapScaler;

class MagnifySprite : public AnimateSprite {
    LANG_CLASS(MagnifySprite, AnimateSprite)

    MagnifySprite() = default;
    ~MagnifySprite() override;

    // images[0] is the source; numbers: centre x, y, (grid, unused), scale in
    // percent [4] (100), alpha [5] (128), a turn of numbers[6] / 360 of a full
    // turn applied once to the source [6].
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void paint(Graphics* g) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // The frame's rectangle centred on (x, y), within the clip.
    lang::Rectangle getBounds() override;
    // Sets the source picture (shown at the current scale).
    void setImage(Image* image) override;
    bool edgeScan(int& x, int& y, char side, int threshold) override;
    bool containsOpaque(int x, int y) override;
    void unloadImage() override;
    void reloadImage() override;

    // Scale from startScale to endScale percent within ticks ticks. With
    // applyAlpha the alpha fades from startAlpha to endAlpha in the same time.
    // fling: a random throw (up to 5 px/tick sideways, up to 6 up) under
    // gravity 1.6, turning with the sideways motion. delay: ticks hidden
    // first (-1 or 0: none). spin: turns rotation full turns over ticks.
    void configure(int startScale, int ticks, bool applyAlpha, int startAlpha, int endAlpha, bool fling, int delay,
                   double rotation, int endScale, bool spin);
    void setSource(Image* image);
    Image* getSource() const { return source; }
    // Keeps the centre on that sprite's centre (reference held; null stops).
    void setFollow(Sprite* sprite);
    Sprite* getFollow() const { return follow; }
    // The scale in percent of the frame shown.
    double getScale() const { return scale; }
    int getDelay() const { return delay; }
    double getSpeedX() const { return vx; }
    double getSpeedY() const { return vy; }

private:
    // Makes the frame for the current scale (and angle); hides when empty.
    void rebuildFrame(double angle);
    void showFrame(Image* frameImage);
    int left() const { return x - width / 2; }
    int top() const { return y - height / 2; }

    Image* source = nullptr;
    BitmapScaler* scaler = nullptr;
    Sprite* follow = nullptr;
    double scale = 100;
    double shownScale = -1;
    double startScale = 100;
    double endScale = 100;
    int duration = 0;
    double scaleStep = 0;
    int count = 0;
    int delay = -1;
    double vx = 0;
    double vy = 0;
    double gravity = 0;
    double angleStep = 0;
    bool spin = false;
    double fx = 0;
    double fy = 0;
};

#endif
