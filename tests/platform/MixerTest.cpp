/*
 * Exercises platform::Mixer in two ways. Offline, openOffline lets the test pull the mix with
 * render and measure it. With an SDL device (disk or dummy driver), the mixer feeds the device
 * itself and render returns nothing. The tests cover WAV and Ogg samples, Ogg streams and tracker
 * music: pitch, volume, pan, pause, looping, channel stealing, stale handles, damaged input, calls
 * from several threads, and reopening a removed device without restarting the music. Rendered
 * output is interleaved 16-bit stereo at Mixer::kOutputRate (44100 frames per second).
 */
#include "platform/Mixer.h"
#include "platform/MixMath.h"
#include "platform/Window.h"

#include "MixerFixtures.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using platform::Mixer;
using testsupport::ScopedEnv;
using namespace soundfixtures;
namespace mm = platform::mixmath;

namespace {

// Output is interleaved stereo, so a stride of 2 from index 0 reads the left channel and the same
// stride from index 1 reads the right.
double leftRms(const std::vector<int16_t>& s) { return mm::rms(s.data(), s.size(), 2); }
double rightRms(const std::vector<int16_t>& s) { return mm::rms(s.data() + 1, s.size() - 1, 2); }
// Crossings are counted on the left channel only, so one 441 Hz second gives about 882.
std::size_t leftCrossings(const std::vector<int16_t>& s) { return mm::zeroCrossings(s.data(), s.size(), 2); }

class MixerTest : public ::testing::Test {
protected:
    // Every fixture test starts from an offline mixer; a failed assertion in SetUp ends the test
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(mixer.openOffline()); }
    // Returns the sample handle, which is 0 when loading fails.
    int sine(int rate = 22050, double hz = 441, double seconds = 1.0) {
        const auto wav = sineWav(rate, hz, seconds);
        return mixer.loadSample(wav.data(), wav.size());
    }
    Mixer mixer;
};

}  // namespace

// A mixer that was never opened refuses everything: loads give handle 0, play gives -1 and render
// produces 0 frames.
TEST(MixerClosed, EveryOperationReturnsAtOnce) {
    Mixer mixer;
    const auto wav = sineWav(22050, 441, 0.1);
    EXPECT_EQ(mixer.loadSample(wav.data(), wav.size()), 0);
    const auto mod = tinyMod();
    EXPECT_EQ(mixer.loadMusic(mod.data(), mod.size()), 0);
    EXPECT_EQ(mixer.openStream(std::make_shared<platform::ByteBuffer>(sineOgg(22050, 441, 0.2))), 0);
    EXPECT_EQ(mixer.playSample(1), -1);
    EXPECT_FALSE(mixer.isPlaying(33));
    std::vector<int16_t> out(64);
    EXPECT_EQ(mixer.render(out.data(), 32), 0u);
    mixer.close();
}

TEST(MixerClosed, NoDeviceMeansNoSound) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Mixer mixer;
    EXPECT_FALSE(mixer.open());
    EXPECT_FALSE(mixer.isOpen());
    const auto wav = sineWav(22050, 441, 0.1);
    EXPECT_EQ(mixer.loadSample(wav.data(), wav.size()), 0);
}

TEST_F(MixerTest, PlayedSampleIsAudibleUntilItEnds) {
    const int s = sine(22050, 441, 0.5);
    ASSERT_NE(s, 0);
    EXPECT_EQ(mixer.sampleRate(s), 22050);
    // 0.1 s at 44100 Hz is 4410 frames, or 8820 values, and all of them must be zero before
    // anything plays.
    EXPECT_EQ(render(mixer, 0.1), std::vector<int16_t>(0.1 * 44100 * 2, 0));  // silent before play
    const int ch = mixer.playSample(s);
    ASSERT_GT(ch, 0);
    EXPECT_TRUE(mixer.isPlaying(ch));
    const auto sound = render(mixer, 0.4);
    // A sine of amplitude 0.5 has an RMS of 0.5/√2 of full scale, about 11585, and a mono sample
    // with the default pan is equally loud on both sides.
    EXPECT_NEAR(leftRms(sound), 0.5 * 32767 / std::sqrt(2.0), 300.0);
    EXPECT_NEAR(rightRms(sound), leftRms(sound), 1.0);
    // 0.4 s plus 0.2 s runs past the 0.5 s sample, so the channel has ended; the last 2000 values
    // (1000 frames) must be silent.
    const auto tail = render(mixer, 0.2);  // the sample is 0.5 s long
    EXPECT_FALSE(mixer.isPlaying(ch));
    EXPECT_EQ(leftRms(std::vector<int16_t>(tail.end() - 2000, tail.end())), 0.0);
}

