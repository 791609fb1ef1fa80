/*
 * Tests the GIF decoder in two ways. Fixture files are compared exactly against reference RGBA
 * pixels, and small GIFs are built in memory by makeGif, which lets each test set size, placement,
 * interlacing, tables, transparency and truncation directly. The LZW decoder is also called on its
 * own with hand-packed streams, to check invalid codes, the code equal to the next free slot, and
 * the output limit. Damaged input must fail and leave no pixels, while truncated fixtures must
 * either fail or give a non-empty picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageTestData.h"
#include "media/GifDecoder.h"
#include "media/ImageDecoder.h"

using namespace imagetest;
using imagecodec::DecodedImage;
using imagecodec::decodeGif;

namespace {

// Writes a GIF with literal-only LZW codes (a clear code every 254 codes keeps
// the width at 9 bits), so tests can lay out frames and tables freely.
struct GifFrame {
    // The frame rectangle is given in screen coordinates.
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<std::uint8_t> localTable;  // 3 bytes per entry, 2^k entries
    std::vector<std::uint8_t> indices;  // in stored order
    int transparent = -1;
    // The largest size_t means no cut; a smaller value truncates the LZW bytes before they are
    // split into sub-blocks.
    std::size_t keepLzwBytes = std::size_t(-1);  // cut the LZW data short
};

void putLe16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Returns the smallest k with 3 << (k + 1) >= bytes, the GIF size field for 2^(k+1) entries. For
// example, 12 bytes (4 entries) fails at k = 0 (6 < 12) and stops at k = 1.
int tableBits(std::size_t bytes) {
    int k = 0;
    while ((std::size_t(3) << (k + 1)) < bytes) ++k;
    return k;
}

// With a minimum code size of 8, the clear code is 256 and the end code is 257.
std::vector<std::uint8_t> literalLzw(const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    // Each code is placed above the pending bits, least significant bit first, and every whole
    // byte is flushed.
    auto put = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        bits += 9;
        while (bits >= 8) {
            bytes.push_back(std::uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 254 == 0) put(256);
        put(indices[i]);
    }
    put(257);
    // A trailing partial code is flushed with zero high bits.
    if (bits) bytes.push_back(std::uint8_t(acc));
    return bytes;
}

// Lays out the header, screen descriptor, optional global table, an optional graphic control
// extension, one image descriptor with an optional local table, the LZW size byte 8, sub-blocks of
// at most 255 bytes, the zero terminator and the 0x3B trailer.
std::vector<std::uint8_t> makeGif(int screenWidth, int screenHeight, const std::vector<std::uint8_t>& globalTable,
                                  const GifFrame& f, int background = 0) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    putLe16(out, screenWidth);
    putLe16(out, screenHeight);
    // The packed byte holds the global-table flag 0x80 plus the size field, or 0 when there is no
    // global table.
    out.push_back(std::uint8_t(globalTable.empty() ? 0 : 0x80 | tableBits(globalTable.size())));
    out.push_back(std::uint8_t(background));
    out.push_back(0);
    out.insert(out.end(), globalTable.begin(), globalTable.end());
    if (f.transparent >= 0) {
        // A graphic control extension whose flags byte 1 marks the transparent index as present,
        // with a delay of 0.
        const std::uint8_t gce[] = {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(f.transparent), 0};
        out.insert(out.end(), gce, gce + sizeof gce);
    }
    out.push_back(0x2C);
    putLe16(out, f.left);
    putLe16(out, f.top);
    putLe16(out, f.width);
    putLe16(out, f.height);
    // 0x40 is the interlace flag in the image descriptor.
    int flags = f.interlaced ? 0x40 : 0;
    if (!f.localTable.empty()) flags |= 0x80 | tableBits(f.localTable.size());
    out.push_back(std::uint8_t(flags));
    out.insert(out.end(), f.localTable.begin(), f.localTable.end());
    out.push_back(8);
    auto lzw = literalLzw(f.indices);
    if (lzw.size() > f.keepLzwBytes) lzw.resize(f.keepLzwBytes);
    for (std::size_t i = 0; i < lzw.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, lzw.size() - i);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// Four colours: index i is grey level 10 * (i + 1).
std::vector<std::uint8_t> greyTable(int entries) {
    std::vector<std::uint8_t> t;
    for (int i = 0; i < entries; ++i) t.insert(t.end(), 3, std::uint8_t(10 * (i + 1)));
    return t;
}

// The decoded ARGB value expected for table index `index`: opaque, with all three channels at 10 *
// (index + 1).
std::uint32_t grey(int index) { return 0xFF000000u | std::uint32_t(10 * (index + 1)) * 0x010101u; }

// A decode failure is recorded as a test failure, but the image is still returned.
DecodedImage decodeFile(const std::string& name) {
    auto bytes = fixture(name);
    DecodedImage img;
    EXPECT_TRUE(decodeGif(bytes.data(), bytes.size(), img)) << name;
    return img;
}

}  // namespace

// Files written by ImageMagick decode to the pixels ImageMagick itself reads.
TEST(GifDecoder, MatchesReferenceDecodes) {
    struct Case {
        const char* file;
        const char* ref;
        int width, height;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"plain.gif", "plain.rgba", 29, 37, false},
        {"interlaced.gif", "plain.rgba", 29, 37, false},  // same picture stored interlaced
        {"local.gif", "plain.rgba", 29, 37, false},  // local table over a black global one
        {"trans.gif", "trans.rgba", 21, 19, true},
        {"anim.gif", "anim.rgba", 16, 12, false},  // first frame of three
        {"noise.gif", "noise.rgba", 100, 80, false},  // full LZW table, clear codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DecodedImage img = decodeFile(c.file);
        ASSERT_TRUE(img.pixels);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.hasAlpha, c.hasAlpha);
        EXPECT_EQ(maxChannelDifference(img.pixels.get(), reference(c.ref), std::size_t(img.width) * img.height, false),
                  0);
    }
}

TEST(GifDecoder, FixturesExerciseWhatTheyClaim) {
    auto interlaced = fixture("interlaced.gif");
    auto plain = fixture("plain.gif");
    ASSERT_GT(interlaced.size(), 13u);
    // Image descriptor flags follow the 768-byte global table of 256 entries
    // (or whatever the flags say).
    auto descriptorFlags = [](const std::vector<std::uint8_t>& d) {
        // Skips the 13-byte header and the global table (3 << (size + 1) bytes), then each
        // extension (0x21, label, sub-blocks up to a zero length). d[pos + 9] is the flags byte
        // after the separator and the four 16-bit fields.
        std::size_t pos = 13 + ((d[10] & 0x80) ? 3u << ((d[10] & 7) + 1) : 0u);
        while (d[pos] == 0x21) {
            pos += 2;
            while (d[pos]) pos += d[pos] + 1u;
            ++pos;
        }
        return d[pos + 9];
    };
    // 0x40 marks interlace, and 0x80 marks a local colour table.
    EXPECT_TRUE(descriptorFlags(interlaced) & 0x40);
    EXPECT_FALSE(descriptorFlags(plain) & 0x40);
    auto local = fixture("local.gif");
    EXPECT_TRUE(descriptorFlags(local) & 0x80);
}

TEST(GifDecoder, TransparentIndexBecomesTransparentBlack) {
    GifFrame f;
    f.width = 3;
    f.height = 1;
    f.indices = {0, 1, 2};
    f.transparent = 1;
    auto gif = makeGif(3, 1, greyTable(4), f);
    DecodedImage img;
    ASSERT_TRUE(decodeGif(gif.data(), gif.size(), img));
    EXPECT_TRUE(img.hasAlpha);
    EXPECT_EQ(img.pixels[0], grey(0));
    // Transparent pixels decode to all-zero ARGB, and the image reports that it has alpha.
    EXPECT_EQ(img.pixels[1], 0u);
    EXPECT_EQ(img.pixels[2], grey(2));
}

TEST(GifDecoder, InterlacedRowsLandInFourPasses) {
    // 10 rows; stored order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Row r holds index r % 4.
    const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    GifFrame f;
    f.width = 2;
    f.height = 10;
    f.interlaced = true;
    // Rows are written in stored order; the check reads column 1 of every output row.
    for (int r : order) f.indices.insert(f.indices.end(), 2, std::uint8_t(r % 4));
    auto gif = makeGif(2, 10, greyTable(4), f);
    DecodedImage img;
    ASSERT_TRUE(decodeGif(gif.data(), gif.size(), img));
    for (int y = 0; y < 10; ++y) EXPECT_EQ(img.pixels[std::size_t(y) * 2 + 1], grey(y % 4)) << "row " << y;
}

TEST(GifDecoder, FramePlacementIsClippedToTheScreen) {
    struct Case {
        int left, top;
    };
    const Case cases[] = {{2, 1}, {3, 2}, {4, 0}, {0, 3}, {60000, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        GifFrame f;
        f.left = c.left;
        f.top = c.top;
        f.width = 4;
        f.height = 4;
        for (int i = 0; i < 16; ++i) f.indices.push_back(std::uint8_t(1 + i % 3));
        // The 4x4 frame sits on a 4x3 screen. For (2, 1), screen pixel (3, 2) is frame pixel (1,
        // 1), index 1 + 5 % 3 = 3. Screen pixels the frame does not reach take background index 0,
        // and at (60000, 60000) that is all of them.
        auto gif = makeGif(4, 3, greyTable(4), f, /*background*/ 0);
        DecodedImage img;
        ASSERT_TRUE(decodeGif(gif.data(), gif.size(), img));
        ASSERT_EQ(img.width, 4);
        ASSERT_EQ(img.height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const int fx = x - c.left, fy = y - c.top;
                const bool inside = fx >= 0 && fy >= 0 && fx < 4 && fy < 4;
                EXPECT_EQ(img.pixels[std::size_t(y) * 4 + x], inside ? grey(1 + (fy * 4 + fx) % 3) : grey(0))
                    << x << "," << y;
            }
    }
}

