// The pictures of the instruction pages: a small honeycomb with a chain, the
// treasure meter and the thief's lane, a vault board beside a clue and the
// suspects, and the special tiles and jewels in the game's own looks (cut
// from the tile strip, the jewel grid and the bonus overlays), plus the small
// paper tag behind the version number.
//
// Page pictures are kPageW x kPageH, drawn at (20, 56) of the instructions
// dialog; the page texts are laid beside them by the dialog's list (the
// places are the kRow... constants below, in page coordinates).
#include <cmath>
#include <stdexcept>

#include "Scenes.h"

namespace art {

Family hudFamily();
Family detectiveFamily();

namespace {

constexpr int kPageW = 594, kPageH = 330;
constexpr int kCellW2 = kCellW, kCellH2 = kCellH;

// Item rows of the tiles page: two columns of four, 80 px apart.
constexpr int kTileColX[2] = {0, 300};
constexpr int kTileRowH = 80;
constexpr double kTileScale = 1.2;
// Item rows of the jewels page: two columns of three, 106 px apart.
constexpr int kJewelColX[2] = {0, 300};
constexpr int kJewelRowH = 106;
constexpr double kJewelScale = 1.4;

const Picture& find(const std::vector<Picture>& pics, const std::string& name) {
    for (const Picture& p : pics)
        if (p.name == name) return p;
    throw std::runtime_error("instructions: missing picture " + name);
}

// A w x h piece of a picture at (x0, y0) as a premultiplied surface.
Surface crop(const Picture& p, int x0, int y0, int w, int h) {
    Surface s(w, h);
    cairo_surface_flush(s.surface());
    std::uint32_t* px = s.pixels();
    const int stride = s.stride() / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            std::uint32_t v = 0;
            if (sx >= 0 && sy >= 0 && sx < p.width && sy < p.height) v = p.argb[std::size_t(sy) * p.width + sx];
            const std::uint32_t a = v >> 24;
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            px[y * stride + x] = a << 24 | pm((v >> 16) & 0xFF) << 16 | pm((v >> 8) & 0xFF) << 8 | pm(v & 0xFF);
        }
    cairo_surface_mark_dirty(s.surface());
    return s;
}

// Draws src scaled by k with its top-left at (x, y).
void place(cairo_t* cr, Surface& src, double x, double y, double k, double alpha = 1.0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, src.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The game's own pieces, drawn once.
struct Pieces {
    std::vector<Picture> tiles = tilesFamily().make();
    std::vector<Picture> jewels = jewelsFamily().make();
    std::vector<Picture> effects = effectsFamily().make();
    std::vector<Picture> hud = hudFamily().make();
    std::vector<Picture> detective = detectiveFamily().make();

    Surface tile(int code) { return crop(find(tiles, "tiles"), code * kCellW2, 0, kCellW2, kCellH2); }
    // The jewel grid's column col, row row (resting looks are in row 0).
    Surface jewel(int col, int row = 0) {
        return crop(find(jewels, "jewels"), col * kCellW2, row * kCellH2, kCellW2, kCellH2);
    }
    Surface overlay(const std::string& name, int frame) {
        return crop(find(effects, name), frame * kCellW2, 0, kCellW2, kCellH2);
    }
    Surface whole(const std::vector<Picture>& family, const std::string& name) {
        const Picture& p = find(family, name);
        return crop(p, 0, 0, p.width, p.height);
    }
};

// Resting column of a colour 1..7 in the jewel grid.
int restingColumn(int colour) { return 2 * colour + 1; }
// Selected column of a colour.
int selectedColumn(int colour) { return 2 * colour; }

double cellX(int c) { return c * kCellW2; }
double cellY(int r, int c) { return r * kCellH2 + (c % 2 ? kCellH2 / 2.0 : 0); }

// Page 1: a honeycomb of plain tiles with a chain of five rubies linked in gold.
void page1(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    const double ox = 14, oy = 22;
    const int rows = 5, cols = 6;
    struct Cell {
        int r, c;
    };
    const Cell chain[] = {{2, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}};
    auto inChain = [&](int r, int c) {
        for (const Cell& k : chain)
            if (k.r == r && k.c == c) return true;
        return false;
    };
    Surface plain = pc.tile(2);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (c % 2 && r == rows - 1) continue;
            place(cr, plain, ox + cellX(c), oy + cellY(r, c), 1.0);
        }
    // The links, under the jewels: a gold band with a cream core.
    for (double width : {9.0, 4.0}) {
        cairo_new_path(cr);
        for (const Cell& k : chain) cairo_line_to(cr, ox + cellX(k.c) + 18.5, oy + cellY(k.r, k.c) + 24);
        setColour(cr, width > 5 ? palette::goldShadow : palette::cream, width > 5 ? 0.9 : 0.95);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    Noise n(61);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (c % 2 && r == rows - 1) continue;
            if (inChain(r, c)) {
                Surface j = pc.jewel(selectedColumn(1), 3);
                place(cr, j, ox + cellX(c), oy + cellY(r, c), 1.0);
            } else {
                int colour = 2 + int(n.next() * 5) % 5;  // never ruby
                Surface j = pc.jewel(restingColumn(colour));
                place(cr, j, ox + cellX(c), oy + cellY(r, c), 1.0);
            }
        }
}

// Page 2: the treasure meter half full, and the thief running to his vault.
void page2(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    Surface back = pc.whole(pc.hud, "treasureBack");
    Surface meter = pc.whole(pc.hud, "treasureMeter");
    const double mx = 14, my = 10;
    place(cr, back, mx, my, 1.0);
    cairo_save(cr);
    cairo_rectangle(cr, mx, my + 130, 60, 170);
    cairo_clip(cr);
    place(cr, meter, mx, my + 130, 1.0);
    cairo_restore(cr);
    roundedRect(cr, mx - 3, my - 3, 66, 306, 6);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    Surface trail = pc.whole(pc.hud, "footPrints");
    Surface vault = pc.whole(pc.hud, "vault");
    const Picture& run = find(pc.hud, "thiefRun");
    Surface thief = crop(run, 2 * 48, 0, 48, 52);
    const double laneY = 300;
    cairo_save(cr);
    cairo_rectangle(cr, 100, 0, 330, kPageH);
    cairo_clip(cr);
    place(cr, trail, 100, laneY + 10, 1.0);
    cairo_restore(cr);
    place(cr, vault, kPageW - 156, laneY - 70, 1.0);
    place(cr, thief, 300, laneY - 26, 1.0);
}

// Page 3: a vault board half turned gold, a clue card and three suspects.
void page3(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    const int codes[2][5] = {{1, 6, 1, 3, 6}, {6, 1, 1, 6, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) {
            Surface t = pc.tile(codes[r][c]);
            place(cr, t, 10 + cellX(c), 8 + cellY(r, c), 1.0);
        }
    Surface clue = pc.whole(pc.detective, "iClue3");
    place(cr, clue, 236, 16, 1.0);
    // An arrow from the card toward the suspects.
    cairo_move_to(cr, 372, 66);
    cairo_line_to(cr, 392, 66);
    setColour(cr, palette::gold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    polygon(cr, {{392, 58}, {402, 66}, {392, 74}});
    cairo_fill(cr);
    const int suspects[] = {5, 6, 11};
    for (int i = 0; i < 3; ++i) {
        Surface t = pc.whole(pc.detective, "iThief" + std::to_string(suspects[i]));
        place(cr, t, 404 + 64 * i, 10, 0.42);
    }
}

// Page 4: the tiles, two columns of four.
void page4(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    // Left: plain, gold, double, triple; right: frozen, sticky, reverting, pair source.
    const int codes[8] = {2, 1, 3, 4, 5, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const int col = i / 4, row = i % 4;
        const double x = kTileColX[col] + 8, y = row * kTileRowH + 8;
        Surface t = pc.tile(codes[i]);
        place(cr, t, x, y, kTileScale);
        if (codes[i] == 5) {
            Surface j = pc.jewel(restingColumn(3));
            place(cr, j, x, y, kTileScale, 20.0 / 128);
        } else if (codes[i] == 7) {
            Surface j = pc.jewel(restingColumn(4));
            place(cr, j, x, y, kTileScale, 100.0 / 128);
        } else if (codes[i] == 9) {
            Surface j = pc.jewel(22);
            place(cr, j, x, y, kTileScale);
        }
    }
}

// Page 5: the jewels on plain tiles, two columns of three.
void page5(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    // Left: crystal, rainbow, two-colour; right: rock, stopwatch, fire.
    const int cols[6] = {18, 20, 22, 16, restingColumn(2), restingColumn(7)};
    Surface plain = pc.tile(2);
    for (int i = 0; i < 6; ++i) {
        const int col = i / 3, row = i % 3;
        const double x = kJewelColX[col] + 8, y = row * kJewelRowH + 14;
        place(cr, plain, x, y, kJewelScale);
        Surface j = pc.jewel(cols[i]);
        place(cr, j, x, y, kJewelScale);
        if (i == 4) {
            Surface o = pc.overlay("bonusLife", 0);
            place(cr, o, x, y, kJewelScale);
        } else if (i == 5) {
            Surface o = pc.overlay("bonusFireTile", 3);
            place(cr, o, x, y, kJewelScale);
        }
    }
}

// Page 6: the keys and the pad; a small honeycomb with the board cursor on a
// jewel, left of the two lists of keys and buttons (texts of their own).
void page6(Surface& s, Pieces& pc) {
    cairo_t* cr = s.cr();
    const double ox = 12, oy = 40;
    Surface plain = pc.tile(2);
    Noise n(66);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) {
            if (c % 2 && r == 3) continue;
            place(cr, plain, ox + cellX(c), oy + cellY(r, c), 1.0);
            Surface j = pc.jewel(restingColumn(1 + int(n.next() * 7) % 7));
            place(cr, j, ox + cellX(c), oy + cellY(r, c), 1.0);
        }
    Surface cursor = pc.whole(pc.tiles, "boardCursor");
    place(cr, cursor, ox + cellX(1) - 6, oy + cellY(1, 1) - 6, 1.0);
}

void versionTag(Surface& s) { paperCard(s.cr(), 1, 1, s.width() - 2, s.height() - 2, 4, 17); }

}  // namespace

Family instructionsFamily() {
    Family f;
    f.name = "instructions";
    f.about =
        "the instruction pages' pictures (rules, meter and thief, vault and case, tiles, jewels, keys and pad), "
        "version tag";
    f.items = {"instructionsPage1", "instructionsPage2", "instructionsPage3", "instructionsPage4",
               "instructionsPage5", "instructionsPage6", "versionTag"};
    f.make = [] {
        Pieces pc;
        std::vector<Picture> out;
        out.reserve(7);
        const std::function<void(Surface&, Pieces&)> pages[] = {page1, page2, page3, page4, page5, page6};
        for (int i = 0; i < 6; ++i)
            out.push_back(withPicture("instructionsPage" + std::to_string(i + 1), kPageW, kPageH,
                                      [&](Surface& s) { pages[i](s, pc); }));
        out.push_back(withPicture("versionTag", 56, 20, versionTag));
        return out;
    };
    return f;
}

}  // namespace art
