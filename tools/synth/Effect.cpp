/*
 * Reads a line-based text description of a sound effect and renders it into a float sample buffer.
 * parseEffect takes each line from splitLines, hands "layer" lines to parseLayer and reads the
 * peak, length, seed, echo and reverb settings itself; any bad word throws SynthError with its
 * line number. renderEffect adds every note of every repeat of each layer into one double mix
 * through renderVoice, then applies the echo, the reverb, the optional length, a tail trim and
 * edge fades, and finally scales the mix so that its loudest sample sits at peakDb. All voices
 * draw from one Noise generator seeded from the effect, so the same text always renders the same
 * samples.
 */
#include "Dsp.h"
#include "Synth.h"
#include "TextLines.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

Wave parseWave(const std::string& v, int line) {
    if (v == "sine") return Wave::Sine;
    if (v == "square") return Wave::Square;
    if (v == "saw") return Wave::Saw;
    if (v == "triangle") return Wave::Triangle;
    if (v == "noise") return Wave::Noise;
    throw SynthError(line, "unknown wave '" + v + "' (sine, square, saw, triangle or noise)");
}

double frequencyOf(const std::string& v, int line, const std::string& key) {
    double hz = 0;
    if (!parseFrequency(v, hz))
        throw SynthError(line, key + ": '" + v + "' is neither a frequency in Hz nor a note such as A4");
    return hz;
}

// "a,b" -> two numbers.
std::vector<double> numberList(const std::string& v, int line, const std::string& key, std::size_t count) {
    // The count must match exactly: "vibrato=5,0.3" gives {5, 0.3}, while "5" throws.
    const auto parts = splitOn(v, ',');
    if (parts.size() != count)
        throw SynthError(line, key + " takes " + std::to_string(count) + " comma-separated numbers, got '" + v + "'");
    std::vector<double> out;
    out.reserve(parts.size());
    for (const auto& p : parts) out.push_back(toNumber(p, line, key));
    return out;
}

void parseFilter(Layer& layer, const std::string& v, int line) {
    // The kind is checked before the number of parts, so an unknown kind is reported first.
    // "lp:2000:0.7" sets LowPass with cutoff 2000 and q 0.7; without a third part, q keeps its
    // earlier value.
    const auto parts = splitOn(v, ':');
    const std::string& kind = parts[0];
    if (kind == "lp1") layer.filter = FilterKind::LowPass1;
    else if (kind == "hp1") layer.filter = FilterKind::HighPass1;
    else if (kind == "lp") layer.filter = FilterKind::LowPass;
    else if (kind == "hp") layer.filter = FilterKind::HighPass;
    else if (kind == "bp") layer.filter = FilterKind::BandPass;
    else throw SynthError(line, "unknown filter '" + kind + "' (lp1, hp1, lp, hp or bp)");
    if (parts.size() < 2 || parts.size() > 3)
        throw SynthError(line, "filter is written kind:cutoff or kind:cutoff:q, e.g. lp:2000:0.7");
    layer.cutoff = toNumberIn(parts[1], line, "filter cutoff", 10, 20000);
    if (parts.size() == 3) layer.q = toNumberIn(parts[2], line, "filter q", 0.1, 50);
}

