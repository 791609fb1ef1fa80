// Bust portraits: one drawing routine for the commissioner, the twenty
// suspects and the clue-card figures. A Bust (Scenes.h) lists skin, hair,
// clothes and which clue features the figure wears; drawBust() draws them in
// layers (hair behind, body, neckwear, head, face, beard, glasses, hair,
// hats, props), lit from the top left with a dark ink outline.
//
// The suspects live in kSuspects below; each clue feature is worn by exactly
// the two suspects of its clue's pair (assets/README.md has the table).
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// The outline colour shared by every part of the bust; ink() strokes in it at 90% opacity.
const Rgb kInk = hex(0x141628);

// Strokes and so consumes the current path, with round joins and caps so corners of the outline do
// not spike.
void ink(cairo_t* cr, double width = 1.8) {
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Fills the current path with a top-left lit gradient of base, then inks it.
void shade(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1, double lineW = 1.8, double light = 0.25,
           double dark = 0.25) {
    // The gradient runs from a lightened colour at the start point through the base at 45% to a
    // darkened one at the end. With light 0.25 and dark 0.25, the start is base mixed a quarter of
    // the way to white and the end is base times 0.75. Callers pass start and end points from the
    // top left to the bottom right so light falls from there.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb hi = mix(base, {1, 1, 1}, light), lo = scale(base, 1 - dark);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    // The fill keeps the path so ink() can outline the same shape. When lineW is 0 or less, the
    // path is cleared instead, so the next shape does not inherit it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    if (lineW > 0) ink(cr, lineW);
    else cairo_new_path(cr);
}

// The unit circle is added under a scaled transform and the transform is then restored. The path
// keeps its elliptical shape, but later strokes use an unscaled line width. The new sub-path stops
// the arc from joining a line to any earlier point.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Grey hair takes precedence over red, and both override the Bust's own hair colour; eyebrows,
// beards and every hair layer go through this.
Rgb hairColour(const Bust& b) {
    if (b.greyHair) return hex(0xC9CBD3);
    if (b.redHair) return hex(0xD0612A);
    return b.hair;
}

// --- body ---

void torsoPath(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -74, 140);
    cairo_curve_to(cr, -72, 88, -62, 66, -24, 54);
    cairo_line_to(cr, 24, 54);
    cairo_curve_to(cr, 62, 66, 72, 88, 74, 140);
    cairo_close_path(cr);
}

// Paints bands 4.5 tall every 9 units from top down to y 140. From top 52 that is 52, 61 and so on
// up to 133, ten bands. Bands are 160 wide and extend past the figure, so the caller must clip
// first.
void stripesOver(cairo_t* cr, double top, Rgb a) {
    for (double y = top; y < 140; y += 9) {
        cairo_rectangle(cr, -80, y, 160, 4.5);
        setColour(cr, a, 0.92);
        cairo_fill(cr);
    }
}

