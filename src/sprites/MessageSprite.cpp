/*
 * Drives a message through its rise-and-sway steps on top of AnimateSprite's moves and fades. Each
 * step begins only when no move is running and the sprite sits at its target. The first step also
 * starts the 50-tick fade, and every step alternates the sideways sway while climbing.
 */
#include "sprites/MessageSprite.h"

using lang::Rectangle;

void MessageSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    AnimateSprite::init(images, numbers);
    if (numbers && numbers->size() > 8) sway = (*numbers)[8];
}

void MessageSprite::start(int nx, int ny) {
    stepsDone = 0;
    fadeSteps = 0;
    moveSteps = 0;
    setLocation(nx, ny);
    // Keeps the current red, green and blue and restores full alpha (128), so a restarted message
    // is opaque again.
    setColour(128, getRed(), getGreen(), getBlue());
    targetAlpha = 128;
    setVisible(true);
}

bool MessageSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // A new step waits until the previous 5-tick move has ended exactly on its target.
    if (visible && moveSteps == 0 && x == targetX && y == targetY) {
        if (getAlpha() > 0) {
            if (stepsDone >= kSteps) {
                setVisible(false);
            } else {
                if (stepsDone == 0) fadeTo(0, 50);
                moveTo(x + (stepsDone % 2 == 0 ? sway : -sway), y - 10, 5);
                ++stepsDone;
            }
        } else if (stepsDone > 0 && fadeSteps == 0) {
            // Faded out before its last step: nothing left to show.
            setVisible(false);
        }
    }
    return AnimateSprite::update(tick, area, region);
}
