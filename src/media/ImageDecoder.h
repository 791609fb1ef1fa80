// Decoders from encoded bytes in memory to 0xAARRGGBB pixels (see Image.h for
// the layout). They know nothing of the object model, so the pack tool and
// the fuzz targets call them directly. Every decoder bounds its reads by the
// input size and its allocations by kMaxImagePixels; on failure it returns
// false and leaves `out` empty.
#ifndef BRISKLANE_MEDIA_IMAGEDECODER_H
#define BRISKLANE_MEDIA_IMAGEDECODER_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imagecodec {

// Largest picture we decode (width * height). The game's pictures are at most
// a few screens; anything near this is damaged or hostile.
constexpr std::size_t kMaxImagePixels = std::size_t(1) << 22;
// Largest side of a picture.
constexpr int kMaxImageSide = 16384;

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::unique_ptr<std::uint32_t[]> pixels;  // width * height words
};

enum class Format { None, Gif, Png, Jpeg };

// The decoder the first bytes choose: "GIF87a"/"GIF89a" -> GIF, the first four
// bytes of the PNG signature -> PNG, anything else -> JPEG. Data of fewer than
// 7 bytes chooses nothing.
Format sniff(const std::uint8_t* data, std::size_t size);

bool decodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool decodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out);
bool decodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out);

// The size a PNG's header gives, without decoding; false when the bytes do not
// start with a PNG signature and an image header.
bool pngSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

// sniff() then the chosen decoder.
bool decodeAny(const std::uint8_t* data, std::size_t size, DecodedImage& out);

// True when a picture of this size may be allocated.
inline bool sizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
        std::size_t(width) * std::size_t(height) <= kMaxImagePixels;
}

}  // namespace imagecodec

#endif
