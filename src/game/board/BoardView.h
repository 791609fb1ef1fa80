#ifndef BRISKLANE_GAME_BOARD_BOARDVIEW_H
#define BRISKLANE_GAME_BOARD_BOARDVIEW_H

// The board's cell sprites driven from the model: one TileSprite, one
// JewelSprite and one arrow (a clone of the arrow animation) per cell. A
// BoardHost whose visual hooks keep the sprites in step with the Board; the
// game canvas derives its host from it, inserts the sprites into its sprite
// list (tiles above "gameTile", jewels above "letter", arrows above
// "Arrows") and adds the services and effects.
//
//   BoardArt art{gameTile, gold, dbl, tpl, sheen, letter, rainbowGlow, arrows,
//                iArrows, iArrowsFail, rollOver, findAnimation};
//   view.build(art);            // once, after the resources are loaded
//   board.setHost(&canvasHost); // canvasHost derives from BoardView

#include <functional>

#include "game/board/Board.h"
#include "game/board/BoardHost.h"

class AnimateSprite;
class Image;
class JewelSprite;
class Sprite;
class TileSprite;

namespace board {

// The shared pictures of the board (borrowed for the call of build; the
// sprites keep their own references).
struct BoardArt {
    AnimateSprite* gameTile = nullptr;
    AnimateSprite* goldTransition = nullptr;
    AnimateSprite* doubleTile = nullptr;
    AnimateSprite* tripleTile = nullptr;
    AnimateSprite* iceSheen = nullptr;
    AnimateSprite* letter = nullptr;
    AnimateSprite* rainbowGlow = nullptr;
    AnimateSprite* arrows = nullptr;
    Image* arrowImage = nullptr;  // "+iArrows"
    Image* arrowFailImage = nullptr;  // "+iArrowsFail"
    Sprite* rollOver = nullptr;  // the roll-over marker
    // Named overlay animations ("BonusGlow", "BonusGlow1".., "BonusLife",
    // "BonusFireTile"); returns a borrowed sprite or null.
    std::function<AnimateSprite*(const lang::String&)> findAnimation;
};

class BoardView : public BoardHost {
public:
    explicit BoardView(Board& board) : board_(board) {}
    ~BoardView() override;
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Creates the 170 tile, jewel and arrow sprites (hidden) and takes the
    // tile size from the tile strip and the jewel size from the jewel image.
    void build(const BoardArt& art);
    bool isBuilt() const { return tiles_[0] != nullptr; }

    // Borrowed sprites of a cell.
    TileSprite* tileSprite(int cell) const { return tiles_[cell]; }
    JewelSprite* jewelSprite(int cell) const { return jewels_[cell]; }
    AnimateSprite* arrowSprite(int cell) const { return arrows_[cell]; }
    // Everything from the model at once (code, overlay, look, visibility).
    void syncJewel(int cell);

    // Visual hooks.
    void tileChanged(int cell, int oldKind, int newKind) override;
    void tileLoaded(int cell, int kind) override;
    void boardLaidOut() override;
    void boardHidden() override;
    void tileRevealed(int cell, int jewelAlpha, int jewelTicks) override;
    void tileColourReset(int cell) override;
    void jewelChanged(int cell) override;
    void jewelSelected(int cell, bool selected) override;
    void jewelsExchanged(int from, int to, int ticks) override;
    void jewelSpawned(int cell) override;
    void jewelFade(int cell, int alpha, int ticks) override;
    void rollOver(int cell) override;
    void arrowsChanged() override;
    void boardShifted(int dx, int dy) override;

protected:
    Board& board_;

private:
    void placeCell(int cell, int dx, int dy);
    void syncOverlay(int cell);

    TileSprite* tiles_[CELL_COUNT] = {};
    JewelSprite* jewels_[CELL_COUNT] = {};
    AnimateSprite* arrows_[CELL_COUNT] = {};
    Image* arrowImage_ = nullptr;
    Image* arrowFailImage_ = nullptr;
    Sprite* rollOver_ = nullptr;
    std::function<AnimateSprite*(const lang::String&)> findAnimation_;
};

}  // namespace board

#endif
