// Bitmap fonts (glyph sheet + metrics image) and the digit strips of NumberSprite.
//
// Metrics image: 48 x 28 pixels = 1344 words = 224 records of six words for the
// Windows-1252 codes 32..255: box x, box y, box width, box height, left bearing,
// advance. Every box is one full line tall, so the space's box height is the
// line height. To change a font, edit the table in fontsFamily().
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Art.h"

namespace art {

namespace {

// Unicode code points of Windows-1252 0x80..0x9F (0 = unassigned).
constexpr std::uint32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t unicodeOf(int code) {
    if (code == 0x7F) return 0;  // DEL has no picture
    if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
    if (code == 0xAD) return '-';  // soft hyphen: show a hyphen
    return std::uint32_t(code);
}

std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) s += char(cp);
    else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

void useFont(cairo_t* cr, const FontFace& f, double px) {
    cairo_set_font_face(cr, f.face());
    cairo_set_font_size(cr, px);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// One bitmap font recipe.
struct FontRecipe {
    std::string item;  // glyph sheet item; metrics are item + "Metrics"
    std::string family;
    bool bold;
    double px;  // em size in pixels
    Rgb colour;
    double shadowAlpha;  // soft shadow one pixel down-right; 0 = none
    int shadowBlur;
};

struct Ink {
    int x0, y0, x1, y1;  // tight ink box (exclusive end), empty when x1 <= x0
};

Ink inkBox(Surface& s) {
    Ink k{s.width(), s.height(), 0, 0};
    std::uint32_t* px = s.pixels();
    int st = s.stride() / 4;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (px[y * st + x] >> 24) {
                k.x0 = std::min(k.x0, x);
                k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x + 1);
                k.y1 = std::max(k.y1, y + 1);
            }
    return k;
}

std::vector<Picture> makeFont(const FontRecipe& r) {
    FontFace face(r.family, r.bold);
    Surface probe(8, 8);
    useFont(probe.cr(), face, r.px);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    const int ascent = int(std::ceil(fe.ascent));
    const int shadow = r.shadowAlpha > 0 ? 1 + r.shadowBlur : 0;
    const int lineHeight = ascent + int(std::ceil(fe.descent)) + shadow;
    const int pad = int(r.px);  // room around the pen in the scratch cell

    struct Glyph {
        Surface img;
        int bearing, advance, width;
    };
    std::vector<Glyph> glyphs;
    for (int code = 32; code <= 255; ++code) {
        std::uint32_t cp = unicodeOf(code);
        int cellW = int(r.px) * 2 + 2 * pad;
        Surface cell(cellW, lineHeight);
        cairo_t* cr = cell.cr();
        useFont(cr, face, r.px);
        std::string text = cp ? utf8(cp) : std::string();
        cairo_text_extents_t te{};
        if (!text.empty()) cairo_text_extents(cr, text.c_str(), &te);
        int advance = int(std::lround(cp ? te.x_advance : 0));
        bool blank = (code == 32 || code == 0xA0 || cp == 0);
        if (cp == 0) {  // unassigned codes advance like a space
            cairo_text_extents(cr, " ", &te);
            advance = int(std::lround(te.x_advance));
        }
        if (!blank) {
            cairo_move_to(cr, pad, ascent);
            cairo_text_path(cr, text.c_str());
            setColour(cr, r.colour);
            cairo_fill(cr);
            if (r.shadowAlpha > 0) dropShadow(cell, 1, 1, r.shadowBlur, r.shadowAlpha);
        }
        Ink ink = blank ? Ink{0, 0, 0, 0} : inkBox(cell);
        if (ink.x1 <= ink.x0) {
            glyphs.push_back({Surface(1, lineHeight), 0, advance, 0});
            continue;
        }
        int w = ink.x1 - ink.x0;
        Surface img(w, lineHeight);
        img.paint(cell, -ink.x0, 0);
        glyphs.push_back({std::move(img), ink.x0 - pad, advance, w});
    }

    // Shelf-pack the glyphs into rows of one line height.
    const int sheetW = 512;
    std::vector<int> gx(glyphs.size()), gy(glyphs.size());
    int x = 0, y = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (x + glyphs[i].width + 1 > sheetW) {
            x = 0;
            y += lineHeight;
        }
        gx[i] = x;
        gy[i] = y;
        x += glyphs[i].width + (glyphs[i].width ? 1 : 0);
    }
    Surface sheet(sheetW, y + lineHeight);
    std::vector<std::uint32_t> metrics(static_cast<std::size_t>(48 * 28), 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].width) sheet.paint(glyphs[i].img, gx[i], gy[i]);
        std::int32_t rec[6] = {gx[i], gy[i], glyphs[i].width, lineHeight, glyphs[i].bearing, glyphs[i].advance};
        for (int k = 0; k < 6; ++k) metrics[i * 6 + k] = std::uint32_t(rec[k]);
    }
    std::vector<Picture> out;
    out.push_back(picture(r.item, sheet));
    out.push_back(Picture{r.item + "Metrics", 48, 28, metrics});
    return out;
}

