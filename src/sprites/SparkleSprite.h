// A twinkling sparkle that lights up after a delay, circles a centre point
// (optionally that of a followed sprite) and fades out, then hides itself.
#ifndef BRISKLANE_SPRITES_SPARKLESPRITE_H
#define BRISKLANE_SPRITES_SPARKLESPRITE_H

#include "sprites/AnimateSprite.h"

class SparkleSprite : public AnimateSprite {
    LANG_CLASS(SparkleSprite, AnimateSprite)

    SparkleSprite() = default;
    ~SparkleSprite() override;

    // Starts around (cx, cy) after up to maxDelay ticks. With randomise the
    // radius is a random part of radius and the spin random (-0.5..0.5
    // radians per tick); otherwise the radius is radius and the spin speed.
    // The radius grows by speed per tick. Alpha 0, visible.
    void launch(int cx, int cy, int maxDelay, bool randomise, double radius, double speed);
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;

    // Places the sparkle at this angle (radians) on its circle.
    void setAngle(double a);
    // Keeps the centre on that sprite's centre (reference held; null stops).
    void setFollow(Sprite* sprite);
    Sprite* getFollow() const { return follow; }
    double getAngle() const { return angle; }
    double getRadius() const { return radius; }
    double getAngularSpeed() const { return angularSpeed; }
    int getDelay() const { return delay; }
    bool isLaunched() const { return launched; }

private:
    void place();

    double cx = 0;
    double cy = 0;
    double angle = 0;
    double radius = 0;
    double radialSpeed = 0;
    double angularSpeed = 0;
    int delay = -1;
    Sprite* follow = nullptr;
    bool launched = false;
};

#endif
