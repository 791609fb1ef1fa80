/*
 * Parses .tune text into a Tune and renders it as looping interleaved stereo. parseTune reads
 * top-level commands; a "pattern" line opens a block whose lines are tracks until "end". Each
 * track becomes Hits through parseTrack and parseToken, so instruments must be declared before a
 * pattern uses them, and patterns before "song" names them. renderTune walks the song and
 * synthesises each pitch of each hit through renderHit. It mixes the notes into left, right and
 * reverb-send buffers that wrap at the end, then runs the reverb twice so its tail also loops.
 * normaliseMusic then sets loudness with a soft limiter.
 */
#include "Dsp.h"
#include "Synth.h"
#include "TextLines.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace synth {

namespace {

const std::set<std::string> kTypes = {"bass", "pizz", "piano", "vibes", "trumpet", "pad", "drums"};
// Each character is one drum; parseToken accepts only these, and drumHit switches on the same
// letters.
const std::string kDrumLetters = "kswhorct";

// Linear search returning the first match, or null when nothing of that name is declared.
const Instrument* findInstrument(const Tune& t, const std::string& name) {
    for (const Instrument& i : t.instruments)
        if (i.name == name) return &i;
    return nullptr;
}

Instrument parseInstrument(const SourceLine& sl) {
    const int line = sl.number;
    // words[0] is the "instrument" command itself, so name and type are words 1 and 2.
    if (sl.words.size() < 3) throw SynthError(line, "instrument is written: instrument <name> <type> [settings]");
    Instrument in;
    in.name = sl.words[1];
    in.type = sl.words[2];
    in.line = line;
    if (!kTypes.count(in.type))
        throw SynthError(line,
                         "unknown instrument type '" + in.type + "' (bass, pizz, piano, vibes, trumpet, pad or drums)");
    for (std::size_t i = 3; i < sl.words.size(); ++i) {
        std::string key, v;
        if (!splitKeyValue(sl.words[i], key, v))
            throw SynthError(line, "expected key=value, got '" + sl.words[i] + "'");
        if (key == "gain") in.gainDb = toNumberIn(v, line, key, -60, 12);
        else if (key == "pan") in.pan = toNumberIn(v, line, key, -1, 1);
        else if (key == "reverb") in.reverb = toNumberIn(v, line, key, 0, 1);
        else if (key == "octave") in.octave = int(toNumberIn(v, line, key, 1, 7));
        else throw SynthError(line, "unknown instrument setting '" + key + "' (gain, pan, reverb, octave)");
    }
    return in;
}

// Places each chord tone in the octave from just below C of the instrument's
// octave, which gives close voicings that move little from chord to chord.
std::vector<int> voiceChord(int rootPc, const std::vector<int>& intervals, int octave) {
    // low is the B below C of the octave, so every tone lands in low..low+11. Example: octave 4
    // gives low 59, and D:m7 (pc 2, {0,3,7,10}) voices as 60, 62, 65, 69. The double modulo keeps
    // negative remainders in 0..11.
    const int low = 12 * (octave + 1) - 1;
    std::vector<int> out;
    for (int iv : intervals) {
        int p = low + ((rootPc + iv - low) % 12 + 12) % 12;
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    // Folding can make two tones land on the same key, for example a ninth (14) and a root-plus-2,
    // so duplicates are removed.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Parses one step token (not "." or "-") into pitches and velocity.
void parseToken(const std::string& word, const Instrument& in, int line, Hit& hit) {
    std::string body = word;
    hit.velocity = 0.8;
    // Only one suffix is taken: "!" gives 1.0, "'" gives 0.5, and no suffix gives 0.8.
    if (!body.empty() && body.back() == '!') {
        hit.velocity = 1.0;
        body.pop_back();
    } else if (!body.empty() && body.back() == '\'') {
        hit.velocity = 0.5;
        body.pop_back();
    }
    if (body.empty()) throw SynthError(line, "'" + word + "' has no note");
    if (in.type == "drums") {
        for (const std::string& d : splitOn(body, '+')) {
            if (d.size() != 1 || kDrumLetters.find(d[0]) == std::string::npos)
                throw SynthError(line,
                                 "'" + word +
                                     "' is not a drum: use k kick, s snare, w swish, h hat, o open hat, "
                                     "r ride, c cross-stick, t tom, joined with +");
            // Drum hits store letter character codes in pitches; renderTune and renderHit treat
            // them as letters again.
            hit.pitches.push_back(d[0]);
        }
        return;
    }
    const std::size_t colon = body.find(':');
    if (colon != std::string::npos) {
        std::size_t pos = 0;
        int pc = 0;
        std::vector<int> iv;
        const std::string root = body.substr(0, colon);
        // The root must be exactly a letter and an optional accidental, so "C4:m" is refused.
        if (!parseRoot(root, pos, pc) || pos != root.size())
            throw SynthError(line, "chord '" + word + "' needs a root such as C, F# or Bb before the colon");
        if (!chordIntervals(body.substr(colon + 1), iv))
            throw SynthError(line, "unknown chord quality '" + body.substr(colon + 1) + "' in '" + word + "'");
        hit.pitches = voiceChord(pc, iv, in.octave);
        hit.chord = true;
        return;
    }
    // Several notes can sound together when joined with "+", as in "C4+E4".
    for (const std::string& n : splitOn(body, '+')) {
        int midi = 0;
        if (!parseNote(n, midi))
            throw SynthError(line,
                             "'" + word + "' is not a note (C4, F#3, Bb2), a chord (D:m7), a rest (.) or a tie (-)");
        hit.pitches.push_back(midi);
    }
}

Track parseTrack(const SourceLine& sl, const Tune& tune) {
    const int line = sl.number;
    const Instrument* in = findInstrument(tune, sl.words[0]);
    if (!in) throw SynthError(line, "unknown instrument '" + sl.words[0] + "' (declare it with 'instrument' first)");
    Track tr;
    tr.instrument = in->name;
    tr.line = line;
    int step = 0;
    // open is the hit a "-" extends. It is reset after each push_back because push_back may move
    // the vector's elements.
    Hit* open = nullptr;
    for (std::size_t i = 1; i < sl.words.size(); ++i) {
        const std::string& w = sl.words[i];
        // Bar lines are visual only and take no step.
        if (w == "|") continue;
        if (w == "-") {
            if (!open) throw SynthError(line, "a tie '-' needs a note before it");
            ++open->steps;
        } else if (w == ".") {
            open = nullptr;
        } else {
            Hit h;
            h.step = step;
            parseToken(w, *in, line, h);
            tr.hits.push_back(h);
            open = &tr.hits.back();
        }
        ++step;
    }
    if (step == 0) throw SynthError(line, "the line for '" + in->name + "' has no steps");
    // stepCount is this line's own count, so tracks in one pattern can split the same bars
    // differently.
    tr.stepCount = step;
    return tr;
}

// ---- instruments ----

// A sine oscillator by rotation: cheap and stable for the few seconds of a note.
struct Phasor {
    // (c, s) is a unit vector turned by 2π·hz/kRate each sample. next() returns the sine of the
    // current angle, starting at 0.
    double c = 1, s = 0, wc = 1, ws = 0;
    explicit Phasor(double hz) : wc(std::cos(2 * kPi * hz / kRate)), ws(std::sin(2 * kPi * hz / kRate)) {}
    double next() {
        const double v = s;
        const double nc = c * wc - s * ws;
        s = c * ws + s * wc;
        c = nc;
        return v;
    }
};

// Gain is 1 until held, then falls quadratically to 0 over release. Example: held 0.5, release
// 0.1, t 0.55 gives x 0.5 and a gain of 0.25.
double releaseGain(double t, double held, double release) {
    if (t < held) return 1.0;
    const double x = (t - held) / release;
    return x >= 1 ? 0.0 : (1.0 - x) * (1.0 - x);
}

void bassNote(double f, double dur, double vel, Noise& noise, std::vector<float>& out) {
    const double rel = 0.07;
    // The buffer covers the held time plus the release tail.
    const std::size_t n = std::size_t((dur + rel) * kRate);
    out.assign(n, 0.0f);
    Phasor p1(f), p2(2 * f), p3(3 * f);
    Biquad thump, tone;
    thump.set(Biquad::Band, 700, 1.5, kRate);
    tone.set(Biquad::Low, 900 + 500 * vel, 0.7, kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double att = std::min(t / 0.006, 1.0);
        // The second and third harmonics fade faster than the fundamental, so the attack is
        // brighter than the sustain.
        const double body = p1.next() + 0.55 * p2.next() * std::exp(-t / 0.35) + 0.3 * p3.next() * std::exp(-t / 0.15);
        // A band-passed noise thump is added only in the first 30 ms.
        const double click = t < 0.03 ? thump.process(noise.next()) * std::exp(-t / 0.008) * 1.5 : 0.0;
        const double env = att * (0.35 + 0.65 * std::exp(-t / 0.5)) * releaseGain(t, dur, rel);
        out[i] = float(tone.process(body * env + click) * vel);
    }
}

void pizzNote(double f, double dur, double vel, Noise& noise, std::vector<float>& out) {
    const double len = std::min(dur, 0.7) + 0.05;
    const std::size_t n = std::size_t(len * kRate);
    out.assign(n, 0.0f);
    // The string is a delay line of one period, fractional periods are handled by linear
    // interpolation, and it is seeded with noise low-passed brighter at higher velocity. The loss
    // per pass makes loss^f = e^(-1/0.35) per second, so each second divides the amplitude by
    // about 17 at any pitch.
    const double period = kRate / f;
    const std::size_t size = std::size_t(period) + 2;
    std::vector<double> line(size);
    OnePole init;
    init.set(2500 + 2000 * vel, kRate);
    for (double& x : line) x = init.lowPass(noise.next());
    const double loss = std::exp(-1.0 / (0.35 * f));
    const double frac = period - std::floor(period);
    std::size_t pos = 0;
    const std::size_t d = std::size_t(period);
    Biquad body;
    body.set(Biquad::Low, 3000, 0.7, kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // a and b sit one period back and c one sample nearer; averaging them is a gentle low-pass
        // that dulls the string over time.
        const double a = line[(pos + size - d) % size], b = line[(pos + size - d - 1) % size];
        const double y = (a * (1 - frac) + b * frac);
        const double c = line[(pos + size - d + 1) % size];
        line[pos] = loss * 0.5 * (y + (a + c) * 0.5);
        pos = (pos + 1) % size;
        out[i] = float(body.process(y) * vel * releaseGain(t, len - 0.05, 0.05));
    }
}

void pianoNote(double f, double dur, double vel, Noise& noise, std::vector<float>& out) {
    const double rel = 0.16;
    // Decay time falls with pitch: 2.2 s at 261.6 Hz and 1.1 s at 1046.4 Hz, held within 0.5..4 s.
    const double tau1 = std::clamp(2.2 * std::sqrt(261.6 / f), 0.5, 4.0);
    const double len = std::min(dur, tau1 * 3) + rel;
    const std::size_t n = std::size_t(len * kRate);
    out.assign(n, 0.0f);
    // Fewer partials are used above 1200 Hz, and any partial above 12 kHz stops the list.
    const int partials = f > 1200 ? 3 : 7;
    std::vector<Phasor> osc;
    std::vector<double> amp, decay;
    for (int k = 1; k <= partials; ++k) {
        // Partials are stretched like a stiff string: the seventh sits at 7f·sqrt(1.0147), about
        // 0.73% sharp.
        const double fk = k * f * std::sqrt(1 + 0.0003 * k * k);
        if (fk > 12000) break;
        osc.emplace_back(fk);
        // Amplitude falls with partial number; higher velocity flattens the fall, which gives a
        // brighter hard strike.
        amp.push_back(std::pow(double(k), -1.4 + 0.5 * vel) * (k == 1 ? 1.0 : 0.8));
        decay.push_back(std::exp(-1.0 / (tau1 / std::pow(double(k), 0.8) * kRate)));
    }
    // A copy of the fundamental 0.06% sharp beats slowly against it, and its level follows the
    // first partial's decay.
    Phasor chorus(f * 1.0006);
    std::vector<double> level(amp);
    OnePole hammer;
    hammer.set(2500, kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0.4 * chorus.next() * level[0];
        for (std::size_t k = 0; k < osc.size(); ++k) {
            v += osc[k].next() * level[k];
            // Each partial decays exponentially sample by sample; higher partials use tau1/k^0.8
            // and so fade sooner.
            level[k] *= decay[k];
        }
        if (t < 0.015) v += hammer.lowPass(noise.next()) * 0.3 * (1 - t / 0.015);
        const double att = std::min(t / 0.002, 1.0);
        out[i] = float(v * att * vel * releaseGain(t, len - rel, rel));
    }
}

void vibesNote(double f, double dur, double vel, Noise& noise, std::vector<float>& out) {
    const double rel = 0.35;
    const double len = std::min(dur, 3.0) + rel;
    const std::size_t n = std::size_t(len * kRate);
    out.assign(n, 0.0f);
    Phasor p1(f), p4(4 * f), p10(10 * f);
    // When the tenth harmonic would pass 15 kHz it is still stepped but not mixed.
    const bool high = 10 * f > 15000;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // A 5.2 Hz tremolo swings the fundamental's gain between 0.72 and 1.
        const double trem = 1.0 - 0.28 * (0.5 + 0.5 * std::sin(2 * kPi * 5.2 * t));
        double v = p1.next() * std::exp(-t / 2.2) * trem + 0.3 * p4.next() * std::exp(-t / 0.35);
        const double p = p10.next();
        if (!high) v += 0.08 * p * std::exp(-t / 0.08);
        if (t < 0.004) v += noise.next() * 0.2 * (1 - t / 0.004);
        out[i] = float(v * std::min(t / 0.001, 1.0) * vel * releaseGain(t, len - rel, rel));
    }
}

void trumpetNote(double f, double dur, double vel, Noise& noise, std::vector<float>& out) {
    const double rel = 0.07;
    const std::size_t n = std::size_t((dur + rel) * kRate);
    out.assign(n, 0.0f);
    Biquad mute, top, breath;
    mute.set(Biquad::Band, 1500, 1.3, kRate);
    top.set(Biquad::Low, 3200, 0.7, kRate);
    breath.set(Biquad::Band, 2200, 2, kRate);
    double phase = 0, mod = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double att = 1 - std::exp(-t / 0.02);
        const double env = att * (0.8 + 0.2 * std::exp(-t / 0.12)) * releaseGain(t, dur, rel);
        // Pitch starts 35 cents flat and settles within about 25 ms. After 0.25 s a 12-cent, 5.3
        // Hz vibrato fades in over 0.2 s.
        double cents = -35 * std::exp(-t / 0.025);
        if (t > 0.25) cents += 12 * std::sin(2 * kPi * 5.3 * (t - 0.25)) * std::min((t - 0.25) / 0.2, 1.0);
        const double fi = f * std::pow(2.0, cents / 1200);
        phase += fi / kRate;
        mod += fi / kRate;
        phase -= std::floor(phase);
        mod -= std::floor(mod);
        // The carrier and modulator run at the same frequency, and the FM index rises with the
        // envelope and velocity, so loud notes are brassier.
        const double index = 0.8 + 2.4 * env * vel;
        const double v = std::sin(2 * kPi * phase + index * std::sin(2 * kPi * mod));
        const double b = breath.process(noise.next()) * 0.08;
        out[i] = float((mute.process(v) * 1.4 + top.process(v) * 0.35 + b) * env * vel);
    }
}

void padNote(double f, double dur, double vel, Noise&, std::vector<float>& out) {
    const double rel = 0.6;
    const std::size_t n = std::size_t((dur + rel) * kRate);
    out.assign(n, 0.0f);
    // Three saws, one at pitch and two detuned by +0.4% and -0.39%, start at spread phases to form
    // a chorus.
    double ph[3] = {0, 0.33, 0.67};
    const double det[3] = {1.0, 1.004, 0.9961};
    Biquad lp;
    lp.set(Biquad::Low, 1100 + 600 * vel, 0.8, kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            const double dt = f * det[k] / kRate;
            v += sawAt(ph[k], dt);
            ph[k] += dt;
            ph[k] -= std::floor(ph[k]);
        }
        const double env = std::min(t / 0.35, 1.0) * releaseGain(t, dur, rel);
        out[i] = float(lp.process(v) * env * vel);
    }
}