TEST_F(MixerTest, DoublePlaybackRateDoublesTheFrequency) {
    const int s = sine(22050, 441, 2.0);
    int ch = mixer.playSample(s);
    const std::size_t normal = leftCrossings(render(mixer, 1.0));
    // The first channel is stopped so that its sound does not add to the second measurement.
    mixer.stopChannel(ch);
    ch = mixer.playSample(s);
    // Playing the 22050 Hz sample at 44100 Hz doubles its pitch to 882 Hz (1764 crossings per
    // second) and halves its length to 1 s, so only 0.9 s is rendered and the count is scaled up.
    mixer.setFrequency(ch, 44100);
    EXPECT_EQ(mixer.frequency(ch), 44100);
    const std::size_t doubled = leftCrossings(render(mixer, 0.9));  // the sample lasts 1 s at this rate
    EXPECT_NEAR(double(normal), 882.0, 4.0);
    EXPECT_NEAR(double(doubled) / 0.9, 1764.0, 8.0);
}

TEST_F(MixerTest, VolumePanPauseAndMasterVolume) {
    const int s = sine(44100, 1000, 5.0);
    const int ch = mixer.playSample(s);
    const double full = leftRms(render(mixer, 0.2));
    mixer.setVolume(ch, 51);
    EXPECT_EQ(mixer.volume(ch), 51);
    // Volume scales the level linearly: 51/255 = 0.2 of the full RMS.
    EXPECT_NEAR(leftRms(render(mixer, 0.2)), full * 0.2, full * 0.01);
    mixer.setVolume(ch, 255);
    mixer.setPan(ch, 0);
    const auto left = render(mixer, 0.2);
    EXPECT_NEAR(leftRms(left), full, full * 0.01);
    // Pan 0 is hard left, so the right channel is exactly zero.
    EXPECT_EQ(rightRms(left), 0.0);
    mixer.setPaused(ch, true);
    EXPECT_TRUE(mixer.isPaused(ch));
    // A paused channel still counts as playing but adds nothing to the mix.
    EXPECT_TRUE(mixer.isPlaying(ch));
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.setPaused(ch, false);
    // The effects volume silences sample channels; afterwards, music master 0 must not change
    // their level.
    mixer.setEffectsVolume(0);
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.setMusicMasterVolume(0);  // music master leaves effects alone
    mixer.setEffectsVolume(255);
    EXPECT_NEAR(leftRms(render(mixer, 0.2)), full, full * 0.01);
}

TEST_F(MixerTest, LoudSoundsClipInsteadOfWrapping) {
    const auto wav = sineWav(44100, 100, 1.0, 1, 0.99);
    const int s = mixer.loadSample(wav.data(), wav.size());
    for (int i = 0; i < 4; ++i) mixer.playSample(s);
    const auto out = render(mixer, 0.05);
    // A quarter period of 100 Hz is 110 frames: the first ones rise steadily, then hold at the top.
    for (std::size_t i = 2; i < 2 * 110; i += 2) EXPECT_GE(out[i], out[i - 2]) << i;
    // The steps of 2 stay on the left channel. Four copies at 0.99 add to nearly four times full
    // scale, so a sum that wrapped around instead of clipping would break the rising order and
    // leave frame 110 away from 32767.
    EXPECT_EQ(out[2 * 110], 32767);
}