TEST(GifDecoder, IndicesBeyondTheTableAreTransparentBlack) {
    GifFrame f;
    f.width = 2;
    f.height = 1;
    f.indices = {1, 200};
    f.localTable = greyTable(2);
    // With no global table and a two-entry local table, index 200 has no colour.
    auto gif = makeGif(2, 1, {}, f);
    DecodedImage img;
    ASSERT_TRUE(decodeGif(gif.data(), gif.size(), img));
    EXPECT_EQ(img.pixels[0], grey(1));
    EXPECT_EQ(img.pixels[1], 0u);
}

TEST(GifDecoder, EarlyEndingLzwKeepsWhatItProduced) {
    GifFrame f;
    f.width = 8;
    f.height = 8;
    for (int i = 0; i < 64; ++i) f.indices.push_back(std::uint8_t(1 + i % 3));
    // 20 bytes hold 17 whole 9-bit codes, including the leading clear, so at least the first row
    // of 8 pixels decodes.
    f.keepLzwBytes = 20;  // about 16 codes
    auto gif = makeGif(8, 8, greyTable(4), f);
    DecodedImage img;
    ASSERT_TRUE(decodeGif(gif.data(), gif.size(), img));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img.pixels[i], grey(1 + i % 3));
    EXPECT_EQ(img.pixels[63], grey(0));  // the background fills the rest
}

