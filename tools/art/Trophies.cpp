// Trophies (nine objects in gold, each on a soft alpha shape so the popup's
// sparkle spiral finds it) and the ten police ranks as badges that grow in
// metal, stars and wreaths. Each comes large (popups) and small (trophy room,
// side bar).
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// Outline colour for every shape that metal() strokes; the lantern glass is also outlined in it at
// the same 85 % opacity.
const Rgb kInk = hex(0x141628);

// Fills the path the caller has just built with a three-stop linear gradient: light at (x0, y0), a
// 45 % mix at the middle, and dark at (x1, y1). It then outlines the path in kInk with round
// joins. The gradient points are in the current user space, so callers pass the shape's own
// bounding box under whatever transform they have set. The stroke consumes the path, so every call
// needs a freshly built one.
void metal(cairo_t* cr, Rgb light, Rgb dark, double x0, double y0, double x1, double y1, double lw = 2) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    Rgb mid = mix(light, dark, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.5, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    // fill_preserve keeps the path alive so the outline traces exactly the shape just filled.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.85);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Highlight end of the gold gradient: gold moved 55 % of the way toward cream. goldFill, the top
// rank tier and the gold wreath leaves all use it.
const Rgb kGoldHi = mix(palette::gold, palette::cream, 0.55);

// Gold version of metal(): the box given is the gradient axis, from its top-left highlight to its
// bottom-right shadow.
void goldFill(cairo_t* cr, double x0, double y0, double x1, double y1, double lw = 2) {
    metal(cr, kGoldHi, palette::goldShadow, x0, y0, x1, y1, lw);
}

// Draws a disc shaded from the hue lightened halfway to white down to the hue at 55 % brightness.
// It then adds a white glint at 80 % opacity up and to the left. For r = 10 at (80, 50) the glint
// sits at (76.5, 46.5) with radius 3.
void gem(cairo_t* cr, double x, double y, double r, Rgb hue) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    metal(cr, mix(hue, {1, 1, 1}, 0.5), scale(hue, 0.55), x - r, y - r, x + r, y + r, 1.2);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
}

// Builds a five-pointed star path without filling it; callers fill it with metal(). Ten vertices
// alternate between radius r and r·inner, starting straight up and stepping 36°. With r = 30 and
// the default 0.42 the inner notches sit at radius 12.6.
void star(cairo_t* cr, double x, double y, double r, double inner = 0.42) {
    std::vector<Pt> p;
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + M_PI * i / 5, rr = i % 2 ? r * inner : r;
        p.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
    }
    polygon(cr, p);
}