// The torso is filled without an outline, then every clothing detail is drawn inside a clip to the
// torso. After the clip is restored, the outline is inked once more on top, so details that cross
// the edge are hidden under a clean border.
void drawBody(cairo_t* cr, const Bust& b) {
    Rgb cloth = b.clothes;
    torsoPath(cr);
    shade(cr, cloth, -60, 50, 50, 140, 0);
    cairo_save(cr);
    torsoPath(cr);
    cairo_clip(cr);
    switch (b.wear) {
    case Clothes::Jacket:
    case Clothes::Uniform: {
        // Shirt in the V opening.
        double v = b.wear == Clothes::Uniform ? 70 : 104;
        cairo_new_path(cr);
        cairo_move_to(cr, -20, 52);
        cairo_line_to(cr, 20, 52);
        cairo_line_to(cr, 0, v);
        cairo_close_path(cr);
        setColour(cr, b.shirt);
        // The triangle is kept after filling so the stripes can be clipped to just the shirt
        // showing in the V.
        cairo_fill_preserve(cr);
        if (b.stripes) {
            cairo_save(cr);
            cairo_clip(cr);
            stripesOver(cr, 52, palette::night);
            cairo_restore(cr);
        } else {
            // Without stripes the kept triangle is cleared here so it does not join the first
            // collar path.
            cairo_new_path(cr);
        }
        // Shirt collar points.
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * 3, 54);
            cairo_line_to(cr, s * 19, 50);
            cairo_line_to(cr, s * 13, 66);
            cairo_close_path(cr);
            shade(cr, b.shirt, 0, 50, 0, 66, 1.2, 0.3, 0.15);
        }
        // Lapels.
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * 22, 52);
            cairo_line_to(cr, s * 34, 64);
            cairo_line_to(cr, s * 26, 74);
            cairo_line_to(cr, s * 34, 80);
            cairo_line_to(cr, s * 2, v + 2);
            cairo_close_path(cr);
            shade(cr, scale(cloth, 0.82), -30, 50, 30, 110, 1.3, 0.2, 0.2);
        }
        // Three gold buttons down the centre at y 82, 98 and 114, then an epaulette on each
        // shoulder.
        if (b.wear == Clothes::Uniform) {
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, 0, 82 + i * 16, 3.2, 0, 2 * M_PI);
                shade(cr, palette::gold, -3, 78 + i * 16, 3, 86 + i * 16, 1, 0.5, 0.3);
            }
            // Epaulettes.
            for (int s : {-1, 1}) {
                ellipse(cr, s * 54, 66, 15, 6);
                shade(cr, palette::gold, s * 54 - 12, 60, s * 54 + 12, 72, 1.2, 0.4, 0.3);
            }
        }
        break;
    }
    // Stripes start lower than on a shirt, at 62, leaving the ribbed neckline ellipse drawn over
    // them.
    case Clothes::Sweater:
        if (b.stripes) stripesOver(cr, 62, palette::night);
        ellipse(cr, 0, 54, 26, 9);
        shade(cr, scale(cloth, 0.85), -20, 46, 20, 62, 1.4, 0.25, 0.2);
        break;
    case Clothes::Shirt:
        if (b.stripes) stripesOver(cr, 58, palette::night);
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * 2, 56);
            cairo_line_to(cr, s * 22, 50);
            cairo_line_to(cr, s * 16, 70);
            cairo_close_path(cr);
            shade(cr, cloth, 0, 50, 0, 70, 1.2, 0.35, 0.1);
        }
        // The placket line down the middle and three buttons just right of it at y 76, 94 and 112,
        // tinted halfway between the cloth and the ink.
        cairo_move_to(cr, 0, 58);
        cairo_line_to(cr, 0, 140);
        ink(cr, 1.2);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 3.5, 76 + i * 18, 1.8, 0, 2 * M_PI);
            setColour(cr, mix(cloth, kInk, 0.5));
            cairo_fill(cr);
        }
        break;
    case Clothes::Coat:
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * 14, 62);
            cairo_line_to(cr, s * 30, 36);
            cairo_line_to(cr, s * 46, 60);
            cairo_line_to(cr, s * 20, 84);
            cairo_close_path(cr);
            shade(cr, scale(cloth, 0.9), -40, 36, 40, 84, 1.4, 0.25, 0.2);
        }
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, -10, 92 + i * 16, 2.8, 0, 2 * M_PI);
            cairo_arc(cr, 10, 92 + i * 16, 2.8, 0, 2 * M_PI);
            setColour(cr, scale(cloth, 0.55));
            cairo_fill(cr);
        }
        break;
    case Clothes::Dress:
    case Clothes::Leotard: {
        // The neckline dips to depth + 6 at its lowest point, 80 for a dress and 72 for a leotard.
        // The skin area above it is shaded, then the curve alone is inked.
        double depth = b.wear == Clothes::Dress ? 74 : 66;
        cairo_new_path(cr);
        cairo_move_to(cr, -34, 56);
        cairo_curve_to(cr, -26, depth + 6, 26, depth + 6, 34, 56);
        cairo_line_to(cr, 24, 50);
        cairo_line_to(cr, -24, 50);
        cairo_close_path(cr);
        shade(cr, b.skin, -30, 50, 30, depth, 0, 0.2, 0.15);
        cairo_move_to(cr, -34, 56);
        cairo_curve_to(cr, -26, depth + 6, 26, depth + 6, 34, 56);
        ink(cr, 1.4);
        // For a striped leotard the stripes are clipped to the cloth below the neckline curve, so
        // the bare skin above it stays unstriped.
        if (b.wear == Clothes::Leotard) {
            if (b.stripes) {
                cairo_save(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, -80, 140);
                cairo_line_to(cr, -80, 56);
                cairo_line_to(cr, -34, 56);
                cairo_curve_to(cr, -26, depth + 6, 26, depth + 6, 34, 56);
                cairo_line_to(cr, 80, 56);
                cairo_line_to(cr, 80, 140);
                cairo_close_path(cr);
                cairo_clip(cr);
                stripesOver(cr, 58, palette::cream);
                cairo_restore(cr);
            }
        }
        break;
    }
    }
    // Braces are drawn inside the torso clip, so their tops and bottoms end at the torso edge
    // whatever the clothes.
    if (b.braces) {
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * 30, 56);
            cairo_curve_to(cr, s * 30, 80, s * 24, 110, s * 22, 140);
            cairo_line_to(cr, s * 13, 140);
            cairo_curve_to(cr, s * 15, 110, s * 21, 80, s * 21, 55);
            cairo_close_path(cr);
            shade(cr, hex(0xB0302A), -30, 56, 30, 140, 1.2, 0.3, 0.25);
            // The clip.
            cairo_rectangle(cr, s * 25 - 5, 104, 10, 7);
            shade(cr, palette::gold, s * 25 - 5, 104, s * 25 + 5, 111, 1, 0.5, 0.3);
        }
    }
    // A fixed seed gives the same nine paint dots on every run, coloured ruby, sapphire, topaz and
    // emerald in turn.
    if (b.paint) {
        Noise n(77);
        const Rgb dots[] = {palette::ruby, palette::sapphire, palette::topaz, palette::emerald};
        for (int i = 0; i < 9; ++i) {
            cairo_arc(cr, n.range(-60, 60), n.range(78, 128), n.range(2, 4.5), 0, 2 * M_PI);
            setColour(cr, dots[i % 4], 0.9);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    torsoPath(cr);
    ink(cr, 2);
}

// The neck starts at faceH - 12, inside the face ellipse, so the face drawn later covers its top
// and no gap shows under the chin.
void drawNeck(cairo_t* cr, const Bust& b) {
    cairo_new_path(cr);
    cairo_move_to(cr, -12, b.faceH - 12);
    cairo_line_to(cr, -13, 54);
    cairo_curve_to(cr, -6, 60, 6, 60, 13, 54);
    cairo_line_to(cr, 12, b.faceH - 12);
    cairo_close_path(cr);
    shade(cr, scale(b.skin, 0.9), -12, 30, 12, 56, 1.6, 0.1, 0.2);
    // Shadow under the chin.
    ellipse(cr, 0, b.faceH - 4, 13, 6);
    setColour(cr, scale(b.skin, 0.6), 0.45);
    cairo_fill(cr);
}

// Each neckwear feature is drawn if its flag is set, independently of the others. The order scarf,
// pearls, bow tie, medal, flower decides which overlaps which when several are worn.
void drawNeckwear(cairo_t* cr, const Bust& b) {
    if (b.redScarf) {
        Rgb red = hex(0xD32F3A);
        cairo_new_path(cr);
        cairo_move_to(cr, -24, 44);
        cairo_curve_to(cr, -10, 52, 10, 52, 24, 44);
        cairo_line_to(cr, 27, 56);
        cairo_curve_to(cr, 10, 66, -10, 66, -27, 56);
        cairo_close_path(cr);
        shade(cr, red, -24, 44, 24, 62, 1.6, 0.3, 0.3);
        // The hanging end with a fringe.
        cairo_new_path(cr);
        cairo_move_to(cr, 6, 58);
        cairo_line_to(cr, 20, 60);
        cairo_line_to(cr, 24, 102);
        cairo_line_to(cr, 10, 104);
        cairo_close_path(cr);
        shade(cr, red, 6, 58, 24, 104, 1.6, 0.25, 0.35);
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, 11 + i * 3, 104 - i * 0.4);
            cairo_line_to(cr, 11 + i * 3, 110 - i * 0.4);
        }
        setColour(cr, red);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // Knitted ribs.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, 8.5 + i * 0.2, 66 + i * 10);
            cairo_line_to(cr, 21.5 + i * 0.6, 67 + i * 10);
        }
        setColour(cr, scale(red, 0.7), 0.7);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    if (b.pearls) {
        // Thirteen pearls along a parabola, with t going from -1 to 1. At i = 0 the pearl sits at
        // (-22, 52), and at i = 6 it sits at (0, 64), the lowest point.
        for (int i = 0; i <= 12; ++i) {
            double t = -1 + 2.0 * i / 12;
            double x = t * 22, y = 52 + (1 - t * t) * 12;
            cairo_arc(cr, x, y, 3.1, 0, 2 * M_PI);
            cairo_pattern_t* g = cairo_pattern_create_radial(x - 1, y - 1, 0.3, x, y, 3.2);
            cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.76, 0.82);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setColour(cr, kInk, 0.5);
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
        }
    }
    if (b.bowTie) {
        Rgb c = hex(0x7B1FA2);
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 57);
            cairo_line_to(cr, s * 15, 49);
            cairo_curve_to(cr, s * 17, 54, s * 17, 60, s * 15, 65);
            cairo_close_path(cr);
            shade(cr, c, -15, 49, 15, 65, 1.5, 0.35, 0.3);
        }
        ellipse(cr, 0, 57, 4.2, 5);
        shade(cr, scale(c, 0.8), -4, 52, 4, 62, 1.4, 0.3, 0.2);
    }
    if (b.medal) {
        // The medal is pinned on the right chest at (32, 78). A blue ribbon with a cream stripe
        // rises above it, and the gold disc is centred 8 below at y 86.
        double x = 32, y = 78;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 6, y - 12);
        cairo_line_to(cr, x + 6, y - 12);
        cairo_line_to(cr, x + 6, y);
        cairo_line_to(cr, x - 6, y);
        cairo_close_path(cr);
        shade(cr, hex(0x2F6FEB), x - 6, y - 12, x + 6, y, 1.2, 0.3, 0.2);
        cairo_rectangle(cr, x - 1.6, y - 12, 3.2, 12);
        setColour(cr, palette::cream);
        cairo_fill(cr);
        cairo_arc(cr, x, y + 8, 7.5, 0, 2 * M_PI);
        shade(cr, palette::gold, x - 7, y, x + 7, y + 15, 1.4, 0.5, 0.3);
        // Star on the medal.
        std::vector<Pt> star;
        // Ten star points alternate outer radius 4.6 and inner radius 1.9, starting straight up at
        // -pi/2 and stepping pi/5.
        for (int i = 0; i < 10; ++i) {
            double a = -M_PI / 2 + M_PI * i / 5, r = i % 2 ? 1.9 : 4.6;
            star.push_back({x + r * std::cos(a), y + 8 + r * std::sin(a)});
        }
        polygon(cr, star);
        setColour(cr, palette::goldShadow);
        cairo_fill(cr);
    }
    // The flower sits at (34, 70) near the medal's place, so a bust wearing both would overlap
    // them. A stem and leaf go below it, then seven petals on a ring of radius 4.5 and a topaz
    // centre.
    if (b.flower) {
        double x = 34, y = 70;
        cairo_move_to(cr, x, y + 4);
        cairo_line_to(cr, x - 3, y + 16);
        setColour(cr, hex(0x2E7D32));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        ellipse(cr, x - 5, y + 11, 4, 2);
        setColour(cr, hex(0x43A047));
        cairo_fill(cr);
        for (int i = 0; i < 7; ++i) {
            double a = 2 * M_PI * i / 7;
            cairo_arc(cr, x + 4.5 * std::cos(a), y + 4.5 * std::sin(a), 3.8, 0, 2 * M_PI);
            shade(cr, hex(0xF06292), x - 6, y - 6, x + 6, y + 6, 0.8, 0.35, 0.25);
        }
        cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
        setColour(cr, palette::topaz);
        cairo_fill(cr);
    }
}

