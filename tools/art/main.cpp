// brisklane-art: draws the game's pictures into the pack root.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "Art.h"

namespace fs = std::filesystem;
using namespace art;

namespace art {
// Packs a finished surface into a Picture under the given name, with its width, height and
// straight() pixel data.
Picture picture(const std::string& name, Surface& s) { return Picture{name, s.width(), s.height(), s.straight()}; }
}  // namespace art

namespace {

// Printed to standard output with exit 0 for help, and to standard error with exit 2 when the
// command line is empty or not understood.
const char* kUsage =
    "usage: brisklane-art COMMAND ...\n"
    "\n"
    "Draws Brisklane's pictures (fonts, digit strips, jewels, tiles, board effects)\n"
    "as 8-bit RGBA PNG files named after their pack items, without an extension.\n"
    "\n"
    "commands:\n"
    "  list                       print every family and the items it writes\n"
    "  all DIR                    write every item into DIR\n"
    "  family NAME DIR [STAMP]    write one family's items into DIR; touch STAMP after\n"
    "  sheet OUT.png              lay every picture out on a dark contact sheet\n"
    "  --help                     show this text\n"
    "\n"
    "The drawing recipes live in tools/art/*.cpp (one family per file), the palette\n"
    "in tools/art/Palette.h.\n";

// Reports an error on standard error and returns 1, so callers can write return fail(...).
int fail(const std::string& message) {
    std::cerr << "brisklane-art: " << message << "\n";
    return 1;
}

// Draws a family and writes each picture to dir/name with no extension, then checks the drawn
// names against the family's item list. A listed name that was not drawn throws. So does a size
// mismatch, which catches extra drawn names and also duplicate list entries (items {a, a} with a
// drawn gives 1 ≠ 2). Files are written before the checks, so a failing family still leaves its
// pictures in dir.
void writeFamily(const Family& f, const fs::path& dir) {
    std::vector<Picture> pics = f.make();
    std::set<std::string> made;
    for (auto& p : pics) {
        writePng((dir / p.name).string(), p.width, p.height, p.argb);
        made.insert(p.name);
    }
    for (auto& name : f.items)
        if (!made.count(name)) throw std::runtime_error("family " + f.name + " did not draw " + name);
    if (made.size() != f.items.size()) throw std::runtime_error("family " + f.name + " drew an item it does not list");
}

void ensureDir(const fs::path& dir) {
    std::error_code ec;
    // The error code is ignored and the is_directory check decides: an existing directory passes,
    // and a path naming a file throws.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) throw std::runtime_error("cannot create directory " + dir.string());
}

// Converts Picture pixels into a Cairo surface by multiplying each colour channel by alpha with
// rounding, (c·a + 127) / 255; c = 200 at a = 128 becomes 100. The stride is in bytes, hence the
// divide by 4 for 32-bit pixels. mark_dirty tells Cairo the pixels were written directly.
Surface toSurface(const Picture& p) {
    Surface s(p.width, p.height);
    std::uint32_t* px = s.pixels();
    int st = s.stride() / 4;
    for (int yy = 0; yy < p.height; ++yy)
        for (int xx = 0; xx < p.width; ++xx) {
            std::uint32_t v = p.argb[std::size_t(yy) * p.width + xx], a = v >> 24;
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            px[yy * st + xx] = (a << 24) | (pm((v >> 16) & 0xFF) << 16) | (pm((v >> 8) & 0xFF) << 8) | pm(v & 0xFF);
        }
    cairo_surface_mark_dirty(s.surface());
    return s;
}

// Linear search for the first picture with the name, or null if none. The pointer is into pics and
// lasts only while that vector is unchanged.
const Picture* find(const std::vector<Picture>& pics, const std::string& name) {
    for (auto& p : pics)
        if (p.name == name) return &p;
    return nullptr;
}

// A small board laid out as the game does (odd columns half a cell lower),
// with every tile code and jewel kind, at game size.
void drawBoardPreview(Surface& sheet, const std::vector<Picture>& pics, int ox, int oy) {
    const Picture* tiles = find(pics, "tiles");
    const Picture* jewels = find(pics, "jewels");
    // Without both strips the preview is skipped silently.
    if (!tiles || !jewels) return;
    Surface t = toSurface(*tiles), j = toSurface(*jewels);
    cairo_t* cr = sheet.cr();
    // Tile codes and jewel frames (resting frame = 2k + 1, or kind + 1).
    const int tileOf[6][14] = {
        {2, 2, 1, 2, 3, 4, 2, 5, 2, 7, 2, 8, 9, 2}, {2, 1, 1, 2, 2, 13, 12, 11, 10, 2, 6, 6, 2, 2},
        {2, 2, 3, 3, 4, 4, 5, 5, 7, 7, 9, 1, 1, 2}, {1, 1, 1, 1, 2, 2, 2, 2, 6, 6, 6, 6, 2, 2},
        {2, 5, 2, 3, 2, 4, 2, 9, 2, 8, 2, 7, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}};
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 15, 42, 69, 96, 17, 19, 21, 23, 25};
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 14; ++c) {
            // Odd columns sit half a cell lower. The tiles strip is shifted code cells to the
            // left, so after clipping to the cell only that tile shows.
            int x = ox + c * kCellW, y = oy + r * kCellH + (c % 2 ? kCellH / 2 : 0);
            int code = tileOf[r][c];
            cairo_save(cr);
            cairo_rectangle(cr, x, y, kCellW, kCellH);
            cairo_clip(cr);
            cairo_set_source_surface(cr, t.surface(), x - code * kCellW, y);
            cairo_paint_with_alpha(cr, 1.0);
            cairo_restore(cr);
        }
    // A second pass puts a jewel over the tile on every cell.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 14; ++c) {
            int x = ox + c * kCellW, y = oy + r * kCellH + (c % 2 ? kCellH / 2 : 0);
            int code = tileOf[r][c];
            // Kinds cycle through the list by (n·3 + r) mod 16; cells with tile code 9 take kind
            // 21, 23 or 25 instead.
            int kind = kinds[(n++ * 3 + r) % 16];
            if (code == 9) kind = 21 + 2 * (n % 3);
            // Kinds below 15 use frame 2·kind + 1, others kind + 1: kind 4 gives frame 9, kind 42
            // frame 43. The jewel sheet holds 27 frames per row, so frame 43 is column 16 of row
            // 1. In the bottom row the first eight cells are overridden; c = 0 gives frame 83, row
            // 3 column 2.
            int frame = kind < 15 ? 2 * kind + 1 : kind + 1;
            if (r == 5 && c < 8) frame = 27 * (c + 3) + 2 * (c % 7 + 1);  // a few selected frames
            // Jewels on tile code 5 are painted at 20/128 opacity and on code 7 at 100/128; all
            // others are opaque.
            double alpha = code == 5 ? 20 / 128.0 : code == 7 ? 100 / 128.0 : 1.0;
            int fx = (frame % 27) * kCellW, fy = (frame / 27) * kCellH;
            cairo_save(cr);
            cairo_rectangle(cr, x, y, kCellW, kCellH);
            cairo_clip(cr);
            cairo_set_source_surface(cr, j.surface(), x - fx, y - fy);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
}

