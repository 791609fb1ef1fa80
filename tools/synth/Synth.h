// Sound synthesis for the game's effects and music: parsers for the textual
// recipes (.sfx) and compositions (.tune), renderers, and file writers.
#ifndef BRISKLANE_TOOLS_SYNTH_SYNTH_H
#define BRISKLANE_TOOLS_SYNTH_SYNTH_H

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

// A problem in a source file; line is 1-based, 0 when no line applies.
class SynthError : public std::runtime_error {
public:
    SynthError(int line, const std::string& message);
    int line() const { return line_; }
    const std::string& detail() const { return detail_; }

private:
    int line_;
    std::string detail_;
};

// ---- shared notation ----

// "A4" -> 69, "C#3", "Eb2", "B-1"; returns false for anything else.
bool parseNote(const std::string& text, int& midi);
// A frequency: Hz ("440") or a note name ("A4").
bool parseFrequency(const std::string& text, double& hz);
double midiToHz(double midi);
// Semitone offsets of a chord quality after the colon ("m7", "maj7", "7b9", ...).
bool chordIntervals(const std::string& quality, std::vector<int>& out);

// ---- effects ----

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, LowPass1, HighPass1, LowPass, HighPass, BandPass };

struct Layer {
    int line = 0;
    Wave wave = Wave::Sine;
    double freq = 440, freqTo = 0;  // freqTo 0: no sweep
    double sweepTime = 0;  // 0: over the layer's duration
    bool linearSweep = false;
    double start = 0, duration = 0.1;
    double attack = 0.002, decay = 0.05, sustain = 1.0, release = 0.05;
    double gainDb = 0;
    double duty = 0.5;
    FilterKind filter = FilterKind::None;
    double cutoff = 1000, cutoffTo = 0, q = 0.707;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
    double fmRatio = 0, fmIndex = 0;
    std::vector<double> notes;  // arpeggio frequencies; empty: freq alone
    double noteStep = 0.08;
    int repeat = 1;
    double repeatInterval = 0.2, repeatGainDb = 0, repeatPitch = 0;
    double pan = 0;
};

struct Effect {
    std::string name;
    std::vector<Layer> layers;
    double peakDb = -1.5;
    double length = 0;  // 0: until the sound dies away
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    double reverbMix = 0, reverbSize = 0.6;
    uint32_t seed = 1;
};

Effect parseEffect(const std::string& text, const std::string& name);
// Mono samples at kRate, normalised to the effect's peak, faded at both ends.
std::vector<float> renderEffect(const Effect& effect);

// ---- music ----

struct Instrument {
    std::string name;
    std::string type;  // bass, pizz, piano, vibes, trumpet, pad, drums
    double gainDb = 0, pan = 0, reverb = 0.2;
    int octave = 4;  // centre of chord voicings
    int line = 0;
};

// One struck note, chord or drum combination of a track.
struct Hit {
    std::vector<int> pitches;  // MIDI notes, or drum letters for a kit
    double velocity = 0.8;
    int step = 0;  // where it starts
    int steps = 1;  // how long it holds, ties included
    bool chord = false;  // pitches came from a chord symbol (voiced by the player)
};

struct Track {
    std::string instrument;
    std::vector<Hit> hits;
    int stepCount = 0;  // the pattern is divided into this many equal steps
    int line = 0;
};

struct Pattern {
    std::string name;
    int bars = 1;
    std::vector<Track> tracks;
    int line = 0;
};

struct SongItem {
    std::string pattern;
    int transpose = 0;
};

struct Tune {
    std::string name;
    double tempo = 120;
    int beatsPerBar = 4;
    double swing = 0.5;
    double reverbMix = 0.18, reverbSize = 0.7;
    double humanise = 1.0;
    uint32_t seed = 7;
    std::vector<Instrument> instruments;
    std::map<std::string, Pattern> patterns;
    std::vector<SongItem> song;
};

Tune parseTune(const std::string& text, const std::string& name);
double tuneSeconds(const Tune& tune);
// Interleaved stereo at kRate. The end runs straight on into the start: notes
// and reverb that ring past the end wrap around to the beginning.
std::vector<float> renderTune(const Tune& tune);
// Scales to the shared music loudness (RMS) with a soft limit below -1 dBFS.
void normaliseMusic(std::vector<float>& stereo);

constexpr double kMusicRmsDb = -19.0;
constexpr double kMaxPeakDb = -1.0;

// ---- measuring ----

struct Levels {
    double seconds = 0, peakDb = -200, rmsDb = -200;
};
Levels measure(const std::vector<float>& samples, int channels, int rate);

}  // namespace synth

#endif
