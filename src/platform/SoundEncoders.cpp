/*
 * Writes PCM into two in-memory file formats: a RIFF/WAVE file with a 44-byte header and
 * little-endian 16-bit samples, and an Ogg Vorbis stream made with libvorbis and libogg. Small
 * helpers append little-endian integers, four-character tags and whole Ogg pages to a ByteBuffer.
 * The Vorbis path keeps libvorbis's order of calls: set up VBR, put the three header packets on
 * their own pages, feed audio in chunks, end the input with a zero-length write, then turn blocks
 * into packets and pages until the end-of-stream page.
 */
#include "platform/SoundEncoders.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

namespace platform {

namespace {

// Low byte first, and only the low 16 bits are kept: 0x1234 becomes 0x34, 0x12.
void put16(ByteBuffer& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half first, so 0x00010024 becomes 24 00 01 00.
void put32(ByteBuffer& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putTag(ByteBuffer& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

void appendPage(ByteBuffer& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

ByteBuffer encodeWav16(const int16_t* samples, std::size_t frames, int channels, int rate) {
    // Interleaved 16-bit samples: 1000 stereo frames give 4000 bytes.
    const uint32_t dataBytes = uint32_t(frames * std::size_t(channels) * 2);
    ByteBuffer b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk, 8
    // for the data header, plus the data.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, uint32_t(channels));
    put32(b, uint32_t(rate));
    // Byte rate: 44100 Hz stereo gives 176400. The next field, block align, is 4 bytes for stereo.
    put32(b, uint32_t(rate * channels * 2));
    put16(b, uint32_t(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (std::size_t i = 0; i < frames * std::size_t(channels); ++i) put16(b, uint16_t(samples[i]));
    return b;
}

bool encodeOggVorbis(const Pcm& pcm, float quality, ByteBuffer& out) {
    // Only mono or stereo at 1000 Hz or more. A rejected call leaves out untouched.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate < 1000) return false;
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x42726B6C);  // fixed serial: identical input gives identical bytes
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The flush below ends the header pages so that the audio starts on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    const std::size_t frames = pcm.frames();
    const std::size_t chunk = 1024;
    bool eos = false;
    for (std::size_t pos = 0; !eos;) {
        // n becomes 0 once every frame is consumed, and that ends the input.
        const std::size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n > 0) {
            // libvorbis takes one float array per channel, so the loop splits the interleaved
            // frames.
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = pcm.samples[(pos + i) * std::size_t(pcm.channels) + std::size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        } else {
            // A zero-length write tells libvorbis the input is over, so it flushes and marks the
            // last packet as end of stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Any partial page left is flushed, and the loop ends even if no page carried the
        // end-of-stream flag.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) {
                appendPage(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return !out.empty();
}

}  // namespace platform
