// The jewels: the "letter" grid of 27 columns x 14 rows of 39 x 50 frames.
//
// How a gem looks is decided by its row in kGems (hue, cut, size, table size)
// and by the cut's outline in outlineOf(). drawFacetedGem() turns any outline
// into facets lit from the top left; the looks (selected shimmer, glint) are
// added by drawJewelFrame().
//
// Grid (column c, row r), colour k = 1..7: column 2k = selected (rows 0..13
// are the shimmer cycle), column 2k + 1 = resting (row 0 rests, rows 1..9 the
// glint, rows 10..13 rest). Column 16 rows 0..3: rock crack stages 1..4.
// Crystal 17/18, rainbow 19/20, pairs a/b 21/22, g/f 23/24, c/d 25/26 (odd =
// selected, even = resting with the glint in rows 1..9). Columns 0 and 1 stay
// empty.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

enum class Cut { RoundBrilliant, Princess, EmeraldStep, Trillion, Hexagon, Marquise, Pear };

struct GemRecipe {
    int code;  // jewel colour code 1..7 (letter a..g)
    const char* name;
    Rgb hue;
    Cut cut;
    double size;  // radius multiplier (1 = 17 px)
    double table;  // size of the flat top facet, 0..1 of the outline
};

// The seven gems. Change a gem here (hue, cut, size) or its outline below.
const GemRecipe kGems[7] = {
    // code name          hue                   cut                 size  table
    {1, "ruby", palette::ruby, Cut::RoundBrilliant, 1.00, 0.56},
    {2, "sapphire", palette::sapphire, Cut::Princess, 1.00, 0.52},
    {3, "emerald", palette::emerald, Cut::EmeraldStep, 1.00, 0.58},
    {4, "topaz", palette::topaz, Cut::Trillion, 1.06, 0.58},
    {5, "amethyst", palette::amethyst, Cut::Hexagon, 1.03, 0.55},
    {6, "aquamarine", palette::aquamarine, Cut::Marquise, 1.00, 0.5},
    {7, "fire opal", palette::fireOpal, Cut::Pear, 1.00, 0.5},
};

constexpr double kRadius = 17.0;  // pixels per outline unit
const Pt kCentre{18.5, 24.0};  // gem centre in the frame (shadow falls down-right)
const Pt kLight{-0.6, -0.8};  // direction the light comes from

// An outline in outline units (y down), its corner samples ("keys") between
// which the crown facets run, and the centre the table shrinks toward.
struct Outline {
    std::vector<Pt> pts;
    std::vector<int> keys;
    Pt centre{0, 0};
    bool stepCut = false;
};

void addEdge(Outline& o, Pt a, Pt b, int steps, double bulge) {
    // Samples from a (included) toward b (excluded), bowed outward by bulge.
    double nx = b.y - a.y, ny = -(b.x - a.x);
    double len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    // Outward = away from the origin.
    Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (nx * mid.x + ny * mid.y < 0) {
        nx = -nx;
        ny = -ny;
    }
    o.keys.push_back(int(o.pts.size()));
    for (int i = 0; i < steps; ++i) {
        double t = double(i) / steps, bow = bulge * 4 * t * (1 - t) * len;
        o.pts.push_back({a.x + (b.x - a.x) * t + nx * bow, a.y + (b.y - a.y) * t + ny * bow});
    }
}

Outline polygonOutline(const std::vector<Pt>& corners, int steps, double bulge) {
    Outline o;
    for (std::size_t i = 0; i < corners.size(); ++i)
        addEdge(o, corners[i], corners[(i + 1) % corners.size()], steps, bulge);
    return o;
}

