/*
 * Checks the window-sizing helpers against tables of displays and drawable sizes. It then checks a
 * real hidden Window for its minimum size and for its switch between sharp and smooth scaling of
 * the 800x600 canvas.
 */
#include "platform/WindowSizing.h"

#include <gtest/gtest.h>

#include "platform/Window.h"

using platform::WindowSize;

TEST(WindowSizing, FirstWindowIsTheLargestHalfStepMultipleThatFits) {
    struct Display {
        int w, h;
        double scale;
        WindowSize expected;
    };
    // Each row is a display width, height and desktop scale, and the expected window is 800x600
    // times 1, 1.5, 2, 3 or 4.5. For example, 2560x1440 at scale 1 gives 1600x1200, which is 2x.
    const Display displays[] = {
        {1366, 768, 1.0, {800, 600}},  // laptop: the canvas itself
        {1280, 720, 1.0, {800, 600}},  // smaller than canvas plus room: still the canvas
        {1024, 768, 1.0, {800, 600}},    {1920, 1080, 1.0, {1200, 900}},  // 1.5x
        {1920, 1200, 1.0, {1200, 900}},  // 2x would need 1200 + 80 rows
        {2560, 1440, 1.0, {1600, 1200}},  // 2x
        {2560, 1600, 2.0, {1600, 1200}},  // 2x on a 2x desktop
        {3840, 2160, 1.5, {2400, 1800}},  // 3x
        {3840, 2160, 2.0, {2400, 1800}}, {5120, 2880, 2.0, {3600, 2700}},  // 4.5x
        {1920, 1080, 2.0, {1200, 900}},  // a small 2x laptop
        {0, 0, 1.0, {800, 600}},  // unknown display
        {1920, 1080, 0.0, {1200, 900}},  // nonsense scale taken as 1
    };
    for (const Display& d : displays) {
        const WindowSize got = platform::initialWindowSize(800, 600, d.w, d.h, d.scale);
        EXPECT_EQ(got, d.expected) << d.w << "x" << d.h << " at " << d.scale;
    }
}

TEST(WindowSizing, WholeFactorsScaleSharply) {
    struct Case {
        int dw, dh;
        bool whole;
    };
    const Case cases[] = {
        {800, 600, true},   {1600, 1200, true}, {2400, 1800, true}, {1600, 1300, true},  // bars top and bottom
        {1700, 1200, true},  // bars left and right
        {1200, 900, false}, {1000, 600, true},  {1000, 700, false}, {400, 300, false},  {0, 0, false},
    };
    // Whole when the smaller of dw/800 and dh/600 is a whole number of at least 1. 1000x600 gives
    // min(1.25,1)=1 with bars left and right. 1000x700 gives about 1.17, and 400x300 gives 0.5.
    for (const Case& c : cases)
        EXPECT_EQ(platform::scalesByWholeFactor(c.dw, c.dh, 800, 600), c.whole) << c.dw << "x" << c.dh;
}

TEST(WindowSizing, WindowKeepsAMinimumSizeAndSwitchesItsScaling) {
    platform::WindowOptions options;
    options.title = "sizing";
    options.visible = false;
    std::string error;
    auto window = platform::Window::create(options, &error);
    ASSERT_TRUE(window) << error;
    int w = 0, h = 0;
    // 120x90 is below the minimum, so the window is raised to kMinWindowWidth by kMinWindowHeight.
    window->setWindowSize(120, 90);
    window->windowSize(w, h);
    EXPECT_EQ(w, platform::kMinWindowWidth);
    EXPECT_EQ(h, platform::kMinWindowHeight);
    window->drawableSize(w, h);
    EXPECT_EQ(w, platform::kMinWindowWidth);
    EXPECT_FALSE(window->isScaledSharp());  // half size: smooth
    // Against the 800x600 canvas, 1600x1200 is 2x and sharp, and 1000x750 is 1.25x and smooth.
    // 800x650 is 1x with bars above and below, so it is sharp again.
    window->setWindowSize(1600, 1200);
    EXPECT_TRUE(window->isScaledSharp());
    window->setWindowSize(1000, 750);
    EXPECT_FALSE(window->isScaledSharp());
    window->setWindowSize(800, 650);
    EXPECT_TRUE(window->isScaledSharp());
}
