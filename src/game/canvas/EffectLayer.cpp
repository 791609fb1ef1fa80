/*
 * Keeps overlay sprites in step with the canvas. effects_ and smallDiamonds_ mirror sprites added
 * to the canvas, so each removal takes a sprite out of both the canvas and its list. plainFades_
 * holds interpolation state for sprites that cannot fade themselves. Each call of step or
 * stepFades advances one frame. clear takes the overlays out of the canvas, while releaseAll only
 * drops the lists' references.
 */
#include "game/canvas/EffectLayer.h"

#include <algorithm>

#include "shell/GameCanvas2.h"
#include "sprites/AnimateSprite.h"

using lang::String;

void EffectLayer::add(Sprite* s, int depth) {
    canvas_.addSprite(String(), s, depth);
    effects_.addElement(s);
}

// The sprite must already be in the canvas; remove and clear still take it out of the canvas.
void EffectLayer::track(Sprite* s) { effects_.addElement(s); }

void EffectLayer::remove(Sprite* s) {
    canvas_.removeSprite(s);
    effects_.removeElement(s);
}

Sprite* EffectLayer::at(int i) { return static_cast<Sprite*>(effects_.elementAt(i)); }

void EffectLayer::clear() {
    while (effects_.size() > 0) {
        auto* s = static_cast<Sprite*>(effects_.elementAt(effects_.size() - 1));
        canvas_.removeSprite(s);
        effects_.removeElementAt(effects_.size() - 1);
    }
    while (smallDiamonds_.size() > 0) {
        canvas_.removeSprite(static_cast<Sprite*>(smallDiamonds_.elementAt(0)));
        smallDiamonds_.removeElementAt(0);
    }
}

void EffectLayer::releaseAll() {
    effects_.removeAllElements();
    smallDiamonds_.removeAllElements();
}

void EffectLayer::addDiamond(AnimateSprite* d) {
    canvas_.addSprite(String(), d, -1);
    smallDiamonds_.addElement(d);
}

void EffectLayer::step() {
    // One finished sparkle leaves per frame.
    for (int i = effects_.size() - 1; i >= 0; --i) {
        auto* s = static_cast<Sprite*>(effects_.elementAt(i));
        // A sparkle counts as finished once it is invisible; only the last such one in the list
        // goes per call.
        if (s->isInstanceOf("SparkleSprite") && !s->isVisible()) {
            canvas_.removeSprite(s);
            effects_.removeElementAt(i);
            break;
        }
    }

    for (int i = smallDiamonds_.size() - 1; i >= 0; --i) {
        auto* d = static_cast<AnimateSprite*>(smallDiamonds_.elementAt(i));
        // Frames wrap, from 7 back to 0 with eight frames; the max with 1 keeps the modulo defined
        // for a sprite with no frames.
        d->setFrame((d->getFrame() + 1) % std::max(d->getFrameCount(), 1));
        if (d->getAlpha() <= 10) {
            canvas_.removeSprite(d);
            smallDiamonds_.removeElementAt(i);
        }
    }
}

void EffectLayer::fade(Sprite* s, int alpha, int ticks) {
    if (!s) return;
    if (s->isInstanceOf("AnimateSprite")) {
        static_cast<AnimateSprite*>(s)->fadeTo(alpha, ticks);
        return;
    }
    // A second fade of the same sprite replaces the first and starts from its current alpha.
    for (auto it = plainFades_.begin(); it != plainFades_.end(); ++it)
        if (it->sprite == s) {
            plainFades_.erase(it);
            break;
        }
    if (ticks <= 0) {
        s->setColour(alpha, s->getRed(), s->getGreen(), s->getBlue());
        return;
    }
    plainFades_.push_back({s, s->getAlpha(), alpha, ticks, 0});
}

void EffectLayer::stepFades() {
    for (auto it = plainFades_.begin(); it != plainFades_.end();) {
        ++it->done;
        // Linear in integer steps: from 255 to 0 over 4 ticks gives 192, 128, 64 and 0, and the
        // entry goes after its last tick.
        const int a = it->from + (it->to - it->from) * it->done / it->ticks;
        it->sprite->setColour(a, it->sprite->getRed(), it->sprite->getGreen(), it->sprite->getBlue());
        it = it->done >= it->ticks ? plainFades_.erase(it) : it + 1;
    }
}