// Contact sheet: every picture on the night colour, labelled, in rows, then a
// board preview at game size.
void writeSheet(const std::string& out) {
    // Redraws every family to collect all pictures, then works in two passes. Positions come
    // first, so the sheet's height is known before the sheet is created.
    std::vector<Picture> pics;
    for (auto& f : allFamilies())
        for (auto& p : f.make()) pics.push_back(std::move(p));
    const int sheetW = 1500, gap = 14, label = 14, boardH = 7 * kCellH;
    struct Place {
        int x, y;
    };
    std::vector<Place> at;
    int x = gap, y = gap, rowH = 0;
    // Each slot is at least 90 wide. A picture wraps to a new row when it would pass the 1500
    // edge, unless it is first in its row, so a picture wider than the sheet still gets a row of
    // its own. Each row is as tall as its tallest picture, plus the 14-pixel label band and the
    // gap.
    for (auto& p : pics) {
        int w = std::max(p.width, 90);
        if (x + w + gap > sheetW && x > gap) {
            x = gap;
            y += rowH + gap + label;
            rowH = 0;
        }
        at.push_back({x, y});
        x += w + gap;
        rowH = std::max(rowH, p.height);
    }
    // The board preview takes 7 cell heights: six rows plus the half-cell drop of the odd columns.
    const int boardY = y + rowH + gap + label;
    Surface sheet(sheetW, boardY + boardH + gap);
    cairo_t* cr = sheet.cr();
    setColour(cr, palette::night);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Picture& p = pics[i];
        Surface s = toSurface(p);
        // A faint frame shows each picture's full extent.
        setColour(cr, palette::indigo);
        // The half-pixel offset puts the 1-pixel line on pixel centres just outside the picture.
        cairo_rectangle(cr, at[i].x - 0.5, at[i].y - 0.5, p.width + 1, p.height + 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        sheet.paint(s, at[i].x, at[i].y);
        setColour(cr, palette::cream, 0.8);
        // The label, giving name and size, has its baseline 11 below the picture, inside the label
        // band.
        cairo_move_to(cr, at[i].x, at[i].y + p.height + 11);
        std::string text = p.name + " " + std::to_string(p.width) + "x" + std::to_string(p.height);
        cairo_show_text(cr, text.c_str());
    }
    // The board sits on an indigo background as in a level.
    setColour(cr, palette::indigo);
    cairo_rectangle(cr, 0, boardY, sheetW, boardH + gap);
    cairo_fill(cr);
    drawBoardPreview(sheet, pics, gap, boardY + 4);
    writePng(out, sheet);
}

}  // namespace

