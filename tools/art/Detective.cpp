// The detective screen and the faces of the case: suspect portraits, the
// commissioner, clue cards, bubbles, the clue tray, the "Oops" panel, the
// capture stamp and the wanted posters of the vault levels.
#include <algorithm>
#include <cmath>

#include "Scenes.h"

namespace art {

namespace {

constexpr int kCommishW = 200, kCommishH = 230;
constexpr int kClueW = 130, kClueH = 100;
constexpr int kWantedW = 150, kWantedH = 210;

// Fades the bottom rows of a surface to transparent.
void fadeBottom(Surface& s, double from) {
    // fadeBottom works through a linear gradient that runs from opaque at y = from to clear at the
    // surface's bottom edge. Cairo pads gradients by default, so every row above `from` keeps
    // alpha 1 and stays unchanged. For the commissioner, from = 230 - 46 = 184, so a pixel at y =
    // 207 keeps half its alpha.
    cairo_t* cr = s.cr();
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, from, 0, s.height());
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    // DEST_IN keeps what is already drawn and multiplies it by the source alpha, so painting adds
    // no colour and only thins it. The save/restore pair puts the operator back to OVER for later
    // drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void drawCommissioner(Surface& s) {
    cairo_t* cr = s.cr();
    // The bust is centred on the 200-wide surface (x = 100) at y = 104, at scale 1.3. The same
    // centre and fade start are used by drawCat, so the two pictures line up.
    drawBust(cr, commissionerBust(), kCommishW / 2.0, 104, 1.3);
    fadeBottom(s, kCommishH - 46);
}

// The commissioner's cat in his cap (shown instead of him for the egg).
void drawCat(Surface& s) {
    cairo_t* cr = s.cr();
    cairo_save(cr);
    // Every cat coordinate below is relative to the head centre (100, 112), before the 1.3 scale.
    // The body's bottom edge at y = 110 lands at 112 + 143 = 255, past the 230-pixel height, so
    // the body runs off the bottom and is cut there.
    cairo_translate(cr, kCommishW / 2.0, 112);
    cairo_scale(cr, 1.3, 1.3);
    Rgb fur = hex(0xE09A4E), dark = hex(0xA8632A);
    // fill shades the current path with a gradient along the given line, from the colour mixed 25%
    // toward white down to 75% of its brightness. It keeps the path and then strokes a dark
    // outline 2 units wide, which the 1.3 scale widens. The pattern can be destroyed once it is
    // set, because the context holds its own reference.
    auto fill = [&](Rgb c, double x0, double y0, double x1, double y1) {
        cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
        Rgb hi = mix(c, {1, 1, 1}, 0.25), lo = scale(c, 0.75);
        cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColour(cr, hex(0x141628), 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    // Body.
    cairo_new_path(cr);
    cairo_move_to(cr, -60, 110);
    cairo_curve_to(cr, -58, 60, -40, 40, 0, 38);
    cairo_curve_to(cr, 40, 40, 58, 60, 60, 110);
    cairo_close_path(cr);
    fill(fur, -50, 40, 50, 110);
    // new_path clears the current point left by the previous stroke, so cairo_arc does not join a
    // line onto the ellipse. The scale applies only to the unit circle, which turns it into a 20 x
    // 24 belly patch. Restoring before the fill keeps the path in the cat's own coordinates.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 70);
    cairo_scale(cr, 20, 24);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, mix(palette::cream, fur, 0.3));
    cairo_fill(cr);
    // Ears.
    for (int sgn : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, sgn * 14, -24);
        cairo_line_to(cr, sgn * 34, -44);
        cairo_line_to(cr, sgn * 36, -8);
        cairo_close_path(cr);
        fill(fur, -30, -44, 30, -8);
        cairo_new_path(cr);
        cairo_move_to(cr, sgn * 20, -22);
        cairo_line_to(cr, sgn * 31, -36);
        cairo_line_to(cr, sgn * 32, -14);
        cairo_close_path(cr);
        setColour(cr, hex(0xF4A6B0));
        cairo_fill(cr);
    }
    // Head.
    cairo_new_path(cr);
    // The head is drawn after the ears so that it covers their bases.
    cairo_save(cr);
    cairo_scale(cr, 38, 32);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    fill(fur, -30, -30, 30, 30);
    // Stripes.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, i * 8, -31);
        cairo_line_to(cr, i * 6, -20);
    }
    setColour(cr, dark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Eyes, nose, mouth, whiskers.
    for (int sgn : {-1, 1}) {
        cairo_save(cr);
        // Each eye is a green 6 x 7 ellipse with a 1.8 x 6 slit pupil at the same centre. For
        // whisker k, the tip rises by 7 for each step of k while the root rises by only 3, so the
        // whiskers spread. For k = -1 the whisker runs from y 9 to y 1.
        cairo_translate(cr, sgn * 14, -2);
        cairo_scale(cr, 6, 7);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, hex(0x9CCC65));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, sgn * 14, -2);
        cairo_scale(cr, 1.8, 6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, hex(0x141628));
        cairo_fill(cr);
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, sgn * 16, 12 + k * 3);
            cairo_line_to(cr, sgn * 48, 8 + k * 7);
        }
        setColour(cr, palette::cream, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    polygon(cr, {{-4, 8}, {4, 8}, {0, 13}});
    setColour(cr, hex(0xE57373));
    cairo_fill(cr);
    cairo_move_to(cr, 0, 13);
    cairo_curve_to(cr, 0, 18, -6, 19, -8, 16);
    cairo_move_to(cr, 0, 13);
    cairo_curve_to(cr, 0, 18, 6, 19, 8, 16);
    setColour(cr, hex(0x141628));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // This restore ends the cat's transform, so the cap is placed in its own frame on the surface.
    cairo_restore(cr);
    // The commissioner's cap, tilted.
    Bust cap = commissionerBust();
    cap.faceW = 36;
    cap.faceH = 34;
    cairo_save(cr);
    // The cap sits 4 right of and 6 above the cat's head centre. It is turned 0.16 rad, which is
    // clockwise since cairo's y axis points down, and scaled by 1.25.
    cairo_translate(cr, kCommishW / 2.0 + 4, 112 - 6);
    cairo_rotate(cr, 0.16);
    cairo_scale(cr, 1.25, 1.25);
    drawHeadwear(cr, cap);
    cairo_restore(cr);
    fadeBottom(s, kCommishH - 46);
}