Outline outlineOf(Cut cut) {
    Outline o;
    switch (cut) {
    case Cut::RoundBrilliant:  // a circle with eight main facets
        for (int i = 0; i < 48; ++i) {
            double a = 2 * M_PI * i / 48 - M_PI / 2;
            o.pts.push_back({std::cos(a), std::sin(a)});
            if (i % 6 == 0) o.keys.push_back(i);
        }
        return o;
    case Cut::Princess:  // a square
        return polygonOutline({{-0.86, -0.86}, {0.86, -0.86}, {0.86, 0.86}, {-0.86, 0.86}}, 2, 0);
    case Cut::EmeraldStep: {  // an upright octagon with cut corners, step facets
        double w = 0.8, h = 1.02, c = 0.3;
        o = polygonOutline(
            {{-w + c, -h}, {w - c, -h}, {w, -h + c}, {w, h - c}, {w - c, h}, {-w + c, h}, {-w, h - c}, {-w, -h + c}}, 1,
            0);
        o.stepCut = true;
        return o;
    }
    case Cut::Trillion: {  // a triangle, point up, with softly curved sides
        std::vector<Pt> c;
        for (int i = 0; i < 3; ++i) {
            double a = -M_PI / 2 + 2 * M_PI * i / 3;
            c.push_back({1.16 * std::cos(a), 1.16 * std::sin(a) + 0.2});
        }
        o = polygonOutline(c, 8, 0.06);
        o.centre = {0, 0.2};
        return o;
    }
    case Cut::Hexagon: {  // a wide hexagon, flat top and bottom, like a lying crystal
        std::vector<Pt> c;
        for (int i = 0; i < 6; ++i) {
            double a = M_PI / 3 * i;
            c.push_back({1.04 * std::cos(a), 0.88 * std::sin(a)});
        }
        return polygonOutline(c, 2, 0);
    }
    case Cut::Marquise: {  // a pointed oval standing upright
        double tip = 1.22, half = 0.66;
        double cx = (half * half - tip * tip) / (2 * half), r = half - cx;
        double span = std::atan2(tip, -cx);  // angle of the tips seen from the arc centre
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 24; ++i) {
                double a = -span + 2 * span * i / 24;
                Pt p{cx + r * std::cos(a), r * std::sin(a)};
                if (side == 1) p = {-p.x, -p.y};
                o.pts.push_back(p);
            }
        std::rotate(o.pts.begin(), o.pts.begin() + 36, o.pts.end());  // start at the top tip
        for (int i = 0; i < 48; i += 6) o.keys.push_back(i);
        return o;
    }
    case Cut::Pear:  // a teardrop, point up
        for (int i = 0; i < 48; ++i) {
            double t = 2 * M_PI * i / 48;
            o.pts.push_back({1.08 * std::sin(t) * std::pow(std::sin(t / 2), 1.1), -1.18 * std::cos(t) + 0.02});
            if (i % 6 == 0) o.keys.push_back(i);
        }
        o.centre = {0, 0.3};
        return o;
    }
    return o;
}

Rgb shadeOf(Rgb hue, double b) {
    b = std::clamp(b, 0.0, 1.0);
    Rgb deep = scale(hue, 0.28), light = mix(hue, {1, 1, 1}, 0.66);
    return b < 0.5 ? mix(deep, hue, b / 0.5) : mix(hue, light, (b - 0.5) / 0.5);
}

Pt toPx(Pt p, Pt centre, double radius) { return {centre.x + p.x * radius, centre.y + p.y * radius}; }

std::vector<Pt> toPx(const std::vector<Pt>& pts, Pt centre, double radius) {
    std::vector<Pt> out;
    out.reserve(pts.size());
    for (auto& p : pts) out.push_back(toPx(p, centre, radius));
    return out;
}

double lightOn(Pt dir) {
    double l = std::hypot(kLight.x, kLight.y), d = std::hypot(dir.x, dir.y);
    if (d < 1e-9) return 0;
    return (dir.x * kLight.x + dir.y * kLight.y) / (l * d);
}

Pt centroid(const std::vector<Pt>& p) {
    Pt c{0, 0};
    for (auto& q : p) c = {c.x + q.x, c.y + q.y};
    return {c.x / double(p.size()), c.y / double(p.size())};
}

void fillFacet(cairo_t* cr, const std::vector<Pt>& pts, Rgb c) {
    polygon(cr, pts);
    setColour(cr, c);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_stroke(cr);
}