// Trophies on a 160 x 160 canvas, centre (80, 80).
void drawTrophy(cairo_t* cr, int n) {
    // Cases 1 to 8 each draw one object; any other n, including 9 (the last trophy trophiesFamily
    // asks for), falls to the diamond in the default case.
    switch (n) {
    case 1: {  // The magnifying glass.
        // The glass is drawn about the origin and tilted by −0.7 radians; the restore at the end
        // drops that transform so nothing after it is affected.
        cairo_save(cr);
        cairo_translate(cr, 80, 80);
        cairo_rotate(cr, -0.7);
        roundedRect(cr, -8, 30, 16, 46, 6);
        metal(cr, hex(0xA0643A), hex(0x4A2A14), -8, 30, 8, 76);
        // The outer circle is traced one way and the inner circle the other. Under Cairo's default
        // winding fill rule the turns cancel inside, so the gold forms a ring round an open lens.
        cairo_arc(cr, 0, -12, 44, 0, 2 * M_PI);
        cairo_arc_negative(cr, 0, -12, 34, 2 * M_PI, 0);
        goldFill(cr, -44, -56, 44, 32);
        // A pale blue disc at 35 % opacity fills the hole as the glass.
        cairo_arc(cr, 0, -12, 34, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.75, 0.92, 1, 0.35);
        cairo_fill(cr);
        // A short white arc over the upper left of the lens as a glint.
        cairo_arc(cr, 0, -12, 26, M_PI * 1.1, M_PI * 1.45);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_restore(cr);
        break;
    }
    case 2: {  // The jewelled cup.
        // Clears any leftover path so only the cup's outline is filled.
        cairo_new_path(cr);
        cairo_move_to(cr, 38, 22);
        cairo_line_to(cr, 122, 22);
        cairo_curve_to(cr, 122, 70, 104, 88, 88, 92);
        cairo_line_to(cr, 88, 112);
        cairo_line_to(cr, 110, 130);
        cairo_line_to(cr, 110, 140);
        cairo_line_to(cr, 50, 140);
        cairo_line_to(cr, 50, 130);
        cairo_line_to(cr, 72, 112);
        cairo_line_to(cr, 72, 92);
        cairo_curve_to(cr, 56, 88, 38, 70, 38, 22);
        cairo_close_path(cr);
        goldFill(cr, 38, 22, 122, 140);
        // Two handle rings at x = 34 and x = 126, cut like the magnifier's ring, drawn after the
        // bowl so they sit over its edges. Both share one gradient box spanning the pair.
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_arc(cr, 80 + s * 46, 46, 14, 0, 2 * M_PI);
            cairo_arc_negative(cr, 80 + s * 46, 46, 8, 2 * M_PI, 0);
            goldFill(cr, 20, 30, 140, 62, 1.5);
        }
        gem(cr, 80, 50, 10, palette::ruby);
        gem(cr, 60, 42, 5, palette::sapphire);
        gem(cr, 100, 42, 5, palette::emerald);
        // A translucent white strip along the rim as a highlight.
        cairo_rectangle(cr, 50, 20, 60, 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
        cairo_fill(cr);
        break;
    }
    case 3: {  // The golden key.
        cairo_save(cr);
        cairo_translate(cr, 80, 80);
        cairo_rotate(cr, -0.75);
        // The bow: a ring of radius 24 with a hole of 11, centred 38 left of the origin. The
        // sapphire set later fits inside that hole.
        cairo_arc(cr, -38, 0, 24, 0, 2 * M_PI);
        cairo_arc_negative(cr, -38, 0, 11, 2 * M_PI, 0);
        goldFill(cr, -62, -24, -14, 24);
        // The shaft, then two teeth of different lengths hanging under its far end.
        cairo_rectangle(cr, -16, -6, 78, 12);
        goldFill(cr, -16, -6, 62, 6);
        cairo_rectangle(cr, 40, 6, 9, 18);
        goldFill(cr, 40, 6, 49, 24, 1.5);
        cairo_rectangle(cr, 54, 6, 8, 12);
        goldFill(cr, 54, 6, 62, 18, 1.5);
        gem(cr, -38, 0, 6, palette::sapphire);
        cairo_restore(cr);
        break;
    }
    case 4: {  // The gang's lantern, captured.
        // A soft gold glow behind the lantern, fading from 55 % alpha at radius 4 to nothing at
        // radius 70.
        cairo_pattern_t* g = cairo_pattern_create_radial(80, 88, 4, 80, 88, 70);
        cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 80, 88, 70, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        polygon(cr, {{54, 52}, {106, 52}, {98, 124}, {62, 124}});
        cairo_set_source_rgba(cr, 1, 0.93, 0.7, 0.85);
        cairo_fill_preserve(cr);
        setColour(cr, kInk, 0.85);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Two bars leaning inward toward the bottom (72 to 73.5 and 88 to 86.5), collected into
        // one path and stroked together.
        for (double x : {72.0, 88.0}) {
            cairo_move_to(cr, x, 52);
            cairo_line_to(cr, x + (x < 80 ? 1.5 : -1.5), 124);
        }
        setColour(cr, palette::goldShadow);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // Roof, base and hanging ring are drawn over the glass edges. The flame comes last so it
        // lies over the bars.
        polygon(cr, {{46, 54}, {80, 24}, {114, 54}});
        goldFill(cr, 46, 24, 114, 54);
        cairo_rectangle(cr, 56, 122, 48, 10);
        goldFill(cr, 56, 122, 104, 132);
        cairo_arc(cr, 80, 18, 8, 0, 2 * M_PI);
        cairo_set_line_width(cr, 4);
        setColour(cr, palette::goldShadow);
        cairo_stroke(cr);
        // The flame.
        cairo_new_path(cr);
        cairo_move_to(cr, 80, 72);
        cairo_curve_to(cr, 92, 92, 90, 110, 80, 110);
        cairo_curve_to(cr, 70, 110, 68, 92, 80, 72);
        setColour(cr, palette::fireOpal);
        cairo_fill(cr);
        break;
    }
    case 5: {  // The star medal.
        // The two ribbon halves cross at the top and are drawn before the medal. The medal's disc,
        // whose top is at y = 58, hides their lower ends at y = 60.
        polygon(cr, {{56, 8}, {80, 8}, {92, 60}, {68, 60}});
        metal(cr, mix(palette::sapphire, {1, 1, 1}, 0.3), scale(palette::sapphire, 0.6), 56, 8, 92, 60);
        polygon(cr, {{104, 8}, {80, 8}, {68, 60}, {92, 60}});
        metal(cr, mix(palette::ruby, {1, 1, 1}, 0.3), scale(palette::ruby, 0.6), 80, 8, 104, 60);
        cairo_arc(cr, 80, 102, 44, 0, 2 * M_PI);
        goldFill(cr, 36, 58, 124, 146);
        // The star reuses star() and is shaded from cream to gold.
        star(cr, 80, 102, 30);
        metal(cr, palette::cream, palette::gold, 50, 72, 110, 132, 1.4);
        break;
    }
    case 6: {  // The crown.
        cairo_new_path(cr);
        // Crown body with three peaks; the band is then drawn over its bottom edge.
        cairo_move_to(cr, 24, 120);
        cairo_line_to(cr, 18, 46);
        cairo_line_to(cr, 50, 80);
        cairo_line_to(cr, 80, 30);
        cairo_line_to(cr, 110, 80);
        cairo_line_to(cr, 142, 46);
        cairo_line_to(cr, 136, 120);
        cairo_close_path(cr);
        goldFill(cr, 18, 30, 142, 120);
        cairo_rectangle(cr, 22, 114, 116, 20);
        goldFill(cr, 22, 114, 138, 134);
        // Five band gems 21 apart, from x = 38 to 122, use entries 1 to 5 of palette::jewel.
        // Rubies sit near the three peak tips.
        for (int i = 0; i < 5; ++i) gem(cr, 38 + i * 21, 124, 5.5, palette::jewel[1 + i]);
        for (Pt p : {Pt{18, 44}, Pt{80, 28}, Pt{142, 44}}) gem(cr, p.x, p.y, 7, palette::ruby);
        break;
    }
    case 7: {  // The pocket watch.
        // The ring is stroked, not filled, so it reads as a loop. Then come the stem, the case,
        // and the cream face inset 11 from the case edge.
        cairo_arc(cr, 80, 20, 10, 0, 2 * M_PI);
        setColour(cr, palette::goldShadow);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_rectangle(cr, 72, 28, 16, 12);
        goldFill(cr, 72, 28, 88, 40);
        cairo_arc(cr, 80, 94, 56, 0, 2 * M_PI);
        goldFill(cr, 24, 38, 136, 150);
        cairo_arc(cr, 80, 94, 45, 0, 2 * M_PI);
        setColour(cr, palette::cream);
        cairo_fill_preserve(cr);
        setColour(cr, palette::goldShadow);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Twelve hour ticks at 30° steps, each running from radius 38 to 43 on the face.
        for (int i = 0; i < 12; ++i) {
            double a = 2 * M_PI * i / 12;
            cairo_move_to(cr, 80 + 38 * std::cos(a), 94 + 38 * std::sin(a));
            cairo_line_to(cr, 80 + 43 * std::cos(a), 94 + 43 * std::sin(a));
        }
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Both hands share one stroke with round caps: one runs 32 straight up to (80, 62), the
        // other down-right to (102, 106).
        cairo_move_to(cr, 80, 94);
        cairo_line_to(cr, 80, 62);
        cairo_move_to(cr, 80, 94);
        cairo_line_to(cr, 102, 106);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        break;
    }
    case 8: {  // The shield of the city watch.
        // An outer shield in gold, then a smaller shield of the same shape inset about 12 and
        // shaded dark blue, with an emerald boss in the middle.
        cairo_new_path(cr);
        cairo_move_to(cr, 80, 10);
        cairo_curve_to(cr, 104, 22, 124, 22, 136, 20);
        cairo_curve_to(cr, 138, 90, 118, 130, 80, 150);
        cairo_curve_to(cr, 42, 130, 22, 90, 24, 20);
        cairo_curve_to(cr, 36, 22, 56, 22, 80, 10);
        cairo_close_path(cr);
        goldFill(cr, 24, 10, 136, 150);
        cairo_new_path(cr);
        cairo_move_to(cr, 80, 24);
        cairo_curve_to(cr, 98, 32, 114, 33, 124, 32);
        cairo_curve_to(cr, 124, 88, 108, 118, 80, 136);
        cairo_curve_to(cr, 52, 118, 36, 88, 36, 32);
        cairo_curve_to(cr, 46, 33, 62, 32, 80, 24);
        cairo_close_path(cr);
        metal(cr, mix(palette::indigo, palette::sapphire, 0.5), palette::night, 36, 24, 124, 136, 1.5);
        gem(cr, 80, 76, 18, palette::emerald);
        break;
    }
    default: {  // The great diamond on its cushion.
        // The cushion is drawn first so the diamond's point at y = 116 overlaps it.
        roundedRect(cr, 30, 112, 100, 30, 12);
        metal(cr, mix(palette::ruby, {1, 1, 1}, 0.2), scale(palette::ruby, 0.5), 30, 112, 130, 142);
        // The stone's outline: a flat top from 62 to 98 at y = 34, a girdle at y = 56 and a point
        // at (80, 116).
        std::vector<Pt> d = {{46, 56}, {62, 34}, {98, 34}, {114, 56}, {80, 116}};
        polygon(cr, d);
        metal(cr, {1, 1, 1}, hex(0x8FD8F0), 46, 34, 114, 116);
        // Facet lines, all stroked at once in pale blue: the girdle across; lines from the top
        // corners down through the girdle at 72 and 88 to the point; and two lines from the top
        // middle to those same girdle points.
        cairo_move_to(cr, 46, 56);
        cairo_line_to(cr, 114, 56);
        cairo_move_to(cr, 62, 34);
        cairo_line_to(cr, 72, 56);
        cairo_line_to(cr, 80, 116);
        cairo_line_to(cr, 88, 56);
        cairo_line_to(cr, 98, 34);
        cairo_move_to(cr, 80, 34);
        cairo_line_to(cr, 72, 56);
        cairo_move_to(cr, 80, 34);
        cairo_line_to(cr, 88, 56);
        setColour(cr, hex(0x5AAAC8), 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        twinkle(cr, 66, 42, 14, 0.9);
        break;
    }
    }
}

// Ranks 1..10 on a 160 x 160 canvas: a badge whose metal, stars and wreath
// grow with the rank.
void drawRank(cairo_t* cr, int r) {
    // Three metal tiers chosen by rank: up to 3, 4 to 6, and 7 upward. The top tier is the same
    // gold as the trophies.
    Rgb light, dark;
    if (r <= 3) {
        light = hex(0xE8A870);
        dark = hex(0x7A4420);
    } else if (r <= 6) {
        light = hex(0xF2F4FA);
        dark = hex(0x6E7488);
    } else {
        light = kGoldHi;
        dark = palette::goldShadow;
    }
    // The wreath from rank 5 on, the crown from rank 9.
    if (r >= 5) {
        // Seven leaves per side at angles from 0.62π to 1.22π, on a circle of radius 64 around
        // (80, 98), mirrored by s. For s = 1 the first leaf (a ≈ 1.95 rad, cos ≈ −0.37, sin ≈
        // 0.93) lands at about (104, 39) and the last at about (129, 139). Each side therefore
        // runs from the top down the badge's flank.
        for (int s : {-1, 1})
            for (int i = 0; i < 7; ++i) {
                double a = M_PI * (0.62 + 0.1 * i), cx = 80 + s * 64 * std::cos(a) * -1,
                       cy = 88 + 64 * std::sin(a) * -1 + 10;
                // The leaf is an ellipse made by scaling a unit circle to 5 by 10 and turning it
                // along the wreath. Restoring the transform before metal() keeps the path but puts
                // the gradient box back in canvas coordinates.
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, s * (a - M_PI / 2));
                cairo_scale(cr, 5, 10);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                // Green leaves for ranks 5 and 6, gold from rank 7.
                metal(cr, r >= 7 ? kGoldHi : hex(0x9CCC65), r >= 7 ? palette::goldShadow : hex(0x33691E), cx - 5,
                      cy - 10, cx + 5, cy + 10, 1.1);
            }
    }
    // The badge: a seven-point star of the city watch.
    std::vector<Pt> p;
    // Fourteen vertices alternating between radius 58 and 38 around (80, 86), every π/7, give
    // seven points starting straight up.
    for (int i = 0; i < 14; ++i) {
        double a = -M_PI / 2 + M_PI * i / 7, rr = i % 2 ? 38 : 58;
        p.push_back({80 + rr * std::cos(a), 86 + rr * std::sin(a)});
    }
    polygon(cr, p);
    metal(cr, light, dark, 30, 30, 130, 140, 2.2);
    // A small ball on each of the seven points, at radius 54. Its gradient spans the whole 160
    // canvas, so each ball is shaded by where it sits.
    for (int i = 0; i < 14; i += 2) {
        double a = -M_PI / 2 + M_PI * i / 7;
        cairo_arc(cr, 80 + 54 * std::cos(a), 86 + 54 * std::sin(a), 4, 0, 2 * M_PI);
        metal(cr, light, dark, 0, 0, 160, 160, 1);
    }
    // Dark blue centre disc of radius 30 that carries the stars.
    cairo_arc(cr, 80, 86, 30, 0, 2 * M_PI);
    metal(cr, mix(palette::indigo, palette::sapphire, 0.4), palette::night, 50, 56, 110, 116, 1.6);
    // Stars inside: one per rank up to five, in an arc.
    int stars = (r - 1) % 5 + 1;
    for (int i = 0; i < stars; ++i) {
        // off centres the row on x = 80, with stars 15 apart for up to three and 11.5 apart beyond
        // that. The off²·2.2 term drops the outer stars into a smile, and the row is lifted 2 when
        // there is more than one. Three stars land at x = 65, 80, 95 with y = 84.2, 82, 84.2. A
        // lone star is drawn larger, radius 16, at (80, 84).
        double off = i - (stars - 1) / 2.0;
        double sx = 80 + off * (stars > 3 ? 11.5 : 15), sy = 84 + off * off * 2.2 - (stars > 1 ? 2 : 0);
        star(cr, sx, sy, stars == 1 ? 16 : 9);
        metal(cr, palette::cream, palette::gold, sx - 9, sy - 9, sx + 9, sy + 9, 1);
    }
    // From rank 6 a gem sits under the stars: sapphire for 6 and 7, ruby from 8.
    if (r >= 6) gem(cr, 80, 106, 6, r >= 8 ? palette::ruby : palette::sapphire);
    // Ranks 9 and 10 add a three-pointed crown over the badge's top point, which reaches up to y =
    // 28. Rank 10 also sets a ruby in the crown.
    if (r >= 9) {
        cairo_new_path(cr);
        cairo_move_to(cr, 62, 34);
        cairo_line_to(cr, 58, 10);
        cairo_line_to(cr, 70, 20);
        cairo_line_to(cr, 80, 6);
        cairo_line_to(cr, 90, 20);
        cairo_line_to(cr, 102, 10);
        cairo_line_to(cr, 98, 34);
        cairo_close_path(cr);
        goldFill(cr, 58, 6, 102, 34, 1.6);
        if (r == 10) gem(cr, 80, 24, 4, palette::ruby);
    }
    // A ribbon banner under the badge.
    cairo_new_path(cr);
    // A curved banner across the bottom, from y 130 to 152, drawn after the badge so it covers the
    // badge's lower points.
    cairo_move_to(cr, 40, 136);
    cairo_curve_to(cr, 60, 130, 100, 130, 120, 136);
    cairo_line_to(cr, 118, 152);
    cairo_curve_to(cr, 100, 146, 60, 146, 42, 152);
    cairo_close_path(cr);
    metal(cr, mix(palette::ruby, {1, 1, 1}, 0.2), scale(palette::ruby, 0.55), 40, 130, 120, 152, 1.5);
    // The rank number in cream serif lettering, centred on the banner.
    Lettering l;
    l.type = Type::Serif;
    l.px = 13;
    l.fill = l.fillLow = palette::cream;
    l.shadow = 0.4;
    letter(cr, std::to_string(r), 80, 146, Align::Centre, l);
}

