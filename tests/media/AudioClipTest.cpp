/*
 * Tests AudioClip by driving clips through play, loop, pause, stop, free and fades, then rendering
 * the shared mixer offline and checking the left channel's RMS or zero crossings to see what was
 * actually heard. Names starting with '+' resolve to entries of the pack that SetUp registers;
 * other names are file paths. Each fixture test starts offline sound, and TearDown releases the
 * resource files and stops sound. The SoundStartup tests call initSound with injected wait,
 * start-attempt and device-count callbacks, and call startSound with SDL_AUDIODRIVER set through
 * ScopedEnv.
 */
#include "media/AudioClip.h"

#include "media/ResourceFile.h"
#include "platform/MixMath.h"
#include "../platform/MixerFixtures.h"
#include "PackTestUtil.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::Mixer;
using namespace soundfixtures;
namespace mm = platform::mixmath;

namespace {

// Seconds of output rendered after each fade tick, so each RMS reading reflects one volume step.
constexpr double kTick = 0.04;

// Output is interleaved stereo read with a stride of 2; the right channel starts one sample in, so
// it has one fewer sample to walk.
double leftRms(const std::vector<int16_t>& s) { return mm::rms(s.data(), s.size(), 2); }
double rightRms(const std::vector<int16_t>& s) { return mm::rms(s.data() + 1, s.size() - 1, 2); }
std::size_t leftCrossings(const std::vector<int16_t>& s) { return mm::zeroCrossings(s.data(), s.size(), 2); }
// Rendering advances playback, so calls whose result is discarded, such as mixed(0.2), only move
// time forward.
std::vector<int16_t> mixed(double seconds) { return render(Mixer::shared(), seconds); }

// Sound started offline, and a pack holding a sample, a stream, a module and
// damaged copies of each.
class AudioClipTest : public ::testing::Test {
protected:
    // Each sound is a 441 Hz tone lasting 0.5 s at 22050 Hz. The damaged copies keep the first
    // third of the WAV, the first half of the Ogg and the first 1500 bytes of the module.
    void SetUp() override {
        ASSERT_TRUE(startSoundOffline());
        wav = sineWav(22050, 441, 0.5);
        ogg = sineOgg(22050, 441, 0.5);
        mod = tinyMod();
        wavPath = dir.file("beep.wav");
        testsupport::writeFile(wavPath, wav);
        testsupport::writeFile(dir.file("Sounds.bin"),
                               packtest::makePack({
                                   {"beep.wav", wav},
                                   {"theme.ogg", ogg},
                                   {"tune.mod", mod},
                                   {"cut.wav", platform::ByteBuffer(wav.begin(), wav.begin() + wav.size() / 3)},
                                   {"cut.ogg", platform::ByteBuffer(ogg.begin(), ogg.begin() + ogg.size() / 2)},
                                   {"cut.mod", platform::ByteBuffer(mod.begin(), mod.begin() + 1500)},
                               }));
        // Registering the pack is what lets the '+name' clips below find their data.
        ResourceFile::addResourceFile(lang::String(dir.file("Sounds.bin").c_str()));
    }
    void TearDown() override {
        ResourceFile::releaseAll();
        stopSound();
    }
    testsupport::TempDir dir;
    platform::ByteBuffer wav, ogg, mod;
    std::string wavPath;
};

// Frees the clip's reference at scope exit.
struct Clip {
    // Each Clip owns one new AudioClip and releases it when the wrapper goes out of scope, so
    // every loop iteration gets a fresh clip.
    Clip(const char* name, int kind) : p(new AudioClip(lang::String(name), kind)) {}
    ~Clip() { p->release(); }
    AudioClip* operator->() const { return p; }
    AudioClip* p;
};

}  // namespace