// Draws a faceted, glossy gem of the outline and hue at centre/radius (pixels).
// tint, when given, colours each facet by its index (the crystal's rainbow).
void drawFacetedGem(cairo_t* cr, const Outline& o, Rgb hue, Pt centre, double radius, double tableScale,
                    const std::function<Rgb(int facet, Rgb)>& tint = nullptr) {
    std::vector<Pt> outer = toPx(o.pts, centre, radius);
    Pt c = toPx(o.centre, centre, radius);
    auto shrink = [&](Pt p, double k) { return Pt{c.x + (p.x - c.x) * k, c.y + (p.y - c.y) * k}; };
    auto colourFor = [&](int idx, Rgb base) { return tint ? tint(idx, base) : base; };
    cairo_save(cr);
    polygon(cr, outer);
    cairo_clip(cr);
    // Base fill so no seam shows between facets.
    polygon(cr, outer);
    setColour(cr, shadeOf(hue, 0.35));
    cairo_fill(cr);

    const std::size_t n = o.keys.size();
    int facet = 0;
    if (o.stepCut) {
        // Concentric rings of step facets, each edge shaded by its outward normal.
        const double rings[] = {1.0, 0.82, 0.68, tableScale};
        for (int ring = 0; ring < 3; ++ring)
            for (std::size_t i = 0; i < outer.size(); ++i) {
                Pt a = outer[i], b = outer[(i + 1) % outer.size()];
                std::vector<Pt> q = {shrink(a, rings[ring]), shrink(b, rings[ring]), shrink(b, rings[ring + 1]),
                                     shrink(a, rings[ring + 1])};
                Pt mid = centroid(q);
                double lit = lightOn({mid.x - c.x, mid.y - c.y});
                double b2 = 0.5 + 0.42 * lit * (ring == 1 ? -0.6 : 1.0) + (ring == 2 ? 0.08 : 0);
                fillFacet(cr, q, colourFor(facet++, shadeOf(hue, b2)));
            }
    } else {
        // Crown facets between the outline and the table, each split in two
        // at the middle of its arc so neighbours catch the light differently.
        for (std::size_t k = 0; k < n; ++k) {
            int i0 = o.keys[k], i1 = k + 1 < n ? o.keys[k + 1] : int(outer.size()) + o.keys[0];
            int mid = (i0 + i1) / 2;
            Pt t0 = shrink(outer[i0 % outer.size()], tableScale), t1 = shrink(outer[i1 % outer.size()], tableScale);
            Pt tm = shrink(outer[mid % outer.size()], tableScale * 0.78);
            std::vector<Pt> a = {t0}, b = {tm};
            for (int i = i0; i <= mid; ++i) a.push_back(outer[i % outer.size()]);
            a.push_back(tm);
            for (int i = mid; i <= i1; ++i) b.push_back(outer[i % outer.size()]);
            b.push_back(t1);
            for (int half = 0; half < 2; ++half) {
                const std::vector<Pt>& f = half ? b : a;
                Pt m = centroid(f);
                double lit = lightOn({m.x - c.x, m.y - c.y});
                fillFacet(cr, f, colourFor(facet++, shadeOf(hue, 0.5 + 0.48 * lit + (half ? -0.1 : 0.07))));
            }
            // The small star facet between the table edge and the split point.
            std::vector<Pt> star = {t0, tm, t1};
            Pt m = centroid(star);
            fillFacet(cr, star, colourFor(facet++, shadeOf(hue, 0.62 + 0.3 * lightOn({m.x - c.x, m.y - c.y}))));
        }
    }
    // The table: a flat top with a gentle gradient and the pavilion seen through it.
    std::vector<Pt> table;
    if (o.stepCut) {
        for (auto& p : outer) table.push_back(shrink(p, tableScale));
    } else {
        for (std::size_t k = 0; k < n; ++k) table.push_back(shrink(outer[o.keys[k]], tableScale));
    }
    Pt tl = shrink(toPx({-0.7, -0.7}, centre, radius), 1), br = shrink(toPx({0.7, 0.7}, centre, radius), 1);
    cairo_pattern_t* g = cairo_pattern_create_linear(tl.x, tl.y, br.x, br.y);
    Rgb hiC = colourFor(1000, shadeOf(hue, 0.8)), loC = colourFor(1001, shadeOf(hue, 0.46));
    cairo_pattern_add_color_stop_rgb(g, 0, hiC.r, hiC.g, hiC.b);
    cairo_pattern_add_color_stop_rgb(g, 1, loC.r, loC.g, loC.b);
    polygon(cr, table);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (std::size_t i = 0; i < table.size() && !o.stepCut; ++i) {  // pavilion reflections, seen through the table
        Pt a = table[i], b = table[(i + 1) % table.size()], m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        for (int half = 0; half < 2; ++half) {
            std::vector<Pt> tri = {half ? m : a, half ? b : m, c};
            double lit = lightOn({centroid(tri).x - c.x, centroid(tri).y - c.y});
            bool bright = (lit < 0) != (half == 1);
            polygon(cr, tri);
            setColour(cr, bright ? mix(hue, {1, 1, 1}, 0.55) : scale(hue, 0.45), 0.22 + 0.12 * std::fabs(lit));
            cairo_fill(cr);
        }
    }
    if (o.stepCut) {  // a step cut shows long parallel reflections instead of a star
        std::vector<Pt> inner;
        inner.reserve(table.size());
        for (auto& p : table) inner.push_back(shrink(p, 0.55));
        polygon(cr, inner);
        setColour(cr, scale(hue, 0.55), 0.35);
        cairo_fill(cr);
    }
    polygon(cr, table);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    // Gloss: a soft light pool top left and a crisp specular dot.
    Pt gl = toPx({-0.42, -0.48}, centre, radius);
    cairo_pattern_t* gloss = cairo_pattern_create_radial(gl.x, gl.y, 0, gl.x, gl.y, radius * 0.7);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 0.45, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_paint(cr);
    cairo_pattern_destroy(gloss);
    // Bottom-right rim falls into shadow.
    Pt sh = toPx({0.55, 0.6}, centre, radius);
    cairo_pattern_t* dark = cairo_pattern_create_radial(sh.x, sh.y, 0, sh.x, sh.y, radius * 0.9);
    cairo_pattern_add_color_stop_rgba(dark, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(dark, 1, 0, 0, 0, 0);
    cairo_set_source(cr, dark);
    cairo_paint(cr);
    cairo_pattern_destroy(dark);
    cairo_restore(cr);

    // Crisp outline: dark rim, light edge on the lit side.
    polygon(cr, outer);
    setColour(cr, scale(hue, 0.25), 0.9);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    Pt sp = toPx({-0.38, -0.44}, centre, radius);
    twinkle(cr, sp.x, sp.y, radius * 0.32, 0.95);
}

// --- the special jewels ---

void drawCrystal(cairo_t* cr, Pt centre, double radius) {
    // A clear diamond seen from the side: crown, girdle, pavilion point.
    Outline o;
    const double ty = -0.8, gy = -0.28, tx = 0.55;
    o.pts = {{-tx, ty}, {tx, ty}, {1.0, gy}, {0, 1.12}, {-1.0, gy}};
    Pt c = centre;
    auto P = [&](double x, double y) { return toPx({x, y}, c, radius); };
    std::vector<Pt> outer = toPx(o.pts, c, radius);
    auto tintOf = [](int i, double b) {
        Rgb t = hsv(i * 47.0 + 190, 0.28, 1.0);
        return mix(scale(t, 0.55), mix(t, {1, 1, 1}, 0.55), std::clamp(b, 0.0, 1.0));
    };
    cairo_save(cr);
    polygon(cr, outer);
    cairo_clip(cr);
    setColour(cr, {0.75, 0.85, 0.95});
    cairo_paint(cr);
    // Crown: zigzag of triangles between table and girdle.
    std::vector<Pt> top = {P(-tx, ty), P(-tx / 3, ty), P(tx / 3, ty), P(tx, ty)};
    std::vector<Pt> gir = {P(-1, gy), P(-0.5, gy), P(0, gy), P(0.5, gy), P(1, gy)};
    int idx = 0;
    for (int i = 0; i < 4; ++i) {
        std::vector<Pt> a = {gir[i], top[std::min(i, 3)], gir[i + 1]};
        double b = 0.75 - 0.12 * i;
        fillFacet(cr, a, tintOf(idx++, b));
        if (i < 3) fillFacet(cr, {top[i], gir[i + 1], top[i + 1]}, tintOf(idx++, 0.95 - 0.1 * i));
    }
    // Pavilion: long slivers down to the point.
    Pt culet = P(0, 1.12);
    for (int i = 0; i < 4; ++i) {
        Pt m{(gir[i].x + gir[i + 1].x) / 2, gir[i].y};
        fillFacet(cr, {gir[i], m, culet}, tintOf(idx++, 0.62 - 0.1 * i));
        fillFacet(cr, {m, gir[i + 1], culet}, tintOf(idx++, 0.4 - 0.06 * i));
    }
    // Table band.
    polygon(cr, {P(-tx, ty), P(tx, ty), P(tx * 0.92, ty + 0.1), P(-tx * 0.92, ty + 0.1)});
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    Pt gl = P(-0.4, -0.45);
    cairo_pattern_t* gloss = cairo_pattern_create_radial(gl.x, gl.y, 0, gl.x, gl.y, radius * 0.8);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gloss);
    cairo_paint(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    polygon(cr, outer);
    setColour(cr, {0.32, 0.42, 0.62}, 0.9);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // Rainbow glints.
    twinkle(cr, P(-0.45, -0.5).x, P(-0.45, -0.5).y, radius * 0.36, 1.0);
    twinkle(cr, P(0.5, 0.1).x, P(0.5, 0.1).y, radius * 0.2, 0.9, hsv(300, 0.6, 1));
    twinkle(cr, P(-0.2, 0.45).x, P(-0.2, 0.45).y, radius * 0.16, 0.85, hsv(180, 0.6, 1));
}

// An iridescent sphere, shaded per pixel; phase turns the colours (degrees).
void drawRainbow(Surface& s, Pt centre, double radius, double phase) {
    std::uint32_t* px = s.pixels();
    int st = s.stride() / 4;
    const double lx = -0.5, ly = -0.62, lz = 0.6;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    double dx = (x + (sx + 0.5) / 3 - centre.x) / radius, dy = (y + (sy + 0.5) / 3 - centre.y) / radius;
                    double d2 = dx * dx + dy * dy;
                    if (d2 >= 1) continue;
                    double dz = std::sqrt(1 - d2);
                    double lam = std::max(0.0, (dx * lx + dy * ly + dz * lz) / std::sqrt(lx * lx + ly * ly + lz * lz));
                    double hue = phase + std::atan2(dy, dx) * 180 / M_PI * 1.0 + std::sqrt(d2) * 160;
                    Rgb c = hsv(hue, 0.62 - 0.25 * dz, 1.0);
                    double shade = 0.35 + 0.75 * lam;
                    c = scale(c, shade);
                    // Specular highlight and a cool rim.
                    double hx = dx + 0.38, hy = dy + 0.42;
                    double spec = std::exp(-(hx * hx + hy * hy) * 22) * 0.9;
                    double rim = std::pow(1 - dz, 3) * 0.35;
                    c = mix(c, {1, 1, 1}, std::min(1.0, spec));
                    c = mix(c, {0.9, 0.95, 1}, rim);
                    acc[0] += std::clamp(c.r, 0.0, 1.0);
                    acc[1] += std::clamp(c.g, 0.0, 1.0);
                    acc[2] += std::clamp(c.b, 0.0, 1.0);
                    acc[3] += 1;
                }
            if (acc[3] == 0) continue;
            double a = acc[3] / 9;
            auto ch = [&](double v) { return std::uint32_t(std::lround(v / 9 * 255)); };  // premultiplied
            px[y * st + x] =
                (std::uint32_t(std::lround(a * 255)) << 24) | (ch(acc[0]) << 16) | (ch(acc[1]) << 8) | ch(acc[2]);
        }
    cairo_surface_mark_dirty(s.surface());
}