Layer parseLayer(const SourceLine& sl) {
    Layer layer;
    layer.line = sl.number;
    const int line = sl.number;
    // Starts at 1 because words[0] is the "layer" command. "lin" is the only bare word; any other
    // word must be key=value, and a repeated key overrides the earlier one.
    for (std::size_t i = 1; i < sl.words.size(); ++i) {
        const std::string& w = sl.words[i];
        std::string key, v;
        if (w == "lin") {
            layer.linearSweep = true;
            continue;
        }
        if (!splitKeyValue(w, key, v)) throw SynthError(line, "expected key=value, got '" + w + "'");
        if (key == "wave") layer.wave = parseWave(v, line);
        else if (key == "freq") layer.freq = frequencyOf(v, line, key);
        else if (key == "to") layer.freqTo = frequencyOf(v, line, key);
        else if (key == "sweep") layer.sweepTime = toNumberIn(v, line, key, 0.001, 30);
        else if (key == "start") layer.start = toNumberIn(v, line, key, 0, 30);
        else if (key == "dur") layer.duration = toNumberIn(v, line, key, 0.001, 30);
        else if (key == "adsr") {
            // attack, decay, sustain and release, in that order: each must be from 0 to 30, and
            // sustain, a level, at most 1.
            const auto n = numberList(v, line, key, 4);
            for (double x : n)
                if (x < 0 || x > 30) throw SynthError(line, "adsr values must be between 0 and 30");
            if (n[2] > 1) throw SynthError(line, "adsr sustain is a level between 0 and 1");
            layer.attack = n[0];
            layer.decay = n[1];
            layer.sustain = n[2];
            layer.release = n[3];
        } else if (key == "gain") layer.gainDb = toNumberIn(v, line, key, -80, 24);
        else if (key == "duty") layer.duty = toNumberIn(v, line, key, 0.01, 0.99);
        else if (key == "filter") parseFilter(layer, v, line);
        else if (key == "fto") layer.cutoffTo = toNumberIn(v, line, key, 10, 20000);
        else if (key == "vibrato") {
            const auto n = numberList(v, line, key, 2);
            layer.vibratoRate = n[0];
            layer.vibratoDepth = n[1];
        } else if (key == "tremolo") {
            const auto n = numberList(v, line, key, 2);
            layer.tremoloRate = n[0];
            layer.tremoloDepth = std::clamp(n[1], 0.0, 1.0);
        } else if (key == "fm") {
            const auto n = numberList(v, line, key, 2);
            layer.fmRatio = n[0];
            layer.fmIndex = n[1];
        } else if (key == "notes") {
            // A later notes= replaces the earlier list instead of adding to it.
            layer.notes.clear();
            for (const auto& p : splitOn(v, ',')) layer.notes.push_back(frequencyOf(p, line, key));
        } else if (key == "step") layer.noteStep = toNumberIn(v, line, key, 0, 10);
        else if (key == "repeat") {
            // "repeat=3,0.2" plays the layer three times, 0.2 s apart; the throw on a non-positive
            // interval still leaves the layer unreturned.
            const auto n = numberList(v, line, key, 2);
            if (n[0] < 1 || n[0] > 200 || n[0] != std::floor(n[0]))
                throw SynthError(line, "repeat count must be a whole number from 1 to 200");
            layer.repeat = int(n[0]);
            layer.repeatInterval = n[1];
            if (n[1] <= 0) throw SynthError(line, "repeat interval must be positive");
        } else if (key == "rgain") layer.repeatGainDb = toNumberIn(v, line, key, -60, 12);
        else if (key == "rpitch") layer.repeatPitch = toNumberIn(v, line, key, -48, 48);
        else throw SynthError(line, "unknown layer setting '" + key + "'");
    }
    return layer;
}

// Attack rises linearly from 0 to 1; decay then falls toward sustain, and since exp(-4.6) is about
// 0.01, one decay time later only 1% of the gap is left. With attack 0 the attack branch is never
// taken, because x is never below 0. Release starts from the held level at duration, and (1 - x)
// brings it to exactly 0 once release seconds have passed.
double envelope(const Layer& l, double t) {
    auto held = [&](double x) {
        if (x < l.attack) return x / l.attack;
        const double d = std::max(l.decay, 1e-4);
        return l.sustain + (1.0 - l.sustain) * std::exp(-4.6 * (x - l.attack) / d);
    };
    if (t < l.duration) return held(t);
    const double r = std::max(l.release, 1e-4);
    const double x = (t - l.duration) / r;
    if (x >= 1.0) return 0.0;
    return held(l.duration) * std::exp(-5.0 * x) * (1.0 - x);
}

