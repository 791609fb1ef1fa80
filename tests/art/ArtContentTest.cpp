// The generated pictures: every pack item decodes with the game's decoder,
// has its documented size and frame grid, and carries real alpha; the jewels
// differ in shape; the font metrics agree with their glyph sheets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "lang/Object.h"
#include "media/Image.h"

namespace {

// Every item is read from kRoot + "/" + item.
const std::string kRoot = BRISKLANE_PACKROOT;
// The board-cell frame size, from which most of the expected grids below are derived.
constexpr int W = 39, H = 50;  // board cell

struct Pic {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<std::uint32_t> px;
    // px is row-major with alpha in the top byte.
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
    int a(int x, int y) const { return int(at(x, y) >> 24); }
};

// Decodes a pack item with the game's Image class.
Pic load(const std::string& item) {
    std::ifstream in(kRoot + "/" + item, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pic p;
    // A missing file gives an empty Pic with w = 0, which the tests catch through their p.w
    // assertions.
    if (bytes.empty()) return p;
    lang::ScopedRef<Image> img(new Image(bytes.data(), int(bytes.size())));
    // An undecodable file also leaves w = 0.
    if (!img->hasPixels()) return p;
    p.w = img->getWidth();
    p.h = img->getHeight();
    p.alpha = img->hasAlpha();
    p.px.assign(img->pixelData(), img->pixelData() + std::size_t(p.w) * p.h);
    return p;
}

// The picture must measure cols * cellW by rows * cellH.
struct Expect {
    const char* item;
    int cols, rows, cellW, cellH;
};

// Every item with its frame grid (the layouts are documented in assets/README.md).
const Expect kItems[] = {
    {"jewels", 27, 14, W, H},
    {"tiles", 14, 1, W, H},
    {"tileGoldTurn", 12, 1, W, H},
    {"tileDoubleLift", 8, 1, W, H},
    {"tileTripleLift", 8, 1, W, H},
    {"iceSheen", 16, 1, W, H},
    {"frozenBlock", 1, 1, W, H},
    {"rollOver", 1, 1, W, H},
    {"boardCursor", 1, 1, W + 12, H + 12},
    {"iArrows", 6, 1, W + 16, H + 16},
    {"iArrowsFail", 6, 1, W + 16, H + 16},
    {"bonusGlow", 8, 1, W, H},
    {"bonusGlow1", 8, 1, W, H},
    {"bonusGlow2", 8, 1, W, H},
    {"bonusGlow3", 8, 1, W, H},
    {"bonusGlow4", 8, 1, W, H},
    {"bonusGlow5", 8, 1, W, H},
    {"bonusGlow6", 8, 1, W, H},
    {"bonusGlow7", 8, 1, W, H},
    {"bonusLife", 12, 1, W, H},
    {"bonusFireTile", 8, 1, W, H},
    {"rainbowGlow", 12, 1, W, H},
    {"diamondGlow", 10, 1, 40, 40},
    {"sparkle", 8, 1, 16, 16},
    {"diamondBonus", 1, 1, 40, 40},
    {"godRays", 1, 1, 120, 120},
    {"godRaysColoured", 1, 1, 120, 120},
    {"fireBlast", 10, 1, W + 112, H + 112},
    {"fontTitleLargeMetrics", 1, 1, 48, 28},
    {"fontTitleMetrics", 1, 1, 48, 28},
    {"fontBodyMetrics", 1, 1, 48, 28},
    {"fontBodyBoldMetrics", 1, 1, 48, 28},
    {"fontSmallMetrics", 1, 1, 48, 28},
};

// Each font is a glyph sheet plus a "<name>Metrics" item; only the Metrics items have a fixed size
// in kItems.
const char* kFonts[] = {"fontTitleLarge", "fontTitle", "fontBody", "fontBodyBold", "fontSmall"};
struct Strip {
    const char* item;
    int cells;
};
// Each strip is split into this many exactly equal cells.
const Strip kStrips[] = {{"numbersScore", 15}, {"numbersSmall", 15}, {"numbersLevel", 10}, {"numbersLength", 10}};

// Counts pixels with alpha of at least threshold; threshold 1 counts every pixel that is not fully
// transparent.
int opaqueCount(const Pic& p, int x0, int y0, int w, int h, int threshold = 128) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += p.a(x, y) >= threshold;
    return n;
}

// Compares whole ARGB values and stops at the first difference.
bool framesDiffer(const Pic& p, int x0, int y0, int x1, int y1, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p.at(x0 + x, y0 + y) != p.at(x1 + x, y1 + y)) return true;
    return false;
}