Picture trophyPicture(const std::string& name, int size, bool rank, int n) {
    return withPicture(name, size, size, [=](Surface& s) {
        cairo_t* cr = s.cr();
        double k = size / 160.0;
        cairo_save(cr);
        cairo_scale(cr, k * 0.92, k * 0.92);
        cairo_translate(cr, 160 * 0.04 / 0.92, 160 * 0.02 / 0.92);
        if (rank) drawRank(cr, n);
        else drawTrophy(cr, n);
        // The scale is undone before dropShadow, whose pixel amounts are derived from k. Its third
        // argument is int(3k) kept at least 1: 3 at size 160, and 1 at both 80 and 72.
        cairo_restore(cr);
        dropShadow(s, 2 * k + 0.5, 3 * k + 0.5, std::max(1, int(3 * k)), 0.45);
    });
}

}  // namespace

// Builds the trophy family. make must draw exactly the 38 names listed in items, because
// writeFamily in main.cpp rejects a family whose drawn names differ from its list. Trophies are
// 160 and 80 pixels square; rank badges are 160 and 72.
Family trophiesFamily() {
    Family f;
    f.name = "trophies";
    f.about = "nine trophies and ten rank badges, large for the popups and small for the trophy room and side bar";
    for (int n = 1; n <= 9; ++n) f.items.push_back("iTrophy" + std::to_string(n));
    for (int n = 1; n <= 9; ++n) f.items.push_back("trophySmall" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) f.items.push_back("iRank" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) f.items.push_back("iRankSmall" + std::to_string(n));
    // make captures nothing and redraws every picture on each call.
    f.make = [] {
        std::vector<Picture> out;
        for (int n = 1; n <= 9; ++n) out.push_back(trophyPicture("iTrophy" + std::to_string(n), 160, false, n));
        for (int n = 1; n <= 9; ++n) out.push_back(trophyPicture("trophySmall" + std::to_string(n), 80, false, n));
        for (int n = 1; n <= 10; ++n) out.push_back(trophyPicture("iRank" + std::to_string(n), 160, true, n));
        for (int n = 1; n <= 10; ++n) out.push_back(trophyPicture("iRankSmall" + std::to_string(n), 72, true, n));
        return out;
    };
    return f;
}

}  // namespace art
