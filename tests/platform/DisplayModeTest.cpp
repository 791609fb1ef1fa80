/*
 * Tests chooseDisplayMode, which returns one mode of the requested size or nothing. The cases
 * spell out the rule: 32 bits is best, then 16 or 15, and 24 only when nothing else fits; fewer
 * than 15 bits is refused, and among equal depths the first listed is kept. A colour, progressive
 * mode is never given up for a grayscale or interlaced one. An optional predicate, the mode test
 * switch, can reject modes before the choice is made.
 */
#include <gtest/gtest.h>

#include "platform/DisplayMode.h"

namespace {

using platform::chooseDisplayMode;
using platform::DisplayMode;

// Fields are given in aggregate order: width, height, bits per pixel, grayscale, interlaced.
DisplayMode mode(int w, int h, int bpp, bool gray = false, bool interlaced = false) {
    return DisplayMode{w, h, bpp, gray, interlaced};
}

struct ModeCase {
    const char* name;
    std::vector<DisplayMode> modes;
    int expectedBits;  // 0: no mode
};

TEST(DisplayModeChoice, PicksByTheDepthRule) {
    const std::vector<ModeCase> cases = {
        {"16, 24 and 32 bits: 32 wins", {mode(800, 600, 16), mode(800, 600, 24), mode(800, 600, 32)}, 32},
        {"32 listed first still wins", {mode(800, 600, 32), mode(800, 600, 16), mode(800, 600, 24)}, 32},
        {"24 and 16 bits: 16 is preferred to 24", {mode(800, 600, 24), mode(800, 600, 16)}, 16},
        {"only 24 bits: 24 as last resort", {mode(800, 600, 24)}, 24},
        {"no 800 x 600 mode", {mode(1024, 768, 32), mode(640, 480, 32), mode(800, 601, 32)}, 0},
        {"8 bits is too few", {mode(800, 600, 8)}, 0},
        {"15 bits is enough", {mode(800, 600, 15)}, 15},
        {"first of equal depths wins", {mode(800, 600, 16), mode(800, 600, 15), mode(800, 600, 16)}, 16},
        {"empty list", {}, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is an optional; it is empty when no listed mode has exactly 800 × 600 and an
        // accepted depth.
        const auto choice = chooseDisplayMode(c.modes, 800, 600);
        if (c.expectedBits == 0) {
            EXPECT_FALSE(choice.has_value());
        } else {
            ASSERT_TRUE(choice.has_value());
            EXPECT_EQ(choice->bitsPerPixel, c.expectedBits);
            EXPECT_EQ(choice->width, 800);
            EXPECT_EQ(choice->height, 600);
        }
    }
}

TEST(DisplayModeChoice, NeverTradesAColourModeForGrayOrInterlaced) {
    // A grayscale 32-bit mode does not replace a colour 16-bit one.
    auto choice = chooseDisplayMode({mode(800, 600, 16), mode(800, 600, 32, true)}, 800, 600);
    // The 32-bit candidate is grayscale, so the colour 16-bit mode stays.
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->bitsPerPixel, 16);
    EXPECT_FALSE(choice->grayscale);

    // Here the 32-bit mode is interlaced, so even the last-resort 24-bit mode beats it.
    choice = chooseDisplayMode({mode(800, 600, 24), mode(800, 600, 32, false, true)}, 800, 600);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->bitsPerPixel, 24);

    // An interlaced first choice is replaced by a progressive 32-bit one.
    choice = chooseDisplayMode({mode(800, 600, 16, false, true), mode(800, 600, 32)}, 800, 600);
    // The interlaced 16-bit mode is the worse one here, so the progressive 32-bit mode takes its
    // place.
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->bitsPerPixel, 32);
    EXPECT_FALSE(choice->interlaced);
}

TEST(DisplayModeChoice, ModesThatFailTheTestSwitchAreSkipped) {
    const std::vector<DisplayMode> modes = {mode(800, 600, 32), mode(800, 600, 16), mode(800, 600, 24)};
    // The fourth argument is called once per mode, and false excludes that mode; with 32 bits
    // excluded, 16 wins over 24 under the depth rule.
    auto no32 = [](const DisplayMode& m) { return m.bitsPerPixel != 32; };
    auto choice = chooseDisplayMode(modes, 800, 600, no32);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->bitsPerPixel, 16);

    auto none = [](const DisplayMode&) { return false; };
    // When the predicate rejects every mode, nothing is returned even though the sizes match.
    EXPECT_FALSE(chooseDisplayMode(modes, 800, 600, none));
}

}  // namespace
