// Pictures made in code, and a picture to draw on.
#ifndef BRISKLANE_TESTS_SUPPORT_PICTURES_H
#define BRISKLANE_TESTS_SUPPORT_PICTURES_H

#include <cstdint>
#include <string>

#include "media/Graphics.h"
#include "media/Image.h"

namespace testsupport {

// A new w x h picture of one ARGB word, flagged as having alpha unless told.
Image* solidPicture(int w, int h, std::uint32_t argb, bool alpha = true);

// The pixel at (x, y), to read or set.
std::uint32_t& pixelAt(Image* img, int x, int y);

// An opaque black w x h picture with a GraphicsI on it.
struct DrawTarget {
    explicit DrawTarget(int w = 64, int h = 64);
    ~DrawTarget();
    DrawTarget(const DrawTarget&) = delete;
    DrawTarget& operator=(const DrawTarget&) = delete;

    std::uint32_t at(int x, int y) const { return image->pixelData()[y * image->getWidth() + x]; }
    // The colour at (x, y) without its alpha.
    std::uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFFu; }

    Image* image;
    GraphicsI* g;
};

// Writes the picture, opaque, as an RGB PNG file (for a person to look at);
// false when the file cannot be written.
bool writePng(const std::string& path, Image* img);

}  // namespace testsupport

#endif
