/*
 * Answers the honeycomb's cell questions: which cells border a cell, which arrow frame points from
 * a cell to a neighbour, and whether a screen point hits a cell's tile or jewel. Neighbours and
 * arrow frames both follow column parity, since odd columns sit half a cell lower.
 */
#include "game/board/BoardGeometry.h"

namespace board {

int neighbourCells(int row, int col, int out[6]) {
    // Row and column offsets per parity: odd columns reach down to r+1 at the sides, even columns
    // up to r-1. Corner (0, 0), an even column, keeps only down and (0, 1).
    static constexpr int kOdd[6][2] = {{-1, 0}, {1, 0}, {0, 1}, {1, 1}, {1, -1}, {0, -1}};
    static constexpr int kEven[6][2] = {{-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {0, -1}, {-1, -1}};
    const auto& d = (col & 1) ? kOdd : kEven;
    int n = 0;
    for (const auto& step : d) {
        int r = row + step[0], c = col + step[1];
        if (onBoard(r, c)) out[n++] = cellIndex(r, c);
    }
    return n;
}

bool areNeighbours(int r1, int c1, int r2, int c2) { return arrowFrame(r1, c1, r2, c2) >= 0; }

// Checks coordinates only, not the board, so areNeighbours also holds for off-board pairs.
// Example: odd column 3, row 2 gives upper 2, so (2, 4) is ARROW_UP_RIGHT and (3, 4) is
// ARROW_DOWN_RIGHT.
int arrowFrame(int r, int c, int nr, int nc) {
    if (nc == c) {
        if (nr == r - 1) return ARROW_UP;
        if (nr == r + 1) return ARROW_DOWN;
        return -1;
    }
    bool odd = (c & 1) != 0;
    int upper = odd ? r : r - 1;  // row of the upper side neighbours
    if (nc == c + 1) {
        if (nr == upper) return ARROW_UP_RIGHT;
        if (nr == upper + 1) return ARROW_DOWN_RIGHT;
    } else if (nc == c - 1) {
        if (nr == upper + 1) return ARROW_DOWN_LEFT;
        if (nr == upper) return ARROW_UP_LEFT;
    }
    return -1;
}

bool BoardGeometry::tileContains(int row, int col, int x, int y) const {
    int left = cellX(row, col), top = cellY(row, col);
    return x >= left && x < left + tileWidth && y >= top && y < top + tileHeight;
}

long long BoardGeometry::jewelDistanceSquared(int row, int col, int x, int y) const {
    long long dx = x - (cellX(row, col) + jewelWidth / 2);
    long long dy = y - (cellY(row, col) + jewelHeight / 2);
    return dx * dx + dy * dy;
}

bool BoardGeometry::jewelContains(int row, int col, int x, int y) const {
    return jewelDistanceSquared(row, col, x, y) < 400;
}

}  // namespace board
