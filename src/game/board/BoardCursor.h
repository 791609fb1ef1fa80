// The keyboard and pad cursor on the honeycomb: which cell a step in one of
// the board's directions lands on. The cursor sits only on cells with a tile;
// steps jump over holes and stay put at the board's edge.
#ifndef BRISKLANE_GAME_BOARD_BOARDCURSOR_H
#define BRISKLANE_GAME_BOARD_BOARDCURSOR_H

namespace board {

class Board;

enum class CursorStep { Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

// Whether the cursor may sit on the cell (on the board and not a hole).
bool cursorCanSit(const Board& board, int cell);
// The cell one step from `cell`: Up and Down stay in the column; the
// diagonals follow the honeycomb's neighbours; Left and Right go to the
// next column's cell beside this one, keeping the row on a tie (so Left then
// Right comes back), past columns with no cell there, and failing that to the
// nearest cell of the next column that has any. Holes are skipped; `cell`
// when nothing lies that way.
int cursorStep(const Board& board, int cell, CursorStep step);
// `cell` when the cursor may sit there, otherwise the nearest cell it may sit
// on (-1 on a board without tiles). A cell off the board starts near the
// board's middle.
int cursorSnap(const Board& board, int cell);

}  // namespace board

#endif
