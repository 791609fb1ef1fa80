// The race and the HUD around the board: the running thief, the slow-thief
// clock, the footprint trail, the treasure meter, the vault, the side bar,
// the level tab and score panel, the meter diamonds, the in-game buttons and
// the trophy and promotion headings with the rank strip.
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// Draws HUD artwork with cairo into fixed-size surfaces and returns it as named pictures through
// hudFamily, whose make lambda calls each draw routine in turn. Animated items go through strip,
// which lays the frames out as one row of cells and passes each cell's column as the frame index;
// still items go through withPicture. The routines share the outline colour kInk and the helpers
// fillInk and limb, which consume the current cairo path, so a caller builds a path and then hands
// it over. Several pictures are meant to be stacked: the four meter columns share one size, each
// glow heading matches its plain heading, and both rank strips share one geometry.
const Rgb kInk = hex(0x141628);

// The grid is frames columns by one row, each cell w by h; the row index is dropped, so draw sees
// frame numbers 0..frames-1 from left to right.
Picture strip(const std::string& name, int frames, int w, int h, const std::function<void(Surface&, int)>& draw) {
    Grid g{frames, 1, w, h};
    Surface s = drawGrid(g, [&](Surface& cell, int col, int) { draw(cell, col); });
    return picture(name, s);
}