// Rock: a lumpy grey stone; stage 1..4 shows more cracks.
void drawRock(cairo_t* cr, Pt centre, double radius, int stage) {
    Noise n(7);
    std::vector<Pt> pts;
    for (int i = 0; i < 14; ++i) {
        double a = 2 * M_PI * i / 14 - M_PI / 2, r = 0.9 + n.range(-0.08, 0.07);
        pts.push_back({r * std::cos(a) * 1.02, r * std::sin(a) * 0.95 + 0.05});
    }
    std::vector<Pt> outer = toPx(pts, centre, radius);
    cairo_save(cr);
    cairo_new_path(cr);
    // Smooth the lumps with curves through edge midpoints.
    for (std::size_t i = 0; i < outer.size(); ++i) {
        Pt a = outer[i], b = outer[(i + 1) % outer.size()];
        Pt m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        if (i == 0) {
            Pt last = outer.back();
            cairo_move_to(cr, (last.x + a.x) / 2, (last.y + a.y) / 2);
        }
        cairo_curve_to(cr, a.x, a.y, a.x, a.y, m.x, m.y);
    }
    cairo_close_path(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    Pt hl = toPx({-0.4, -0.45}, centre, radius);
    cairo_pattern_t* g = cairo_pattern_create_radial(hl.x, hl.y, 1, hl.x, hl.y, radius * 1.7);
    Rgb lt = mix(palette::rockLight, {1, 1, 1}, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 0, lt.r, lt.g, lt.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, palette::rockDark.r, palette::rockDark.g, palette::rockDark.b);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.2, 0.2, 0.24);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_clip(cr);
    // Pits and speckles.
    for (int i = 0; i < 26; ++i) {
        Pt p = toPx({n.range(-0.9, 0.9), n.range(-0.9, 0.9)}, centre, radius);
        double r = n.range(0.5, 1.5);
        cairo_arc(cr, p.x, p.y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, n.range(0.1, 0.3));
        cairo_fill(cr);
        cairo_arc(cr, p.x - 0.5, p.y - 0.5, r * 0.6, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_fill(cr);
    }
    // Cracks, from the first one (stage 1) to the web of stage 4.
    static const std::vector<std::vector<Pt>> cracks = {
        {{-0.1, -0.85}, {0.0, -0.5}, {-0.12, -0.2}, {0.05, 0.1}},
        {{0.88, 0.1}, {0.5, 0.05}, {0.3, 0.25}, {0.05, 0.1}, {-0.25, 0.3}},
        {{-0.85, -0.2}, {-0.55, -0.1}, {-0.35, -0.3}, {-0.12, -0.2}},
        {{0.05, 0.1}, {0.1, 0.45}, {-0.05, 0.7}, {0.05, 0.95}},
        {{0.6, -0.65}, {0.4, -0.4}, {0.45, -0.15}, {0.3, 0.25}},
        {{-0.25, 0.3}, {-0.55, 0.45}, {-0.7, 0.7}},
        {{0.0, -0.5}, {0.3, -0.55}, {0.4, -0.4}},
        {{0.1, 0.45}, {0.4, 0.6}, {0.55, 0.8}},
    };
    const int shown[5] = {0, 1, 3, 5, 8};
    for (int i = 0; i < shown[std::clamp(stage, 0, 4)]; ++i) {
        std::vector<Pt> c = toPx(cracks[i], centre, radius);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            for (std::size_t k = 0; k < c.size(); ++k) {
                double o = pass ? 0.8 : 0;
                if (k == 0) cairo_move_to(cr, c[k].x + o, c[k].y + o);
                else cairo_line_to(cr, c[k].x + o, c[k].y + o);
            }
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            if (pass == 0) {
                cairo_set_source_rgba(cr, 0.08, 0.08, 0.1, 0.9);
                cairo_set_line_width(cr, stage >= 4 ? 1.6 : 1.2);
            } else {
                cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
                cairo_set_line_width(cr, 0.6);
            }
            cairo_stroke(cr);
        }
    }
    if (stage >= 4) {  // the crystal inside starts to shine through
        Pt m = toPx({0.02, 0.1}, centre, radius);
        cairo_pattern_t* glow = cairo_pattern_create_radial(m.x, m.y, 0, m.x, m.y, radius * 0.7);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.8, 0.95, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.8, 0.95, 1, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.85);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// The looks of one frame.
struct Look {
    double sweep = -1;  // selected: position 0..1 of the light sweep, -1 = resting
    double glint = 0;  // 0..1 brightness of the resting glint
};

enum class Special { None, Crystal, Rainbow, Rock };

struct JewelSpec {
    Special special = Special::None;
    int gemA = 0, gemB = 0;  // colour codes; gemB != 0 for a two-colour jewel
    int stage = 0;  // rock crack stage 1..4
};

void drawGemBody(Surface& s, int code, double sizeScale, Pt centre) {
    const GemRecipe& g = kGems[code - 1];
    drawFacetedGem(s.cr(), outlineOf(g.cut), g.hue, centre, kRadius * g.size * sizeScale, g.table);
}

// Light sweep masked by the jewel's own shape.
void addSweep(Surface& s, double pos) {
    Surface mask(s.width(), s.height());
    mask.paint(s, 0, 0);
    double t = -0.05 + 1.1 * pos;  // band centre along the frame's diagonal
    double x0 = 0, y0 = 0, x1 = s.width(), y1 = s.height();
    cairo_pattern_t* band = cairo_pattern_create_linear(x0, y0, x1, y1);
    auto stop = [&](double at, double a) {
        if (at >= 0 && at <= 1) cairo_pattern_add_color_stop_rgba(band, at, 1, 1, 0.96, a);
    };
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0);
    stop(t - 0.22, 0);
    stop(t - 0.06, 0.45);
    stop(t, 0.6);
    stop(t + 0.06, 0.45);
    stop(t + 0.22, 0);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0);
    cairo_save(s.cr());
    cairo_set_operator(s.cr(), CAIRO_OPERATOR_ADD);
    cairo_set_source(s.cr(), band);
    cairo_mask_surface(s.cr(), mask.surface(), 0, 0);
    cairo_restore(s.cr());
    cairo_pattern_destroy(band);
}

