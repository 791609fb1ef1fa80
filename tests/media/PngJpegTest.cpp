/*
 * Checks the PNG and JPEG decoders against reference decodes within a per-file channel tolerance,
 * and checks that sniffing chooses the format from the leading bytes. Damaged inputs are made from
 * the good fixtures by cutting them short, flipping bytes, or rewriting the size fields in the PNG
 * IHDR or the JPEG frame header; each must fail and leave no pixels. A last sweep decodes prefixes
 * of several fixtures and requires only that every success comes with pixels.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <vector>

#include "ImageTestData.h"
#include "media/ImageDecoder.h"

using namespace imagetest;
using imagecodec::DecodedImage;

namespace {

// tolerance is the largest channel difference allowed against the reference, with the colour of
// clear pixels ignored.
struct RefCase {
    const char* file;
    const char* ref;
    int width, height;
    bool hasAlpha;
    int tolerance;
};

void checkAgainstReference(const RefCase& c) {
    SCOPED_TRACE(c.file);
    auto bytes = fixture(c.file);
    DecodedImage img;
    ASSERT_TRUE(imagecodec::decodeAny(bytes.data(), bytes.size(), img));
    ASSERT_TRUE(img.pixels);
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    EXPECT_EQ(img.hasAlpha, c.hasAlpha);
    // A reference of another pixel count gives 256, above every tolerance here.
    EXPECT_LE(maxChannelDifference(img.pixels.get(), reference(c.ref), std::size_t(img.width) * img.height),
              c.tolerance);
}

std::vector<std::uint8_t> prefix(const std::vector<std::uint8_t>& d, std::size_t n) {
    // n beyond the size copies the whole buffer.
    return std::vector<std::uint8_t>(d.begin(), d.begin() + long(std::min(n, d.size())));
}

void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// rgb.png with other dimensions in IHDR (and a matching CRC).
std::vector<std::uint8_t> pngWithSize(std::uint32_t w, std::uint32_t h) {
    // After the 8-byte signature come IHDR's length and type, so width sits at byte 16 and height
    // at byte 20.
    auto d = fixture("rgb.png");
    putBe32(&d[16], w);
    putBe32(&d[20], h);
    // The CRC covers the 4-byte type and 13 data bytes from byte 12 and follows them at byte 29.
    putBe32(&d[29], std::uint32_t(crc32(0, &d[12], 17)));
    return d;
}

// colour.jpg with other dimensions in its frame header.
std::vector<std::uint8_t> jpegWithSize(int w, int h) {
    auto d = fixture("colour.jpg");
    // Finds the first SOF0 or SOF2 marker; after its 2-byte length and 1-byte precision come the
    // height and width, big-endian 16-bit: 65000 becomes FD E8.
    for (std::size_t i = 2; i + 9 < d.size(); ++i)
        if (d[i] == 0xFF && (d[i + 1] == 0xC0 || d[i + 1] == 0xC2)) {
            d[i + 5] = std::uint8_t(h >> 8);
            d[i + 6] = std::uint8_t(h);
            d[i + 7] = std::uint8_t(w >> 8);
            d[i + 8] = std::uint8_t(w);
            return d;
        }
    ADD_FAILURE() << "no frame header";
    return d;
}

}  // namespace

TEST(PngDecoder, MatchesReferenceDecodes) {
    const RefCase cases[] = {
        {"grey.png", "grey.rgba", 29, 37, false, 0},
        {"greyalpha.png", "greyalpha.rgba", 17, 13, true, 0},
        {"palette.png", "palette.rgba", 21, 19, true, 0},  // palette with a transparency chunk
        {"rgb.png", "rgb.rgba", 29, 37, false, 0},
        {"rgba16.png", "rgba16.rgba", 29, 37, true, 1},  // 16-bit samples cut to 8
    };
    for (const RefCase& c : cases) checkAgainstReference(c);
}

TEST(PngDecoder, GreyIsOpaqueGrey) {
    auto bytes = fixture("grey.png");
    DecodedImage img;
    ASSERT_TRUE(imagecodec::decodePng(bytes.data(), bytes.size(), img));
    for (int i = 0; i < img.width * img.height; ++i) {
        const std::uint32_t p = img.pixels[std::size_t(i)];
        ASSERT_EQ(p >> 24, 0xFFu);
        ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    }
}

TEST(JpegDecoder, MatchesReferenceDecodes) {
    const RefCase cases[] = {
        {"colour.jpg", "colour.rgba", 29, 37, false, 3},
        {"grey.jpg", "greyjpg.rgba", 29, 37, false, 3},
        {"progressive.jpg", "progressive.rgba", 29, 37, false, 3},
    };
    for (const RefCase& c : cases) checkAgainstReference(c);
}

TEST(ImageDecoder, SniffChoosesByTheFirstBytes) {
    struct Case {
        std::vector<std::uint8_t> data;
        imagecodec::Format format;
    };
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a', 0}, imagecodec::Format::Gif},
        {{'G', 'I', 'F', '8', '7', 'a', 0}, imagecodec::Format::Gif},
        {{'G', 'I', 'F', '8', '8', 'a', 0}, imagecodec::Format::Jpeg},
        {{0x89, 'P', 'N', 'G', 0, 0, 0}, imagecodec::Format::Png},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0}, imagecodec::Format::Jpeg},
        {{'G', 'I', 'F', '8', '9', 'a'}, imagecodec::Format::None},  // 6 bytes never decode
        {{}, imagecodec::Format::None},
    };
    for (const Case& c : cases) EXPECT_EQ(imagecodec::sniff(c.data.data(), c.data.size()), c.format);
}

TEST(ImageDecoder, DamagedFilesFail) {
    auto png = fixture("rgb.png");
    auto jpg = fixture("colour.jpg");
    auto flipped = [](std::vector<std::uint8_t> d, std::size_t at) {
        d[at] ^= 0x55;
        return d;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"png signature only", prefix(png, 8)},
        {"png cut in IHDR", prefix(png, 25)},
        {"png cut in the image data", prefix(png, png.size() / 2)},
        {"png without its end", prefix(png, png.size() - 12)},
        {"png with a bad header CRC", flipped(png, 30)},
        {"png with damaged image data", flipped(flipped(png, png.size() / 2), png.size() / 2 + 3)},
        {"png of 20000 x 10", pngWithSize(20000, 10)},
        {"png of 5000 x 5000", pngWithSize(5000, 5000)},
        {"png of zero width", pngWithSize(0, 10)},
        {"jpeg cut in its header", prefix(jpg, 30)},
        {"jpeg of 65000 x 65000", jpegWithSize(65000, 65000)},
        {"jpeg of zero height", jpegWithSize(29, 0)},
        {"junk", std::vector<std::uint8_t>(100, 0x42)},
    };
    for (const Case& c : cases) {
        DecodedImage img;
        EXPECT_FALSE(imagecodec::decodeAny(c.data.data(), c.data.size(), img)) << c.what;
        EXPECT_FALSE(img.pixels) << c.what;
    }
}

// A JPEG whose scan data stops early still decodes (the missing part is
// filled in by the library), at its full size.
TEST(JpegDecoder, CutScanDataGivesAFullSizedPicture) {
    auto jpg = fixture("colour.jpg");
    auto cut = prefix(jpg, jpg.size() - 300);
    DecodedImage img;
    ASSERT_TRUE(imagecodec::decodeJpeg(cut.data(), cut.size(), img));
    EXPECT_EQ(img.width, 29);
    EXPECT_EQ(img.height, 37);
    // The top rows are intact.
    auto ref = reference("colour.rgba");
    // Only the first four rows, 29 × 4 pixels, are held to the reference.
    EXPECT_LE(
        maxChannelDifference(img.pixels.get(), std::vector<std::uint32_t>(ref.begin(), ref.begin() + 29 * 4), 29 * 4),
        3);
}

TEST(ImageDecoder, EveryPrefixIsSafe) {
    // Under the sanitizers this shows that no prefix reads outside its buffer.
    for (const char* name : {"rgb.png", "palette.png", "colour.jpg", "progressive.jpg"}) {
        auto bytes = fixture(name);
        // Steps of 13 bytes, starting at the empty prefix; the full file is reached only when its
        // size is a multiple of 13.
        for (std::size_t n = 0; n <= bytes.size(); n += 13) {
            auto cut = prefix(bytes, n);
            DecodedImage img;
            if (imagecodec::decodeAny(cut.data(), cut.size(), img)) {
                EXPECT_TRUE(img.pixels) << name << " " << n;
            }
        }
    }
}
