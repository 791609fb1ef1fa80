/*
 * Checks the honeycomb geometry helpers: a cell's neighbour list in its fixed order, agreement and
 * symmetry between neighbourCells and areNeighbours, the arrow frame for each neighbour direction,
 * and a cell's pixel corner and hit tests. Even and odd columns are handled separately throughout,
 * because odd columns sit half a cell lower and so have different diagonal neighbours.
 */
#include "game/board/BoardGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace board;

namespace {

std::vector<int> neighbours(int r, int c) {
    int out[6];
    // neighbourCells fills at most six entries and returns how many it wrote; the vector keeps
    // only those.
    int n = neighbourCells(r, c, out);
    return {out, out + n};
}

TEST(BoardGeometry, NeighboursInVisitOrder) {
    struct Case {
        int r, c;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Even column: up, down, (r-1,c+1), (r,c+1), (r,c-1), (r-1,c-1).
        {4, 4, {cellIndex(3, 4), cellIndex(5, 4), cellIndex(3, 5), cellIndex(4, 5), cellIndex(4, 3), cellIndex(3, 3)}},
        // Odd column: up, down, (r,c+1), (r+1,c+1), (r+1,c-1), (r,c-1).
        {4, 5, {cellIndex(3, 5), cellIndex(5, 5), cellIndex(4, 6), cellIndex(5, 6), cellIndex(5, 4), cellIndex(4, 4)}},
        // Corners keep only the cells on the board.
        {0, 0, {cellIndex(1, 0), cellIndex(0, 1)}},
        {9, 16, {cellIndex(8, 16), cellIndex(9, 15), cellIndex(8, 15)}},
        {9, 15, {cellIndex(8, 15), cellIndex(9, 16), cellIndex(9, 14)}},
        {0, 1, {cellIndex(1, 1), cellIndex(0, 2), cellIndex(1, 2), cellIndex(1, 0), cellIndex(0, 0)}},
    };
    // The comparison is element by element, so order matters as well as membership.
    for (const auto& k : cases) EXPECT_EQ(neighbours(k.r, k.c), k.expected) << k.r << "," << k.c;
}

TEST(BoardGeometry, NeighbourhoodIsSymmetricAndMatchesArrows) {
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLS; ++c) {
            auto around = neighbours(r, c);
            for (int n : around) {
                auto back = neighbours(cellRow(n), cellCol(n));
                EXPECT_NE(std::find(back.begin(), back.end(), cellIndex(r, c)), back.end());
                EXPECT_TRUE(areNeighbours(r, c, cellRow(n), cellCol(n)));
            }
            // Counting every cell the predicate accepts, and requiring that count to equal the
            // list length, shows areNeighbours accepts nothing outside the list, the cell itself
            // included.
            int count = 0;
            for (int rr = 0; rr < BOARD_ROWS; ++rr)
                for (int cc = 0; cc < BOARD_COLS; ++cc) count += areNeighbours(r, c, rr, cc);
            EXPECT_EQ(count, static_cast<int>(around.size()));
        }
}

TEST(BoardGeometry, ArrowFramesByDirection) {
    struct Case {
        int r, c, nr, nc, frame;
    };
    const Case cases[] = {
        {4, 4, 3, 4, ARROW_UP},
        {4, 4, 5, 4, ARROW_DOWN},
        {4, 4, 3, 5, ARROW_UP_RIGHT},
        {4, 4, 4, 5, ARROW_DOWN_RIGHT},
        {4, 4, 4, 3, ARROW_DOWN_LEFT},
        {4, 4, 3, 3, ARROW_UP_LEFT},
        {4, 5, 4, 6, ARROW_UP_RIGHT},
        {4, 5, 5, 6, ARROW_DOWN_RIGHT},
        {4, 5, 5, 4, ARROW_DOWN_LEFT},
        {4, 5, 4, 4, ARROW_UP_LEFT},
        {4, 4, 5, 5, -1},
        {4, 5, 3, 6, -1},
        {4, 4, 4, 4, -1},
        {4, 4, 4, 6, -1},
    };
    // Pairs that are not neighbours, such as the cell itself or a cell two columns away, give -1.
    for (const auto& k : cases) EXPECT_EQ(arrowFrame(k.r, k.c, k.nr, k.nc), k.frame) << k.nr << "," << k.nc;
}

TEST(BoardGeometry, CellCornersAndHitAreas) {
    BoardGeometry g;
    g.offsetX = 10;
    g.offsetY = -4;
    // With offsets (10, -4) the corner of (0,0) is at (183, 70), which puts the unshifted origin
    // at (173, 74). Columns are 39 px apart and rows 50 px apart.
    EXPECT_EQ(g.cellX(0, 0), 183);
    EXPECT_EQ(g.cellY(0, 0), 70);
    EXPECT_EQ(g.cellX(2, 3), 183 + 3 * 39);
    EXPECT_EQ(g.cellY(2, 3), 70 + 2 * 50 + 25);  // odd columns sit half a cell lower
    EXPECT_EQ(g.cellY(2, 4), 70 + 2 * 50);
    EXPECT_TRUE(g.tileContains(2, 3, g.cellX(2, 3), g.cellY(2, 3)));
    // The hit area starts at the cell's corner and ends before the next column's x.
    EXPECT_FALSE(g.tileContains(2, 3, g.cellX(2, 3) + 39, g.cellY(2, 3)));
    int cx = g.cellX(2, 3) + 19, cy = g.cellY(2, 3) + 25;
    // The jewel test measures the distance from the centre (corner + 19, corner + 25) and compares
    // it squared against 400. The point at (14, 13) gives 196 + 169 = 365, so it is inside.
    EXPECT_TRUE(g.jewelContains(2, 3, cx + 19, cy));  // 361 < 400
    EXPECT_FALSE(g.jewelContains(2, 3, cx + 20, cy));  // 400 is outside
    EXPECT_TRUE(g.jewelContains(2, 3, cx + 14, cy + 13));
}

}  // namespace
