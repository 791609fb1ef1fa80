// Sound fixtures built in memory: sine waves as WAV or Ogg Vorbis, a tiny
// four-channel module, and offline rendering helpers.
#ifndef BRISKLANE_TESTS_PLATFORM_MIXERFIXTURES_H
#define BRISKLANE_TESTS_PLATFORM_MIXERFIXTURES_H

#include "platform/Mixer.h"
#include "platform/SoundDecoders.h"
#include "platform/SoundEncoders.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace soundfixtures {

inline platform::Pcm sinePcm(int rate, double hz, double seconds, int channels = 1, double amplitude = 0.5) {
    platform::Pcm pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    const std::size_t frames = std::size_t(rate * seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(v);
    }
    return pcm;
}

inline platform::ByteBuffer sineWav(int rate, double hz, double seconds, int channels = 1, double amplitude = 0.5) {
    const platform::Pcm pcm = sinePcm(rate, hz, seconds, channels, amplitude);
    std::vector<int16_t> s(pcm.samples.size());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = int16_t(std::lround(pcm.samples[i] * 32767.0));
    return platform::encodeWav16(s.data(), pcm.frames(), channels, rate);
}

inline platform::ByteBuffer sineOgg(int rate, double hz, double seconds, int channels = 1) {
    platform::ByteBuffer out;
    platform::encodeOggVorbis(sinePcm(rate, hz, seconds, channels), 0.4f, out);
    return out;
}

// A 31-sample "M.K." module: one pattern at speed 1 (64 rows, about 1.3 s)
// playing a looped square wave on channel 1 from row 0.
inline platform::ByteBuffer tinyMod() {
    platform::ByteBuffer m(1084 + 1024 + 64, 0);
    std::memcpy(m.data(), "tiny", 4);
    uint8_t* s1 = m.data() + 20;
    s1[22] = 0;
    s1[23] = 32;  // length in words
    s1[25] = 64;  // volume
    s1[26] = 0;
    s1[27] = 0;  // loop start
    s1[28] = 0;
    s1[29] = 32;  // loop length
    for (int i = 1; i < 31; ++i) m[20 + 30 * i + 29] = 1;  // empty samples: loop length 1
    m[950] = 1;  // song length
    m[951] = 127;
    std::memcpy(m.data() + 1080, "M.K.", 4);
    uint8_t* cell = m.data() + 1084;  // row 0, channel 1
    const int period = 428, sample = 1;
    cell[0] = uint8_t((sample & 0xF0) | (period >> 8));
    cell[1] = uint8_t(period & 0xFF);
    cell[2] = uint8_t(((sample & 0x0F) << 4) | 0xF);  // Fxx: set speed
    cell[3] = 1;
    uint8_t* data = m.data() + 1084 + 1024;
    for (int i = 0; i < 64; ++i) data[i] = uint8_t(i < 32 ? 100 : -100);
    return m;
}

inline std::vector<int16_t> render(platform::Mixer& mixer, double seconds) {
    const std::size_t frames = std::size_t(seconds * platform::Mixer::kOutputRate);
    std::vector<int16_t> out(frames * 2);
    mixer.render(out.data(), frames);
    return out;
}

}  // namespace soundfixtures

#endif
