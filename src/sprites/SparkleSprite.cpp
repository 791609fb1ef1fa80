/*
 * Moves a sparkle around a circle whose centre is set at launch or copied each tick from the
 * centre of a followed sprite. launch randomises the start angle, frame and delay, and optionally
 * the radius and spin. update counts the delay down, starts a fade to 128, waits a random 20 to 39
 * ticks, starts a fade to 0, hides the sprite once its alpha is below 1, and always ends in
 * AnimateSprite::update.
 */
#include "sprites/SparkleSprite.h"

#include <cmath>
#include <numbers>

#include "sprites/EffectRandom.h"

using lang::Rectangle;

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

SparkleSprite::~SparkleSprite() {
    if (follow) follow->release();
}

void SparkleSprite::setFollow(Sprite* s) {
    if (s == this) return;
    lang::assignRef(follow, s);
}

void SparkleSprite::place() {
    // Half the sprite's size is subtracted so the sprite is centred on the point of the circle
    // rather than having its corner there.
    setLocation(static_cast<int>(std::lround(cx + radius * std::cos(angle) - width / 2.0)),
                static_cast<int>(std::lround(cy + radius * std::sin(angle) - height / 2.0)));
}

void SparkleSprite::setAngle(double a) {
    // fmod keeps the sign of a, so a negative result is moved up into 0..2π: -1 becomes about
    // 5.28.
    angle = std::fmod(a, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    place();
}

void SparkleSprite::launch(int centreX, int centreY, int maxDelay, bool randomise, double r, double speed) {
    launched = true;
    cx = centreX;
    cy = centreY;
    angle = effectFraction() * kTwoPi;
    if (randomise) {
        radius = effectFraction() * r;
        angularSpeed = effectFraction() - 0.5;
    } else {
        radius = r;
        angularSpeed = speed;
    }
    radialSpeed = speed;
    // A zero or negative maxDelay gives delay 0, so the first update starts the fade in.
    delay = static_cast<int>(effectFraction() * (maxDelay > 0 ? maxDelay : 0));
    place();
    setFrame(static_cast<int>(effectFraction() * frameCount));
    // The animation steps forwards for a positive spin and backwards otherwise.
    setStep(angularSpeed > 0 ? 1 : -1, true);
    setAlphaQuiet(0);
    targetAlpha = 0;
    fadeSteps = 0;
    setVisible(true);
    repaint();
}

bool SparkleSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (visible && launched) {
        if (follow) {
            const Rectangle b = follow->getBounds();
            cx = b.x + b.width / 2.0;
            cy = b.y + b.height / 2.0;
        }
        if (delay > 0) {
            --delay;
        } else if (delay == 0) {
            // A non-zero target at delay 0 means the fade in has run; delay -1 then marks the fade
            // out as the last phase.
            if (targetAlpha != 0) {
                fadeTo(0, 10 + static_cast<int>(effectFraction() * 10));
                delay = -1;
            } else {
                fadeTo(128, 20);
                delay = 20 + static_cast<int>(effectFraction() * 20);
            }
        }
        // The sprite is hidden only after the fade out has finished: alpha below 1, delay -1 and
        // no fade steps left.
        if (getAlpha() < 1 && delay < 0 && fadeSteps == 0) {
            setVisible(false);
        } else if (targetAlpha != 0 || getAlpha() > 0) {
            angle += angularSpeed;
            angle = std::fmod(angle, kTwoPi);
            if (angle < 0) angle += kTwoPi;
            radius += radialSpeed;
            place();
        } else if (follow) {
            place();
        }
    }
    return AnimateSprite::update(tick, area, region);
}