int run(int argc, char** argv);

// Cairo and fontconfig cleanup runs after run returns, whatever the status.
int main(int argc, char** argv) {
    int status = run(argc, argv);
    // Drop Cairo's font caches and fontconfig's configuration so leak
    // checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}

// Exit codes are 0 on success, 1 on a reported failure and 2 on a missing or bad command line. A
// known command with the wrong number of arguments falls through to the bad-command message.
int run(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::string cmd = argv[1];
    try {
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            std::cout << kUsage;
            return 0;
        }
        if (cmd == "list") {
            for (auto& f : allFamilies()) {
                std::cout << f.name << ": " << f.about << "\n";
                for (auto& i : f.items) std::cout << "  " << i << "\n";
            }
            return 0;
        }
        if (cmd == "all" && argc == 3) {
            ensureDir(argv[2]);
            // Families are written in order. The first one that throws stops the rest, and earlier
            // output stays in place.
            for (auto& f : allFamilies()) writeFamily(f, argv[2]);
            return 0;
        }
        if (cmd == "family" && (argc == 4 || argc == 5)) {
            for (auto& f : allFamilies())
                if (f.name == argv[2]) {
                    ensureDir(argv[3]);
                    writeFamily(f, argv[3]);
                    // The stamp is written only after the family succeeds, listing its item names
                    // one per line. Checking the stream after writing catches both a failed open
                    // and a failed write.
                    if (argc == 5) {
                        std::ofstream stamp(argv[4]);
                        for (auto& i : f.items) stamp << i << "\n";
                        if (!stamp) return fail(std::string("cannot write ") + argv[4]);
                    }
                    return 0;
                }
            return fail(std::string("no family named \"") + argv[2] + "\" (see brisklane-art list)");
        }
        if (cmd == "sheet" && argc == 3) {
            writeSheet(argv[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        // Any exception from drawing or writing becomes a message and exit 1.
        return fail(e.what());
    }
    std::cerr << "brisklane-art: bad command line\n" << kUsage;
    return 2;
}