// Fills the current path with c, keeps the path, then strokes that same path in kInk at 0.9 alpha
// and width lw. The stroke consumes the path, so the next shape starts empty.
void fillInk(cairo_t* cr, Rgb c, double lw = 1.5) {
    setColour(cr, c);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Strokes the bent line a-b-c twice: first in ink 3 px wider, then in colour at width w on top,
// which leaves a 1.5 px ink rim on each side. The path is rebuilt on each pass because
// cairo_stroke clears it.
void limb(cairo_t* cr, Pt a, Pt b, Pt c, double w, Rgb colour) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_line_to(cr, c.x, c.y);
        if (pass == 0) setColour(cr, kInk, 0.9);
        else setColour(cr, colour);
        cairo_set_line_width(cr, pass == 0 ? w + 3 : w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

// The Lantern Gang runner: dark clothes, eye mask, a loot sack; a run cycle
// of 8 frames, facing right. The frame is 48 x 52, feet on the bottom row.
void drawRunner(Surface& s, int f, int frames) {
    cairo_t* cr = s.cr();
    // t runs over one full turn across the cycle, and frame f = frames never occurs, so the last
    // frame flows back into the first. bob uses |sin|, which peaks twice per turn: at f = 2 of 8,
    // t = pi/2, bob = -2.5 and the hips rise to y 29.5.
    double t = 2 * M_PI * f / frames;
    double bob = -std::fabs(std::sin(t)) * 2.5;
    Rgb suit = hex(0x2B2F4A), suitLit = hex(0x454B72), skin = hex(0xE8B48C);
    double hipX = 22, hipY = 32 + bob;
    // Back leg and arm.
    auto leg = [&](double phase, Rgb c) {
        // The foot sits on y 50 while cos is zero or negative and lifts by up to 6 px on the
        // forward swing, so each foot spends half the cycle on the ground.
        double a = std::sin(t + phase);
        Pt knee{hipX + 7 * a + 2, hipY + 9 - 2 * std::cos(t + phase)};
        Pt foot{hipX + 12 * a, 50 - std::max(0.0, std::cos(t + phase)) * 6};
        limb(cr, {hipX, hipY}, knee, foot, 5, c);
        cairo_save(cr);
        // The shoe is a unit circle scaled into a 4.5 by 2.2 ellipse. The transform is restored
        // before fillInk so the outline is not stretched along with the shape.
        cairo_translate(cr, foot.x + 2, foot.y - 0.5);
        cairo_scale(cr, 4.5, 2.2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        fillInk(cr, hex(0x1A1A22), 1);
    };
    auto arm = [&](double phase, Rgb c) {
        double a = std::sin(t + phase);
        // The shoulder sits 4 px right of and 14 px above the hip; the elbow swings against sin,
        // so the hand moves opposite to the leg with the same phase.
        Pt sh{hipX + 4, hipY - 14};
        Pt el{sh.x - 7 * a, sh.y + 7};
        Pt hand{el.x - 3 * a + 4, el.y + 6 - 3 * a};
        limb(cr, sh, el, hand, 4, c);
        cairo_arc(cr, hand.x, hand.y, 2.2, 0, 2 * M_PI);
        fillInk(cr, skin, 1);
    };
    // Draw order gives depth: the darker back limbs first, then the sack, body and head, then the
    // front limbs. The leg phases pi and 0 put the legs half a cycle apart, and each arm takes the
    // phase opposite to its own side's leg.
    leg(M_PI, scale(suit, 0.75));
    arm(0, scale(suit, 0.75));
    // The loot sack on the back.
    cairo_save(cr);
    // save and restore keep the sack's offset and its small sway of 0.05 sin t from reaching the
    // body drawn next.
    cairo_translate(cr, hipX - 9, hipY - 18);
    cairo_rotate(cr, -0.3 + 0.05 * std::sin(t));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -8);
    cairo_curve_to(cr, -11, -6, -12, 10, 0, 11);
    cairo_curve_to(cr, 10, 10, 9, -6, 0, -8);
    cairo_close_path(cr);
    fillInk(cr, hex(0xB08A5A));
    cairo_arc(cr, -1, 2, 2.4, 0, 2 * M_PI);
    setColour(cr, palette::gold);
    cairo_fill(cr);
    cairo_restore(cr);
    // Body, leaning forward.
    cairo_new_path(cr);
    cairo_move_to(cr, hipX - 5, hipY + 2);
    cairo_line_to(cr, hipX - 1, hipY - 17);
    cairo_curve_to(cr, hipX + 5, hipY - 20, hipX + 11, hipY - 17, hipX + 10, hipY - 12);
    cairo_line_to(cr, hipX + 5, hipY + 2);
    cairo_close_path(cr);
    // The source keeps its own reference to the pattern, so destroying it right after the fill
    // does not affect the stroke that follows.
    cairo_pattern_t* g = cairo_pattern_create_linear(hipX - 5, hipY - 18, hipX + 8, hipY);
    cairo_pattern_add_color_stop_rgb(g, 0, suitLit.r, suitLit.g, suitLit.b);
    cairo_pattern_add_color_stop_rgb(g, 1, suit.r, suit.g, suit.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Head with a knit cap and eye mask.
    double hx = hipX + 9, hy = hipY - 24;
    cairo_arc(cr, hx, hy, 7, 0, 2 * M_PI);
    fillInk(cr, skin);
    cairo_new_path(cr);
    // A half arc from pi to 2 pi is the upper half in cairo's y-down space; closing it gives the
    // cap as a half disc, lifted 1 px and slightly wider than the head.
    cairo_arc(cr, hx, hy - 1, 7.4, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillInk(cr, hex(0x1D1D26), 1.2);
    cairo_rectangle(cr, hx - 6.5, hy - 1, 14, 4.2);
    setColour(cr, hex(0x111118));
    cairo_fill(cr);
    // The eye highlight sits right of centre because the runner faces right.
    cairo_arc(cr, hx + 4, hy + 1, 1.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    // Front leg and arm.
    leg(0, suit);
    arm(M_PI, suit);
}

void drawClock(Surface& s, int f, int frames) {
    cairo_t* cr = s.cr();
    // r leaves a 4 px margin inside the square cell for the shadow, which is offset 1 px right and
    // 2 px down.
    double c = s.width() / 2.0, r = c - 4;
    cairo_arc(cr, c + 1, c + 2, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_rectangle(cr, c - 3, 0.5, 6, 4);
    fillInk(cr, palette::gold, 1);
    cairo_arc(cr, c, c + 1, r, 0, 2 * M_PI);
    fillInk(cr, palette::gold, 1.5);
    cairo_arc(cr, c, c + 1, r - 3, 0, 2 * M_PI);
    setColour(cr, palette::cream);
    cairo_fill(cr);
    // The remaining time as a calm wedge that shrinks frame by frame.
    double left = 1.0 - double(f) / frames;
    cairo_move_to(cr, c, c + 1);
    // The wedge starts at twelve o'clock and grows clockwise, since positive angles turn clockwise
    // with y pointing down; the hand is drawn at its leading edge.
    cairo_arc(cr, c, c + 1, r - 4, -M_PI / 2, -M_PI / 2 + 2 * M_PI * left);
    cairo_close_path(cr);
    setColour(cr, palette::calm, 0.75);
    cairo_fill(cr);
    double a = -M_PI / 2 + 2 * M_PI * left;
    cairo_move_to(cr, c, c + 1);
    cairo_line_to(cr, c + (r - 5) * std::cos(a), c + 1 + (r - 5) * std::sin(a));
    setColour(cr, kInk);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The hub is filled in kInk because the source is still the hand's colour.
    cairo_arc(cr, c, c + 1, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
}

void drawFootprints(Surface& s, Rgb colour, double alpha) {
    cairo_t* cr = s.cr();
    double h = s.height();
    // Prints are 14 px apart and stop before one would start past the width: at 600 px wide the
    // last is i = 42 at x 594, 43 prints in all. Odd prints sit lower, at 62% of the height, even
    // ones at 36%, giving a left-right gait.
    for (int i = 0; i * 14 + 6 < s.width(); ++i) {
        double x = 6 + i * 14, y = i % 2 ? h * 0.62 : h * 0.36;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 4.2, 2.4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, colour, alpha);
        cairo_fill(cr);
        // The small dot 5.5 px behind each print is drawn with the same colour and alpha set for
        // the print.
        cairo_arc(cr, x - 5.5, y, 1.7, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// One size shared by the meter, its ghost, back and pulse, so the layers line up pixel for pixel.
constexpr int kMeterW = 60, kMeterH = 300;

// The treasure pile: coins and gems stacked in the meter column.
void drawMeter(Surface& s, bool ghost) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    cairo_save(cr);
    // The clip keeps every coin and jewel inside the rounded column, which is inset 4 px on each
    // side.
    roundedRect(cr, 4, 0, w - 8, h, 8);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 0, w - 4, 0);
    Rgb a = palette::goldShadow, b = mix(palette::gold, palette::cream, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.35, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, a.r * 0.8, a.g * 0.8, a.b * 0.8);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // The fixed seed lays the pile out the same way on every run, so the plain and ghost meters
    // match. Each call to the noise consumes a value, so adding or removing a draw shifts every
    // coin after it.
    Noise n(808);
    // Coins seen edge-on, and jewels among them.
    for (double y = 6; y < h; y += 7) {
        for (int k = 0; k < 3; ++k) {
            double x = n.range(8, w - 8), rx = n.range(6, 10);
            cairo_save(cr);
            cairo_translate(cr, x, y + n.range(-2, 2));
            cairo_scale(cr, rx, 3);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, n.next() < 0.5 ? palette::goldShadow : mix(palette::gold, palette::cream, 0.5), 0.8);
            cairo_fill(cr);
        }
        if (n.next() < 0.3) {
            double x = n.range(12, w - 12);
            int k = 1 + int(n.range(0, 7));
            cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
            setColour(cr, palette::jewel[k]);
            cairo_fill(cr);
            cairo_arc(cr, x - 1.2, y - 1.2, 1.3, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
    }
    // Glassy highlight down the left.
    cairo_rectangle(cr, 10, 0, 6, h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
    // A brighter crest at the top edge.
    cairo_move_to(cr, 8, 2);
    cairo_line_to(cr, w - 8, 2);
    setColour(cr, palette::cream, 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (ghost) {
        // The ghost is the same column washed to a pale cream.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setColour(cr, palette::cream, 0.7);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void drawMeterBack(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    roundedRect(cr, 4, 0, w - 8, h, 8);
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 0, w - 4, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 0.5, palette::indigo.r, palette::indigo.g, palette::indigo.b, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.85);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Goal ticks every tenth.
    for (int i = 1; i < 10; ++i) {
        cairo_move_to(cr, 6, h * i / 10.0);
        cairo_line_to(cr, i == 5 ? 20 : 14, h * i / 10.0);
    }
    setColour(cr, palette::gold, 0.4);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawMeterPulse(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // A glow along the inside of the column; the frame's corners stay clear.
    for (int i = 4; i >= 0; --i) {
        roundedRect(cr, 7 + i * 0.5, 5 + i * 0.5, w - 14 - i, h - 10 - i, 8);
        setColour(cr, i == 0 ? palette::cream : palette::gold, i == 0 ? 0.9 : 0.16);
        cairo_set_line_width(cr, i == 0 ? 2 : 2 + i * 1.2);
        cairo_stroke(cr);
    }
    roundedRect(cr, 7, 5, w - 14, h - 10, 8);
    setColour(cr, palette::gold, 0.18);
    cairo_fill(cr);
}

void smallDiamond(cairo_t* cr, double cx, double cy, double r, double turn, Rgb hue) {
    // A brilliant seen from the side, turning: the facets slide across.
    double squash = 0.35 + 0.65 * std::fabs(std::cos(turn));
    // The girdle sits at 0.2 r above centre, the table at 0.7 r above and the culet at r below.
    std::vector<Pt> outline = {{cx - r * squash, cy - r * 0.2},
                               {cx - r * 0.5 * squash, cy - r * 0.7},
                               {cx + r * 0.5 * squash, cy - r * 0.7},
                               {cx + r * squash, cy - r * 0.2},
                               {cx, cy + r}};
    polygon(cr, outline);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    Rgb hi = mix(hue, {1, 1, 1}, 0.7), lo = scale(hue, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, scale(hue, 0.35), 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // off slides the table facet sideways with sin(turn), giving a turning look as the outline
    // narrows.
    double off = std::sin(turn) * r * 0.4 * squash;
    cairo_move_to(cr, cx - r * squash, cy - r * 0.2);
    cairo_line_to(cr, cx + r * squash, cy - r * 0.2);
    cairo_move_to(cr, cx + off, cy - r * 0.7);
    cairo_line_to(cr, cx + off * 0.5, cy - r * 0.2);
    cairo_line_to(cr, cx, cy + r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void drawVault(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // A bank front: stone blocks, columns and a pediment.
    cairo_new_path(cr);
    // One closed outline: walls from the bottom up to y 28 and a peak at the top centre, y 4.
    cairo_move_to(cr, 6, h);
    cairo_line_to(cr, 6, 28);
    cairo_line_to(cr, w / 2, 4);
    cairo_line_to(cr, w - 6, 28);
    cairo_line_to(cr, w - 6, h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    Rgb a = mix(palette::slateLight, palette::cream, 0.15), b = palette::slateDark;
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Pediment line and a gold coin emblem.
    cairo_move_to(cr, 6, 30);
    cairo_line_to(cr, w - 6, 30);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, 20, 6, 0, 2 * M_PI);
    fillInk(cr, palette::gold, 1);
    // Columns either side of the door.
    for (double x : {14.0, w - 30}) {
        cairo_rectangle(cr, x, 34, 16, h - 38);
        cairo_pattern_t* c = cairo_pattern_create_linear(x, 0, x + 16, 0);
        Rgb l = mix(palette::slateLight, palette::cream, 0.35);
        cairo_pattern_add_color_stop_rgb(c, 0, l.r, l.g, l.b);
        cairo_pattern_add_color_stop_rgb(c, 1, palette::slateDark.r, palette::slateDark.g, palette::slateDark.b);
        cairo_set_source(cr, c);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(c);
        setColour(cr, kInk, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Three flute lines at 4, 8 and 12 px into each column, stroked together faintly.
        for (int k = 1; k < 4; ++k) {
            cairo_move_to(cr, x + k * 4, 37);
            cairo_line_to(cr, x + k * 4, h - 7);
        }
        setColour(cr, kInk, 0.25);
        cairo_stroke(cr);
    }
    // The dark doorway the round door sits in.
    roundedRect(cr, 34, 36, w - 68, h - 40, 6);
    setColour(cr, hex(0x12131E));
    cairo_fill(cr);
}

void drawVaultDoor(Surface& s) {
    cairo_t* cr = s.cr();
    double c = s.width() / 2.0, r = c - 3;
    cairo_arc(cr, c + 1.5, c + 2, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.4, c - r * 0.4, 2, c, c, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.88, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::steelDark.r, palette::steelDark.g, palette::steelDark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Rivets round the rim.
    for (int i = 0; i < 12; ++i) {
        double a = 2 * M_PI * i / 12;
        cairo_arc(cr, c + (r - 4) * std::cos(a), c + (r - 4) * std::sin(a), 1.6, 0, 2 * M_PI);
        setColour(cr, palette::steelDark);
        cairo_fill(cr);
    }
    // The wheel.
    for (int i = 0; i < 3; ++i) {
        double a = M_PI / 3 * i + 0.3;
        cairo_move_to(cr, c - r * 0.55 * std::cos(a), c - r * 0.55 * std::sin(a));
        cairo_line_to(cr, c + r * 0.55 * std::cos(a), c + r * 0.55 * std::sin(a));
    }
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r * 0.22, 0, 2 * M_PI);
    fillInk(cr, palette::gold, 1.2);
    cairo_arc(cr, c, c, r * 0.55, 0, 2 * M_PI);
    setColour(cr, palette::goldShadow);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The side bar: a glass column left of the board with a window for the
// treasure meter (x 25..85, y 160..470 on screen) and a round seat for the
// rank picture centred at (41, 50). Anything below the window covers the
// meter's lower part.
constexpr int kSideW = 173, kSideH = 540;
void drawSidebar(Surface& s) {
    cairo_t* cr = s.cr();
    // The panel is inset 2 px and drawn 6 px smaller than the picture, leaving a margin on the
    // right and bottom.
    glassPanel(cr, 2, 2, kSideW - 6, kSideH - 6, 12, 1.0);  // opaque: it hides the meter's lower part
    // Rank seat.
    cairo_arc(cr, 41, 50, 38, 0, 2 * M_PI);
    setColour(cr, palette::night, 0.9);
    cairo_fill_preserve(cr);
    setColour(cr, palette::gold, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The meter window: cut out, then a gold frame around it.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRect(cr, 29, 161, 52, 308, 8);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Two frames around the hole: a 3 px gold one 2 px out and a thin shadow ring 5.5 px out.
    roundedRect(cr, 27, 159, 56, 312, 9);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, 23.5, 155.5, 63, 319, 11);
    setColour(cr, palette::goldShadow, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A jewel finial above the window and "TREASURE" letters down its right side.
    cairo_move_to(cr, 55, 136);
    cairo_line_to(cr, 63, 146);
    cairo_line_to(cr, 55, 156);
    cairo_line_to(cr, 47, 146);
    cairo_close_path(cr);
    fillInk(cr, palette::ruby, 1);
    Lettering l;
    l.type = Type::Serif;
    l.px = 15;
    const std::string word = "TREASURE";
    // One letter per step, each centred on x 112, 30 px apart from y 200, so the eight letters end
    // at y 410.
    for (std::size_t i = 0; i < word.size(); ++i)
        letter(cr, std::string(1, word[i]), 112, 200 + double(i) * 30, Align::Centre, l);
    // Small gold ornaments at the top right and bottom.
    for (double y : {30.0, 80.0}) twinkle(cr, 130, y, 8, 0.7, palette::gold);
}

void drawLevelTab(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    glassPanel(cr, 2, 2, w - 6, h - 6, 10);
    Lettering l;
    l.type = Type::Serif;
    l.px = 17;
    // Only the word is drawn, left-aligned 14 px in; the rest of the tab is plain panel.
    letter(cr, "LEVEL", 14, h / 2 + 6, Align::Left, l);
}

void drawScorePanel(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    glassPanel(cr, 2, 2, w - 6, h - 6, 10);
    Lettering l;
    l.type = Type::Serif;
    l.px = 13;
    // The panel runs from x 2 to w - 4, so its centre is w/2 - 1; the label sits at w/2 - 2, near
    // that centre.
    letter(cr, "SCORE", w / 2 - 2, 17, Align::Centre, l);
}

void drawHeading(Surface& s, const std::string& text) {
    cairo_t* cr = s.cr();
    Lettering l;
    l.type = Type::Serif;
    l.px = 48;
    l.outline = 2.5;
    l.fill = mix(palette::gold, palette::cream, 0.55);
    l.fillLow = palette::goldShadow;
    // The baseline sits at 72% of the height, y 50.4 on a 70 px picture.
    letter(cr, text, s.width() / 2.0, s.height() * 0.72, Align::Centre, l);
}

// Same text, size and position as drawHeading, so the two stack exactly; a 7 px gold outline with
// no shadow, softened by blur, becomes the glow behind the letters.
void drawHeadingGlow(Surface& s, const std::string& text) {
    cairo_t* cr = s.cr();
    Lettering l;
    l.type = Type::Serif;
    l.px = 48;
    l.outline = 7;
    l.outlineColour = palette::gold;
    l.fill = l.fillLow = palette::gold;
    l.shadow = 0;
    letter(cr, text, s.width() / 2.0, s.height() * 0.72, Align::Centre, l);
    blur(s, 5);
}

// Rank strip: nine segments whose right ends are the clip widths the game
// uses for ranks 1..8 (and the full width for rank 9).
const int kRankEnds[] = {96, 137, 179, 224, 265, 307, 351, 394, 436};
constexpr int kStripW = 440, kStripH = 34;
void drawRankStrip(Surface& s, bool full) {
    cairo_t* cr = s.cr();
    int start = 4;
    for (int i = 0; i < 9; ++i) {
        // Each segment runs from one past the previous end to 3 px short of its own end: segment 0
        // spans x 4 to 93, segment 1 x 97 to 134, the last ends at 433 inside the 440 px strip.
        double x0 = start, x1 = kRankEnds[i] - 3;
        roundedRect(cr, x0, 5, x1 - x0, kStripH - 10, 6);
        // The full strip gets a vertical gold gradient and a dark gold rim; the empty one a dark
        // fill and a faint gold rim. The geometry is the same either way.
        if (full) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 5, 0, kStripH - 5);
            Rgb hi = mix(palette::gold, palette::cream, 0.5);
            cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
            cairo_pattern_add_color_stop_rgb(g, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
            cairo_set_source(cr, g);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(g);
            setColour(cr, scale(palette::goldShadow, 0.5));
        } else {
            setColour(cr, palette::night, 0.85);
            cairo_fill_preserve(cr);
            setColour(cr, palette::gold, 0.55);
        }
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // A star in each segment.
        double cx = (x0 + x1) / 2, cy = kStripH / 2.0;
        std::vector<Pt> star;
        // Ten points 36 degrees apart starting at the top, alternating radius 7 and 2.8, make a
        // five-pointed star centred in the segment.
        for (int k = 0; k < 10; ++k) {
            double a = -M_PI / 2 + M_PI * k / 5, r = k % 2 ? 2.8 : 7;
            star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        polygon(cr, star);
        if (full) setColour(cr, palette::cream, 0.9);
        else setColour(cr, palette::slateLight, 0.5);
        cairo_fill(cr);
        start = kRankEnds[i] + 1;
    }
}

void drawLightning(Surface& s) {
    cairo_t* cr = s.cr();
    // Seven points zigzag from the top edge at y 4 down to y 296, all within x 28 to 98, leaving
    // room in the 128 by 300 picture for the ice halo.
    std::vector<Pt> bolt = {{70, 4}, {34, 130}, {62, 126}, {28, 296}, {96, 104}, {66, 110}, {98, 4}};
    polygon(cr, bolt);
    setColour(cr, palette::cream);
    cairo_fill(cr);
    halo(s, 8, 0.8, palette::ice);
}

}  // namespace

Family hudFamily() {
    Family f;
    f.name = "hud";
    f.about = "the race (runner, clock, trail, vault), the treasure meter, side bar, tabs, in-game buttons, headings";
    // These names match, one for one and in the same order, the pictures make returns; a new
    // picture needs an entry in both.
    f.items = {"thiefRun",           "slowThiefClock",
               "footPrints",         "footPrintsRed",
               "diamondMeter",       "treasureMeter",
               "treasureMeterGhost", "treasureBack",
               "treasurePulse",      "vault",
               "vaultDoor",          "sidebar",
               "levelTab",           "scorePanel",
               "smallDiamond1",      "smallDiamond2",
               "smallDiamond3",      "buttonEnter",
               "buttonQuit",         "buttonShuffle",
               "headingNewTrophy",   "headingNewTrophyGlow",
               "headingPromotion",   "headingPromotionGlow",
               "rankStripEmpty",     "rankStripFull",
               "lightning"};
    // Nothing is drawn until make is called; each call draws every picture again.
    f.make = [] {
        std::vector<Picture> out;
        // The 8 here must equal the strip's frame count so the run cycle closes.
        out.push_back(strip("thiefRun", 8, 48, 52, [](Surface& s, int i) { drawRunner(s, i, 8); }));
        out.push_back(strip("slowThiefClock", 8, 32, 32, [](Surface& s, int i) { drawClock(s, i, 8); }));
        out.push_back(withPicture("footPrints", 600, 16, [](Surface& s) { drawFootprints(s, palette::cream, 0.35); }));
        out.push_back(
            withPicture("footPrintsRed", 600, 16, [](Surface& s) { drawFootprints(s, palette::alarm, 0.85); }));
        // Fifty diamonds 12 px apart; turn steps 0.4 rad per stone so neighbours show different
        // facets, and hues cycle through jewel[1] to jewel[7].
        out.push_back(withPicture("diamondMeter", 600, 16, [](Surface& s) {
            for (int i = 0; i * 12 + 6 < 600; ++i)
                smallDiamond(s.cr(), 6 + i * 12, 8, 5.5, 0.4 * i, palette::jewel[1 + i % 7]);
        }));
        out.push_back(withPicture("treasureMeter", kMeterW, kMeterH, [](Surface& s) { drawMeter(s, false); }));
        out.push_back(withPicture("treasureMeterGhost", kMeterW, kMeterH, [](Surface& s) { drawMeter(s, true); }));
        out.push_back(withPicture("treasureBack", kMeterW, kMeterH, drawMeterBack));
        out.push_back(withPicture("treasurePulse", kMeterW, kMeterH, drawMeterPulse));
        out.push_back(withPicture("vault", 150, 96, drawVault));
        out.push_back(withPicture("vaultDoor", 64, 64, drawVaultDoor));
        out.push_back(withPicture("sidebar", kSideW, kSideH, drawSidebar));
        out.push_back(withPicture("levelTab", 120, 44, drawLevelTab));
        out.push_back(withPicture("scorePanel", 170, 58, drawScorePanel));
        // Three diamond colours: ice lightened 30% toward white, gold and ruby, named
        // smallDiamond1 to 3.
        const Rgb hues[] = {mix(palette::ice, {1, 1, 1}, 0.3), palette::gold, palette::ruby};
        for (int d = 0; d < 3; ++d) {
            Rgb hue = hues[d];
            // Turn runs from 0 to 7 pi/8 over eight frames. squash and off both repeat every pi,
            // so a ninth frame would equal the first and the spin loops.
            out.push_back(strip("smallDiamond" + std::to_string(d + 1), 8, 18, 18,
                                [hue](Surface& s, int i) { smallDiamond(s.cr(), 9, 9, 7, M_PI * i / 8, hue); }));
        }
        out.push_back(buttonStrip("buttonEnter", "Collect", 150, 48, 22));
        out.push_back(buttonStrip("buttonQuit", "Menu", 110, 40, 18));
        out.push_back(buttonStrip("buttonShuffle", "Shuffle", 110, 40, 18));
        out.push_back(withPicture("headingNewTrophy", 440, 70, [](Surface& s) { drawHeading(s, "New trophy!"); }));
        out.push_back(
            withPicture("headingNewTrophyGlow", 440, 70, [](Surface& s) { drawHeadingGlow(s, "New trophy!"); }));
        out.push_back(withPicture("headingPromotion", 440, 70, [](Surface& s) { drawHeading(s, "Promotion!"); }));
        out.push_back(
            withPicture("headingPromotionGlow", 440, 70, [](Surface& s) { drawHeadingGlow(s, "Promotion!"); }));
        // Both strips are drawn at kStripW by kStripH from the same segment ends, so one can be
        // laid over the other.
        out.push_back(withPicture("rankStripEmpty", kStripW, kStripH, [](Surface& s) { drawRankStrip(s, false); }));
        out.push_back(withPicture("rankStripFull", kStripW, kStripH, [](Surface& s) { drawRankStrip(s, true); }));
        out.push_back(withPicture("lightning", 128, 300, drawLightning));
        return out;
    };
    return f;
}

}  // namespace art
