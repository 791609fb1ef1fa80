/*
 * Checks that a BoardView, set as the board's host, keeps one tile sprite and one jewel sprite per
 * cell in step with the model. ViewFixture builds blank art at the real frame sizes, builds the
 * view from it and only then makes it the host. Tests load tiles, run the reveal and advance every
 * sprite by hand through ticks. They then compare kinds, visibility, positions and alpha with the
 * model, and follow chain arrows, falling jewels and the roll-over marker.
 */
#include "game/board/BoardView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BoardTestUtil.h"
#include "game/board/JewelSprite.h"
#include "game/board/TileSprite.h"
#include "media/Image.h"

using namespace board;

namespace {

// A blank image of columns * w by rows * h pixels cut into a grid; here only the frame sizes
// matter, not the colours.
AnimateSprite* grid(int columns, int rows, int w, int h) {
    Image* img = new Image(columns * w, rows * h, 0);
    auto* a = new AnimateSprite();
    a->setImageGrid(img, columns, rows);
    img->release();
    return a;
}

// A board whose host is a BoardView over art of the real frame sizes.
struct ViewFixture {
    // board is built from random and view from board, and the members are declared in that same
    // order, so each is constructed after what it uses.
    ViewFixture() : random(5), board(random), view(board) {
        gameTile = grid(14, 1, 39, 50);
        letter = grid(27, 14, 39, 50);
        arrows = grid(6, 1, 55, 66);
        glow = grid(8, 1, 39, 50);
        okImage = new Image(330, 66, 0);
        failImage = new Image(330, 66, 0);
        marker = new Sprite();
        BoardArt art;
        art.gameTile = gameTile;
        art.letter = letter;
        art.arrows = arrows;
        art.arrowImage = okImage;
        art.arrowFailImage = failImage;
        art.rollOver = marker;
        // Counts lookups per name and answers every name with the same glow strip, so a test can
        // check which name was asked for and how often.
        art.findAnimation = [this](const lang::String& name) -> AnimateSprite* {
            looked[name.c_str()]++;
            return glow;
        };
        view.build(art);
        board.setHost(&view);
        board.setLevel(1);
        board.setMeterGoal(1000);
        board.refillJewelBag();
    }
    ~ViewFixture() {
        // Members are destroyed in reverse order, so the view goes before the board; clearing the
        // host first leaves the board without a pointer to the destroyed view.
        board.setHost(nullptr);
        for (Sprite* s : {(Sprite*)gameTile, (Sprite*)letter, (Sprite*)arrows, (Sprite*)glow, marker}) s->release();
        okImage->release();
        failImage->release();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            // All sprites get the same t within one tick, then t advances once.
            for (int cell = 0; cell < CELL_COUNT; ++cell) {
                lang::Rectangle area;
                view.tileSprite(cell)->update(t, area, nullptr);
                view.jewelSprite(cell)->update(t, area, nullptr);
            }
            ++t;
        }
    }
    lang::Random random;
    Board board;
    BoardView view;
    AnimateSprite *gameTile, *letter, *arrows, *glow;
    Image *okImage, *failImage;
    Sprite* marker;
    std::map<std::string, int> looked;
    int t = 1;
};