// --- head ---

void hairTop(cairo_t* cr, const Bust& b, double lineY, double sideY, Rgb c, bool part) {
    double rx = b.faceW, ry = b.faceH;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -rx - 12, sideY);
    cairo_line_to(cr, -rx + 5, sideY);
    if (part) {
        cairo_curve_to(cr, -rx + 8, lineY - 4, -rx * 0.5, lineY + 2, -rx * 0.3, lineY - 6);
        cairo_curve_to(cr, -rx * 0.1, lineY + 6, rx * 0.6, lineY + 2, rx - 5, sideY);
    } else {
        cairo_curve_to(cr, -rx + 6, lineY, -rx * 0.3, lineY - 3, 0, lineY);
        cairo_curve_to(cr, rx * 0.3, lineY - 3, rx - 6, lineY, rx - 5, sideY);
    }
    cairo_line_to(cr, rx + 12, sideY);
    cairo_line_to(cr, rx + 12, -ry - 30);
    cairo_line_to(cr, -rx - 12, -ry - 30);
    cairo_close_path(cr);
    cairo_clip(cr);
    ellipse(cr, 0, -3, rx + 4, ry + 3);
    shade(cr, c, -rx, -ry, rx * 0.6, sideY, 1.8, 0.28, 0.35);
    // Strands.
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, i * rx * 0.22, -ry + 2);
        cairo_curve_to(cr, i * rx * 0.25, -ry * 0.7, i * rx * 0.3, lineY - 4, i * rx * 0.33, lineY + 2);
    }
    setColour(cr, scale(c, 0.7), 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Shine.
    ellipse(cr, -rx * 0.35, -ry * 0.75, rx * 0.3, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Drawn before the body, so long hair, a bun and a ponytail sit behind the shoulders and head.
void hairBack(cairo_t* cr, const Bust& b) {
    Rgb c = hairColour(b);
    double rx = b.faceW, ry = b.faceH;
    if (b.hairStyle == Hair::Long) {
        cairo_new_path(cr);
        cairo_move_to(cr, -rx - 2, -ry * 0.4);
        cairo_curve_to(cr, -rx - 14, 20, -rx - 16, 50, -rx - 6, 74);
        cairo_line_to(cr, rx + 6, 74);
        cairo_curve_to(cr, rx + 16, 50, rx + 14, 20, rx + 2, -ry * 0.4);
        cairo_curve_to(cr, rx, -ry - 10, -rx, -ry - 10, -rx - 2, -ry * 0.4);
        cairo_close_path(cr);
        shade(cr, scale(c, 0.85), -rx, -ry, rx, 74, 1.8, 0.2, 0.35);
    }
    if (b.hairStyle == Hair::Bun) {
        cairo_arc(cr, 2, -ry - 6, 13, 0, 2 * M_PI);
        shade(cr, c, -10, -ry - 18, 14, -ry + 6, 1.8, 0.3, 0.3);
    }
    // The ponytail follows its own flag, not the hair style, so any style can carry one.
    if (b.ponytail) {
        cairo_new_path(cr);
        cairo_move_to(cr, rx - 8, -ry * 0.6);
        cairo_curve_to(cr, rx + 26, -ry * 0.5, rx + 30, 30, rx + 14, 66);
        cairo_curve_to(cr, rx + 16, 36, rx + 6, 0, rx - 6, -ry * 0.1);
        cairo_close_path(cr);
        shade(cr, c, rx, -ry, rx + 30, 66, 1.8, 0.3, 0.35);
        // The band.
        ellipse(cr, rx + 6, -ry * 0.45, 4, 6);
        shade(cr, hex(0xE0245E), rx + 2, -ry * 0.6, rx + 10, -ry * 0.3, 1.2, 0.3, 0.2);
    }
}

// Ears sit at plus or minus (faceW - 1) and are drawn before the face, whose fill covers their
// inner half.
void drawEars(cairo_t* cr, const Bust& b) {
    for (int s : {-1, 1}) {
        ellipse(cr, s * (b.faceW - 1), 3, 6.5, 9);
        shade(cr, b.skin, s * b.faceW - 6, -6, s * b.faceW + 6, 12, 1.6, 0.15, 0.2);
        ellipse(cr, s * (b.faceW + 0.5), 3, 2.5, 4.5);
        setColour(cr, scale(b.skin, 0.75), 0.7);
        cairo_fill(cr);
    }
}

// Each hoop hangs at y 15.5, below the ear's centre at 3. A full dark ring is stroked, then a
// lighter gold arc over its upper left for the shine.
void drawEarrings(cairo_t* cr, const Bust& b) {
    for (int s : {-1, 1}) {
        cairo_arc(cr, s * (b.faceW + 0.5), 15.5, 4.6, 0, 2 * M_PI);
        setColour(cr, palette::goldShadow);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
        cairo_arc(cr, s * (b.faceW + 0.5), 15.5, 4.6, M_PI * 0.9, M_PI * 1.6);
        setColour(cr, mix(palette::gold, palette::cream, 0.5));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

// The head is filled with a radial gradient whose light centre sits up and to the left. A
// silhouette stops after the outline, so clue figures show no features.
void drawFace(cairo_t* cr, const Bust& b) {
    double rx = b.faceW, ry = b.faceH;
    // Head.
    ellipse(cr, 0, 0, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(-rx * 0.35, -ry * 0.4, 2, 0, 0, ry * 1.1);
    Rgb hi = mix(b.skin, {1, 1, 1}, 0.22), lo = scale(b.skin, 0.78);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, b.skin.r, b.skin.g, b.skin.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    ink(cr, 2);
    if (b.silhouette) return;
    // Grey-haired figures get a fixed grey brow; others get their hair colour darkened to 70%.
    Rgb brow = b.greyHair ? hex(0x9A9CA6) : scale(hairColour(b), 0.7);
    // Cheeks.
    for (int s : {-1, 1}) {
        ellipse(cr, s * rx * 0.55, 11, 5.5, 3.8);
        // Cheek blush is stronger for feminine figures, 0.32 against 0.18 opacity.
        setColour(cr, hex(0xE86A6A), b.feminine ? 0.32 : 0.18);
        cairo_fill(cr);
    }
    // Eyes.
    for (int s : {-1, 1}) {
        // Eyes sit at plus or minus 0.38 of faceW; with faceW 28 that is about 10.6 either side.
        // drawGlasses and drawMonocle use the same factor so lenses line up.
        double ex = s * rx * 0.38, ey = -3;
        ellipse(cr, ex, ey, 3.3, 4.3);
        setColour(cr, kInk);
        cairo_fill(cr);
        cairo_arc(cr, ex - 1, ey - 1.6, 1.15, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        if (b.feminine) {
            cairo_move_to(cr, ex + s * 2.5, ey - 3);
            cairo_line_to(cr, ex + s * 5.5, ey - 5.5);
            cairo_move_to(cr, ex + s * 3.2, ey - 1.2);
            cairo_line_to(cr, ex + s * 6.2, ey - 2.6);
            ink(cr, 1.2);
        }
        // Brows.
        double bw = b.old || b.walrus ? 3.2 : 2.4;
        cairo_move_to(cr, ex - 6, ey - 9 + (s < 0 ? 0.5 : -0.5));
        cairo_curve_to(cr, ex - 2, ey - 12.5, ex + 2, ey - 12.5, ex + 6, ey - 9.5);
        setColour(cr, brow);
        cairo_set_line_width(cr, b.walrus ? 4.2 : bw);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        if (b.old) {
            cairo_move_to(cr, ex + s * 6, ey + 1);
            cairo_line_to(cr, ex + s * 9, ey + 3);
            cairo_move_to(cr, ex + s * 6, ey + 4);
            cairo_line_to(cr, ex + s * 8.5, ey + 6.5);
            setColour(cr, scale(b.skin, 0.6), 0.7);
            cairo_set_line_width(cr, 0.9);
            cairo_stroke(cr);
        }
    }
    if (b.old) {
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, -rx * 0.35, -ry * 0.45 + i * 4);
            cairo_curve_to(cr, -rx * 0.1, -ry * 0.5 + i * 4, rx * 0.1, -ry * 0.5 + i * 4, rx * 0.35,
                           -ry * 0.45 + i * 4);
        }
        setColour(cr, scale(b.skin, 0.65), 0.6);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // Nose.
    cairo_new_path(cr);
    if (b.brokenNose) {
        cairo_move_to(cr, -1, -1);
        cairo_curve_to(cr, 4, 2, 1, 5, 5, 9);
        cairo_curve_to(cr, 4, 13, -3, 13, -5, 10);
    } else {
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 2, 4, 4, 7, 3, 10);
        cairo_curve_to(cr, 1, 12, -3, 12, -4, 10);
    }
    setColour(cr, scale(b.skin, 0.6));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipse(cr, -1.5, 7.5, 1.8, 1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    // Mouth.
    cairo_new_path(cr);
    // A smile is a filled crescent; otherwise a single slightly tilted stroke, thicker and
    // coloured for feminine figures.
    if (b.smile) {
        cairo_move_to(cr, -9, 18);
        cairo_curve_to(cr, -4, 24, 4, 24, 9, 18);
        cairo_curve_to(cr, 4, 21, -4, 21, -9, 18);
        cairo_close_path(cr);
        setColour(cr, b.feminine ? hex(0xC2185B) : hex(0x7A2E2E));
        cairo_fill_preserve(cr);
        ink(cr, 1.4);
    } else {
        cairo_move_to(cr, -8, 20);
        cairo_curve_to(cr, -3, 21.5, 3, 19, 8, 18);
        setColour(cr, b.feminine ? hex(0xC2185B) : scale(b.skin, 0.45));
        cairo_set_line_width(cr, b.feminine ? 3 : 2);
        cairo_stroke(cr);
    }
}

// The beard is a band from cheek to cheek, reaching ry + 16 below the centre. Its inner edge rises
// to y 30 so the mouth stays clear. Eighteen short hair strokes from a fixed seed make it the same
// on every run.
void drawBeard(cairo_t* cr, const Bust& b) {
    double rx = b.faceW, ry = b.faceH;
    Rgb c = hairColour(b);
    cairo_new_path(cr);
    cairo_move_to(cr, -rx + 1, 2);
    cairo_curve_to(cr, -rx + 2, ry + 6, -8, ry + 16, 0, ry + 16);
    cairo_curve_to(cr, 8, ry + 16, rx - 2, ry + 6, rx - 1, 2);
    cairo_line_to(cr, rx - 7, 6);
    cairo_curve_to(cr, rx - 10, 22, 8, 30, 0, 30);
    cairo_curve_to(cr, -8, 30, -rx + 10, 22, -rx + 7, 6);
    cairo_close_path(cr);
    shade(cr, c, -rx, 0, rx, ry + 16, 1.8, 0.25, 0.35);
    Noise n(31);
    for (int i = 0; i < 18; ++i) {
        double x = n.range(-rx + 6, rx - 6), y = n.range(24, ry + 8);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + n.range(-1, 1), y + 4);
    }
    setColour(cr, scale(c, 0.65), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A walrus moustache is a single grey shape whatever the hair colour, and it returns before the
// handlebar. Otherwise two mirrored handlebar halves meet under the nose.
void drawMoustache(cairo_t* cr, const Bust& b) {
    Rgb c = b.walrus ? hex(0xC9CBD3) : hairColour(b);
    if (b.walrus) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 10);
        cairo_curve_to(cr, 8, 8, 18, 12, 17, 24);
        cairo_curve_to(cr, 12, 20, 6, 19, 0, 19);
        cairo_curve_to(cr, -6, 19, -12, 20, -17, 24);
        cairo_curve_to(cr, -18, 12, -8, 8, 0, 10);
        cairo_close_path(cr);
        shade(cr, c, -17, 8, 17, 24, 1.6, 0.3, 0.35);
        return;
    }
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 12.5);
        cairo_curve_to(cr, s * 6, 10.5, s * 13, 12, s * 16, 16);
        cairo_curve_to(cr, s * 19, 17.5, s * 21, 14, s * 20, 11.5);
        cairo_curve_to(cr, s * 22, 16, s * 19, 21, s * 14, 19);
        cairo_curve_to(cr, s * 9, 17, s * 4, 17, 0, 16.5);
        cairo_close_path(cr);
        shade(cr, c, -16, 10, 16, 20, 1.4, 0.3, 0.3);
    }
}

// Two lenses of radius 8.4 sit on the eye centres. Each has a faint tint, a glint and an arm to
// the ear. Then a bridge curve joins the lenses' inner edges.
void drawGlasses(cairo_t* cr, const Bust& b) {
    double ex = b.faceW * 0.38;
    for (int s : {-1, 1}) {
        cairo_arc(cr, s * ex, -3, 8.4, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.18);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x2A2A33));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        // Lens glint.
        cairo_arc(cr, s * ex, -3, 6, M_PI * 1.1, M_PI * 1.45);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // Arm to the ear.
        cairo_move_to(cr, s * (ex + 8.4), -4);
        cairo_line_to(cr, s * (b.faceW - 1), -1);
        setColour(cr, hex(0x2A2A33));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, -ex + 8.4, -4);
    cairo_curve_to(cr, -3, -7, 3, -7, ex - 8.4, -4);
    setColour(cr, hex(0x2A2A33));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The monocle sits on the left eye, at negative x. Its chain is stroked dashed, and the dash is
// reset at the end because it is cairo state not covered by a save here; otherwise every later
// stroke would be dashed.
void drawMonocle(cairo_t* cr, const Bust& b) {
    double ex = -b.faceW * 0.38;
    cairo_arc(cr, ex, -3, 8.8, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.2);
    cairo_fill_preserve(cr);
    setColour(cr, palette::goldShadow);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, ex, -3, 8.8, M_PI * 1.0, M_PI * 1.5);
    setColour(cr, mix(palette::gold, palette::cream, 0.5));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_arc(cr, ex, -3, 5.5, M_PI * 1.1, M_PI * 1.4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_stroke(cr);
    // The chain.
    cairo_move_to(cr, ex - 4, 5);
    cairo_curve_to(cr, ex - 14, 30, ex - 16, 50, ex - 20, 80);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 1.3);
    double dash[] = {2.2, 1.4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Two strips crossed at plus and minus 0.6 radians on the right cheek at (0.66 faceW, 5), then
// four holes in a 2 by 2 grid 3 apart at the crossing.
void drawPlaster(cairo_t* cr, const Bust& b) {
    cairo_save(cr);
    cairo_translate(cr, b.faceW * 0.66, 5);
    for (double a : {0.6, -0.6}) {
        cairo_save(cr);
        cairo_rotate(cr, a);
        roundedRect(cr, -8, -2.8, 16, 5.6, 2.4);
        shade(cr, hex(0xF0D2A8), -8, -3, 8, 3, 1.1, 0.3, 0.15);
        cairo_restore(cr);
    }
    for (int i = 0; i < 4; ++i) {
        const int col = i % 2, row = i / 2;
        cairo_arc(cr, -1.5 + col * 3, -1.5 + row * 3, 0.6, 0, 2 * M_PI);
        setColour(cr, hex(0xB08A60));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Three smudges. Only their x is scaled by faceW, so on a wider face they spread sideways but keep
// the same height and size.
void drawSoot(cairo_t* cr, const Bust& b) {
    const double spots[][4] = {{-0.5, 8, 7, 4}, {0.45, -16, 6, 3}, {0.2, 14, 4, 2.5}};
    for (auto& s : spots) {
        ellipse(cr, s[0] * b.faceW, s[1], s[2], s[3]);
        setColour(cr, hex(0x2B2B33), 0.35);
        cairo_fill(cr);
    }
}

// Each style sets where the hairline crosses the middle, lineY, and the temples, sideY. Crop sits
// highest at -0.62 ry with temples at -10. Long and bun share the lowest line, -0.45 ry, with
// temples at 4. Slick, long, bun and ponytail use the side parting.
void drawHairFront(cairo_t* cr, const Bust& b) {
    Rgb c = hairColour(b);
    double rx = b.faceW, ry = b.faceH;
    switch (b.hairStyle) {
    case Hair::Short: hairTop(cr, b, -ry * 0.5, -2, c, false); break;
    case Hair::Crop: hairTop(cr, b, -ry * 0.62, -10, c, false); break;
    case Hair::Slick: hairTop(cr, b, -ry * 0.55, -4, c, true); break;
    case Hair::Long:
    case Hair::Bun: hairTop(cr, b, -ry * 0.45, 4, c, true); break;
    case Hair::Ponytail: hairTop(cr, b, -ry * 0.5, -2, c, true); break;
    // A bald head keeps a tuft above each ear and gets a white shine on the scalp instead of a
    // hair cap.
    case Hair::Bald:
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * (rx - 3), -14);
            cairo_curve_to(cr, s * (rx + 5), -12, s * (rx + 5), 0, s * (rx + 1), 6);
            cairo_curve_to(cr, s * (rx - 3), 0, s * (rx - 5), -6, s * (rx - 3), -14);
            cairo_close_path(cr);
            shade(cr, c, -rx, -14, rx, 6, 1.4, 0.3, 0.3);
        }
        // Scalp shine.
        ellipse(cr, -rx * 0.3, -ry * 0.72, 8, 3.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_fill(cr);
        break;
    // Seventeen curls go around the upper half of the head, angles pi to 2 pi with y pointing
    // down, at a radius jittered by a fixed seed. Six more curls make a fringe at -0.62 ry.
    case Hair::Curly: {
        Noise n(5);
        std::vector<Pt> curls;
        for (int i = 0; i <= 16; ++i) {
            double a = M_PI + M_PI * i / 16;
            double r = 1.02 + n.range(-0.02, 0.06);
            curls.push_back({rx * r * std::cos(a), -3 + ry * r * std::sin(a)});
        }
        for (int i = 0; i < 6; ++i) curls.push_back({-rx * 0.6 + i * rx * 0.24, -ry * 0.62 + (i % 2) * 3});
        for (auto& p : curls) {
            cairo_arc(cr, p.x, p.y, 8.5, 0, 2 * M_PI);
            shade(cr, c, p.x - 8, p.y - 8, p.x + 8, p.y + 8, 1.3, 0.3, 0.3);
        }
        break;
    }
    }
}

// The cap's crown, a check pattern clipped to the crown, then the peak, and a button on top at -ry
// - 8.
void drawFlatCap(cairo_t* cr, const Bust& b) {
    double rx = b.faceW, ry = b.faceH;
    Rgb c = hex(0x6D5A44);
    cairo_new_path(cr);
    cairo_move_to(cr, -rx - 5, -ry * 0.38);
    cairo_curve_to(cr, -rx - 8, -ry - 14, rx + 10, -ry - 16, rx + 6, -ry * 0.42);
    cairo_curve_to(cr, rx * 0.4, -ry * 0.5, -rx * 0.4, -ry * 0.5, -rx - 5, -ry * 0.38);
    cairo_close_path(cr);
    shade(cr, c, -rx, -ry - 14, rx, -ry * 0.4, 2, 0.25, 0.35);
    // Check pattern.
    cairo_save(cr);
    cairo_move_to(cr, -rx - 5, -ry * 0.38);
    cairo_curve_to(cr, -rx - 8, -ry - 14, rx + 10, -ry - 16, rx + 6, -ry * 0.42);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (double x = -rx - 20; x < rx + 20; x += 7) {
        cairo_move_to(cr, x, -ry - 20);
        cairo_line_to(cr, x + 12, 0);
    }
    for (double y = -ry - 16; y < 0; y += 7) {
        cairo_move_to(cr, -rx - 10, y);
        cairo_line_to(cr, rx + 10, y - 3);
    }
    setColour(cr, scale(c, 0.65), 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The peak.
    cairo_new_path(cr);
    cairo_move_to(cr, -rx - 6, -ry * 0.4);
    cairo_curve_to(cr, -rx * 0.4, -ry * 0.52, rx * 0.5, -ry * 0.5, rx + 4, -ry * 0.42);
    cairo_curve_to(cr, rx * 0.4, -ry * 0.2, -rx * 0.5, -ry * 0.2, -rx - 6, -ry * 0.4);
    cairo_close_path(cr);
    shade(cr, scale(c, 0.8), -rx, -ry * 0.52, rx, -ry * 0.2, 1.8, 0.2, 0.3);
    cairo_arc(cr, 0, -ry - 8, 3, 0, 2 * M_PI);
    shade(cr, scale(c, 0.8), -3, -ry - 11, 3, -ry - 5, 1.2);
}

// The brim sits at -0.55 ry and the crown rises 50 units above it. The band, shine and brim
// ellipse are drawn after the crown so they overlap it.
void drawTopHat(cairo_t* cr, const Bust& b) {
    double rx = b.faceW, ry = b.faceH;
    Rgb c = hex(0x1D1D26);
    double brimY = -ry * 0.55, top = brimY - 50;
    cairo_new_path(cr);
    cairo_move_to(cr, -rx + 4, brimY);
    cairo_line_to(cr, -rx + 1, top);
    cairo_curve_to(cr, -rx * 0.4, top - 5, rx * 0.4, top - 5, rx - 1, top);
    cairo_line_to(cr, rx - 4, brimY);
    cairo_close_path(cr);
    shade(cr, c, -rx, top, rx, brimY, 2, 0.3, 0.2);
    // Band.
    cairo_new_path(cr);
    cairo_move_to(cr, -rx + 3.4, brimY - 4);
    cairo_line_to(cr, -rx + 2.6, brimY - 13);
    cairo_line_to(cr, rx - 2.6, brimY - 13);
    cairo_line_to(cr, rx - 3.4, brimY - 4);
    cairo_close_path(cr);
    shade(cr, hex(0xA32035), -rx, brimY - 13, rx, brimY - 4, 1.4, 0.3, 0.2);
    // Shine down the crown.
    cairo_rectangle(cr, -rx * 0.55, top + 4, 4, brimY - top - 18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
    // Brim.
    cairo_new_path(cr);
    ellipse(cr, 0, brimY, rx + 14, 7);
    shade(cr, c, -rx, brimY - 7, rx, brimY + 7, 2, 0.35, 0.2);
    ellipse(cr, 0, top, rx - 1, 4);
    setColour(cr, hex(0x34343F));
    cairo_fill(cr);
}

// The crown puffs out past the head on both sides above a dark band at -0.5 ry. A gold cord goes
// across the band, a visor below and a 12-point star badge above.
void drawPoliceCap(cairo_t* cr, const Bust& b) {
    double rx = b.faceW, ry = b.faceH;
    Rgb navy = hex(0x1B2A5C);
    double bandY = -ry * 0.5;
    cairo_new_path(cr);
    cairo_move_to(cr, -rx - 1, bandY);
    cairo_curve_to(cr, -rx - 16, bandY - 26, -rx - 6, -ry - 20, 0, -ry - 20);
    cairo_curve_to(cr, rx + 6, -ry - 20, rx + 16, bandY - 26, rx + 1, bandY);
    cairo_close_path(cr);
    shade(cr, navy, -rx, -ry - 20, rx, bandY, 2, 0.25, 0.3);
    cairo_rectangle(cr, -rx, bandY - 10, 2 * rx, 11);
    shade(cr, hex(0x101018), -rx, bandY - 10, rx, bandY, 1.6, 0.2, 0.2);
    // Gold cord.
    cairo_move_to(cr, -rx + 2, bandY - 6);
    cairo_line_to(cr, rx - 2, bandY - 6);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // Visor.
    cairo_new_path(cr);
    cairo_move_to(cr, -rx - 2, bandY);
    cairo_curve_to(cr, -rx * 0.5, bandY + 12, rx * 0.5, bandY + 12, rx + 2, bandY);
    cairo_curve_to(cr, rx * 0.5, bandY + 4, -rx * 0.5, bandY + 4, -rx - 2, bandY);
    cairo_close_path(cr);
    shade(cr, hex(0x14141C), -rx, bandY, rx, bandY + 10, 1.6, 0.45, 0.2);
    // Badge.
    std::vector<Pt> star;
    for (int i = 0; i < 12; ++i) {
        double a = -M_PI / 2 + M_PI * i / 6, r = i % 2 ? 4.5 : 8.5;
        star.push_back({r * std::cos(a), bandY - 18 + r * std::sin(a)});
    }
    polygon(cr, star);
    shade(cr, palette::gold, -8, bandY - 26, 8, bandY - 10, 1.2, 0.5, 0.3);
}

// Moved to just outside the right side of the head and turned 1.05 radians: body, eraser at the
// back end, wooden tip, then the lead.
void drawPencil(cairo_t* cr, const Bust& b) {
    cairo_save(cr);
    cairo_translate(cr, b.faceW + 2, -10);
    cairo_rotate(cr, 1.05);
    cairo_rectangle(cr, -16, -2.6, 26, 5.2);
    shade(cr, palette::topaz, -16, -3, 10, 3, 1.2, 0.3, 0.2);
    cairo_rectangle(cr, -21, -2.6, 5, 5.2);
    shade(cr, hex(0xF48FB1), -21, -3, -16, 3, 1.2, 0.2, 0.2);
    cairo_new_path(cr);
    cairo_move_to(cr, 10, -2.6);
    cairo_line_to(cr, 17, 0);
    cairo_line_to(cr, 10, 2.6);
    cairo_close_path(cr);
    shade(cr, hex(0xE8C9A0), 10, -3, 17, 3, 1.2, 0.2, 0.2);
    cairo_arc(cr, 16, 0, 1.2, 0, 2 * M_PI);
    setColour(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The stem is stroked twice along the same curve, wide ink first and narrower brown on top, so it
// gets an outline without a separate path.
void drawPipe(cairo_t* cr, const Bust& /*b*/) {
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 19);
    cairo_curve_to(cr, 12, 22, 18, 27, 24, 28);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 4.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, 6, 19);
    cairo_curve_to(cr, 12, 22, 18, 27, 24, 28);
    setColour(cr, hex(0x5B3A22));
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 21, 18);
    cairo_line_to(cr, 33, 18);
    cairo_curve_to(cr, 33, 28, 32, 34, 27, 34);
    cairo_curve_to(cr, 22, 34, 21, 28, 21, 18);
    cairo_close_path(cr);
    shade(cr, hex(0x8D5A34), 21, 18, 33, 34, 1.6, 0.35, 0.3);
    ellipse(cr, 27, 18, 6, 1.8);
    setColour(cr, hex(0x2B1A10));
    cairo_fill(cr);
    // Smoke.
    cairo_move_to(cr, 27, 14);
    cairo_curve_to(cr, 22, 6, 33, 0, 27, -8);
    cairo_curve_to(cr, 23, -14, 31, -18, 29, -24);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
}

// Drawn first of all the layers, so the body and head cover most of it and only the neck and
// scroll rise beside the left shoulder.
void drawViolin(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, -50, 64);
    cairo_rotate(cr, -0.2);
    cairo_scale(cr, 1.25, 1.25);
    cairo_rectangle(cr, -3, -58, 6, 52);
    shade(cr, hex(0x2B1A10), -3, -58, 3, 0, 1.4, 0.3, 0.2);
    ellipse(cr, 0, -62, 5, 6);
    shade(cr, hex(0x8D4A1F), -5, -68, 5, -56, 1.4, 0.4, 0.2);
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, i * 4, -64);
        cairo_line_to(cr, i * 8, -64);
    }
    ink(cr, 2);
    cairo_move_to(cr, -1, -56);
    cairo_line_to(cr, -1, -4);
    cairo_move_to(cr, 1, -56);
    cairo_line_to(cr, 1, -4);
    cairo_set_source_rgba(cr, 0.9, 0.9, 0.9, 0.6);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

// Draws in bust space, with the head centred at (cx, cy) and every unit scaled by k. The order of
// calls is the layering: each step paints over the ones before it. Moving a call changes what
// covers what, such as hats over hair or glasses over brows.
void drawBust(cairo_t* cr, const Bust& b, double cx, double cy, double k) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, k, k);
    if (b.violin) drawViolin(cr);
    hairBack(cr, b);
    drawBody(cr, b);
    drawNeck(cr, b);
    // Long hair gets locks over the shoulders. They go after the neck so they cover it, and before
    // the neckwear so a scarf or pearls lie on top.
    if (b.hairStyle == Hair::Long) {
        // Locks over the shoulders, in front of the body.
        Rgb c = hairColour(b);
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, s * (b.faceW - 2), 0);
            cairo_curve_to(cr, s * (b.faceW + 8), 30, s * (b.faceW + 10), 52, s * (b.faceW + 4), 72);
            cairo_curve_to(cr, s * (b.faceW - 6), 56, s * (b.faceW - 8), 30, s * (b.faceW - 10), 10);
            cairo_close_path(cr);
            shade(cr, c, -b.faceW, 0, b.faceW, 72, 1.6, 0.3, 0.3);
        }
    }
    drawNeckwear(cr, b);
    drawEars(cr, b);
    if (b.goldEarring) drawEarrings(cr, b);
    drawFace(cr, b);
    if (b.soot) drawSoot(cr, b);
    if (b.beard) drawBeard(cr, b);
    if (b.moustache || b.walrus) drawMoustache(cr, b);
    if (b.plaster) drawPlaster(cr, b);
    if (b.roundGlasses) drawGlasses(cr, b);
    if (b.monocle) drawMonocle(cr, b);
    drawHairFront(cr, b);
    if (b.flatCap) drawFlatCap(cr, b);
    if (b.topHat) drawTopHat(cr, b);
    if (b.policeCap) drawPoliceCap(cr, b);
    if (b.pencil) drawPencil(cr, b);
    if (b.pipe) drawPipe(cr, b);
    cairo_restore(cr);
}

