/*
 * Turns sound file bytes into float samples in [-1, 1]. detectSoundFormat picks the format from
 * signatures, and each decoder checks it again before parsing. WAV is parsed chunk by chunk here.
 * Ogg Vorbis is decoded by libvorbisfile, reading from memory through a MemorySource whose
 * position the callbacks move, and only after oggEndsCleanly has seen a final end-of-stream page.
 * VorbisStream keeps the encoded bytes and an open decoder so it can decode on demand and loop.
 * ModuleSong wraps libopenmpt, or, without the tracker, a stub that never opens.
 */
#include "platform/SoundDecoders.h"

#ifndef BRISKLANE_NO_TRACKER
#include <libopenmpt/libopenmpt.h>
#endif
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

namespace {

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
// Little-endian reads for RIFF fields; be16 reads the big-endian words of MOD headers.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

// Longest decoded sample we accept: ten minutes of 48 kHz stereo.
constexpr std::size_t kMaxDecodedSamples = std::size_t(48000) * 2 * 600;

// t points at the four tag bytes at offset 1080 of a MOD file; on a match, channels receives the
// count the tag implies.
bool isModTag(const uint8_t* t, int& channels) {
    static const struct {
        const char* tag;
        int channels;
    } known[] = {
        {"M.K.", 4}, {"M!K!", 4}, {"M&K!", 4}, {"FLT4", 4}, {"FLT8", 8}, {"4CHN", 4}, {"6CHN", 6},
        {"8CHN", 8}, {"CD81", 8}, {"OKTA", 8}, {"OCTA", 8}, {"NSMS", 4}, {"LARD", 4},
    };
    for (const auto& k : known) {
        if (std::memcmp(t, k.tag, 4) == 0) {
            channels = k.channels;
            return true;
        }
    }
    // "xCHN" and "xxCH" with a channel count
    if (t[0] >= '1' && t[0] <= '9' && std::memcmp(t + 1, "CHN", 3) == 0) {
        channels = t[0] - '0';
        return true;
    }
    // Two-digit counts from 10 to 39 are parsed, but only up to 32 are accepted: "32CH" gives 32,
    // "39CH" is rejected.
    if (t[0] >= '1' && t[0] <= '3' && t[1] >= '0' && t[1] <= '9' && t[2] == 'C' && t[3] == 'H') {
        channels = (t[0] - '0') * 10 + (t[1] - '0');
        return channels >= 1 && channels <= 32;
    }
    return false;
}

// A 31-sample module must hold its patterns and every sample it declares.
[[maybe_unused]] bool modIsComplete(const uint8_t* data, std::size_t size) {
    int channels = 0;
    // The size check comes first, so every header read below, up to the order table's last byte at
    // 1079, stays in bounds.
    if (size < 1084 || !isModTag(data + 1080, channels)) return false;
    std::size_t samples = 0;
    // Each of the 31 sample headers is 30 bytes from offset 20; its length in 16-bit words sits at
    // byte 22, so words times 2 gives bytes.
    for (std::ptrdiff_t i = 0; i < 31; ++i) samples += std::size_t(be16(data + 20 + 30 * i + 22)) * 2;
    const unsigned orders = data[950];
    if (orders == 0 || orders > 128) return false;
    unsigned patterns = 0;
    // All 128 order slots are scanned, and the highest pattern number plus one is the pattern
    // count. Each pattern holds 64 rows of 4 bytes per channel: 4 channels and highest pattern 2
    // need 3 * 64 * 4 * 4 = 3072 bytes after the 1084-byte header, plus the sample data.
    for (unsigned i = 0; i < 128; ++i) patterns = std::max<unsigned>(patterns, data[952 + i]);
    const std::size_t need = 1084 + std::size_t(patterns + 1) * 64 * std::size_t(channels) * 4 + samples;
    return size >= need;
}

struct MemorySource {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Behaves like fread: copies whole items only. With 10 bytes left, size 4 and nmemb 5 it copies 2
// items (8 bytes) and returns 2; at the end it returns 0.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const std::size_t left = m->size - m->pos;
    const std::size_t items = std::min(nmemb, left / size);
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(m->pos);
    else if (whence == SEEK_END) base = ogg_int64_t(m->size);
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t target = base + offset;
    // A target outside [0, size] fails; seeking exactly to the end is allowed.
    if (target < 0 || target > ogg_int64_t(m->size)) return -1;
    m->pos = std::size_t(target);
    return 0;
}

long memTell(void* source) { return long(static_cast<MemorySource*>(source)->pos); }

// No close function: the bytes belong to the caller or to the stream's SharedBytes, so the decoder
// never frees them.
const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};

}  // namespace

