/*
 * Tests nearestToward, which returns the index of the nearest allowed box in a direction from a
 * given box, or -1. A box in line with the starting box is preferred, then one within 45 degrees
 * of the direction, then any other box on that side. A zero direction, an index out of range, or
 * an empty list gives -1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lang/Steer.h"

namespace {

using lang::Rectangle;

// Boxes of 20 x 20 (one 100 across):
//   0 (0,0)   1 (40,0)   2 (80,0)
//             3 (40,40)
//   4 (0,80), 100 across         5 (120,80)
const std::vector<Rectangle> kBoxes = {{0, 0, 20, 20},   {40, 0, 20, 20},  {80, 0, 20, 20},
                                       {40, 40, 20, 20}, {0, 80, 100, 20}, {120, 80, 20, 20}};

// Take box 2 at (80,0) moving right. Box 5 at (120,80) shares no rows with it, and the offset of
// 40 across and 80 down is wider than 45 degrees, yet box 5 is still picked as the only box on
// that side.
TEST(Steer, NearestTowardTakesInLineThenConeThenTheRestOfTheSide) {
    const struct {
        int from, dx, dy, expected;
        const char* why;
    } cases[] = {
        {0, 1, 0, 1, "the next one in the row"},
        {5, 1, 0, -1, "nothing to the right"},
        {1, 0, 1, 3, "below, sharing columns"},
        {3, 0, 1, 4, "the wide box shares the columns"},
        {4, 1, 0, 5, "in line with the wide box"},
        {5, -1, 0, 4, "in line wins over one up the side"},
        {5, 0, -1, 2, "not in line: within 45 degrees"},
        {2, 1, 0, 5, "not in line, not in the cone: the rest of the side"},
        {3, 1, -1, 2, "a diagonal takes the one nearest to it"},
        {4, 0, 1, -1, "nothing below"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lang::nearestToward(kBoxes, c.from, c.dx, c.dy, [](int) { return true; }), c.expected) << c.why;
}

TEST(Steer, NearestTowardSkipsWhatIsNotAllowedAndRefusesBadInput) {
    // With box 1 filtered out, the search moves on to box 2 in the same row.
    EXPECT_EQ(lang::nearestToward(kBoxes, 0, 1, 0, [](int k) { return k != 1; }), 2);
    EXPECT_EQ(lang::nearestToward(kBoxes, 0, 1, 0, [](int) { return false; }), -1);
    EXPECT_EQ(lang::nearestToward(kBoxes, 0, 0, 0, [](int) { return true; }), -1);
    EXPECT_EQ(lang::nearestToward(kBoxes, 9, 1, 0, [](int) { return true; }), -1);
    EXPECT_EQ(lang::nearestToward({}, 0, 1, 0, [](int) { return true; }), -1);
}

}  // namespace
