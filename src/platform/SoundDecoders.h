// Decoders behind the mixer: WAV and Ogg Vorbis to PCM, Ogg Vorbis streams,
// tracker modules. Every decoder rejects damaged or truncated input.
#ifndef BRISKLANE_PLATFORM_SOUNDDECODERS_H
#define BRISKLANE_PLATFORM_SOUNDDECODERS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using ByteBuffer = std::vector<uint8_t>;
using SharedBytes = std::shared_ptr<const ByteBuffer>;

// Interleaved float PCM in [-1, 1].
struct Pcm {
    int rate = 0;
    int channels = 0;  // 1 or 2
    std::vector<float> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

enum class SoundFormat { Unknown, Wav, OggVorbis, Module };

// Guesses the format from the first bytes (and, for modules, their signature).
SoundFormat detectSoundFormat(const uint8_t* data, std::size_t size);

// RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits or 32-bit float, one or two channels.
bool decodeWav(const uint8_t* data, std::size_t size, Pcm& out);

// A whole Ogg Vorbis file to PCM.
bool decodeOggVorbis(const uint8_t* data, std::size_t size, Pcm& out);

// WAV or Ogg Vorbis, chosen by the first bytes.
bool decodeSample(const uint8_t* data, std::size_t size, Pcm& out);

// True when the buffer ends with a complete Ogg page that carries the
// end-of-stream flag, i.e. the file was not cut short.
bool oggEndsCleanly(const uint8_t* data, std::size_t size);

// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, ByteBuffer& out);

// An Ogg Vorbis stream decoded on demand from shared encoded bytes.
class VorbisStream {
public:
    static std::unique_ptr<VorbisStream> open(SharedBytes bytes);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int rate() const;
    int channels() const;
    // Fills up to frames stereo frames; at the end starts again when looping.
    // Returns the frames written; 0 means the stream has ended.
    std::size_t read(float* stereo, std::size_t frames);
    void setLooping(bool loop) { looping_ = loop; }
    bool looping() const { return looping_; }
    bool rewind();

private:
    VorbisStream();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool looping_ = false;
};

// A tracker module (.mod, .s3m, .xm) rendered by libopenmpt.
class ModuleSong {
public:
    static std::unique_ptr<ModuleSong> open(const uint8_t* data, std::size_t size);
    ~ModuleSong();
    ModuleSong(const ModuleSong&) = delete;
    ModuleSong& operator=(const ModuleSong&) = delete;

    // Renders up to frames stereo frames at rate; 0 means the song has ended.
    std::size_t read(int rate, std::size_t frames, float* stereo);
    void setLooping(bool loop);
    void restart();
    double durationSeconds() const;
    std::string type() const;

private:
    ModuleSong() = default;
    void* module_ = nullptr;
};

}  // namespace platform

#endif
