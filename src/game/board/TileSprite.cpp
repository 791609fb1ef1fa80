/*
 * Draws a cell's floor tile from the shared tile strip, with the gold, double and triple
 * transitions and the ice sheen layered over it. setKind records the new code but may keep
 * shownKind on an older one while a transition plays. Each update advances a running transition
 * one frame and sets shownKind when it ends. A frame counter of -1 means that transition is not
 * running, and a shownKind of -1 means nothing is drawn.
 */
#include "game/board/TileSprite.h"

#include "game/board/TileKind.h"
#include "lang/Rectangle.h"
#include "media/Image.h"
#include "sprites/EffectRandom.h"

TileSprite::~TileSprite() {
    lang::assignRef(tileStrip, nullptr);
    lang::assignRef(goldAnim, nullptr);
    lang::assignRef(doubleAnim, nullptr);
    lang::assignRef(tripleAnim, nullptr);
    lang::assignRef(sheenAnim, nullptr);
}

void TileSprite::setTileImages(AnimateSprite* tiles, AnimateSprite* gold, AnimateSprite* doubleTile,
                               AnimateSprite* tripleTile, AnimateSprite* sheenImage) {
    lang::assignRef(tileStrip, tiles);
    lang::assignRef(goldAnim, gold);
    lang::assignRef(doubleAnim, doubleTile);
    lang::assignRef(tripleAnim, tripleTile);
    lang::assignRef(sheenAnim, sheenImage);
    if (tileStrip) {
        width = tileStrip->getWidth();
        height = tileStrip->getHeight();
    }
    repaint();
}

void TileSprite::resetKind() {
    goldFrame = doubleFrame = tripleFrame = -1;
    shownKind = -1;
    repaint();
}

void TileSprite::setKind(int code) {
    oldKind = kind;
    kind = code;
    lang::Random& r = effectRandom();
    // Three draws summed give a first sheen countdown of 0..297, weighted toward the middle.
    sheen = r.nextInt(100) + r.nextInt(100) + r.nextInt(100);
    // The first code after construction or resetKind shows at once, with no transition.
    if (shownKind == -1) {
        shownKind = code;
    } else {
        doubleFrame = tripleFrame = -1;
        // Gold keeps the previous strip frame until the eighth gold frame. Plain after double
        // keeps it until the double animation ends. Double after triple shows triple until its
        // animation ends. Any other change shows at once.
        if (code == board::TILE_GOLD) {
            goldFrame = 0;
        } else if (code == board::TILE_PLAIN && oldKind == board::TILE_DOUBLE) {
            doubleFrame = 0;
        } else if (code == board::TILE_DOUBLE && oldKind == board::TILE_TRIPLE) {
            tripleFrame = 0;
            shownKind = board::TILE_TRIPLE;
        } else {
            shownKind = code;
        }
    }
    repaint();
}

bool TileSprite::update(int tick, lang::Rectangle& area, lang::Region* region) {
    if (kind == board::TILE_FROZEN) {
        --sheen;
        if (sheen < 16) repaint();
        // Below zero the countdown restarts at 0..597, so the sheen appears at random intervals.
        if (sheen < 0) {
            lang::Random& r = effectRandom();
            sheen = r.nextInt(200) + r.nextInt(200) + r.nextInt(200);
        }
    }
    if (doubleFrame >= 0) {
        if (++doubleFrame >= framesOf(doubleAnim)) {
            doubleFrame = -1;
            shownKind = board::TILE_PLAIN;
        }
        repaint();
    }
    if (tripleFrame >= 0) {
        if (++tripleFrame >= framesOf(tripleAnim)) {
            tripleFrame = -1;
            shownKind = board::TILE_DOUBLE;
        }
        repaint();
    }
    if (goldFrame >= 0) {
        ++goldFrame;
        // At frame 8 the strip under the animation switches to gold. The end also sets gold, which
        // covers shorter animations and a null one, which ends on its first update.
        if (goldFrame == 8) shownKind = board::TILE_GOLD;
        if (goldFrame >= framesOf(goldAnim)) {
            goldFrame = -1;
            shownKind = board::TILE_GOLD;
        }
        repaint();
    }
    return AnimateSprite::update(tick, area, region);
}

void TileSprite::drawFrame(Graphics* g, AnimateSprite* anim, int n) {
    // Frames outside the animation, including -1, draw nothing.
    if (!anim || n < 0 || n >= anim->getFrameCount()) return;
    Image* img = anim->getImage();
    if (!img) return;
    int w = anim->getWidth(), h = anim->getHeight();
    int cols = anim->getColumns();
    const lang::Rectangle frameRect(x, y, w, h);
    drawImageAt(g, img, x - (n % cols) * w, y - (n / cols) * h, &frameRect);
}

void TileSprite::paint(Graphics* g) {
    if (!shown || shownKind < 0) return;
    drawFrame(g, tileStrip, shownKind);
    if (doubleFrame >= 0) drawFrame(g, doubleAnim, doubleFrame);
    if (tripleFrame >= 0) drawFrame(g, tripleAnim, tripleFrame);
    if (goldFrame >= 0) drawFrame(g, goldAnim, goldFrame);
    // The sheen only counts down on ice, so only ice shows it.
    if (kind == board::TILE_FROZEN && sheen > 0 && sheen < 16) drawFrame(g, sheenAnim, sheen);
}

Sprite* TileSprite::clone() {
    auto* t = new TileSprite();
    copyInto(t);
    copyAnimationInto(t);
    t->setTileImages(tileStrip, goldAnim, doubleAnim, tripleAnim, sheenAnim);
    // Only kind and shownKind are copied, so the clone starts with no transition running and a
    // sheen of 0.
    t->kind = kind;
    t->shownKind = shownKind;
    return t;
}