void drawJewelFrame(Surface& s, const JewelSpec& j, const Look& look) {
    cairo_t* cr = s.cr();
    Rgb haloColour = palette::cream;
    switch (j.special) {
    case Special::Rock: drawRock(cr, kCentre, kRadius, j.stage); break;
    case Special::Crystal: drawCrystal(cr, kCentre, kRadius); break;
    case Special::Rainbow: drawRainbow(s, kCentre, kRadius * 0.9, look.sweep >= 0 ? look.sweep * 360 : 0); break;
    case Special::None:
        if (!j.gemB) {
            drawGemBody(s, j.gemA, 1.0, kCentre);
            haloColour = mix(kGems[j.gemA - 1].hue, {1, 1, 1}, 0.5);
        } else {
            // Two-colour jewel: gem A in the upper-left half, gem B in the
            // lower-right half, a gold seam between them.
            Surface a(s.width(), s.height()), b(s.width(), s.height());
            drawGemBody(a, j.gemA, 0.98, kCentre);
            drawGemBody(b, j.gemB, 0.98, kCentre);
            const double c = kCentre.x, d = kCentre.y, far = 60;
            cairo_save(cr);
            polygon(cr, {{c - far, d + far}, {c + far, d - far}, {c - far, d - far}});
            cairo_clip(cr);
            s.paint(a, 0, 0);
            cairo_restore(cr);
            cairo_save(cr);
            polygon(cr, {{c - far, d + far}, {c + far, d - far}, {c + far, d + far}});
            cairo_clip(cr);
            s.paint(b, 0, 0);
            cairo_restore(cr);
            Surface mask(s.width(), s.height());
            mask.paint(s, 0, 0);
            cairo_save(cr);
            cairo_move_to(cr, c - far, d + far);
            cairo_line_to(cr, c + far, d - far);
            cairo_set_line_width(cr, 2.2);
            Surface seam(s.width(), s.height());
            cairo_t* sc = seam.cr();
            cairo_move_to(sc, c - far, d + far);
            cairo_line_to(sc, c + far, d - far);
            cairo_set_line_width(sc, 2.4);
            setColour(sc, palette::goldShadow);
            cairo_stroke_preserve(sc);
            cairo_set_line_width(sc, 1.0);
            setColour(sc, mix(palette::gold, palette::cream, 0.5));
            cairo_stroke(sc);
            cairo_new_path(cr);
            cairo_set_source_surface(cr, seam.surface(), 0, 0);
            cairo_mask_surface(cr, mask.surface(), 0, 0);
            cairo_restore(cr);
            haloColour = palette::gold;
        }
        break;
    }
    if (look.sweep >= 0 && j.special != Special::Rock) addSweep(s, look.sweep);
    if (look.glint > 0) {
        Pt p = {kCentre.x + 0.42 * kRadius, kCentre.y - 0.4 * kRadius};
        twinkle(cr, p.x, p.y, 3 + 8 * look.glint, look.glint);
    }
    dropShadow(s, 1.5, 2.0, 2, 0.55);
    if (look.sweep >= 0 && j.special != Special::Rock) halo(s, 2, 0.9, haloColour);
}