void drawClueCard(Surface& s, int c) {
    cairo_t* cr = s.cr();
    // The card is inset 2 px and is 124 x 93, which leaves space at the right and bottom. The last
    // argument differs per card, from 901 to 920.
    paperCard(cr, 2, 2, kClueW - 6, kClueH - 7, 6, 900 + c);
    // The figure in a round frame on the left.
    double cx = 46, cy = 50, r = 38;
    // Clipping to the radius-38 circle keeps the sky and the bust inside the frame. The sky is
    // asked to fill the whole card, but only the disc shows. The restore drops the clip before the
    // rim is stroked.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    nightSky(cr, kClueW, kClueH, mix(palette::indigo, palette::slateLight, 0.3), palette::indigo);
    drawBust(cr, clueBust(c), cx, cy - 17, 0.5);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, palette::goldShadow);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The clue number and note lines.
    Lettering l;
    l.type = Type::Serif;
    l.px = 15;
    l.fill = l.fillLow = hex(0x4A3518);
    l.shadow = 0;
    // The text column is centred at x = 105, to the right of the frame, which spans x 8 to 84.
    letter(cr, "Clue", 105, 28, Align::Centre, l);
    l.px = 26;
    l.fill = palette::alarm;
    l.fillLow = scale(palette::alarm, 0.7);
    letter(cr, std::to_string(c), 105, 58, Align::Centre, l);
    // Three note lines start at x = 90 at y 70, 77 and 84. The last one ends 10 px short, at x =
    // 110.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 90, 70 + i * 7);
        cairo_line_to(cr, 120 - (i == 2 ? 10 : 0), 70 + i * 7);
    }
    setColour(cr, hex(0x4A3518), 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A strip of tape at the top.
    cairo_save(cr);
    cairo_translate(cr, 70, 5);
    cairo_rotate(cr, -0.06);
    cairo_rectangle(cr, -16, -4, 32, 9);
    setColour(cr, palette::cream, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawHighlightFrame(Surface& s, double radius, Rgb colour) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    // The five strokes go from the widest and faintest (i = 4: width 7.6, alpha 0.16) to the crisp
    // outline (i = 0: width 2.5, alpha 0.95). Each glow rectangle is inset by 0.5·i on the left
    // and top and by 0.5·i + 2 on the right and bottom. So at i = 4 it spans x 4 to w - 4 and sits
    // inside the final 2 to w - 2 outline.
    for (int i = 4; i >= 0; --i) {
        roundedRect(cr, 2 + i * 0.5, 2 + i * 0.5, w - 4 - i, h - 4 - i, radius);
        setColour(cr, colour, i == 0 ? 0.95 : 0.16);
        cairo_set_line_width(cr, i == 0 ? 2.5 : 2 + i * 1.4);
        cairo_stroke(cr);
    }
    roundedRect(cr, 3, 3, w - 6, h - 6, radius);
    setColour(cr, colour, 0.1);
    cairo_fill(cr);
    // Corner twinkles.
    twinkle(cr, 6, 6, 9, 0.9, colour);
    twinkle(cr, w - 6, h - 6, 7, 0.7, colour);
}

void drawNotKnown(Surface& s) {
    // The unknown thief is a clue bust with the scarf removed and every colour set to dark
    // blue-grey, so only a silhouette shows. The large "?" is then centred across the thief width.
    Bust b = clueBust(1);
    b.redScarf = false;
    b.skin = hex(0x3A4060);
    b.hair = hex(0x2A2F48);
    b.clothes = hex(0x2A2F48);
    b.shirt = hex(0x2A2F48);
    portraitCard(s, b, 4242);
    Lettering l;
    l.type = Type::Serif;
    l.px = 64;
    l.outline = 2;
    letter(s.cr(), "?", kThiefW / 2.0, 118, Align::Centre, l);
}

void drawWanted(Surface& s, int n) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    paperCard(cr, 3, 3, w - 8, h - 9, 3, 700 + n);
    // Nail holes and a torn corner.
    for (double x : {12.0, w - 15}) {
        cairo_arc(cr, x, 11, 2.4, 0, 2 * M_PI);
        setColour(cr, palette::slateDark);
        cairo_fill(cr);
    }
    Lettering l;
    l.type = Type::Serif;
    l.px = 26;
    l.fill = hex(0x5A2A14);
    l.fillLow = hex(0x3A1A0A);
    l.shadow = 0;
    letter(cr, "WANTED", w / 2, 38, Align::Centre, l);
    // The portrait in an inked box.
    double px = 20, py = 46, pw = w - 42, ph = 112;
    cairo_save(cr);
    cairo_rectangle(cr, px, py, pw, ph);
    cairo_clip(cr);
    nightSky(cr, w, h, hex(0xD9C9A2), hex(0xB8A47A));
    // Any n of 1 or more draws that suspect's bust. Any other n, as with the -1 used for
    // iWanted-1, draws a brown silhouette with a cream "?".
    if (n >= 1) {
        Bust b = suspectBust(n);
        drawBust(cr, b, w / 2 - 1, py + 58, 0.8);
    } else {
        Bust b = clueBust(1);
        b.redScarf = false;
        b.skin = b.hair = b.clothes = b.shirt = hex(0x6B5A40);
        drawBust(cr, b, w / 2 - 1, py + 58, 0.8);
        // q is copied from l, so the "?" keeps the serif type and shadow 0 and changes only its
        // size and colour.
        Lettering q = l;
        q.px = 50;
        q.fill = q.fillLow = palette::cream;
        letter(cr, "?", w / 2, py + 78, Align::Centre, q);
    }
    // A sepia wash so the poster reads as print.
    cairo_rectangle(cr, px, py, pw, ph);
    cairo_set_source_rgba(cr, 0.55, 0.4, 0.2, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_rectangle(cr, px, py, pw, ph);
    setColour(cr, hex(0x3A1A0A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    l.px = 15;
    letter(cr, "REWARD", w / 2, py + ph + 17, Align::Centre, l);
    l.px = 20;
    l.fill = palette::goldShadow;
    l.fillLow = scale(palette::goldShadow, 0.7);
    letter(cr, "$ 5,000", w / 2, py + ph + 36, Align::Centre, l);
}

void drawBusted(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    cairo_save(cr);
    // The stamp is drawn around the surface centre, turned -0.2 rad. For 140 x 70 the outer frame
    // is about 117.6 x 42, and the text size is h · 0.34 = 23.8. The text is drawn at y = 23.8 ·
    // 0.36 ≈ 8.6 below the centre.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.2);
    Rgb red = palette::alarm;
    roundedRect(cr, -w * 0.42, -h * 0.3, w * 0.84, h * 0.6, 6);
    setColour(cr, red, 0.95);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRect(cr, -w * 0.42 + 5, -h * 0.3 + 5, w * 0.84 - 10, h * 0.6 - 10, 4);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Lettering l;
    l.type = Type::Serif;
    l.px = h * 0.34;
    l.fill = l.fillLow = red;
    l.shadow = 0;
    letter(cr, "BUSTED", 0, l.px * 0.36, Align::Centre, l);
    cairo_restore(cr);
    // Worn ink: knock out specks.
    Noise n(55);
    // DEST_OUT removes ink wherever a speck is painted, and each speck's alpha, from 0.4 to 1,
    // sets how much it removes. Each fill clears the path, so the next arc starts without a
    // joining line. The operator must go back to OVER afterwards or later drawing would erase.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int i = 0; i < 90; ++i) {
        cairo_arc(cr, n.range(0, w), n.range(0, h), n.range(0.5, 1.8), 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, n.range(0.4, 1));
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void drawTray(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    glassPanel(cr, 0, 0, w - 4, h - 4, 10, 0.75);
    // Five card slots: 14 px in, card width + 3 apart.
    for (int i = 0; i < 5; ++i) {
        // Slot i starts at 14 + i · 133. With the card's 2 px inset the last slot ends at 14 + 532
        // + 2 + 124 = 672. The dash is cleared after each stroke so that it does not leak into
        // later drawing.
        double x = 14 + i * (kClueW + 3);
        roundedRect(cr, x + 2, 16, kClueW - 6, kClueH - 7, 6);
        setColour(cr, palette::gold, 0.25);
        double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void drawOops(Surface& s) {
    cairo_t* cr = s.cr();
    double w = s.width(), h = s.height();
    glassPanel(cr, 0, 0, w - 6, h - 6);
    Lettering l;
    l.type = Type::Serif;
    l.px = 40;
    l.outline = 1.5;
    l.fill = mix(palette::alarm, palette::cream, 0.35);
    l.fillLow = palette::alarm;
    // The title is centred on the panel's width, w - 6, rather than on the surface. The gold rule
    // under it runs from x 40 to w - 46.
    letter(cr, "Oops!", (w - 6) / 2, 52, Align::Centre, l);
    cairo_move_to(cr, 40, 66);
    cairo_line_to(cr, w - 46, 66);
    setColour(cr, palette::gold, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace

// The items list gives the same 72 names, in the same order, as the pictures that make produces. A
// name added to one must be added to the other.
Family detectiveFamily() {
    Family f;
    f.name = "detective";
    f.about = "suspect portraits, the commissioner, clue cards, bubbles, tray, wanted posters, the capture stamp";
    for (int n = 1; n <= 20; ++n) f.items.push_back("iThief" + std::to_string(n));
    f.items.push_back("iThiefNotKnown");
    f.items.push_back("commissioner");
    f.items.push_back("iTavelEgg");
    for (int n = 1; n <= 20; ++n) f.items.push_back("iClue" + std::to_string(n));
    for (int n = 1; n <= 20; ++n) f.items.push_back("iWanted" + std::to_string(n));
    for (const char* n : {"iWanted-1", "clueRollover", "thiefHighlight", "infoBubbleSmall", "speechBubble",
                          "speechBubbleWide", "clueTray", "oopsPanel", "busted"})
        f.items.push_back(n);
    // make is stored as a lambda, so nothing is drawn until the family's make is called.
    f.make = [] {
        std::vector<Picture> out;
        for (int n = 1; n <= 20; ++n)
            out.push_back(withPicture("iThief" + std::to_string(n), kThiefW, kThiefH,
                                      [n](Surface& s) { portraitCard(s, suspectBust(n), 100 + n); }));
        out.push_back(withPicture("iThiefNotKnown", kThiefW, kThiefH, drawNotKnown));
        out.push_back(withPicture("commissioner", kCommishW, kCommishH, drawCommissioner));
        out.push_back(withPicture("iTavelEgg", kCommishW, kCommishH, drawCat));
        for (int c = 1; c <= 20; ++c)
            out.push_back(
                withPicture("iClue" + std::to_string(c), kClueW, kClueH, [c](Surface& s) { drawClueCard(s, c); }));
        for (int n = 1; n <= 20; ++n)
            out.push_back(
                withPicture("iWanted" + std::to_string(n), kWantedW, kWantedH, [n](Surface& s) { drawWanted(s, n); }));
        out.push_back(withPicture("iWanted-1", kWantedW, kWantedH, [](Surface& s) { drawWanted(s, -1); }));
        out.push_back(
            withPicture("clueRollover", kClueW, kClueH, [](Surface& s) { drawHighlightFrame(s, 7, palette::gold); }));
        out.push_back(withPicture("thiefHighlight", kThiefW, kThiefH,
                                  [](Surface& s) { drawHighlightFrame(s, 10, palette::calm); }));
        out.push_back(withPicture("infoBubbleSmall", 170, 100,
                                  [](Surface& s) { speechBubble(s.cr(), 4, 3, 160, 80, 30, 96, true); }));
        // The commissioner's bubbles: the tail points up-right toward his picture.
        out.push_back(withPicture("speechBubble", 440, 130,
                                  [](Surface& s) { speechBubble(s.cr(), 4, 4, 404, 118, 436, 20, false); }));
        out.push_back(withPicture("speechBubbleWide", 560, 150,
                                  [](Surface& s) { speechBubble(s.cr(), 4, 4, 524, 138, 556, 24, false); }));
        // The tray width follows the slot layout: 14 + 5 · 133 + 15 = 694 px. The extra 32 px of
        // height holds the slots' 16 px top offset.
        out.push_back(withPicture("clueTray", 14 + 5 * (kClueW + 3) + 15, kClueH + 32, drawTray));
        out.push_back(withPicture("oopsPanel", 420, 260, drawOops));
        out.push_back(withPicture("busted", 140, 70, drawBusted));
        return out;
    };
    return f;
}

}  // namespace art