SoundFormat detectSoundFormat(const uint8_t* data, std::size_t size) {
    if (!data) return SoundFormat::Unknown;
    // Each test checks the size before comparing, so short buffers fall through to Unknown.
    // "Extended Module: " marks XM, "SCRM" at 44 marks S3M, and a tag at 1080 marks MOD.
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return SoundFormat::Wav;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return SoundFormat::OggVorbis;
    if (size >= 17 && std::memcmp(data, "Extended Module: ", 17) == 0) return SoundFormat::Module;
    if (size >= 48 && std::memcmp(data + 44, "SCRM", 4) == 0) return SoundFormat::Module;
    int channels = 0;
    if (size >= 1084 && isModTag(data + 1080, channels)) return SoundFormat::Module;
    return SoundFormat::Unknown;
}

bool decodeWav(const uint8_t* data, std::size_t size, Pcm& out) {
    if (detectSoundFormat(data, size) != SoundFormat::Wav) return false;
    bool haveFormat = false;
    unsigned tag = 0, channels = 0, rate = 0, align = 0, bits = 0;
    // Chunks start after the 12-byte RIFF header.
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const std::size_t len = le32(chunk + 4);
        const std::size_t body = pos + 8;
        // body is at most size, so size - body cannot wrap; a chunk running past the end rejects
        // the file.
        if (len > size - body) return false;  // cut short
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16) return false;
            // fmt fields: format tag at 0, channels at 2, rate at 4, block align at 12, bits per
            // sample at 14.
            tag = le16(data + body);
            channels = le16(data + body + 2);
            rate = le32(data + body + 4);
            align = le16(data + body + 12);
            bits = le16(data + body + 14);
            // For the extensible format the real tag is the first two bytes of the sub-format at
            // offset 24.
            if (tag == 0xFFFE) {
                if (len < 26) return false;
                tag = le16(data + body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only the first data chunk is decoded; it must follow a fmt chunk, and out is touched
            // only once every check below has passed.
            if (!haveFormat) return false;
            const bool isFloat = tag == 3;
            if (!(tag == 1 || isFloat)) return false;
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 384000) return false;
            if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return false;
            const unsigned bytes = bits / 8;
            // Frames must be packed, e.g. stereo 16-bit needs align 4, and len must hold whole
            // frames.
            if (align != channels * bytes) return false;
            if (len == 0 || len % align != 0) return false;
            // count is the number of samples over all channels, not frames.
            const std::size_t count = len / bytes;
            if (count > kMaxDecodedSamples) return false;
            out.rate = int(rate);
            out.channels = int(channels);
            out.samples.resize(count);
            const uint8_t* p = data + body;
            for (std::size_t i = 0; i < count; ++i, p += bytes) {
                float v = 0.0f;
                switch (bits) {
                // 8-bit WAV is unsigned, centred on 128.
                case 8: v = (float(p[0]) - 128.0f) / 128.0f; break;
                case 16: v = float(int16_t(le16(p))) / 32768.0f; break;
                case 24: {
                    // The three bytes go into the top of a 32-bit word and shift back down, which
                    // extends the sign: FF FF FF gives -1, i.e. -1/8388608.
                    int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
                    v = float(s >> 8) / 8388608.0f;
                    break;
                }
                default:
                    if (isFloat) {
                        uint32_t u = le32(p);
                        std::memcpy(&v, &u, 4);
                        // NaN fails v == v and becomes silence; other floats are clamped to [-1,
                        // 1].
                        if (!(v == v)) v = 0.0f;
                        v = std::min(1.0f, std::max(-1.0f, v));
                    } else {
                        v = float(double(int32_t(le32(p))) / 2147483648.0);
                    }
                }
                out.samples[i] = v;
            }
            return true;
        }
        // Chunks of odd length are followed by one pad byte.
        pos = body + len + (len & 1);
    }
    return false;
}

