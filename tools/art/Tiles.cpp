// Board tiles: the "gameTile" strip (14 frames of 39 x 50, frame = tile code)
// and the tile-sized overlays and transitions.
//
// Every tile is a bevelled slab (drawSlab) in a material: slate cobblestone,
// polished gold, riveted steel, with ice, tar, rings and engravings on top.
// Change a material in its draw function below; the frame of each tile code
// is chosen in drawTile().
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace art {

namespace {

// Every slab, overlay and marker is laid out inside this gap; for the 39 x 50 frames named in the
// family description, a full slab is 37 x 48.
constexpr double kInset = 1.0;  // gap around each slab, so neighbours read apart
constexpr double kCorner = 5.0;  // slab corner radius
constexpr int kCursorMargin = 6;  // the board cursor's glow beyond the cell

// Describes the look of one slab surface; drawSlab reads every field, and the seed makes each
// material's grain repeat exactly on every run.
struct Material {
    Rgb light, dark;  // lit top-left, shadowed bottom-right
    // Scales the number of grain dots in drawSlab: 60 for slate, 15 for gold, 36 for the pedestal
    // and none for steel.
    double speckle;  // 0 = smooth, 1 = rough cobblestone
    std::uint32_t seed;
};

// Distinct seeds give each material its own fixed grain pattern; drawStack shifts the seed per
// layer so stacked slabs do not repeat it.
const Material kSlate{palette::slateLight, palette::slateDark, 1.0, 11};
const Material kGold{mix(palette::gold, palette::cream, 0.25), palette::goldShadow, 0.25, 12};
const Material kSteel{palette::steelLight, palette::steelDark, 0.0, 13};
const Material kPedestal{mix(palette::slateLight, palette::cream, 0.18), palette::slateDark, 0.6, 14};

void slabPath(cairo_t* cr, double x, double y, double w, double h) { roundedRect(cr, x, y, w, h, kCorner); }

// A bevelled slab: gradient face, light rim top-left, dark rim bottom-right,
// speckles for stone.
void drawSlab(cairo_t* cr, double x, double y, double w, double h, const Material& m) {
    // The save and clip keep the rim and the grain inside the rounded outline; the outer stroke is
    // drawn after the restore so it is not clipped.
    cairo_save(cr);
    slabPath(cr, x, y, w, h);
    // The gradient runs from the top-left corner to a point 60 % across the bottom edge, so the
    // face darkens mostly downward.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w * 0.6, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, m.light.r, m.light.g, m.light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, m.dark.r, m.dark.g, m.dark.b);
    cairo_set_source(cr, g);
    // Preserving the path lets the same outline serve as the clip right after the fill.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_clip(cr);
    // Bevel: inner face is slightly inset; the rim around it catches light or shade.
    const double b = 2.2;
    // The two stops at 0.5 switch from white to black where both are fully transparent, so the
    // top-left half brightens and the bottom-right half darkens without a grey seam.
    cairo_pattern_t* rim = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.32);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 0.5, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0, 0, 0, 0.45);
    slabPath(cr, x, y, w, h);
    // With the even-odd rule, the outer outline plus this smaller inner one fills only the 2.2 px
    // ring between them.
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, kCorner - 1.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Stone grain.
    Noise n(m.seed);
    // Truncation gives 60, 15, 36 or 0 dots for the four materials.
    int count = int(60 * m.speckle);
    for (int i = 0; i < count; ++i) {
        // Dots stay at least 1 px from the slab edges.
        double px = x + n.range(1, w - 1), py = y + n.range(1, h - 1), r = n.range(0.4, 1.3);
        // About 40 % of dots are faint light flecks, the rest slightly stronger dark pits.
        bool lightDot = n.next() < 0.4;
        cairo_arc(cr, px, py, r, 0, 2 * M_PI);
        if (lightDot) cairo_set_source_rgba(cr, 1, 1, 1, n.range(0.04, 0.1));
        else cairo_set_source_rgba(cr, 0, 0, 0, n.range(0.06, 0.16));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Shrinking by half a pixel on each side centres the 1 px line on whole pixels so it stays
    // crisp.
    slabPath(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Fills the whole cell except the kInset gap on each side.
void fullSlab(cairo_t* cr, const Material& m) {
    drawSlab(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset, m);
}

// Paints a diagonal shine clipped to the slab outline: a strong band around 30 % of the diagonal
// and a weaker one around 44 %, transparent elsewhere. tileGoldTurn moves it by shifting y.
void goldShine(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    cairo_save(cr);
    slabPath(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgba(band, 0.18, 1, 1, 0.9, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.3, 1, 1, 0.9, 0.5 * alpha);
    cairo_pattern_add_color_stop_rgba(band, 0.38, 1, 1, 0.9, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.44, 1, 1, 0.9, 0.25 * alpha);
    cairo_pattern_add_color_stop_rgba(band, 0.48, 1, 1, 0.9, 0);
    cairo_set_source(cr, band);
    cairo_paint(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
}

// Plain gold tile: slab, shine, then a sparkle near the top-left corner.
void drawGold(cairo_t* cr) {
    fullSlab(cr, kGold);
    goldShine(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset, 1.0);
    twinkle(cr, 8, 8, 4.5, 0.9);
}

// Stacked slabs: the lower ones show as thick edges below the top one.
void drawStack(cairo_t* cr, int layers) {
    // Lower layers peek out by step pixels each; the top slab is shortened so the bottom layer
    // still ends at the cell's lower inset. For three layers in a 50 px cell: h = 48 - 9 = 39,
    // slabs at y = 1, 5.5 and 10, the last ending at 49.
    const double step = layers == 2 ? 5 : 4.5;
    const double h = kCellH - 2 * kInset - step * (layers - 1);
    // Drawn from the lowest layer up so the top slab (i = 0) lands last and covers the others.
    for (int i = layers - 1; i >= 0; --i) {
        Material m = kSlate;
        // Each layer down is 14 % darker on its lit side and 18 % on its shaded side, so the edges
        // read as depth.
        m.light = scale(m.light, 1.0 - 0.14 * i);
        m.dark = scale(m.dark, 1.0 - 0.18 * i);
        m.seed += i;
        drawSlab(cr, kInset, kInset + step * i, kCellW - 2 * kInset, h, m);
    }
    // Pips in the top-left corner repeat the count for quick reading.
    for (int i = 0; i < layers; ++i) {
        // Pips sit at x = 7, 11.5 and 16 for up to three layers.
        cairo_arc(cr, 7 + 4.5 * i, 6.5, 1.5, 0, 2 * M_PI);
        setColour(cr, palette::cream, 0.75);
        cairo_fill(cr);
    }
}

// The ice block alone (frozen tiles, "FrozenBlock"): a pale, clear slab with
// frosted rims, a highlight and a few cracks.
void drawIce(cairo_t* cr, double alpha) {
    // The alpha argument scales every colour below, so the same block can be drawn faint or full.
    const double x = kInset, y = kInset, w = kCellW - 2 * kInset, h = kCellH - 2 * kInset;
    cairo_save(cr);
    slabPath(cr, x, y, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    // Translucent fill, so the slab below shows through the ice.
    cairo_pattern_add_color_stop_rgba(g, 0, 0.92, 0.98, 1, 0.72 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.5, palette::ice.r, palette::ice.g, palette::ice.b, 0.45 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.75, 0.9, 0.62 * alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_clip(cr);
    // Frosted inner rim.
    slabPath(cr, x, y, w, h);
    // Even-odd fill of the outline and a 3 px inset shape leaves only a frosted border.
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, kCorner - 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35 * alpha);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Highlight streaks top-left.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75 * alpha);
    cairo_set_line_width(cr, 2.0);
    // Streak and crack coordinates are fixed pixels, laid out for a 39 x 50 cell.
    cairo_move_to(cr, 6, 17);
    cairo_line_to(cr, 14, 6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 7, 24);
    cairo_line_to(cr, 19, 8);
    cairo_stroke(cr);
    // Cracks.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6 * alpha);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, 38, 30);
    cairo_line_to(cr, 29, 34);
    cairo_line_to(cr, 26, 42);
    cairo_move_to(cr, 29, 34);
    cairo_line_to(cr, 22, 33);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The border is stroked after the restore, outside the clip, like drawSlab's outline.
    slabPath(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_source_rgba(cr, 0.85, 0.97, 1, 0.9 * alpha);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Riveted steel tile: smooth slab, brushed lines and a seam clipped to the slab, then rivets drawn
// over it.
void drawSteel(cairo_t* cr) {
    fullSlab(cr, kSteel);
    cairo_save(cr);
    slabPath(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
    cairo_clip(cr);
    // Brushed lines.
    Noise n(21);
    // One faint line every second row, 3 px clear of the top and bottom.
    for (int yy = 3; yy < kCellH - 3; yy += 2) {
        cairo_move_to(cr, 2, yy + 0.5);
        cairo_line_to(cr, kCellW - 2, yy + 0.5);
        cairo_set_source_rgba(cr, 1, 1, 1, n.range(0.0, 0.07));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // A seam across the middle.
    cairo_move_to(cr, 3, kCellH / 2.0);
    cairo_line_to(cr, kCellW - 3, kCellH / 2.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);
    // A light line one pixel under the dark one makes the seam read as a groove.
    cairo_move_to(cr, 3, kCellH / 2.0 + 1);
    cairo_line_to(cr, kCellW - 3, kCellH / 2.0 + 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Rivets in the corners.
    const Pt rivets[4] = {{6, 6}, {kCellW - 7.0, 6}, {6, kCellH - 7.0}, {kCellW - 7.0, kCellH - 7.0}};
    for (auto& r : rivets) {
        // A dark disc nudged down-right serves as the rivet's shadow before the lit head is drawn
        // over it.
        cairo_arc(cr, r.x + 0.7, r.y + 0.7, 2.2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        // The highlight centre is offset up-left, matching the light direction of the slabs.
        cairo_pattern_t* g = cairo_pattern_create_radial(r.x - 0.8, r.y - 0.8, 0.2, r.x, r.y, 2.2);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.96, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 1, palette::steelDark.r, palette::steelDark.g, palette::steelDark.b);
        cairo_arc(cr, r.x, r.y, 2.2, 0, 2 * M_PI);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void drawTar(cairo_t* cr) {
    fullSlab(cr, kSlate);
    // A wide puddle of dark amber tar with a ragged edge.
    Noise n(31);
    std::vector<Pt> blob;
    for (int i = 0; i < 22; ++i) {
        // 22 points round an ellipse centred at (19.5, 25) with radii 17 and 21.5, each pulled in
        // randomly by up to 18 % for a ragged edge.
        double a = 2 * M_PI * i / 22, r = n.range(0.82, 1.0);
        blob.push_back({19.5 + 17 * r * std::cos(a), 25 + 21.5 * r * std::sin(a)});
    }
    cairo_save(cr);
    slabPath(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
    cairo_clip(cr);
    // Clears any path so the blob starts without a current point.
    cairo_new_path(cr);
    for (std::size_t i = 0; i < blob.size(); ++i) {
        Pt a = blob[i], b = blob[(i + 1) % blob.size()];
        Pt m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // The curve starts at the midpoint between the last and first points; each segment then
        // uses a point as both control points and ends at the next midpoint, giving a smooth
        // closed outline that passes near every point.
        if (i == 0) cairo_move_to(cr, (blob.back().x + a.x) / 2, (blob.back().y + a.y) / 2);
        cairo_curve_to(cr, a.x, a.y, a.x, a.y, m.x, m.y);
    }
    cairo_close_path(cr);
    // The radial gradient starts from the shine spot at (12, 15), the same spot as the white
    // highlight below, and darkens toward the puddle rim.
    cairo_pattern_t* g = cairo_pattern_create_radial(12, 15, 1, 19.5, 25, 26);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::tarShine.r, palette::tarShine.g, palette::tarShine.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.18, palette::tar.r * 1.5, palette::tar.g * 1.5, palette::tar.b * 1.5, 0.96);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::tar.r * 0.7, palette::tar.g * 0.7, palette::tar.b * 0.7, 0.97);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Droplets splashed around the puddle.
    const double drops[4][3] = {{5, 6, 1.6}, {34, 9, 1.2}, {5, 44, 1.3}, {33, 45, 1.8}};
    for (auto& d : drops) {
        cairo_arc(cr, d[0], d[1], d[2], 0, 2 * M_PI);
        setColour(cr, palette::tar, 0.95);
        cairo_fill(cr);
    }
    // Wet highlights.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 0.85, 0.55, 0.55);
    cairo_set_line_width(cr, 1.6);
    // Angles from 1.05 to 1.4 of pi lie on the upper-left of the puddle, since y grows downward.
    cairo_arc(cr, 19.5, 25, 14, M_PI * 1.05, M_PI * 1.4);
    cairo_stroke(cr);
    cairo_arc(cr, 12, 15, 1.4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A ring around the tile centre (reverting tiles); alpha fades by stage.
void drawRing(cairo_t* cr, double alpha) {
    // The ring centre sits half a pixel left and one pixel up from the cell centre; drawPedestal
    // uses the same offset.
    const double cx = kCellW / 2.0 - 0.5, cy = kCellH / 2.0 - 1;
    cairo_save(cr);
    // Three strokes on nearly the same circle: a wide soft cream halo, a bright gold ring, and a
    // thin dark ring slightly larger and shifted down-right as its shadow; alpha scales all three.
    cairo_arc(cr, cx, cy, 15.5, 0, 2 * M_PI);
    cairo_set_line_width(cr, 5);
    setColour(cr, palette::cream, 0.22 * alpha);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 15.5, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2.2);
    setColour(cr, mix(palette::gold, palette::cream, 0.35), 0.95 * alpha);
    cairo_stroke(cr);
    cairo_arc(cr, cx + 0.6, cy + 0.8, 17.3, 0, 2 * M_PI);
    cairo_set_line_width(cr, 0.8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Gold on stone: amount 1 = all gold, 0 = all stone.
void drawGoldFading(cairo_t* cr, double amount) {
    // Stone and gold are rendered on their own surfaces so the whole gold tile, shine and sparkle
    // included, fades as one layer over the stone.
    Surface stone(kCellW, kCellH), gold(kCellW, kCellH);
    fullSlab(stone.cr(), kSlate);
    drawGold(gold.cr());
    cairo_set_source_surface(cr, stone.surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, gold.surface(), 0, 0);
    // With amount 0.3 the result is 30 % gold over full stone.
    cairo_paint_with_alpha(cr, amount);
}

// Pedestal tile: pale stone slab with an engraved round recess, a two-colour gold inlay and
// diamond marks in the corners.
void drawPedestal(cairo_t* cr) {
    fullSlab(cr, kPedestal);
    const double cx = kCellW / 2.0 - 0.5, cy = kCellH / 2.0 - 1;
    // Engraved recess: dark upper-left lip, light lower-right lip.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
    // The stroke gradient darkens the upper-left lip and lightens the lower-right, so the circle
    // reads as cut into the stone.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 15, cy - 15, cx + 15, cy + 15);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.2);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
    setColour(cr, palette::slateDark, 0.45);
    cairo_fill(cr);
    // Gold inlay: two half rings, one per colour of the pair.
    cairo_set_line_width(cr, 1.4);
    // The two arcs split the circle along the diagonal from lower-left to upper-right: the
    // upper-left half in gold, the lower-right in its shadow colour.
    cairo_arc(cr, cx, cy, 10.5, M_PI * 0.75, M_PI * 1.75);
    setColour(cr, palette::gold, 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 10.5, M_PI * 1.75, M_PI * 2.75);
    setColour(cr, palette::goldShadow, 0.9);
    cairo_stroke(cr);
    // Engraved corner marks.
    const Pt marks[4] = {{5, 5}, {kCellW - 6.0, 5}, {5, kCellH - 6.0}, {kCellW - 6.0, kCellH - 6.0}};
    for (auto& m : marks) {
        // Each mark is a 4 px diamond around its point.
        polygon(cr, {{m.x, m.y - 2}, {m.x + 2, m.y}, {m.x, m.y + 2}, {m.x - 2, m.y}});
        setColour(cr, palette::gold, 0.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Maps a tile code to its frame in the "tiles" strip; tilesFamily asks for codes 0..13, one per
// column.
void drawTile(Surface& s, int code) {
    cairo_t* cr = s.cr();
    switch (code) {
    // The early return also skips the drop shadow, so frame 0 stays fully transparent.
    case 0: return;  // no cell: never drawn
    case 1: drawGold(cr); break;
    case 2: fullSlab(cr, kSlate); break;
    case 3: drawStack(cr, 2); break;
    case 4: drawStack(cr, 3); break;
    case 5:
        fullSlab(cr, kSlate);
        drawIce(cr, 1.0);
        break;
    case 6: drawSteel(cr); break;
    case 7: drawTar(cr); break;
    case 8:
        fullSlab(cr, kSlate);
        drawRing(cr, 0.85);
        break;
    case 9: drawPedestal(cr); break;
    // Example: code 11 gives stage 1, gold at 0.55 over stone and the ring at 0.55; code 13 shows
    // full gold with a full ring.
    default: {  // 10..13: reverting on its way back, 13 just after turning
        int stage = code - 10;  // 0..3
        const double goldLeft[4] = {0.3, 0.55, 0.8, 1.0};
        const double ring[4] = {0.35, 0.55, 0.75, 1.0};
        drawGoldFading(cr, goldLeft[stage]);
        drawRing(cr, ring[stage]);
        break;
    }
    }
    // Every drawn code gets the same drop shadow, after its art is complete.
    dropShadow(s, 0.8, 1.2, 1, 0.45);
}

// Lays out frames cells of kCellW x kCellH in one row and calls draw with the column index as the
// frame number.
Picture strip(const std::string& name, int frames, const std::function<void(Surface&, int)>& draw) {
    Grid g{frames, 1, kCellW, kCellH};
    Surface s = drawGrid(g, [&](Surface& cell, int col, int) { draw(cell, col); });
    return picture(name, s);
}

}  // namespace

// Builds the tile pictures in the order of items; make renders them on each call, with no state
// kept between calls.
Family tilesFamily() {
    Family f;
    f.name = "tiles";
    f.about = "board tiles (\"gameTile\" strip) and tile overlays, 39 x 50 frames";
    f.items = {"tiles",    "tileGoldTurn", "tileDoubleLift", "tileTripleLift",
               "iceSheen", "frozenBlock",  "rollOver",       "boardCursor"};
    f.make = [] {
        std::vector<Picture> out;
        out.push_back(strip("tiles", 14, [](Surface& s, int code) { drawTile(s, code); }));

        // Gold spreading out from the centre (frames 0..8, the tile is gold
        // under it from frame 8), then a shine passing over (9..11).
        out.push_back(strip("tileGoldTurn", 12, [](Surface& s, int i) {
            cairo_t* cr = s.cr();
            // Frames 0..8 grow a gold disc from the centre; later frames draw only the shine, with
            // no gold face.
            if (i <= 8) {
                Surface gold(kCellW, kCellH);
                drawGold(gold.cr());
                // The radius grows from 4 at frame 0 to 19 at frame 4 and 34 at frame 8.
                double r = 4 + 30.0 * i / 8;
                cairo_arc(cr, kCellW / 2.0, kCellH / 2.0, r, 0, 2 * M_PI);
                // The disc clip shows only the part of the gold tile inside it, drawn on its own
                // surface.
                cairo_clip(cr);
                cairo_set_source_surface(cr, gold.surface(), 0, 0);
                cairo_paint(cr);
                // The edge ring is clipped to the slab instead, so it does not spill into the gap
                // around the tile.
                cairo_reset_clip(cr);
                slabPath(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
                cairo_clip(cr);
                cairo_arc(cr, kCellW / 2.0, kCellH / 2.0, r, 0, 2 * M_PI);
                cairo_set_line_width(cr, 2.5);
                // The cream edge fades from 0.8 at frame 0 to 0.16 at frame 8.
                setColour(cr, palette::cream, 0.8 * (1 - i / 10.0));
                cairo_stroke(cr);
            } else {
                // k is 1/3, 2/3 and 1 for frames 9, 10 and 11.
                double k = (i - 8) / 3.0;
                Surface band(kCellW, kCellH);
                // The shine is drawn on a slab-sized band whose top moves from about -15.7 at
                // frame 9 to 11 at frame 11, so the bands sweep down the tile.
                goldShine(band.cr(), kInset, kInset - 30 + 40 * k, kCellW - 2 * kInset, kCellH, 1.0);
                cairo_save(cr);
                slabPath(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
                cairo_clip(cr);
                cairo_set_source_surface(cr, band.surface(), 0, 0);
                // The shine fades from full at frame 9 to half at frame 11.
                cairo_paint_with_alpha(cr, 1 - 0.25 * (i - 9));
                cairo_restore(cr);
                // The sparkle drifts from about (28, 18) toward (24, 34), shrinking and dimming.
                twinkle(cr, 30 - 6 * k, 10 + 24 * k, 6 * (1 - k * 0.6), 1 - 0.3 * k);
            }
        }));

        // Double to plain and triple to double: the top slab lifts and fades
        // (full tile pictures, 8 frames).
        auto lift = [](Surface& s, int i, int layers) {
            // k runs from 0 at frame 0 to 1 at frame 7.
            double k = i / 7.0;
            Surface below(kCellW, kCellH), top(kCellW, kCellH);
            // The tile left behind is plain for a double stack and double for a triple.
            if (layers == 2) drawTile(below, 2);
            else drawTile(below, 3);
            drawTile(top, layers == 2 ? 3 : 4);
            s.paint(below, 0, 0);
            // The full stacked tile is laid over the lower tile, shifted up by up to 10 px and
            // given opacity 1 - k, so it has vanished by the last frame.
            s.paint(top, 0, -10 * k, 1 - k);
        };
        out.push_back(strip("tileDoubleLift", 8, [&](Surface& s, int i) { lift(s, i, 2); }));
        out.push_back(strip("tileTripleLift", 8, [&](Surface& s, int i) { lift(s, i, 3); }));

        // Sheen on frozen tiles: frames 1..15 carry a glint crossing the ice.
        out.push_back(strip("iceSheen", 16, [](Surface& s, int i) {
            // Frame 0 is left empty, a sheen-free rest frame.
            if (i == 0) return;
            cairo_t* cr = s.cr();
            double k = (i - 1) / 14.0;
            cairo_save(cr);
            slabPath(cr, kInset, kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
            cairo_clip(cr);
            // The glint centre moves from 0.08 to 0.92 along the diagonal over frames 1..15.
            double c = 0.08 + 0.84 * k;
            cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, kCellW, kCellH);
            // Only offsets strictly inside (0, 1) are added, so the 0 and 1 stops added directly
            // are not repeated. At frame 1, c - 0.15 is negative and dropped; the stops are 0,
            // 0.08, 0.23 and 1.
            auto stop = [&](double at, double a) {
                if (at > 0 && at < 1) cairo_pattern_add_color_stop_rgba(band, at, 1, 1, 1, a);
            };
            cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0);
            stop(c - 0.15, 0);
            stop(c, 0.7);
            stop(c + 0.15, 0);
            cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0);
            cairo_set_source(cr, band);
            cairo_paint(cr);
            cairo_pattern_destroy(band);
            cairo_restore(cr);
            // Sparkle size follows 5 sin(pi (i - 5) / 6): 2.5 at frames 6 and 10, 5 at frame 8.
            if (i >= 6 && i <= 10) twinkle(cr, 10 + 20 * k, 8 + 30 * k, 5 * std::sin(M_PI * (i - 5) / 6.0), 0.9);
        }));

        // Unlike tile code 5, the block has no stone under it, only the ice and its own shadow.
        Surface block(kCellW, kCellH);
        drawIce(block.cr(), 1.0);
        dropShadow(block, 0.8, 1.2, 1, 0.4);
        out.push_back(picture("frozenBlock", block));

        // Pointer marker: a glowing cream rim around the slab.
        Surface roll(kCellW, kCellH);
        {
            cairo_t* cr = roll.cr();
            // The rim sits 1.5 px inside the slab outline, and the 3 px stroke reaches to the edge
            // of the slab.
            slabPath(cr, kInset + 1.5, kInset + 1.5, kCellW - 2 * kInset - 3, kCellH - 2 * kInset - 3);
            setColour(cr, palette::cream, 0.14);
            cairo_fill_preserve(cr);
            setColour(cr, palette::gold, 0.6);
            cairo_set_line_width(cr, 3.0);
            // A wide gold stroke with a thin cream one over the same path makes a bright line with
            // a gold glow.
            cairo_stroke_preserve(cr);
            setColour(cr, palette::cream, 0.95);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
        out.push_back(picture("rollOver", roll));

        // Keyboard and pad cursor: the rim of the pointer marker in gold,
        // with the soft glow of a button under the pointer around it.
        const int m = kCursorMargin;
        // The picture is kCursorMargin larger on each side so the blurred glow is not cut off at
        // the cell edge.
        Surface cursor(kCellW + 2 * m, kCellH + 2 * m);
        {
            cairo_t* cr = cursor.cr();
            slabPath(cr, m + kInset, m + kInset, kCellW - 2 * kInset, kCellH - 2 * kInset);
            setColour(cr, palette::gold, 0.9);
            cairo_set_line_width(cr, 5.0);
            cairo_stroke(cr);
        }
        // Only the wide stroke is blurred into a glow; the crisp rim is drawn afterwards so it
        // stays sharp.
        blur(cursor, 3);
        {
            cairo_t* cr = cursor.cr();
            // Offset by m like the glow, and shrunk half a pixel per side so the lines sit on
            // whole pixels.
            slabPath(cr, m + kInset + 0.5, m + kInset + 0.5, kCellW - 2 * kInset - 1, kCellH - 2 * kInset - 1);
            setColour(cr, palette::goldShadow, 0.9);
            cairo_set_line_width(cr, 3.2);
            cairo_stroke_preserve(cr);
            setColour(cr, mix(palette::gold, palette::cream, 0.5), 1.0);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        out.push_back(picture("boardCursor", cursor));
        return out;
    };
    return f;
}

}  // namespace art