TEST_F(MixerTest, LoopingSampleKeepsPlayingAndLoopFlagIsLive) {
    const int s = sine(22050, 441, 0.1);
    // Looping is a property of the sample, so the 0.1 s sound still plays after 0.5 s.
    mixer.setSampleLooping(s, true);
    const int ch = mixer.playSample(s);
    EXPECT_GT(leftRms(render(mixer, 0.5)), 1000.0);
    EXPECT_TRUE(mixer.isPlaying(ch));
    // Clearing the flag while the channel plays takes effect at once: the channel stops at the end
    // of the current pass, within 0.2 s.
    mixer.setSampleLooping(s, false);
    render(mixer, 0.2);
    EXPECT_FALSE(mixer.isPlaying(ch));
}

TEST_F(MixerTest, StaleChannelHandleDoesNotTouchTheChannelsNextSound) {
    const int a = sine(22050, 441, 0.05);
    const int b = sine(22050, 441, 1.0);
    const int first = mixer.playSample(a);
    render(mixer, 0.1);
    ASSERT_FALSE(mixer.isPlaying(first));
    const int second = mixer.playSample(b);
    ASSERT_NE(first, second);
    // The first handle is stale once its sound ends, so stopping it or setting its volume must not
    // reach the new sound, even if it uses the same slot; 255 is the volume a new channel starts
    // with.
    mixer.stopChannel(first);
    mixer.setVolume(first, 0);
    EXPECT_TRUE(mixer.isPlaying(second));
    EXPECT_EQ(mixer.volume(second), 255);
}

TEST_F(MixerTest, FullMixerStealsTheLeastImportantChannel) {
    const int s = sine(22050, 441, 0.2);
    mixer.setSampleLooping(s, true);
    std::vector<int> channels;
    for (int i = 0; i < Mixer::kChannels; ++i) {
        channels.push_back(mixer.playSample(s));
        mixer.setPriority(channels.back(), 255);
    }
    EXPECT_EQ(mixer.playSample(s), -1);  // every channel is more important
    // With all kChannels at priority 255, the next play fails; lowering one channel to 10 makes it
    // the one taken, and all others keep playing.
    mixer.setPriority(channels[7], 10);
    const int stolen = mixer.playSample(s);
    ASSERT_GT(stolen, 0);
    EXPECT_FALSE(mixer.isPlaying(channels[7]));
    for (int i = 0; i < Mixer::kChannels; ++i) {
        if (i == 7) continue;
        EXPECT_TRUE(mixer.isPlaying(channels[i])) << i;
    }
}

TEST_F(MixerTest, FreeingASampleStopsItsChannels) {
    const int s = sine();
    const int ch = mixer.playSample(s);
    mixer.freeSample(s);
    EXPECT_FALSE(mixer.isPlaying(ch));
    // A freed sample's handle can no longer start a channel.
    EXPECT_EQ(mixer.playSample(s), -1);
    EXPECT_EQ(leftRms(render(mixer, 0.05)), 0.0);
}

TEST_F(MixerTest, OggSampleAndStreamPlayAtTheirPitch) {
    const auto ogg = sineOgg(22050, 441, 1.0);
    ASSERT_FALSE(ogg.empty());
    const int sample = mixer.loadSample(ogg.data(), ogg.size());
    ASSERT_NE(sample, 0);
    EXPECT_EQ(mixer.sampleRate(sample), 22050);
    // One second at 22050 Hz is 22050 frames; one frame of tolerance is allowed for the Vorbis
    // decode.
    EXPECT_NEAR(double(mixer.sampleFrames(sample)), 22050.0, 1.0);

    const int stream = mixer.openStream(std::make_shared<platform::ByteBuffer>(ogg));
    ASSERT_NE(stream, 0);
    EXPECT_EQ(mixer.streamRate(stream), 22050);
    const int ch = mixer.playStream(stream);
    ASSERT_GT(ch, 0);
    const auto out = render(mixer, 0.5);
    EXPECT_GT(leftRms(out), 5000.0);
    // About 441 crossings in 0.5 s shows the stream is resampled from its own 22050 Hz, not played
    // at the output rate.
    EXPECT_NEAR(double(leftCrossings(out)), 441.0, 6.0);
    // Together with the first 0.5 s, this runs past the 1 s stream.
    render(mixer, 0.7);
    EXPECT_FALSE(mixer.isPlaying(ch));  // not looping: ends after 1 s
}

