// Board effects: chain arrows, crystal glows, bonus overlays, the rainbow
// glow, chain-length sparkles and rays, the fire blast.
//
// Each picture is a row of frames drawn by one function below; the frame
// counts and sizes are set where the picture is listed in effectsFamily().
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

// Builds a one-row strip of `frames` cells, each w by h, and passes each cell's column to `draw`
// as its frame index; the grid row is ignored. For example, iArrows becomes six kArrowW by kArrowH
// cells.
Picture row(const std::string& name, int frames, int w, int h, const std::function<void(Surface&, int)>& draw) {
    Grid g{frames, 1, w, h};
    Surface s = drawGrid(g, [&](Surface& cell, int col, int) { draw(cell, col); });
    return picture(name, s);
}

// --- chain arrows: (W + 16) x (H + 16) frames centred on the cell ---
constexpr int kArrowW = kCellW + 16, kArrowH = kCellH + 16;

// `dir` indexes the six-entry `to` table, so it must be 0..5; effectsFamily passes the column of a
// six-frame row. The arrow lies along the unit vector u toward the neighbour's centre, from 20% to
// 64% of that distance, with sideways offsets taken along n.
void drawArrow(Surface& s, int dir, Rgb fill, Rgb rim) {
    // Direction to the neighbour's centre: up, up-right, down-right, down,
    // down-left, up-left (odd columns sit half a cell lower).
    const Pt to[6] = {{0, -kCellH}, {kCellW, -kCellH / 2.0}, {kCellW, kCellH / 2.0},
                      {0, kCellH},  {-kCellW, kCellH / 2.0}, {-kCellW, -kCellH / 2.0}};
    // Frame centre in pixel-centre coordinates; the frame is 16 px wider and taller than a cell,
    // leaving room for the rim and shadow.
    const Pt c{kArrowW / 2.0 - 0.5, kArrowH / 2.0 - 0.5};
    Pt v = to[dir];
    double len = std::hypot(v.x, v.y);
    // n is u turned a quarter turn, so `side` in `at` is measured across the shaft. For dir 0, u =
    // (0, -1) and n = (1, 0).
    Pt u{v.x / len, v.y / len}, n{-u.y, u.x};
    // The shaft half-width is 2.4, the head is 9 px long and the wings reach 6.5 px to each side;
    // `from` and `tip` scale with the neighbour distance.
    double from = 0.2 * len, tip = 0.64 * len, head = 9, shaft = 2.4, wing = 6.5;
    auto at = [&](double along, double side) {
        return Pt{c.x + u.x * along + n.x * side, c.y + u.y * along + n.y * side};
    };
    // Seven points traced down one side of the shaft, out along the head to the tip and back up
    // the other side; polygon() closes the shape back to the tail.
    std::vector<Pt> shape = {at(from, -shaft),     at(tip - head, -shaft), at(tip - head, -wing), at(tip, 0),
                             at(tip - head, wing), at(tip - head, shaft),  at(from, shaft)};
    cairo_t* cr = s.cr();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    polygon(cr, shape);
    setColour(cr, rim);
    cairo_set_line_width(cr, 2.6);
    // The path is kept so the fill below reuses it. The 2.6 px stroke is centred on the edge, so
    // the fill drawn after it hides the inner half and leaves a 1.3 px rim outside.
    cairo_stroke_preserve(cr);
    // The gradient runs over a fixed 40 px diagonal around the centre, so the highlight is always
    // at the top left, whatever the arrow's direction.
    cairo_pattern_t* g = cairo_pattern_create_linear(c.x - 20, c.y - 20, c.x + 20, c.y + 20);
    Rgb hi = mix(fill, {1, 1, 1}, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A bead where the arrow leaves the cell's jewel.
    Pt b = at(from, 0);
    // A rim-coloured disc of radius 3.4 with a highlight disc of radius 2.2 on top leaves a 1.2 px
    // ring around the bead.
    cairo_arc(cr, b.x, b.y, 3.4, 0, 2 * M_PI);
    setColour(cr, rim);
    cairo_fill(cr);
    cairo_arc(cr, b.x, b.y, 2.2, 0, 2 * M_PI);
    setColour(cr, hi);
    cairo_fill(cr);
    dropShadow(s, 1.2, 1.6, 1, 0.6);
}

// --- glows (drawn behind crystals, one pulse = the frame row) ---
void drawPulseGlow(Surface& s, int frame, int frames, Rgb colour) {
    // A sine envelope over the row. The half-frame offset keeps the first and last frames above
    // zero and makes the row symmetric: with 8 frames, frame 0 gives about 0.195 and frames 3 and
    // 4 about 0.981.
    double k = std::sin(M_PI * (frame + 0.5) / frames);
    // These are the same coordinates as kCentre in the jewel code, so the glow sits behind the
    // gem.
    const double cx = 18.5, cy = 24;
    cairo_t* cr = s.cr();
    // The radius grows from 16 to 21 with k. Inside radius 8 the radial gradient pads with its
    // first stop, so the core is a solid 0.9·k alpha.
    double r = 16 + 5 * k;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 8, cx, cy, r + 2);
    cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, 0.9 * k);
    cairo_pattern_add_color_stop_rgba(g, 0.6, colour.r, colour.g, colour.b, 0.55 * k);
    cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r + 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Four rays turning slowly.
    for (int i = 0; i < 4; ++i) {
        // The rays sit a quarter turn apart, start on the diagonals, and turn 0.12 rad per frame;
        // over 8 frames they turn 0.84 rad in total.
        double a = M_PI / 2 * i + frame * 0.12 + M_PI / 4;
        // save/restore keeps each ray's translate and rotate from building on the previous ray's.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_pattern_t* ray = cairo_pattern_create_linear(0, 0, r + 4, 0);
        cairo_pattern_add_color_stop_rgba(ray, 0, 1, 1, 1, 0.7 * k);
        cairo_pattern_add_color_stop_rgba(ray, 1, colour.r, colour.g, colour.b, 0);
        polygon(cr, {{0, -1.6}, {r + 4, 0}, {0, 1.6}});
        cairo_set_source(cr, ray);
        cairo_fill(cr);
        cairo_pattern_destroy(ray);
        cairo_restore(cr);
    }
}