// Draws only the three hats. It sets no transform, so the caller must already have translated and
// scaled to bust space as drawBust does.
void drawHeadwear(cairo_t* cr, const Bust& b) {
    if (b.flatCap) drawFlatCap(cr, b);
    if (b.topHat) drawTopHat(cr, b);
    if (b.policeCap) drawPoliceCap(cr, b);
}

namespace {

// Five skin tones for the suspects, used by index.
const Rgb kSkin[] = {hex(0xF6D2B0), hex(0xE8B48C), hex(0xC98B5E), hex(0x9A6440), hex(0x6E4529)};
const Rgb kBrown = hex(0x5A3A24), kBlack = hex(0x26211F), kBlond = hex(0xE0B95A), kChestnut = hex(0x6B5034);

// One row per suspect 1..20. The clue features follow the pairs: feature c
// belongs to clue c and is worn by both suspects of pair(c) =
// (2c - 1, 2c) for c <= 10, (c - 10, c) for c > 10.
Bust makeSuspect(int n) {
    Bust b;
    b.shirt = palette::cream;
    switch (n) {
    case 1:  // Rosa Quill, violinist: red scarf, flower
        b.skin = kSkin[0];
        b.hair = kBrown;
        b.hairStyle = Hair::Bun;
        b.clothes = hex(0x2E2A4A);
        b.wear = Clothes::Jacket;
        b.feminine = true;
        b.faceW = 28;
        b.redScarf = true;
        b.flower = true;
        b.violin = true;
        break;
    case 2:  // Abel Crank, cab driver: red scarf, grey hair
        b.skin = kSkin[1];
        b.hair = kBrown;
        b.hairStyle = Hair::Short;
        b.clothes = hex(0x4E5B3A);
        b.wear = Clothes::Coat;
        b.old = true;
        b.faceW = 31;
        b.redScarf = true;
        b.greyHair = true;
        b.smile = false;
        break;
    case 3:  // Hester Vane, museum curator: round glasses, pearls
        b.skin = kSkin[2];
        b.hair = kBlack;
        b.hairStyle = Hair::Bun;
        b.clothes = hex(0x5E2750);
        b.wear = Clothes::Dress;
        b.feminine = true;
        b.faceW = 28;
        b.faceH = 36;
        b.roundGlasses = true;
        b.pearls = true;
        b.smile = false;
        break;
    case 4:  // Otto Pell, watchmaker: round glasses, pipe
        b.skin = kSkin[0];
        b.hair = kChestnut;
        b.hairStyle = Hair::Bald;
        b.clothes = hex(0x3E5A6E);
        b.wear = Clothes::Sweater;
        b.old = true;
        b.faceW = 32;
        b.faceH = 33;
        b.roundGlasses = true;
        b.pipe = true;
        break;
    case 5:  // Felix Moss, night reporter: moustache, pencil
        b.skin = kSkin[1];
        b.hair = kBlack;
        b.hairStyle = Hair::Slick;
        b.clothes = hex(0x6B5B45);
        b.wear = Clothes::Jacket;
        b.moustache = true;
        b.pencil = true;
        b.shirt = hex(0xDCE6F0);
        break;
    case 6:  // Brutus Hale, boxer: moustache, plaster
        b.skin = kSkin[3];
        b.hair = kBlack;
        b.hairStyle = Hair::Crop;
        b.clothes = hex(0x8E2B2B);
        b.wear = Clothes::Sweater;
        b.faceW = 33;
        b.faceH = 34;
        b.moustache = true;
        b.plaster = true;
        b.brokenNose = true;
        b.smile = false;
        break;
    case 7:  // Nico Bright, harbour ferryman: gold earring, braces
        b.skin = kSkin[2];
        b.hair = kBrown;
        b.hairStyle = Hair::Curly;
        b.clothes = hex(0xD9D2C0);
        b.wear = Clothes::Shirt;
        b.goldEarring = true;
        b.braces = true;
        break;
    case 8:  // Madame Zora, fortune teller: gold earring, ponytail
        b.skin = kSkin[3];
        b.hair = kBlack;
        b.hairStyle = Hair::Ponytail;
        b.clothes = hex(0x2F6F6A);
        b.wear = Clothes::Dress;
        b.feminine = true;
        b.faceW = 28;
        b.goldEarring = true;
        b.ponytail = true;
        break;
    case 9:  // Pip Farthing, newspaper boy: flat cap, red hair
        b.skin = kSkin[0];
        b.hair = kBrown;
        b.hairStyle = Hair::Curly;
        b.clothes = hex(0x55606E);
        b.wear = Clothes::Jacket;
        b.faceW = 28;
        b.faceH = 33;
        b.flatCap = true;
        b.redHair = true;
        b.shirt = hex(0xE8DCC0);
        break;
    case 10:  // Walt Gumm, night watchman: flat cap, medal
        b.skin = kSkin[1];
        b.hair = kBrown;
        b.hairStyle = Hair::Short;
        b.clothes = hex(0x3A3F55);
        b.wear = Clothes::Coat;
        b.old = true;
        b.faceW = 32;
        b.flatCap = true;
        b.medal = true;
        b.smile = false;
        break;
    case 11:  // Lionel Dapp, head waiter: bow tie, flower
        b.skin = kSkin[2];
        b.hair = kBlack;
        b.hairStyle = Hair::Slick;
        b.clothes = hex(0x1E1E2A);
        b.wear = Clothes::Jacket;
        b.faceH = 37;
        b.faceW = 28;
        b.bowTie = true;
        b.flower = true;
        break;
    case 12:  // Cyril Keyes, jazz pianist: bow tie, grey hair
        b.skin = kSkin[4];
        b.hair = kBlack;
        b.hairStyle = Hair::Short;
        b.clothes = hex(0x36305C);
        b.wear = Clothes::Jacket;
        b.old = true;
        b.bowTie = true;
        b.greyHair = true;
        break;
    case 13:  // Della Mirage, stage magician: top hat, pearls
        b.skin = kSkin[0];
        b.hair = kBlond;
        b.hairStyle = Hair::Long;
        b.clothes = hex(0x7A1F3D);
        b.wear = Clothes::Dress;
        b.feminine = true;
        b.faceW = 28;
        b.topHat = true;
        b.pearls = true;
        break;
    case 14:  // Soot Malone, chimney sweep: top hat, pipe
        b.skin = kSkin[1];
        b.hair = kBrown;
        b.hairStyle = Hair::Short;
        b.clothes = hex(0x2C2C30);
        b.wear = Clothes::Coat;
        b.topHat = true;
        b.pipe = true;
        b.soot = true;
        break;
    case 15:  // Basil Hue, street painter: beard, pencil
        b.skin = kSkin[2];
        b.hair = kChestnut;
        b.hairStyle = Hair::Short;
        b.clothes = hex(0xC9B79C);
        b.wear = Clothes::Shirt;
        b.beard = true;
        b.pencil = true;
        b.paint = true;
        break;
    case 16:  // Gus Tarrow, dock worker: beard, plaster
        b.skin = kSkin[1];
        b.hair = kBlack;
        b.hairStyle = Hair::Crop;
        b.clothes = hex(0x3C5A78);
        b.wear = Clothes::Sweater;
        b.faceW = 33;
        b.beard = true;
        b.plaster = true;
        b.smile = false;
        break;
    case 17:  // Skip Marlow, sailor: striped shirt, braces
        b.skin = kSkin[0];
        b.hair = kBlond;
        b.hairStyle = Hair::Short;
        b.clothes = palette::cream;
        b.wear = Clothes::Shirt;
        b.stripes = true;
        b.braces = true;
        break;
    case 18:  // Lola Vault, retired acrobat: striped shirt, ponytail
        b.skin = kSkin[2];
        b.hair = kBrown;
        b.hairStyle = Hair::Ponytail;
        b.clothes = palette::night;
        b.wear = Clothes::Leotard;
        b.feminine = true;
        b.faceW = 28;
        b.stripes = true;
        b.ponytail = true;
        b.old = true;
        break;
    case 19:  // Ambrose Gilt, pawnbroker: monocle, red hair
        b.skin = kSkin[0];
        b.hair = kBrown;
        b.hairStyle = Hair::Slick;
        b.clothes = hex(0x4B3A26);
        b.wear = Clothes::Jacket;
        b.faceW = 31;
        b.monocle = true;
        b.redHair = true;
        b.smile = false;
        b.shirt = hex(0xF3E2B0);
        break;
    default:  // 20: Colonel Brass, retired soldier: monocle, medal
        b.skin = kSkin[1];
        b.hair = kBrown;
        b.hairStyle = Hair::Bald;
        b.clothes = hex(0x5A2A2A);
        b.wear = Clothes::Jacket;
        b.old = true;
        b.faceW = 32;
        b.monocle = true;
        b.medal = true;
        b.smile = false;
        break;
    }
    return b;
}

}  // namespace

