/*
 * Keeps one tile, jewel and arrow sprite per cell on screen in step with the board. build creates
 * them and sizes the board's geometry from the art; until it has run, the other methods return
 * early or stop. The methods named after the board's sprite hooks read the board's current state
 * and apply it, and placeCell puts a cell's tile and jewel at its geometry position plus a shake
 * offset.
 */
#include "game/board/BoardView.h"

#include "game/board/JewelSprite.h"
#include "game/board/TileSprite.h"
#include "media/Image.h"
#include "sprites/AnimateSprite.h"

namespace board {

// Drops every sprite and image reference the view holds.
BoardView::~BoardView() {
    for (int i = 0; i < CELL_COUNT; ++i) {
        lang::assignRef(tiles_[i], nullptr);
        lang::assignRef(jewels_[i], nullptr);
        lang::assignRef(arrows_[i], nullptr);
    }
    lang::assignRef(arrowImage_, nullptr);
    lang::assignRef(arrowFailImage_, nullptr);
    lang::assignRef(rollOver_, nullptr);
}

// Geometry sizes are set from the art before any sprite is placed: tile size from the tile image,
// jewel size from the letter image or else the tile size.
void BoardView::build(const BoardArt& art) {
    lang::assignRef(arrowImage_, art.arrowImage);
    lang::assignRef(arrowFailImage_, art.arrowFailImage);
    lang::assignRef(rollOver_, art.rollOver);
    findAnimation_ = art.findAnimation;
    BoardGeometry& g = board_.geometry();
    if (art.gameTile && art.gameTile->getWidth() > 0) {
        g.tileWidth = art.gameTile->getWidth();
        g.tileHeight = art.gameTile->getHeight();
    }
    if (art.letter && art.letter->getWidth() > 0) {
        g.jewelWidth = art.letter->getWidth();
        g.jewelHeight = art.letter->getHeight();
    } else {
        g.jewelWidth = g.tileWidth;
        g.jewelHeight = g.tileHeight;
    }
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        auto* t = new TileSprite();
        t->setTileImages(art.gameTile, art.goldTransition, art.doubleTile, art.tripleTile, art.iceSheen);
        t->setVisible(false);
        lang::assignRef(tiles_[cell], t);
        t->release();

        auto* j = new JewelSprite();
        j->setJewelImage(art.letter);
        j->setRainbowGlow(art.rainbowGlow);
        j->setVisible(false);
        lang::assignRef(jewels_[cell], j);
        j->release();

        AnimateSprite* a = nullptr;
        if (art.arrows) {
            // The arrow clone is kept only when it is an AnimateSprite; otherwise it is released
            // and a blank AnimateSprite stands in, so every cell gets an arrow sprite.
            Sprite* c = art.arrows->clone();
            if (c->isInstanceOf("AnimateSprite")) a = static_cast<AnimateSprite*>(c);
            else c->release();
        }
        if (!a) a = new AnimateSprite();
        a->setVisible(false);
        lang::assignRef(arrows_[cell], a);
        a->release();
        placeCell(cell, 0, 0);
    }
}

// Tile and jewel share the cell's top-left corner; dx and dy carry the shake offset, so (0, 0)
// puts them home.
void BoardView::placeCell(int cell, int dx, int dy) {
    if (!tiles_[cell]) return;
    const BoardGeometry& g = board_.geometry();
    int x = g.cellX(cellRow(cell), cellCol(cell)) + dx;
    int y = g.cellY(cellRow(cell), cellCol(cell)) + dy;
    tiles_[cell]->setLocation(x, y);
    jewels_[cell]->setLocation(x, y);
}

void BoardView::tileChanged(int cell, int, int newKind) {
    if (tiles_[cell]) tiles_[cell]->setKind(newKind);
}

void BoardView::tileLoaded(int cell, int kind) {
    TileSprite* t = tiles_[cell];
    if (!t) return;
    t->resetKind();
    t->setKind(kind);
    t->setVisible(kind != TILE_NONE);
}

void BoardView::boardLaidOut() {
    // tiles_[0] stands for a built view. Arrows sit 8 pixels up and left of their cell, and jewel
    // visibility is changed only for cells without a tile, which are hidden.
    if (!tiles_[0]) return;
    const BoardGeometry& g = board_.geometry();
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        placeCell(cell, 0, 0);
        int r = cellRow(cell), c = cellCol(cell);
        arrows_[cell]->setLocation(g.cellX(r, c) - 8, g.cellY(r, c) - 8);
        JewelSprite* j = jewels_[cell];
        j->setKind(JEWEL_EMPTY);
        j->setColour(0, 128, 128, 128);
        j->setOverlay(nullptr, 0);
        TileSprite* t = tiles_[cell];
        t->setColour(0, 128, 128, 128);
        t->setVisible(false);
        if (board_.tile(cell) == TILE_NONE) j->setVisible(false);
    }
}

void BoardView::boardHidden() {
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (!tiles_[cell]) return;
        tiles_[cell]->setVisible(false);
        jewels_[cell]->setVisible(false);
    }
}

void BoardView::tileRevealed(int cell, int jewelAlpha, int jewelTicks) {
    if (!tiles_[cell]) return;
    tiles_[cell]->setVisible(true);
    tiles_[cell]->fadeTo(128, 15);
    jewels_[cell]->fadeTo(jewelAlpha, jewelTicks);
}

