/*
 * Tests the mixing arithmetic: the per-channel stereo gain from volume, pan and master on a 0–255
 * scale; float-to-16-bit conversion with clipping; adding scaled stereo frames into a float
 * buffer; the resampling step and linear interpolation; and the RMS level and zero-crossing
 * measures used by the mixer tests.
 */
#include "platform/MixMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace platform::mixmath;

TEST(MixMath, ChannelGainCombinesVolumePanAndMaster) {
    struct Case {
        int volume, pan, master;
        float left, right;
    };
    // Worked numbers: volume 102/255 = 0.4 and master 51/255 = 0.2, which multiply to 0.08. Pan 64
    // leaves the left side full and the right at 64/128 = 0.5. Pan 191 leaves the right side full
    // and the left at 64/127 ≈ 0.504. Values outside 0–255 behave like the nearest end.
    const Case cases[] = {
        {255, kPanStereo, 255, 1.0f, 1.0f}, {0, kPanStereo, 255, 0.0f, 0.0f},
        {255, kPanStereo, 0, 0.0f, 0.0f},   {255, 0, 255, 1.0f, 0.0f},  // hard left
        {255, 255, 255, 0.0f, 1.0f},  // hard right
        {255, 128, 255, 1.0f, 1.0f},  // centre: both full
        {255, 64, 255, 1.0f, 0.5f},  // left of centre
        {255, 191, 255, 0.504f, 1.0f},  // right of centre
        {102, kPanStereo, 255, 0.4f, 0.4f}, {255, kPanStereo, 51, 0.2f, 0.2f},
        {102, 255, 51, 0.0f, 0.08f},        {300, kPanStereo, 255, 1.0f, 1.0f},  // out of range volume is clamped
        {-5, kPanStereo, 255, 0.0f, 0.0f},  {255, 999, 255, 0.0f, 1.0f},  // out of range pan is clamped
    };
    for (const Case& c : cases) {
        const StereoGain g = channelGain(c.volume, c.pan, c.master);
        EXPECT_NEAR(g.left, c.left, 0.002f) << c.volume << " " << c.pan << " " << c.master;
        EXPECT_NEAR(g.right, c.right, 0.002f) << c.volume << " " << c.pan << " " << c.master;
    }
}

TEST(MixMath, ClippingAndConversion) {
    struct Case {
        float in;
        int16_t out;
    };
    // The scale is symmetric, so -1.0 gives -32767, never -32768. 0.5 × 32767 = 16383.5 rounds to
    // 16384, NaN becomes silence, and infinity clips to the top.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {0.5f, 16384},
        {1.7f, 32767},
        {-3.0f, -32767},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(toS16(c.in), c.out) << c.in;
}

TEST(MixMath, AccumulateAddsScaledFramesWithoutClipping) {
    std::vector<float> dst = {0.5f, 0.5f, 0.9f, -0.9f};
    const std::vector<float> src = {1.0f, 1.0f, 0.5f, -0.5f};
    // The count is in frames (2 frames are 4 floats), and the gain is {left, right}. The left
    // samples get 0.5 × src added (0.5 + 0.5 = 1.0 and 0.9 + 0.25 = 1.15), while a right gain of 0
    // leaves the right samples unchanged.
    accumulateStereo(dst.data(), src.data(), 2, {0.5f, 0.0f});
    EXPECT_FLOAT_EQ(dst[0], 1.0f);
    EXPECT_FLOAT_EQ(dst[1], 0.5f);
    EXPECT_FLOAT_EQ(dst[2], 1.15f);  // sums may exceed 1 until the final clip
    EXPECT_FLOAT_EQ(dst[3], -0.9f);
    std::vector<int16_t> out(4);
    // Unlike accumulateStereo, the count here is in samples, so 4 covers both frames.
    convertToS16(dst.data(), out.data(), 4);
    EXPECT_EQ(out[2], 32767);
}

TEST(MixMath, RateStepAndInterpolation) {
    // The step is source rate divided by output rate, and a zero on either side gives 0 instead of
    // a division by zero.
    EXPECT_DOUBLE_EQ(rateStep(44100, 44100), 1.0);
    EXPECT_DOUBLE_EQ(rateStep(22050, 44100), 0.5);
    EXPECT_DOUBLE_EQ(rateStep(88200, 44100), 2.0);
    EXPECT_DOUBLE_EQ(rateStep(0, 44100), 0.0);
    EXPECT_DOUBLE_EQ(rateStep(22050, 0), 0.0);
    EXPECT_FLOAT_EQ(lerp(-1.0f, 1.0f, 0.25f), -0.5f);
}

TEST(MixMath, MeasuresLevelAndCrossings) {
    const std::vector<int16_t> square = {100, 100, -100, -100, 100, 100, -100, -100};
    EXPECT_DOUBLE_EQ(rms(square.data(), square.size()), 100.0);
    // The sign changes three times in the square wave. In withZeros the zeros are not crossings
    // themselves: 5 to -5 across two zeros counts once, and -5 to 5 across one zero counts once,
    // giving 2.
    EXPECT_EQ(zeroCrossings(square.data(), square.size()), 3u);
    const std::vector<int16_t> withZeros = {5, 0, 0, -5, 0, 5};
    EXPECT_EQ(zeroCrossings(withZeros.data(), withZeros.size()), 2u);
    // An empty range gives 0 rather than a NaN from dividing by zero.
    EXPECT_EQ(rms(square.data(), 0), 0.0);
}
