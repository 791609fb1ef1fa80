// Every synthesised sound in the pack root: it decodes through the game's
// sound layer, is audible, has a sensible length, peaks below -1 dBFS, does not
// click, and the music loops without a seam.
#include "Synth.h"

#include "platform/Mixer.h"
#include "platform/SoundDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kPackRoot = BRISKLANE_PACKROOT;
const fs::path kAssets = BRISKLANE_ASSETS;

const char* const kMusic[] = {"musicMenu", "music1", "music2", "music3", "musicBoss", "musicSpeed", "musicFinger"};
const char* const kNamedClips[] = {"sFingerSuspect",     "sSolvedMeta", "sFailedMeta",
                                   "sLevelCompleteStat", "sClueTray",   "sMenuSign"};
const std::set<int> kUnusedPositions = {5, 13, 14, 18, 19, 21};

std::vector<std::string> soundList() {
    std::ifstream in(kAssets / "sounds" / "soundlist.txt");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        names.push_back(line.substr(start, line.find_first_of(" \t#", start) - start));
    }
    return names;
}

platform::Pcm decodeItem(const std::string& name, platform::ByteBuffer* bytesOut = nullptr) {
    platform::ByteBuffer bytes;
    platform::Pcm pcm;
    EXPECT_TRUE(platform::readWholeFile((kPackRoot / name).string(), bytes)) << name;
    EXPECT_TRUE(platform::decodeSample(bytes.data(), bytes.size(), pcm)) << name;
    if (bytesOut) *bytesOut = std::move(bytes);
    return pcm;
}

double channelRmsDb(const platform::Pcm& pcm, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t f = from; f < to; ++f)
        for (int c = 0; c < pcm.channels; ++c) {
            const double s = pcm.samples[f * std::size_t(pcm.channels) + std::size_t(c)];
            sum += s * s;
        }
    return 10 * std::log10(std::max(sum / double((to - from) * std::size_t(pcm.channels)), 1e-20));
}

// Whether playing the PCM in a loop is free of a jump where the end meets the
// start: the step across the seam, in value and in slope, is no larger than the
// steps the waveform takes on its own around the seam, and neither side of it
// has faded out.
::testing::AssertionResult loopsSeamlessly(const platform::Pcm& pcm) {
    const std::size_t n = pcm.frames(), ch = std::size_t(pcm.channels);
    const std::size_t window = std::min<std::size_t>(n / 4, std::size_t(pcm.rate) / 20);
    if (window < 8) return ::testing::AssertionFailure() << "too short";
    auto at = [&](std::size_t frame, std::size_t c) { return double(pcm.samples[frame * ch + c]); };
    // The waveform's own steps right beside the seam, in value and in slope.
    const std::size_t near = 32;
    for (std::size_t c = 0; c < ch; ++c) {
        double step = 0, bend = 0;
        auto look = [&](std::size_t first, std::size_t last) {
            for (std::size_t f = first + 2; f < last; ++f) {
                step = std::max(step, std::fabs(at(f, c) - at(f - 1, c)));
                bend = std::max(bend, std::fabs(at(f, c) - 2 * at(f - 1, c) + at(f - 2, c)));
            }
        };
        look(n - near, n);
        look(0, near);
        const double seamStep = std::fabs(at(0, c) - at(n - 1, c));
        const double seamBend = std::fabs(at(0, c) - 2 * at(n - 1, c) + at(n - 2, c));
        if (seamStep > step * 1.5 + 1e-4)
            return ::testing::AssertionFailure() << "channel " << c << ": seam step " << seamStep << " > " << step;
        if (seamBend > bend * 1.5 + 1e-4)
            return ::testing::AssertionFailure() << "channel " << c << ": seam bend " << seamBend << " > " << bend;
    }
    // A downbeat may well be louder than the bar before it, but neither side of
    // the seam may fade away: that would be a gap each time round.
    const double whole = channelRmsDb(pcm, 0, n);
    const double tail = channelRmsDb(pcm, n - window, n), head = channelRmsDb(pcm, 0, window);
    if (tail < whole - 20 || head < whole - 20)
        return ::testing::AssertionFailure()
            << "level at the seam drops to " << tail << " / " << head << " dB against " << whole << " dB overall";
    return ::testing::AssertionSuccess();
}

