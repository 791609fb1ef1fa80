#include <gtest/gtest.h>

#include "platform/Input.h"

namespace {

using platform::canvasToWindow;
using platform::letterbox;
using platform::Point2;
using platform::windowToCanvas;

TEST(Letterbox, BarsGoWhereTheWindowIsTooLong) {
    struct Case {
        int ww, wh;
        int offX, offY, w, h;
    };
    const Case cases[] = {
        {800, 600, 0, 0, 800, 600},  // exact
        {1600, 1200, 0, 0, 1600, 1200},  // twice as large
        {1000, 600, 100, 0, 800, 600},  // wide: bars left and right
        {800, 800, 0, 100, 800, 600},  // tall: bars top and bottom
        {1920, 1080, 240, 0, 1440, 1080}, {400, 400, 0, 50, 400, 300},  // smaller than the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh));
        const auto box = letterbox(c.ww, c.wh, 800, 600);
        EXPECT_EQ(box.offsetX, c.offX);
        EXPECT_EQ(box.offsetY, c.offY);
        EXPECT_EQ(box.width, c.w);
        EXPECT_EQ(box.height, c.h);
    }
}

TEST(Letterbox, WindowPointsMapToCanvasPixels) {
    struct Case {
        int ww, wh, wx, wy;
        Point2 canvas;
    };
    const Case cases[] = {
        {800, 600, 0, 0, {0, 0}},
        {800, 600, 799, 599, {799, 599}},
        {1000, 600, 100, 0, {0, 0}},  // first pixel right of the left bar
        {1000, 600, 899, 599, {799, 599}},  // last pixel before the right bar
        {1000, 600, 50, 300, {-50, 300}},  // in the left bar: outside the canvas
        {1000, 600, 950, 300, {850, 300}},  // in the right bar
        {1600, 1200, 801, 601, {400, 300}},
        {800, 800, 400, 99, {400, -1}},  // top bar
        {1920, 1080, 240 + 1440 - 1, 1079, {799, 599}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ww) + "x" + std::to_string(c.wh) + " at " + std::to_string(c.wx) + "," +
                     std::to_string(c.wy));
        EXPECT_EQ(windowToCanvas(c.wx, c.wy, c.ww, c.wh, 800, 600), c.canvas);
    }
}

TEST(Letterbox, CanvasPixelsRoundTrip) {
    // Windows at least as large as the canvas, where every canvas pixel has a window pixel.
    const int sizes[][2] = {{800, 600}, {1024, 768}, {1000, 600}, {800, 900}, {1366, 768}, {1921, 1081}};
    for (const auto& s : sizes) {
        for (int cx : {0, 1, 399, 798, 799}) {
            for (int cy : {0, 1, 299, 598, 599}) {
                const Point2 w = canvasToWindow(cx, cy, s[0], s[1], 800, 600);
                EXPECT_EQ(windowToCanvas(w.x, w.y, s[0], s[1], 800, 600), (Point2{cx, cy}))
                    << s[0] << "x" << s[1] << " canvas " << cx << "," << cy;
            }
        }
    }
}

TEST(Letterbox, DegenerateSizesDoNotDivideByZero) {
    EXPECT_NO_FATAL_FAILURE(windowToCanvas(5, 5, 0, 0, 800, 600));
    EXPECT_NO_FATAL_FAILURE(windowToCanvas(5, 5, 100, 100, 0, 0));
    const auto box = letterbox(0, 0, 800, 600);
    EXPECT_EQ(box.width, 0);
}

}  // namespace
