// Shared helpers of the image tests: fixtures from tests/data/images and the
// ImageMagick reference decodes beside them (X.rgba, 8-bit R, G, B, A).
#ifndef BRISKLANE_TESTS_MEDIA_IMAGETESTDATA_H
#define BRISKLANE_TESTS_MEDIA_IMAGETESTDATA_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"

namespace imagetest {

inline std::string imagePath(const std::string& name) { return std::string(BRISKLANE_TEST_DATA) + "/images/" + name; }

inline std::vector<std::uint8_t> fixture(const std::string& name) {
    auto bytes = testsupport::readFile(imagePath(name));
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

// The reference as 0xAARRGGBB words; pixels with alpha 0 become 0, which is
// how our decoders store transparent pixels.
inline std::vector<std::uint32_t> reference(const std::string& name) {
    auto raw = fixture(name);
    std::vector<std::uint32_t> px(raw.size() / 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint8_t* p = &raw[i * 4];
        px[i] =
            p[3] == 0 ? 0u : std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    return px;
}

// Largest difference of any channel between two pixel blocks; counts as
// maximal when the sizes differ.
inline int maxChannelDifference(const std::uint32_t* a, const std::vector<std::uint32_t>& b, std::size_t count,
                                bool ignoreTransparentColour = true) {
    if (count != b.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t x = a[i], y = b[i];
        if (ignoreTransparentColour && (x >> 24) == 0) x = 0;
        if (ignoreTransparentColour && (y >> 24) == 0) y = 0;
        for (int s = 0; s < 32; s += 8) {
            const int d = std::abs(int((x >> s) & 0xFF) - int((y >> s) & 0xFF));
            if (d > worst) worst = d;
        }
    }
    return worst;
}

}  // namespace imagetest

#endif
