/*
 * Chooses a decoder from the first bytes and calls it. Only four PNG signature bytes are compared,
 * and any other data of seven or more bytes goes to the JPEG decoder, which must reject it itself.
 */
#include "media/ImageDecoder.h"

#include <png.h>

#include <cstring>

namespace imagecodec {

Format sniff(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 7) return Format::None;
    if (std::memcmp(data, "GIF89a", 6) == 0 || std::memcmp(data, "GIF87a", 6) == 0) return Format::Gif;
    if (png_sig_cmp(const_cast<png_bytep>(data), 0, 4) == 0) return Format::Png;
    return Format::Jpeg;
}

bool decodeAny(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    switch (sniff(data, size)) {
    case Format::Gif: return decodeGif(data, size, out);
    case Format::Png: return decodePng(data, size, out);
    case Format::Jpeg: return decodeJpeg(data, size, out);
    case Format::None: break;
    }
    // Clears out for short or null input too.
    out = DecodedImage{};
    return false;
}

}  // namespace imagecodec