bool oggEndsCleanly(const uint8_t* data, std::size_t size) {
    if (!data || size < 28) return false;
    // The largest Ogg page is 27 + 255 + 255 * 255 = 65307 bytes, so the last page must start
    // within that distance of the end.
    const std::size_t maxPage = 27 + 255 + 255 * 255;
    const std::size_t lowest = size > maxPage ? size - maxPage : 0;
    // Candidates are tried backwards from the last offset where a 27-byte header fits. "OggS"
    // inside packet data is skipped when its page length does not end exactly at the buffer's end,
    // and the first candidate that does decides the result by its end-of-stream flag (0x04 at byte
    // 5).
    for (std::size_t p = size - 27 + 1; p-- > lowest;) {
        if (std::memcmp(data + p, "OggS", 4) != 0 || data[p + 4] != 0) continue;
        const std::size_t segments = data[p + 26];
        if (p + 27 + segments > size) continue;
        std::size_t len = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) len += data[p + 27 + i];
        if (p + len == size) return (data[p + 5] & 0x04) != 0;
    }
    return false;
}

bool decodeOggVorbis(const uint8_t* data, std::size_t size, Pcm& out) {
    // The tail check runs before any decoding, so a file cut short is rejected at once.
    if (detectSoundFormat(data, size) != SoundFormat::OggVorbis || !oggEndsCleanly(data, size)) return false;
    MemorySource src{data, size, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, kMemoryCallbacks) != 0) return false;
    bool ok = true;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) ok = false;
    // Streams with more than two channels keep only the first two.
    const int outChannels = ok ? std::min(info->channels, 2) : 0;
    // out is changed even on failure, so its fields are meaningful only when true is returned.
    out.rate = ok ? int(info->rate) : 0;
    out.channels = outChannels;
    out.samples.clear();
    while (ok) {
        float** pcm = nullptr;
        int section = 0;
        // n is in frames; pcm holds one array per channel of the current chained section.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ok = false;  // a hole or a damaged packet
            break;
        }
        const vorbis_info* cur = ov_info(&vf, section);
        if (!cur || cur->channels < 1) {
            ok = false;
            break;
        }
        // The limit is checked before appending, so samples never grow past kMaxDecodedSamples.
        if (out.samples.size() + std::size_t(n) * outChannels > kMaxDecodedSamples) {
            ok = false;
            break;
        }
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < outChannels; ++c) {
                // If a later section has fewer channels, its last channel fills the missing ones.
                const float v = pcm[std::min(c, cur->channels - 1)][i];
                out.samples.push_back(v == v ? std::min(1.0f, std::max(-1.0f, v)) : 0.0f);
            }
        }
    }
    ov_clear(&vf);
    return ok && !out.samples.empty();
}

bool decodeSample(const uint8_t* data, std::size_t size, Pcm& out) {
    switch (detectSoundFormat(data, size)) {
    case SoundFormat::Wav: return decodeWav(data, size, out);
    case SoundFormat::OggVorbis: return decodeOggVorbis(data, size, out);
    default: return false;
    }
}

