// brisklane-synth: renders the game's sound effects (.sfx recipes) and music
// (.tune compositions) into the files the data pack holds.
#include "Synth.h"

#include "platform/SoundDecoders.h"
#include "platform/SoundEncoders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* kUsage =
    "Usage:\n"
    "  brisklane-synth render <source> <output>   render one .sfx effect (16-bit mono WAV)\n"
    "                                             or one .tune track (looping stereo Ogg Vorbis)\n"
    "  brisklane-synth check <source>...          parse sources and report errors only\n"
    "  brisklane-synth --report <file>...         print a Markdown table of each rendered file's\n"
    "                                             length, peak and RMS level\n"
    "  brisklane-synth --help                     show this text\n"
    "All audio is 44.1 kHz. The formats are described in assets/README.md.\n";

// True only when s is at least as long as tail and ends with exactly those characters, so
// "jump.sfx" matches ".sfx" but ".sf" does not; an empty tail always matches.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes to path plus ".part" and renames only after the stream has closed cleanly, so the output
// path only ever receives a complete file. A failed write throws and leaves the ".part" file in
// place.
void writeFile(const std::string& path, const platform::ByteBuffer& bytes) {
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::filesystem::rename(tmp, path);
}

// Takes the file name without directories or the last extension, e.g. "sounds/jump.sfx" gives
// "jump"; the parsers receive it as the item's name.
std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

void renderEffectFile(const std::string& src, const std::string& out) {
    const synth::Effect e = synth::parseEffect(readText(src), stem(src));
    const std::vector<float> pcm = synth::renderEffect(e);
    // Clamps each float to [-1, 1] and rounds after scaling by 32767, so 0.5 becomes 16384 and -1
    // becomes -32767; -32768 is never produced.
    std::vector<int16_t> s16(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        s16[i] = int16_t(std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767.0f));
    writeFile(out, platform::encodeWav16(s16.data(), s16.size(), 1, synth::kRate));
}

void renderTuneFile(const std::string& src, const std::string& out) {
    const synth::Tune t = synth::parseTune(readText(src), stem(src));
    platform::Pcm pcm;
    pcm.rate = synth::kRate;
    pcm.channels = 2;
    pcm.samples = synth::renderTune(t);
    synth::normaliseMusic(pcm.samples);
    // Lossy coding can lift peaks a little; check the decoded result and back off if needed.
    platform::ByteBuffer ogg;
    // At most four encode-and-decode rounds. If the fourth round is still too loud, its encoding
    // is written anyway; the scaling applied after it is not encoded again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!platform::encodeOggVorbis(pcm, 0.3f, ogg)) throw std::runtime_error("Ogg Vorbis encoding failed");
        platform::Pcm back;
        if (!platform::decodeOggVorbis(ogg.data(), ogg.size(), back))
            throw std::runtime_error("the encoded Ogg Vorbis does not decode");
        const double peak = synth::measure(back.samples, 2, back.rate).peakDb;
        // The decoded peak is accepted when it sits at least 0.05 dB under the limit.
        if (peak <= synth::kMaxPeakDb - 0.05) break;
        // Aims the next round 0.2 dB under the limit: a peak 0.3 dB over the limit gives
        // 10^(-0.5/20), about 0.944.
        const float scale = float(std::pow(10.0, (synth::kMaxPeakDb - 0.2 - peak) / 20.0));
        for (float& s : pcm.samples) s *= scale;
    }
    writeFile(out, ogg);
}

// Reads the files from argv[2] onward and prints one Markdown row for each file that decodes.
// Unreadable files are reported on stderr and skipped, and any such failure makes the exit status
// 1.
int report(int argc, char** argv) {
    std::printf("| Item | Kind | Length (s) | Peak (dBFS) | RMS (dBFS) |\n|---|---|---:|---:|---:|\n");
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        platform::ByteBuffer bytes;
        platform::Pcm pcm;
        if (!platform::readWholeFile(argv[i], bytes) || !platform::decodeSample(bytes.data(), bytes.size(), pcm)) {
            std::fprintf(stderr, "brisklane-synth: %s: cannot read or decode\n", argv[i]);
            ++failures;
            continue;
        }
        const synth::Levels lv = synth::measure(pcm.samples, pcm.channels, pcm.rate);
        // Any format other than Ogg Vorbis is labelled as a mono WAV effect.
        const bool ogg = platform::detectSoundFormat(bytes.data(), bytes.size()) == platform::SoundFormat::OggVorbis;
        std::printf("| %s | %s | %.2f | %.1f | %.1f |\n", std::filesystem::path(argv[i]).filename().c_str(),
                    ogg ? "music, stereo Ogg" : "effect, mono WAV", lv.seconds, lv.peakDb, lv.rmsDb);
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // With no arguments the command is empty, so no branch matches and the usage text goes to
    // stderr with status 2.
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        // Needs exactly a source and an output; any other count falls through to the usage text.
        if (cmd == "render" && argc == 4) {
            const std::string src = argv[2];
            if (endsWith(src, ".sfx")) renderEffectFile(src, argv[3]);
            else if (endsWith(src, ".tune")) renderTuneFile(src, argv[3]);
            else throw std::runtime_error(src + ": the source must end in .sfx or .tune");
            return 0;
        }
        // Each source has its own try block, so one bad file is reported and the rest are still
        // checked. Effects are only parsed, while tunes also print their length.
        if (cmd == "check" && argc > 2) {
            int failures = 0;
            for (int i = 2; i < argc; ++i) {
                const std::string src = argv[i];
                try {
                    if (endsWith(src, ".sfx")) synth::parseEffect(readText(src), stem(src));
                    else if (endsWith(src, ".tune")) {
                        const synth::Tune t = synth::parseTune(readText(src), stem(src));
                        std::printf("%s: %.1f s\n", src.c_str(), synth::tuneSeconds(t));
                    } else throw std::runtime_error("the source must end in .sfx or .tune");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s: %s\n", src.c_str(), e.what());
                    ++failures;
                }
            }
            return failures ? 1 : 0;
        }
        if (cmd == "--report" && argc > 2) return report(argc, argv);
    } catch (const synth::SynthError& e) {
        std::fprintf(stderr, "brisklane-synth: %s: %s\n", argc > 2 ? argv[2] : "", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisklane-synth: %s\n", e.what());
        return 1;
    }
    // Status 2 covers an unknown command or a wrong argument count; errors while working return 1.
    std::fputs(kUsage, stderr);
    return 2;
}
