// Comic pages (the opening story, the page before a vault level and the
// solved case), the level-complete screen's commissioner, bubble and
// captions, its spark, and the tutorial's special-piece pictures.
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

// The card is drawn 8 px smaller than the page so that its shadow, offset by 3 px, still fits
// inside.
constexpr int kPageW = 640, kPageH = 420;
const Rgb kInk = hex(0x141628);

// Shared by the opening, vault and solved pages. solvedPage's pointing arm repeats the clothes
// colour 0x9A7B4F and skin 0xE8B48C so the arm matches the bust.
Bust detectiveBust() {
    Bust b;
    b.skin = hex(0xE8B48C);
    b.hair = hex(0x8A4F2A);
    b.hairStyle = Hair::Short;
    b.clothes = hex(0x9A7B4F);
    b.shirt = palette::cream;
    b.wear = Clothes::Coat;
    b.faceW = 29;
    b.faceH = 33;
    return b;
}

// A comic panel: clipped scene, ink border.
struct Panel {
    // Position and size in page coordinates.
    double x, y, w, h;
};

// page() calls this after all panel content is drawn, so the 3 px border covers the edges of the
// clipped scenes.
void panelFrame(cairo_t* cr, const Panel& p) {
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Translates to the panel so the sky helpers draw from the origin. The star count scales with
// area: the top panel, 612 x 190, gets 116280 / 1500 = 77 stars within the upper 60% of its
// height. Rooftops are added only when city is true, and each panel passes its own seed.
void panelSky(cairo_t* cr, const Panel& p, std::uint32_t seed, bool city) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    nightSky(cr, p.w, p.h, palette::night, mix(palette::indigo, palette::slateDark, 0.4));
    stars(cr, p.w, p.h * 0.6, int(p.w * p.h / 1500), seed);
    if (city) rooftops(cr, p.w, p.h * 0.5, p.h, mix(palette::night, palette::indigo, 0.6), 0.25, seed, 20, p.h * 0.4);
    cairo_restore(cr);
}

void caption(cairo_t* cr, double x, double y, double w, const std::vector<std::string>& lines) {
    double h = 10 + 17 * double(lines.size());
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, mix(palette::gold, palette::cream, 0.55));
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Lettering l;
    l.type = Type::SansBold;
    l.px = 13.5;
    l.fill = l.fillLow = kInk;
    l.shadow = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) letter(cr, lines[i], x + 8, y + 19 + 17 * double(i), Align::Left, l);
}

// The bubble height is 16 + 17 per line, and (tx, ty) is passed on to speechBubble. Lines are
// centred on x + w / 2, with baselines starting 22 px down.
void talk(cairo_t* cr, double x, double y, double w, double tx, double ty, const std::vector<std::string>& lines) {
    double h = 16 + 17 * double(lines.size());
    speechBubble(cr, x, y, w, h, tx, ty, false);
    Lettering l;
    l.type = Type::SansBold;
    l.px = 13.5;
    l.fill = l.fillLow = kInk;
    l.shadow = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        letter(cr, lines[i], x + w / 2, y + 22 + 17 * double(i), Align::Centre, l);
}