// The items `brisklane-art list` names for the given families (the screen
// families are checked in ScreenArtTest.cpp).
std::set<std::string> toolItems(const std::set<std::string>& families = {"fonts", "jewels", "tiles", "effects"}) {
    std::set<std::string> items;
    // pclose runs through the unique_ptr deleter. If popen fails, the set comes back empty, which
    // the caller's size assertion reports.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(BRISKLANE_ART_TOOL " list", "r"), pclose);
    if (!pipe) return items;
    char line[512];
    bool wanted = false;
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string s = line;
        // A line indented by two spaces is an item under the last header; a header's text before
        // ':' names the family and decides whether the following items are kept. For example,
        // "fonts:" followed by "  fontBody\n" yields "fontBody".
        if (s.rfind("  ", 0) == 0) {
            if (wanted) items.insert(s.substr(2, s.find_first_of("\r\n") - 2));
        } else {
            wanted = families.count(s.substr(0, s.find(':'))) > 0;
        }
    }
    return items;
}

TEST(ArtItems, EveryItemTheToolListsExistsAndDecodesAsRgba) {
    std::set<std::string> items = toolItems();
    // Guards against the tool failing to run or listing almost nothing.
    ASSERT_GT(items.size(), 30u);
    for (const auto& item : items) {
        SCOPED_TRACE(item);
        Pic p = load(item);
        ASSERT_GT(p.w, 0) << "missing or undecodable";
        EXPECT_TRUE(p.alpha) << "must be stored with an alpha channel";
    }
    std::set<std::string> checked;
    for (auto& e : kItems) checked.insert(e.item);
    for (auto f : kFonts) checked.insert(f);
    for (auto& s : kStrips) checked.insert(s.item);
    // Set equality fails both for a listed item that no test covers and for a tested item the tool
    // no longer produces.
    EXPECT_EQ(items, checked) << "tool items and tested items differ";
}

TEST(ArtItems, SizesMatchTheirFrameGrids) {
    for (auto& e : kItems) {
        SCOPED_TRACE(e.item);
        Pic p = load(e.item);
        EXPECT_EQ(p.w, e.cols * e.cellW);
        EXPECT_EQ(p.h, e.rows * e.cellH);
    }
}

TEST(ArtItems, PicturesHaveTransparentAndOpaqueParts) {
    for (auto& e : kItems) {
        // Metrics items hold data words, not pictures, so the alpha checks do not apply.
        if (std::string(e.item).find("Metrics") != std::string::npos) continue;
        SCOPED_TRACE(e.item);
        Pic p = load(e.item);
        ASSERT_GT(p.w, 0);
        int clear = 0, visible = 0, partial = 0;
        for (auto v : p.px) {
            int a = int(v >> 24);
            clear += a == 0;
            visible += a > 0;
            partial += a > 0 && a < 255;
        }
        EXPECT_GT(clear, 0) << "no transparent pixels";
        EXPECT_GT(visible, 0) << "nothing drawn";
        EXPECT_GT(partial, 0) << "no soft (anti-aliased) edges";
    }
}

// --- jewels ---

Pic jewels() { return load("jewels"); }

// Solid mask of frame (col, row): true where alpha is at least 200.
std::vector<bool> mask(const Pic& p, int col, int row) {
    std::vector<bool> m(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) m[std::size_t(y) * W + x] = p.a(col * W + x, row * H + y) >= 200;
    return m;
}

TEST(Jewels, SevenGemsHaveDistinctShapes) {
    Pic p = jewels();
    ASSERT_EQ(p.w, 27 * W);
    std::vector<std::vector<bool>> masks;
    // Column 2k + 1, row 0 is gem k's resting frame, so gem 1 is column 3 and gem 7 is column 15.
    for (int k = 1; k <= 7; ++k) masks.push_back(mask(p, 2 * k + 1, 0));  // resting frames
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) {
            int both = 0, either = 0;
            for (std::size_t n = 0; n < masks[i].size(); ++n) {
                both += masks[i][n] && masks[j][n];
                either += masks[i][n] || masks[j][n];
            }
            ASSERT_GT(either, 0);
            // Intersection over union of the two solid masks; 0.88 or more counts as the same
            // outline.
            double overlap = double(both) / either;
            EXPECT_LT(overlap, 0.88) << "gems " << i + 1 << " and " << j + 1 << " have nearly the same outline";
        }
}

