// PNG through libpng, from memory: 16-bit samples stripped to 8, palettes,
// low bit depths and transparency chunks expanded, colour delivered as B, G, R.
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "media/ImageDecoder.h"

namespace imagecodec {

namespace {

struct PngInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void readFromMemory(png_structp png, png_bytep dst, png_size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (in->size - in->pos < length) png_error(png, "read beyond the end of the data");
    std::memcpy(dst, in->data + in->pos, length);
    in->pos += length;
}

// Errors longjmp back into readPng; warnings are dropped.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Everything that must survive a longjmp lives here, in memory.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInput input{};
    png_bytep rows = nullptr;  // height * rowBytes
    png_bytepp rowPointers = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::size_t rowBytes = 0;
    int channels = 0;
};

// Reads the whole picture with the transforms strip-16, expand and BGR.
// The size is checked after the header, before any row is allocated. No C++
// object with a destructor lives in this frame, so a longjmp skips nothing.
bool readPng(PngState* st) {
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_set_read_fn(st->png, &st->input, readFromMemory);
    png_set_sig_bytes(st->png, 0);
    png_set_user_limits(st->png, kMaxImageSide, kMaxImageSide);
    png_read_info(st->png, st->info);
    st->width = png_get_image_width(st->png, st->info);
    st->height = png_get_image_height(st->png, st->info);
    if (!sizeAllowed(st->width, st->height)) return false;

    png_set_strip_16(st->png);
    png_set_expand(st->png);
    png_set_bgr(st->png);
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);

    st->channels = png_get_channels(st->png, st->info);
    st->rowBytes = png_get_rowbytes(st->png, st->info);
    if (st->channels < 1 || st->channels > 4 || png_get_bit_depth(st->png, st->info) != 8 ||
        st->rowBytes < std::size_t(st->width) * std::size_t(st->channels))
        return false;
    st->rows = static_cast<png_bytep>(std::malloc(st->rowBytes * st->height));
    st->rowPointers = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * st->height));
    if (!st->rows || !st->rowPointers) return false;
    for (png_uint_32 y = 0; y < st->height; ++y) st->rowPointers[y] = st->rows + y * st->rowBytes;
    png_read_image(st->png, st->rowPointers);
    png_read_end(st->png, nullptr);
    return true;
}

}  // namespace

bool pngSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the first chunk: length, "IHDR", width, height (big-endian).
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    auto word = [data](std::size_t at) {
        return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
            std::uint32_t(data[at + 3]);
    };
    const std::uint32_t w = word(16), h = word(20);
    if (!sizeAllowed(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool decodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    out = DecodedImage{};
    if (!data || size < 8) return false;

    PngState st;
    st.input = PngInput{data, size, 0};
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!st.png) return false;
    st.info = png_create_info_struct(st.png);
    if (!st.info) {
        png_destroy_read_struct(&st.png, nullptr, nullptr);
        return false;
    }
    const bool ok = readPng(&st);
    png_destroy_read_struct(&st.png, &st.info, nullptr);
    if (ok) {
        const int w = int(st.width);
        const int h = int(st.height);
        std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[std::size_t(w) * h]);
        std::uint32_t* dst = pixels.get();
        for (int y = 0; y < h; ++y) {
            const png_bytep p = st.rowPointers[y];
            switch (st.channels) {
            case 1:
                for (int x = 0; x < w; ++x) *dst++ = 0xFF000000u | p[x] * 0x010101u;
                break;
            case 2:
                for (std::ptrdiff_t x = 0; x < w; ++x)
                    *dst++ = std::uint32_t(p[2 * x + 1]) << 24 | p[2 * x] * 0x010101u;
                break;
            case 3:
                for (std::ptrdiff_t x = 0; x < w; ++x)
                    *dst++ =
                        0xFF000000u | std::uint32_t(p[3 * x + 2]) << 16 | std::uint32_t(p[3 * x + 1]) << 8 | p[3 * x];
                break;
            default:
                for (std::ptrdiff_t x = 0; x < w; ++x)
                    *dst++ = std::uint32_t(p[4 * x + 3]) << 24 | std::uint32_t(p[4 * x + 2]) << 16 |
                        std::uint32_t(p[4 * x + 1]) << 8 | p[4 * x];
                break;
            }
        }
        out.width = w;
        out.height = h;
        // Grey with alpha carries transparency as much as colour with alpha.
        out.hasAlpha = st.channels == 2 || st.channels == 4;
        out.pixels = std::move(pixels);
    }
    std::free(st.rows);
    std::free(st.rowPointers);
    return ok;
}

}  // namespace imagecodec
