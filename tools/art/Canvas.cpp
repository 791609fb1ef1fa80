/*
 * Wraps Cairo ARGB32 image surfaces and adds raster effects, path helpers, a noise source and PNG
 * output. All drawing goes through a Surface's own context. blur and straight read the
 * premultiplied words through pixels(), which flushes Cairo first; blur writes back and then marks
 * the surface dirty. drawGrid renders each cell on a fresh surface and composites it into a sheet.
 * writePng takes the straight-alpha words that straight() produces, and FontFace turns a
 * fontconfig match into a Cairo font face, throwing when the matched family differs from the one
 * asked for.
 */
#include "Canvas.h"

#include <cairo-ft.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace art {

// Wraps the hue into [0, 360), so -30 becomes 330 and takes the last branch. c is the chroma, x
// the middle component and m the lift added to all three. For hsv(120, 1, 1): c = 1, fmod(2, 2) =
// 0, so x = 1 - |0 - 1| = 0, the branch hue < 180 gives (0, 1, 0), and m = 0 leaves pure green.
Rgb hsv(double hue, double s, double v) {
    hue = std::fmod(hue, 360.0);
    if (hue < 0) hue += 360.0;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = v - c;
    Rgb r{};
    if (hue < 60) r = {c, x, 0};
    else if (hue < 120) r = {x, c, 0};
    else if (hue < 180) r = {0, c, x};
    else if (hue < 240) r = {0, x, c};
    else if (hue < 300) r = {x, 0, c};
    else r = {c, 0, x};
    return {r.r + m, r.g + m, r.b + m};
}

// The context is created only after the surface status is checked, so a constructed Surface always
// holds a usable pair.
Surface::Surface(int width, int height) : w_(width), h_(height) {
    s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create a picture surface");
    cr_ = cairo_create(s_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

// Both pointers may be null after this object has been moved from.
Surface::~Surface() {
    if (cr_) cairo_destroy(cr_);
    if (s_) cairo_surface_destroy(s_);
}

// Nulls the source so that only one destructor releases the surface and its context.
Surface::Surface(Surface&& o) noexcept : w_(o.w_), h_(o.h_), s_(o.s_), cr_(o.cr_) {
    o.s_ = nullptr;
    o.cr_ = nullptr;
}

// The flush makes pending Cairo drawing land in memory before the caller reads the words. A caller
// that writes through this pointer must mark the surface dirty afterwards, as blur does.
std::uint32_t* Surface::pixels() {
    cairo_surface_flush(s_);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s_));
}

int Surface::stride() const { return cairo_image_surface_get_stride(s_); }