TEST_F(MixerTest, LoopingStreamRestartsAndStopRewinds) {
    const auto ogg = sineOgg(44100, 500, 0.3);
    const int stream = mixer.openStream(std::make_shared<platform::ByteBuffer>(ogg));
    mixer.setStreamLooping(stream, true);
    int ch = mixer.playStream(stream);
    const auto out = render(mixer, 1.0);
    EXPECT_TRUE(mixer.isPlaying(ch));
    // The 0.3 s stream is still loud in the last 4000 frames of a full second, so it restarted at
    // its end.
    EXPECT_GT(leftRms(std::vector<int16_t>(out.end() - 8000, out.end())), 5000.0);
    mixer.stopStream(stream);
    EXPECT_FALSE(mixer.isPlaying(ch));
    // After stopStream the stream can be played again; closeStream then ends the channel and makes
    // the handle invalid, so play returns -1.
    ch = mixer.playStream(stream);
    mixer.closeStream(stream);
    EXPECT_FALSE(mixer.isPlaying(ch));
    EXPECT_EQ(mixer.playStream(stream), -1);
}

TEST_F(MixerTest, TrackerMusicPlaysLoopsAndObeysItsVolumes) {
    const auto mod = tinyMod();
    const int song = mixer.loadMusic(mod.data(), mod.size());
    ASSERT_NE(song, 0);
    // 64 rows at speed 1 with the default tempo of 20 ms per tick gives 1.28 s.
    EXPECT_NEAR(mixer.musicDuration(song), 1.28, 0.05);
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.playMusic(song);
    const double full = leftRms(render(mixer, 0.5));
    EXPECT_GT(full, 1000.0);
    // After 2 s in total the song still plays without setMusicLooping ever being called, so music
    // loops unless told otherwise.
    render(mixer, 1.5);
    EXPECT_TRUE(mixer.isMusicPlaying(song));  // loops past its length
    mixer.setMusicVolume(song, 0);
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.setMusicVolume(song, 255);
    mixer.setMusicMasterVolume(0);
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.setMusicMasterVolume(255);
    mixer.setMusicPaused(song, true);
    EXPECT_TRUE(mixer.isMusicPaused(song));
    EXPECT_EQ(leftRms(render(mixer, 0.1)), 0.0);
    mixer.stopMusic(song);
    EXPECT_FALSE(mixer.isMusicPlaying(song));

    // With looping off, 1.6 s runs past the 1.28 s song and it stops.
    mixer.setMusicLooping(song, false);
    mixer.playMusic(song);
    render(mixer, 1.6);
    EXPECT_FALSE(mixer.isMusicPlaying(song));
}

