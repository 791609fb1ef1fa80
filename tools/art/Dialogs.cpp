// Dialog panels and their parts: navy glass panels in a few sizes, labelled
// button strips, the check box and tick, the volume slider, the chooser's
// select bar, an ornamental divider, the maker's button and a snowflake.
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// A Label pairs an item name with the text shown on its button.
struct Label {
    const char* item;
    const char* text;
};

// Every labelled dialog button (180 x 46, four frames).
const Label kButtons[] = {
    {"buttonPlay", "Play"},
    {"buttonContinue", "Continue"},
    {"buttonOptions", "Options"},
    {"buttonHowTo", "How to play"},
    {"buttonTrophies", "Trophies"},
    {"buttonExit", "Exit"},
    {"buttonPlayer", "Change player"},
    {"buttonOk", "OK"},
    {"buttonCancel", "Cancel"},
    {"buttonDelete", "Delete"},
    {"buttonNewPlayer", "New player"},
    {"buttonNext", "Next"},
    {"buttonBack", "Back"},
    {"buttonClose", "Close"},
    {"buttonRetry", "Try again"},
    {"buttonMenu", "Main menu"},
    {"buttonHint", "Hint"},
    {"buttonReset", "Start over"},
    {"buttonRaid", "Raid the vault!"},
    {"buttonEndGame", "End game"},
    {"buttonResume", "Resume"},
};

struct PanelSize {
    const char* item;
    int w, h;
};
// dialogItems and dialogsFamily both walk these tables, so the listed names and the pictures made
// stay in the same order.
const PanelSize kPanels[] = {
    {"panelSmall", 360, 240}, {"panelMedium", 480, 340}, {"panelTall", 420, 420},
    {"panelLarge", 640, 460}, {"panelFull", 780, 580},
};

// The panel leaves 6 px clear at the right and bottom of the surface.
void drawPanel(Surface& s) { glassPanel(s.cr(), 0, 0, s.width() - 6, s.height() - 6); }

