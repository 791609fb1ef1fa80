// Bitmap font sprites: layout, alignment, wrapping, truncation, colours and
// styles, the cursor, typing, and the text named after the sprite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontTestUtil.h"
#include "Packs.h"
#include "SpriteTestUtil.h"
#include "lang/Class.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"
#include "sprites/NewFontSprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::Rectangle;
using lang::ScopedRef;
using lang::String;
using namespace spritetest;
using fonttest::kLineHeight;

namespace {

// Each test starts from a new sprite on the synthetic font, whose lines are 10 pixels high and
// whose sheet has a red mark just past each glyph box, so the tests cannot leak settings into one
// another.
class NewFontSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = fonttest::makeSheet();
        metrics = fonttest::makeMetrics();
        sprite = new NewFontSprite();
        sprite->setFont(sheet, metrics);
    }
    void TearDown() override {
        // The fixture created all three objects, so it releases all three.
        sprite->release();
        sheet->release();
        metrics->release();
    }
    // Paints the sprite (shown) onto a fresh black canvas.
    void paint(Canvas& c) {
        Rectangle area;
        sprite->update(0, area, nullptr);
        sprite->paint(c.g);
    }
    // Columns of row y that are not black.
    static std::vector<int> litColumns(const Canvas& c, int y) {
        std::vector<int> cols;
        // Masking off the alpha byte means opaque black (0xFF000000) counts as unlit, while any
        // colour such as 0xFFFF0000 counts as lit.
        for (int x = 0; x < c.image->getWidth(); ++x)
            if ((c.at(x, y) & 0xFFFFFF) != 0) cols.push_back(x);
        return cols;
    }
    Image* sheet = nullptr;
    Image* metrics = nullptr;
    NewFontSprite* sprite = nullptr;
};

// Width is the sum of advances minus the first glyph's bearing. Height is lines times 10, plus one
// gap between each pair of lines. Overhang is how far a glyph box passes that width. For example,
// A's 8-pixel box on a 6-pixel line gives 2, and with tracking 1 the line shrinks to 5, so the
// overhang becomes 3.
TEST_F(NewFontSpriteTest, LayoutOfLinesTrackingAndGap) {
    struct Case {
        const char* text;
        int tracking, gap;
        int width, height, overhang;
    };
    // "A" = 7 - 1; "BC" = (6 - 1) + 6; a space adds 4; tracking comes off every glyph.
    const Case cases[] = {
        {"", 0, 0, 0, kLineHeight, 0},
        {"", 0, 3, 0, kLineHeight, 0},
        {"A", 0, 0, 6, kLineHeight, 2},
        {"A\nBC", 0, 0, 11, 2 * kLineHeight, 2},
        {"A\nBC", 0, 4, 11, 2 * kLineHeight + 4, 2},
        {"A\nBC", 1, 0, 9, 2 * kLineHeight, 3},
        {"B C", 0, 0, 5 + 4 + 6, kLineHeight, 0},
        {"B\x01\x02"
         "C",
         0, 0, 11, kLineHeight, 0},  // other control codes are ignored
        {"\n\n", 0, 2, 0, 3 * kLineHeight + 4, 0},
    };
    // An empty text still counts as one 10-pixel line with no gap added. "\n\n" is three empty
    // lines: 3 * 10 + 2 * 2 = 34.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sprite->setTracking(c.tracking);
        sprite->setLineGap(c.gap);
        sprite->setText(c.text);
        EXPECT_EQ(sprite->getWidth(), c.width);
        EXPECT_EQ(sprite->getHeight(), c.height);
        EXPECT_EQ(sprite->getOverhang(), c.overhang);
    }
}

TEST_F(NewFontSpriteTest, GlyphsAreClippedToTheirBoxesAtTheirPenPositions) {
    Canvas c(64, 32);
    sprite->setLocation(10, 5);
    sprite->setText("BC");
    paint(c);
    // B at the line start (no bearing): 10..14; C after the bearing: 16..20.
    std::vector<int> expected = {10, 11, 12, 13, 14, 16, 17, 18, 19, 20};
    // Row 9 lies inside the line (rows 5..14). Column 15 stays dark because C's bearing skips it.
    // The red mark five sheet pixels past B's box must not appear at column 15 either.
    EXPECT_EQ(litColumns(c, 9), expected);
    EXPECT_EQ(c.at(12, 9), 0xFFFFFFFFu);
    // Rows 4 and 15 lie just above and just below the line, so nothing may be drawn outside the
    // box height.
    EXPECT_EQ(litColumns(c, 4), std::vector<int>{});
    EXPECT_EQ(litColumns(c, 5 + kLineHeight), std::vector<int>{});
}