TEST(Jewels, GemsFillTheHitCircleAndStayInsideTheFrame) {
    Pic p = jewels();
    ASSERT_EQ(p.w, 27 * W);
    // Resting frames of every drawn kind: colours, rock, crystal, rainbow, pairs.
    for (int col : {3, 5, 7, 9, 11, 13, 15, 16, 18, 20, 22, 24, 26}) {
        SCOPED_TRACE(col);
        int opaque = opaqueCount(p, col * W, 0, W, H);
        EXPECT_GT(opaque, 600) << "jewel too small for a cell";
        // The jewel's solid body is centred in the frame (the game's hit circle).
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (p.a(col * W + x, y) >= 200) sx += x, sy += y, ++n;
        EXPECT_NEAR(sx / n, W / 2.0, 3.0);
        EXPECT_NEAR(sy / n, H / 2.0, 4.0);
        // Nothing but shadow touches the frame border.
        for (int x = 0; x < W; ++x) {
            EXPECT_LT(p.a(col * W + x, 0), 40);
            EXPECT_LT(p.a(col * W + x, H - 1), 40);
        }
    }
}

TEST(Jewels, UnusedColumnsAreEmptyAndAnimationsMove) {
    Pic p = jewels();
    ASSERT_EQ(p.w, 27 * W);
    // No pixel in columns 0 and 1 may have any alpha at all.
    EXPECT_EQ(opaqueCount(p, 0, 0, 2 * W, p.h, 1), 0) << "columns 0 and 1 belong to code 0";
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        // For k = 3, the selected frame is column 6 and the resting frame is column 7.
        int rest = 2 * k + 1, sel = 2 * k;
        // Each of rows 1..9 in the resting column must differ from row 0.
        for (int r = 1; r <= 9; ++r)
            EXPECT_TRUE(framesDiffer(p, rest * W, 0, rest * W, r * H, W, H)) << "glint row " << r;
        EXPECT_TRUE(framesDiffer(p, sel * W, 0, rest * W, 0, W, H)) << "selected looks like resting";
        std::set<std::vector<std::uint32_t>> shimmer;
        // Counts the distinct frames among all 14 rows of the selected column; at least 10 must be
        // distinct.
        for (int r = 0; r < 14; ++r) {
            std::vector<std::uint32_t> f;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) f.push_back(p.at(sel * W + x, r * H + y));
            shimmer.insert(f);
        }
        EXPECT_GE(shimmer.size(), 10u) << "the selected shimmer barely moves";
    }
    // Rock stages 1..4 (column 16, rows 0..3) each look different.
    for (int r = 1; r < 4; ++r) EXPECT_TRUE(framesDiffer(p, 16 * W, (r - 1) * H, 16 * W, r * H, W, H));
    // Special jewels glint too (their resting columns).
    for (int col : {18, 20, 22, 24, 26}) EXPECT_TRUE(framesDiffer(p, col * W, 0, col * W, 5 * H, W, H)) << col;
}

// --- tiles ---

TEST(Tiles, FrameZeroIsEmptyAndEveryCodeHasItsOwnLook) {
    Pic p = load("tiles");
    ASSERT_EQ(p.w, 14 * W);
    EXPECT_EQ(opaqueCount(p, 0, 0, W, H, 1), 0);
    for (int a = 1; a < 14; ++a) {
        // More than 1462 of the cell's 1950 pixels must be solid.
        EXPECT_GT(opaqueCount(p, a * W, 0, W, H), W * H * 3 / 4) << "tile " << a << " does not fill its cell";
        for (int b = a + 1; b < 14; ++b) EXPECT_TRUE(framesDiffer(p, a * W, 0, b * W, 0, W, H)) << a << " vs " << b;
    }
}

