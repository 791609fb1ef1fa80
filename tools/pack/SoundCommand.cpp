// brisklane-pack sound FILE OUT.wav [--seconds N]
//
// Plays a sound file through the game's own decoders and mixer, without an
// audio device, and writes what the mixer produced as a 16-bit stereo WAV.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "Commands.h"
#include "platform/Mixer.h"
#include "platform/SoundDecoders.h"
#include "platform/SoundEncoders.h"

// Declared here so that packtool::soundCommand, defined above it, can call it.
int runSoundCommand(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: brisklane-pack sound FILE OUT.wav [--seconds N]\n"
    "\n"
    "Renders FILE (WAV, Ogg Vorbis, or a .mod/.s3m/.xm module) through the game's\n"
    "mixer at full volume into OUT.wav, 16-bit stereo at 44100 Hz.\n"
    "Without --seconds the sound plays once, for its natural length; with it the\n"
    "sound loops as the game loops it, and exactly N seconds are written.\n"
    "WAV files play as samples, Ogg Vorbis files as streams (decoded while they\n"
    "play), modules as music. A damaged or truncated file is an error.\n";

// Longest natural length we follow before giving up (a module may never end).
constexpr double kMaxSeconds = 30 * 60;
// Frames rendered per mixer call.
constexpr std::size_t kChunk = 4096;

// The whole text must be a number that is finite, above 0 and at most kMaxSeconds. strtod also
// accepts forms such as "1e2", while "inf" and "nan" fail the finiteness test.
bool parseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(out) && out > 0 && out <= kMaxSeconds;
}

}  // namespace

namespace packtool {

int soundCommand(const Args& args) {
    // "sound" is put first as argv[0] because runSoundCommand reads its arguments from index 1.
    std::vector<std::string> words = {"sound"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& w : words) argv.push_back(w.data());
    return runSoundCommand(int(argv.size()), argv.data());
}

}  // namespace packtool

// argv[0] is the command's name; the arguments follow.
int runSoundCommand(int argc, char** argv) {
    using packtool::error;
    std::vector<std::string> positional;
    double seconds = 0.0;
    bool fixedLength = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--seconds") {
            if (i + 1 >= argc) return error("--seconds needs a number");
            if (!parseSeconds(argv[++i], seconds))
                return error("--seconds wants a number of seconds above 0 and at most 1800, not \"" +
                             std::string(argv[i]) + "\"");
            fixedLength = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return error("sound: unknown option \"" + a + "\" (try sound --help)");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        std::cerr << kUsage;
        return 1;
    }
    const std::string& in = positional[0];
    const std::string& out = positional[1];

    // The buffer is shared because openStream takes ownership of it for a stream decoded while
    // playing; the sample and music paths read it directly.
    auto bytes = std::make_shared<platform::ByteBuffer>();
    std::string err;
    if (!packtool::readFile(in, *bytes, err)) return error(err);

    platform::Mixer mixer;
    // Offline mode renders on request without an audio device.
    mixer.openOffline();
    const platform::SoundFormat format = platform::detectSoundFormat(bytes->data(), bytes->size());
    int channel = -1;
    int song = 0;
    const char* kind = "";
    switch (format) {
    case platform::SoundFormat::Wav: {
        const int sample = mixer.loadSample(bytes->data(), bytes->size());
        if (sample == 0) return error(in + ": damaged or unsupported WAV (8/16/24/32-bit PCM or float, 1-2 channels)");
        // Looping is switched on only with --seconds; otherwise the sound plays once and its end
        // stops rendering.
        mixer.setSampleLooping(sample, fixedLength);
        channel = mixer.playSample(sample);
        kind = "sample";
        break;
    }
    case platform::SoundFormat::OggVorbis: {
        const int stream = mixer.openStream(bytes);
        if (stream == 0) return error(in + ": damaged or truncated Ogg Vorbis file");
        mixer.setStreamLooping(stream, fixedLength);
        channel = mixer.playStream(stream);
        kind = "stream";
        break;
    }
    case platform::SoundFormat::Module:
        song = mixer.loadMusic(bytes->data(), bytes->size());
        if (song == 0) return error(in + ": damaged or truncated module (.mod, .s3m or .xm)");
        mixer.setMusicLooping(song, fixedLength);
        mixer.playMusic(song);
        kind = "music";
        break;
    default: return error(in + ": not a WAV, Ogg Vorbis, .mod, .s3m or .xm file");
    }
    // Samples and streams report failure through a negative channel, and music through song, which
    // stays 0.
    if (song == 0 && channel < 0) return error(in + ": the mixer could not play it");

    std::vector<int16_t> pcm;
    // The limit is counted in frames: --seconds 2.5 gives 2.5 × kOutputRate frames, truncated, and
    // with no --seconds the 30-minute cap applies.
    const std::size_t limit = std::size_t((fixedLength ? seconds : kMaxSeconds) * platform::Mixer::kOutputRate);
    bool ended = false;
    // pcm holds interleaved stereo samples, so half its size is the frame count.
    while (pcm.size() / 2 < limit && !ended) {
        // The last chunk is shortened so that the limit is met exactly.
        const std::size_t n = std::min(kChunk, limit - pcm.size() / 2);
        const std::size_t at = pcm.size();
        pcm.resize(at + n * 2);
        mixer.render(pcm.data() + at, n);
        if (!fixedLength) {
            // The end is checked once per chunk, by song for music and by channel for samples and
            // streams.
            ended = song ? !mixer.isMusicPlaying(song) : !mixer.isPlaying(channel);
            if (ended) {
                // Drop the silence after the end within this last chunk.
                std::size_t frames = pcm.size() / 2;
                while (frames > at / 2 && pcm[2 * frames - 2] == 0 && pcm[2 * frames - 1] == 0) --frames;
                pcm.resize(frames * 2);
            }
        }
    }
    // Without --seconds, a sound still playing at the cap is cut there and only warned about.
    if (!fixedLength && !ended) packtool::warning(in + ": still playing after 30 minutes; cut there");

    const std::size_t frames = pcm.size() / 2;
    const platform::ByteBuffer wav = platform::encodeWav16(pcm.data(), frames, 2, platform::Mixer::kOutputRate);
    if (!packtool::writeFile(out, wav.data(), wav.size(), err)) return error(err);

    // Peak and RMS are taken over every sample of both channels.
    int peak = 0;
    double sum = 0.0;
    for (int16_t s : pcm) {
        peak = std::max(peak, std::abs(int(s)));
        sum += double(s) * double(s);
    }
    const double rms = pcm.empty() ? 0.0 : std::sqrt(sum / double(pcm.size()));
    // The level is relative to 32767, so a peak of 16384 is about -6.0 dBFS; a value of 0 (silence
    // or no output) gives minus infinity.
    auto dbfs = [](double v) {
        return v > 0 ? 20.0 * std::log10(v / 32767.0) : -std::numeric_limits<double>::infinity();
    };
    std::printf("%s: %s, %.3f s, 44100 Hz stereo, peak %.1f dBFS, rms %.1f dBFS\n", out.c_str(), kind,
                double(frames) / platform::Mixer::kOutputRate, dbfs(peak), dbfs(rms));
    return 0;
}
