// One fuzz input for the whole image decode path (format choice, GIF, PNG,
// JPEG, then the Image operations on the result); shared by the fuzzer and the
// corpus replay test. Returns 0 (libFuzzer's convention).
#ifndef BRISKLANE_FUZZ_IMAGE_IMAGEFUZZENTRY_H
#define BRISKLANE_FUZZ_IMAGE_IMAGEFUZZENTRY_H

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "media/Image.h"
#include "media/ImageDecoder.h"

inline int imageFuzzInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::size_t(INT_MAX)) return 0;
    Image* img = new Image(data, int(size));
    if (img->hasPixels() == img->loadFailed()) std::abort();
    if (img->hasPixels()) {
        const int w = img->getWidth(), h = img->getHeight();
        if (w <= 0 || h <= 0 || std::size_t(w) * std::size_t(h) > imagecodec::kMaxImagePixels) std::abort();
        Image* copy = img->clone();
        const std::uint32_t* a = img->getPixels();
        const std::uint32_t* b = copy->getPixels();
        for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i)
            if (a[i] != b[i]) std::abort();
        // The picture as its own mask, then a cleared band across it.
        copy->applyMask(img);
        if (!copy->hasAlpha()) std::abort();
        copy->clearRect(w / 3, -1, w, h / 2 + 1);
        copy->release();
    } else if (img->getPixels() != nullptr) {
        std::abort();
    }
    img->release();
    return 0;
}

#endif
