// The program icon at every installed size: square, soft rounded corners, an
// opaque tile and a red gem in the middle.
#include <gtest/gtest.h>

#include <string>

#include "lang/String.h"
#include "media/Image.h"

namespace {

TEST(IconArt, EverySizeIsARoundedOpaqueTileWithARuby) {
    for (int n : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        Image* icon = new Image((std::string(BRISKLANE_PACKROOT) + "/icon" + std::to_string(n)).c_str());
        ASSERT_NE(icon->getPixels(), nullptr);
        ASSERT_EQ(icon->getWidth(), n);
        ASSERT_EQ(icon->getHeight(), n);
        const uint32_t* p = icon->getPixels();
        auto alpha = [&](int x, int y) { return int(p[y * n + x] >> 24); };
        EXPECT_LT(alpha(0, 0), 128) << "corners are rounded off";
        EXPECT_LT(alpha(n - 1, n - 1), 128);
        EXPECT_EQ(alpha(n / 2, n / 4), 255) << "the tile is opaque";
        const uint32_t centre = p[(n / 2) * n + n / 2];
        const int r = (centre >> 16) & 0xFF, g = (centre >> 8) & 0xFF, b = centre & 0xFF;
        EXPECT_GT(r, g + 40) << "a ruby sits in the middle";
        EXPECT_GT(r, b);
        icon->release();
    }
}

}  // namespace