// On an open failure out is left untouched; an empty file gives true with out empty.
bool readWholeFile(const std::string& path, ByteBuffer& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        out.insert(out.end(), chunk, chunk + n);
        // A short read ends the loop, and ferror then tells the end of the file from a read error.
        if (n < sizeof chunk) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// ---- VorbisStream ----

struct VorbisStream::Impl {
    // bytes keeps the encoded data alive for as long as src points into it, since vorbisfile reads
    // it during every read call. failed is sticky: once set, read returns 0 and rewind false.
    // producedSinceRewind lets read loop only a stream that yielded frames.
    SharedBytes bytes;
    MemorySource src;
    OggVorbis_File vf{};
    bool opened = false;
    bool failed = false;
    int rate = 0;
    int channels = 0;
    std::size_t producedSinceRewind = 0;
    ~Impl() {
        if (opened) ov_clear(&vf);
    }
};

VorbisStream::VorbisStream() : impl_(std::make_unique<Impl>()) {}
VorbisStream::~VorbisStream() = default;

std::unique_ptr<VorbisStream> VorbisStream::open(SharedBytes bytes) {
    if (!bytes || detectSoundFormat(bytes->data(), bytes->size()) != SoundFormat::OggVorbis ||
        !oggEndsCleanly(bytes->data(), bytes->size()))
        return nullptr;
    std::unique_ptr<VorbisStream> s(new VorbisStream());
    Impl& m = *s->impl_;
    m.bytes = std::move(bytes);
    // src points into the buffer now owned by m.bytes, which moving the shared pointer leaves in
    // place.
    m.src = MemorySource{m.bytes->data(), m.bytes->size(), 0};
    // If any check fails after this, returning nullptr destroys s, and since opened is set, Impl's
    // destructor calls ov_clear.
    if (ov_open_callbacks(&m.src, &m.vf, nullptr, 0, kMemoryCallbacks) != 0) return nullptr;
    m.opened = true;
    const vorbis_info* info = ov_info(&m.vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) return nullptr;
    m.rate = int(info->rate);
    m.channels = std::min(info->channels, 2);
    return s;
}

int VorbisStream::rate() const { return impl_->rate; }
int VorbisStream::channels() const { return impl_->channels; }

bool VorbisStream::rewind() {
    Impl& m = *impl_;
    m.producedSinceRewind = 0;
    // A seek to the stream's start; a failure makes the stream unusable for good.
    if (m.failed || ov_raw_seek(&m.vf, 0) != 0) {
        m.failed = true;
        return false;
    }
    return true;
}

std::size_t VorbisStream::read(float* stereo, std::size_t frames) {
    Impl& m = *impl_;
    std::size_t written = 0;
    int holes = 0;
    while (written < frames && !m.failed) {
        float** pcm = nullptr;
        int section = 0;
        const int want = int(std::min<std::size_t>(frames - written, 4096));
        const long n = ov_read_float(&m.vf, &pcm, want, &section);
        if (n == 0) {
            // Without the producedSinceRewind check, a stream that decodes to nothing would rewind
            // and read without end.
            if (looping_ && m.producedSinceRewind > 0 && rewind()) continue;
            break;
        }
        if (n < 0) {
            // Up to 15 lost pages per call are skipped; the 16th fails the stream.
            if (n == OV_HOLE && ++holes < 16) continue;  // a lost page: skip it
            m.failed = true;
            break;
        }
        const vorbis_info* cur = ov_info(&m.vf, section);
        const int ch = cur ? cur->channels : 0;
        if (ch < 1) {
            m.failed = true;
            break;
        }
        for (long i = 0; i < n; ++i) {
            float l = pcm[0][i];
            // Mono is copied to both sides; beyond two channels only the first two are used.
            // stereo must hold 2 * frames floats.
            float r = pcm[ch > 1 ? 1 : 0][i];
            if (!(l == l)) l = 0.0f;
            if (!(r == r)) r = 0.0f;
            stereo[2 * (written + i)] = std::min(1.0f, std::max(-1.0f, l));
            stereo[2 * (written + i) + 1] = std::min(1.0f, std::max(-1.0f, r));
        }
        written += std::size_t(n);
        m.producedSinceRewind += std::size_t(n);
    }
    return written;
}

#ifndef BRISKLANE_NO_TRACKER
// ---- ModuleSong ----

std::unique_ptr<ModuleSong> ModuleSong::open(const uint8_t* data, std::size_t size) {
    if (detectSoundFormat(data, size) != SoundFormat::Module) return nullptr;
    // A Module that is neither XM nor S3M was matched by its MOD tag, and only such files go
    // through modIsComplete.
    const bool isMod = size >= 1084 && std::memcmp(data, "Extended Module: ", 17) != 0 &&
        !(size >= 48 && std::memcmp(data + 44, "SCRM", 4) == 0);
    if (isMod && !modIsComplete(data, size)) return nullptr;
    int error = 0;
    const char* message = nullptr;
    openmpt_module* mod = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, &message, nullptr);
    if (message) openmpt_free_string(message);
    if (!mod) return nullptr;
    // song takes ownership before the checks below, so every rejection frees the module.
    std::unique_ptr<ModuleSong> song(new ModuleSong());
    song->module_ = mod;
    const std::string t = song->type();
    // Only these three types are accepted, even if libopenmpt loaded another format.
    if (t != "mod" && t != "s3m" && t != "xm") return nullptr;
    // Written as a negation so that a NaN duration is also rejected.
    if (!(song->durationSeconds() > 0.0)) return nullptr;
    song->setLooping(true);
    return song;
}