void BoardView::tileColourReset(int cell) {
    if (tiles_[cell]) tiles_[cell]->setColour(128, 128, 128, 128);
}

// An overlay shows only when the board's mode is set and findAnimation_ finds an animation for its
// name; otherwise the mode is forced to none. The sprite is reset only when animation or mode
// differ.
void BoardView::syncOverlay(int cell) {
    JewelSprite* j = jewels_[cell];
    AnimateSprite* anim = nullptr;
    int mode = board_.overlayMode(cell);
    if (mode != OVERLAY_NONE && findAnimation_) anim = findAnimation_(board_.overlayName(cell));
    if (!anim) mode = OVERLAY_NONE;
    if (j->getOverlay() != anim || j->getOverlayMode() != mode) j->setOverlay(anim, mode);
}

// Pulls kind, overlay, visibility and selection from the board. The selection look is switched
// only on a mismatch, since showing it selected draws a new random row.
void BoardView::syncJewel(int cell) {
    JewelSprite* j = jewels_[cell];
    if (!j) return;
    if (j->getKind() != board_.jewel(cell)) j->setKind(board_.jewel(cell));
    syncOverlay(cell);
    j->setVisible(board_.isJewelVisible(cell));
    if (board_.isJewelSelected(cell) != j->isSelected()) {
        if (board_.isJewelSelected(cell)) j->showSelected();
        else j->showResting();
    }
}

void BoardView::jewelChanged(int cell) { syncJewel(cell); }

void BoardView::jewelSelected(int cell, bool selected) {
    JewelSprite* j = jewels_[cell];
    if (!j) return;
    if (selected) j->showSelected();
    else j->showResting();
}

// Positions are read before syncing: the destination starts at the source's current spot and the
// source at the destination's target, then both glide home within ticks and fade over 15 ticks to
// the board's alpha.
void BoardView::jewelsExchanged(int from, int to, int ticks) {
    JewelSprite* a = jewels_[from];
    JewelSprite* b = jewels_[to];
    if (!a || !b) return;
    const BoardGeometry& g = board_.geometry();
    int fromX = a->getX(), fromY = a->getY();
    int toHeadX = b->getTargetX(), toHeadY = b->getTargetY();
    // The destination glides in from where the source is.
    syncJewel(to);
    b->setLocation(fromX, fromY);
    b->moveTo(g.cellX(cellRow(to), cellCol(to)), g.cellY(cellRow(to), cellCol(to)), ticks);
    b->fadeTo(board_.jewelAlpha(to), 15);
    // The source takes the destination's former content.
    syncJewel(from);
    a->setLocation(toHeadX, toHeadY);
    a->moveTo(g.cellX(cellRow(from), cellCol(from)), g.cellY(cellRow(from), cellCol(from)), ticks);
    a->fadeTo(board_.jewelAlpha(from), 15);
}

void BoardView::jewelSpawned(int cell) {
    JewelSprite* j = jewels_[cell];
    if (!j) return;
    const BoardGeometry& g = board_.geometry();
    int x = g.cellX(cellRow(cell), cellCol(cell)), y = g.cellY(cellRow(cell), cellCol(cell));
    syncJewel(cell);
    // Starts 25 pixels above its cell at alpha 0 and drops over SETTLE_PERIOD ticks while fading
    // to 128 over 10.
    j->setLocation(x, y - 25);
    j->moveTo(x, y, SETTLE_PERIOD);
    j->setColour(0, 128, 128, 128);
    j->fadeTo(128, 10);
}

void BoardView::jewelFade(int cell, int alpha, int ticks) {
    if (jewels_[cell]) jewels_[cell]->fadeTo(alpha, ticks);
}

void BoardView::rollOver(int cell) {
    if (!rollOver_) return;
    // With no cell, no built or visible tile, or a tile at alpha 25 or less, the highlight is
    // parked off-screen at (-900, -900).
    if (cell < 0 || !tiles_[cell] || !tiles_[cell]->isVisible() || tiles_[cell]->getAlpha() <= 25) {
        rollOver_->setLocation(-900, -900);
        return;
    }
    rollOver_->setLocation(tiles_[cell]->getX(), tiles_[cell]->getY());
    jewels_[cell]->startGlint();
}

void BoardView::arrowsChanged() {
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        AnimateSprite* a = arrows_[cell];
        if (!a) return;
        bool visible = board_.arrowVisible(cell);
        if (visible) {
            // Image, frame and alpha are set only for showing arrows; the image is swapped only
            // when the wanted one exists and differs.
            Image* want = board_.arrowFail(cell) ? arrowFailImage_ : arrowImage_;
            if (want && a->getImage() != want) a->setImage(want);
            a->setFrame(board_.arrowFrameOf(cell));
            a->setColour(board_.arrowAlpha(cell), 128, 128, 128);
        }
        if (a->isVisible() != visible) a->setVisible(visible);
    }
}

void BoardView::boardShifted(int dx, int dy) {
    for (int cell = 0; cell < CELL_COUNT; ++cell) placeCell(cell, dx, dy);
}

}  // namespace board
