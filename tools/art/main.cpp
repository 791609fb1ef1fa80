// brisklane-art: draws the game's pictures into the pack root.
#include <cairo.h>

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
Picture picture(const std::string& name, Surface& s) { return Picture{name, s.width(), s.height(), s.straight()}; }
}  // namespace art

namespace {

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

int fail(const std::string& message) {
    std::cerr << "brisklane-art: " << message << "\n";
    return 1;
}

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
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) throw std::runtime_error("cannot create directory " + dir.string());
}

// Contact sheet: every picture on the night colour, labelled, in rows.
void writeSheet(const std::string& out) {
    std::vector<Picture> pics;
    for (auto& f : allFamilies())
        for (auto& p : f.make()) pics.push_back(std::move(p));
    const int sheetW = 1500, gap = 14, label = 14;
    struct Place {
        int x, y;
    };
    std::vector<Place> at;
    int x = gap, y = gap, rowH = 0;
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
    Surface sheet(sheetW, y + rowH + gap + label);
    cairo_t* cr = sheet.cr();
    setColour(cr, palette::night);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (std::size_t i = 0; i < pics.size(); ++i) {
        const Picture& p = pics[i];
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
        // A faint frame shows each picture's full extent.
        setColour(cr, palette::indigo);
        cairo_rectangle(cr, at[i].x - 0.5, at[i].y - 0.5, p.width + 1, p.height + 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        sheet.paint(s, at[i].x, at[i].y);
        setColour(cr, palette::cream, 0.8);
        cairo_move_to(cr, at[i].x, at[i].y + p.height + 11);
        std::string text = p.name + " " + std::to_string(p.width) + "x" + std::to_string(p.height);
        cairo_show_text(cr, text.c_str());
    }
    writePng(out, sheet);
}

}  // namespace

int main(int argc, char** argv) {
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
            for (auto& f : allFamilies()) writeFamily(f, argv[2]);
            return 0;
        }
        if (cmd == "family" && (argc == 4 || argc == 5)) {
            for (auto& f : allFamilies())
                if (f.name == argv[2]) {
                    ensureDir(argv[3]);
                    writeFamily(f, argv[3]);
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
        return fail(e.what());
    }
    std::cerr << "brisklane-art: bad command line\n" << kUsage;
    return 2;
}