// With per-line alignment, centring subtracts half of each line's own width with integer halving
// (40 - 3 = 37, 40 - 5 = 35), and right alignment subtracts the full width (34, 29). Without it,
// both lines use the block width of 11, giving 35 and 29.
TEST_F(NewFontSpriteTest, AlignmentPlacesEachLineByItsOwnWidth) {
    struct Case {
        int alignment;
        bool perLine;
        int firstLineStart, secondLineStart;
    };
    // "A" is 6 wide (box 8), "BC" 11; anchor x = 40.
    const Case cases[] = {
        {0, true, 40, 40}, {1, true, 37, 35}, {2, true, 34, 29}, {1, false, 35, 35}, {2, false, 29, 29},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << k.alignment << " per line " << k.perLine);
        Canvas c(80, 40);
        sprite->setLocation(40, 2);
        sprite->setText("A\nBC");
        sprite->setAlignment(k.alignment);
        sprite->setPerLineAlignment(k.perLine);
        paint(c);
        // Rows 5 and 15 fall inside the first line (2..11) and the second line (12..21). The first
        // lit column is the line start because a line's first glyph drops its bearing.
        EXPECT_EQ(litColumns(c, 5).front(), k.firstLineStart);
        EXPECT_EQ(litColumns(c, 5 + kLineHeight).front(), k.secondLineStart);
        // The bounds must also hold the 2 pixels of A's box that lie past its 6-pixel line width.
        const Rectangle b = sprite->getBounds();
        for (int y = 0; y < 40; ++y)
            for (int x : litColumns(c, y)) EXPECT_TRUE(b.contains(x, y)) << x << "," << y;
    }
}