TEST(Tiles, GoldTurnEndsGoldAndIceSheenStartsEmpty) {
    Pic turn = load("tileGoldTurn");
    ASSERT_EQ(turn.w, 12 * W);
    // Frame 8 covers the tile (it becomes gold under it at that frame).
    EXPECT_GT(opaqueCount(turn, 8 * W, 0, W, H), W * H * 3 / 4);
    // The turn grows: frame 0 has fewer solid pixels than frame 4.
    EXPECT_LT(opaqueCount(turn, 0, 0, W, H), opaqueCount(turn, 4 * W, 0, W, H));
    Pic sheen = load("iceSheen");
    ASSERT_EQ(sheen.w, 16 * W);
    EXPECT_EQ(opaqueCount(sheen, 0, 0, W, H, 1), 0);
    for (int f = 1; f < 16; ++f) EXPECT_GT(opaqueCount(sheen, f * W, 0, W, H, 1), 0) << f;
}

TEST(Arrows, ValidAndFailArrowsShareTheGridAndPointSixWays) {
    Pic ok = load("iArrows"), bad = load("iArrowsFail");
    ASSERT_EQ(ok.w, bad.w);
    ASSERT_EQ(ok.h, bad.h);
    const int fw = W + 16, fh = H + 16;
    // Centre of the arrow ink, per frame, must lie in the frame's direction.
    const int dx[6] = {0, 1, 1, 0, -1, -1}, dy[6] = {-1, -1, 1, 1, 1, -1};
    for (int f = 0; f < 6; ++f) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                if (ok.a(f * fw + x, y) >= 200) sx += x - fw / 2.0, sy += y - fh / 2.0, ++n;
        ASSERT_GT(n, 0);
        sx /= n;
        sy /= n;
        if (dx[f]) EXPECT_GT(sx * dx[f], 3) << f;
        else EXPECT_LT(std::fabs(sx), 2) << f;
        EXPECT_GT(sy * dy[f], 2) << f;
    }
    bool differs = false;
    for (std::size_t i = 0; i < ok.px.size() && !differs; ++i) differs = ok.px[i] != bad.px[i];
    EXPECT_TRUE(differs) << "the fail arrows look like the valid ones";
}

// --- fonts ---

struct Record {
    std::int32_t x, y, w, h, bearing, advance;
};

// Each metrics pixel is read as one 32-bit word. Six consecutive words form a record: x, y, w, h,
// bearing, advance.
std::vector<Record> records(const Pic& m) {
    std::vector<Record> r;
    for (std::size_t i = 0; i + 6 <= m.px.size(); i += 6)
        r.push_back({std::int32_t(m.px[i]), std::int32_t(m.px[i + 1]), std::int32_t(m.px[i + 2]),
                     std::int32_t(m.px[i + 3]), std::int32_t(m.px[i + 4]), std::int32_t(m.px[i + 5])});
    return r;
}

TEST(Fonts, MetricsPointIntoTheGlyphSheet) {
    for (auto font : kFonts) {
        SCOPED_TRACE(font);
        Pic sheet = load(font), metrics = load(std::string(font) + "Metrics");
        ASSERT_GT(sheet.w, 0);
        // A 48 x 28 item holds 1344 words, which is 224 records.
        ASSERT_EQ(metrics.w * metrics.h, 1344) << "224 records of six words (codes 32..255)";
        std::vector<Record> rec = records(metrics);
        ASSERT_EQ(rec.size(), 224u);
        // Record 0 is code 32; its height is taken as the line height that every record must
        // share.
        const int lineHeight = rec[0].h;
        EXPECT_GT(lineHeight, 8);
        EXPECT_LT(lineHeight, 60);
        EXPECT_EQ(rec[0].w, 0) << "the space draws nothing";
        for (int code = 32; code <= 255; ++code) {
            const Record& r = rec[code - 32];
            SCOPED_TRACE(code);
            EXPECT_EQ(r.h, lineHeight);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, sheet.w);
            EXPECT_LE(r.y + r.h, sheet.h);
            EXPECT_GE(r.advance, 0);
            EXPECT_LT(r.advance, lineHeight * 2);
            EXPECT_GT(r.bearing, -lineHeight / 2);
            EXPECT_LT(r.bearing, lineHeight / 2);
        }
    }
}