// Drum hits add into out and only ever grow it; renderHit clears it first.
void drumHit(char d, double dur, double vel, Noise& noise, std::vector<float>& out) {
    double len = 0.3;
    switch (d) {
    case 'k': len = 0.35; break;
    case 's': len = 0.25; break;
    // The swish lasts as long as the note, at least 0.2 s, plus 0.1 s of silence.
    case 'w': len = std::max(dur, 0.2) + 0.1; break;
    case 'h': len = 0.08; break;
    case 'o': len = 0.5; break;
    case 'r': len = 0.8; break;
    case 'c': len = 0.06; break;
    case 't': len = 0.5; break;
    }
    const std::size_t n = std::size_t(len * kRate);
    if (out.size() < n) out.resize(n, 0.0f);
    Biquad f1, f2;
    const double spread = 1.0 + 0.01 * noise.next();
    // The ride partials and the rim tone are built for every hit but are read only by 'r' and 'c'.
    Phasor m1(3170 * spread), m2(4230 * spread), m3(5410 / spread), m4(6870 / spread), rim(880);
    double phase = 0;
    if (d == 's') {
        f1.set(Biquad::Band, 3000, 0.6, kRate);
        f2.set(Biquad::High, 900, 0.7, kRate);
    }
    if (d == 'w') f1.set(Biquad::Band, 4500, 0.5, kRate);
    if (d == 'h' || d == 'o') f1.set(Biquad::High, 7000, 0.7, kRate);
    if (d == 'r') f1.set(Biquad::High, 5000, 0.7, kRate);
    if (d == 'c') f1.set(Biquad::Band, 1900, 4, kRate);
    if (d == 'k') f1.set(Biquad::Low, 1500, 0.7, kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        switch (d) {
        case 'k': {
            // The kick's pitch sweeps from 118 Hz down to 48 Hz with a 30 ms time constant.
            const double fq = 48 + 70 * std::exp(-t / 0.03);
            phase += fq / kRate;
            v = std::sin(2 * kPi * phase) * std::exp(-t / 0.16) * 1.6 +
                f1.process(noise.next()) * std::exp(-t / 0.004) * 0.5;
            break;
        }
        case 's': {
            phase += 190.0 / kRate;
            v = f2.process(f1.process(noise.next())) * std::exp(-t / 0.07) * 1.4 +
                std::sin(2 * kPi * phase) * std::exp(-t / 0.03) * 0.3;
            break;
        }
        case 'w': {
            // The swish is a half-sine swell over len-0.1 seconds.
            const double x = t / (len - 0.1);
            const double env = x < 1 ? std::sin(kPi * std::min(x, 1.0)) : 0.0;
            v = f1.process(noise.next()) * env * 0.5;
            break;
        }
        case 'h': v = f1.process(noise.next()) * std::exp(-t / 0.02) * 0.6; break;
        case 'o': v = f1.process(noise.next()) * std::exp(-t / 0.15) * 0.5; break;
        case 'r': {
            // Inharmonic partials roughened by noise so repeated hits wash rather than whistle.
            const double metal =
                (m1.next() + 0.8 * m2.next() + 0.6 * m3.next() + 0.5 * m4.next()) * 0.05 * (1.0 + 0.8 * noise.next());
            v = (metal * std::exp(-t / 0.25) + f1.process(noise.next()) * 0.3 * std::exp(-t / 0.12)) * 0.9 +
                f1.process(noise.next()) * 0.25 * std::exp(-t / 0.01);
            break;
        }
        case 'c': v = (f1.process(noise.next()) * 2.0 + rim.next() * 0.5) * std::exp(-t / 0.012); break;
        case 't': {
            const double fq = 95 + 25 * std::exp(-t / 0.05);
            phase += fq / kRate;
            v = std::sin(2 * kPi * phase) * std::exp(-t / 0.2) + noise.next() * 0.1 * std::exp(-t / 0.02);
            break;
        }
        }
        // The last 64 samples ramp linearly to zero so a hit cut at len does not click.
        const double fade = i + 64 >= n ? double(n - i) / 64.0 : 1.0;
        out[i] += float(v * vel * fade);
    }
}

