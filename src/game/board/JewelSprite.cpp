/*
 * Shows a cell's jewel as a frame of the shared jewel image, picking the column from the kind
 * code. Each update steps the frame one row for the selected shimmer or a glint and pulses any
 * overlay or rainbow glow. The overlay and the glow share one frame counter, and paint decides
 * whether they go behind or in front of the jewel.
 */
#include "game/board/JewelSprite.h"

#include "game/board/JewelKind.h"
#include "lang/Rectangle.h"
#include "media/Image.h"

JewelSprite::JewelSprite() = default;

JewelSprite::~JewelSprite() {
    lang::assignRef(overlay, nullptr);
    lang::assignRef(rainbowGlow, nullptr);
}

// A null animation changes nothing; otherwise the frame returns to the resting frame of the
// current kind, which is frame 7 for colour 3.
void JewelSprite::setJewelImage(AnimateSprite* letter) {
    if (!letter) return;
    setImageGrid(letter->getImage(), letter->getColumns(), letter->getRows());
    setFrame(restingFrame(kind));
}

void JewelSprite::setRainbowGlow(AnimateSprite* glow) {
    lang::assignRef(rainbowGlow, glow);
    repaint();
}

void JewelSprite::setKind(int code) {
    selected = false;
    glint = false;
    kind = code;
    setFrame(restingFrame(code));
    repaint();
}

void JewelSprite::showSelected() {
    selected = true;
    glint = false;
    // Colours start on a random row 0..12 of their selected column 2 * kind, so jewels selected
    // together shimmer out of step: colour 3 on row 4 is frame 4 * 27 + 6 = 114.
    if (kind < 15) setFrame(IMAGE_COLUMNS * rng.nextInt(13) + 2 * kind);
    else setFrame(kind);
    repaint();
}

void JewelSprite::showResting() {
    selected = false;
    setFrame(restingFrame(kind));
    repaint();
}

void JewelSprite::startGlint() {
    if (board::isRockJewel(kind) || selected || kind == board::JEWEL_EMPTY) return;
    glint = true;
}

void JewelSprite::setOverlay(AnimateSprite* anim, int mode) {
    lang::assignRef(overlay, anim);
    overlayMode = anim ? mode : 0;
    overlayFrame = 0;
    overlayDelay = 0;
    repaint();
}

bool JewelSprite::contains(int px, int py) {
    long long dx = px - (x + width / 2), dy = py - (y + height / 2);
    return dx * dx + dy * dy < 400;
}

bool JewelSprite::update(int tick, lang::Rectangle& area, lang::Region* region) {
    if (selected) {
        int next = frame + IMAGE_COLUMNS;
        // Past the last row the shimmer wraps back to row 0 of the selected column.
        if (next >= frameCount) next = selectedColumn(kind) % IMAGE_COLUMNS;
        setFrame(next);
    } else if (glint) {
        // Down the resting column, rows 0..9, then back to rest.
        int next = frame + IMAGE_COLUMNS;
        if (next / IMAGE_COLUMNS > 9 || next >= frameCount) {
            glint = false;
            next = restingFrame(kind);
        }
        setFrame(next);
    }
    if (overlay) {
        // The delay counts updates, not ticks; after each full pass, every mode except 2 pauses
        // for 7 updates.
        if (overlayDelay > 0) {
            --overlayDelay;
        } else if (tick % 3 == 0) {
            ++overlayFrame;
            if (overlayFrame > overlay->getFrameCount()) {
                overlayFrame = 0;
                if (overlayMode != 2) overlayDelay = 7;
            }
            repaint();
        }
    }
    if (kind == board::JEWEL_RAINBOW && rainbowGlow && tick % 2 == 0) {
        // The glow advances on even ticks, using the same counter as the overlay.
        ++overlayFrame;
        if (overlayFrame >= rainbowGlow->getFrameCount()) overlayFrame = 0;
        repaint();
    }
    return AnimateSprite::update(tick, area, region);
}

void JewelSprite::drawFrameOf(Graphics* g, AnimateSprite* anim, int n) {
    if (!anim || !anim->getImage()) return;
    int count = anim->getFrameCount();
    if (n >= count) n = count - 1;  // the value equal to the count shows the last frame
    if (n < 0) n = 0;
    int w = anim->getWidth(), h = anim->getHeight();
    int cols = anim->getColumns();
    const lang::Rectangle frameRect(x, y, w, h);
    // The whole image is shifted so that frame n lands at (x, y), and the rectangle clips the
    // rest: with 5 columns of width 40, frame 7 is column 2, row 1, so the image is drawn at x -
    // 80, y - h.
    drawImageAt(g, anim->getImage(), x - (n % cols) * w, y - (n / cols) * h, &frameRect);
}

void JewelSprite::paint(Graphics* g) {
    if (!shown || kind == board::JEWEL_EMPTY) return;
    // Modes 2 and 5 draw the overlay over the jewel; any other overlay, and the rainbow glow, go
    // behind it.
    if (overlayMode == 2 || overlayMode == 5) {
        AnimateSprite::paint(g);
        drawFrameOf(g, overlay, overlayFrame);
        return;
    }
    if (overlay) drawFrameOf(g, overlay, overlayFrame);
    if (kind == board::JEWEL_RAINBOW) drawFrameOf(g, rainbowGlow, overlayFrame);
    AnimateSprite::paint(g);
}

Sprite* JewelSprite::clone() {
    auto* j = new JewelSprite();
    copyInto(j);
    copyAnimationInto(j);
    j->setRainbowGlow(rainbowGlow);
    j->setOverlay(overlay, overlayMode);
    j->kind = kind;
    return j;
}