TEST(BoardView, SpritesFollowTheModel) {
    ViewFixture f;
    auto tiles = boardtest::rectTiles(6, 10);
    // One frozen cell, whose jewel is expected at alpha 20 instead of 128.
    tiles[cellIndex(2, 2)] = TILE_FROZEN;
    f.board.setTiles(tiles.data());
    f.board.revealBoard();
    for (int i = 0; i < 30; ++i) f.board.revealStep();
    f.ticks(20);
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        TileSprite* t = f.view.tileSprite(cell);
        JewelSprite* j = f.view.jewelSprite(cell);
        EXPECT_EQ(t->getKind(), f.board.tile(cell));
        EXPECT_EQ(t->isVisible(), tiles[cell] != 0) << cell;
        EXPECT_EQ(j->getKind(), f.board.jewel(cell));
        EXPECT_EQ(j->isVisible(), tiles[cell] != 0) << cell;
        if (tiles[cell]) {
            EXPECT_EQ(t->getX(), f.board.geometry().cellX(cellRow(cell), cellCol(cell)));
            EXPECT_EQ(t->getY(), f.board.geometry().cellY(cellRow(cell), cellCol(cell)));
            // After the reveal and 20 ticks, every shown tile and jewel sits at alpha 128.
            EXPECT_EQ(t->getAlpha(), 128);
            EXPECT_EQ(j->getAlpha(), cell == cellIndex(2, 2) ? 20 : 128) << cell;
        }
    }

    // A chain shows arrows and selected jewels; cancelling hides them.
    f.board.addToChain(1, 1);
    f.board.addToChain(1, 2);
    f.board.updateChainDisplay();
    AnimateSprite* arrow = f.view.arrowSprite(cellIndex(1, 1));
    // Whether the two jewels match decides the arrow image and whether the first jewel shows as
    // selected.
    bool valid = f.board.jewel(1, 1) == f.board.jewel(1, 2);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_EQ(arrow->getFrame(), ARROW_UP_RIGHT);
    EXPECT_EQ(arrow->getImage(), valid ? f.okImage : f.failImage);
    // The offset of 8 is half of the 16 pixels by which the 55-wide arrow frame exceeds the
    // 39-wide jewel frame.
    EXPECT_EQ(arrow->getX(), f.board.geometry().cellX(1, 1) - 8);
    EXPECT_EQ(f.view.jewelSprite(cellIndex(1, 1))->isSelected(), valid);
    f.board.endChain(false);
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_FALSE(f.view.jewelSprite(cellIndex(1, 1))->isSelected());

    // A crystal's glow overlay is looked up by name.
    f.board.setJewel(cellIndex(3, 3), JEWEL_CRYSTAL);
    f.board.setOverlay(cellIndex(3, 3), OVERLAY_GLOW);
    EXPECT_EQ(f.view.jewelSprite(cellIndex(3, 3))->getOverlay(), f.glow);
    // Setting the overlay looks the name up exactly once.
    EXPECT_EQ(f.looked["BonusGlow"], 1);
}

TEST(BoardView, FallingJewelsGlideIntoTheirCells) {
    ViewFixture f;
    f.board.setTiles(boardtest::rectTiles(4, 4).data());
    f.board.revealBoard();
    for (int i = 0; i < 30; ++i) f.board.revealStep();
    f.ticks(20);
    int top = f.board.jewel(2, 0);
    // Emptying the bottom cell of column 0 makes one settle step pull the jewel from (2,0) into
    // it.
    f.board.setJewel(cellIndex(3, 0), JEWEL_EMPTY);
    f.board.setSettling(true);
    f.board.settleStep(0);
    JewelSprite* moved = f.view.jewelSprite(cellIndex(3, 0));
    EXPECT_EQ(moved->getKind(), top);
    EXPECT_EQ(moved->getY(), f.board.geometry().cellY(2, 0));  // starts where the source was
    // SETTLE_PERIOD ticks carry the sprite from the source cell's y to its own cell's y.
    f.ticks(SETTLE_PERIOD);
    EXPECT_EQ(moved->getY(), f.board.geometry().cellY(3, 0));
    // The spawned jewel dropped in from above its cell.
    EXPECT_EQ(f.view.jewelSprite(cellIndex(0, 0))->getY(), f.board.geometry().cellY(0, 0));
}

TEST(BoardView, RollOverMarksTheTileUnderThePointer) {
    ViewFixture f;
    f.board.setTiles(boardtest::rectTiles(4, 4).data());
    f.board.revealBoard();
    f.board.onBoardMove({f.board.geometry().cellX(1, 1) + 5, f.board.geometry().cellY(1, 1) + 5, false, 0});
    // -900 is where the marker rests while no tile is under it; it stays there because the reveal
    // steps have not run yet.
    EXPECT_EQ(f.marker->getX(), -900);  // tiles still hidden
    for (int i = 0; i < 30; ++i) f.board.revealStep();
    f.ticks(20);
    f.board.onBoardMove({f.board.geometry().cellX(1, 1) + 5, f.board.geometry().cellY(1, 1) + 5, false, 0});
    EXPECT_EQ(f.marker->getX(), f.board.geometry().cellX(1, 1));
    // Rolling over a jewel also starts its glint.
    EXPECT_TRUE(f.view.jewelSprite(cellIndex(1, 1))->isGlinting());
    f.board.onBoardMove({10, 10, false, 0});
    EXPECT_EQ(f.marker->getX(), -900);
}

}  // namespace