// A per-type level trim applied together with the instrument's gain; drums and any other type get
// 0.6.
double typeTrim(const std::string& type) {
    if (type == "bass") return 0.9;
    if (type == "piano") return 0.3;
    if (type == "vibes") return 0.4;
    if (type == "trumpet") return 0.45;
    if (type == "pizz") return 0.7;
    if (type == "pad") return 0.12;
    return 0.6;
}

// For drums the pitch is the letter's code, so the computed frequency goes unused.
void renderHit(const Instrument& in, int pitch, double dur, double vel, Noise& noise, std::vector<float>& out) {
    out.clear();
    const double f = midiToHz(pitch);
    if (in.type == "bass") bassNote(f, dur, vel, noise, out);
    else if (in.type == "pizz") pizzNote(f, dur, vel, noise, out);
    else if (in.type == "piano") pianoNote(f, dur, vel, noise, out);
    else if (in.type == "vibes") vibesNote(f, dur, vel, noise, out);
    else if (in.type == "trumpet") trumpetNote(f, dur, vel, noise, out);
    else if (in.type == "pad") padNote(f, dur, vel, noise, out);
    else drumHit(char(pitch), dur, vel, noise, out);
}

}  // namespace

Tune parseTune(const std::string& text, const std::string& name) {
    Tune t;
    t.name = name;
    Pattern* open = nullptr;
    int openLine = 0;
    for (const SourceLine& sl : splitLines(text)) {
        const std::string& cmd = sl.words[0];
        const int line = sl.number;
        // This requires exactly the command plus one value and returns that word.
        auto single = [&](const char* what) -> const std::string& {
            if (sl.words.size() != 2) throw SynthError(line, std::string(what) + " takes one value");
            return sl.words[1];
        };
        // Inside a pattern every line except "end" is a track, so top-level commands there are
        // treated as instrument names.
        if (open) {
            if (cmd == "end") {
                if (open->tracks.empty()) throw SynthError(line, "pattern '" + open->name + "' has no lines");
                open = nullptr;
            } else {
                // Tracks are parsed against the instruments declared so far.
                open->tracks.push_back(parseTrack(sl, t));
            }
            continue;
        }
        if (cmd == "tempo") t.tempo = toNumberIn(single("tempo"), line, "tempo", 30, 300);
        else if (cmd == "meter") t.beatsPerBar = int(toNumberIn(single("meter"), line, "meter", 1, 12));
        else if (cmd == "swing") t.swing = toNumberIn(single("swing"), line, "swing", 0.5, 0.75);
        else if (cmd == "humanise") t.humanise = toNumberIn(single("humanise"), line, "humanise", 0, 3);
        else if (cmd == "seed") t.seed = uint32_t(toNumberIn(single("seed"), line, "seed", 0, 1e9));
        else if (cmd == "reverb") {
            if (sl.words.size() != 3) throw SynthError(line, "reverb is written: reverb <mix 0..1> <size 0..1>");
            t.reverbMix = toNumberIn(sl.words[1], line, "reverb mix", 0, 1);
            t.reverbSize = toNumberIn(sl.words[2], line, "reverb size", 0, 1);
        } else if (cmd == "instrument") {
            Instrument in = parseInstrument(sl);
            if (findInstrument(t, in.name)) throw SynthError(line, "instrument '" + in.name + "' is declared twice");
            t.instruments.push_back(in);
        } else if (cmd == "pattern") {
            if (sl.words.size() != 3) throw SynthError(line, "pattern is written: pattern <name> <bars>");
            Pattern p;
            p.name = sl.words[1];
            p.bars = int(toNumberIn(sl.words[2], line, "pattern bars", 1, 64));
            p.line = line;
            if (t.patterns.count(p.name)) throw SynthError(line, "pattern '" + p.name + "' is defined twice");
            // open points into the std::map; map elements keep their address when later patterns
            // are added.
            open = &t.patterns.emplace(p.name, p).first->second;
            openLine = line;
        } else if (cmd == "song") {
            for (std::size_t i = 1; i < sl.words.size(); ++i) {
                std::string w = sl.words[i];
                SongItem item;
                // A "+" or "-" splits off a transposition: "A-5" plays pattern "A" 5 semitones
                // down, so pattern names containing + or - cannot be used here.
                const std::size_t sign = w.find_first_of("+-");
                if (sign != std::string::npos) {
                    item.transpose = int(toNumberIn(w.substr(sign), line, "transposition", -24, 24));
                    w.resize(sign);
                }
                if (!t.patterns.count(w))
                    throw SynthError(line, "song names pattern '" + w + "', which is not defined above");
                item.pattern = w;
                // Several song lines append to one running order.
                t.song.push_back(item);
            }
        } else if (cmd == "end") {
            throw SynthError(line, "'end' without a pattern");
        } else {
            throw SynthError(line,
                             "unknown command '" + cmd +
                                 "' (tempo, meter, swing, humanise, seed, reverb, instrument, pattern, song)");
        }
    }
    // The error points at the line that opened the unclosed pattern.
    if (open) throw SynthError(openLine, "pattern '" + open->name + "' is not closed with 'end'");
    if (t.song.empty()) throw SynthError(0, "the tune has no 'song' line");
    return t;
}

