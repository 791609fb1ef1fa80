// The synth's recipe and composition parsers: good sources parse, bad ones
// name the line and the problem; rendering keeps its promises.
#include "Synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BadSource {
    const char* text;
    int line;
    const char* message;  // a fragment the error must contain
};

// Calls parse on the case text; returning normally counts as a failure. A SynthError is checked
// for its line and its message fragment. Any other exception type leaves the test uncaught.
template <typename Parse>
void expectError(Parse parse, const BadSource& c) {
    try {
        parse(c.text);
        ADD_FAILURE() << "no error for:\n" << c.text;
    } catch (const synth::SynthError& e) {
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        if (c.line > 0) {
            EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ":", 0), 0u) << e.what();
        }
    }
}

// The expected numbers fit midi = 12 × (octave + 1) + pitch class: C#3 = 12×4+1 = 49 and B-1 =
// 12×0+11 = 11. Cb4 = 59 and B#3 = 60 show accidentals carry across the octave boundary. A missing
// octave, a two-digit octave, an unknown letter or accidental, or trailing text all fail.
TEST(SynthNotation, NotesChordsAndFrequencies) {
    const struct {
        const char* text;
        int midi;  // -1: not a note
    } notes[] = {{"A4", 69}, {"C4", 60}, {"C#3", 49}, {"Eb2", 39}, {"B-1", 11}, {"Cb4", 59}, {"B#3", 60},
                 {"H4", -1}, {"A", -1},  {"A10", -1}, {"Ax4", -1}, {"", -1},    {"A4x", -1}};
    for (const auto& n : notes) {
        int midi = -1;
        const bool ok = synth::parseNote(n.text, midi);
        EXPECT_EQ(ok, n.midi >= 0) << n.text;
        if (ok) {
            EXPECT_EQ(midi, n.midi) << n.text;
        }
    }
    // A frequency may be a note name (A4 gives 440) or a plain decimal; negative values and unit
    // suffixes are rejected.
    double hz = 0;
    ASSERT_TRUE(synth::parseFrequency("A4", hz));
    EXPECT_DOUBLE_EQ(hz, 440.0);
    ASSERT_TRUE(synth::parseFrequency("1234.5", hz));
    EXPECT_DOUBLE_EQ(hz, 1234.5);
    EXPECT_FALSE(synth::parseFrequency("-20", hz));
    EXPECT_FALSE(synth::parseFrequency("12k", hz));
    std::vector<int> iv;
    // m7b5 is root, minor third (3), flat fifth (6) and minor seventh (10); one stray trailing
    // character rejects the whole quality.
    ASSERT_TRUE(synth::chordIntervals("m7b5", iv));
    EXPECT_EQ(iv, (std::vector<int>{0, 3, 6, 10}));
    EXPECT_FALSE(synth::chordIntervals("m7b55", iv));
}

TEST(SynthEffectParser, ReadsEveryKindOfSetting) {
    const synth::Effect e = synth::parseEffect(
        "# a comment line\n"
        "peak -3   # trailing comment\n"
        "echo delay=0.1 feedback=0.3 mix=0.2\n"
        "layer wave=square freq=C#5 to=880 sweep=0.05 dur=0.2 adsr=0.01,0.1,0.5,0.2 duty=0.25\n"
        "layer wave=noise filter=bp:2000:3 fto=500 repeat=3,0.1 rgain=-2 notes=A4,E5 step=0.02 lin\n",
        "x");
    ASSERT_EQ(e.layers.size(), 2u);
    EXPECT_DOUBLE_EQ(e.peakDb, -3);
    EXPECT_DOUBLE_EQ(e.echoFeedback, 0.3);
    EXPECT_EQ(e.layers[0].wave, synth::Wave::Square);
    EXPECT_NEAR(e.layers[0].freq, 554.37, 0.01);
    EXPECT_DOUBLE_EQ(e.layers[0].sustain, 0.5);
    EXPECT_EQ(e.layers[0].line, 4);
    EXPECT_EQ(e.layers[1].filter, synth::FilterKind::BandPass);
    EXPECT_DOUBLE_EQ(e.layers[1].q, 3);
    EXPECT_EQ(e.layers[1].repeat, 3);
    EXPECT_EQ(e.layers[1].notes.size(), 2u);
    EXPECT_TRUE(e.layers[1].linearSweep);
}

