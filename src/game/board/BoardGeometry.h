#ifndef BRISKLANE_GAME_BOARD_BOARDGEOMETRY_H
#define BRISKLANE_GAME_BOARD_BOARDGEOMETRY_H

// The board grid: 10 rows by 17 columns in a vertical honeycomb (odd columns
// sit half a cell lower). Cells are numbered row * 17 + column.

namespace board {

inline constexpr int BOARD_ROWS = 10;
inline constexpr int BOARD_COLS = 17;
inline constexpr int CELL_COUNT = BOARD_ROWS * BOARD_COLS;
inline constexpr int MAX_CHAIN = 100;
inline constexpr int BOARD_ORIGIN_X = 173;
inline constexpr int BOARD_ORIGIN_Y = 74;

constexpr int cellIndex(int row, int col) { return row * BOARD_COLS + col; }
constexpr int cellRow(int cell) { return cell / BOARD_COLS; }
constexpr int cellCol(int cell) { return cell % BOARD_COLS; }
constexpr bool onBoard(int row, int col) { return row >= 0 && row < BOARD_ROWS && col >= 0 && col < BOARD_COLS; }

// The neighbours of (row, col) that lie on the board, in the order the board
// visits them: up, down, then for an odd column (r, c+1), (r+1, c+1),
// (r+1, c-1), (r, c-1), for an even column (r-1, c+1), (r, c+1), (r, c-1),
// (r-1, c-1). Writes cell indices; returns how many.
int neighbourCells(int row, int col, int out[6]);

// Whether (r2, c2) is one of the six honeycomb neighbours of (r1, c1).
bool areNeighbours(int r1, int c1, int r2, int c2);

// Arrow frames by direction.
enum ArrowFrame : int {
    ARROW_UP = 0,
    ARROW_UP_RIGHT = 1,
    ARROW_DOWN_RIGHT = 2,
    ARROW_DOWN = 3,
    ARROW_DOWN_LEFT = 4,
    ARROW_UP_LEFT = 5,
};

// The arrow frame pointing from (r, c) to its neighbour (nr, nc); -1 when
// the two cells are not neighbours.
int arrowFrame(int r, int c, int nr, int nc);

// Screen placement of the cells of one level.
struct BoardGeometry {
    int originX = BOARD_ORIGIN_X;
    int originY = BOARD_ORIGIN_Y;
    int offsetX = 0;  // the level's board offset
    int offsetY = 0;
    int tileWidth = 39;  // frame size of the tile strip
    int tileHeight = 50;
    int jewelWidth = 39;  // frame size of the jewel image
    int jewelHeight = 50;

    // Top-left corner of the cell.
    int cellX(int row, int col) const {
        (void)row;
        return originX + offsetX + col * tileWidth;
    }
    int cellY(int row, int col) const {
        return originY + offsetY + row * tileHeight + ((col & 1) ? tileHeight / 2 : 0);
    }
    // The tile's bounding rectangle holds the point.
    bool tileContains(int row, int col, int x, int y) const;
    // The point lies within 20 pixels of the jewel's centre (squared distance below 400).
    bool jewelContains(int row, int col, int x, int y) const;
    // Squared distance from the point to the jewel's centre.
    long long jewelDistanceSquared(int row, int col, int x, int y) const;
};

}  // namespace board

#endif