// The Ogg loads both as a whole sample and as a stream. Music reports a default frequency of 0,
// while the sampled kinds report the 22050 Hz they were written at.
TEST_F(AudioClipTest, LoadsEachKindFromThePackAndFiles) {
    struct Case {
        const char* name;
        int kind;
        int defaultFrequency;
    };
    const Case cases[] = {
        {"+beep.wav", AudioClip::KIND_SAMPLE, 22050},
        {"+theme.ogg", AudioClip::KIND_SAMPLE, 22050},
        {"+theme.ogg", AudioClip::KIND_STREAM, 22050},
        {"+tune.mod", AudioClip::KIND_MUSIC, 0},
    };
    for (const Case& c : cases) {
        Clip clip(c.name, c.kind);
        ASSERT_TRUE(clip->hasHandle()) << c.name;
        EXPECT_FALSE(clip->isLoadFailed());
        EXPECT_EQ(clip->getDefaultFrequency(), c.defaultFrequency) << c.name;
        clip->play();
        EXPECT_TRUE(clip->isPlaying()) << c.name;
        EXPECT_GT(leftRms(mixed(0.3)), 1000.0) << c.name;
        clip->stop();
        EXPECT_FALSE(clip->isPlaying()) << c.name;
        // Once stopped, the next 0.05 s must be pure silence, so nothing from this case leaks into
        // the next one.
        EXPECT_EQ(leftRms(mixed(0.05)), 0.0) << c.name;
    }
    Clip file(wavPath.c_str(), AudioClip::KIND_SAMPLE);
    EXPECT_TRUE(file->hasHandle());
    Clip fileStream(wavPath.c_str(), AudioClip::KIND_STREAM);  // streams are Ogg Vorbis only
    EXPECT_TRUE(fileStream->isLoadFailed());
}

// Covers a missing entry, truncated data of each format, a wrong kind for the data (WAV as music,
// module as stream), a missing absolute path and a relative path. Every failed clip must ignore
// play, loop and setVolume and report channel -1.
TEST_F(AudioClipTest, MissingOrDamagedSoundsFailWithoutRetrying) {
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {
        {"+nothing.wav", AudioClip::KIND_SAMPLE}, {"+cut.wav", AudioClip::KIND_SAMPLE},
        {"+cut.ogg", AudioClip::KIND_SAMPLE},     {"+cut.ogg", AudioClip::KIND_STREAM},
        {"+cut.mod", AudioClip::KIND_MUSIC},      {"+beep.wav", AudioClip::KIND_MUSIC},
        {"+tune.mod", AudioClip::KIND_STREAM},    {"/no/such/file.wav", AudioClip::KIND_SAMPLE},
        {"beep.wav", AudioClip::KIND_SAMPLE},  // relative to the current directory, not there
    };
    for (const Case& c : cases) {
        Clip clip(c.name, c.kind);
        EXPECT_FALSE(clip->hasHandle()) << c.name;
        EXPECT_TRUE(clip->isLoadFailed()) << c.name;
        clip->play();
        clip->loop();
        clip->setVolume(100);
        EXPECT_FALSE(clip->isPlaying()) << c.name;
        EXPECT_EQ(clip->getChannel(), -1) << c.name;
        EXPECT_EQ(leftRms(mixed(0.05)), 0.0) << c.name;
    }
}

// A second play must produce the same first 0.05 s bit for bit. It does so on a new channel, and
// the old channel no longer plays.
TEST_F(AudioClipTest, PlayingTwiceRestartsFromTheBeginning) {
    Clip clip("+beep.wav", AudioClip::KIND_SAMPLE);
    clip->play();
    const auto first = mixed(0.05);
    mixed(0.2);
    const int firstChannel = clip->getChannel();
    clip->play();
    EXPECT_EQ(mixed(0.05), first);
    EXPECT_NE(firstChannel, clip->getChannel());
    EXPECT_FALSE(Mixer::shared().isPlaying(firstChannel));
}