TEST(SynthEffectParser, BadRecipesNameTheLine) {
    const BadSource cases[] = {
        {"peak -3\nlayer wave=sine\nlayer wave=sawtooth\n", 3, "unknown wave 'sawtooth'"},
        {"layer freq=Q4\n", 1, "'Q4' is neither a frequency"},
        {"\n\nlayer adsr=0.1,0.2\n", 3, "adsr takes 4"},
        {"layer adsr=0.1,0.2,1.5,0.1\n", 1, "sustain"},
        {"layer filter=notch:100\n", 1, "unknown filter 'notch'"},
        {"layer filter=lp\n", 1, "kind:cutoff"},
        {"layer dur=-1\n", 1, "dur must be between"},
        {"layer wave=sine bogus=1\n", 1, "unknown layer setting 'bogus'"},
        {"layer sine\n", 1, "expected key=value"},
        {"layer\npeak 0\n", 2, "peak must be between"},
        {"layer\necho delay=0.1 feedback=1.5\n", 2, "echo feedback"},
        {"layer\nvolume 3\n", 2, "unknown command 'volume'"},
        {"layer repeat=2.5,0.1\n", 1, "whole number"},
        {"layer gain=loud\n", 1, "'loud' is not a number"},
        {"# only a comment\n", 0, "no layer"},
    };
    for (const auto& c : cases) expectError([](const char* t) { synth::parseEffect(t, "bad"); }, c);
}

// peak -6 scales the whole mix so its peak lands at -6 dB. The saw ends at 0.3 s but the noise
// layer runs from 0.5 to 0.6 s, so the length must exceed 0.6 s, with under 0.2 s of trailing
// margin.
TEST(SynthEffectRender, PeakFadesAndLength) {
    const synth::Effect e = synth::parseEffect(
        "peak -6\nlayer wave=saw freq=220 dur=0.3 adsr=0,0.1,1,0\nlayer wave=noise start=0.5 dur=0.1\n", "x");
    const std::vector<float> pcm = synth::renderEffect(e);
    const synth::Levels lv = synth::measure(pcm, 1, synth::kRate);
    EXPECT_NEAR(lv.peakDb, -6, 0.01);
    // An instant attack and release still start and end at silence.
    EXPECT_EQ(pcm.front(), 0.0f);
    EXPECT_EQ(pcm.back(), 0.0f);
    // The later layer is part of the sound: at least up to 0.6 s.
    EXPECT_GT(lv.seconds, 0.6);
    EXPECT_LT(lv.seconds, 0.8);
}

// At tempo 120 a bar lasts 2 s. The pattern header's number is its bar count, so the song A, B (2
// bars, shifted down 2), A spans 4 bars, or 8 s. '|' separators add no steps: bass has 4 steps and
// piano 8; '-' ties to the previous note and '.' rests.
const char* kTune =
    "tempo 120\n"
    "instrument b bass\n"
    "instrument p piano octave=4\n"
    "instrument k drums\n"
    "pattern A 1\n"
    "  b | C2 - G2 . |\n"
    "  p | . . . . . . . F:maj7 |\n"
    "  k | k h s h |\n"
    "end\n"
    "pattern B 2\n"
    "  b C2 . . .\n"
    "end\n"
    "song A B-2 A\n";

TEST(SynthTuneParser, ReadsPatternsChordsAndSong) {
    const synth::Tune t = synth::parseTune(kTune, "t");
    EXPECT_EQ(t.instruments.size(), 3u);
    ASSERT_EQ(t.song.size(), 3u);
    EXPECT_EQ(t.song[1].pattern, "B");
    EXPECT_EQ(t.song[1].transpose, -2);
    EXPECT_DOUBLE_EQ(synth::tuneSeconds(t), 8.0);  // four bars of 2 s
    const synth::Pattern& a = t.patterns.at("A");
    ASSERT_EQ(a.tracks.size(), 3u);
    const synth::Track& bass = a.tracks[0];
    EXPECT_EQ(bass.stepCount, 4);
    ASSERT_EQ(bass.hits.size(), 2u);
    EXPECT_EQ(bass.hits[0].steps, 2);  // C2 tied over the next step
    // Steps are zero-based: C2 at 0, its tie at 1, G2 at 2, a rest at 3.
    EXPECT_EQ(bass.hits[1].step, 2);
    const synth::Track& piano = a.tracks[1];
    ASSERT_EQ(piano.hits.size(), 1u);
    // Step 7 is the eighth and last step of the piano line.
    EXPECT_EQ(piano.hits[0].step, 7);
    // F A C E voiced around octave 4.
    EXPECT_EQ(piano.hits[0].pitches, (std::vector<int>{60, 64, 65, 69}));
    // A drum hit stores the drum's letter as its character code in pitches.
    EXPECT_EQ(a.tracks[2].hits[0].pitches, std::vector<int>{'k'});
}