TEST(GifDecoder, DamagedFilesFail) {
    GifFrame f;
    f.width = 2;
    f.height = 2;
    f.indices = {0, 1, 2, 3};
    const auto good = makeGif(2, 2, greyTable(4), f);
    DecodedImage img;
    ASSERT_TRUE(decodeGif(good.data(), good.size(), img));

    auto withByte = [&](std::size_t at, std::uint8_t v) {
        auto d = good;
        d[at] = v;
        return d;
    };
    // The image descriptor follows the 13-byte header and the 12-byte, four-entry global table;
    // there is no control extension because transparent is -1.
    const std::size_t descriptor = 13 + 12;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 6)},
        {"cut in the screen descriptor", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
        {"cut in the global table", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"cut before the image", std::vector<std::uint8_t>(good.begin(), good.begin() + long(descriptor))},
        {"cut in the image descriptor", std::vector<std::uint8_t>(good.begin(), good.begin() + long(descriptor) + 5)},
        {"bad version", withByte(4, '8')},
        {"not a gif", withByte(0, 'X')},
        {"trailer first", withByte(descriptor, 0x3B)},
        {"unknown block", withByte(descriptor, 0x99)},
        {"zero width screen", withByte(6, 0)},
    };
    {
        GifFrame nf = f;
        // This file has neither a global nor a local colour table.
        cases.push_back({"no colour table", makeGif(2, 2, {}, nf)});
    }
    {
        auto d = good;
        d[6] = 0xFF;
        d[7] = 0xFF;
        d[8] = 0xFF;
        d[9] = 0xFF;
        cases.push_back({"65535 x 65535 screen", d});
    }
    // Every case must return false and leave the output without pixels.
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_FALSE(decodeGif(c.data.data(), c.data.size(), out)) << c.what;
        EXPECT_FALSE(out.pixels) << c.what;
    }
}