// Slow-thief bonus: a small stopwatch badge with a sweeping hand, over the jewel.
void drawStopwatch(Surface& s, int frame, int frames) {
    cairo_t* cr = s.cr();
    const double cx = 29, cy = 11, r = 7;
    // A full sine cycle over the row: frame 0 gives 0.5 and frame 3 of 12 gives 1.
    double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * frame / frames);
    cairo_arc(cr, cx, cy, r + 3.5, 0, 2 * M_PI);
    setColour(cr, palette::calm, 0.25 + 0.25 * pulse);
    cairo_fill(cr);
    // The crown's bottom stops 0.2 px above the face. The face's 2 px rim stroke, drawn
    // afterwards, overlaps it and joins the two.
    roundedRect(cr, cx - 1.6, cy - r - 3.2, 3.2, 3, 0.8);  // crown of the watch
    setColour(cr, palette::gold);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, palette::cream);
    cairo_fill_preserve(cr);
    setColour(cr, palette::calm);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // i takes the values 0, 3, 6 and 9, so four ticks are drawn at the quarter hours, each from r
    // - 2.2 to r - 1. They are collected into one path and stroked once.
    for (int i = 0; i < 12; i += 3) {
        double a = M_PI / 6 * i;
        cairo_move_to(cr, cx + (r - 2.2) * std::cos(a), cy + (r - 2.2) * std::sin(a));
        cairo_line_to(cr, cx + (r - 1) * std::cos(a), cy + (r - 1) * std::sin(a));
    }
    setColour(cr, palette::night);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The hand starts at twelve o'clock and moves counter-clockwise by 2π / frames per frame,
    // which is 30° per frame for 12 frames.
    double a = -M_PI / 2 - 2 * M_PI * frame / frames;  // runs backwards: time is won back
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + (r - 1.8) * std::cos(a), cy + (r - 1.8) * std::sin(a));
    setColour(cr, palette::alarm);
    cairo_set_line_width(cr, 1.3);
    // The round cap stays set on the context after this function returns.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    dropShadow(s, 1, 1.3, 1, 0.55);
}

