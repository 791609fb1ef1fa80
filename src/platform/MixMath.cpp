/*
 * Holds the mixer's pure arithmetic: 0..255 volumes and pans become float gains, sample rates
 * become a resampling step, and mixed floats are clipped and turned into 16-bit samples. rms and
 * zeroCrossings measure 16-bit output.
 */
#include "platform/MixMath.h"

#include <algorithm>
#include <cmath>

namespace platform::mixmath {

int clampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// 0 gives 0.0, 255 gives 1.0, and 128 gives about 0.502.
float volumeFactor(int volume) { return static_cast<float>(clampInt(volume, 0, 255)) / 255.0f; }

StereoGain panGains(int pan) {
    if (pan == kPanStereo) return {1.0f, 1.0f};
    const int p = clampInt(pan, 0, 255);
    // Left fades from full at 128 to 0 at 255 over 127 steps; right rises from 0 at pan 0 to full
    // at 128 over 128 steps. E.g. pan 192 gives left 63/127 ≈ 0.496 and right 1.0.
    const float left = p <= kPanCentre ? 1.0f : static_cast<float>(255 - p) / 127.0f;
    const float right = p >= kPanCentre ? 1.0f : static_cast<float>(p) / 128.0f;
    return {left, right};
}

StereoGain channelGain(int volume, int pan, int masterVolume) {
    const float v = volumeFactor(volume) * volumeFactor(masterVolume);
    const StereoGain p = panGains(pan);
    return {p.left * v, p.right * v};
}

double rateStep(double playbackRate, double outputRate) {
    // Written with ! around > so NaN rates, like zero or negative ones, give a step of 0.
    if (!(outputRate > 0.0) || !(playbackRate > 0.0)) return 0.0;
    return playbackRate / outputRate;
}

float clipSample(float v) {
    if (!(v == v)) return 0.0f;  // NaN never reaches the speaker
    return std::min(1.0f, std::max(-1.0f, v));
}

int16_t toS16(float v) {
    const float c = clipSample(v);
    // Scaling by 32767 maps -1.0 to -32767, so -32768 is never produced; lround rounds halves away
    // from zero.
    return static_cast<int16_t>(std::lround(c * 32767.0f));
}

void accumulateStereo(float* dst, const float* src, std::size_t frames, StereoGain gain) {
    for (std::size_t i = 0; i < frames; ++i) {
        dst[2 * i] += src[2 * i] * gain.left;
        dst[2 * i + 1] += src[2 * i + 1] * gain.right;
    }
}

void convertToS16(const float* src, int16_t* dst, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = toS16(src[i]);
}

double rms(const int16_t* samples, std::size_t n, std::size_t stride) {
    if (n == 0 || stride == 0) return 0.0;
    double sum = 0.0;
    std::size_t count = 0;
    // n bounds the index, not the number of reads, and count tallies the reads: n 5 with stride 2
    // reads indices 0, 2 and 4, so count is 3.
    for (std::size_t i = 0; i < n; i += stride, ++count) sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / double(count));
}

std::size_t zeroCrossings(const int16_t* samples, std::size_t n, std::size_t stride) {
    if (stride == 0) return 0;
    std::size_t crossings = 0;
    int last = 0;
    for (std::size_t i = 0; i < n; i += stride) {
        const int s = samples[i] > 0 ? 1 : (samples[i] < 0 ? -1 : 0);
        // Zeros are skipped without resetting last, so the sequence +, 0, - counts one crossing.
        if (s == 0) continue;
        if (last != 0 && s != last) ++crossings;
        last = s;
    }
    return crossings;
}

}  // namespace platform::mixmath