// Adds one note of a layer, at frequency hz and gain, into out from sample at.
void renderVoice(const Layer& l, double hz, double gain, std::size_t at, Noise& noise, std::vector<double>& out) {
    const double length = l.duration + l.release;
    const std::size_t n = std::size_t(length * kRate);
    // The buffer grows whenever a voice runs past its end; voices that overlap are added together.
    if (at + n > out.size()) out.resize(at + n, 0.0);
    double phase = 0, modPhase = 0;
    const double sweepTime = l.sweepTime > 0 ? l.sweepTime : l.duration;
    OnePole pole;
    Biquad bq;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double f = hz;
        if (l.freqTo > 0) {
            const double x = std::min(t / sweepTime, 1.0);
            // The target keeps the layer's sweep ratio for every note: with freq 440 and to 880, a
            // note at 220 sweeps up to 440.
            const double to = l.freqTo * (hz / l.freq);
            // Halfway along a sweep from 440 to 880, the linear form gives 660 and the exponential
            // form about 622.
            f = l.linearSweep ? hz + (to - hz) * x : hz * std::pow(to / hz, x);
        }
        // The vibrato depth is in semitones: depth 1 swings the pitch between about 0.944 and
        // 1.059 times f.
        if (l.vibratoDepth != 0) f *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2 * kPi * l.vibratoRate * t));
        const double env = envelope(l, t);
        const double dt = f / kRate;
        double p = phase;
        if (l.fmRatio > 0) {
            // The modulator runs at fmRatio times the carrier's step, and its depth follows the
            // envelope so that it fades with the note; dividing by 2π turns radians into phase
            // cycles.
            p += l.fmIndex * env * std::sin(2 * kPi * modPhase) / (2 * kPi);
            modPhase += dt * l.fmRatio;
            modPhase -= std::floor(modPhase);
        }
        p -= std::floor(p);
        double v = 0;
        switch (l.wave) {
        case Wave::Sine: v = std::sin(2 * kPi * p); break;
        // dt is held to at most 0.5, so the two polyBlep windows near a wrap never overlap.
        case Wave::Square: v = squareAt(p, std::min(dt, 0.5), l.duty) * 0.7; break;
        case Wave::Saw: v = sawAt(p, std::min(dt, 0.5)) * 0.7; break;
        case Wave::Triangle: v = triangleAt(p); break;
        case Wave::Noise: v = noise.next(); break;
        }
        phase += dt;
        phase -= std::floor(phase);
        if (l.filter != FilterKind::None) {
            // The coefficients are recomputed only every 16 samples. A cutoff sweep spans the
            // whole voice, duration plus release, whereas a pitch sweep spans sweepTime.
            if (i % 16 == 0) {
                double c = l.cutoff;
                if (l.cutoffTo > 0) c = l.cutoff * std::pow(l.cutoffTo / l.cutoff, std::min(t / length, 1.0));
                switch (l.filter) {
                case FilterKind::LowPass1:
                case FilterKind::HighPass1: pole.set(c, kRate); break;
                case FilterKind::LowPass: bq.set(Biquad::Low, c, l.q, kRate); break;
                case FilterKind::HighPass: bq.set(Biquad::High, c, l.q, kRate); break;
                case FilterKind::BandPass: bq.set(Biquad::Band, c, l.q, kRate); break;
                case FilterKind::None: break;
                }
            }
            if (l.filter == FilterKind::LowPass1) v = pole.lowPass(v);
            else if (l.filter == FilterKind::HighPass1) v = pole.highPass(v);
            else v = bq.process(v);
        }
        // The tremolo moves the gain between 1 and 1 - depth.
        if (l.tremoloDepth > 0) v *= 1.0 - l.tremoloDepth * (0.5 + 0.5 * std::sin(2 * kPi * l.tremoloRate * t));
        out[at + i] += v * env * gain;
    }
}

}  // namespace

Effect parseEffect(const std::string& text, const std::string& name) {
    Effect e;
    e.name = name;
    for (const SourceLine& sl : splitLines(text)) {
        const std::string& cmd = sl.words[0];
        const int line = sl.number;
        // Lines that take a single setting must have exactly one word after the command.
        auto single = [&](const char* what) -> const std::string& {
            if (sl.words.size() != 2) throw SynthError(line, std::string(what) + " takes one value");
            return sl.words[1];
        };
        if (cmd == "layer") {
            e.layers.push_back(parseLayer(sl));
        } else if (cmd == "peak") {
            e.peakDb = toNumberIn(single("peak"), line, "peak", -60, kMaxPeakDb);
        } else if (cmd == "length") {
            e.length = toNumberIn(single("length"), line, "length", 0.01, 30);
        } else if (cmd == "seed") {
            // The value is truncated to a whole number; seed 0 is valid, since Noise maps it to a
            // fixed nonzero state.
            e.seed = uint32_t(toNumberIn(single("seed"), line, "seed", 0, 1e9));
        } else if (cmd == "echo" || cmd == "reverb") {
            for (std::size_t i = 1; i < sl.words.size(); ++i) {
                std::string key, v;
                if (!splitKeyValue(sl.words[i], key, v))
                    throw SynthError(line, "expected key=value, got '" + sl.words[i] + "'");
                if (cmd == "echo" && key == "delay") e.echoDelay = toNumberIn(v, line, "echo delay", 0.001, 2);
                else if (cmd == "echo" && key == "feedback")
                    e.echoFeedback = toNumberIn(v, line, "echo feedback", 0, 0.95);
                else if (cmd == "echo" && key == "mix") e.echoMix = toNumberIn(v, line, "echo mix", 0, 1);
                else if (cmd == "reverb" && key == "mix") e.reverbMix = toNumberIn(v, line, "reverb mix", 0, 1);
                else if (cmd == "reverb" && key == "size") e.reverbSize = toNumberIn(v, line, "reverb size", 0, 1);
                // NOLINTNEXTLINE(performance-inefficient-string-concatenation): built once, as the loop ends
                else throw SynthError(line, "unknown " + cmd + " setting '" + key + "'");
            }
        } else {
            throw SynthError(line, "unknown command '" + cmd + "' (layer, peak, length, seed, echo or reverb)");
        }
    }
    if (e.layers.empty()) throw SynthError(0, "the effect has no layer");
    return e;
}

