/*
 * Makes pictures for tests and saves them for viewing. solidPicture fills every pixel with one
 * ARGB word, and pixelAt and DrawTarget index the same row-major buffer at y * width + x. writePng
 * streams the picture through libpng row by row as 8-bit RGB.
 */
#include "Pictures.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace testsupport {

Image* solidPicture(int w, int h, std::uint32_t argb, bool alpha) {
    Image* img = new Image(w, h, 0);
    std::uint32_t* px = img->pixelData();
    for (int i = 0; i < w * h; ++i) px[i] = argb;
    img->setHasAlpha(alpha);
    return img;
}

std::uint32_t& pixelAt(Image* img, int x, int y) { return img->pixelData()[y * img->getWidth() + x]; }

// image is declared before g, so it is built first and the GraphicsI is made over an existing
// picture; the destructor releases them in the opposite order.
DrawTarget::DrawTarget(int w, int h) : image(solidPicture(w, h, 0xFF000000u, false)), g(new GraphicsI(image)) {}

DrawTarget::~DrawTarget() {
    g->release();
    image->release();
}

bool writePng(const std::string& path, Image* img) {
    if (!img || img->getWidth() <= 0 || img->getHeight() <= 0) return false;
    const int w = img->getWidth(), h = img->getHeight();
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);  // made before setjmp: never reassigned after it
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on an error during writing, so this branch also cleans up failures in
    // mid-file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::uint32_t* px = img->pixelData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[y * w + x];
            // Alpha is dropped: 0xFF336699 gives the bytes 0x33, 0x66, 0x99.
            row[x * 3] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes, so a late write failure still turns into false.
    return std::fclose(f) == 0;
}

}  // namespace testsupport