TEST(Fonts, RequiredCharactersHaveInk) {
    // The listed codes, digits, both letter cases and 0xC0..0xFF must all have drawn glyphs.
    std::vector<int> required = {'$', ',', '.', '-', '_', 0x85, 0x80, 0xA9};
    for (int c = '0'; c <= '9'; ++c) required.push_back(c);
    for (int c = 'A'; c <= 'Z'; ++c) required.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c) required.push_back(c);
    for (int c = 0xC0; c <= 0xFF; ++c) required.push_back(c);  // names accept 192..255
    for (auto font : kFonts) {
        SCOPED_TRACE(font);
        Pic sheet = load(font);
        std::vector<Record> rec = records(load(std::string(font) + "Metrics"));
        ASSERT_EQ(rec.size(), 224u);
        for (int code : required) {
            // Records start at code 32, hence the offset.
            const Record& r = rec[code - 32];
            ASSERT_GT(r.w, 0) << "code " << code << " has no glyph";
            EXPECT_GT(r.advance, 0) << code;
            EXPECT_GT(opaqueCount(sheet, r.x, r.y, r.w, r.h, 64), 0) << "code " << code << " box is blank";
        }
        // Distinct letters have distinct pictures.
        const Record &a = rec['A' - 32], &b = rec['B' - 32];
        // Packs each box's origin into one number; it is equal only when A and B start at the same
        // sheet position.
        EXPECT_NE(a.x * 10000 + a.y, b.x * 10000 + b.y);
        // The non-breaking space advances like a space and draws nothing.
        EXPECT_EQ(rec[0xA0 - 32].w, 0);
        EXPECT_EQ(rec[0xA0 - 32].advance, rec[0].advance);
    }
}

TEST(Fonts, TitlesAreLargerThanBodyText) {
    auto lineHeight = [](const char* font) { return records(load(std::string(font) + "Metrics"))[0].h; };
    EXPECT_GT(lineHeight("fontTitleLarge"), lineHeight("fontTitle"));
    EXPECT_GT(lineHeight("fontTitle"), lineHeight("fontBody"));
    EXPECT_GT(lineHeight("fontBody"), lineHeight("fontSmall"));
}

TEST(NumberStrips, CellsAreEqualAndEachHoldsASymbol) {
    for (auto& s : kStrips) {
        SCOPED_TRACE(s.item);
        Pic p = load(s.item);
        ASSERT_GT(p.w, 0);
        // A remainder would mean unequal cells.
        ASSERT_EQ(p.w % s.cells, 0) << "cells must be exactly equal";
        int cw = p.w / s.cells;
        for (int c = 0; c < s.cells; ++c) {
            EXPECT_GT(opaqueCount(p, c * cw, 0, cw, p.h), 0) << "cell " << c;
            // A glyph stays inside its cell: the cell edges are clear.
            for (int y = 0; y < p.h; ++y) EXPECT_LT(p.a(c * cw, y), 100) << "cell " << c << " touches its left edge";
            for (int d = c + 1; d < s.cells; ++d)
                EXPECT_TRUE(framesDiffer(p, c * cw, 0, d * cw, 0, cw, p.h)) << c << "/" << d;
        }
        // Gold digits: the brightest opaque pixel of "8" is warm (red > blue).
        int eight = s.cells == 15 ? 13 : 8;
        long r = 0, b = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = eight * cw; x < (eight + 1) * cw; ++x)
                if (p.a(x, y) == 255) r += (p.at(x, y) >> 16) & 0xFF, b += p.at(x, y) & 0xFF;
        EXPECT_GT(r, b * 2);
    }
}

}  // namespace

namespace {

// Runs the tool; returns its exit status and what it printed (both streams).
std::pair<int, std::string> runTool(const std::string& args) {
    // 2>&1 merges the error stream, so error messages can be searched in the output.
    std::string cmd = std::string(BRISKLANE_ART_TOOL) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    int status = pclose(pipe);
    // A process that did not exit normally reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ArtTool, BadCommandLinesFailWithAMessage) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"", "usage"},
        {"paint", "bad command line"},
        {"family nosuch /tmp", "no family named \"nosuch\""},
        {"all /proc/no-such-dir/x", "cannot create directory"},
        {"family fonts", "bad command line"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Each bad command line must exit non-zero and print the expected text.
        auto [status, out] = runTool(c.args);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    // --help must succeed and describe the sheet command.
    auto [status, out] = runTool("--help");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("sheet OUT.png"), std::string::npos);
}

}  // namespace