// Undoes premultiplication and drops the row padding, because stride is in bytes and can exceed
// width * 4. Each channel becomes (c * 255 + a / 2) / a, capped at 255. For a = 128 and c = 64
// that is (16320 + 64) / 128 = 128. Pixels with zero alpha become 0 rather than being divided by
// zero.
std::vector<std::uint32_t> Surface::straight() {
    std::vector<std::uint32_t> out(std::size_t(w_) * h_);
    std::uint32_t* px = pixels();
    int st = stride() / 4;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            std::uint32_t p = px[y * st + x];
            std::uint32_t a = p >> 24;
            if (a == 0) {
                out[std::size_t(y) * w_ + x] = 0;
                continue;
            }
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            out[std::size_t(y) * w_ + x] =
                (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    return out;
}

// save and restore keep the source pattern set here from leaking into later drawing on this
// context.
void Surface::paint(Surface& src, double x, double y, double alpha) {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, src.surface(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

// Each frame gets its own transparent cellW x cellH surface, so drawing outside a cell is cut off
// at the cell's edge. The cell is then placed at (c * cellW, r * cellH); in a 6 x 1 grid of 24 px
// cells, column 3 lands at x = 72.
Surface drawGrid(const Grid& g, const std::function<void(Surface&, int, int)>& draw) {
    Surface sheet(g.width(), g.height());
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            Surface cell(g.cellW, g.cellH);
            draw(cell, c, r);
            sheet.paint(cell, c * g.cellW, r * g.cellH);
        }
    return sheet;
}

namespace {
// One box-filter pass of width 2r + 1 along each row (horizontal) or each column. A running sum
// starts over indices -r..r; each step adds index i + r + 1 and drops index i - r. Samples outside
// the line count as 0 and the divisor stays 2r + 1, so edges fade toward zero. With r = 1 the
// first output is (0 + v0 + v1) / 3. Results go to tmp and are swapped in at the end, so no pass
// reads a value it has already blurred.
void boxPass(std::vector<float>& ch, int w, int h, int r, bool horizontal) {
    std::vector<float> tmp(ch.size());
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& { return horizontal ? ch[std::size_t(l) * w + i] : ch[std::size_t(i) * w + l]; };
        auto out = [&](int i) -> float& {
            return horizontal ? tmp[std::size_t(l) * w + i] : tmp[std::size_t(i) * w + l];
        };
        double sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
        for (int i = 0; i < n; ++i) {
            out(i) = float(sum / (2 * r + 1));
            int add = i + r + 1, sub = i - r;
            sum += (add < n ? at(add) : 0) - (sub >= 0 ? at(sub) : 0);
        }
    }
    ch.swap(tmp);
}
}  // namespace

// Blurs each 8-bit channel (shift 0, 8, 16, 24) separately, with three horizontal-plus-vertical
// box passes per channel. The filter is linear and lround is monotonic, so a premultiplied colour
// that was at most its alpha stays at most its alpha.
void blur(Surface& s, int radius) {
    if (radius <= 0) return;
    int w = s.width(), h = s.height(), st = s.stride() / 4;
    std::uint32_t* px = s.pixels();
    for (int shift = 0; shift < 32; shift += 8) {
        std::vector<float> ch(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ch[std::size_t(y) * w + x] = float((px[y * st + x] >> shift) & 0xFF);
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(ch, w, h, radius, true);
            boxPass(ch, w, h, radius, false);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rounds and clamps the float back into one byte.
                std::uint32_t v = std::uint32_t(std::clamp(std::lround(ch[std::size_t(y) * w + x]), 0L, 255L));
                std::uint32_t& p = px[y * st + x];
                // Replaces only this channel's byte and keeps the other three.
                p = (p & ~(0xFFu << shift)) | (v << shift);
            }
    }
    // Tells Cairo that the memory was changed behind its back.
    cairo_surface_mark_dirty(s.surface());
}

// Paints the colour through s's alpha onto a separate surface: once at (dx, dy) when grow is 0, or
// at 12 points on a circle of radius grow to widen the silhouette. The result is blurred,
// composited at opacity under a copy of s in a third surface, and copied back with the SOURCE
// operator, because OVER would draw the result on top of the old contents and double them.
static void underlay(Surface& s, double dx, double dy, int radius, double opacity, Rgb colour, int grow) {
    Surface sh(s.width(), s.height());
    cairo_t* c = sh.cr();
    setColour(c, colour);
    // Grow the silhouette by painting it around a ring of offsets.
    int steps = grow > 0 ? 12 : 1;
    for (int i = 0; i < steps; ++i) {
        double a = 2 * M_PI * i / steps;
        double ox = grow > 0 ? grow * std::cos(a) : 0, oy = grow > 0 ? grow * std::sin(a) : 0;
        cairo_mask_surface(c, s.surface(), dx + ox, dy + oy);
    }
    blur(sh, radius);
    Surface out(s.width(), s.height());
    out.paint(sh, 0, 0, opacity);
    out.paint(s, 0, 0);
    cairo_t* d = s.cr();
    cairo_save(d);
    cairo_set_operator(d, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(d, out.surface(), 0, 0);
    cairo_paint(d);
    cairo_restore(d);
}

void dropShadow(Surface& s, double dx, double dy, int radius, double opacity, Rgb colour) {
    underlay(s, dx, dy, radius, opacity, colour, 0);
}

// The radius serves both as the ring offset that widens the shape and as the blur radius.
void halo(Surface& s, int radius, double opacity, Rgb colour) { underlay(s, 0, 0, radius, opacity, colour, radius); }

// Clamps the colour channels into [0, 1]; alpha is passed through unchanged.
void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0), alpha);
}

