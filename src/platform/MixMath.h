// Pure arithmetic of the sound mixer: gains, panning, clipping, resampling steps.
#ifndef BRISKLANE_PLATFORM_MIXMATH_H
#define BRISKLANE_PLATFORM_MIXMATH_H

#include <cstddef>
#include <cstdint>

namespace platform::mixmath {

// Pan value that means "no panning": both sides at full gain.
inline constexpr int kPanStereo = -1;
inline constexpr int kPanCentre = 128;

struct StereoGain {
    float left;
    float right;
};

// Clamps v to [lo, hi].
int clampInt(int v, int lo, int hi);

// Linear volume factor of a 0..255 volume (out-of-range values are clamped).
float volumeFactor(int volume);

// Per-side gains of a pan position: 0 hard left, 128 centre, 255 hard right,
// kPanStereo both full. The centre is full on both sides, so a centred
// sound is as loud as an unpanned one; moving away fades the far side.
StereoGain panGains(int pan);

// Gain of a channel: its volume, its pan and the master volume (all 0..255).
StereoGain channelGain(int volume, int pan, int masterVolume);

// Source frames to advance per output frame for a sound played at
// playbackRate (Hz) on an output running at outputRate (Hz).
double rateStep(double playbackRate, double outputRate);

// Linear interpolation between a and b at t in [0, 1).
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Hard clip to [-1, 1].
float clipSample(float v);

// Float sample in [-1, 1] to signed 16-bit, clipping first.
int16_t toS16(float v);

// Adds frames of stereo src into stereo dst with the given gain.
void accumulateStereo(float* dst, const float* src, std::size_t frames, StereoGain gain);

// Converts n interleaved float samples to clipped 16-bit.
void convertToS16(const float* src, int16_t* dst, std::size_t n);

// Root mean square of n samples (for level checks).
double rms(const int16_t* samples, std::size_t n, std::size_t stride = 1);

// Number of sign changes (ignoring exact zeros) in n samples read every stride.
std::size_t zeroCrossings(const int16_t* samples, std::size_t n, std::size_t stride = 1);

}  // namespace platform::mixmath

#endif
