// The keyboard and pad cursor on the honeycomb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestUtil.h"
#include "game/board/BoardCursor.h"

namespace {

using board::cellIndex;
using board::CursorStep;

// Rows 0..4, columns 0..5 of the board ('#' a tile, '.' a hole); the rest
// is holes. Odd columns sit half a cell lower.
//            col 012345
const char* kHoles[] = {"#####.",  // row 0
                        "#.####",  // row 1
                        "#.#.##",  // row 2
                        "#.####",  // row 3
                        "..###."};  // row 4

// Every cell starts as TILE_NONE and each '#' becomes TILE_PLAIN. Each row ends at its string
// terminator, so columns past the text, and rows past count, stay holes.
std::vector<int> tilesOf(const char* const* rows, int count) {
    std::vector<int> tiles(board::CELL_COUNT, board::TILE_NONE);
    for (int r = 0; r < count; ++r)
        for (int c = 0; rows[r][c]; ++c)
            if (rows[r][c] == '#') tiles[cellIndex(r, c)] = board::TILE_PLAIN;
    return tiles;
}

// Formats a cell as "(row,col)", or "none" for any negative index, so a failing comparison prints
// readable positions instead of raw indices.
std::string at(int cell) {
    return cell < 0 ? "none"
                    : "(" + std::to_string(board::cellRow(cell)) + "," + std::to_string(board::cellCol(cell)) + ")";
}

// Each case gives a start cell, a step and the expected landing cell, with the reason printed on
// failure. The cases cover holes crossed in a step, ties between the two cells beside, and edges
// where the cursor stays put.
TEST(BoardCursor, StepsOverHolesAndStopsAtTheEdge) {
    boardtest::BoardFixture f;
    f.board.setTiles(tilesOf(kHoles, 5).data());
    const struct {
        int row, col;
        CursorStep step;
        int toRow, toCol;
        const char* why;
    } cases[] = {
        {2, 0, CursorStep::Up, 1, 0, "even column, up"},
        {2, 0, CursorStep::Down, 3, 0, "even column, down"},
        {3, 0, CursorStep::Down, 3, 0, "only holes below: stays"},
        {0, 0, CursorStep::Up, 0, 0, "top edge"},
        {0, 1, CursorStep::Down, 0, 1, "odd column of holes below"},
        {1, 4, CursorStep::Up, 0, 4, "up in an even column"},
        {3, 3, CursorStep::Up, 1, 3, "odd column, over a hole"},
        {2, 0, CursorStep::Right, 2, 2, "both cells beside are holes: the next column in line"},
        {2, 2, CursorStep::Right, 1, 3, "same row is a hole: the other cell beside"},
        {1, 3, CursorStep::Left, 1, 2, "odd column: the same row on a tie"},
        {1, 3, CursorStep::Right, 1, 4, "odd column to the right"},
        {1, 4, CursorStep::Left, 1, 3, "back again"},
        {0, 4, CursorStep::Right, 1, 5, "nothing in line: the nearest of the next column"},
        {2, 0, CursorStep::Left, 2, 0, "left edge"},
        {2, 5, CursorStep::Right, 2, 5, "holes to the right edge"},
        {2, 2, CursorStep::UpRight, 1, 3, "even column, up-right"},
        {2, 2, CursorStep::DownRight, 3, 4, "down-right over a hole"},
        {2, 0, CursorStep::UpRight, 1, 2, "up-right over a hole into an even column"},
        {2, 0, CursorStep::UpLeft, 2, 0, "nothing up-left"},
        {3, 5, CursorStep::DownLeft, 4, 4, "odd column, down-left"},
        {3, 5, CursorStep::UpLeft, 3, 4, "odd column, up-left"},
        {2, 4, CursorStep::DownLeft, 3, 2, "even column down-left lands on a hole: goes on"},
        {4, 2, CursorStep::Down, 4, 2, "bottom of the tiles"},
    };
    for (const auto& c : cases) {
        const int got = board::cursorStep(f.board, cellIndex(c.row, c.col), c.step);
        // Both sides are formatted with at(), so an expected cell and a -1 result print
        // differently.
        EXPECT_EQ(at(got), at(cellIndex(c.toRow, c.toCol))) << c.why;
    }
}

// From every cell with a tile, every step lands on a cell with a tile.
TEST(BoardCursor, NeverLandsOnAHole) {
    boardtest::BoardFixture f;
    f.board.setTiles(tilesOf(kHoles, 5).data());
    for (int cell = 0; cell < board::CELL_COUNT; ++cell) {
        if (!board::cursorCanSit(f.board, cell)) continue;
        // Casts each integer from 0 up to DownRight's value to a step, so the loop covers every
        // enumerator in that range.
        for (int s = 0; s <= static_cast<int>(CursorStep::DownRight); ++s) {
            const int got = board::cursorStep(f.board, cell, static_cast<CursorStep>(s));
            EXPECT_TRUE(board::cursorCanSit(f.board, got)) << at(cell) << " step " << s;
        }
    }
}

// On a board without holes (the last column never holds tiles) a step is one
// honeycomb neighbour, the diagonals undo each other and Left undoes Right.
TEST(BoardCursor, OnAFullBoardStepsAreNeighbours) {
    boardtest::BoardFixture f;
    f.board.setTiles(boardtest::rectTiles(board::BOARD_ROWS, board::BOARD_COLS).data());
    // Each step is paired with the step that should undo it, and every step appears once as the
    // first member.
    const std::pair<CursorStep, CursorStep> opposite[] = {
        {CursorStep::Up, CursorStep::Down},          {CursorStep::Left, CursorStep::Right},
        {CursorStep::UpLeft, CursorStep::DownRight}, {CursorStep::UpRight, CursorStep::DownLeft},
        {CursorStep::Down, CursorStep::Up},          {CursorStep::Right, CursorStep::Left},
        {CursorStep::DownRight, CursorStep::UpLeft}, {CursorStep::DownLeft, CursorStep::UpRight},
    };
    // Cells in the last column, BOARD_COLS - 1, are skipped.
    const int lastCol = board::BOARD_COLS - 2;
    for (int cell = 0; cell < board::CELL_COUNT; ++cell) {
        const int r = board::cellRow(cell), c = board::cellCol(cell);
        if (c > lastCol) continue;
        for (const auto& [go, back] : opposite) {
            const int to = board::cursorStep(f.board, cell, go);
            // A step that returns its own cell is treated as hitting the edge; the checks below
            // pin down exactly where that may happen.
            if (to == cell) continue;  // the edge
            EXPECT_TRUE(board::areNeighbours(r, c, board::cellRow(to), board::cellCol(to)))
                << at(cell) << " " << at(to);
            EXPECT_EQ(at(board::cursorStep(f.board, to, back)), at(cell));
        }
        // Only the board's edge stops a step.
        const bool odd = c & 1;
        EXPECT_EQ(board::cursorStep(f.board, cell, CursorStep::Up) == cell, r == 0);
        EXPECT_EQ(board::cursorStep(f.board, cell, CursorStep::Left) == cell, c == 0);
        // In an even column the up-right neighbour is one row up, so row 0 stops it; in an odd
        // column only the last tile column does.
        EXPECT_EQ(board::cursorStep(f.board, cell, CursorStep::UpRight) == cell, c == lastCol || (!odd && r == 0));
        // In an odd column the down-left neighbour is one row down, so the last row stops it;
        // column 0 stops it in every column.
        EXPECT_EQ(board::cursorStep(f.board, cell, CursorStep::DownLeft) == cell,
                  c == 0 || (odd && r == board::BOARD_ROWS - 1));
    }
}

// A tile cell stays put, a hole or an out-of-range index moves to a nearby tile, and a board
// without tiles gives -1.
TEST(BoardCursor, SnapsToTheNearestTile) {
    boardtest::BoardFixture f;
    f.board.setTiles(tilesOf(kHoles, 5).data());
    EXPECT_EQ(at(board::cursorSnap(f.board, cellIndex(2, 2))), at(cellIndex(2, 2)));  // a tile stays
    EXPECT_EQ(at(board::cursorSnap(f.board, cellIndex(2, 3))), at(cellIndex(1, 3)));  // from a hole
    EXPECT_EQ(at(board::cursorSnap(f.board, cellIndex(9, 0))), at(cellIndex(4, 2)));
    // Both -1 and CELL_COUNT are treated as "no cell", and on this board both snap to (3,5).
    EXPECT_EQ(at(board::cursorSnap(f.board, -1)), at(cellIndex(3, 5)));  // no cell yet: near the middle
    EXPECT_EQ(at(board::cursorSnap(f.board, board::CELL_COUNT)), at(cellIndex(3, 5)));
    std::vector<int> none(board::CELL_COUNT, board::TILE_NONE);
    f.board.setTiles(none.data());
    EXPECT_EQ(board::cursorSnap(f.board, cellIndex(2, 2)), -1);
    // With no tiles, a step from -1 also gives -1.
    EXPECT_EQ(board::cursorStep(f.board, -1, CursorStep::Up), -1);
}

}  // namespace