TEST_F(MixerTest, DamagedInputGivesNoHandle) {
    const auto wav = sineWav(22050, 441, 0.2);
    const auto ogg = sineOgg(22050, 441, 0.5);
    const auto mod = tinyMod();
    // Takes the buffer by value, so each damaged copy leaves the source intact; up to 64 bytes
    // from the given offset are XORed with 0x5A, stopping at the end.
    auto flip = [](platform::ByteBuffer b, std::size_t at) {
        for (std::size_t i = at; i < std::min(b.size(), at + 64); ++i) b[i] ^= 0x5A;
        return b;
    };
    struct Case {
        const char* what;
        platform::ByteBuffer bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", platform::ByteBuffer(3000, 0x37)},
        {"wav cut short", platform::ByteBuffer(wav.begin(), wav.begin() + wav.size() / 2)},
        {"wav header only", platform::ByteBuffer(wav.begin(), wav.begin() + 40)},
        {"wav bad format", flip(wav, 20)},
        {"ogg cut short", platform::ByteBuffer(ogg.begin(), ogg.begin() + ogg.size() * 2 / 3)},
        {"ogg headers damaged", flip(ogg, 40)},
        {"ogg body damaged", flip(ogg, ogg.size() / 2)},
        {"mod cut short", platform::ByteBuffer(mod.begin(), mod.end() - 20)},
        {"mod without tag", flip(mod, 1080)},
        {"xm header only",
         [] {
             platform::ByteBuffer b(60, 0);
             std::memcpy(b.data(), "Extended Module: ", 17);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // An empty case passes a null pointer with size 0, so the loaders must check the length
        // before reading.
        const uint8_t* p = c.bytes.empty() ? nullptr : c.bytes.data();
        EXPECT_EQ(mixer.loadSample(p, c.bytes.size()), 0) << c.what;
        EXPECT_EQ(mixer.loadMusic(p, c.bytes.size()), 0) << c.what;
        // Only the case with a damaged Ogg body may still open as a stream, since its headers are
        // intact.
        const int stream = mixer.openStream(std::make_shared<platform::ByteBuffer>(c.bytes));
        if (stream != 0) {
            // A stream whose body is damaged may open, but must not make noise.
            EXPECT_STREQ(c.what, "ogg body damaged");
            mixer.playStream(stream);
            const auto out = render(mixer, 0.6);
            // The fixture sine has amplitude 0.5, so a bound of 0.55 of full scale allows small
            // decode errors but no loud noise from the damaged data.
            for (int16_t v : out) ASSERT_LE(std::abs(v), 0.55 * 32767) << c.what;
        }
    }
    // A missing file gives handle 0 from each file loader.
    EXPECT_EQ(mixer.loadSampleFile("/nonexistent/sound.wav"), 0);
    EXPECT_EQ(mixer.openStreamFile("/nonexistent/sound.ogg"), 0);
    EXPECT_EQ(mixer.loadMusicFile("/nonexistent/song.mod"), 0);
}

TEST(MixerDevice, DiskDriverCapturesTheMix) {
    const testsupport::TempDir dir("mixer-disk");
    const std::string file = dir.file("out.raw");
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv diskFile("SDL_DISKAUDIOFILE", file.c_str());
        Mixer mixer;
        // The disk driver writes the device's mix to the file named by SDL_DISKAUDIOFILE, so the
        // test can check it after the mixer is closed.
        ASSERT_TRUE(mixer.open(50));
        EXPECT_FALSE(mixer.isOffline());
        const auto wav = sineWav(22050, 441, 1.0);
        const int s = mixer.loadSample(wav.data(), wav.size());
        const int ch = mixer.playSample(s);
        EXPECT_TRUE(mixer.isPlaying(ch));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        std::vector<int16_t> out(64);
        EXPECT_EQ(mixer.render(out.data(), 32), 0u);  // offline rendering only without a device
        mixer.close();
        EXPECT_FALSE(mixer.isPlaying(ch));
    }
    // The file holds raw 16-bit samples, so the file size divided by 2 is the sample count.
    std::vector<int16_t> captured(std::filesystem::file_size(file) / 2);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(captured.data(), 2, captured.size(), f), captured.size());
    std::fclose(f);
    ASSERT_GT(captured.size(), 4096u);
    // More than 4096 samples with an RMS above 5000 shows the 441 Hz sample reached the device.
    EXPECT_GT(mm::rms(captured.data(), captured.size()), 5000.0);
}