JewelSpec specOfColumn(int col, int row) {
    JewelSpec j;
    if (col >= 2 && col <= 15) {
        j.gemA = col / 2;
    } else if (col == 16) {
        j.special = Special::Rock;
        j.stage = std::min(row, 3) + 1;
    } else if (col == 17 || col == 18) {
        j.special = Special::Crystal;
    } else if (col == 19 || col == 20) {
        j.special = Special::Rainbow;
    } else if (col == 21 || col == 22) {
        j.gemA = 1, j.gemB = 2;  // a/b
    } else if (col == 23 || col == 24) {
        j.gemA = 7, j.gemB = 6;  // g/f
    } else if (col == 25 || col == 26) {
        j.gemA = 3, j.gemB = 4;  // c/d
    }
    return j;
}

bool isSelectedColumn(int col) { return col < 16 ? col % 2 == 0 : col % 2 == 1; }

}  // namespace

Family jewelsFamily() {
    Family f;
    f.name = "jewels";
    f.about = "the jewel grid of the \"letter\" animation (27 x 14 frames of 39 x 50)";
    f.items = {"jewels"};
    f.make = [] {
        Grid g{27, 14, kCellW, kCellH};
        Surface s = drawGrid(g, [](Surface& cell, int col, int row) {
            if (col < 2) return;  // code 0 is never drawn
            JewelSpec j = specOfColumn(col, row);
            Look look;
            if (j.special == Special::Rock) {
                if (col == 15) return;
            } else if (isSelectedColumn(col)) {
                look.sweep = row / 14.0;
            } else if (row >= 1 && row <= 9) {
                look.glint = std::sin(M_PI * row / 10.0);
            }
            drawJewelFrame(cell, j, look);
        });
        return std::vector<Picture>{picture("jewels", s)};
    };
    return f;
}

}  // namespace art