// An unclosed pattern is reported at its opening line (2), not at the end of the text. An empty
// pattern is reported at its 'end' line (3), and an undefined song entry at the song line (5).
TEST(SynthTuneParser, BadCompositionsNameTheLine) {
    const BadSource cases[] = {
        {"tempo fast\n", 1, "'fast' is not a number"},
        {"tempo 500\n", 1, "tempo must be between"},
        {"instrument x kazoo\n", 1, "unknown instrument type 'kazoo'"},
        {"instrument x bass\ninstrument x piano\n", 2, "declared twice"},
        {"instrument x bass loud=1\n", 1, "unknown instrument setting 'loud'"},
        {"instrument x bass\npattern A 1\n  y C2\nend\n", 3, "unknown instrument 'y'"},
        {"instrument x bass\npattern A 1\n  x C2 - Q9\nend\n", 3, "'Q9' is not a note"},
        {"instrument x bass\npattern A 1\n  x - C2\nend\n", 3, "a tie '-' needs a note"},
        {"instrument x piano\npattern A 1\n  x C:m13\nend\n", 3, "unknown chord quality 'm13'"},
        {"instrument x piano\npattern A 1\n  x H:m7\nend\n", 3, "needs a root"},
        {"instrument x drums\npattern A 1\n  x k+z\nend\n", 3, "is not a drum"},
        {"instrument x bass\npattern A 1\n  x C2\n", 2, "not closed with 'end'"},
        {"instrument x bass\npattern A 1\nend\n", 3, "has no lines"},
        {"instrument x bass\npattern A 1\n  x C2\nend\nsong A B\n", 5, "pattern 'B', which is not defined"},
        {"end\n", 1, "'end' without a pattern"},
        {"instrument x bass\npattern A 1\n  x C2\nend\n", 0, "no 'song' line"},
        {"swing 0.9\n", 1, "swing must be between"},
        {"loop 3\n", 1, "unknown command 'loop'"},
    };
    for (const auto& c : cases) expectError([](const char* t) { synth::parseTune(t, "bad"); }, c);
}

TEST(SynthTuneRender, NotesRingingPastTheEndWrapToTheStart) {
    // One bar; the only note is a piano chord on the last eighth, so any sound
    // in the first tenth of a second is its tail coming round.
    const synth::Tune t = synth::parseTune(
        "tempo 120\nreverb 0 0.5\ninstrument p piano\npattern A 1\n  p . . . . . . . C:maj\nend\nsong A\n", "t");
    const std::vector<float> pcm = synth::renderTune(t);
    // Stereo interleaved: 2 channels × 2 s × kRate samples, exactly one bar with no tail appended.
    // Sound still ringing at the end therefore has to fold back into the start.
    ASSERT_EQ(pcm.size(), std::size_t(2 * 2 * synth::kRate));
    double head = 0, middle = 0;
    // head reads the left channel over 0 to 0.1 s; middle reads it over 0.5 to 0.6 s. Nothing
    // sounds at 0.5 to 0.6 s, so that stretch must be exactly zero.
    for (std::size_t i = 0; i < std::size_t(0.1 * synth::kRate); ++i) {
        head = std::max(head, double(std::fabs(pcm[2 * i])));
        middle = std::max(middle, double(std::fabs(pcm[2 * (i + synth::kRate / 2)])));
    }
    EXPECT_GT(head, 0.01);
    EXPECT_EQ(middle, 0.0);
}

// Each buffer of 2 × kRate samples is one second of stereo. quiet is a faint sine that must be
// raised to kMusicRmsDb. loud has a full-scale spike every 4000 samples over a 0.3 background, and
// those spikes must come out at or below kMaxPeakDb.
TEST(SynthTuneRender, NormalisesLoudnessAndKeepsPeaksDown) {
    std::vector<float> quiet(2 * synth::kRate), loud(2 * synth::kRate);
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        quiet[i] = float(0.01 * std::sin(i * 0.01));
        loud[i] = float((i % 4000 == 0 ? 1.0 : 0.3) * std::sin(i * 0.013));
    }
    synth::normaliseMusic(quiet);
    synth::normaliseMusic(loud);
    EXPECT_NEAR(synth::measure(quiet, 2, synth::kRate).rmsDb, synth::kMusicRmsDb, 0.5);
    EXPECT_LE(synth::measure(loud, 2, synth::kRate).peakDb, synth::kMaxPeakDb);
}

}  // namespace