// Fading from 200 to 0 over 10 ticks moves the volume 20 per tick. For example, after tick 3 the
// volume is 140 and the RMS is expected at 0.7 of the level at 200, within 1%. tick returns true
// while the fade goes on and false on its last step and after it.
TEST_F(AudioClipTest, VolumeFadeStepsEveryTickAndPausesAtTheEnd) {
    const auto longWav = sineWav(44100, 1000, 5.0);
    testsupport::writeFile(dir.file("long.wav"), longWav);
    Clip clip(dir.file("long.wav").c_str(), AudioClip::KIND_SAMPLE);
    clip->setVolume(200);
    clip->play();
    const double at200 = leftRms(mixed(kTick));
    clip->fadeVolume(0, 10, 1);
    for (int t = 1; t <= 9; ++t) {
        EXPECT_TRUE(clip->tick(t)) << t;
        EXPECT_EQ(clip->getVolume(), 200 - 20 * t);
        EXPECT_NEAR(leftRms(mixed(kTick)), at200 * (200 - 20 * t) / 200.0, at200 * 0.01) << t;
    }
    EXPECT_FALSE(clip->tick(10));
    EXPECT_EQ(clip->getVolume(), 0);
    // With pauseAtEnd set to 1, reaching the target pauses the channel instead of leaving it
    // playing silently.
    EXPECT_TRUE(Mixer::shared().isPaused(clip->getChannel()));
    EXPECT_EQ(leftRms(mixed(kTick)), 0.0);
    EXPECT_FALSE(clip->tick(11));

    // Without pauseAtEnd the clip keeps playing at the target; ticks <= 0 sets at once.
    clip->loop();
    // The fade from 0 to 90 in three steps is driven by ticks 0, 1 and 2. The tick number passed
    // in is not required to start at 1.
    clip->fadeVolume(90, 3, 0);
    for (int t = 0; t < 3; ++t) clip->tick(t);
    EXPECT_EQ(clip->getVolume(), 90);
    EXPECT_FALSE(Mixer::shared().isPaused(clip->getChannel()));
    clip->fadeVolume(40, 0, 1);
    EXPECT_EQ(clip->getVolume(), 40);
    EXPECT_FALSE(clip->isFading());
}

// A clip with no volume set fades from 255. Two ticks to 55 means steps of 100, giving 155 and
// then 55.
TEST_F(AudioClipTest, FadeFromTheDefaultVolumeStartsAtFull) {
    Clip clip("+beep.wav", AudioClip::KIND_SAMPLE);
    clip->play();
    clip->fadeVolume(55, 2, 0);
    clip->tick(1);
    EXPECT_EQ(clip->getVolume(), 155);
    clip->tick(2);
    EXPECT_EQ(clip->getVolume(), 55);
}

// A 441 Hz tone crosses zero twice per cycle, so about 882 crossings per second at the normal
// rate. With factor 2 the channel runs at 44100 Hz, which gives about 1764 crossings per second.
TEST_F(AudioClipTest, FrequencyFactorScalesThePitch) {
    Clip clip("+beep.wav", AudioClip::KIND_SAMPLE);
    clip->play();
    const std::size_t normal = leftCrossings(mixed(0.4));
    clip->setFrequencyFactor(2.0f);
    EXPECT_EQ(Mixer::shared().frequency(clip->getChannel()), 44100);
    clip->play();  // the factor holds for the next play too
    EXPECT_EQ(Mixer::shared().frequency(clip->getChannel()), 44100);
    const std::size_t doubled = leftCrossings(mixed(0.2));
    EXPECT_NEAR(double(normal) / 0.4, 882.0, 8.0);
    EXPECT_NEAR(double(doubled) / 0.2, 1764.0, 16.0);

    // Four ticks take the frequency linearly from 44100 to 22050 in steps of 5512.5, giving
    // 38587.5, 33075, 27562.5 and 22050. The tolerance of 1 absorbs the half-hertz rounding, and
    // tick reports true for the first three steps only.
    clip->fadeFrequency(1.0f, 4);
    const int expected[] = {38587, 33075, 27562, 22050};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(clip->tick(t), t < 3);
        EXPECT_NEAR(Mixer::shared().frequency(clip->getChannel()), expected[t], 1) << t;
    }
    EXPECT_FLOAT_EQ(clip->getFrequencyFactor(), 1.0f);
}