// Out-of-range numbers are clamped, so 0 draws suspect 1 and 25 draws suspect 20.
Bust suspectBust(int n) { return makeSuspect(std::clamp(n, 1, 20)); }

Bust commissionerBust() {
    Bust b;
    b.skin = hex(0xEDB28F);
    b.hair = hex(0xC9CBD3);
    b.greyHair = true;
    b.hairStyle = Hair::Short;
    b.clothes = hex(0x1B2A5C);
    b.shirt = palette::cream;
    b.wear = Clothes::Uniform;
    b.faceW = 33;
    b.faceH = 35;
    b.old = true;
    b.walrus = true;
    b.policeCap = true;
    b.smile = false;
    return b;
}

// A grey silhouette wearing only feature c. Some cases also change the clothes so the feature can
// show: a jacket for a bow tie, cream cloth so stripes contrast, a shirt for braces. Any c outside
// 1 to 19 falls to the default branch, the medal.
Bust clueBust(int c) {
    Bust b;
    b.skin = hex(0xB9BDCB);
    b.hair = hex(0x6A6F82);
    b.clothes = hex(0x7D8399);
    b.shirt = hex(0xD6D9E2);
    b.hairStyle = Hair::Crop;
    b.wear = Clothes::Sweater;
    b.silhouette = true;
    switch (c) {
    case 1: b.redScarf = true; break;
    case 2: b.roundGlasses = true; break;
    case 3:
        b.moustache = true;
        b.hair = kBrown;
        break;
    case 4: b.goldEarring = true; break;
    case 5: b.flatCap = true; break;
    case 6:
        b.bowTie = true;
        b.wear = Clothes::Jacket;
        break;
    case 7: b.topHat = true; break;
    case 8:
        b.beard = true;
        b.hair = kBrown;
        break;
    case 9:
        b.stripes = true;
        b.clothes = palette::cream;
        break;
    case 10: b.monocle = true; break;
    case 11:
        b.flower = true;
        b.wear = Clothes::Jacket;
        break;
    case 12:
        b.greyHair = true;
        b.hairStyle = Hair::Short;
        break;
    case 13:
        b.pearls = true;
        b.wear = Clothes::Dress;
        break;
    case 14: b.pipe = true; break;
    case 15: b.pencil = true; break;
    case 16: b.plaster = true; break;
    case 17:
        b.braces = true;
        b.wear = Clothes::Shirt;
        b.clothes = hex(0xD6D9E2);
        break;
    case 18:
        b.ponytail = true;
        b.hairStyle = Hair::Ponytail;
        b.hair = kBrown;
        break;
    case 19:
        b.redHair = true;
        b.hairStyle = Hair::Curly;
        break;
    default:
        b.medal = true;
        b.wear = Clothes::Jacket;
        break;
    }
    return b;
}