ModuleSong::~ModuleSong() {
    if (module_) openmpt_module_destroy(static_cast<openmpt_module*>(module_));
}

std::size_t ModuleSong::read(int rate, std::size_t frames, float* stereo) {
    auto* mod = static_cast<openmpt_module*>(module_);
    std::size_t written = 0;
    // libopenmpt may return fewer frames than asked, so reading repeats until the count is met or
    // it returns 0 at the song's end.
    while (written < frames) {
        const std::size_t n =
            openmpt_module_read_interleaved_float_stereo(mod, rate, frames - written, stereo + 2 * written);
        if (n == 0) break;
        written += n;
    }
    for (std::size_t i = 0; i < written * 2; ++i) {
        const float v = stereo[i];
        stereo[i] = v == v ? std::min(1.0f, std::max(-1.0f, v)) : 0.0f;
    }
    return written;
}

void ModuleSong::setLooping(bool loop) {
    // In libopenmpt a repeat count of -1 loops forever and 0 plays once.
    openmpt_module_set_repeat_count(static_cast<openmpt_module*>(module_), loop ? -1 : 0);
}

void ModuleSong::restart() { openmpt_module_set_position_seconds(static_cast<openmpt_module*>(module_), 0.0); }

double ModuleSong::durationSeconds() const {
    return openmpt_module_get_duration_seconds(static_cast<openmpt_module*>(module_));
}

std::string ModuleSong::type() const {
    const char* t = openmpt_module_get_metadata(static_cast<openmpt_module*>(module_), "type");
    std::string s = t ? t : "";
    // The metadata string belongs to libopenmpt and must be released with openmpt_free_string
    // after copying.
    if (t) openmpt_free_string(t);
    return s;
}

#else
// ---- ModuleSong ----
// Built without a tracker module player (the web build, whose music is Ogg):
// no module opens, so the mixer treats one like any unplayable sound.

std::unique_ptr<ModuleSong> ModuleSong::open(const uint8_t*, std::size_t) { return nullptr; }
ModuleSong::~ModuleSong() { (void)module_; }
// Returning 0 frames makes any caller see an ended song.
std::size_t ModuleSong::read(int, std::size_t, float*) { return 0; }
void ModuleSong::setLooping(bool) {}
void ModuleSong::restart() {}
double ModuleSong::durationSeconds() const { return 0.0; }
std::string ModuleSong::type() const { return {}; }

#endif

}  // namespace platform