double tuneSeconds(const Tune& t) {
    double bars = 0;
    // Parsing guarantees every song item names an existing pattern. Example: 8 bars of 4 beats at
    // tempo 120 gives 8*4*0.5 = 16 s.
    for (const SongItem& s : t.song) bars += t.patterns.at(s.pattern).bars;
    return bars * t.beatsPerBar * 60.0 / t.tempo;
}

std::vector<float> renderTune(const Tune& t) {
    const double beat = 60.0 / t.tempo;
    const double bar = beat * t.beatsPerBar;
    // total is the number of frames per channel. It is above 0 because a song has at least one
    // pattern of at least one bar.
    const std::size_t total = std::size_t(std::llround(tuneSeconds(t) * kRate));
    std::vector<double> left(total, 0.0), right(total, 0.0), send(total, 0.0);
    // Sound noise and timing jitter use separate generators, so changing one does not change the
    // other.
    Noise noise(t.seed), jitter(t.seed * 31 + 5);
    std::vector<float> note;
    double at = 0;
    for (const SongItem& item : t.song) {
        const Pattern& p = t.patterns.at(item.pattern);
        const double length = p.bars * bar;
        for (const Track& tr : p.tracks) {
            // parseTrack only accepts declared instruments, so this lookup finds one.
            const Instrument& in = *findInstrument(t, tr.instrument);
            // Example: one 4/4 bar at 120 bpm is 2 s, so 8 steps make 0.25 s, half a beat.
            const double step = length / tr.stepCount;
            const double gain = std::pow(10.0, in.gainDb / 20.0) * typeTrim(in.type);
            // Constant-power pan: -1 gives √2 left and 0 right; 0 gives 1 and 1.
            const double angle = (in.pan + 1) * kPi / 4;
            const double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
            for (const Hit& h : tr.hits) {
                double start = at + h.step * step;
                // Swing delays odd eighth steps by (swing-0.5)·beat, and odd sixteenth steps by
                // half that. Swing 0.6 at 120 bpm moves an eighth 0.05 s later.
                if (std::fabs(step - beat / 2) < 1e-9 && h.step % 2 == 1) start += (t.swing - 0.5) * beat;
                if (std::fabs(step - beat / 4) < 1e-9 && h.step % 2 == 1) start += (t.swing - 0.5) * beat / 2;
                // humanise scales both the timing and the velocity jitter; 0 turns both off.
                start += jitter.next() * 0.004 * t.humanise;
                const double vel = std::clamp(h.velocity * (1 + jitter.next() * 0.07 * t.humanise), 0.05, 1.1);
                // Notes hold 95% of their steps so repeated notes stay separate.
                const double dur = h.steps * step * 0.95;
                for (std::size_t k = 0; k < h.pitches.size(); ++k) {
                    const bool drums = in.type == "drums";
                    // Drum letters are never transposed.
                    const int pitch = drums ? h.pitches[k] : h.pitches[k] + item.transpose;
                    // Chords roll a little from the bottom, like a hand on the keys.
                    const double roll = h.pitches.size() > 1 && !drums ? double(k) * 0.008 : 0.0;
                    renderHit(in, pitch, dur, vel, noise, note);
                    long long s0 = std::llround((start + roll) * kRate);
                    // A start before zero, from jitter, or past the end wraps round. Note samples
                    // wrap at total too, so tails ring into the beginning.
                    s0 %= (long long)total;
                    if (s0 < 0) s0 += (long long)total;
                    std::size_t pos = std::size_t(s0);
                    for (float v : note) {
                        const double x = v * gain;
                        left[pos] += x * gl;
                        right[pos] += x * gr;
                        // The reverb send is taken before panning and scaled by the instrument's
                        // own reverb amount.
                        send[pos] += x * in.reverb;
                        if (++pos == total) pos = 0;
                    }
                }
            }
        }
        at += length;
    }
    // The room runs once to fill up with the song's end, then again for real,
    // so its tail at the end carries on into the start.
    Reverb room(t.reverbSize);
    double l = 0, r = 0;
    // The first pass's output is thrown away; it only leaves the room holding the end's tail.
    for (std::size_t i = 0; i < total; ++i) room.process(send[i], l, r);
    std::vector<float> out(total * 2);
    for (std::size_t i = 0; i < total; ++i) {
        room.process(send[i], l, r);
        // The wet signal is scaled by three times the mix.
        out[2 * i] = float(left[i] + t.reverbMix * 3 * l);
        out[2 * i + 1] = float(right[i] + t.reverbMix * 3 * r);
    }
    return out;
}

void normaliseMusic(std::vector<float>& stereo) {
    const Levels lv = measure(stereo, 2, kRate);
    // Near-silent audio is left alone, since measure gives -200 dB for silence and the gain would
    // be huge.
    if (lv.rmsDb <= -150) return;
    // Example: an RMS of -25 dB gives 10^(6/20), about 2×.
    const double gain = std::pow(10.0, (kMusicRmsDb - lv.rmsDb) / 20.0);
    const double ceiling = std::pow(10.0, -1.6 / 20.0);
    for (float& s : stereo) {
        const double u = s * gain / ceiling;
        const double a = std::fabs(u);
        // Below 0.7 of the ceiling (-1.6 dBFS, about 0.832) samples pass unchanged. Above it the
        // tanh curve approaches but never reaches the ceiling, so output stays under -1 dBFS.
        const double limited = a < 0.7 ? a : 0.7 + 0.3 * std::tanh((a - 0.7) / 0.3);
        s = float(std::copysign(limited, u) * ceiling);
    }
}

}  // namespace synth
