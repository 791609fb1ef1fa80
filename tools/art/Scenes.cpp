// Lettering, glass panels, button strips and the night city (see Scenes.h).
#include "Scenes.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace art {

namespace {

// Faces are resolved per call and released at once, so nothing outlives the
// tool's fontconfig shutdown at exit.
std::unique_ptr<FontFace> faceOf(Type t) {
    // Serif always passes true as the second argument, while Sans passes true only for
    // Type::SansBold.
    if (t == Type::Serif) return std::make_unique<FontFace>("Liberation Serif", true);
    return std::make_unique<FontFace>("Liberation Sans", t == Type::SansBold);
}

// Sets the type on cr; the returned face must outlive the drawing.
std::unique_ptr<FontFace> useType(cairo_t* cr, const Lettering& l) {
    // Sets the face, size l.px, grey antialiasing and no hinting on cr. cairo_set_font_options
    // takes its own copy of the options, so o can be destroyed at once. The caller keeps the
    // returned face alive while it draws.
    auto face = faceOf(l.type);
    cairo_set_font_face(cr, face->face());
    cairo_set_font_size(cr, l.px);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
    return face;
}

}  // namespace

double textWidth(cairo_t* cr, const std::string& text, const Lettering& l) {
    // The save/restore keeps the font settings from leaking into cr. The face is released only
    // when the function returns, after cairo_restore. The result is the advance width, so trailing
    // spaces count towards it.
    cairo_save(cr);
    auto face = useType(cr, l);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

double letter(cairo_t* cr, const std::string& text, double x, double y, Align align, const Lettering& l) {
    double w = textWidth(cr, text, l);
    // For Centre, a 100 px wide text at x 0 starts at −50. For Right, and any value that is
    // neither Left nor Centre, it ends at x.
    double x0 = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    cairo_save(cr);
    auto face = useType(cr, l);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y);
    cairo_text_path(cr, text.c_str());
    // The glyph outline is copied once and appended again for the shadow, the outline and the
    // fill, so the text is laid out only once.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    if (l.shadow > 0) {
        // A soft shadow: the path drawn a few times around a small offset.
        for (int i = 0; i < 6; ++i) {
            // Six shadow copies sit on a ring of radius 0.04·px + 0.6 around an offset of (0.05·px
            // + 1, 0.06·px + 1), each at alpha shadow / 4. For px 40 the ring has radius 2.2
            // around (3, 3.4), and the overlapping copies add up to a darker core.
            double a = M_PI * 2 * i / 6, r = l.px * 0.04 + 0.6;
            cairo_save(cr);
            cairo_translate(cr, l.px * 0.05 + 1 + r * std::cos(a), l.px * 0.06 + 1 + r * std::sin(a));
            cairo_append_path(cr, path);
            cairo_set_source_rgba(cr, 0, 0, 0, l.shadow / 4);
            if (l.outline > 0) {
                cairo_set_line_width(cr, l.outline * 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
            }
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
    if (l.outline > 0) {
        cairo_append_path(cr, path);
        setColour(cr, l.outlineColour);
        // The stroke is twice outline wide, centred on the glyph edge. The fill drawn next covers
        // the inner half, leaving outline px visible outside the glyph.
        cairo_set_line_width(cr, l.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_append_path(cr, path);
    // The gradient runs from fill, 0.75·px above the baseline, down to fillLow at the baseline.
    // Pad extend keeps fillLow on descenders and fill above the cap area.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - l.px * 0.75, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, l.fill.r, l.fill.g, l.fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1, l.fillLow.r, l.fillLow.g, l.fillLow.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_path_destroy(path);
    cairo_restore(cr);
    return w;
}

void glassPanel(cairo_t* cr, double x, double y, double w, double h, double r, double opacity) {
    cairo_save(cr);
    // Soft shadow below.
    for (int i = 4; i >= 1; --i) {
        roundedRect(cr, x + 2 + i * 0.6, y + 3 + i * 0.8, w, h, r + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
        cairo_fill(cr);
    }
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    Rgb top = mix(palette::indigo, palette::night, 0.35), bottom = palette::night;
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, opacity);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, opacity);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Gloss across the upper part, lit from the top left.
    cairo_save(cr);
    roundedRect(cr, x + 3, y + 3, w - 6, h - 6, std::max(1.0, r - 3));
    cairo_clip(cr);
    cairo_pattern_t* gl = cairo_pattern_create_linear(x, y, x + w * 0.45, y + std::min(h, 160.0));
    cairo_pattern_add_color_stop_rgba(gl, 0, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(gl, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, gl);
    cairo_paint(cr);
    cairo_pattern_destroy(gl);
    cairo_restore(cr);
    // Gold border, 2 px, lighter at the top left.
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    cairo_pattern_t* b = cairo_pattern_create_linear(x, y, x + w, y + h);
    Rgb hi = mix(palette::gold, palette::cream, 0.35);
    cairo_pattern_add_color_stop_rgb(b, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(b, 0.5, palette::gold.r, palette::gold.g, palette::gold.b);
    cairo_pattern_add_color_stop_rgb(b, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
    cairo_set_source(cr, b);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(b);
    // A faint inner line for depth.
    roundedRect(cr, x + 3.5, y + 3.5, w - 7, h - 7, std::max(1.0, r - 3.5));
    setColour(cr, palette::gold, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paperCard(cairo_t* cr, double x, double y, double w, double h, double r, std::uint32_t seed) {
    cairo_save(cr);
    // The shadow sits 2 px right and 3 px down, at 0.35 alpha.
    roundedRect(cr, x + 2, y + 3, w, h, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    Rgb a = palette::cream, b = mix(palette::cream, palette::goldShadow, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // cairo_fill_preserve leaves the card's path for cairo_clip, so the speckles stay inside its
    // rounded corners.
    cairo_clip(cr);
    Noise n(seed);
    // One 1 px speckle per 30 px² of card: a 300 x 200 card gets 2000.
    for (int i = 0; i < int(w * h / 30); ++i) {
        cairo_rectangle(cr, x + n.range(0, w), y + n.range(0, h), 1, 1);
        cairo_set_source_rgba(cr, 0.45, 0.3, 0.1, n.range(0.03, 0.09));
        cairo_fill(cr);
    }
    // Restoring drops the clip before the border. The 0.5 inset puts the 1 px line on the pixel
    // grid.
    cairo_restore(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    setColour(cr, palette::goldShadow, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void speechBubble(cairo_t* cr, double x, double y, double w, double h, double tx, double ty, bool glass) {
    cairo_save(cr);
    // For h = 30 the radius is 12. Tall bubbles are capped at 18.
    double r = std::min(18.0, h / 2.5);
    // The tail's base sits on the edge nearest the tip.
    double cx = std::clamp(tx, x + r + 14, x + w - r - 14), cy = std::clamp(ty, y + r + 10, y + h - r - 10);
    // The tail points up or down when the tip lies above or below the box. Otherwise it goes on
    // the right edge if tx is beyond x + w, and on the left edge in every other case, including a
    // tip inside the box.
    bool vertical = ty > y + h || ty < y;
    auto body = [&](double ox, double oy) {
        cairo_new_path(cr);
        roundedRect(cr, x + ox, y + oy, w, h, r);
        cairo_new_sub_path(cr);
        if (vertical) {
            double by = ty > y + h ? y + h - 1 : y + 1;
            cairo_move_to(cr, cx - 12 + ox, by + oy);
            cairo_line_to(cr, tx + ox, ty + oy);
            cairo_line_to(cr, cx + 10 + ox, by + oy);
        } else {
            double bx = tx > x + w ? x + w - 1 : x + 1;
            cairo_move_to(cr, bx + ox, cy - 10 + oy);
            cairo_line_to(cr, tx + ox, ty + oy);
            cairo_line_to(cr, bx + ox, cy + 8 + oy);
        }
        cairo_close_path(cr);
    };
    // Winding fill merges the body and the tail subpath into one filled shape, whichever way each
    // is wound.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    body(3, 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    body(0, 0);
    if (glass) {
        Rgb t = mix(palette::indigo, palette::night, 0.3);
        cairo_set_source_rgba(cr, t.r, t.g, t.b, 0.9);
    } else {
        setColour(cr, palette::cream);
    }
    cairo_fill_preserve(cr);
    setColour(cr, glass ? palette::gold : palette::goldShadow);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Cover the seam between tail and body.
    roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1);
    if (glass) {
        Rgb t = mix(palette::indigo, palette::night, 0.3);
        cairo_set_source_rgba(cr, t.r, t.g, t.b, 1);
    } else {
        setColour(cr, palette::cream);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

Picture buttonStrip(const std::string& name, const std::string& label, int w, int h, double px) {
    Grid g{kButtonFrames, 1, w, h};
    // The lambda captures label, w and h by reference. drawGrid is called right here, so they are
    // alive while it runs.
    Surface s = drawGrid(g, [&](Surface& cell, int f, int) {
        cairo_t* cr = cell.cr();
        // Frame 2 is pushed down 1 px, has a lighter shadow, a reversed gradient and no gloss.
        // Frames 1 and 2 get the gold glow. Frame 3 gets a slate rim, a faint gloss and a grey
        // label. Any other index looks like frame 0.
        double dy = f == 2 ? 1 : 0;
        double bx = 3, by = 2 + dy, bw = w - 7, bh = h - 6;
        if (f == 1 || f == 2) {
            // The hover glow.
            for (int i = 3; i >= 1; --i) {
                roundedRect(cr, bx - i, by - i, bw + 2 * i, bh + 2 * i, 9 + i);
                setColour(cr, palette::gold, 0.12);
                cairo_fill(cr);
            }
        }
        // Subtracting dy keeps the shadow at by + 2.5 − dy = 4.5 in every frame, so only the body
        // moves when pressed.
        roundedRect(cr, bx + 1.5, by + 2.5 - dy, bw, bh, 9);
        cairo_set_source_rgba(cr, 0, 0, 0, f == 2 ? 0.15 : 0.4);
        cairo_fill(cr);
        roundedRect(cr, bx, by, bw, bh, 9);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, by, 0, by + bh);
        Rgb top = f == 1 ? mix(palette::indigo, palette::slateDark, 0.6) : palette::indigo;
        Rgb bottom = palette::night;
        if (f == 2) std::swap(top, bottom);
        cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        Rgb rim = f == 3 ? palette::slateLight : f == 1 ? mix(palette::gold, palette::cream, 0.4) : palette::gold;
        setColour(cr, rim);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Gloss on the top half.
        if (f != 2) {
            roundedRect(cr, bx + 3, by + 3, bw - 6, bh / 2 - 2, 6);
            cairo_set_source_rgba(cr, 1, 1, 1, f == 3 ? 0.03 : 0.08);
            cairo_fill(cr);
        }
        Lettering l;
        l.type = Type::Serif;
        l.px = px;
        l.shadow = 0.7;
        if (f == 3) l.fill = l.fillLow = mix(palette::slateLight, palette::night, 0.2);
        else if (f == 1 || f == 2) {
            l.fill = palette::cream;
            l.fillLow = palette::gold;
        } else {
            l.fill = mix(palette::gold, palette::cream, 0.3);
            l.fillLow = palette::goldShadow;
        }
        // Shrink long labels to fit.
        double tw = textWidth(cr, label, l);
        // Labels wider than the body minus 16 px are scaled down. For bw = 193 and a 200 px label,
        // px shrinks by 177/200 = 0.885.
        if (tw > bw - 16) l.px *= (bw - 16) / tw;
        // The body's centre is bx + bw/2 = 3 + (w − 7)/2 = w/2 − 0.5. Adding 0.34·px to the
        // vertical middle lowers the baseline so the letters look centred.
        letter(cr, label, w / 2.0 - 0.5, by + bh / 2 + l.px * 0.34, Align::Centre, l);
    });
    return picture(name, s);
}

void nightSky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void stars(cairo_t* cr, double w, double h, int count, std::uint32_t seed) {
    Noise n(seed);
    for (int i = 0; i < count; ++i) {
        // Multiplying two draws pulls y towards the top. The alpha then drops by up to 70 % with
        // depth: a star at y = h keeps only 30 % of a.
        double x = n.range(0, w), y = n.range(0, h) * n.range(0.3, 1), r = n.range(0.4, 1.3), a = n.range(0.3, 0.9);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColour(cr, palette::cream, a * (1 - y / h * 0.7));
        cairo_fill(cr);
        if (n.next() < 0.05) twinkle(cr, x, y, 5, 0.6);
    }
}

void moon(cairo_t* cr, double x, double y, double r) {
    cairo_save(cr);
    // The glow fades from 0.22 alpha at the moon's edge to nothing at 4r. The body's light centre
    // is shifted up and left.
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r, x, y, r * 4);
    cairo_pattern_add_color_stop_rgba(glow, 0, palette::cream.r, palette::cream.g, palette::cream.b, 0.22);
    cairo_pattern_add_color_stop_rgba(glow, 1, palette::cream.r, palette::cream.g, palette::cream.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, r * 4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_pattern_t* body = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
    Rgb a = palette::cream, b = mix(palette::cream, palette::gold, 0.35);
    cairo_pattern_add_color_stop_rgb(body, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(body, 1, b.r, b.g, b.b);
    cairo_set_source(cr, body);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
    // Craters.
    const double c[][3] = {{0.3, -0.2, 0.18}, {-0.25, 0.3, 0.12}, {0.1, 0.45, 0.09}, {-0.4, -0.35, 0.08}};
    for (auto& k : c) {
        cairo_arc(cr, x + k[0] * r, y + k[1] * r, k[2] * r, 0, 2 * M_PI);
        setColour(cr, palette::goldShadow, 0.18);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::vector<Window> rooftops(cairo_t* cr, double w, double y0, double h, Rgb colour, double windowChance,
                             std::uint32_t seed, double minH, double maxH) {
    Noise n(seed);
    std::vector<Window> lit;
    // Buildings start at x −10 so the left edge has no gap. They are added until x reaches w, with
    // gaps of −4..6 px, so neighbours may overlap.
    double x = -10;
    while (x < w) {
        // Buildings stand on the bottom edge, and their tops are y0 + (maxH − bh): with y0 300,
        // minH 40 and maxH 120, bh = 40 gives 380.
        double bw = n.range(50, 120), bh = n.range(minH, maxH), top = y0 + (maxH - bh);
        // int() turns the draw into 0..3. 1 is a gable, 2 a rounded roof, and 0 and 3 both give a
        // flat top.
        int roof = int(n.range(0, 4));
        cairo_new_path(cr);
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x, top);
        if (roof == 1) {  // gable
            cairo_line_to(cr, x + bw / 2, top - bw * 0.3);
            cairo_line_to(cr, x + bw, top);
        } else if (roof == 2) {  // dome or rounded roof
            cairo_curve_to(cr, x, top - bw * 0.35, x + bw, top - bw * 0.35, x + bw, top);
        } else {
            cairo_line_to(cr, x + bw, top);
        }
        cairo_line_to(cr, x + bw, h);
        cairo_close_path(cr);
        setColour(cr, colour);
        cairo_fill(cr);
        // Chimneys and pipes.
        if (n.next() < 0.6) {
            double cx = x + n.range(0.15, 0.75) * bw;
            // The chimney is 30 px tall, so its lower part hides inside the building. On gables it
            // is raised by 0.12·bw so it clears the sloping roof.
            cairo_rectangle(cr, cx, top - n.range(10, 22) - (roof == 1 ? bw * 0.12 : 0), n.range(7, 12), 30);
            setColour(cr, colour);
            cairo_fill(cr);
        }
        // Windows in rows.
        for (double wy = top + 12; wy < h - 14; wy += 22)
            for (double wx = x + 9; wx < x + bw - 14; wx += 18) {
                bool on = n.next() < windowChance;
                cairo_rectangle(cr, wx, wy, 8, 11);
                if (on) {
                    Rgb warm = mix(palette::gold, palette::cream, n.range(0, 0.4));
                    setColour(cr, warm, n.range(0.65, 0.95));
                    cairo_fill(cr);
                    lit.push_back({wx, wy, 8, 11});
                } else {
                    setColour(cr, mix(colour, palette::night, 0.5), 0.9);
                    cairo_fill(cr);
                }
            }
        x += bw + n.range(-4, 6);
    }
    return lit;
}

void softCloud(cairo_t* cr, double cx, double cy, double w, double h, double alpha, std::uint32_t seed) {
    Noise n(seed);
    Rgb c = mix(palette::slateLight, palette::indigo, 0.3);
    for (int i = 0; i < 14; ++i) {
        double px = cx + n.range(-0.42, 0.42) * w, py = cy + n.range(-0.2, 0.25) * h;
        // Puffs shrink towards the sides. With h = 90, a factor of 0.3 and px 0.42·w from the
        // centre, r = 27·0.58 ≈ 15.7.
        double r = n.range(0.22, 0.4) * h * (1 - std::fabs(px - cx) / w);
        // Each puff is lit from its upper left and fades to clear at 1.1·r, so overlapping puffs
        // blend without hard edges.
        cairo_pattern_t* g = cairo_pattern_create_radial(px - r * 0.3, py - r * 0.4, 0, px, py, r * 1.1);
        Rgb lit = mix(c, palette::cream, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 0, lit.r, lit.g, lit.b, alpha);
        cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, alpha * 0.8);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, px, py, r * 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
}

void vignette(cairo_t* cr, double w, double h, double strength) {
    cairo_pattern_t* g =
        cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2, std::hypot(w, h) * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, strength);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void rain(cairo_t* cr, double w, double h, int drops, double alpha, std::uint32_t seed) {
    Noise n(seed);
    // The width and cap are set once for all drops, and they stay set on cr afterwards.
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < drops; ++i) {
        double x = n.range(0, w), y = n.range(0, h), l = n.range(8, 18);
        cairo_move_to(cr, x, y);
        // Each drop slants left by a quarter of its 8..18 px length. Its alpha is alpha scaled by
        // 0.4..1.
        cairo_line_to(cr, x - l * 0.25, y + l);
        setColour(cr, palette::ice, alpha * n.range(0.4, 1));
        cairo_stroke(cr);
    }
}

Picture withPicture(const std::string& name, int w, int h, const std::function<void(Surface&)>& draw) {
    // The surface is made at the requested size and drawn on at once, before picture wraps it
    // under name.
    Surface s(w, h);
    draw(s);
    return picture(name, s);
}

}  // namespace art