// Fire-tile bonus: flickering flames licking up around the jewel's base.
void drawFlames(Surface& s, int frame, int frames) {
    cairo_t* cr = s.cr();
    // The seed is 100 + frame. drawBlast uses 500 + frame.
    Noise n(100 + frame);
    // Seven flames spaced 4.5 px apart, starting at x = 6 with ±1 px jitter.
    for (int i = 0; i < 7; ++i) {
        double x = 6 + i * 4.5 + n.range(-1, 1);
        // Each flame's height is 10 to 18 px from the sine, plus 0 to 3 px of noise; the 1.7 phase
        // step keeps neighbouring flames out of step.
        double h = 10 + 8 * std::fabs(std::sin(frame * 0.9 + i * 1.7)) + n.range(0, 3);
        // The centre flame (i = 3) has its base at y = 45, and each step outward raises the base
        // by 1.2 px, so i = 0 sits at 41.4. The half-width is 3.4 to 4.6 px.
        double base = 45 - std::fabs(i - 3) * 1.2, w = 3.4 + n.range(0, 1.2);
        cairo_move_to(cr, x - w, base);
        // The first curve runs up the left side to the jittered tip; the next one comes down the
        // right side back to the base.
        cairo_curve_to(cr, x - w, base - h * 0.5, x + n.range(-2, 2), base - h * 0.7, x + n.range(-1, 1.5), base - h);
        cairo_curve_to(cr, x + w * 0.4, base - h * 0.6, x + w, base - h * 0.4, x + w, base);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, base, 0, base - h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.6, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 0.4, palette::fireOpal.r, palette::fireOpal.g, palette::fireOpal.b, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, palette::alarm.r, palette::alarm.g * 0.6, palette::alarm.b * 0.5, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Embers.
    for (int i = 0; i < 3; ++i) {
        // Each ember's phase t lies in [0, 1), and the three are a third of a cycle apart. An
        // ember rises 30 px from y = 40 as t grows and fades with alpha 1 - t.
        double t = std::fmod(frame / double(frames) + i / 3.0, 1.0);
        cairo_arc(cr, 10 + 9 * i + 3 * std::sin(t * 6), 40 - 30 * t, 1.0, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.85, 0.4, 1 - t);
        cairo_fill(cr);
    }
}

// Rainbow glow behind rainbow jewels: a ring of turning colours.
void drawRainbowRing(Surface& s, int frame, int frames) {
    // Pixels are written directly. The stride is in bytes, so dividing by 4 gives 32-bit words per
    // row.
    std::uint32_t* px = s.pixels();
    int st = s.stride() / 4;
    const double cx = 18.5, cy = 24, inner = 12, outer = 21.5;
    // The ring's colours turn 360° over the row, which is 30° per frame for 12 frames. Hue also
    // follows the angle around the centre, so the whole ring appears to spin.
    double turn = 360.0 * frame / frames;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            // Pixels more than 22.5 px from the centre are left untouched. Pixels between 21.5 and
            // 22.5 get k = 0 and are written fully transparent.
            if (d > outer + 1) continue;
            // k is 0.9 inside radius 12, then falls from 1 to 0 between 12 and 21.5. Alpha is
            // 0.75k²: 0.6075 inside the ring's inner edge, and 0.1875 at d = 16.75 where k = 0.5.
            double k = d < inner ? 0.9 : std::clamp(1 - (d - inner) / (outer - inner), 0.0, 1.0);
            double a = 0.75 * k * k;
            Rgb c = hsv(std::atan2(dy, dx) * 180 / M_PI + turn, 0.7, 1);
            auto ch = [&](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
            // Each colour channel is scaled by a before packing, giving premultiplied colour with
            // alpha in the top byte.
            px[y * st + x] = (std::uint32_t(std::lround(a * 255)) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
        }
    // Cairo needs this after direct pixel writes, so it does not rely on cached surface data.
    cairo_surface_mark_dirty(s.surface());
}

// A flash between two chain cells: a four-pointed star that blooms and fades.
void drawDiamondGlow(Surface& s, int frame, int frames) {
    double k = std::sin(M_PI * (frame + 0.5) / frames);
    // One value serves as both x and y, so the surface must be square; the row gives 40 by 40, so
    // c = 20.
    double c = s.width() / 2.0;
    cairo_t* cr = s.cr();
    // The gradient reaches zero alpha at radius c. The corners lie beyond it and pad with that
    // transparent stop.
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9 * k);
    cairo_pattern_add_color_stop_rgba(g, 0.35, palette::gold.r, palette::gold.g, palette::gold.b, 0.6 * k);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The twinkle's radius runs from 9 to 19 px on a 40 px cell as k goes from 0 to 1.
    twinkle(cr, c, c, c * (0.45 + 0.5 * k), k);
}

// Twinkling sparkle: brightness and size wax and wane along the frames.
void drawSparkle(Surface& s, int frame, int frames) {
    // k grows from 0.35 toward 1 and falls back; for example, frame 0 of 8 gives about 0.477.
    double k = 0.35 + 0.65 * std::sin(M_PI * (frame + 0.5) / frames);
    double c = s.width() / 2.0;
    cairo_t* cr = s.cr();
    cairo_save(cr);
    // Translating to the centre lets the twinkle be drawn at the origin and turn 0.1 rad per
    // frame.
    cairo_translate(cr, c, c);
    cairo_rotate(cr, frame * 0.1);
    twinkle(cr, 0, 0, c * k, 0.6 + 0.4 * k, mix(palette::gold, palette::cream, 0.6));
    cairo_restore(cr);
}

// The crystal won in a chain: a bright diamond with a glow and a plus badge.
void drawDiamondBonus(Surface& s) {
    cairo_t* cr = s.cr();
    const double c = s.width() / 2.0, r = 13;
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.9, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // A five-point outline: table corners at ±0.55r and -0.75r high, girdle corners at ±r and
    // -0.25r high, and the point at r below the centre. With r = 13 the gem spans 26 px of the 40
    // px surface.
    std::vector<Pt> d = {{c - r * 0.55, c - r * 0.75},
                         {c + r * 0.55, c - r * 0.75},
                         {c + r, c - r * 0.25},
                         {c, c + r},
                         {c - r, c - r * 0.25}};
    polygon(cr, d);
    cairo_pattern_t* f = cairo_pattern_create_linear(c - r, c - r, c + r, c + r);
    cairo_pattern_add_color_stop_rgb(f, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(f, 0.5, 0.72, 0.9, 1);
    cairo_pattern_add_color_stop_rgb(f, 1, 0.45, 0.6, 0.9);
    cairo_set_source(cr, f);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(f);
    cairo_set_source_rgba(cr, 0.25, 0.35, 0.6, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Facet lines: one across the girdle, then a V from the table edge down to the point.
    cairo_move_to(cr, c - r, c - r * 0.25);
    cairo_line_to(cr, c + r, c - r * 0.25);
    cairo_move_to(cr, c - r * 0.2, c - r * 0.75);
    cairo_line_to(cr, c, c + r);
    cairo_line_to(cr, c + r * 0.2, c - r * 0.75);
    cairo_set_source_rgba(cr, 0.3, 0.45, 0.75, 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    twinkle(cr, c - r * 0.35, c - r * 0.45, 6, 1);
    dropShadow(s, 1.2, 1.6, 1, 0.5);
}

// Rays fanning out from the centre; coloured = one hue per ray.
void drawRays(Surface& s, bool coloured) {
    cairo_t* cr = s.cr();
    const double c = s.width() / 2.0;
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        // The 16 rays alternate. Even rays have a 0.1 rad half-angle and full length c; odd rays
        // have 0.06 rad and 0.75c. On a 120 px surface that is 60 and 45 px.
        double a = 2 * M_PI * i / rays, spread = (i % 2 ? 0.06 : 0.1), len = c * (i % 2 ? 0.75 : 1.0);
        // With colour on, each ray steps 22.5° in hue.
        Rgb col = coloured ? hsv(360.0 * i / rays, 0.7, 1) : mix(palette::gold, palette::cream, 0.5);
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, len);
        cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0);
        // Move to the centre, draw the arc, then close the path to form a pie slice.
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, len, a - spread, a + spread);
        cairo_close_path(cr);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // A white core of radius 0.35c (21 px at c = 60) covers the rays' bases.
    cairo_pattern_t* core = cairo_pattern_create_radial(c, c, 0, c, c, c * 0.35);
    cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(core, 1, 1, 1, 1, 0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
}

// Fire blast: a flash, a fire ring rushing outward, then smoke.
constexpr int kBlastW = kCellW + 112, kBlastH = kCellH + 112;

void drawBlast(Surface& s, int frame, int frames) {
    cairo_t* cr = s.cr();
    const double cx = kBlastW / 2.0, cy = kBlastH / 2.0;
    // t stays strictly between 0 and 1: with 10 frames it runs from 0.05 to 0.95.
    double t = (frame + 0.5) / frames;
    // Flash: a fireball at the centre that burns out as the ring leaves.
    double flash = std::max(0.0, 1 - t * 2.2);
    if (flash > 0) {
        double fr = 22 + 30 * t;
        cairo_pattern_t* f = cairo_pattern_create_radial(cx, cy, 0, cx, cy, fr);
        cairo_pattern_add_color_stop_rgba(f, 0, 1, 0.9, 0.45, flash);
        cairo_pattern_add_color_stop_rgba(f, 0.45, 1, 0.6, 0.15, 0.85 * flash);
        cairo_pattern_add_color_stop_rgba(f, 1, palette::alarm.r, palette::alarm.g, palette::alarm.b, 0);
        cairo_set_source(cr, f);
        cairo_paint(cr);
        cairo_pattern_destroy(f);
    }
    // Fire ring.
    double r = 12 + 60 * std::sqrt(t), fade = 1 - t;
    Noise n(500 + frame);
    for (int i = 0; i < 22; ++i) {
        // 22 blobs with ±0.1 rad angular jitter, placed at 85% to 105% of r.
        double a = 2 * M_PI * i / 22 + n.range(-0.1, 0.1), rr = r * n.range(0.85, 1.05);
        // Blob size shrinks from 16 to 7 px, plus 0 to 4 px of noise, as t grows; the vertical
        // position is stretched by 1.05.
        double px = cx + rr * std::cos(a), py = cy + rr * std::sin(a) * 1.05, size = 7 + 9 * (1 - t) + n.range(0, 4);
        cairo_pattern_t* g = cairo_pattern_create_radial(px, py, 0, px, py, size);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.92, 0.55, 0.9 * fade);
        cairo_pattern_add_color_stop_rgba(g, 0.5, palette::fireOpal.r, palette::fireOpal.g, palette::fireOpal.b,
                                          0.7 * fade);
        cairo_pattern_add_color_stop_rgba(g, 1, palette::alarm.r, palette::alarm.g, palette::alarm.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, px, py, size, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Smoke puffs trailing behind the ring.
    if (t > 0.35) {
        double k = (t - 0.35) / 0.65;
        for (int i = 0; i < 10; ++i) {
            // The puffs trail at 75% of the ring radius, half a step in angle off the puff grid.
            double a = 2 * M_PI * (i + 0.5) / 10, rr = r * 0.75;
            double px = cx + rr * std::cos(a), py = cy + rr * std::sin(a) - 6 * k, size = 8 + 6 * k;
            cairo_arc(cr, px, py, size, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0.25, 0.22, 0.3, 0.35 * std::sin(M_PI * k));
            cairo_fill(cr);
        }
    }
}

}  // namespace

// `items` lists the same names, in the same order, as `make` produces.
Family effectsFamily() {
    Family f;
    f.name = "effects";
    f.about = "chain arrows, glows, bonus overlays, sparkles, rays and the fire blast";
    f.items = {"iArrows", "iArrowsFail", "bonusGlow"};
    for (int k = 1; k <= 7; ++k) f.items.push_back("bonusGlow" + std::to_string(k));
    for (const char* n : {"bonusLife", "bonusFireTile", "rainbowGlow", "diamondGlow", "sparkle", "diamondBonus",
                          "godRays", "godRaysColoured", "fireBlast"})
        f.items.push_back(n);
    // The pictures are drawn only when `make` is called.
    f.make = [] {
        std::vector<Picture> out;
        Rgb valid = mix(palette::gold, palette::cream, 0.3), validRim = scale(palette::goldShadow, 0.35);
        Rgb failRim = scale(palette::alarm, 0.3);
        out.push_back(
            row("iArrows", 6, kArrowW, kArrowH, [&](Surface& s, int d) { drawArrow(s, d, valid, validRim); }));
        out.push_back(row("iArrowsFail", 6, kArrowW, kArrowH,
                          [&](Surface& s, int d) { drawArrow(s, d, palette::alarm, failRim); }));
        // A const int with a constant initializer can be read inside the capture-less lambdas
        // below without being captured.
        const int glowFrames = 8;
        out.push_back(row("bonusGlow", glowFrames, kCellW, kCellH,
                          [](Surface& s, int i) { drawPulseGlow(s, i, glowFrames, palette::cream); }));
        for (int k = 1; k <= 7; ++k) {
            // palette::jewel is indexed by colour code 1..7, and each hue is lightened 25% toward
            // white. The hue is captured by value because each lambda needs its own colour.
            Rgb hue = mix(palette::jewel[k], {1, 1, 1}, 0.25);
            out.push_back(row("bonusGlow" + std::to_string(k), glowFrames, kCellW, kCellH,
                              [hue](Surface& s, int i) { drawPulseGlow(s, i, glowFrames, hue); }));
        }
        // The frame count given to row and to the draw function must match, because each draw
        // function spreads its cycle over the count it receives.
        out.push_back(row("bonusLife", 12, kCellW, kCellH, [](Surface& s, int i) { drawStopwatch(s, i, 12); }));
        out.push_back(row("bonusFireTile", 8, kCellW, kCellH, [](Surface& s, int i) { drawFlames(s, i, 8); }));
        out.push_back(row("rainbowGlow", 12, kCellW, kCellH, [](Surface& s, int i) { drawRainbowRing(s, i, 12); }));
        out.push_back(row("diamondGlow", 10, 40, 40, [](Surface& s, int i) { drawDiamondGlow(s, i, 10); }));
        out.push_back(row("sparkle", 8, 16, 16, [](Surface& s, int i) { drawSparkle(s, i, 8); }));
        // Single still frames are drawn straight onto 40 by 40 and 120 by 120 surfaces, without
        // row().
        Surface bonus(40, 40);
        drawDiamondBonus(bonus);
        out.push_back(picture("diamondBonus", bonus));
        Surface rays(120, 120), colouredRays(120, 120);
        drawRays(rays, false);
        drawRays(colouredRays, true);
        out.push_back(picture("godRays", rays));
        out.push_back(picture("godRaysColoured", colouredRays));
        // The blast frame is 56 px larger than a cell on every side, so the expanding ring fits.
        out.push_back(row("fireBlast", 10, kBlastW, kBlastH, [](Surface& s, int i) { drawBlast(s, i, 10); }));
        return out;
    };
    return f;
}

}  // namespace art
