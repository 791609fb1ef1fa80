/*
 * Checks text drawing, shape filling and line wrapping by drawing into a small grid of 32-bit ARGB
 * pixels and reading it back. Canvas owns the pixels in row-major order and lends them to each
 * drawing call as a PixelBuffer. After drawing, a test reads single pixels, counts exact colour
 * matches, or takes the bounding box of every pixel that no longer matches the fill. TextFont
 * tests open Arial through arial() and stop at their own ASSERT when no font comes back. Colours
 * go in as 0xRRGGBB and come back with an opaque alpha byte, as the expected values show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/MessageWindow.h"
#include "platform/Shapes.h"
#include "platform/Text.h"

using namespace platform;

namespace {

struct Canvas {
    int w, h;
    std::vector<std::uint32_t> px;
    // The fill defaults to opaque black 0xFF000000, the background most tests compare against. px
    // is width*height pixels, row by row.
    Canvas(int width, int height, std::uint32_t fill = 0xFF000000u) : w(width), h(height), px(width * height, fill) {}
    // The stride is w because rows are packed with no padding. The buffer points into px, so the
    // Canvas must outlive any draw call made with it.
    PixelBuffer buf() { return PixelBuffer{px.data(), w, h, w}; }
    std::uint32_t at(int x, int y) const { return px[y * w + x]; }
    // Bounding box of pixels that differ from the fill; false when none.
    bool inkBox(std::uint32_t fill, int& x0, int& y0, int& x1, int& y1) const {
        // The bounds start inverted (x0=w, x1=-1), so the first differing pixel sets all four of
        // them. If no pixel differs, x1 stays -1.
        x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) != fill) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        return x1 >= 0;
    }
    // Counts exact matches only, so partly covered anti-aliased edge pixels are never counted
    // under the drawn colour.
    int count(std::uint32_t v) const { return static_cast<int>(std::count(px.begin(), px.end(), v)); }
};

std::shared_ptr<TextFont> arial(int size, int style = 0) {
    auto f = TextFont::open("Arial", style, size);
    // This uses EXPECT because ASSERT cannot be used in a function that returns a value. Each
    // caller follows with ASSERT_TRUE(f) to stop the test.
    EXPECT_TRUE(f) << "no font for Arial";
    return f;
}

}  // namespace

TEST(TextFont, ArialResolvesToAMetricCompatibleFace) {
    auto f = arial(20);
    ASSERT_TRUE(f);
    // A request for Arial must come back as the Liberation Sans face. The bold style must load
    // from a different file and measure wider.
    EXPECT_EQ(f->familyName(), "Liberation Sans");
    EXPECT_GT(f->ascent(), 12);
    EXPECT_GT(f->descent(), 2);
    EXPECT_EQ(f->height(), f->ascent() + f->descent());
    EXPECT_LT(f->height(), 30);
    auto bold = arial(20, TextFont::BOLD);
    ASSERT_TRUE(bold);
    EXPECT_NE(bold->filePath(), f->filePath());
    EXPECT_GT(bold->textWidth("Hello"), f->textWidth("Hello"));
}

TEST(TextFont, WidthAddsAdvances) {
    auto f = arial(16);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->textWidth(""), 0);
    // Widths must add exactly, so any kerning that textWidth applied between a and b would fail
    // this check.
    EXPECT_EQ(f->textWidth("ab"), f->textWidth("a") + f->textWidth("b"));
    EXPECT_GT(f->textWidth("W"), f->textWidth("i"));
    // Windows-1252 bytes: the euro sign (0x80) has a glyph of its own.
    EXPECT_GT(f->textWidth("\x80"), 0);
}

TEST(TextFont, InkLiesInsideTheMeasuredExtentOnTheBaseline) {
    auto f = arial(24);
    ASSERT_TRUE(f);
    Canvas c(200, 60);
    // With x=10 and baseline 40, all ink must lie in columns 10..10+textWidth and rows
    // 40-ascent..40+descent.
    const int x = 10, baseline = 40;
    f->drawText(c.buf(), wholeBuffer(c.buf()), x, baseline, "Hxg", 0xFFFFFF);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.inkBox(0xFF000000u, x0, y0, x1, y1));
    EXPECT_GE(x0, x);
    EXPECT_LE(x1, x + f->textWidth("Hxg"));
    EXPECT_GE(y0, baseline - f->ascent());
    EXPECT_LE(y1, baseline + f->descent());
    EXPECT_GT(y1, baseline);  // the descender of g goes below the baseline
    // Anti-aliased: some partial coverage, and full white in the stems.
    EXPECT_GT(c.count(0xFFFFFFFFu), 10);
    // grey becomes true for any pixel that is neither the black fill nor pure white, that is, a
    // partly covered edge.
    bool grey = false;
    for (auto p : c.px) grey |= p != 0xFF000000u && p != 0xFFFFFFFFu;
    EXPECT_TRUE(grey);
}

TEST(TextFont, ClipAndColour) {
    auto f = arial(24);
    ASSERT_TRUE(f);
    Canvas c(100, 40);
    // The clip is x 0, y 0, width 20, height 40. Four M letters run well past column 20, yet no
    // ink may reach it.
    f->drawText(c.buf(), {ClipRect{0, 0, 20, 40}}, 2, 30, "MMMM", 0x00FF00);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.inkBox(0xFF000000u, x0, y0, x1, y1));
    EXPECT_LT(x1, 20);
    EXPECT_GT(c.count(0xFF00FF00u), 5);
    Canvas none(100, 40);
    // An empty clip list draws nothing, so all 100*40 pixels keep the fill.
    f->drawText(none.buf(), {}, 2, 30, "MMMM", 0xFFFFFF);
    EXPECT_EQ(none.count(0xFF000000u), 100 * 40);
}

TEST(TextFont, TextOnTransparentPixelsBecomesVisible) {
    auto f = arial(20);
    ASSERT_TRUE(f);
    Canvas c(60, 30, 0u);
    // The fill 0 is fully transparent. The red must still come out as opaque 0xFFFF0000, not keep
    // alpha 0.
    f->drawText(c.buf(), wholeBuffer(c.buf()), 2, 20, "I", 0xFF0000);
    EXPECT_GT(c.count(0xFFFF0000u), 3);
}

TEST(TextFont, RectangleTextEndsInEllipsisWhenTooWide) {
    auto f = arial(16);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ellipsize("short", 200), "short");
    const std::string cut = f->ellipsize("a rather long line of text", 60);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(f->textWidth(cut), 60);
    Canvas c(120, 60);
    // The rect starts at x 10, y 5 and is 60 wide and 40 tall, so ink must stay in columns 10..69
    // and rows 5..44. The text after the line feed must land below the first line.
    f->drawTextInRect(c.buf(), wholeBuffer(c.buf()), ClipRect{10, 5, 60, 40}, "a rather long line\nnext", 0xFFFFFF);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.inkBox(0xFF000000u, x0, y0, x1, y1));
    EXPECT_GE(x0, 10);
    EXPECT_LT(x1, 70);
    EXPECT_GE(y0, 5);
    EXPECT_GT(y1, 5 + f->height());  // the second line is drawn below the first
    EXPECT_LT(y1, 45);
}

TEST(TextFont, GlyphCoverageHas65Levels) {
    auto f = arial(32);
    ASSERT_TRUE(f);
    TextFont::Glyph g;
    ASSERT_TRUE(f->glyph('O', g));
    ASSERT_GT(g.width, 0);
    // levels holds one value per pixel of the width*height box, from 0 for no ink to 64 for full
    // ink, which makes 65 levels. A solid O must reach 64 somewhere.
    ASSERT_EQ(g.levels.size(), static_cast<size_t>(g.width * g.height));
    EXPECT_EQ(*std::max_element(g.levels.begin(), g.levels.end()), 64);
    EXPECT_GT(g.top, 0);
    EXPECT_GT(g.advance, g.width / 2);
    TextFont::Glyph space;
    EXPECT_TRUE(f->glyph(' ', space));
    EXPECT_TRUE(space.levels.empty());
    EXPECT_GT(space.advance, 0);
}

TEST(TextFont, BadSizesGiveNoFont) {
    EXPECT_FALSE(TextFont::open("Arial", 0, 0));
    EXPECT_FALSE(TextFont::open("Arial", 0, -5));
    // An unknown family still yields a font by substitution. Only a size of zero or less gives
    // none.
    EXPECT_TRUE(TextFont::open("No Such Face At All", 0, 12));  // substituted
}

TEST(Shapes, OvalCoverageIsCloseToItsArea) {
    Canvas c(120, 120);
    // The box starts at (10,20) and is 100x60, so the radii are 50 and 30. The area is pi*50*30,
    // about 4712 pixels, within 60. The ink spans columns 10..109 and rows 20..79.
    fillOval(c.buf(), wholeBuffer(c.buf()), 10, 20, 100, 60, 0xFF0000);
    const int n = c.count(0xFFFF0000u);
    EXPECT_NEAR(n, 3.14159 * 50 * 30, 60);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.inkBox(0xFF000000u, x0, y0, x1, y1));
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(x1, 109);
    EXPECT_EQ(y0, 20);
    EXPECT_EQ(y1, 79);
    EXPECT_EQ(c.at(60, 50), 0xFFFF0000u);  // centre
    EXPECT_EQ(c.at(11, 21), 0xFF000000u);  // corner of the box stays out
}

TEST(Shapes, PolygonFillCoversItsArea) {
    Canvas c(100, 100);
    // A square and a right triangle, each with known area.
    fillPolygon(c.buf(), wholeBuffer(c.buf()), {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, 0x0000FF);
    // The square from (10,10) to (30,30) fills exactly 20*20=400 pixels. So the fill is half-open:
    // columns 10..29 and rows 10..29.
    EXPECT_EQ(c.count(0xFF0000FFu), 400);
    Canvas t(100, 100);
    fillPolygon(t.buf(), wholeBuffer(t.buf()), {{0, 0}, {80, 0}, {0, 80}}, 0xFFFFFF);
    // The area is 80*80/2=3200 pixels, allowing 80 for the slanted edge.
    EXPECT_NEAR(t.count(0xFFFFFFFFu), 80 * 80 / 2, 80);
    // Even-odd: a star's centre pentagon stays empty.
    Canvas s(100, 100);
    // The vertices are visited in pentagram order, so the edges cross. Under even-odd the centre
    // pentagon around (50,55) counts as outside, while the tip at (50,20) is filled.
    fillPolygon(s.buf(), wholeBuffer(s.buf()), {{50, 5}, {79, 95}, {2, 38}, {98, 38}, {21, 95}}, 0xFFFFFF);
    EXPECT_EQ(s.at(50, 55), 0xFF000000u);
    EXPECT_EQ(s.at(50, 20), 0xFFFFFFFFu);
}

TEST(Shapes, ClippedAndOffBufferShapesStayInside) {
    Canvas c(50, 50);
    // The square reaches far beyond the buffer on every side. Clipped to the left 25 columns, it
    // fills exactly 25*50 pixels.
    fillPolygon(c.buf(), {ClipRect{0, 0, 25, 50}}, {{-100, -100}, {200, -100}, {200, 200}, {-100, 200}}, 0xFFFFFF);
    EXPECT_EQ(c.count(0xFFFFFFFFu), 25 * 50);
    fillOval(c.buf(), wholeBuffer(c.buf()), -1000, -1000, 10, 10, 0x00FF00);
    // The oval lies wholly off the buffer and adds nothing. The line at y=10 from x=-5 to 60 is
    // cut to the 50 columns, which gives the 50 green pixels.
    drawPolygon(c.buf(), wholeBuffer(c.buf()), {{-5, 10}, {60, 10}}, 0x00FF00);
    EXPECT_EQ(c.count(0xFF00FF00u), 50);
}

TEST(Shapes, OutlineTouchesEveryCorner) {
    Canvas c(40, 40);
    drawPolygon(c.buf(), wholeBuffer(c.buf()), {{5, 5}, {30, 5}, {30, 20}}, 0xFFFFFF);
    EXPECT_EQ(c.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.at(30, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.at(30, 20), 0xFFFFFFFFu);
    // The edge from (30,20) back to (5,5) has slope 0.6, so at x=20 it passes y=5+0.6*15=14. This
    // shows the outline is closed back to the first point.
    EXPECT_EQ(c.at(20, 14), 0xFFFFFFFFu);  // on the closing edge
    EXPECT_EQ(c.at(25, 10), 0xFF000000u);  // inside stays unfilled
}

// The message window's text: broken at spaces to fit, at line feeds always;
// a word too wide for the line stands alone rather than being lost.
TEST(WrapText, BreaksAtSpacesToFitAndKeepsEveryWord) {
    // The width is counted in characters, so each case's width is a character limit. For example,
    // "one two" is 7 and fits 9, while adding " three" makes 13.
    const auto width = [](std::string_view s) { return int(s.size()); };  // one unit a character
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {""}},
        {"short", 10, {"short"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"one two three four", 13, {"one two three", "four"}},
        {"a\nb c", 10, {"a", "b c"}},
        {"end\n", 10, {"end", ""}},
        {"tiny enormousword tiny", 5, {"tiny", "enormousword", "tiny"}},
        {"boards\\board7.txt is damaged", 18, {"boards\\board7.txt", "is damaged"}},
    };
    // Empty text gives one empty line, and a trailing line feed adds an empty last line.
    // Backslashes are not break points, so the path stays whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapText(c.text, c.width, width), c.lines);
    }
}
