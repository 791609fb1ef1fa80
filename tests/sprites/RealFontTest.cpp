// The game's generated bitmap fonts (build/packroot, made by brisklane-art):
// each metrics image survives a trip through a data pack word for word, its
// records point into its glyph sheet, and a sample text lays out and draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Packs.h"
#include "SpriteTestUtil.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"
#include "sprites/NewFontSprite.h"
#include "Requires.h"

using lang::ScopedRef;
using lang::String;
using namespace spritetest;

namespace {

namespace fs = std::filesystem;

// BRISKLANE_BUILD_DIR comes from the build, and the generated fonts are read from packroot under
// it.
const fs::path kRoot = fs::path(BRISKLANE_BUILD_DIR) / "packroot";

struct FontInfo {
    const char* sheet;
    int lineHeight;
};
// As documented in assets/README.md ("Bitmap fonts").
const FontInfo kFonts[] = {
    {"fontTitleLarge", 36}, {"fontTitle", 26}, {"fontBody", 19}, {"fontBodyBold", 19}, {"fontSmall", 15},
};

class RealFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each font needs its sheet and its "Metrics" image on disk before the pack is made.
        for (const FontInfo& f : kFonts)
            BRISKLANE_REQUIRE_BUILT(
                fs::exists(kRoot / f.sheet) && fs::exists(kRoot / (std::string(f.sheet) + "Metrics")),
                "generated fonts not built in " << kRoot);
        // One pack with every font, as the game reads them.
        std::vector<pack::Item> items;
        for (const FontInfo& f : kFonts) {
            // Both images of each font go into one pack under their file names.
            for (const std::string& name : {std::string(f.sheet), std::string(f.sheet) + "Metrics"})
                items.push_back(pack::Item{name, testsupport::readFile(kRoot / name)});
        }
        // registered_ becomes true only after registration succeeds, so a failed assertion here
        // leaves TearDown with nothing to release.
        ASSERT_FALSE(testsupport::registerPack(dir_, "fonts.bin", items).empty());
        registered_ = true;
    }
    void TearDown() override {
        if (registered_) ResourceFile::releaseAll();
    }
    testsupport::TempDir dir_{"brisklane-realfont"};
    bool registered_ = false;
};

TEST_F(RealFontTest, MetricsSurviveThePackAndPointIntoTheirSheets) {
    for (const FontInfo& f : kFonts) {
        SCOPED_TRACE(f.sheet);
        const std::string metricsName = std::string(f.sheet) + "Metrics";
        // The images are loaded by their '+'-prefixed names and then compared with the same
        // metrics file decoded directly from its bytes.
        ScopedRef<Image> sheet(new Image((std::string("+") + f.sheet).c_str()));
        ScopedRef<Image> metrics(new Image(("+" + metricsName).c_str()));
        ASSERT_TRUE(sheet->getPixels());
        ASSERT_TRUE(metrics->getPixels());
        // Word for word the same as the file decoded on its own.
        const std::vector<std::uint8_t> file = testsupport::readFile(kRoot / metricsName);
        ScopedRef<Image> direct(new Image(file.data(), int(file.size())));
        ASSERT_EQ(direct->getWidth() * direct->getHeight(), metrics->getWidth() * metrics->getHeight());
        // 6 * 224 = 1344 words: one six-word record for each code from 32 to 255.
        ASSERT_GE(metrics->getWidth() * metrics->getHeight(), 6 * 224);
        const int words = metrics->getWidth() * metrics->getHeight();
        EXPECT_TRUE(std::equal(metrics->pixelData(), metrics->pixelData() + words, direct->pixelData()));

        NewFontSprite::Glyph g;
        // The space record's height is the font's line height.
        ASSERT_TRUE(NewFontSprite::glyphOf(metrics.get(), 32, g));
        EXPECT_EQ(g.height, f.lineHeight);
        int smallWords = 0;
        for (int code = 32; code <= 255; ++code) {
            ASSERT_TRUE(NewFontSprite::glyphOf(metrics.get(), code, g)) << code;
            EXPECT_GE(g.x, 0) << code;
            EXPECT_GE(g.y, 0) << code;
            EXPECT_LE(g.x + g.width, sheet->getWidth()) << code;
            EXPECT_LE(g.y + g.height, sheet->getHeight()) << code;
            EXPECT_GE(g.advance, 0) << code;
            // An x between 1 and 255 is a word whose top byte is 0.
            if (g.x > 0 && g.x < 256) ++smallWords;  // stored with alpha 0
        }
        // Words whose alpha byte is 0 kept their colour bytes.
        EXPECT_GT(smallWords, 5);
        // Letters, digits, '$', the ellipsis and 0xA0 have records; letters have ink.
        for (int code : {int('A'), int('g'), int('0'), int('$'), 0x85, 0xC9}) {
            ASSERT_TRUE(NewFontSprite::glyphOf(metrics.get(), code, g));
            EXPECT_GT(g.width, 0) << code;
            int opaque = 0;
            for (int y = g.y; y < g.y + g.height; ++y)
                for (int x = g.x; x < g.x + g.width; ++x)
                    if ((sheet->pixelData()[y * sheet->getWidth() + x] >> 24) > 128) ++opaque;
            EXPECT_GT(opaque, 0) << code;
        }
    }
}

TEST_F(RealFontTest, EachFontLaysOutAndDrawsASampleText) {
    for (const FontInfo& f : kFonts) {
        SCOPED_TRACE(f.sheet);
        ScopedRef<Image> sheet(new Image((std::string("+") + f.sheet).c_str()));
        ScopedRef<Image> metrics(new Image((std::string("+") + f.sheet + "Metrics").c_str()));
        ScopedRef<NewFontSprite> s(new NewFontSprite());
        s->setFont(sheet.get(), metrics.get());
        s->setText("Recovered $1,234\nThe vault \xC9TOILE");
        // Two lines must give exactly twice the line height, and the sample must be wider than a
        // third of ten line heights.
        EXPECT_EQ(s->getLineCount(), 2);
        EXPECT_EQ(s->getHeight(), 2 * f.lineHeight);
        EXPECT_GT(s->getWidth(), 10 * f.lineHeight / 3);
        s->setText("A rather long line of words for the bubble");
        s->wordWrap(130);
        EXPECT_GE(s->getLineCount(), 2);
        // Wrapping at 130 must give at least two lines. The width may pass 130 by at most one line
        // height.
        EXPECT_LE(s->getWidth(), 130 + f.lineHeight);  // only a single long word may stick out
        s->setText("Truncated text that does not fit");
        s->truncate(80);
        // Truncating to 80 must end the text with the 0x85 ellipsis and fit within 80.
        EXPECT_EQ(static_cast<unsigned char>(s->getText().charAt(s->getText().length() - 1)), 0x85);
        EXPECT_LE(s->getWidth(), 80);

        s->setText("Gold");
        s->setLocation(4, 4);
        Canvas c(200, 60);
        lang::Rectangle area;
        s->update(0, area, nullptr);
        s->paint(c.g);
        int lit = 0;
        const lang::Rectangle b = s->getBounds();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.at(x, y) != 0xFF000000u) {
                    ++lit;
                    // Every lit pixel of "Gold" must lie inside the sprite's bounds, and more than
                    // 20 pixels must be lit.
                    EXPECT_TRUE(b.contains(x, y)) << x << "," << y;
                }
        EXPECT_GT(lit, 20);
    }
}

}  // namespace