// Starting a new sub-path keeps the first point from being joined to an earlier current point. The
// path is left for the caller to fill or stroke.
void polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) cairo_move_to(cr, pts[i].x, pts[i].y);
        else cairo_line_to(cr, pts[i].x, pts[i].y);
    }
    cairo_close_path(cr);
}

// Corners are traced clockwise from the top-right. Cairo joins each arc to the previous one with a
// straight line, which draws the edges. The corners only fit when r is at most half of w and of h.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws a radial glow that fades to transparent at 0.9 * radius, then an 8-point polygon. Even
// points sit at the full radius at -90°, 0°, 90° and 180°, giving four rays; odd points sit at the
// small waist t. For radius 12, t = 1.44 + 0.35 = 1.79. Nothing is drawn for a zero radius or zero
// alpha.
void twinkle(cairo_t* cr, double x, double y, double radius, double alpha, Rgb colour) {
    if (radius <= 0 || alpha <= 0) return;
    cairo_save(cr);
    // Soft glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius * 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.8 * alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius * 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // Four thin rays.
    double t = radius * 0.12 + 0.35;
    std::vector<Pt> star;
    for (int i = 0; i < 8; ++i) {
        double a = M_PI / 4 * i - M_PI / 2;
        double rr = (i % 2 == 0) ? radius : t;
        star.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
    }
    polygon(cr, star);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A 32-bit xorshift step with shifts 13, 17 and 5. The low 24 bits divided by 2^24 give a value in
// [0, 1).
double Noise::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ & 0xFFFFFF) / double(0x1000000);
}

// The unique_ptr closes the file on every exit, including the throws below. libpng reports errors
// by longjmp to the setjmp point, where the structs are freed before throwing. Each 0xAARRGGBB
// word is written as bytes R, G, B, A. The final fflush turns a buffered write failure into an
// exception.
void writePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start for " + path);
    }
    std::vector<png_byte> row(std::size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + path);
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = argb[std::size_t(y) * width + x];
            row[x * 4 + 0] = png_byte(p >> 16);
            row[x * 4 + 1] = png_byte(p >> 8);
            row[x * 4 + 2] = png_byte(p);
            row[x * 4 + 3] = png_byte(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(f.get()) != 0) throw std::runtime_error("cannot write " + path);
}

// PNG stores straight alpha, so the premultiplied pixels are converted first.
void writePng(const std::string& path, Surface& s) { writePng(path, s.width(), s.height(), s.straight()); }

// Builds a request for the family, weight and roman slant, applies fontconfig's config and default
// substitutions, and takes the best match. The matched family must equal the requested string
// exactly, or the constructor throws. pattern_ stays alive next to face_ and is released after it
// in the destructor.
FontFace::FontFace(const std::string& family, bool bold) {
    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult res;
    pattern_ = FcFontMatch(nullptr, want, &res);
    FcPatternDestroy(want);
    FcChar8* got = nullptr;
    if (!pattern_ || FcPatternGetString(pattern_, FC_FAMILY, 0, &got) != FcResultMatch ||
        family != reinterpret_cast<const char*>(got)) {
        if (pattern_) FcPatternDestroy(pattern_);
        throw std::runtime_error("font \"" + family + "\" is not installed (install fonts-liberation)");
    }
    face_ = cairo_ft_font_face_create_for_pattern(pattern_);
}

FontFace::~FontFace() {
    cairo_font_face_destroy(face_);
    FcPatternDestroy(pattern_);
}

}  // namespace art