// Everything up to the bust is clipped to a rounded card 1 unit inside the surface. The seed only
// varies the rooftops. The bust scale is w / 150 times 1.18, so a 150-wide card draws it at 1.18,
// centred halfway down.
void portraitCard(Surface& s, const Bust& b, std::uint32_t seed) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    cairo_save(cr);
    roundedRect(cr, 1, 1, w - 2, h - 2, 10);
    cairo_clip(cr);
    nightSky(cr, w, h, mix(palette::indigo, palette::slateDark, 0.35), palette::night);
    // A street lamp's warm glow behind the head, from the top left.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w * 0.35, h * 0.3, 4, w * 0.45, h * 0.4, w * 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    rooftops(cr, w, h * 0.55, h, mix(palette::night, palette::indigo, 0.4), 0.25, seed, 20, 60);
    double k = w / 150.0 * 1.18;
    drawBust(cr, b, w / 2, h * 0.5, k);
    // The clip is removed before the rim is stroked, so the 2-wide gold border is not half cut off
    // by the same rounded edge it follows.
    cairo_restore(cr);
    roundedRect(cr, 1, 1, w - 2, h - 2, 10);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, w, h);
    Rgb hi = mix(palette::gold, palette::cream, 0.35);
    cairo_pattern_add_color_stop_rgb(rim, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(rim, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

}  // namespace art