std::vector<float> renderEffect(const Effect& e) {
    std::vector<double> mix;
    Noise noise(e.seed);
    for (const Layer& l : e.layers) {
        const std::vector<double> freqs = l.notes.empty() ? std::vector<double>{l.freq} : l.notes;
        for (int r = 0; r < l.repeat; ++r) {
            // Repeat r adds r times rgain in dB and r times rpitch in semitones: gain -6 with
            // rgain -3 gives -12 dB at r = 2, a factor of about 0.251.
            const double gain = std::pow(10.0, (l.gainDb + r * l.repeatGainDb) / 20.0);
            const double pitch = std::pow(2.0, r * l.repeatPitch / 12.0);
            for (std::size_t k = 0; k < freqs.size(); ++k) {
                // Each voice starts at the layer's start plus r repeat intervals plus k note
                // steps.
                const double start = l.start + r * l.repeatInterval + double(k) * l.noteStep;
                renderVoice(l, freqs[k] * pitch, gain, std::size_t(start * kRate), noise, mix);
            }
        }
    }
    if (e.echoDelay > 0 && e.echoMix > 0) {
        const std::size_t d = std::size_t(e.echoDelay * kRate);
        int repeats = 1;
        // Counts the echoes until feedback^n falls below 0.002: feedback 0.5 gives ceil(8.97) = 9,
        // and without feedback there is one echo. Each echo adds d samples of room, for at most 40
        // echoes.
        if (e.echoFeedback > 0) repeats = int(std::ceil(std::log(0.002) / std::log(e.echoFeedback)));
        mix.resize(mix.size() + d * std::size_t(std::min(repeats, 40)), 0.0);
        std::vector<double> line(mix.size(), 0.0);
        // The echo line holds the dry signal d samples back plus feedback times its own value d
        // samples back, filled from index d upward, so the values it reads are already set.
        for (std::size_t i = d; i < mix.size(); ++i) line[i] = mix[i - d] + e.echoFeedback * line[i - d];
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += e.echoMix * line[i];
    }
    if (e.reverbMix > 0) {
        // Adds 0.4 s of tail for size 0 up to 2.9 s for size 1. The dry signal is scaled by 1 -
        // mix/2, and the left and right outputs are summed into a mono wet part at mix/2.
        mix.resize(mix.size() + std::size_t((0.4 + 2.5 * e.reverbSize) * kRate), 0.0);
        Reverb room(e.reverbSize);
        for (double& s : mix) {
            double l = 0, r = 0;
            room.process(s, l, r);
            s = s * (1.0 - e.reverbMix * 0.5) + e.reverbMix * 0.5 * (l + r);
        }
    }
    // The buffer is cut or padded to exactly length seconds. The trim below only shortens it
    // further, so the output is never longer than length.
    if (e.length > 0) mix.resize(std::size_t(e.length * kRate), 0.0);
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    // Thrown before the mix is divided by a peak of zero.
    if (peak <= 0) throw SynthError(0, "the effect is silent");
    // Drop the inaudible tail, then fade both ends so nothing clicks.
    const double floor = peak * 0.0005;
    std::size_t end = mix.size();
    while (end > 0 && std::fabs(mix[end - 1]) < floor) --end;
    end = std::min(mix.size(), end + std::size_t(0.01 * kRate));
    mix.resize(std::max<std::size_t>(end, 64));
    // The fades take 1.5 ms in and 8 ms out, each at most a quarter of the buffer, so a very short
    // sound keeps a middle part at full level. The last sample is multiplied by 0.
    const std::size_t fadeIn = std::min<std::size_t>(mix.size() / 4, std::size_t(0.0015 * kRate));
    const std::size_t fadeOut = std::min<std::size_t>(mix.size() / 4, std::size_t(0.008 * kRate));
    for (std::size_t i = 0; i < fadeIn; ++i) mix[i] *= double(i) / double(fadeIn);
    for (std::size_t i = 0; i < fadeOut; ++i) mix[mix.size() - 1 - i] *= double(i) / double(fadeOut);
    peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    // The peak is measured again after the fades; peakDb -1 maps that peak to about 0.891.
    const double scale = std::pow(10.0, e.peakDb / 20.0) / peak;
    std::vector<float> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) out[i] = float(mix[i] * scale);
    return out;
}

}  // namespace synth
