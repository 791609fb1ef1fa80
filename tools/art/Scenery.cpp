// Full-screen scenes and the main menu's night: the menu background with its
// window persons, clouds, the thief on the roof and his blink, the animated
// start sign, the logo layers and loading picture, the five level
// backgrounds, the capture gallery and the final picture.
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// Every full-screen picture here is drawn against these 800 x 600 coordinates, and the helpers
// below hard-code positions inside that area. Changing these values alone moves only the parts
// that read them, not the whole layout.
constexpr int kW = 800, kH = 600;
// Outline colour shared by fillInk and the thief's hand-made strokes.
const Rgb kInk = hex(0x141628);

// Fills the path the caller has already built with c, then strokes that same path (kept by
// cairo_fill_preserve) in kInk at 0.9 alpha and width lw. The stroke uses up the path. The round
// line join stays set on cr afterwards, because nothing saves or restores the state.
void fillInk(cairo_t* cr, Rgb c, double lw = 1.6) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Adds an ellipse to the current path without clearing it, so several shapes can be filled
// together. The scale is undone by cairo_restore, but the path keeps its ellipse shape, so a later
// stroke uses an even, unscaled line width. cairo_new_sub_path stops a joining line from the
// previous point.
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Window persons: the three windows of the menu's front house (on screen,
// top-left corners below); each person picture is exactly a window.
constexpr int kWinW = 30, kWinH = 38;
// Top-left pane corners, 54 px apart. With kWinW = 30 this leaves 24 px of wall between
// neighbouring windows.
const Pt kWindows[3] = {{58, 420}, {112, 420}, {166, 420}};