void drawCheckBox(Surface& s) {
    cairo_t* cr = s.cr();
    // The 26 px box inside the 34 px surface leaves a 4 px margin on each side. The tick is drawn
    // on a surface of the same size, so the two overlay exactly.
    roundedRect(cr, 4, 4, 26, 26, 5);
    setColour(cr, palette::night, 0.9);
    cairo_fill_preserve(cr);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawTick(Surface& s) {
    cairo_t* cr = s.cr();
    // Each stroke clears the path, so the tick is rebuilt on each pass. The first pass is a
    // 7-wide, half-black stroke, and the second is a 4.5-wide gold-cream stroke over it, which
    // leaves a dark edge around the tick.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, 9, 17);
        cairo_line_to(cr, 15, 25);
        cairo_line_to(cr, 29, 6);
        if (pass == 0) cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        else setColour(cr, mix(palette::gold, palette::cream, 0.3));
        cairo_set_line_width(cr, pass == 0 ? 7 : 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

void drawSliderTrack(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // The 10 px groove is centred vertically (y 5 to 15 for h = 20). The inner 6 px strip inside
    // it runs from faint to strong calm colour, alpha 0.1 to 0.7, left to right.
    roundedRect(cr, 2, h / 2 - 5, w - 4, 10, 5);
    setColour(cr, palette::night, 0.95);
    cairo_fill_preserve(cr);
    setColour(cr, palette::gold, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(4, 0, w - 4, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::calm.r, palette::calm.g, palette::calm.b, 0.1);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::calm.r, palette::calm.g, palette::calm.b, 0.7);
    roundedRect(cr, 4, h / 2 - 3, w - 8, 6, 3);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawKnob(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // The dark shadow shape is the body shape moved 1 px right and 2 px down. For a 30 x 38 knob
    // the three grip lines stand at x 9, 14 and 19 and run from y 9 to 24.
    roundedRect(cr, 4, 3, w - 8, h - 7, 7);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    roundedRect(cr, 3, 1, w - 8, h - 7, 7);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    Rgb hi = mix(palette::gold, palette::cream, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, scale(palette::goldShadow, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, w / 2 - 1 + i * 5, 9);
        cairo_line_to(cr, w / 2 - 1 + i * 5, h - 14);
    }
    setColour(cr, scale(palette::goldShadow, 0.6), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawSelectBar(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // The corner radius h/2 - 2 is exactly half the rectangle's height h - 4, so both ends are
    // fully round. For h = 34 that gives a radius of 15 on a height of 30.
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::calm.r, palette::calm.g, palette::calm.b, 0.05);
    cairo_pattern_add_color_stop_rgba(g, 0.5, palette::calm.r, palette::calm.g, palette::calm.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::calm.r, palette::calm.g, palette::calm.b, 0.05);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, palette::calm, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawDivider(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, palette::gold.r, palette::gold.g, palette::gold.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_rectangle(cr, 0, h / 2 - 0.75, w, 1.5);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The diamond runs from y 1 to h - 1 and 6 px either side of the centre, on top of the gold
    // line that fades out at both ends.
    polygon(cr, {{w / 2, 1}, {w / 2 + 6, h / 2}, {w / 2, h - 1}, {w / 2 - 6, h / 2}});
    setColour(cr, palette::ruby);
    cairo_fill_preserve(cr);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A small street lantern, the emblem of the maker's button.
void lantern(cairo_t* cr, double x, double y, double k, double glow) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    // The glow's peak alpha is 0.6 · glow, and the glass alpha is 0.5 + 0.5 · glow. At glow 0.1
    // the glass is therefore at 0.55.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 2, 1, 0, 2, 22);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.6 * glow);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 2, 22, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    polygon(cr, {{-7, -8}, {7, -8}, {5, 10}, {-5, 10}});
    setColour(cr, mix(palette::gold, palette::cream, 0.6), 0.5 + 0.5 * glow);
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x141628));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The roof and base are filled with the dark outline colour set above, since stroking does not
    // change the source.
    polygon(cr, {{-10, -8}, {0, -16}, {10, -8}});
    cairo_fill(cr);
    cairo_rectangle(cr, -7, 10, 14, 3);
    cairo_fill(cr);
    cairo_arc(cr, 0, -18, 2.5, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Picture makerButton() {
    Grid g{kButtonFrames, 1, 150, 50};
    Surface s = drawGrid(g, [](Surface& cell, int f, int) {
        cairo_t* cr = cell.cr();
        // Frame 2 is drawn 1 px lower. Frame 3 has a glow of 0.1 and slate text. Frame 0 has a
        // glow of 0.6 with the default lettering colours, and the other frames have full glow and
        // cream text.
        double dy = f == 2 ? 1 : 0;
        lantern(cr, 22, 26 + dy, 1.1, f == 3 ? 0.1 : f == 0 ? 0.6 : 1.0);
        Lettering l;
        l.type = Type::Serif;
        l.px = 17;
        if (f == 3) l.fill = l.fillLow = palette::slateLight;
        else if (f != 0) l.fill = palette::cream;
        letter(cr, "More games", 44, 31 + dy, Align::Left, l);
    });
    return picture("makerButton", s);
}

void drawFlake(Surface& s, int f) {
    cairo_t* cr = s.cr();
    // In a 12 px cell c is 6, so each arm reaches radius 5 and has two barbs from 0.55c to 0.75c.
    // Frame f turns the flake by f · 10°. Six arms repeat every 60°, so the step after frame 5
    // looks the same as frame 0.
    double c = s.width() / 2.0;
    cairo_translate(cr, c, c);
    cairo_rotate(cr, f * M_PI / 18);
    for (int i = 0; i < 6; ++i) {
        cairo_rotate(cr, M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -c + 1);
        cairo_move_to(cr, 0, -c * 0.55);
        cairo_line_to(cr, 2, -c * 0.75);
        cairo_move_to(cr, 0, -c * 0.55);
        cairo_line_to(cr, -2, -c * 0.75);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// One corner of the keyboard focus ring (0 top left, 1 top right, 2 bottom
// left, 3 bottom right): a gold bracket in the soft glow of a hovered button.
void drawFocusCorner(Surface& s, int corner) {
    const double n = s.width();
    cairo_t* cr = s.cr();
    cairo_save(cr);
    // Mirror the top-left bracket into the other corners.
    if (corner & 1) {
        cairo_translate(cr, n, 0);
        cairo_scale(cr, -1, 1);
    }
    if (corner & 2) {
        cairo_translate(cr, 0, n);
        cairo_scale(cr, 1, -1);
    }
    // For n = 16 the bracket rises from (4.5, 12.5) to (4.5, 8.5), turns through a radius-4
    // quarter arc to (8.5, 4.5), and ends at (12.5, 4.5).
    const double a = 4.5, len = n - 3.5, r = 4.0;
    cairo_move_to(cr, a, len);
    cairo_line_to(cr, a, a + r);
    cairo_arc(cr, a + r, a + r, r, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, len, a);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, mix(palette::gold, palette::cream, 0.55), 1.0);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    // halo is called after the restore, so it is not mirrored by the transform above.
    halo(s, 2, 0.85, palette::gold);
}

}  // namespace

// The names come in the order that dialogsFamily's make produces them: 21 buttons, then 5 panels,
// then the nine single parts, 35 in all.
std::vector<std::string> dialogItems() {
    std::vector<std::string> items;
    for (auto& b : kButtons) items.push_back(b.item);
    for (auto& p : kPanels) items.push_back(p.item);
    for (const char* n : {"checkBox", "checkTick", "sliderTrack", "sliderKnob", "selectBar", "divider", "makerButton",
                          "snowFlake", "focusRing"})
        items.push_back(n);
    return items;
}

Family dialogsFamily() {
    Family f;
    f.name = "dialogs";
    f.about =
        "navy glass panels, labelled buttons, check box, slider, select bar, divider, maker's button, snowflake, focus "
        "ring";
    f.items = dialogItems();
    f.make = [] {
        std::vector<Picture> out;
        // Each button strip is 180 x 46, with the last argument set to 20 for every label.
        for (auto& b : kButtons) out.push_back(buttonStrip(b.item, b.text, 180, 46, 20));
        for (auto& p : kPanels) out.push_back(withPicture(p.item, p.w, p.h, drawPanel));
        out.push_back(withPicture("checkBox", 34, 34, drawCheckBox));
        out.push_back(withPicture("checkTick", 34, 34, drawTick));
        out.push_back(withPicture("sliderTrack", 300, 20, drawSliderTrack));
        out.push_back(withPicture("sliderKnob", 30, 38, drawKnob));
        out.push_back(withPicture("selectBar", 360, 34, drawSelectBar));
        out.push_back(withPicture("divider", 320, 14, drawDivider));
        out.push_back(makerButton());
        // The snowflake sheet holds six 12 x 12 cells, one for each rotation step. The focus ring
        // sheet below holds four 16 px cells, one per corner.
        Grid g{6, 1, 12, 12};
        Surface flakes = drawGrid(g, [](Surface& s, int c, int) { drawFlake(s, c); });
        out.push_back(picture("snowFlake", flakes));
        Grid ring{4, 1, 16, 16};
        Surface corners = drawGrid(ring, [](Surface& s, int c, int) { drawFocusCorner(s, c); });
        out.push_back(picture("focusRing", corners));
        return out;
    };
    return f;
}

}  // namespace art