TEST_F(AudioClipTest, LoopingSamples) {
    Clip clip("+beep.wav", AudioClip::KIND_SAMPLE);
    clip->play();
    clip->stop();
    clip->loop();  // stop then loop starts at once
    EXPECT_TRUE(clip->isPlaying());
    mixed(1.2);  // past the sample's 0.5 s
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_GT(leftRms(mixed(0.2)), 1000.0);

    clip->pause();
    EXPECT_EQ(leftRms(mixed(0.05)), 0.0);
    const int channel = clip->getChannel();
    clip->loop();  // resumes the paused channel
    EXPECT_EQ(clip->getChannel(), channel);
    EXPECT_GT(leftRms(mixed(0.05)), 1000.0);

    // A one-shot that has ended: loop starts it again at once.
    clip->play();
    mixed(0.7);
    EXPECT_FALSE(clip->isPlaying());
    clip->loop();
    EXPECT_TRUE(clip->isPlaying());
}

TEST_F(AudioClipTest, StreamsPlayUnpannedAtTopPriorityAndLoop) {
    Clip clip("+theme.ogg", AudioClip::KIND_STREAM);
    clip->setVolume(128);
    clip->loop();
    const auto out = mixed(1.2);  // past the 0.5 s stream
    EXPECT_TRUE(clip->isPlaying());
    // The last 4410 interleaved values are 2205 stereo frames. Equal left and right RMS there,
    // within 1, shows the stream plays unpanned.
    const auto tail = std::vector<int16_t>(out.end() - 4410, out.end());
    EXPECT_GT(leftRms(tail), 1000.0);
    EXPECT_NEAR(leftRms(tail), rightRms(tail), 1.0);
    EXPECT_EQ(Mixer::shared().volume(clip->getChannel()), 128);
    clip->stop();
    EXPECT_FALSE(clip->isPlaying());
    clip->play();
    mixed(0.6);
    EXPECT_FALSE(clip->isPlaying());  // play does not loop
}

// The clip's own volume and the music master each silence the module independently, while the
// effects master leaves it audible.
TEST_F(AudioClipTest, MusicPausesResumesAndTakesItsVolume) {
    Clip clip("+tune.mod", AudioClip::KIND_MUSIC);
    clip->loop();
    const double full = leftRms(mixed(0.3));
    EXPECT_GT(full, 1000.0);
    clip->pause();
    EXPECT_EQ(leftRms(mixed(0.1)), 0.0);
    clip->loop();
    EXPECT_GT(leftRms(mixed(0.1)), 1000.0);
    clip->setVolume(0);
    EXPECT_EQ(leftRms(mixed(0.1)), 0.0);
    clip->setVolume(255);
    setMusicVolume(0);
    EXPECT_EQ(leftRms(mixed(0.1)), 0.0);
    setMusicVolume(255);
    setEffectsVolume(0);  // effects master does not touch music
    EXPECT_GT(leftRms(mixed(0.1)), 1000.0);
    clip->stop();
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(leftRms(mixed(0.1)), 0.0);
}

// free drops the handle and stops output. The next play loads the stream again from the pack.
TEST_F(AudioClipTest, FreedClipLoadsAgainWhenPlayed) {
    Clip clip("+theme.ogg", AudioClip::KIND_STREAM);
    clip->play();
    clip->free();
    EXPECT_FALSE(clip->hasHandle());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(leftRms(mixed(0.05)), 0.0);
    clip->play();
    EXPECT_TRUE(clip->hasHandle());
    EXPECT_GT(leftRms(mixed(0.2)), 1000.0);
}