TEST(MixerDevice, CallsFromSeveralThreadsWhileTheDeviceMixes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Mixer mixer;
    // The test is skipped, not failed, where the dummy driver cannot be opened.
    if (!mixer.open(20)) GTEST_SKIP() << "no dummy audio driver";
    const auto wav = sineWav(22050, 441, 0.05);
    const auto mod = tinyMod();
    const int sample = mixer.loadSample(wav.data(), wav.size());
    const int song = mixer.loadMusic(mod.data(), mod.size());
    const auto ogg = std::make_shared<platform::ByteBuffer>(sineOgg(22050, 441, 0.3));
    auto worker = [&](int seed) {
        // The channel starts at -1, so the workers may set volume or frequency on an invalid or
        // stale handle, and the mixer must ignore it.
        int channel = -1;
        const int stream = mixer.openStream(ogg);
        for (int i = 0; i < 400; ++i) {
            switch ((i + seed) % 6) {
            case 0: channel = mixer.playSample(sample); break;
            case 1: mixer.setVolume(channel, i % 256); break;
            case 2: mixer.setFrequency(channel, 11025 + i * 10); break;
            case 3: mixer.playStream(stream); break;
            case 4: mixer.setMusicPaused(song, i % 2 == 0); break;
            default: mixer.setEffectsVolume(i % 256); break;
            }
            if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mixer.closeStream(stream);
    };
    mixer.playMusic(song);
    // Seeds 0 and 3 offset the six-step cycle, so both threads make different calls at the same
    // time while the device mixes on its own thread.
    std::thread a(worker, 0), b(worker, 3);
    a.join();
    b.join();
    // The music must survive the other threads' calls and stop only when the mixer is closed.
    EXPECT_TRUE(mixer.isMusicPlaying(song));
    mixer.close();
    EXPECT_FALSE(mixer.isMusicPlaying(song));
}

TEST(MixerDevice, SilentDriversCountOnlyWhenAskedFor) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
        Mixer mixer;
        if (mixer.open(-1, true)) {  // a machine with a real sound output
            const char* name = SDL_GetCurrentAudioDriver();
            ASSERT_NE(name, nullptr);
            EXPECT_STRNE(name, "dummy");
            EXPECT_STRNE(name, "disk");
            // When open(-1, true) succeeds, the driver chosen is a real one, neither dummy nor
            // disk, and at least one output device is reported.
            EXPECT_NE(Mixer::outputDeviceCount(), 0);
        } else {
            EXPECT_FALSE(mixer.isOpen());
            // When it fails, the mixer stays closed and the failure is recorded in lastError.
            EXPECT_FALSE(Mixer::lastError().empty());
        }
        mixer.close();
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Mixer mixer;
    // Naming the dummy driver explicitly lets a plain open succeed and counts it as an output
    // device.
    EXPECT_TRUE(mixer.open(20));
    EXPECT_NE(Mixer::outputDeviceCount(), 0);
    mixer.close();
}

TEST(MixerDevice, RemovedDeviceIsReopenedAndTheMusicCarriesOn) {
    const testsupport::TempDir dir("mixer-removed");
    const std::string file = dir.file("out.raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    platform::WindowOptions options;
    options.title = "removal";
    options.visible = false;
    std::string error;
    // A hidden window is created because the removal is delivered through the window's event loop,
    // which the wait below pumps.
    auto window = platform::Window::create(options, &error);
    ASSERT_TRUE(window) << error;
    {
        Mixer mixer;
        ASSERT_TRUE(mixer.open(50));
        const auto mod = tinyMod();
        const int song = mixer.loadMusic(mod.data(), mod.size());
        mixer.setMusicLooping(song, true);
        mixer.playMusic(song);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The current device id is saved so that the simulated removal names this device.
        const uint32_t before = mixer.deviceId();
        const double heard = mixer.musicPosition(song);
        ASSERT_GT(heard, 0.1);

        // As SDL reports an unplugged device: through the window's event loop.
        Mixer::simulateDeviceRemoved(before);
        const auto removed = std::chrono::steady_clock::now();
        platform::InputEvent ev;
        // Each pass pumps events for up to 20 ms until the mixer reports a reopen, for at most
        // 2000 ms, and the reopen must happen within 1 s.
        testsupport::waitFor(
            [&] {
                if (mixer.reopenCount() != 0) return true;
                window->waitEvent(ev, 20);
                return false;
            },
            2000);
        const auto took = std::chrono::steady_clock::now() - removed;
        ASSERT_EQ(mixer.reopenCount(), 1);
        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_NE(mixer.deviceId(), 0u);
        const double atReopen = mixer.musicPosition(song);
        // The position after the reopen is at least the one heard before, so the song carried on
        // rather than restarting.
        EXPECT_GE(atReopen, heard);  // not started again from the top
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(mixer.isMusicPlaying(song));
        EXPECT_GT(mixer.musicPosition(song), atReopen + 0.1);

        // A removal of some other device changes nothing.
        Mixer::audioDeviceRemoved(mixer.deviceId() + 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A removal naming a different id (the current id plus 100) must not trigger another
        // reopen.
        EXPECT_EQ(mixer.reopenCount(), 1);
        mixer.close();
        // Closing the mixer resets the device id to 0.
        EXPECT_EQ(mixer.deviceId(), 0u);
    }
    window.reset();
    // The new device wrote the music on from where it was.
    EXPECT_GT(std::filesystem::file_size(file), 4096u);
}
