/*
 * Shows a source image as an AnimateSprite frame, scaled and optionally rotated and moved each
 * tick. configure sets up a scale ramp over duration ticks, an optional start delay, a random
 * fling with gravity, and a spin. update advances count and moves the sprite, following another
 * sprite's centre when one is set. It then calls rebuildFrame, which makes a new frame through a
 * BitmapScaler only when scale or angle needs one. The frame is drawn at left() and top() instead
 * of x and y, so bounds, edge scans and hit tests use that corner.
 */
#include "sprites/MagnifySprite.h"

#include <cmath>
#include <numbers>

#include "media/BitmapScaler.h"
#include "media/Image.h"
#include "sprites/EffectRandom.h"

using lang::Rectangle;

namespace {

int numberAt(const lang::IntArray* numbers, int i, int fallback) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

}  // namespace

MagnifySprite::~MagnifySprite() {
    if (scaler) scaler->release();
    if (source) source->release();
    if (follow) follow->release();
}

void MagnifySprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Image* first = nullptr;
    if (images && images->size() > 0 && images->elementAt(0) && images->elementAt(0)->isInstanceOf("Image"))
        first = images->getAs<Image>(0);
    // Number 4 is the scale in percent; the default of 100 means the source's own size.
    const int s = numberAt(numbers, 4, 100);
    startScale = endScale = scale = s;
    duration = 0;
    count = 0;
    setSource(first);
    const int turn = numberAt(numbers, 6, 0);
    if (turn != 0 && source) {
        BitmapScaler turner(source);
        // Number 6 is a turn in degrees, made into radians. For example, 90 gives pi/2. The turned
        // image becomes the source.
        Image* turned = turner.rotate(2 * std::numbers::pi * turn / 360.0);
        if (turned) setSource(turned);
    }
    if (numbers && numbers->size() >= 2) setLocation(numberAt(numbers, 0, 0), numberAt(numbers, 1, 0));
    // Number 5 is the alpha, with neutral colour channels.
    if (numbers && numbers->size() > 5) setColour(numberAt(numbers, 5, 128), 128, 128, 128);
}

void MagnifySprite::setSource(Image* img) {
    lang::assignRef(source, img);
    // The scaler is tied to the old source, so it is dropped and rebuilt on demand.
    if (scaler) {
        scaler->release();
        scaler = nullptr;
    }
    shownScale = -1;
    rebuildFrame(0);
}

// An image set from outside becomes the source, so it is scaled like any other. showFrame sets
// only the displayed frame.
void MagnifySprite::setImage(Image* img) { setSource(img); }

void MagnifySprite::setFollow(Sprite* s) {
    if (s == this) return;
    // A sprite cannot follow itself.
    lang::assignRef(follow, s);
}

void MagnifySprite::showFrame(Image* img) {
    // Only a different frame is passed on to AnimateSprite::setImage.
    if (img == image) return;
    AnimateSprite::setImage(img);
}

void MagnifySprite::rebuildFrame(double angle) {
    if (!source) {
        showFrame(nullptr);
        shownScale = -1;
        return;
    }
    // For example, a 200 by 100 source at scale 50 gives a 100 by 50 frame.
    const int sw = static_cast<int>(source->getWidth() * scale / 100.0);
    const int sh = static_cast<int>(source->getHeight() * scale / 100.0);
    // A scale that rounds the frame down to nothing, such as 0, hides the sprite.
    if (sw <= 0 || sh <= 0) {
        setVisible(false);
        return;
    }
    // Without spin, an unchanged scale needs no new frame.
    if (!spin && scale == shownScale) return;
    shownScale = scale;
    // At the source's own size the source itself is shown and no copy is made.
    if (!spin && sw == source->getWidth() && sh == source->getHeight()) {
        showFrame(source);
        return;
    }
    if (!source->getPixels()) return;
    if (!scaler) scaler = new BitmapScaler(source);
    Image* made = spin
        ? scaler->rotate(angle, nullptr, BitmapScaler::NEAREST, scale / 100.0)
        : scaler->scale(sw, sh, nullptr, scale < 100 ? BitmapScaler::AREA_AVERAGE : BitmapScaler::NEAREST);
    if (made) showFrame(made);
}