// A NumberSprite strip: 15 cells ":" "-" sign "," "." 0..9, or 10 cells 0..9.
struct StripRecipe {
    std::string item;
    bool digitsOnly;
    double px;
    const char* sign;  // cell 2
};

std::vector<Picture> makeStrip(const StripRecipe& r) {
    FontFace face("Liberation Sans", true);
    std::vector<std::string> cells;
    if (!r.digitsOnly) cells = {":", "-", r.sign, ",", "."};
    for (char d = '0'; d <= '9'; ++d) cells.push_back(std::string(1, d));

    Surface probe(8, 8);
    useFont(probe.cr(), face, r.px);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    double widest = 0;
    for (auto& c : cells) {
        cairo_text_extents_t te;
        cairo_text_extents(probe.cr(), c.c_str(), &te);
        widest = std::max(widest, std::max(te.x_advance, te.width + 2));
    }
    const int outline = std::max(2, int(r.px / 10));
    const int cellW = int(std::ceil(widest)) + 2 * outline + 1;
    const int ascent = int(std::ceil(fe.ascent * 0.9));  // digits never use the full ascent
    const int cellH = ascent + int(std::ceil(fe.descent * 0.6)) + 2 * outline + 1;

    Grid g{int(cells.size()), 1, cellW, cellH};
    Surface strip = drawGrid(g, [&](Surface& s, int col, int) {
        cairo_t* cr = s.cr();
        useFont(cr, face, r.px);
        cairo_text_extents_t te;
        const std::string& t = cells[col];
        cairo_text_extents(cr, t.c_str(), &te);
        double tx = (cellW - te.x_advance) / 2.0, ty = outline + ascent;
        cairo_move_to(cr, std::round(tx), ty);
        cairo_text_path(cr, t.c_str());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, scale(palette::goldShadow, 0.28));
        cairo_set_line_width(cr, outline * 2);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, ty - ascent * 0.8, 0, ty);
        Rgb top = mix(palette::gold, palette::cream, 0.55);
        cairo_pattern_add_color_stop_rgb(grad, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(grad, 0.5, palette::gold.r, palette::gold.g, palette::gold.b);
        cairo_pattern_add_color_stop_rgb(grad, 1, palette::goldShadow.r, palette::goldShadow.g, palette::goldShadow.b);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
        dropShadow(s, 1, 1, 1, 0.5);
    });
    return {picture(r.item, strip)};
}

const std::vector<FontRecipe>& fontRecipes() {
    static const std::vector<FontRecipe> fonts = {
        // item            family              bold   px    colour          shadow blur
        {"fontTitleLarge", "Liberation Serif", true, 30, palette::cream, 0.65, 1},  // popup headings
        {"fontTitle", "Liberation Serif", true, 21, palette::cream, 0.6, 1},  // names, headings
        {"fontBody", "Liberation Sans", false, 15, palette::cream, 0.5, 0},  // dialog text
        {"fontBodyBold", "Liberation Sans", true, 15, palette::cream, 0.5, 0},  // figures in dialogs
        {"fontSmall", "Liberation Sans", false, 12, palette::cream, 0.45, 0},  // bubbles, cards
    };
    return fonts;
}

const std::vector<StripRecipe>& stripRecipes() {
    static const std::vector<StripRecipe> strips = {
        // item           digits only  px  sign
        {"numbersScore", false, 24, "$"},  // running score, 15 cells
        {"numbersSmall", false, 16, "$"},  // money and time in dialogs, 15 cells
        {"numbersLevel", true, 22, ""},  // level number, 10 cells
        {"numbersLength", true, 40, ""},  // chain length, 10 cells, magnified by the game
    };
    return strips;
}

}  // namespace

Family fontsFamily() {
    Family f;
    f.name = "fonts";
    f.about = "bitmap fonts (glyph sheet + metrics) and NumberSprite digit strips";
    for (auto& r : fontRecipes()) {
        f.items.push_back(r.item);
        f.items.push_back(r.item + "Metrics");
    }
    for (auto& s : stripRecipes()) f.items.push_back(s.item);
    f.make = [] {
        std::vector<Picture> out;
        for (auto& r : fontRecipes())
            for (auto& p : makeFont(r)) out.push_back(std::move(p));
        for (auto& s : stripRecipes())
            for (auto& p : makeStrip(s)) out.push_back(std::move(p));
        return out;
    };
    return f;
}

}  // namespace art
