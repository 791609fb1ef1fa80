/*
 * Tests parseCursorArt, which reads a text drawing (size, hot spot, a palette of one-character
 * colours, then pixel rows) into a CursorPicture holding width × height ARGB words in row order
 * plus the hot spot coordinates. It checks the built-in hand drawing, colour and alpha decoding,
 * and that each damaged drawing fails with an error message that names a line.
 */
#include <gtest/gtest.h>

#include "platform/CursorArt.h"

namespace {

using platform::CursorPicture;
using platform::parseCursorArt;

TEST(CursorArt, BuiltInHandIsAWellFormedDrawing) {
    CursorPicture pic;
    std::string error;
    ASSERT_TRUE(parseCursorArt(platform::handCursorArt(), pic, &error)) << error;
    EXPECT_EQ(pic.width, 32);
    EXPECT_EQ(pic.height, 32);
    ASSERT_EQ(pic.pixels.size(), 32u * 32u);
    // The hot spot is on the fingertip: an opaque pixel with a clear pixel above it or at the top.
    const uint32_t hot = pic.pixels[static_cast<size_t>(pic.hotY) * pic.width + pic.hotX];
    // The top byte of each pixel word is alpha, so 0xFF here means the hot spot pixel is fully
    // opaque.
    EXPECT_EQ(hot >> 24, 0xFFu);
    // The corners are clear so the pointer has no box around it.
    EXPECT_EQ(pic.pixels.front() >> 24, 0u);
    EXPECT_EQ(pic.pixels.back() >> 24, 0u);
}

TEST(CursorArt, ReadsColoursAndAlpha) {
    // The second pixel row ends in "\r\n", so the parser must also accept a carriage return before
    // the newline.
    const char* text =
        "# a tiny one\n"
        "size 3 2\nhotspot 1 0\npalette\n. transparent\nR #FF0000\nh #00FF0080\npixels\n"
        ".R.\r\nhRh\n";
    CursorPicture pic;
    std::string error;
    ASSERT_TRUE(parseCursorArt(text, pic, &error)) << error;
    ASSERT_EQ(pic.pixels.size(), 6u);
    EXPECT_EQ(pic.pixels[0], 0u);
    // "#FF0000" has no alpha digits and comes out as 0xFFFF0000, so a six-digit colour is taken as
    // fully opaque.
    EXPECT_EQ(pic.pixels[1], 0xFFFF0000u);
    // Index 3 is the first pixel of the second row ('h'); "#00FF0080" gives 0x8000FF00, so the
    // last two digits are alpha and move to the top byte.
    EXPECT_EQ(pic.pixels[3], 0x8000FF00u);
    EXPECT_EQ(pic.hotX, 1);
}

TEST(CursorArt, DamagedDrawingsAreRefusedWithTheLine) {
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"size 2 1\nhotspot 0 0\npalette\n. transparent\npixels\n..\n..\n", "more rows"},
        {"size 2 2\nhotspot 0 0\npalette\n. transparent\npixels\n..\n", "fewer rows"},
        {"size 2 1\nhotspot 0 0\npalette\n. transparent\npixels\n...\n", "wide"},
        {"size 2 1\nhotspot 0 0\npalette\n. transparent\npixels\n.x\n", "unknown colour"},
        {"size 2 1\nhotspot 5 0\npalette\n. transparent\npixels\n..\n", "outside"},
        {"size 0 1\n", "size"},
        {"size 100000 1\n", "size"},
        {"size 1 1\nhotspot 0 0\npalette\n. #12345\npixels\n.\n", "colour"},
        {"pixels\n.\n", "before the pixels"},
        {"bogus\n", "unexpected"},
        {"", "fewer rows"},
    };
    // Every case must fail, its error must contain the expected phrase, and it must say which line
    // was at fault; empty text is reported as too few rows.
    for (const auto& c : cases) {
        CursorPicture pic;
        std::string error;
        EXPECT_FALSE(parseCursorArt(c.text, pic, &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find("line "), std::string::npos) << error;
    }
}

}  // namespace