void MagnifySprite::configure(int start, int ticks, bool applyAlpha, int startAlpha, int endAlpha, bool fling,
                              int delayTicks, double rotation, int end, bool spinning) {
    startScale = start;
    endScale = end;
    duration = ticks > 0 ? ticks : 0;
    // Example: start 50, end 150, 10 ticks gives a step of 10 per tick. With no ticks the end
    // scale applies at once.
    scaleStep = duration > 0 ? (endScale - startScale) / duration : 0;
    count = 0;
    delay = delayTicks > 0 ? delayTicks : -1;
    if (fling) {
        // With nextInt giving 0..n, the sideways speed runs from about -5 to 5 and the upward
        // speed from 0 to 6.
        vx = effectRandom().nextInt(1000) * 0.01 - 5;
        vy = -effectRandom().nextInt(600) * 0.01;
        gravity = 1.6;
        // The spin direction follows the direction of the fling.
        rotation = vx < 0 ? -std::fabs(rotation) : std::fabs(rotation);
    } else {
        vx = vy = gravity = 0;
    }
    fx = x;
    fy = y;
    spin = spinning;
    // The whole rotation is spread over the duration. For example, 1 turn over 20 ticks is pi/10
    // per tick.
    angleStep = spin && duration > 0 ? 2 * std::numbers::pi * rotation / duration : 0;
    if (applyAlpha) {
        setColour(startAlpha, 128, 128, 128);
        fadeTo(endAlpha, ticks);
    }
    // The ramp starts at startScale, or at endScale when there is no duration.
    scale = duration > 0 ? startScale : endScale;
    shownScale = -1;
    rebuildFrame(0);
}

bool MagnifySprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (delay > 0) {
        setVisible(false);
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): a waiting magnifier neither moves nor animates
        if (--delay > 0) return Sprite::update(tick, area, region);
        delay = -1;
        setVisible(true);
    }
    if (visible) {
        int nx = x, ny = y;
        if (follow) {
            const Rectangle b = follow->getBounds();
            // The followed sprite's centre becomes the position, and the fling's float position is
            // reset to it.
            nx = b.x + b.width / 2;
            ny = b.y + b.height / 2;
            fx = nx;
            fy = ny;
        }
        if (vx != 0 || vy != 0 || gravity != 0) {
            // A position changed from outside is taken over before the velocity is added.
            if (std::lround(fx) != nx) fx = nx;
            if (std::lround(fy) != ny) fy = ny;
            fx += vx;
            fy += vy;
            // Gravity is added after the move, so the upward speed turns downward over the ticks.
            vy += gravity;
            nx = static_cast<int>(std::lround(fx));
            ny = static_cast<int>(std::lround(fy));
        }
        if (nx != x || ny != y) {
            // The target travels along so a running glide keeps its course.
            repaint();
            targetX += nx - x;
            targetY += ny - y;
            x = nx;
            y = ny;
            repaint();
        }
        if (count < duration) ++count;
        // The scale follows the ramp until count reaches duration, then stays at endScale.
        scale = count < duration ? startScale + count * scaleStep : endScale;
        rebuildFrame(count * angleStep);
    }
    return AnimateSprite::update(tick, area, region);
}

Rectangle MagnifySprite::getBounds() {
    // The box is built from the drawn corner and the current frame size, then cut by the clip if
    // one is set.
    bounds = Rectangle(left(), top(), width, height);
    if (clip) bounds.intersectWith(*clip);
    return bounds;
}

void MagnifySprite::paint(Graphics* g) {
    if (!image || !shown) return;
    drawImageAt(g, image, left(), top(), nullptr);
}

bool MagnifySprite::edgeScan(int& sx, int& sy, char side, int threshold) {
    const int cx = x, cy = y;
    // The base scan uses x and y, so they are moved to the drawn corner for the call and restored
    // afterwards.
    x = left();
    y = top();
    const bool found = Sprite::edgeScan(sx, sy, side, threshold);
    x = cx;
    y = cy;
    return found;
}

bool MagnifySprite::containsOpaque(int px, int py) {
    // With no frame, the plain box test is used.
    if (!image) return contains(px, py);
    return opaqueAt(image, px - left(), py - top());
}

void MagnifySprite::unloadImage() {
    // Only a source with a non-empty name is unloaded; an unnamed source keeps its pixels.
    if (!source || source->name().length() == 0) return;
    // The scaler is dropped so that the next frame builds a new one from the reloaded pixels.
    if (scaler) {
        scaler->release();
        scaler = nullptr;
    }
    showFrame(nullptr);
    source->unload();
}

void MagnifySprite::reloadImage() {
    if (!source) return;
    if (!source->hasPixels()) source->reload();
    if (!image) {
        // Forcing a rebuild at the current angle restores the frame that unloading removed.
        shownScale = -1;
        rebuildFrame(count * angleStep);
    }
}
