// Small signal-processing blocks shared by effects and instruments.
#ifndef BRISKLANE_TOOLS_SYNTH_DSP_H
#define BRISKLANE_TOOLS_SYNTH_DSP_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state;
    // A xorshift state of 0 would stay 0 forever, so seed 0 gets a fixed nonzero state.
    // Multiplying by an odd constant is one-to-one modulo 2^32, so every nonzero seed also gives a
    // nonzero state.
    explicit Noise(uint32_t seed) : state(seed ? seed * 2654435761u : 0x9E3779B9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Reading the state as signed and dividing by 2^31 maps it onto -1 up to just under 1;
        // float rounding can reach 1.
        return float(int32_t(state)) / 2147483648.0f;
    }
    double uniform() { return (next() + 1.0) * 0.5; }
};

// Band-limited step correction for saw and square oscillators.
inline double polyBlep(double t, double dt) {
    // t is the phase in [0, 1) and dt the phase step per sample. Just after the wrap the
    // correction rises from -1 at t = 0 to 0 at t = dt; just before it, the correction rises from
    // 0 at t = 1 - dt to nearly 1. Subtracting it from the saw's drop from +1 to -1 brings both
    // sides close to 0 and smooths the step.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double sawAt(double phase, double dt) { return 2.0 * phase - 1.0 - polyBlep(phase, dt); }

inline double squareAt(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    // Shifts the phase so that the falling edge at duty lands on 0: with duty 0.25, phase 0.25
    // gives shifted 1.0, which floor turns into 0.
    double shifted = phase + 1.0 - duty;
    shifted -= std::floor(shifted);
    v -= polyBlep(shifted, dt);
    return v;
}

// Runs from -1 at phase 0 up to +1 at phase 0.5 and back to -1 at phase 1.
inline double triangleAt(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

// One-pole low-pass; high-pass is the input minus it.
struct OnePole {
    double a = 0, z = 0;
    // The cutoff is held to at most 0.45 of the rate. For 1000 Hz at 44100 Hz the coefficient is 1
    // - exp(-0.1425), about 0.133.
    void set(double cutoff, double rate) { a = 1.0 - std::exp(-2.0 * kPi * std::min(cutoff, rate * 0.45) / rate); }
    double lowPass(double x) { return z += a * (x - z); }
    // highPass calls lowPass, so it moves the same state z. Calling both on one instance for one
    // sample advances the filter twice.
    double highPass(double x) { return x - lowPass(x); }
};

// Two-pole (biquad) filter with the usual cookbook coefficients.
struct Biquad {
    enum Kind { Low, High, Band };
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void set(Kind kind, double cutoff, double q, double rate) {
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        const double w = 2.0 * kPi * cutoff / rate;
        // q is held to at least 0.05 so that alpha stays finite.
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
        const double a0 = 1.0 + alpha;
        switch (kind) {
        case Low:
            b0 = (1.0 - cw) / 2.0;
            b1 = 1.0 - cw;
            b2 = b0;
            break;
        case High:
            b0 = (1.0 + cw) / 2.0;
            b1 = -(1.0 + cw);
            b2 = b0;
            break;
        case Band:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }
    // Transposed direct form II: z1 and z2 carry the two delayed partial sums from one sample to
    // the next.
    double process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A plain stereo room: parallel damped combs into series all-passes per side.
class Reverb {
public:
    explicit Reverb(double size, int rate = 44100) {
        static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491};
        static const int passes[] = {556, 441, 341};
        const double scale = rate / 44100.0;
        // size 0 gives feedback 0.7 and size 1 gives 0.96; size 0.5 gives 0.83.
        feedback_ = 0.7 + 0.26 * std::clamp(size, 0.0, 1.0);
        for (int side = 0; side < 2; ++side) {
            // The right side's delay lines are 23 samples longer than the left's, so the two sides
            // differ.
            const int spread = side * 23;
            for (int c : combs) comb_[side].push_back(Line(int((c + spread) * scale)));
            for (int p : passes) pass_[side].push_back(Line(int((p + spread) * scale)));
        }
    }
    void process(double in, double& left, double& right) {
        double out[2];
        for (int side = 0; side < 2; ++side) {
            double sum = 0;
            for (Line& c : comb_[side]) {
                const double y = c.buf[c.pos];
                // A one-pole low-pass inside each comb's feedback path makes the high frequencies
                // die out sooner than the low ones.
                c.damp = y * 0.65 + c.damp * 0.35;
                c.buf[c.pos] = in * 0.015 + c.damp * feedback_;
                if (++c.pos >= c.buf.size()) c.pos = 0;
                sum += y;
            }
            for (Line& p : pass_[side]) {
                // A feedback of 0.5 on each all-pass line; sum becomes the delayed value minus the
                // input before it goes to the next stage.
                const double b = p.buf[p.pos];
                p.buf[p.pos] = sum + b * 0.5;
                if (++p.pos >= p.buf.size()) p.pos = 0;
                sum = b - sum;
            }
            out[side] = sum;
        }
        left = out[0];
        right = out[1];
    }

private:
    struct Line {
        // Each line holds at least one sample, so buf[pos] stays valid even when a low rate scales
        // a delay down to 0.
        explicit Line(int n) : buf(std::size_t(std::max(n, 1)), 0.0) {}
        std::vector<double> buf;
        std::size_t pos = 0;
        double damp = 0;
    };
    std::vector<Line> comb_[2], pass_[2];
    double feedback_;
};

}  // namespace synth

#endif