TEST(SoundSeamCheck, TellsAJumpFromAContinuation) {
    platform::Pcm pcm;
    pcm.rate = 44100;
    pcm.channels = 1;
    // 100 whole periods of 441 Hz: the end runs on into the start.
    for (int i = 0; i < 10000; ++i) pcm.samples.push_back(float(0.5 * std::sin(2 * M_PI * 441 * i / 44100.0)));
    EXPECT_TRUE(loopsSeamlessly(pcm));
    // Cut half a period short: the loop jumps.
    platform::Pcm cut = pcm;
    cut.samples.resize(10000 - 25);
    EXPECT_FALSE(loopsSeamlessly(cut));
    // A fade-out to silence followed by a loud start is a level jump.
    platform::Pcm faded = pcm;
    for (std::size_t i = 5000; i < 10000; ++i) faded.samples[i] *= float(10000 - i) / 5000.0f * 0.01f;
    EXPECT_FALSE(loopsSeamlessly(faded));
}

TEST(SoundList, HasTwentyEightDistinctItemsEachWithARecipe) {
    const std::vector<std::string> names = soundList();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 28u);
    for (const std::string& name : names) {
        EXPECT_TRUE(fs::exists(kAssets / "sounds" / (name + ".sfx"))) << name;
        EXPECT_GT(name.size(), 2u) << name;
    }
    EXPECT_EQ(names[1], "sSelect");
}

struct EffectCase {
    std::string name;
    double minSeconds, maxSeconds;
    bool quiet;  // placeholders may be soft
};

std::vector<EffectCase> effectCases() {
    std::vector<EffectCase> out;
    const std::vector<std::string> list = soundList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool unused = kUnusedPositions.count(int(i)) > 0;
        out.push_back({list[i], unused ? 0.02 : 0.04, unused ? 0.3 : 2.5, unused});
    }
    for (const char* n : kNamedClips) out.push_back({n, 0.05, 3.0, false});
    for (int i = 1; i <= 7; ++i) out.push_back({"sAmbient" + std::to_string(i), 1.5, 8.0, false});
    return out;
}

TEST(SoundEffects, DecodeAudibleShortCleanAndBelowMinusOneDb) {
    const auto cases = effectCases();
    ASSERT_EQ(cases.size(), 28u + 6u + 7u);
    std::set<std::string> contents;
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ByteBuffer bytes;
        const platform::Pcm pcm = decodeItem(c.name, &bytes);
        ASSERT_EQ(platform::detectSoundFormat(bytes.data(), bytes.size()), platform::SoundFormat::Wav);
        EXPECT_EQ(pcm.rate, 44100);
        EXPECT_EQ(pcm.channels, 1);
        const synth::Levels lv = synth::measure(pcm.samples, pcm.channels, pcm.rate);
        EXPECT_GE(lv.seconds, c.minSeconds);
        EXPECT_LE(lv.seconds, c.maxSeconds);
        EXPECT_LE(lv.peakDb, -1.0);
        EXPECT_GT(lv.peakDb, c.quiet ? -30.0 : -12.0);
        EXPECT_GT(lv.rmsDb, -50.0);
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_LT(std::fabs(pcm.samples.front()), 0.002f) << "clicks at the start";
        EXPECT_LT(std::fabs(pcm.samples.back()), 0.002f) << "clicks at the end";
        EXPECT_TRUE(contents.insert(std::string(bytes.begin(), bytes.end())).second) << "same sound as another";
    }
}

TEST(SoundEffects, LoadAsSamplesInTheMixerAndPlayAtAShiftedRate) {
    platform::Mixer mixer;
    ASSERT_TRUE(mixer.openOffline());
    for (const EffectCase& c : effectCases()) {
        platform::ByteBuffer bytes;
        ASSERT_TRUE(platform::readWholeFile((kPackRoot / c.name).string(), bytes)) << c.name;
        const int sample = mixer.loadSample(bytes.data(), bytes.size());
        ASSERT_NE(sample, 0) << c.name;
        EXPECT_EQ(mixer.sampleRate(sample), 44100) << c.name;
        mixer.freeSample(sample);
    }
    // The selection blip is played faster as the chain grows.
    platform::ByteBuffer bytes;
    ASSERT_TRUE(platform::readWholeFile((kPackRoot / "sSelect").string(), bytes));
    const int blip = mixer.loadSample(bytes.data(), bytes.size());
    const int channel = mixer.playSample(blip);
    ASSERT_GE(channel, 0);
    mixer.setFrequency(channel, int(44100 * (0.8 + 0.02 * 10)));
    std::vector<float> out(2 * 2048);
    mixer.renderFloat(out.data(), 2048);
    EXPECT_GT(synth::measure(out, 2, 44100).peakDb, -40.0);
    mixer.close();
}