TEST(GifDecoder, TruncatedFixturesNeverReadOutside) {
    // Every prefix of a real file either fails or gives a full-sized picture.
    for (const char* name : {"plain.gif", "interlaced.gif", "trans.gif"}) {
        auto bytes = fixture(name);
        // Prefixes are taken every 7 bytes; any prefix that decodes must give pixels and a
        // positive width.
        for (std::size_t n = 0; n < bytes.size(); n += 7) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            DecodedImage img;
            if (decodeGif(cut.data(), cut.size(), img)) {
                EXPECT_TRUE(img.pixels);
                EXPECT_GT(img.width, 0);
            }
        }
    }
}

TEST(GifLzw, InvalidCodeStopsDecoding) {
    // Minimum size 2: clear = 4, end = 5, next = 6; 3-bit codes, least
    // significant bit first: clear, 1, then 7 (beyond next).
    const std::uint8_t stream[] = {2, 2, 0xCC, 0x01, 0};
    std::uint8_t out[8] = {};
    // The return value is the number of bytes written; decoding stops after the single literal.
    EXPECT_EQ(imagecodec::decodeGifLzw(stream, sizeof stream, out, 8), 1u);
    EXPECT_EQ(out[0], 1);
}

TEST(GifLzw, KwKwKCodeRepeatsTheLastStringWithItsFirstByte) {
    // Size 2: clear, 1, 6 (= next: "1" + "1") -> 1 1 1; then end.
    // Codes 4, 1, 6, 5 at 3 bits: 100 001 110 101
    const std::uint8_t stream[] = {2, 2, 0x8C, 0x0B, 0};
    std::uint8_t out[8] = {};
    // The code equal to the next free slot yields a third 1, so three bytes are written.
    EXPECT_EQ(imagecodec::decodeGifLzw(stream, sizeof stream, out, 8), 3u);
    EXPECT_EQ(out[2], 1);
}

TEST(GifLzw, NeverWritesMoreThanAsked) {
    GifFrame f;
    f.indices.assign(600, 3);
    auto lzw = literalLzw(f.indices);
    std::vector<std::uint8_t> stream = {8};
    for (std::size_t i = 0; i < lzw.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, lzw.size() - i);
        stream.push_back(std::uint8_t(n));
        stream.insert(stream.end(), lzw.begin() + long(i), lzw.begin() + long(i + n));
    }
    stream.push_back(0);
    // The buffer has 100 bytes of marker 0xEE but the limit given is 50, so out[50] keeping its
    // marker shows that nothing was written past the limit.
    std::vector<std::uint8_t> out(100, 0xEE);
    EXPECT_EQ(imagecodec::decodeGifLzw(stream.data(), stream.size(), out.data(), 50), 50u);
    EXPECT_EQ(out[49], 3);
    EXPECT_EQ(out[50], 0xEE);
}
