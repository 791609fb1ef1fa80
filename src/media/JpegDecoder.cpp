// JPEG through libjpeg (6b interface), from memory with a data source of our
// own. Fatal library errors return through setjmp.
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "media/ImageDecoder.h"

namespace imagecodec {

namespace {

constexpr std::size_t kPiece = 4096;
// A damaged progressive file can announce scans without end; real pictures
// have a handful.
constexpr int kMaxScans = 256;

struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump;
};

struct MemorySource {
    jpeg_source_mgr pub{};
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool startOfFile = true;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void onFatal(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// The game keeps no log: library messages are dropped.
void onMessage(j_common_ptr) {}

void initSource(j_decompress_ptr cinfo) { reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = true; }

// Hands libjpeg the next piece of at most 4096 bytes; past the end, an
// end-of-image marker (after a warning), or an error if nothing was read.
boolean fillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    std::size_t n = src->size - src->pos;
    if (n > kPiece) n = kPiece;
    if (n == 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = kEndOfImage;
        src->pub.bytes_in_buffer = 2;
    } else {
        src->pub.next_input_byte = src->data + src->pos;
        src->pub.bytes_in_buffer = n;
        src->pos += n;
    }
    src->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (count <= 0) return;
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += std::size_t(count);
    src->pub.bytes_in_buffer -= std::size_t(count);
}

void termSource(j_decompress_ptr) {}

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

// Everything that must survive a longjmp lives here, in memory.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    MemorySource src;
    jpeg_progress_mgr progress{};
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// No C++ object with a destructor lives in this frame, so a longjmp skips
// nothing; the pixel block is in the state and freed by the caller.
bool readJpeg(JpegState* st) {
    j_decompress_ptr cinfo = &st->cinfo;
    if (setjmp(st->err.jump)) return false;
    jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    cinfo->src = &st->src.pub;
    cinfo->progress = &st->progress;
    jpeg_read_header(cinfo, TRUE);
    if (!sizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
    if (cinfo->num_components != 1 && cinfo->num_components != 3) return false;
    cinfo->out_color_space = cinfo->num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(cinfo);
    const int w = int(cinfo->output_width);
    const int h = int(cinfo->output_height);
    const int comps = cinfo->output_components;
    if (!sizeAllowed(w, h) || (comps != 1 && comps != 3)) return false;

    JSAMPARRAY row =
        (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, JDIMENSION(w * comps), 1);
    st->pixels = new std::uint32_t[std::size_t(w) * std::size_t(h)];
    st->width = w;
    st->height = h;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, row, 1) != 1) return false;
        const JSAMPLE* p = row[0];
        std::uint32_t* dst = st->pixels + std::size_t(y) * w;
        if (comps == 1) {
            for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | p[x] * 0x010101u;
        } else {
            for (std::ptrdiff_t x = 0; x < w; ++x)
                dst[x] = 0xFF000000u | std::uint32_t(p[3 * x]) << 16 | std::uint32_t(p[3 * x + 1]) << 8 | p[3 * x + 2];
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool decodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data) return false;

    auto* st = new JpegState();
    st->cinfo.err = jpeg_std_error(&st->err.pub);
    st->err.pub.error_exit = onFatal;
    st->err.pub.output_message = onMessage;
    st->src.pub.init_source = initSource;
    st->src.pub.fill_input_buffer = fillInputBuffer;
    st->src.pub.skip_input_data = skipInputData;
    st->src.pub.resync_to_restart = jpeg_resync_to_restart;
    st->src.pub.term_source = termSource;
    st->src.data = data;
    st->src.size = size;
    st->progress.progress_monitor = onProgress;
    const bool ok = readJpeg(st);
    jpeg_destroy_decompress(&st->cinfo);
    if (ok) {
        out.width = st->width;
        out.height = st->height;
        out.hasAlpha = false;
        out.pixels.reset(st->pixels);
    } else {
        delete[] st->pixels;
    }
    delete st;
    return ok;
}

}  // namespace imagecodec
