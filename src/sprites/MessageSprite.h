// A message that rises and sways: once shown it fades out over 50 ticks while
// it climbs 10 pixels every 5 ticks, swaying sideways, and hides after 15
// such steps (or once it has faded out).
#ifndef BRISKLANE_SPRITES_MESSAGESPRITE_H
#define BRISKLANE_SPRITES_MESSAGESPRITE_H

#include "sprites/AnimateSprite.h"

class MessageSprite : public AnimateSprite {
    LANG_CLASS(MessageSprite, AnimateSprite)

    MessageSprite() = default;

    // As AnimateSprite; numbers[8], when present, is the sway in pixels.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;

    // Shows the message at (x, y) at full alpha and starts it over.
    void start(int x, int y);
    void setSway(int pixels) { sway = pixels; }
    int getSway() const { return sway; }
    int getStepsDone() const { return stepsDone; }

    static constexpr int kSteps = 15;

private:
    int sway = 3;
    int stepsDone = 0;
};

#endif
