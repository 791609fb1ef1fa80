// brisklane-pack decode IMAGE OUT.png: decodes a picture with the game's own
// decoders (GIF, PNG or JPEG, or a "colour|mask" pair) and writes what the game
// sees as an 8-bit RGBA PNG.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"
#include "media/Image.h"
#include "platform/Cp1252.h"

namespace {

const char kUsage[] =
    "usage: brisklane-pack decode IMAGE OUT.png\n"
    "\n"
    "Decodes IMAGE (a GIF, PNG or JPEG file) the way the game does and writes\n"
    "the result as an 8-bit RGBA PNG. IMAGE may also be COLOUR|MASK: the mask's\n"
    "blue channel gives the alpha channel (black opaque, white transparent),\n"
    "tiled from the top left. Prints the size and whether alpha is used.\n";

// Keeps the libpng handles and row pointers together so writeRows can reach them through one
// pointer. The row pointers point into the rgba buffer owned by writeRgbaPng.
struct PngOut {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

// libpng's error callback must not return, so it jumps back to the setjmp in writeRows. The
// message is dropped; the caller reports a generic write failure.
void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Writes the rows prepared in `out`; no C++ object with a destructor lives
// in this frame, so the longjmp skips nothing.
bool writeRows(PngOut* out, int width, int height) {
    // setjmp returns nonzero only when pngFail jumps back after a libpng error.
    if (setjmp(png_jmpbuf(out->png))) return false;
    png_init_io(out->png, out->file);
    png_set_IHDR(out->png, out->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(out->png, out->info);
    png_write_image(out->png, out->rows.data());
    png_write_end(out->png, out->info);
    return true;
}

bool writeRgbaPng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& err) {
    // Each source pixel is 0xAARRGGBB and is written out as the bytes R, G, B, A. For example,
    // 0x80FF0000 gives 255, 0, 0, 128.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const std::uint32_t p = pixels[i];
        rgba[i * 4] = std::uint8_t(p >> 16);
        rgba[i * 4 + 1] = std::uint8_t(p >> 8);
        rgba[i * 4 + 2] = std::uint8_t(p);
        rgba[i * 4 + 3] = std::uint8_t(p >> 24);
    }
    PngOut out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) {
        // errno still holds the reason fopen failed.
        err = "cannot create " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, nullptr);
    // The info struct is made only when the write struct exists; if either is missing, writing is
    // skipped but both are still destroyed and the file is closed.
    out.info = out.png ? png_create_info_struct(out.png) : nullptr;
    out.rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) out.rows[std::size_t(y)] = rgba.data() + std::size_t(y) * width * 4;
    bool ok = out.png && out.info && writeRows(&out, width, height);
    png_destroy_write_struct(&out.png, &out.info);
    // fclose can fail while flushing buffered data, so its result counts too. On any failure the
    // partial file is removed.
    ok = std::fclose(out.file) == 0 && ok;
    if (!ok) {
        err = "cannot write " + path;
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace

int runDecodeCommand(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    // Help is printed only when it is the only argument; any other argument count is a usage error
    // with status 1.
    if (argc == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 2) {
        std::cerr << kUsage;
        return 1;
    }
    const std::string& source = args[0];
    const std::string& target = args[1];
    // An empty name or one starting with '+' is refused before decoding is tried.
    if (source.empty() || source[0] == '+')
        return packtool::error("decode reads picture files; extract pack items first (\"" + source + "\")");

    // Names are Windows-1252 inside the game; the command line is UTF-8.
    const std::string name = platform::utf8ToCp1252(source);
    // The image is freed with release(), both on the failure path and after writing.
    Image* image = new Image(name.c_str());
    if (!image->hasPixels()) {
        image->release();
        return packtool::error("cannot decode " + source);
    }
    std::string err;
    const bool ok = writeRgbaPng(target, image->getPixels(), image->getWidth(), image->getHeight(), err);
    if (ok)
        std::cout << source << ": " << image->getWidth() << " x " << image->getHeight()
                  << (image->hasAlpha() ? ", alpha" : ", opaque") << "\n";
    image->release();
    return ok ? 0 : packtool::error(err);
}

namespace packtool {

// Passes the argument words on without a command name, since runDecodeCommand treats argv[0] as
// IMAGE. The pointers stay valid because args outlives the call.
int decodeCommand(const Args& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    return runDecodeCommand(int(argv.size()), argv.data());
}

}  // namespace packtool