namespace art {

// The program icon: a ruby on a navy tile with a gold rim, at the sizes the
// desktop asks for.
Family iconsFamily() {
    static const int kSizes[] = {16, 32, 48, 64, 128, 256};
    Family f;
    f.name = "icons";
    f.about = "the program icon (a ruby on a navy tile) at 16, 32, 48, 64, 128 and 256 pixels";
    for (int n : kSizes) f.items.push_back("icon" + std::to_string(n));
    f.make = [] {
        std::vector<Picture> pics;
        for (int n : kSizes) {
            Surface s(n, n);
            cairo_t* cr = s.cr();
            const double r = n * 0.18, m = n / 32.0, w = n - 2 * m;
            cairo_new_sub_path(cr);
            cairo_arc(cr, m + w - r, m + r, r, -M_PI / 2, 0);
            cairo_arc(cr, m + w - r, m + w - r, r, 0, M_PI / 2);
            cairo_arc(cr, m + r, m + w - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, m + r, m + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, n);
            cairo_pattern_add_color_stop_rgb(bg, 0, palette::indigo.r, palette::indigo.g, palette::indigo.b);
            cairo_pattern_add_color_stop_rgb(bg, 1, palette::night.r, palette::night.g, palette::night.b);
            cairo_set_source(cr, bg);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(bg);
            cairo_set_source_rgb(cr, palette::gold.r, palette::gold.g, palette::gold.b);
            cairo_set_line_width(cr, std::max(1.0, n / 20.0));
            cairo_stroke(cr);
            // The ruby is drawn at jewel-cell scale, so scale the cell's radius to the tile.
            drawGemBody(s, 1, (n * 0.31) / kRadius, Pt{n / 2.0, n * 0.51});
            pics.push_back(picture("icon" + std::to_string(n), s));
        }
        return pics;
    };
    return f;
}

}  // namespace art