// Without sound, a clip neither loads nor counts as failed and keeps its name, so it can still
// load later. load itself returns false.
TEST_F(AudioClipTest, WithoutSoundNothingLoadsOrPlays) {
    stopSound();
    EXPECT_FALSE(isSoundAvailable());
    Clip clip("+beep.wav", AudioClip::KIND_SAMPLE);
    EXPECT_FALSE(clip->hasHandle());
    EXPECT_FALSE(clip->isLoadFailed());
    EXPECT_STREQ(clip->getName().c_str(), "+beep.wav");
    clip->play();
    clip->loop();
    EXPECT_FALSE(clip->hasHandle());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(clip->load(lang::String("+beep.wav"), AudioClip::KIND_SAMPLE));

    // Once sound is there the clip loads on its first play.
    ASSERT_TRUE(startSoundOffline());
    clip->play();
    EXPECT_TRUE(clip->hasHandle());
    EXPECT_GT(leftRms(mixed(0.2)), 1000.0);

    // Stopping sound drops every clip's sound.
    stopSound();
    clip->play();
    EXPECT_FALSE(clip->isPlaying());
    clip->free();
    EXPECT_FALSE(clip->hasHandle());
}

// Each row gives the device count, the answer for each start attempt in order, and the expected
// outcome, attempts and waits. With one device, or an unknown count (-1), the first failure waits
// 3000 ms once and the third attempt forces output. With no device there is no wait and the second
// attempt already forces output.
TEST(SoundStartup, RetriesAfterAWaitThenForcesTheOutputAndSaysOnceWhenSilent) {
    struct Case {
        int devices;  // output devices SDL lists
        std::vector<bool> results;  // what each start attempt answers
        bool started;
        std::vector<std::pair<int, bool>> attempts;
        std::vector<int> waits;
    };
    const Case cases[] = {
        {1, {true}, true, {{40, false}}, {}},
        {1, {false, true}, true, {{40, false}, {40, false}}, {3000}},
        {1, {false, false, true}, true, {{40, false}, {40, false}, {40, true}}, {3000}},
        {-1, {false, false, false}, false, {{40, false}, {40, false}, {40, true}}, {3000}},  // cannot tell: wait
        {0, {false, true}, true, {{40, false}, {40, true}}, {}},  // no device: no wait
        {0, {false, false}, false, {{40, false}, {40, true}}, {}},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        std::vector<std::pair<int, bool>> attempts;
        std::vector<int> waits;
        const bool started = initSound(
            40, false, [&](int ms) { waits.push_back(ms); },
            [&](int buffer, bool force) {
                attempts.emplace_back(buffer, force);
                // The nth attempt gets the nth entry of results.
                return c.results[attempts.size() - 1];
            },
            [&] { return c.devices; });
        EXPECT_EQ(started, c.started) << c.devices;
        EXPECT_EQ(attempts, c.attempts) << c.devices;
        EXPECT_EQ(waits, c.waits) << c.devices;
    }
    // Stderr was captured over every row. Two rows end silent, yet the warning must appear exactly
    // once.
    const std::string said = testing::internal::GetCapturedStderr();
    const auto first = said.find("the game runs silent");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("the game runs silent", first + 1), std::string::npos) << "said more than once: " << said;
}

TEST(SoundStartup, StartsOnceAndStopsOnADevice) {
    stopSound();
    {
        testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        // An unknown SDL driver makes startup fail and leaves sound unavailable.
        EXPECT_FALSE(startSound(40, false));
        EXPECT_FALSE(isSoundAvailable());
    }
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(startSound(40, false));
    // Once sound is available, a second start succeeds whatever buffer size is given.
    EXPECT_TRUE(startSound(-1, false));  // already available
    EXPECT_FALSE(startSoundOffline());  // a device is open: no offline rendering
    setEffectsVolume(100);
    EXPECT_EQ(Mixer::shared().effectsVolume(), 100);
    stopSound();
    EXPECT_FALSE(isSoundAvailable());
    EXPECT_FALSE(Mixer::shared().isOpen());
}
