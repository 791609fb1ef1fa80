// Drawing helpers over Cairo: an owned ARGB surface, frame grids, soft shadows,
// paths from point lists, and lossless 8-bit RGBA PNG output.
#ifndef BRISKLANE_TOOLS_ART_CANVAS_H
#define BRISKLANE_TOOLS_ART_CANVAS_H

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Palette.h"

namespace art {

struct Pt {
    double x, y;
};

// An ARGB32 Cairo surface (premultiplied) with its drawing context.
class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Surface(Surface&& other) noexcept;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return s_; }
    // Premultiplied pixels 0xAARRGGBB, rows of stride() bytes.
    std::uint32_t* pixels();
    int stride() const;
    // Straight-alpha 0xAARRGGBB words, row by row without padding.
    std::vector<std::uint32_t> straight();
    // Draws src with its top-left at (x, y).
    void paint(Surface& src, double x, double y, double alpha = 1.0);

private:
    int w_, h_;
    cairo_surface_t* s_;
    cairo_t* cr_;
};

// A face resolved through fontconfig; the family must match exactly so a
// missing font is an error instead of a silent substitute.
class FontFace {
public:
    FontFace(const std::string& family, bool bold);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    cairo_font_face_t* face() const { return face_; }

private:
    cairo_font_face_t* face_ = nullptr;
    FcPattern* pattern_ = nullptr;
};

// A picture made of equal cells: columns x rows of cellW x cellH.
struct Grid {
    int cols, rows, cellW, cellH;
    int width() const { return cols * cellW; }
    int height() const { return rows * cellH; }
};

// Draws every frame of a grid with draw(cell surface, column, row).
Surface drawGrid(const Grid& g, const std::function<void(Surface&, int col, int row)>& draw);

// Box-blurs a surface in place (three passes approximate a Gaussian).
void blur(Surface& s, int radius);
// A copy of the surface's alpha as a blurred shadow of the given colour and
// opacity, drawn under the surface's contents shifted by (dx, dy).
void dropShadow(Surface& s, double dx, double dy, int radius, double opacity, Rgb colour = palette::shadow);
// A soft halo around the opaque shape, in the given colour, drawn underneath.
void halo(Surface& s, int radius, double opacity, Rgb colour);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void polygon(cairo_t* cr, const std::vector<Pt>& pts);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A four-pointed twinkle star of the given radius.
void twinkle(cairo_t* cr, double x, double y, double radius, double alpha, Rgb colour = palette::cream);

// A small repeatable noise source for textures.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    double next();  // 0..1
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t s_;
};

// Writes 8-bit RGBA PNG from straight 0xAARRGGBB words; RGB of transparent
// pixels is kept as given. Throws std::runtime_error on failure.
void writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb);
void writePng(const std::string& path, Surface& s);

}  // namespace art

#endif
