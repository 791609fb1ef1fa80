// One fuzz input for the GIF decoder; shared by the fuzzer and the corpus
// replay test. Returns 0 (libFuzzer's convention).
#ifndef BRISKLANE_FUZZ_GIF_GIFFUZZENTRY_H
#define BRISKLANE_FUZZ_GIF_GIFFUZZENTRY_H

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/GifDecoder.h"
#include "media/ImageDecoder.h"

inline int gifFuzzInput(const std::uint8_t* data, std::size_t size) {
    imagecodec::DecodedImage img;
    if (imagecodec::decodeGif(data, size, img)) {
        if (!img.pixels || img.width <= 0 || img.height <= 0) std::abort();
        // Touch every pixel so a short allocation shows.
        std::uint32_t sum = 0;
        for (std::size_t i = 0, n = std::size_t(img.width) * std::size_t(img.height); i < n; ++i) sum += img.pixels[i];
        if (!img.hasAlpha)
            for (std::size_t i = 0, n = std::size_t(img.width) * std::size_t(img.height); i < n; ++i)
                if ((img.pixels[i] >> 24) != 0xFF && img.pixels[i] != 0) std::abort();
        (void)sum;
    } else if (img.pixels) {
        std::abort();
    }

    // The same bytes as a bare LZW stream, into a small and a larger buffer.
    for (std::size_t count : {std::size_t(7), std::size_t(5000)}) {
        std::vector<std::uint8_t> out(count + 16, 0xA5);
        const std::size_t produced = imagecodec::decodeGifLzw(data, size, out.data(), count);
        if (produced > count) std::abort();
        for (std::size_t i = count; i < out.size(); ++i)
            if (out[i] != 0xA5) std::abort();
    }
    return 0;
}

#endif