// At width 40, "aaa bbb" fits at 39. At 30, only one 17-wide word fits per line. A word wider than
// the width is never split. In the last case, the existing newline restarts the measure, so "bbb
// ccc" fits again at 39.
TEST_F(NewFontSpriteTest, WordWrapBreaksAtSpacesOnly) {
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    // "aaa" = 17, a space 4, "aaa bbb" = 39.
    const Case cases[] = {
        {"aaa bbb ccc", 40, "aaa bbb\nccc"},
        {"aaa bbb ccc", 30, "aaa\nbbb\nccc"},
        {"aaa bbb ccc", 200, "aaa bbb ccc"},
        {"aaaaaaaa bb", 5, "aaaaaaaa\nbb"},  // a word wider than the width stays whole
        {"aaaaaaaaaaaa", 5, "aaaaaaaaaaaa"},
        {"aaa\nbbb ccc ddd", 40, "aaa\nbbb ccc\nddd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sprite->setText(c.text);
        sprite->wordWrap(c.width);
        EXPECT_STREQ(sprite->getText().c_str(), c.wrapped);
    }
    // A wrap width set beforehand applies to every new text.
    sprite->setWrapWidth(30);
    sprite->setText("aaa bbb");
    EXPECT_STREQ(sprite->getText().c_str(), "aaa\nbbb");
    // The newline that the wrap inserted counts as a line.
    EXPECT_EQ(sprite->getLineCount(), 2);
}

TEST_F(NewFontSpriteTest, WrapCountsTheOverhangOfTheLastGlyph) {
    // "b aaA" = 5 + 4 + 6 + 6 + 7 = 28, and A reaches 2 further: 30.
    sprite->setText("b aaA c");
    // At 30, the end of A's box reaches exactly the width, which still fits. At 29, "aaA" moves
    // down, and "aaA c" then measures 28, so it fits on one line.
    sprite->wordWrap(30);
    EXPECT_STREQ(sprite->getText().c_str(), "b aaA\nc");
    sprite->setText("b aaA c");
    sprite->wordWrap(29);
    EXPECT_STREQ(sprite->getText().c_str(), "b\naaA c");
}

// "abcdefgh" measures 5 + 7 * 6 = 47, so 47 is the smallest width that keeps it whole.
TEST_F(NewFontSpriteTest, TruncateEndsWithTheEllipsis) {
    struct Case {
        const char* text;
        int width;
        const char* result;
    };
    const Case cases[] = {
        {"abcdefgh", 100, "abcdefgh"},  {"abcdefgh", 47, "abcdefgh"},  // exactly as wide: unchanged
        {"abcdefgh", 46, "abcdef\x85"},  // "abcdefg" + ellipsis would be 47
        {"abcdefgh", 30, "abcd\x85"},  // 5 + 3 * 6 + 6 = 29
        {"abcdefgh", 0, "\x85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        sprite->setText(c.text);
        sprite->truncate(c.width);
        const String& t = sprite->getText();
        EXPECT_STREQ(t.c_str(), c.result);
        // The lone ellipsis is 6 wide even at width 0, so the width bound is checked only when
        // more than the ellipsis remains.
        if (t.length() > 1) {
            EXPECT_LE(sprite->getWidth(), c.width);
        }
        // Shortening the text must also pull the cursor back inside it.
        EXPECT_LE(sprite->getCursorPosition(), t.length());
    }
}

// The pens are B 0..4, C 6..10, the empty space glyph 11..14, and D after its bearing at 16..20.
// The colour values used here make red and green come out at full strength on the canvas.
TEST_F(NewFontSpriteTest, CharacterColoursStylesAndTheSpriteColour) {
    Canvas c(64, 32);
    sprite->setLocation(0, 0);
    sprite->setText("BC D");
    sprite->setColour(128, 128, 0, 0);  // the sprite: red only
    sprite->setCharColour(1, 0x80008000u);  // C: green only
    sprite->setCharStyle(2, NewFontSprite::STYLE_UNDERLINE);  // the space underlined
    paint(c);
    EXPECT_EQ(c.at(2, 3), 0xFFFF0000u);  // B (0..4) in the sprite colour
    EXPECT_EQ(c.at(8, 3), 0xFF00FF00u);  // C (6..10) in its own colour
    EXPECT_EQ(c.at(18, 3), 0xFFFF0000u);  // D (16..20) in the sprite colour again
    // The underline runs under the space (11..14) at box height - 2, nowhere else.
    for (int x = 11; x <= 14; ++x) EXPECT_EQ(c.at(x, kLineHeight - 2), 0xFFFF0000u) << x;
    // Column 12 sits inside the empty space glyph above the underline row, and column 15 is D's
    // bearing gap, so both stay black.
    EXPECT_EQ(c.at(12, 3), 0xFF000000u);
    EXPECT_EQ(c.at(15, kLineHeight - 2), 0xFF000000u);
    // The surrounding pictures of the sheet (red marks) never show.
    EXPECT_EQ(c.at(5, 3), 0xFF000000u);

    // A fade of the sprite fades coloured characters too.
    Canvas faded(64, 32);
    // With alpha 0 and the same red, C's own green must also come out black.
    sprite->setColour(0, 128, 0, 0);
    paint(faded);
    EXPECT_EQ(faded.at(8, 3), 0xFF000000u);
}

// The blue alternate sheet is registered under style 2. B keeps its default style and draws white,
// while C, with style 2, draws blue.
TEST_F(NewFontSpriteTest, AlternateSheetsFollowTheStyleBits) {
    ScopedRef<Image> altSheet(fonttest::makeSheet(0xFF0000FFu));
    ScopedRef<Image> altMetrics(fonttest::makeMetrics());
    sprite->setAlternateFont(2, altSheet.get(), altMetrics.get());
    sprite->setText("BC");
    sprite->setCharStyle(1, 2);
    Canvas c(64, 32);
    paint(c);
    EXPECT_EQ(c.at(2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(c.at(8, 3), 0xFF0000FFu);
    // Style 3 without an alternate font falls back to the normal one.
    sprite->setCharStyle(1, 3);
    Canvas d(64, 32);
    paint(d);
    // Style 3 contains the value 2 as a bit, yet C is expected to draw white from the normal
    // sheet.
    EXPECT_EQ(d.at(8, 3), 0xFFFFFFFFu);
}

// With (t / 20) % 2, the bar is visible for ticks 1..19, hidden for 20..39, visible for 40..59 and
// hidden again at 60.
TEST_F(NewFontSpriteTest, CursorBlinksEveryTwentyTicksAndDrawsAtThePen) {
    NewFontSprite::setCursorColour(lang::Color(0xFFFF0000u));
    sprite->setText("AB");
    sprite->setLocation(10, 0);
    sprite->setCursorEnabled(true);
    EXPECT_TRUE(sprite->isCursorPhaseVisible());
    Rectangle area;
    std::vector<bool> phases;
    for (int t = 1; t <= 60; ++t) {
        sprite->update(t, area, nullptr);
        phases.push_back(sprite->isCursorPhaseVisible());
    }
    for (int t = 1; t <= 60; ++t) EXPECT_EQ(phases[size_t(t - 1)], (t / 20) % 2 == 0) << "tick " << t;

    // Visible phase: a bar after "AB" (pen 10 + 6 + 1 + 5 = 22).
    sprite->setCursorEnabled(false);
    sprite->setCursorEnabled(true);
    Canvas c(64, 32);
    paint(c);
    // "AB" covers x 10..21, so the bar at 22 lies past the text width, and the bounds must still
    // include it.
    EXPECT_EQ(c.at(22, 5), 0xFFFF0000u);
    EXPECT_TRUE(sprite->getBounds().contains(22, 5));
    // At position 0 the bar sits at the line start.
    sprite->setCursorPosition(0);
    Canvas d(64, 32);
    paint(d);
    EXPECT_EQ(d.at(10, 5), 0xFFFF0000u);
    // As the '_' glyph.
    sprite->setCursorPosition(2);
    sprite->setCursorGlyph(true);
    Canvas e(64, 32);
    paint(e);
    // The '_' glyph comes from the white sheet, 6 wide with no bearing, starting at the same pen
    // of 22.
    EXPECT_EQ(e.at(22, 5), 0xFFFFFFFFu);
}

// setText leaves the cursor at the end of the text; that is why typing 'c' after "ab" lands at
// position 3.
TEST_F(NewFontSpriteTest, HandleKeyEditsAtTheCursorWithLimitAndNameFilter) {
    using K = NewFontSprite;
    struct Case {
        const char* name;
        const char* start;
        std::vector<int> keys;
        int maxLength;
        bool filter;
        bool glyphCursor;
        const char* result;
        int cursor;
    };
    // Under the name filter, 'A', 0xE9, '-', '.', ' ' and '9' are kept, while '!', '_' and 0xBF
    // are dropped, leaving six characters with the cursor at 6. With a maximum of 3, 'd' is
    // refused.
    const Case cases[] = {
        {"type", "ab", {'c'}, 0, false, false, "abc", 3},
        {"backspace", "ab", {K::KEY_BACKSPACE}, 0, false, false, "a", 1},
        {"insert in the middle", "ab", {K::KEY_LEFT, 'x'}, 0, false, false, "axb", 2},
        {"delete at the cursor", "ab", {K::KEY_LEFT, K::KEY_LEFT, K::KEY_DELETE}, 0, false, false, "b", 0},
        {"delete at the end does nothing", "ab", {K::KEY_DELETE}, 0, false, false, "ab", 2},
        {"backspace at the start does nothing",
         "ab",
         {K::KEY_LEFT, K::KEY_LEFT, K::KEY_BACKSPACE},
         0,
         false,
         false,
         "ab",
         0},
        {"right stops at the end", "ab", {K::KEY_LEFT, K::KEY_RIGHT, K::KEY_RIGHT, 'z'}, 0, false, false, "abz", 3},
        {"maximum length", "ab", {'c', 'd'}, 3, false, false, "abc", 3},
        {"name filter", "", {'A', '!', 0xE9, '-', '_', '.', ' ', '9', 0xBF}, 0, true, false, "A\xE9-. 9", 6},
        {"no filter", "", {'!', '_'}, 0, false, false, "!_", 2},
        {"control codes are never typed", "a", {13, 27, 9, 1000, 1040}, 0, false, false, "a", 1},
        {"glyph cursor ignores left and right", "ab", {K::KEY_LEFT, 'x'}, 0, false, true, "abx", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setText(c.start);
        sprite->setCursorGlyph(c.glyphCursor);
        for (int k : c.keys) sprite->handleKey(k, c.maxLength, c.filter);
        EXPECT_STREQ(sprite->getText().c_str(), c.result);
        EXPECT_EQ(sprite->getCursorPosition(), c.cursor);
        // After any edit, getWidth must agree with a fresh measure of the resulting text.
        EXPECT_EQ(sprite->getWidth(), sprite->measure(sprite->getText()));
    }
}

TEST_F(NewFontSpriteTest, DamagedOrMissingMetricsNeverCrash) {
    // A table that stops before 'B' and one with absurd values.
    ScopedRef<Image> shortTable(fonttest::makeMetrics(40));
    sprite->setFont(sheet, shortTable.get());
    sprite->setText("BB\x85");
    EXPECT_EQ(sprite->getWidth(), 0);
    sprite->truncate(0);
    ScopedRef<Image> wild(fonttest::makeMetrics());
    // Every word is set near the top of the int range, including x, width and advance, so the sum
    // of any two leaves 32 bits. The calls that follow only have to return.
    for (int i = 0; i < wild->getWidth() * wild->getHeight(); ++i) wild->pixelData()[i] = 0x7FFFFFF0u + i;
    sprite->setFont(sheet, wild.get());
    sprite->setText(String("abc\nabc abc"));
    sprite->wordWrap(10);
    sprite->truncate(10);
    Canvas c(32, 32);
    paint(c);
    // An image without pixels takes even the height to 0, unlike a missing text, which keeps one
    // line.
    ScopedRef<Image> empty(new Image(nullptr, 0));
    sprite->setFont(sheet, empty.get());
    sprite->setText("abc");
    EXPECT_EQ(sprite->getWidth(), 0);
    EXPECT_EQ(sprite->getHeight(), 0);
    paint(c);
}

TEST_F(NewFontSpriteTest, CreatedByNameAndInitialisedFromAList) {
    registerTextSpriteClasses();
    lang::Class* cls = lang::Class::forName("NewFontSprite");
    ASSERT_NE(cls, nullptr);
    ScopedRef<lang::Object> o(cls->newInstance());
    ASSERT_TRUE(o->isInstanceOf("NewFontSprite"));
    auto* s = static_cast<NewFontSprite*>(o.get());
    Images images({sheet, metrics});
    // The list is read in order as x, y, alignment, ARGB colour, line gap, wrap width and
    // tracking. 0x80FF0040 gives alpha 0x80, red 0xFF and blue 0x40.
    ScopedRef<lang::IntArray> nums(intArray({30, 40, 2, int(0x80FF0040u), 3, 30, 1}));
    s->init(&images.array, nums.get());
    EXPECT_EQ(s->getX(), 30);
    EXPECT_EQ(s->getY(), 40);
    EXPECT_EQ(s->getAlignment(), NewFontSprite::ALIGN_RIGHT);
    EXPECT_EQ(s->getAlpha(), 0x80);
    EXPECT_EQ(s->getRed(), 0xFF);
    EXPECT_EQ(s->getBlue(), 0x40);
    EXPECT_EQ(s->getLineGap(), 3);
    EXPECT_EQ(s->getWrapWidth(), 30);
    EXPECT_EQ(s->getTracking(), 1);
    // The wrap width of 30 from the list applies to this text, and the height is two lines plus
    // the gap of 3: 23.
    s->setText("aaa bbb");
    EXPECT_STREQ(s->getText().c_str(), "aaa\nbbb");
    EXPECT_EQ(s->getHeight(), 2 * kLineHeight + 3);

    // The clone must carry the wrapped text, its width and the colour.
    ScopedRef<Sprite> copy(s->clone());
    ASSERT_TRUE(copy->isInstanceOf("NewFontSprite"));
    auto* c = static_cast<NewFontSprite*>(copy.get());
    EXPECT_STREQ(c->getText().c_str(), "aaa\nbbb");
    EXPECT_EQ(c->getWidth(), s->getWidth());
    EXPECT_EQ(c->getRed(), 0xFF);
}

// A pack with one text, registered for the duration of a test.
class NamedTextPack {
public:
    // dir_ is built before this body runs, so the pack is written into that temporary directory.
    NamedTextPack(const std::string& key, const std::string& text) {
        testsupport::registerPack(dir_, "texts.bin", testsupport::textItems({{key, text}}));
    }
    // The destructor body runs before dir_ is destroyed, so the resource files are released first.
    ~NamedTextPack() { ResourceFile::releaseAll(); }

private:
    testsupport::TempDir dir_{"brisklane-fonts"};
};

// With no text set, the sprite shows the pack's text stored under its name. A later setText
// overrides that text. A name with no stored text leaves an empty sprite one line high.
TEST_F(NewFontSpriteTest, ShowsTheTextNamedAfterItselfUntilATextIsSet) {
    NamedTextPack pack("NewPlayer", "New player");
    sprite->setName("NewPlayer");
    EXPECT_EQ(sprite->getWidth(), sprite->measure("New player"));
    EXPECT_STREQ(sprite->getText().c_str(), "New player");

    ScopedRef<NewFontSprite> other(new NewFontSprite());
    other->setFont(sheet, metrics);
    other->setName("NewPlayer");
    other->setText("Bob");
    EXPECT_STREQ(other->getText().c_str(), "Bob");

    ScopedRef<NewFontSprite> unnamed(new NewFontSprite());
    unnamed->setFont(sheet, metrics);
    unnamed->setName("NoSuchText");
    EXPECT_EQ(unnamed->getWidth(), 0);
    EXPECT_EQ(unnamed->getHeight(), kLineHeight);
}

}  // namespace