// A small running thief figure with a sack (facing right), feet at (x, y).
void runner(cairo_t* cr, double x, double y, double k) {
    // Scaling by k lets the figure be drawn in fixed units, with the feet at y = 0 and the head
    // circle reaching y = -79.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    Rgb suit = hex(0x4A5080);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each limb is stroked at once so its own width applies. pts must hold at least one point.
    auto stroke = [&](std::vector<Pt> pts, double w) {
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        setColour(cr, suit);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    // Two legs and then two arms.
    stroke({{0, -30}, {-10, -16}, {-20, -2}}, 7);
    stroke({{0, -30}, {10, -15}, {8, 0}}, 7);
    stroke({{2, -58}, {-12, -46}, {-18, -36}}, 6);
    stroke({{2, -58}, {16, -50}, {22, -58}}, 6);
    // Discards any leftover path before the torso is built.
    cairo_new_path(cr);
    cairo_move_to(cr, -6, -30);
    cairo_line_to(cr, 0, -62);
    cairo_line_to(cr, 10, -60);
    cairo_line_to(cr, 6, -30);
    cairo_close_path(cr);
    setColour(cr, suit);
    cairo_fill(cr);
    // The head reuses the suit colour that is still the source.
    cairo_arc(cr, 6, -70, 9, 0, 2 * M_PI);
    cairo_fill(cr);
    // The sack is an ellipse made by scaling a unit circle. The restore drops the scale but keeps
    // the path, so the fill uses the figure's transform.
    cairo_save(cr);
    cairo_translate(cr, -12, -62);
    cairo_scale(cr, 12, 14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, hex(0x8A6A44));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The highlight centre is moved toward the top-left, and the gradient darkens to 60% of c at the
// rim. fill_preserve keeps the circle for the thin ink outline.
void jewelDot(cairo_t* cr, double x, double y, double r, Rgb c) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, 0.5, x, y, r);
    Rgb hi = mix(c, {1, 1, 1}, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.6, c.g * 0.6, c.b * 0.6);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, kInk, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Draws a translucent shadow card and the cream page, then lays out the panels. The top panel is
// 612 x 190. The two bottom panels are each 612 / 2 - 5 = 301 wide and 192 high, with a 10 px gap,
// so c starts at x = 10 + 306 + 5 = 321. Frames are stroked only after the callback returns.
void page(Surface& s, const std::function<void(cairo_t*, const Panel&, const Panel&, const Panel&)>& draw) {
    cairo_t* cr = s.cr();
    roundedRect(cr, 3, 3, kPageW - 8, kPageH - 8, 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    roundedRect(cr, 0, 0, kPageW - 8, kPageH - 8, 8);
    setColour(cr, palette::cream);
    cairo_fill(cr);
    Panel a{10, 10, kPageW - 28, 190}, b{10, 210, (kPageW - 28) / 2.0 - 5, kPageH - 228},
        c{10 + (kPageW - 28) / 2.0 + 5, 210, (kPageW - 28) / 2.0 - 5, kPageH - 228};
    draw(cr, a, b, c);
    for (auto& p : {a, b, c}) panelFrame(cr, p);
}

// Clips add up, so every caller wraps a panel in save and restore; without that, a later panel
// would be clipped to the earlier one as well.
void clip(cairo_t* cr, const Panel& p) {
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_clip(cr);
}

// Each panel is drawn in its own save, clip and restore block, with positions given relative to
// the panel origin.
void opening1(Surface& s) {
    page(s, [](cairo_t* cr, const Panel& a, const Panel& b, const Panel& c) {
        cairo_save(cr);
        clip(cr, a);
        panelSky(cr, a, 11, true);
        moon(cr, a.x + 520, a.y + 50, 26);
        runner(cr, a.x + 330, a.y + 170, 1.6);
        jewelDot(cr, a.x + 380, a.y + 90, 6, palette::ruby);
        twinkle(cr, a.x + 380, a.y + 90, 12, 0.9);
        caption(cr, a.x + 10, a.y + 10, 330,
                {"Brisklane, midnight. The Lantern Gang", "strikes again: the museum's rubies are gone!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, b);
        panelSky(cr, b, 12, false);
        drawBust(cr, commissionerBust(), b.x + 70, b.y + 120, 0.95);
        talk(cr, b.x + 120, b.y + 14, 172, b.x + 110, b.y + 110,
             {"Another vault emptied!", "I need a sharp young", "detective. You!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, c);
        panelSky(cr, c, 13, true);
        drawBust(cr, detectiveBust(), c.x + 220, c.y + 120, 0.95);
        talk(cr, c.x + 12, c.y + 20, 166, c.x + 190, c.y + 110, {"Leave it to me,", "Commissioner!"});
        cairo_restore(cr);
    });
}

// All five chain stones index palette::jewel[1]. The links are stroked before the stones so the
// stones cover the link ends.
void opening2(Surface& s) {
    page(s, [](cairo_t* cr, const Panel& a, const Panel& b, const Panel& c) {
        cairo_save(cr);
        clip(cr, a);
        panelSky(cr, a, 21, false);
        // A chain of jewels joined by gold links.
        const int codes[] = {1, 1, 1, 1, 1};
        Pt at[5] = {{150, 120}, {210, 100}, {270, 125}, {330, 100}, {390, 120}};
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, a.x + at[i].x, a.y + at[i].y);
            cairo_line_to(cr, a.x + at[i + 1].x, a.y + at[i + 1].y);
        }
        setColour(cr, palette::gold);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The stones are drawn after the links so they cover the link ends.
        for (int i = 0; i < 5; ++i) jewelDot(cr, a.x + at[i].x, a.y + at[i].y, 17, palette::jewel[codes[i]]);
        jewelDot(cr, a.x + 470, a.y + 110, 17, palette::sapphire);
        jewelDot(cr, a.x + 520, a.y + 140, 17, palette::emerald);
        caption(cr, a.x + 10, a.y + 10, 380,
                {"Link jewels of one colour into a chain to win",
                 "back the stolen treasure. Longer chains, bigger hauls!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, b);
        panelSky(cr, b, 22, true);
        runner(cr, b.x + 150, b.y + 170, 1.3);
        // Six faint dots behind the runner, alternating 6 px in height.
        for (int i = 0; i < 6; ++i) {
            cairo_arc(cr, b.x + 40 + i * 18, b.y + 168 - (i % 2) * 6, 3, 0, 2 * M_PI);
            setColour(cr, palette::cream, 0.4);
            cairo_fill(cr);
        }
        caption(cr, b.x + 8, b.y + 8, 280, {"But hurry: the thief runs for his vault!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, c);
        panelSky(cr, c, 23, false);
        paperCard(cr, c.x + 40, c.y + 60, 110, 80, 6, 5);
        // The clue bust is scaled to 0.42 to sit on the paper card.
        drawBust(cr, clueBust(2), c.x + 95, c.y + 96, 0.42);
        drawBust(cr, suspectBust(3), c.x + 230, c.y + 110, 0.8);
        caption(cr, c.x + 8, c.y + 8, 280,
                {"Every win brings a clue. Match the clues", "to the suspects and unmask the thief!"});
        cairo_restore(cr);
    });
}

// Six dark silhouettes 100 px apart (x = 60 to 560): clueBust(1) with every colour set to one tone
// and the scarf removed, each overlaid with a "?" at the same x.
void vaultPage(Surface& s) {
    page(s, [](cairo_t* cr, const Panel& a, const Panel& b, const Panel& c) {
        cairo_save(cr);
        clip(cr, a);
        panelSky(cr, a, 31, true);
        for (int i = 0; i < 6; ++i) {
            Bust q = clueBust(1);
            q.redScarf = false;
            q.skin = q.hair = q.clothes = q.shirt = hex(0x2A2F48);
            drawBust(cr, q, a.x + 60 + i * 100, a.y + 110, 0.75);
            Lettering l;
            l.type = Type::Serif;
            l.px = 40;
            l.outline = 1.5;
            letter(cr, "?", a.x + 60 + i * 100, a.y + 124, Align::Centre, l);
        }
        caption(cr, a.x + 10, a.y + 10, 300, {"Five clues, six suspects..."});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, b);
        panelSky(cr, b, 32, false);
        drawBust(cr, commissionerBust(), b.x + 70, b.y + 120, 0.95);
        talk(cr, b.x + 118, b.y + 14, 174, b.x + 110, b.y + 100,
             {"The gang's hideout", "is close. Name the", "thief, detective!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, c);
        panelSky(cr, c, 33, true);
        drawBust(cr, detectiveBust(), c.x + 220, c.y + 120, 0.95);
        talk(cr, c.x + 12, c.y + 20, 170, c.x + 190, c.y + 100, {"One of them has", "our treasure..."});
        cairo_restore(cr);
    });
}

// The arm is stroked twice, 19 px in ink and then 15 px in coat colour, leaving a 2 px ink
// outline. The finger repeats this with widths 7 and 4.
void solvedPage(Surface& s) {
    page(s, [](cairo_t* cr, const Panel& a, const Panel& b, const Panel& c) {
        cairo_save(cr);
        clip(cr, a);
        panelSky(cr, a, 41, true);
        drawBust(cr, detectiveBust(), a.x + 120, a.y + 110, 0.95);
        // A pointing arm toward the right.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, a.x + 160, a.y + 165);
            cairo_line_to(cr, a.x + 250, a.y + 124);
            setColour(cr, pass ? hex(0x9A7B4F) : kInk);
            cairo_set_line_width(cr, pass ? 15 : 19);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        cairo_arc(cr, a.x + 258, a.y + 120, 8, 0, 2 * M_PI);
        setColour(cr, hex(0xE8B48C));
        cairo_fill_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, a.x + 264, a.y + 117);
        cairo_line_to(cr, a.x + 282, a.y + 111);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        cairo_move_to(cr, a.x + 264, a.y + 117);
        cairo_line_to(cr, a.x + 282, a.y + 111);
        setColour(cr, hex(0xE8B48C));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        Lettering big;
        big.type = Type::Serif;
        big.px = 54;
        big.outline = 2.5;
        big.fill = mix(palette::gold, palette::cream, 0.5);
        letter(cr, "It was you!", a.x + 430, a.y + 120, Align::Centre, big);
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, b);
        panelSky(cr, b, 42, true);
        // The vault door bursting open.
        cairo_arc(cr, b.x + 150, b.y + 110, 70, 0, 2 * M_PI);
        setColour(cr, palette::steelDark);
        cairo_fill_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_arc(cr, b.x + 150, b.y + 110, 50, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(b.x + 150, b.y + 110, 4, b.x + 150, b.y + 110, 50);
        cairo_pattern_add_color_stop_rgb(g, 0, palette::cream.r, palette::cream.g, palette::cream.b);
        cairo_pattern_add_color_stop_rgb(g, 1, palette::gold.r, palette::gold.g, palette::gold.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 7; ++i) jewelDot(cr, b.x + 110 + i * 13, b.y + 120 + (i % 2) * 8, 6, palette::jewel[1 + i]);
        caption(cr, b.x + 8, b.y + 8, 200, {"The police raid the vault!"});
        cairo_restore(cr);
        cairo_save(cr);
        clip(cr, c);
        panelSky(cr, c, 43, false);
        drawBust(cr, commissionerBust(), c.x + 220, c.y + 120, 0.95);
        talk(cr, c.x + 12, c.y + 16, 170, c.x + 186, c.y + 96, {"Splendid work!", "Now win back every", "last jewel!"});
        cairo_restore(cr);
    });
}

// Fourteen wedges of 0.12 rad each, all centred at (w / 2, 0.42 h), are filled as one path with a
// gold gradient that fades out. The DEST_IN paint then scales the existing alpha by a vertical
// ramp: fully kept above h - 50 and fading to zero at the bottom, so 180 to 230 for a height of
// 230. The operator is set back to OVER afterwards for later drawing on this context.
void drawCompleteCommish(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // Gold rays behind him.
    for (int i = 0; i < 14; ++i) {
        double a0 = 2 * M_PI * i / 14, a1 = a0 + 0.12;
        cairo_move_to(cr, w / 2, h * 0.42);
        cairo_arc(cr, w / 2, h * 0.42, w * 0.6, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.42, 10, w / 2, h * 0.42, w * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, palette::gold.r, palette::gold.g, palette::gold.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, palette::gold.r, palette::gold.g, palette::gold.b, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Bust pleased = commissionerBust();
    pleased.smile = true;
    drawBust(cr, pleased, w / 2, 100, 1.25);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, h - 50, 0, h);
    cairo_pattern_add_color_stop_rgba(f, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(f, 1, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, f);
    cairo_paint(cr);
    cairo_pattern_destroy(f);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Centred horizontally, with the baseline 15 px below the vertical middle.
void drawCaption(Surface& s, const std::string& text, Rgb top) {
    Lettering l;
    l.type = Type::Serif;
    l.px = 44;
    l.outline = 2.5;
    l.fill = top;
    l.fillLow = palette::goldShadow;
    letter(s.cr(), text, s.width() / 2.0, s.height() / 2.0 + 15, Align::Centre, l);
}

void drawSpark(Surface& s, int f, int frames) {
    double t = double(f) / (frames - 1);
    double r = 11 * (0.55 + 0.45 * std::sin(M_PI * (0.3 + 0.7 * t)));
    cairo_t* cr = s.cr();
    twinkle(cr, 12, 12, r, 1.0 - 0.5 * t, palette::gold);
    cairo_arc(cr, 12, 12, 2.2, 0, 2 * M_PI);
    setColour(cr, palette::cream, 1 - 0.5 * t);
    cairo_fill(cr);
}

// Tutorial pieces, 90 x 90: 0 crystal, 1 rainbow jewel, 2 pair-source tile,
// 3 jewel with the slow-thief stopwatch, 4 rock.
void drawPiece(Surface& s, int f) {
    // c is the centre of the 90 px cell. Any f other than 0 to 3 draws the rock.
    cairo_t* cr = s.cr();
    double c = 45;
    switch (f) {
    case 0: {
        std::vector<Pt> d = {{c - 30, c - 8}, {c - 16, c - 28}, {c + 16, c - 28}, {c + 30, c - 8}, {c, c + 32}};
        polygon(cr, d);
        cairo_pattern_t* g = cairo_pattern_create_linear(c - 30, c - 30, c + 30, c + 30);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 0.75, 0.9, 1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.6, 0.7, 0.95);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, hex(0x5A8AB8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Five facet lines in hues 0, 70, 140, 210 and 280 at 60% alpha.
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, c - 16 + i * 8, c - 28);
            cairo_line_to(cr, c - 6 + i * 3, c - 8);
            cairo_line_to(cr, c, c + 32);
            setColour(cr, hsv(i * 70, 0.5, 1), 0.6);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, c - 30, c - 8);
        cairo_line_to(cr, c + 30, c - 8);
        setColour(cr, hex(0x5A8AB8));
        cairo_stroke(cr);
        twinkle(cr, c - 12, c - 20, 12, 0.9);
        break;
    }
    case 1: {
        cairo_arc(cr, c, c, 30, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_linear(c - 30, c - 30, c + 30, c + 30);
        // Seven stops with hues 0 to 330 in 55° steps.
        for (int i = 0; i <= 6; ++i) {
            Rgb h = hsv(i * 55, 0.75, 1);
            cairo_pattern_add_color_stop_rgb(g, i / 6.0, h.r, h.g, h.b);
        }
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, kInk, 0.7);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, c - 10, c - 11, 9, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill(cr);
        break;
    }
    case 2: {
        roundedRect(cr, c - 28, c - 36, 56, 72, 8);
        cairo_pattern_t* g = cairo_pattern_create_linear(c - 28, c - 36, c + 28, c + 36);
        Rgb a = mix(palette::slateLight, palette::cream, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(g, 1, palette::slateDark.r, palette::slateDark.g, palette::slateDark.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, kInk, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // With y pointing down, the arc from 0.75π to 1.75π covers the upper-left half, filled
        // ruby. The next arc covers the lower-right half in sapphire, and a gold ring is drawn
        // over the seam.
        cairo_arc(cr, c, c, 18, M_PI * 0.75, M_PI * 1.75);
        cairo_close_path(cr);
        setColour(cr, palette::ruby);
        cairo_fill(cr);
        cairo_arc(cr, c, c, 18, M_PI * 1.75, M_PI * 2.75);
        cairo_close_path(cr);
        setColour(cr, palette::sapphire);
        cairo_fill(cr);
        cairo_arc(cr, c, c, 18, 0, 2 * M_PI);
        setColour(cr, palette::gold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        break;
    }
    case 3: {
        jewelDot(cr, c - 4, c + 4, 26, palette::emerald);
        // A stopwatch at the upper right: a cream face with a gold rim, two ink hands and a gold
        // crown above it.
        cairo_arc(cr, c + 20, c - 20, 15, 0, 2 * M_PI);
        setColour(cr, palette::cream);
        cairo_fill_preserve(cr);
        setColour(cr, palette::gold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, c + 20, c - 20);
        cairo_line_to(cr, c + 20, c - 31);
        cairo_move_to(cr, c + 20, c - 20);
        cairo_line_to(cr, c + 13, c - 16);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, c + 17, c - 39, 6, 4);
        setColour(cr, palette::gold);
        cairo_fill(cr);
        break;
    }
    default: {
        std::vector<Pt> rock = {{c - 28, c + 6},  {c - 20, c - 22}, {c + 4, c - 30}, {c + 26, c - 14},
                                {c + 30, c + 14}, {c + 8, c + 30},  {c - 18, c + 26}};
        polygon(cr, rock);
        cairo_pattern_t* g = cairo_pattern_create_linear(c - 30, c - 30, c + 30, c + 30);
        cairo_pattern_add_color_stop_rgb(g, 0, palette::rockLight.r, palette::rockLight.g, palette::rockLight.b);
        cairo_pattern_add_color_stop_rgb(g, 1, palette::rockDark.r, palette::rockDark.g, palette::rockDark.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, kInk, 0.8);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Crack lines over the rock.
        cairo_move_to(cr, c - 6, c - 26);
        cairo_line_to(cr, c, c - 6);
        cairo_line_to(cr, c - 12, c + 10);
        cairo_move_to(cr, c, c - 6);
        cairo_line_to(cr, c + 16, c + 4);
        setColour(cr, kInk, 0.7);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        break;
    }
    }
    // The shadow is made from this cell's surface only, so it stays inside the 90 x 90 cell.
    dropShadow(s, 2, 3, 3, 0.5);
}

}  // namespace

// The names in items follow the same order as the pictures that make pushes. The spark sheet is 6
// x 24 = 144 px wide and the piece sheet 5 x 90 = 450 px.
Family comicsFamily() {
    Family f;
    f.name = "comics";
    f.about = "comic pages, the level-complete commissioner, bubble, captions and spark, the tutorial's pieces";
    f.items = {"comicOpening1",  "comicOpening2",   "comicVault",      "comicSolved", "completeCommish",
               "completeBubble", "captionComplete", "captionCaptured", "levelSpark",  "specialPieces"};
    f.make = [] {
        std::vector<Picture> out;
        out.push_back(withPicture("comicOpening1", kPageW, kPageH, opening1));
        out.push_back(withPicture("comicOpening2", kPageW, kPageH, opening2));
        out.push_back(withPicture("comicVault", kPageW, kPageH, vaultPage));
        out.push_back(withPicture("comicSolved", kPageW, kPageH, solvedPage));
        out.push_back(withPicture("completeCommish", 296, 230, drawCompleteCommish));
        out.push_back(withPicture("completeBubble", 346, 160,
                                  [](Surface& s) { speechBubble(s.cr(), 4, 6, 318, 140, 344, 40, false); }));
        out.push_back(withPicture("captionComplete", 340, 150, [](Surface& s) {
            drawCaption(s, "Level complete!", mix(palette::gold, palette::cream, 0.55));
        }));
        out.push_back(withPicture("captionCaptured", 340, 150, [](Surface& s) {
            drawCaption(s, "Thief captured!", mix(palette::gold, palette::cream, 0.55));
        }));
        Grid sg{6, 1, 24, 24};
        Surface sparks = drawGrid(sg, [](Surface& s, int c, int) { drawSpark(s, c, 6); });
        out.push_back(picture("levelSpark", sparks));
        Grid pg{5, 1, 90, 90};
        Surface pieces = drawGrid(pg, [](Surface& s, int c, int) { drawPiece(s, c); });
        out.push_back(picture("specialPieces", pieces));
        return out;
    };
    return f;
}

}  // namespace art