// Draws a gabled house whose walls stand at x 30 and 220 and whose roof peaks at (125, 336), with
// a chimney, the three windows, the door and a lamp. Each pane is the same kWinW x kWinH size as a
// windowPerson picture.
void frontHouse(cairo_t* cr) {
    Rgb wall = mix(palette::night, palette::indigo, 0.7);
    cairo_new_path(cr);
    cairo_move_to(cr, 30, kH);
    cairo_line_to(cr, 30, 392);
    cairo_line_to(cr, 125, 336);
    cairo_line_to(cr, 220, 392);
    cairo_line_to(cr, 220, kH);
    cairo_close_path(cr);
    setColour(cr, wall);
    cairo_fill(cr);
    cairo_rectangle(cr, 170, 330, 16, 40);
    cairo_fill(cr);
    for (auto& p : kWindows) {
        // The frame is 3 px larger on every side. For the first window it spans 55..91 by
        // 417..461, and the dark pane is then filled inside it.
        cairo_rectangle(cr, p.x - 3, p.y - 3, kWinW + 6, kWinH + 6);
        setColour(cr, mix(wall, palette::slateLight, 0.35));
        cairo_fill(cr);
        cairo_rectangle(cr, p.x, p.y, kWinW, kWinH);
        setColour(cr, hex(0x0A0F24));
        cairo_fill(cr);
        // Crossbars through the pane's centre, at x + 15 and y + 19 for a 30 x 38 pane.
        cairo_move_to(cr, p.x + kWinW / 2.0, p.y);
        cairo_line_to(cr, p.x + kWinW / 2.0, p.y + kWinH);
        cairo_move_to(cr, p.x, p.y + kWinH / 2.0);
        cairo_line_to(cr, p.x + kWinW, p.y + kWinH / 2.0);
        setColour(cr, mix(wall, palette::slateLight, 0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // A door with a warm lamp.
    roundedRect(cr, 104, 520, 42, 80, 6);
    // The door runs from y 520 to the bottom edge (520 + 80 = kH). The lamp at x 160 sits just
    // right of the door's right edge at 146.
    setColour(cr, hex(0x3B2A1A));
    cairo_fill(cr);
    cairo_arc(cr, 160, 520, 5, 0, 2 * M_PI);
    setColour(cr, palette::gold);
    cairo_fill(cr);
}

// Draws one lit window at the size of the surface. A radial glow from warm gold to goldShadow
// fills the cell, then a silhouette goes on top, then the crossbars. The head and body coordinates
// are fixed numbers that fit the 30 x 38 cell. n picks the figure: 1 and 2 have their own extras,
// and every other value falls to the last branch.
void drawWindowPerson(Surface& s, int n) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.4, 2, w / 2, h / 2, h * 0.7);
    Rgb warm = mix(palette::gold, palette::cream, 0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, warm.r, warm.g, warm.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The silhouette: a reader with a cap, a woman with a bun, a man with a cup.
    Rgb sil = hex(0x2A1A10);
    setColour(cr, sil, 0.9);
    // Head centre x: 12 for n = 1, 17 for n = 2, 15 otherwise. It moves the whole figure, because
    // the body and the props are placed relative to cx.
    double cx = n == 1 ? 12 : n == 2 ? 17 : 15;
    cairo_arc(cr, cx, 17, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 11, h);
    // The shoulders are one Bézier hump from (cx - 11, h) to (cx + 11, h). With h = 38 its top
    // point is 0.25·38 + 0.75·28 = 30.5, below the head, which spans y 11..23.
    cairo_curve_to(cr, cx - 11, 28, cx + 11, 28, cx + 11, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (n == 1) {
        // A cap brim lying just above the head's top (y 11), followed by a newspaper held to the
        // right.
        cairo_rectangle(cr, cx - 8, 10, 14, 3);
        cairo_fill(cr);
        cairo_rectangle(cr, cx + 4, 27, 12, 9);  // a newspaper
        cairo_fill(cr);
    } else if (n == 2) {
        cairo_arc(cr, cx + 3, 9, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, cx + 9, 26, 5, 6);
        cairo_fill(cr);
    }
    // Window bars over the light.
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, h);
    cairo_move_to(cr, 0, h / 2);
    cairo_line_to(cr, w, h / 2);
    setColour(cr, mix(palette::night, palette::indigo, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawCloud(Surface& s, std::uint32_t seed) {
    // The cloud is centred and shifted 4 px down, fills 92 % of the width and 90 % of the height,
    // and has 0.5 alpha. The seed picks the puff layout, so cloud1..3 differ.
    softCloud(s.cr(), s.width() / 2.0, s.height() / 2.0 + 4, s.width() * 0.92, s.height() * 0.9, 0.5, seed);
}

// The thief on the roof (240 x 280): he sits on a chimney holding the gang's
// lantern; eyes at (113, 95) and (125, 95) under the mask band.
constexpr int kRoofW = 240, kRoofH = 280;
// The menu places him at (560, 320), so the lantern glows at (766, 442).
void drawRoofThief(Surface& s) {
    // The thief is painted back to front: roof, chimney, legs, body, arm, lantern, head. Each part
    // covers the one before it, so the order of these blocks decides what overlaps what.
    cairo_t* cr = s.cr();
    // Roof ridge and chimney.
    cairo_new_path(cr);
    // The roof's ridge rises from (40, 220) to (240, 200) and its lower edge is the picture's
    // bottom edge.
    cairo_move_to(cr, 0, kRoofH);
    cairo_line_to(cr, 40, 220);
    cairo_line_to(cr, kRoofW, 200);
    cairo_line_to(cr, kRoofW, kRoofH);
    cairo_close_path(cr);
    setColour(cr, hex(0x161B36));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, 40 + i * 26, 220 - i * 2.6);
        cairo_line_to(cr, 20 + i * 30, kRoofH);
    }
    setColour(cr, palette::indigo, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 84, 150, 64, 62);
    fillInk(cr, hex(0x5A3A30));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // Bricks are 18 x 12 on a 21 x 15 grid. Odd rows shift right by 10 px to give a
            // staggered bond.
            cairo_rectangle(cr, 86 + c * 21 + (r % 2) * 10, 153 + r * 15, 18, 12);
            setColour(cr, hex(0x7A4A3A), 0.7);
            cairo_fill(cr);
        }
    // The cap slab runs from 78 to 154, 6 px wider than the chimney on each side.
    cairo_rectangle(cr, 78, 142, 76, 12);
    fillInk(cr, hex(0x4A2E26));
    // Legs dangling over the chimney front.
    Rgb suit = hex(0x2B2F4A), suitLit = hex(0x454B72);
    // k = 0 is the nearer leg in the lighter suit and k = 1 the farther leg in the darker one. The
    // far foot's ellipse shifts 4 px right. The leg tops at y 140 are later hidden by the body,
    // which reaches down to 146.
    for (int k : {0, 1}) {
        double x = 104 + k * 22;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 8, 140);
        cairo_line_to(cr, x - 10 + k * 4, 190);
        cairo_line_to(cr, x + 4 + k * 4, 190);
        cairo_line_to(cr, x + 10, 140);
        cairo_close_path(cr);
        fillInk(cr, k ? suit : suitLit);
        ellipsePath(cr, x + k * 4, 192, 11, 5);
        fillInk(cr, hex(0x15151C));
    }
    // Body.
    cairo_new_path(cr);
    cairo_move_to(cr, 88, 146);
    cairo_curve_to(cr, 86, 112, 96, 104, 118, 104);
    cairo_curve_to(cr, 142, 104, 150, 112, 148, 146);
    cairo_close_path(cr);
    // The body uses a diagonal gradient rather than fillInk, so its outline is stroked by hand
    // below with the same ink, alpha and width.
    cairo_pattern_t* g = cairo_pattern_create_linear(88, 104, 148, 146);
    cairo_pattern_add_color_stop_rgb(g, 0, suitLit.r, suitLit.g, suitLit.b);
    cairo_pattern_add_color_stop_rgb(g, 1, suit.r, suit.g, suit.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The arm holding the lantern out to the right.
    cairo_move_to(cr, 142, 116);
    cairo_curve_to(cr, 168, 118, 184, 112, 198, 104);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, 11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, 142, 116);
    cairo_curve_to(cr, 168, 118, 184, 112, 198, 104);
    setColour(cr, suitLit);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Lantern (its glow centre at (206, 122)).
    cairo_pattern_t* glow = cairo_pattern_create_radial(206, 124, 2, 206, 124, 46);
    cairo_pattern_add_color_stop_rgba(glow, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 206, 124, 46, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The hanger runs from near the arm's end at (198, 104) down to the lantern's roof.
    cairo_move_to(cr, 200, 102);
    cairo_line_to(cr, 206, 110);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The lantern is built from a pale trapezoid body, a dark triangular roof and a base strip,
    // each outlined with fillInk.
    polygon(cr, {{197, 112}, {215, 112}, {213, 136}, {199, 136}});
    fillInk(cr, mix(palette::gold, palette::cream, 0.55));
    polygon(cr, {{194, 113}, {206, 104}, {218, 113}});
    fillInk(cr, hex(0x2A2A33));
    cairo_rectangle(cr, 197, 135, 18, 4);
    fillInk(cr, hex(0x2A2A33), 1);
    // Head: knit cap, eye mask, grin.
    double hx = 119, hy = 86;
    cairo_arc(cr, hx, hy, 20, 0, 2 * M_PI);
    fillInk(cr, hex(0xE8B48C), 2);
    cairo_new_path(cr);
    // The cap is an arc from 1.02π to 1.98π, raised 3 px and 1 px wider than the head. Closing it
    // gives a dome over the crown that stops just short of the horizontal. The small red circle 26
    // px above is drawn next.
    cairo_arc(cr, hx, hy - 3, 21, M_PI * 1.02, M_PI * 1.98);
    cairo_close_path(cr);
    fillInk(cr, hex(0x1D1D26), 1.8);
    cairo_arc(cr, hx + 4, hy - 26, 5, 0, 2 * M_PI);
    fillInk(cr, hex(0xB0302A), 1.2);
    // The mask band is 38 x 12 from (100, 88). The eyes are centred at (113, 94) and (125, 94),
    // and each pupil is shifted 1 px to the right.
    roundedRect(cr, hx - 19, hy + 2, 38, 12, 5);
    setColour(cr, hex(0x101016));
    cairo_fill(cr);
    for (double ex : {hx - 6.0, hx + 6.0}) {
        ellipsePath(cr, ex, hy + 8, 3.4, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        cairo_arc(cr, ex + 1, hy + 8, 1.5, 0, 2 * M_PI);
        setColour(cr, kInk);
        cairo_fill(cr);
    }
    cairo_move_to(cr, hx - 5, hy + 18);
    cairo_curve_to(cr, hx - 1, hy + 21, hx + 4, hy + 21, hx + 8, hy + 16);
    setColour(cr, hex(0x7A2E2E));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The blink: the mask band with closed eyes, 40 x 16, drawn at (99, 87) in
// the thief picture, i.e. (659, 407) on the menu.
void drawBlink(Surface& s) {
    // The band has the thief's mask size and corner radius, drawn at (1, 1). Placed at (99, 87) in
    // the thief picture, it lands on the band at (100, 88). The closed eyes at x 14 and 26 then
    // fall on 113 and 125, where the open eyes are, and are drawn as sagging curves in the face
    // colour.
    cairo_t* cr = s.cr();
    roundedRect(cr, 1, 1, 38, 12, 5);
    setColour(cr, hex(0x101016));
    cairo_fill(cr);
    for (double ex : {14.0, 26.0}) {
        cairo_move_to(cr, ex - 4, 8);
        cairo_curve_to(cr, ex - 2, 10, ex + 2, 10, ex + 4, 8);
    }
    setColour(cr, hex(0xE8B48C));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void drawMenuBackground(Surface& s) {
    // The menu is painted back to front: sky, stars, moon, a far rooftop row, a nearer rooftop
    // row, the front house, then street mist. Both rooftops calls ignore the list of lit windows
    // that they return.
    cairo_t* cr = s.cr();
    nightSky(cr, kW, kH, palette::night, mix(palette::indigo, palette::slateDark, 0.4));
    // 160 stars spread over the top 380 px with seed 42.
    stars(cr, kW, 380, 160, 42);
    moon(cr, 690, 96, 38);
    // A building's top is y0 + (maxH − bh), so the tallest ones reach y0. Here bh = 60 gives a top
    // at 300 + 140 = 440. The far row lights 12 % of its windows and the near row, below, lights
    // 22 %.
    rooftops(cr, kW, 300, kH, mix(palette::indigo, palette::slateDark, 0.5), 0.12, 7, 60, 200);
    rooftops(cr, kW, 390, kH, mix(palette::night, palette::indigo, 0.6), 0.22, 8, 40, 150);
    frontHouse(cr);
    // Mist over the street.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 500, 0, kH);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::slateLight.r, palette::slateLight.g, palette::slateLight.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::slateLight.r, palette::slateLight.g, palette::slateLight.b, 0.25);
    cairo_rectangle(cr, 0, 500, kW, 100);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The start sign, hung from a bracket: frame 0 unlit (armed), frame 1 lit at
// rest (shown after the animation), frames 2..7 the lit sign swinging out and
// settling, with sparkles.
constexpr int kSignFrames = 8, kSignW = 220, kSignH = 130;
void drawSign(Surface& s, int f) {
    // f indexes swing[] directly, so it must be 0..7. Frame 0 is unlit and every other frame is
    // lit. The swing angles are in radians and shrink while alternating in sign, so 0.14 is about
    // 8°.
    cairo_t* cr = s.cr();
    bool lit = f != 0;
    const double swing[kSignFrames] = {0, 0, 0.14, -0.11, 0.08, -0.05, 0.03, -0.01};
    // Bracket.
    cairo_move_to(cr, 20, 8);
    cairo_line_to(cr, 200, 8);
    setColour(cr, hex(0x2A2A33));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Everything up to cairo_restore is drawn in a frame rotated about the bracket's midpoint
    // (110, 8). The board's coordinates are therefore centred on x = 0 there.
    cairo_save(cr);
    cairo_translate(cr, 110, 8);
    cairo_rotate(cr, swing[f]);
    // Two chains run from ±60 at the pivot to ±70 at y 30, just below the board's top edge at 28.
    for (int sgn : {-1, 1}) {
        cairo_move_to(cr, sgn * 60, 0);
        cairo_line_to(cr, sgn * 70, 30);
    }
    setColour(cr, hex(0x2A2A33));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (lit) {
        // The glow is painted before the board, so it shows only around it. Its rectangle,
        // −110..110 by −8..122 in the rotated frame, matches the cell's size.
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 64, 10, 0, 64, 100);
        cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, -110, -8, 220, 130);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    roundedRect(cr, -86, 28, 172, 72, 12);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, 28, 0, 100);
    Rgb a = hex(0x7A4A2A), b = hex(0x3E2414);
    cairo_pattern_add_color_stop_rgb(wood, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(wood, 1, b.r, b.g, b.b);
    cairo_set_source(cr, wood);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wood);
    setColour(cr, lit ? palette::gold : palette::goldShadow);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Unlit text runs from goldShadow to a 70 % darker goldShadow. Lit text runs from cream to
    // gold. The baseline is at y 79 inside the 28..100 board.
    Lettering l;
    l.type = Type::Serif;
    l.px = 40;
    l.outline = 1.5;
    if (!lit) {
        l.fill = palette::goldShadow;
        l.fillLow = scale(palette::goldShadow, 0.7);
    } else {
        l.fill = palette::cream;
        l.fillLow = palette::gold;
    }
    letter(cr, "PLAY", 0, 79, Align::Centre, l);
    cairo_restore(cr);
    // The sparkles are drawn after cairo_restore, so they use the cell's unrotated coordinates (x
    // 20..200, y 30..120). The seed 300 + f gives each swinging frame its own set, and frames 0
    // and 1 get none.
    if (f >= 2) {
        Noise n(300 + f);
        for (int i = 0; i < 5; ++i)
            twinkle(cr, n.range(20, 200), n.range(30, 120), n.range(5, 10), n.range(0.5, 1), palette::gold);
    }
}

// Every size scales with px. For drawLogo's px = 110 at (400, 250), the subtitle is 33 px tall on
// baseline 296.2, and the left twinkle sits at (174.5, 181.8) with size 22.
void drawTitle(cairo_t* cr, double cx, double baseline, double px) {
    Lettering l;
    l.type = Type::Serif;
    l.px = px;
    l.outline = px * 0.05;
    l.fill = mix(palette::gold, palette::cream, 0.6);
    l.fillLow = palette::goldShadow;
    l.shadow = 0.8;
    letter(cr, "Brisklane", cx, baseline, Align::Centre, l);
    Lettering sub;
    sub.type = Type::Serif;
    sub.px = px * 0.3;
    sub.fill = sub.fillLow = palette::cream;
    sub.shadow = 0.8;
    letter(cr, "and the Lantern Gang", cx, baseline + px * 0.42, Align::Centre, sub);
    twinkle(cr, cx - px * 2.05, baseline - px * 0.62, px * 0.2, 0.9, palette::gold);
    twinkle(cr, cx + px * 2.15, baseline - px * 0.2, px * 0.14, 0.8, palette::cream);
}

void drawLogoCover(Surface& s) { drawTitle(s.cr(), s.width() / 2.0, 100, 92); }

// Loading screen: the loading bar (logoLoading, 260 x 70) is drawn at
// (274, 390) and revealed left to right over the trough drawn here.
void drawLogo(Surface& s) {
    // The trough is 272 x 82 at (268, 384). It leaves a 6 px margin around the 260 x 70 bar placed
    // at (274, 390): 268 + 6 = 274 and 272 − 12 = 260. The caption's baseline at 500 sits below
    // the trough's bottom at 466.
    cairo_t* cr = s.cr();
    nightSky(cr, kW, kH, palette::night, palette::indigo);
    stars(cr, kW, 420, 180, 77);
    moon(cr, 640, 120, 34);
    rooftops(cr, kW, 430, kH, mix(palette::night, palette::indigo, 0.5), 0.2, 19, 40, 150);
    drawTitle(cr, 400, 250, 110);
    roundedRect(cr, 268, 384, 272, 82, 14);
    setColour(cr, palette::night, 0.9);
    cairo_fill_preserve(cr);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Lettering l;
    l.type = Type::Sans;
    l.px = 16;
    l.fill = l.fillLow = palette::cream;
    letter(cr, "Loading the case files...", 400, 500, Align::Centre, l);
}

void drawLoadingBar(Surface& s) {
    cairo_t* cr = s.cr();
    // The bar body is 256 x 58, inset 2 px and 6 px inside its 260 x 70 picture. Its gradient runs
    // light, then gold, then shadow, from top to bottom.
    roundedRect(cr, 2, 6, 256, 58, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 64);
    Rgb hi = mix(palette::gold, palette::cream, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, palette::gold.r, palette::gold.g, palette::gold.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A row of jewels along the bar.
    for (int i = 0; i < 9; ++i) {
        // Nine jewels from x 20 to 240, 27.5 px apart. The index 1 + i % 7 never uses jewel[0] and
        // repeats jewel[1] and jewel[2] for i = 7 and 8, so the palette needs at least eight
        // entries.
        double x = 20 + i * 27.5;
        cairo_arc(cr, x, 35, 8, 0, 2 * M_PI);
        Rgb c = palette::jewel[1 + i % 7];
        setColour(cr, c);
        cairo_fill_preserve(cr);
        setColour(cr, scale(c, 0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, x - 2.5, 32, 2.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_fill(cr);
    }
    // A white strip at 0.3 alpha over the bar's upper part gives it a gloss.
    roundedRect(cr, 8, 10, 244, 14, 7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
}

// --- level backgrounds ---

void harbour(cairo_t* cr) {
    // Water with lamp reflections, a lighthouse and moored ships.
    cairo_rectangle(cr, 0, 420, kW, 180);
    // Water fills from the waterline at y 420 to the bottom edge.
    setColour(cr, mix(palette::night, palette::sapphire, 0.2));
    cairo_fill(cr);
    Noise n(61);
    // 140 short horizontal streaks of reflected light. A streak is gold when n.next() is below
    // 0.3, otherwise slate, and each has its own alpha.
    for (int i = 0; i < 140; ++i) {
        double x = n.range(0, kW), y = n.range(425, kH), l = n.range(6, 30);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l, y);
        setColour(cr, n.next() < 0.3 ? palette::gold : palette::slateLight, n.range(0.15, 0.45));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    Rgb sil = hex(0x0B1028);
    // The lighthouse tower spans x 650..684 from y 220 to the waterline, and a triangular roof
    // sits on top.
    cairo_rectangle(cr, 650, 220, 34, 200);
    setColour(cr, sil);
    cairo_fill(cr);
    polygon(cr, {{640, 222}, {667, 196}, {694, 222}});
    cairo_fill(cr);
    // The beam is a wedge from the lamp at (667, 210) that widens to y 120..200 at x 300. It fades
    // along the line towards (300, 150), and the lamp disc is drawn over its tip.
    cairo_pattern_t* beam = cairo_pattern_create_linear(667, 210, 300, 150);
    cairo_pattern_add_color_stop_rgba(beam, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.45);
    cairo_pattern_add_color_stop_rgba(beam, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    polygon(cr, {{667, 210}, {300, 120}, {300, 200}});
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
    cairo_arc(cr, 667, 210, 7, 0, 2 * M_PI);
    setColour(cr, palette::cream);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // Three ships at x 80, 270 and 460 stand on the waterline. Each has a 140 px hull that
        // narrows at the bottom, a 116 px mast and one triangular sail.
        double x = 80 + i * 190, y = 420;
        polygon(cr, {{x, y - 26}, {x + 140, y - 26}, {x + 120, y}, {x + 14, y}});
        setColour(cr, sil);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 60, y - 140, 5, 116);
        cairo_fill(cr);
        polygon(cr, {{x + 66, y - 134}, {x + 66, y - 40}, {x + 120, y - 44}});
        setColour(cr, mix(sil, palette::slateDark, 0.5));
        cairo_fill(cr);
    }
}

void museum(cairo_t* cr) {
    Rgb stone = mix(palette::slateDark, palette::night, 0.5);
    // The pediment peaks at (400, 150) over a 580 px entablature from y 240 to 264, on which the
    // columns start.
    polygon(cr, {{100, 240}, {400, 150}, {700, 240}});
    setColour(cr, stone);
    cairo_fill(cr);
    cairo_rectangle(cr, 110, 240, 580, 24);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight 30 px columns, 76 px apart from x 130. Each is shaded from a lit left edge to 70 %
        // of the stone on the right.
        double x = 130 + i * 76;
        cairo_rectangle(cr, x, 264, 30, 260);
        cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + 30, 0);
        Rgb l = mix(stone, palette::slateLight, 0.5);
        cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
        cairo_pattern_add_color_stop_rgb(g, 1, stone.r * 0.7, stone.g * 0.7, stone.b * 0.7);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    cairo_rectangle(cr, 90, 520, 620, 80);
    setColour(cr, stone);
    cairo_fill(cr);
    // Banners between the columns.
    for (int i = 0; i < 7; i += 2) {
        // The banners are for i = 0, 2, 4, 6, at x 168, 320, 472 and 624. Each 30 px banner sits
        // in the 46 px gap after column i, which for i = 0 is 160..206. i % 4 makes banners 0 and
        // 4 ruby and banners 2 and 6 sapphire.
        double x = 168 + i * 76;
        polygon(cr, {{x, 280}, {x + 30, 280}, {x + 30, 380}, {x + 15, 366}, {x, 380}});
        setColour(cr, i % 4 ? palette::sapphire : palette::ruby, 0.6);
        cairo_fill(cr);
    }
}

void station(cairo_t* cr) {
    Rgb iron = hex(0x10152E);
    // The great arched roof.
    cairo_new_path(cr);
    // The roof is a 20 px band between radii 420 and 400 around (400, 600). The outer arc runs
    // forward over the upper half and the inner arc runs back, so closing the path gives a single
    // ring segment.
    cairo_arc(cr, 400, 600, 420, M_PI, 2 * M_PI);
    cairo_arc_negative(cr, 400, 600, 400, 2 * M_PI, M_PI);
    cairo_close_path(cr);
    setColour(cr, iron);
    cairo_fill(cr);
    // Eleven ribs, one every 15° (π/12), run from the inner arc at radius 400 in to radius 180.
    for (int i = 1; i < 12; ++i) {
        double a = M_PI + M_PI * i / 12;
        cairo_move_to(cr, 400 + 400 * std::cos(a), 600 + 400 * std::sin(a));
        cairo_line_to(cr, 400 + 180 * std::cos(a), 600 + 180 * std::sin(a));
    }
    setColour(cr, iron, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The clock.
    cairo_arc(cr, 400, 250, 48, 0, 2 * M_PI);
    setColour(cr, mix(palette::cream, palette::gold, 0.3), 0.9);
    cairo_fill_preserve(cr);
    setColour(cr, iron);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The hands run from the centre straight up 36 px, and towards (424, 262).
    cairo_move_to(cr, 400, 250);
    cairo_line_to(cr, 400, 214);
    cairo_move_to(cr, 400, 250);
    cairo_line_to(cr, 424, 262);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A train's lit carriage windows along the bottom.
    cairo_rectangle(cr, 0, 480, kW, 80);
    setColour(cr, hex(0x2A1A22));
    cairo_fill(cr);
    // Sixteen windows 50 px apart. The last one spans 762..796, inside the 800 px width.
    for (int i = 0; i < 16; ++i) {
        roundedRect(cr, 12 + i * 50, 496, 34, 26, 4);
        setColour(cr, palette::gold, 0.75);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 560, kW, 40);
    setColour(cr, iron);
    cairo_fill(cr);
}

void bank(cairo_t* cr) {
    Rgb stone = mix(palette::slateDark, palette::night, 0.4);
    cairo_rectangle(cr, 60, 150, 680, 450);
    setColour(cr, stone);
    cairo_fill(cr);
    // Stone courses.
    for (double y = 170; y < kH; y += 28) {
        cairo_move_to(cr, 60, y);
        cairo_line_to(cr, 740, y);
    }
    setColour(cr, palette::night, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A huge round vault door, half open, with gold spilling out.
    cairo_arc(cr, 400, 380, 170, 0, 2 * M_PI);
    setColour(cr, hex(0x0A0C18));
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(400, 420, 10, 400, 420, 170);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_arc(cr, 400, 380, 166, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The door is a tall, narrow ellipse from x 550 to 670, centred at x 610. It straddles the
    // opening's right edge at 570 and is shaded by a left-to-right steel gradient.
    ellipsePath(cr, 610, 380, 60, 172);
    cairo_pattern_t* d = cairo_pattern_create_linear(550, 0, 670, 0);
    cairo_pattern_add_color_stop_rgb(d, 0, palette::steelLight.r, palette::steelLight.g, palette::steelLight.b);
    cairo_pattern_add_color_stop_rgb(d, 1, palette::steelDark.r, palette::steelDark.g, palette::steelDark.b);
    cairo_set_source(cr, d);
    cairo_fill(cr);
    cairo_pattern_destroy(d);
}

void drawLevelBackground(Surface& s, int n) {
    cairo_t* cr = s.cr();
    // Levels 1 and 3 keep the default sky bottom, while 2, 4 and 5 tint it. Odd n puts the moon at
    // x 110 and even n at 90, and the star seed is 500 + n.
    Rgb top = palette::night, bottom = mix(palette::indigo, palette::slateDark, 0.3);
    if (n == 2) bottom = mix(palette::indigo, palette::sapphire, 0.25);
    if (n == 4) bottom = mix(palette::indigo, palette::amethyst, 0.15);
    if (n == 5) bottom = mix(palette::indigo, palette::goldShadow, 0.15);
    nightSky(cr, kW, kH, top, bottom);
    stars(cr, kW, 300, 120, 500 + n);
    moon(cr, n % 2 ? 110 : 90, 60, 26);
    switch (n) {
    case 1:
        rooftops(cr, kW, 260, kH, mix(palette::indigo, palette::slateDark, 0.5), 0.15, 21, 60, 220);
        rooftops(cr, kW, 360, kH, mix(palette::night, palette::indigo, 0.6), 0.25, 22, 60, 200);
        rain(cr, kW, kH, 420, 0.35, 23);
        break;
    case 2:
        // Level 2's rooftops end at y 430 rather than kH, just below the waterline at 420 where
        // harbour starts painting the water.
        rooftops(cr, kW, 300, 430, mix(palette::night, palette::indigo, 0.6), 0.2, 24, 40, 120);
        harbour(cr);
        break;
    case 3:
        rooftops(cr, kW, 300, kH, mix(palette::night, palette::indigo, 0.6), 0.15, 25, 60, 160);
        museum(cr);
        break;
    case 4: station(cr); break;
    // The bank scene covers n = 5 and any n outside 1..4.
    default:
        rooftops(cr, kW, 200, kH, mix(palette::night, palette::indigo, 0.6), 0.15, 26, 60, 160);
        bank(cr);
        break;
    }
    // The board area (x 173.., y 74..) is darkened so the gems stand out.
    cairo_pattern_t* g = cairo_pattern_create_radial(485, 340, 120, 485, 340, 520);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.2);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The vignette's outer radius is 550 and the corners are 500 from the centre. So even the
    // corners reach only about 85 % of the 0.55 strength, roughly 0.47 alpha.
    vignette(cr, kW, kH, 0.55);
}

// --- capture gallery and the final picture ---

// The ten capture slots (thieves at 80 %, 120 x 160) are centred at
// (130 + 135 i, 230) for i = 0..4 and (130 + 135 i, 440) for i = 5..9.
void drawCaptureBoard(Surface& s) {
    cairo_t* cr = s.cr();
    // 30 rows of 22 px (660 px) and 14 columns of 60 px, with odd rows shifted by 30, cover the
    // whole 800 x 600 canvas with staggered bricks.
    nightSky(cr, kW, kH, palette::night, palette::indigo);
    // Brick wall.
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 14; ++c) {
            double x = c * 60 + (r % 2) * 30 - 30, y = r * 22;
            cairo_rectangle(cr, x + 1, y + 1, 58, 20);
            // (r·7 + c·3) % 4 picks one of four shade steps from 0.3 to 0.6 for each brick.
            setColour(cr, mix(palette::indigo, palette::slateDark, 0.3 + 0.1 * ((r * 7 + c * 3) % 4)), 0.8);
            cairo_fill(cr);
        }
    vignette(cr, kW, kH, 0.7);
    Lettering l;
    l.type = Type::Serif;
    l.px = 44;
    l.outline = 2;
    l.fill = mix(palette::gold, palette::cream, 0.5);
    letter(cr, "The Lantern Gang", 400, 70, Align::Centre, l);
    for (int i = 0; i < 10; ++i) {
        // Slot i is centred at (130 + 135·(i % 5), 230 for i < 5, else 440). For i = 7 that is
        // (400, 440). Each frame is 128 x 168, 4 px larger on every side than a 120 x 160 picture.
        double cx = 130 + 135 * (i % 5), cy = i < 5 ? 230 : 440;
        roundedRect(cr, cx - 64, cy - 84, 128, 168, 10);
        setColour(cr, palette::night, 0.9);
        cairo_fill_preserve(cr);
        setColour(cr, palette::goldShadow);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // A brass plate with the slot number under the frame.
        roundedRect(cr, cx - 18, cy + 90, 36, 16, 4);
        setColour(cr, palette::goldShadow);
        cairo_fill(cr);
        Lettering n;
        n.type = Type::Serif;
        n.px = 13;
        n.fill = n.fillLow = palette::night;
        n.shadow = 0;
        letter(cr, std::to_string(i + 1), cx, cy + 103, Align::Centre, n);
    }
}

// 28 rays, evenly spaced with up to ±0.05 rad of jitter. Each ray has its own length rr, between
// 0.7 and 1 times r, and runs from 30 % to 100 % of rr, leaving a hollow centre. A twinkle marks
// each tip.
void firework(cairo_t* cr, double x, double y, double r, Rgb c, std::uint32_t seed) {
    Noise n(seed);
    for (int i = 0; i < 28; ++i) {
        double a = 2 * M_PI * i / 28 + n.range(-0.05, 0.05), rr = r * n.range(0.7, 1);
        cairo_move_to(cr, x + rr * 0.3 * std::cos(a), y + rr * 0.3 * std::sin(a));
        cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        setColour(cr, c, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        twinkle(cr, x + rr * std::cos(a), y + rr * std::sin(a), 4, 0.8, c);
    }
}

void drawWin(Surface& s) {
    cairo_t* cr = s.cr();
    // Dawn over the harbour city.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
    Rgb dawn = mix(palette::fireOpal, palette::gold, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0, palette::indigo.r, palette::indigo.g, palette::indigo.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, palette::amethyst.r * 0.6, palette::amethyst.g * 0.5,
                                     palette::amethyst.b * 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.8, dawn.r, dawn.g, dawn.b);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    stars(cr, kW, 200, 60, 91);
    // The fireworks are drawn before the rooftops so that the skyline covers their lower rays.
    // Each has a fixed seed, 1 to 3.
    firework(cr, 170, 150, 70, palette::gold, 1);
    firework(cr, 620, 120, 60, palette::ruby, 2);
    firework(cr, 420, 90, 45, palette::aquamarine, 3);
    rooftops(cr, kW, 380, kH, hex(0x1A1430), 0.35, 92, 50, 180);
    Lettering l;
    l.type = Type::Serif;
    l.px = 76;
    l.outline = 3;
    l.fill = mix(palette::gold, palette::cream, 0.6);
    letter(cr, "Case closed!", 400, 300, Align::Centre, l);
    Lettering sub;
    sub.type = Type::Serif;
    sub.px = 24;
    sub.fill = sub.fillLow = palette::cream;
    letter(cr, "Every thief of the Lantern Gang is behind bars.", 400, 346, Align::Centre, sub);
    // The commissioner salutes from the corner.
    drawBust(cr, commissionerBust(), 690, 510, 1.1);
}

}  // namespace

// items lists, in the same order, the names of the 20 pictures that make returns, so a new picture
// has to be added to both lists.
Family scenesFamily() {
    Family f;
    f.name = "scenes";
    f.about =
        "main menu night scene and its parts, logo layers, loading picture, level backgrounds, gallery, final picture";
    f.items = {"menuBackground", "cloud1",     "cloud2",    "cloud3", "windowPerson1", "windowPerson2", "windowPerson3",
               "thiefInCorner",  "thiefBlink", "startSign", "logo",   "logoLoading",   "logoCoverAlpha"};
    for (int n = 1; n <= 5; ++n) f.items.push_back("iBackGround" + std::to_string(n));
    f.items.push_back("captureBoard");
    f.items.push_back("backgroundWin");
    // make captures nothing. The loop lambdas copy n, so each picture draws its own level or
    // window.
    f.make = [] {
        std::vector<Picture> out;
        out.push_back(withPicture("menuBackground", kW, kH, drawMenuBackground));
        out.push_back(withPicture("cloud1", 260, 90, [](Surface& s) { drawCloud(s, 1); }));
        out.push_back(withPicture("cloud2", 200, 70, [](Surface& s) { drawCloud(s, 2); }));
        out.push_back(withPicture("cloud3", 320, 110, [](Surface& s) { drawCloud(s, 3); }));
        for (int n = 1; n <= 3; ++n)
            out.push_back(withPicture("windowPerson" + std::to_string(n), kWinW, kWinH,
                                      [n](Surface& s) { drawWindowPerson(s, n); }));
        out.push_back(withPicture("thiefInCorner", kRoofW, kRoofH, drawRoofThief));
        out.push_back(withPicture("thiefBlink", 40, 16, drawBlink));
        // One row of kSignFrames cells, each 220 x 130. The column index is passed to drawSign as
        // the frame number.
        Grid g{kSignFrames, 1, kSignW, kSignH};
        Surface sign = drawGrid(g, [](Surface& s, int c, int) { drawSign(s, c); });
        out.push_back(picture("startSign", sign));
        out.push_back(withPicture("logo", kW, kH, drawLogo));
        out.push_back(withPicture("logoLoading", 260, 70, drawLoadingBar));
        out.push_back(withPicture("logoCoverAlpha", 560, 150, drawLogoCover));
        for (int n = 1; n <= 5; ++n)
            out.push_back(
                withPicture("iBackGround" + std::to_string(n), kW, kH, [n](Surface& s) { drawLevelBackground(s, n); }));
        out.push_back(withPicture("captureBoard", kW, kH, drawCaptureBoard));
        out.push_back(withPicture("backgroundWin", kW, kH, drawWin));
        return out;
    };
    return f;
}

}  // namespace art
