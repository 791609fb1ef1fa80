/*
 * Moves a cursor over the cells that have tiles on the honeycomb board, where odd columns sit half
 * a cell lower. Vertical and diagonal steps follow one honeycomb line and pass over holes. Side
 * steps pick the closest cell in the nearest column that has one. Snapping moves a position that
 * has no tile onto the nearest tile. A step that finds nothing leaves the cursor where it was.
 */
#include "game/board/BoardCursor.h"

#include <cstdlib>

#include "game/board/Board.h"

namespace board {

namespace {

// Height in half cells, so odd columns (half a cell lower) compare exactly.
int halfY(int row, int col) { return 2 * row + (col & 1); }

// One honeycomb step; false off the board.
bool neighbour(int& row, int& col, CursorStep step) {
    // Odd columns hang half a cell lower, so UpLeft from (3,2) reaches (2,1) but from (3,1)
    // reaches (3,0). Left and Right have no single neighbour and return false.
    const bool odd = (col & 1) != 0;
    switch (step) {
    case CursorStep::Up: --row; break;
    case CursorStep::Down: ++row; break;
    case CursorStep::UpLeft:
        if (!odd) --row;
        --col;
        break;
    case CursorStep::UpRight:
        if (!odd) --row;
        ++col;
        break;
    case CursorStep::DownLeft:
        if (odd) ++row;
        --col;
        break;
    case CursorStep::DownRight:
        if (odd) ++row;
        ++col;
        break;
    default: return false;
    }
    return onBoard(row, col);
}

}  // namespace

bool cursorCanSit(const Board& board, int cell) {
    return cell >= 0 && cell < CELL_COUNT && board.tile(cell) != TILE_NONE;
}

int cursorStep(const Board& board, int cell, CursorStep step) {
    if (cell < 0 || cell >= CELL_COUNT) return cell;
    const int row = cellRow(cell), col = cellCol(cell);
    if (step == CursorStep::Left || step == CursorStep::Right) {
        const int dc = step == CursorStep::Left ? -1 : 1;
        // First along the row's line (the cells beside it), then the nearest
        // cell of the first column that has any.
        for (const int reach : {1, 2 * BOARD_ROWS}) {
            for (int c = col + dc; c >= 0 && c < BOARD_COLS; c += dc) {
                int best = -1, bestDistance = 0, bestRowGap = 0;
                for (int r = 0; r < BOARD_ROWS; ++r) {
                    const int target = cellIndex(r, c);
                    if (!cursorCanSit(board, target)) continue;
                    const int distance = std::abs(halfY(r, c) - halfY(row, col)), rowGap = std::abs(r - row);
                    // The first pass (reach 1) keeps only cells level with the start or half a
                    // cell off it; the second accepts any cell in the column. Ties on height go to
                    // the smaller row gap: from (4,2), both (4,3) and (3,3) are half a cell off,
                    // and (4,3) wins.
                    if (distance > reach) continue;
                    if (best < 0 || distance < bestDistance || (distance == bestDistance && rowGap < bestRowGap)) {
                        best = target;
                        bestDistance = distance;
                        bestRowGap = rowGap;
                    }
                }
                if (best >= 0) return best;
            }
        }
        return cell;
    }
    int r = row, c = col;
    // Cells without tiles are stepped over, and the walk stops at the board edge.
    while (neighbour(r, c, step)) {
        if (cursorCanSit(board, cellIndex(r, c))) return cellIndex(r, c);
    }
    return cell;
}

int cursorSnap(const Board& board, int cell) {
    if (cursorCanSit(board, cell)) return cell;
    // An index off the board is measured from the board's middle cell.
    int row = BOARD_ROWS / 2, col = BOARD_COLS / 2;
    if (cell >= 0 && cell < CELL_COUNT) {
        row = cellRow(cell);
        col = cellCol(cell);
    }
    int best = -1;
    long bestDistance = 0;
    for (int target = 0; target < CELL_COUNT; ++target) {
        if (!cursorCanSit(board, target)) continue;
        // Distances in half cells: a column is about as wide as a row is high.
        const long dx = 2L * (cellCol(target) - col), dy = halfY(cellRow(target), cellCol(target)) - halfY(row, col);
        const long distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = target;
            bestDistance = distance;
        }
    }
    // Returns -1 when no cell has a tile.
    return best;
}

}  // namespace board