struct MusicTrack {
    std::string name;
    platform::Pcm pcm;
    platform::ByteBuffer bytes;
};

const std::vector<MusicTrack>& musicTracks() {
    static const std::vector<MusicTrack> tracks = [] {
        std::vector<MusicTrack> out;
        for (const char* n : kMusic) {
            MusicTrack t;
            t.name = n;
            t.pcm = decodeItem(n, &t.bytes);
            out.push_back(std::move(t));
        }
        return out;
    }();
    return tracks;
}

TEST(SoundMusic, StereoLongLoudEnoughAndBelowMinusOneDb) {
    for (const MusicTrack& t : musicTracks()) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(platform::detectSoundFormat(t.bytes.data(), t.bytes.size()), platform::SoundFormat::OggVorbis);
        EXPECT_TRUE(platform::oggEndsCleanly(t.bytes.data(), t.bytes.size()));
        EXPECT_EQ(t.pcm.rate, 44100);
        EXPECT_EQ(t.pcm.channels, 2);
        const synth::Levels lv = synth::measure(t.pcm.samples, 2, t.pcm.rate);
        EXPECT_GE(lv.seconds, 60.0);
        EXPECT_LE(lv.seconds, 150.0);
        EXPECT_LE(lv.peakDb, -1.0);
        EXPECT_GT(lv.rmsDb, -30.0);
        // Silence inside the loop would be a gap in the music.
        const std::size_t second = std::size_t(t.pcm.rate);
        for (std::size_t f = 0; f + second <= t.pcm.frames(); f += second)
            EXPECT_GT(channelRmsDb(t.pcm, f, f + second), -45.0) << "quiet second at " << f / second << " s";
    }
}

TEST(SoundMusic, TracksShareOneLoudnessAndEffectsStandAboveIt) {
    double lo = 0, hi = -200;
    for (const MusicTrack& t : musicTracks()) {
        const double rms = synth::measure(t.pcm.samples, 2, t.pcm.rate).rmsDb;
        lo = std::min(lo, rms);
        hi = std::max(hi, rms);
    }
    EXPECT_LE(hi - lo, 2.0);
    // Every effect the game plays for an event peaks well above the music's average level.
    const std::vector<std::string> list = soundList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (kUnusedPositions.count(int(i))) continue;
        const platform::Pcm pcm = decodeItem(list[i]);
        EXPECT_GE(synth::measure(pcm.samples, 1, pcm.rate).peakDb - hi, 12.0) << list[i];
    }
}

TEST(SoundMusic, EveryTrackJoinsItsEndToItsStart) {
    int cutsCaught = 0;
    for (const MusicTrack& t : musicTracks()) {
        EXPECT_TRUE(loopsSeamlessly(t.pcm)) << t.name;
        // The check is sharp enough for real music: the same track with its
        // last few milliseconds cut off mostly fails it (a cut can happen to
        // land where the waveform matches, so not every one is caught).
        for (std::size_t cut : {97u, 331u, 613u}) {
            platform::Pcm shorter = t.pcm;
            shorter.samples.resize(shorter.samples.size() - 2 * cut);
            if (!loopsSeamlessly(shorter)) ++cutsCaught;
        }
    }
    EXPECT_GE(cutsCaught, int(std::size(kMusic)) * 3 * 3 / 4);
}

TEST(SoundMusic, StreamsLoopInTheMixer) {
    platform::Mixer mixer;
    ASSERT_TRUE(mixer.openOffline());
    const MusicTrack& t = musicTracks().front();
    const int stream = mixer.openStream(std::make_shared<const std::vector<uint8_t>>(t.bytes));
    ASSERT_NE(stream, 0);
    EXPECT_EQ(mixer.streamRate(stream), 44100);
    mixer.setStreamLooping(stream, true);
    ASSERT_GE(mixer.playStream(stream), 0);
    std::vector<float> out(2 * 4096);
    EXPECT_EQ(mixer.renderFloat(out.data(), 4096), 4096u);
    EXPECT_GT(synth::measure(out, 2, 44100).peakDb, -40.0);
    mixer.close();
}

}  // namespace
