/*
 * Checks how Image loads pictures and how PictureDecoder prefetches them. Sources are loose GIF,
 * PNG and JPEG files, bytes in memory, "colour|mask" names whose mask gives the alpha channel, and
 * "+" names that read items from a registered pack. Pixels are compared with reference RGBA data
 * or with a second picture loaded at once. Failed loads stay failed until reload. Unload drops the
 * pixels, and the next getPixels brings them back by name only when the picture has one. Deferred
 * pictures report their size early, decode on first pixel access, and keep a single pixel buffer
 * when a decoder thread and a reader race.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ImageTestData.h"
#include "Pictures.h"
#include "TempDir.h"
#include "media/Image.h"
#include "media/PackFormat.h"
#include "media/PictureDecoder.h"
#include "media/ResourceFile.h"

using namespace imagetest;

namespace {

// Holds one reference and releases it when the holder goes out of scope. img is used directly
// where a raw Image* is needed.
struct ImageRef {
    explicit ImageRef(Image* p) : img(p) {}
    ~ImageRef() { img->release(); }
    Image* operator->() const { return img; }
    Image* img;
};

// Copies width * height pixels, or returns an empty vector when getPixels gives null, so two
// pictures that both have no pixels also compare equal. The getPixels call may load an unloaded
// named picture first, as the reload tests rely on.
std::vector<std::uint32_t> pixelsOf(Image* img) {
    const std::uint32_t* p = img->getPixels();
    if (!p) return {};
    return std::vector<std::uint32_t>(p, p + std::size_t(img->getWidth()) * img->getHeight());
}

}  // namespace

TEST(Image, LoadsLooseFilesOfEveryKind) {
    struct Case {
        const char* file;
        const char* ref;
        bool hasAlpha;
        int tolerance;
    };
    const Case cases[] = {
        {"trans.gif", "trans.rgba", true, 0},
        {"palette.png", "palette.rgba", true, 0},
        {"rgb.png", "rgb.rgba", false, 0},
        {"colour.jpg", "colour.rgba", false, 3},
    };
    // JPEG output may differ from the reference by up to 3 per channel, while the lossless formats
    // must match exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRef img(new Image(imagePath(c.file).c_str()));
        ASSERT_TRUE(img->hasPixels());
        EXPECT_FALSE(img->loadFailed());
        EXPECT_EQ(img->hasAlpha(), c.hasAlpha);
        // Rows are packed: four bytes per pixel and no padding.
        EXPECT_EQ(img->getStride(), img->getWidth() * 4);
        EXPECT_STREQ(img->getName().c_str(), imagePath(c.file).c_str());
        EXPECT_LE(
            maxChannelDifference(img->getPixels(), reference(c.ref), std::size_t(img->getWidth()) * img->getHeight()),
            c.tolerance);
    }
}

TEST(Image, FailedLoadLeavesNoPixelsAndIsNotRetried) {
    testsupport::TempDir dir("brisklane-image");
    const std::string path = dir.file("later.png");
    ImageRef img(new Image(path.c_str()));
    // Loading happens in the constructor, so a missing file is recorded as failed at once, with
    // width 0.
    EXPECT_FALSE(img->hasPixels());
    EXPECT_TRUE(img->loadFailed());
    EXPECT_EQ(img->getWidth(), 0);

    // The file appears: getPixels does not try again, reload does.
    dir.write("later.png", fixture("rgb.png"));
    // getPixels keeps the failed state even though the file now exists. Only reload reads it
    // again, giving the 29-pixel-wide picture.
    EXPECT_EQ(img->getPixels(), nullptr);
    img->reload();
    EXPECT_TRUE(img->hasPixels());
    EXPECT_FALSE(img->loadFailed());
    EXPECT_EQ(img->getWidth(), 29);
}

TEST(Image, DamagedOrMissingSourcesFail) {
    testsupport::TempDir dir("brisklane-image");
    auto png = fixture("rgb.png");
    // The cases are a PNG cut to 100 bytes, a GIF with only its six-byte signature, an empty file,
    // a directory with a picture's name, and a file that is not there.
    dir.write("cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 100));
    dir.write("six.gif", std::string("GIF89a"));
    dir.write("empty.jpg", std::string());
    std::filesystem::create_directory(dir.file("folder.png"));
    for (const char* name : {"cut.png", "six.gif", "empty.jpg", "folder.png", "missing.gif"}) {
        ImageRef img(new Image(dir.file(name).c_str()));
        EXPECT_TRUE(img->loadFailed()) << name;
        EXPECT_EQ(img->getPixels(), nullptr) << name;
    }
    // An empty name loads nothing.
    ImageRef empty(new Image(""));
    EXPECT_FALSE(empty->hasPixels());
}

TEST(Image, DecodesBytesWithoutAName) {
    auto gif = fixture("plain.gif");
    ImageRef img(new Image(gif.data(), int(gif.size())));
    ASSERT_TRUE(img->hasPixels());
    // Pictures decoded from memory keep an empty name.
    EXPECT_EQ(img->getName().length(), 0);
    EXPECT_EQ(maxChannelDifference(img->getPixels(), reference("plain.rgba"), 29 * 37), 0);

    // Unloaded, it cannot come back.
    img->unload();
    EXPECT_EQ(img->getPixels(), nullptr);

    // A failed decode replaces earlier contents.
    ImageRef other(new Image(gif.data(), int(gif.size())));
    // Only the first 6 bytes are given, so the decode fails. The picture from the constructor is
    // then gone, with width 0 and the failed flag set.
    EXPECT_FALSE(other->decode(gif.data(), 6));
    EXPECT_FALSE(other->hasPixels());
    EXPECT_TRUE(other->loadFailed());
    EXPECT_EQ(other->getWidth(), 0);
}

TEST(Image, MasksGiveTheAlphaChannel) {
    const std::string colour = imagePath("rgb.png");
    const auto ref = reference("rgb.rgba");
    struct Case {
        const char* mask;
        int expectAlpha;  // -1: the tiled pattern
    };
    const Case cases[] = {{"mask-black.png", 255}, {"mask-white.png", 0}, {"mask-tile.png", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ImageRef img(new Image((colour + "|" + imagePath(c.mask)).c_str()));
        ASSERT_TRUE(img->hasPixels());
        EXPECT_TRUE(img->hasAlpha());
        const std::uint32_t* p = img->getPixels();
        for (int y = 0; y < img->getHeight(); ++y)
            for (int x = 0; x < img->getWidth(); ++x) {
                const std::size_t i = std::size_t(y) * img->getWidth() + x;
                // Mask tile 3 x 2: black except (1,0) white and (2,1) grey 0x80.
                int alpha = c.expectAlpha;
                // Alpha is 255 minus the mask level: black gives 255, white gives 0 and grey 0x80
                // gives 0x7F. The tile repeats every 3 columns and 2 rows.
                if (alpha < 0) alpha = (x % 3 == 1 && y % 2 == 0) ? 0 : (x % 3 == 2 && y % 2 == 1) ? 0x7F : 255;
                ASSERT_EQ(int(p[i] >> 24), alpha) << x << "," << y;
                // The mask changes only the alpha byte, and the colour channels stay as in the
                // reference.
                ASSERT_EQ(p[i] & 0xFFFFFF, ref[i] & 0xFFFFFF) << "colour kept at " << x << "," << y;
            }
    }
}

TEST(Image, UnloadThenGetPixelsReloadsTheSamePixelsWithTheMask) {
    ImageRef img(new Image((imagePath("rgb.png") + "|" + imagePath("mask-tile.png")).c_str()));
    const auto before = pixelsOf(img.img);
    ASSERT_FALSE(before.empty());
    img->unload();
    EXPECT_FALSE(img->hasPixels());
    // With the pixels gone, hasAlpha reads false. pixelsOf then loads the name again, mask
    // included, and the alpha flag returns.
    EXPECT_FALSE(img->hasAlpha());
    EXPECT_EQ(pixelsOf(img.img), before);
    EXPECT_TRUE(img->hasAlpha());
}

TEST(Image, SetMaskRecordsTheMaskInTheName) {
    ImageRef img(new Image((imagePath("rgb.png") + "|" + imagePath("mask-black.png")).c_str()));
    ImageRef white(new Image(imagePath("mask-white.png").c_str()));
    // A named mask replaces the part after "|" in the name, so a reload after unload builds the
    // white mask again.
    img->setMask(white.img);
    EXPECT_STREQ(img->getName().c_str(), (imagePath("rgb.png") + "|" + imagePath("mask-white.png")).c_str());
    EXPECT_EQ(img->getPixels()[0] >> 24, 0u);
    img->unload();
    EXPECT_EQ(img->getPixels()[0] >> 24, 0u);  // the reload rebuilds the new mask

    // A mask made in memory is applied but leaves the name alone.
    ImageRef blank(new Image(2, 2, 1));
    const lang::String name = img->getName();
    img->setMask(blank.img);
    EXPECT_STREQ(img->getName().c_str(), name.c_str());
    EXPECT_EQ(img->getPixels()[0] >> 24, 255u);
}

TEST(Image, MissingMaskLeavesTheColourImage) {
    // A mask that cannot be loaded is ignored: the colour picture loads opaque and without alpha.
    ImageRef img(new Image((imagePath("rgb.png") + "|/no/such/mask.png").c_str()));
    ASSERT_TRUE(img->hasPixels());
    EXPECT_FALSE(img->hasAlpha());
    EXPECT_EQ(img->getPixels()[0] >> 24, 255u);
}

TEST(Image, BlankImages) {
    // The blank 5 x 3 picture has all 15 pixels zero and no alpha.
    ImageRef cleared(new Image(5, 3, 1));
    ASSERT_TRUE(cleared->hasPixels());
    EXPECT_EQ(cleared->getWidth(), 5);
    EXPECT_EQ(cleared->getHeight(), 3);
    EXPECT_FALSE(cleared->hasAlpha());
    EXPECT_FALSE(cleared->loadFailed());
    EXPECT_FALSE(cleared->isInBitmap());
    for (int i = 0; i < 15; ++i) EXPECT_EQ(cleared->getPixels()[i], 0u);
    cleared->setHasAlpha(true);
    EXPECT_TRUE(cleared->hasAlpha());

    // Passing true as the fourth argument makes isInBitmap report true.
    ImageRef target(new Image(4, 4, 0, true));
    EXPECT_TRUE(target->isInBitmap());

    // Zero, negative and oversized dimensions (100000 x 100000 is 10^10 pixels) give no pixels.
    // setHasAlpha then has no effect, and clearRect is only called, with nothing checked
    // afterwards.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 4}, std::pair{100000, 100000}}) {
        ImageRef bad(new Image(w, h, 1));
        EXPECT_FALSE(bad->hasPixels()) << w << "x" << h;
        bad->setHasAlpha(true);
        EXPECT_FALSE(bad->hasAlpha());
        bad->clearRect(0, 0, 10, 10);
    }
}

TEST(Image, CloneCopiesPixelsFlagsAndName) {
    ImageRef img(new Image(imagePath("trans.gif").c_str()));
    ImageRef copy(img->clone());
    EXPECT_EQ(copy->getWidth(), img->getWidth());
    EXPECT_EQ(copy->hasAlpha(), img->hasAlpha());
    EXPECT_STREQ(copy->getName().c_str(), img->getName().c_str());
    EXPECT_EQ(pixelsOf(copy.img), pixelsOf(img.img));
    // The copy owns a separate buffer, so writing to it leaves the source's first pixel alone.
    EXPECT_NE(copy->getPixels(), img->getPixels());
    copy->getPixels()[0] = 0x12345678;
    EXPECT_NE(img->getPixels()[0], 0x12345678u);

    // An unloaded image is loaded for the copy.
    img->unload();
    // Cloning after unload loads the source by its name first.
    ImageRef again(img->clone());
    EXPECT_EQ(pixelsOf(again.img), pixelsOf(img.img));
    EXPECT_TRUE(again->isInstanceOf("Image"));
    EXPECT_STREQ(again->getClassName(), "Image");
}

TEST(Image, ClearRectIsClipped) {
    struct Case {
        int x, y, w, h;
        int left, top, right, bottom;  // expected cleared area, exclusive
    };
    // Each case gives a rectangle and the area expected cleared. For example, (3, 2, 10, 10) on
    // the 5 x 4 picture is cut to columns 3..4 and rows 2..3. In the last case x + w is past the
    // int range, and nothing is cleared.
    const Case cases[] = {
        {1, 1, 2, 2, 1, 1, 3, 3},
        {-2, -2, 4, 4, 0, 0, 2, 2},
        {3, 2, 10, 10, 3, 2, 5, 4},
        {5, 0, 3, 3, 0, 0, 0, 0},
        {0, 0, 0, 4, 0, 0, 0, 0},
        {0, 0, -3, 4, 0, 0, 0, 0},
        {-100, -100, 1000, 1000, 0, 0, 5, 4},
        {2147483600, 0, 2147483600, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ImageRef img(testsupport::solidPicture(5, 4, 0xFFFFFFFFu, false));
        img->clearRect(c.x, c.y, c.w, c.h);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool cleared = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                EXPECT_EQ(img->getPixels()[y * 5 + x], cleared ? 0u : 0xFFFFFFFFu)
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

class ImagePackTest : public ::testing::Test {
protected:
    // Each test registers its own pack file, so all registered resource files are released after
    // it.
    void TearDown() override { ResourceFile::releaseAll(); }
};

TEST_F(ImagePackTest, LoadsPackItemsAndPackMasks) {
    testsupport::TempDir dir("brisklane-image");
    std::vector<pack::Item> items = {
        {"tile", fixture("rgb.png")},
        {"tileMask", fixture("mask-white.png")},
        {"broken", std::vector<std::uint8_t>(40, 0x33)},
    };
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(pack::write(items, bytes, error)) << error;
    dir.write("Images.bin", bytes);
    ResourceFile::addResourceFile(lang::String(dir.file("Images.bin").c_str()));

    // A leading "+" names an item in a registered pack instead of a file.
    ImageRef tile(new Image("+tile"));
    ASSERT_TRUE(tile->hasPixels());
    EXPECT_EQ(maxChannelDifference(tile->getPixels(), reference("rgb.rgba"), 29 * 37), 0);

    // The mask can come from the pack too. The white mask gives alpha 0, and the same alpha
    // returns after unload.
    ImageRef masked(new Image("+tile|+tileMask"));
    ASSERT_TRUE(masked->hasPixels());
    EXPECT_EQ(masked->getPixels()[0] >> 24, 0u);
    masked->unload();
    EXPECT_EQ(masked->getPixels()[0] >> 24, 0u);

    // Undecodable data, an unknown item and a bare "+" all fail.
    for (const char* name : {"+broken", "+missing", "+"}) {
        ImageRef bad(new Image(name));
        EXPECT_TRUE(bad->loadFailed()) << name;
        EXPECT_FALSE(bad->hasPixels()) << name;
    }
}

// A deferred picture reads exactly like one decoded at once: same size before
// any decoding, then the same pixels and alpha flag.
TEST(DeferredImage, ReadsLikeAPictureDecodedAtOnce) {
    struct Case {
        std::string name;
        bool deferred;
    };
    // PNG pictures, with or without a mask (even one that cannot be found), are read deferred.
    // GIF, JPEG and a missing file are decoded at once.
    const Case cases[] = {
        {imagePath("rgb.png"), true},
        {imagePath("palette.png"), true},
        {imagePath("greyalpha.png"), true},
        {imagePath("rgb.png") + "|" + imagePath("mask-tile.png"), true},
        {imagePath("rgb.png") + "|" + imagePath("no-such-mask.png"), true},
        {imagePath("trans.gif"), false},
        {imagePath("colour.jpg"), false},
        {imagePath("no-such-picture.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRef now(new Image(c.name.c_str()));
        ImageRef later(Image::deferred(c.name.c_str()));
        // Reading the size leaves the picture deferred, and hasAlpha is the first call here that
        // finishes the decode.
        EXPECT_EQ(later->isDeferred(), c.deferred);
        EXPECT_EQ(later->getWidth(), now->getWidth());
        EXPECT_EQ(later->getHeight(), now->getHeight());
        EXPECT_EQ(later->isDeferred(), c.deferred) << "the size needs no decoding";
        EXPECT_EQ(later->hasAlpha(), now->hasAlpha());
        EXPECT_FALSE(later->isDeferred());
        EXPECT_EQ(later->loadFailed(), now->loadFailed());
        EXPECT_EQ(pixelsOf(later.img), pixelsOf(now.img));
    }
}

TEST(DeferredImage, EveryAccessorFinishesThePendingDecode) {
    const std::string name = imagePath("palette.png");
    ImageRef now(new Image(name.c_str()));
    const auto expected = pixelsOf(now.img);
    using Access = std::function<bool(Image*)>;
    // Each accessor is tried on a fresh deferred picture. It must both answer and leave the
    // picture decoded with the same pixels as the eager one.
    const std::pair<const char*, Access> accessors[] = {
        {"hasPixels", [](Image* i) { return i->hasPixels(); }},
        {"hasAlpha", [](Image* i) { return i->hasAlpha(); }},
        {"pixelsToRead", [](Image* i) { return i->pixelsToRead() != nullptr; }},
        {"pixelData", [](Image* i) { return i->pixelData() != nullptr; }},
        {"getPixels", [](Image* i) { return i->getPixels() != nullptr; }},
        {"additiveForm", [](Image* i) { return i->additiveForm() != nullptr; }},
    };
    for (const auto& [what, access] : accessors) {
        SCOPED_TRACE(what);
        ImageRef later(Image::deferred(name.c_str()));
        ASSERT_TRUE(later->isDeferred());
        EXPECT_TRUE(access(later.img));
        EXPECT_FALSE(later->isDeferred());
        EXPECT_EQ(pixelsOf(later.img), expected);
    }
}

TEST(DeferredImage, ADamagedBodyFailsWhenDecodedAndKeepsTheHeaderSize) {
    testsupport::TempDir dir("brisklane-image");
    auto png = fixture("rgb.png");
    // Two bytes in the middle are flipped. The size 29 x 37 is still read, but decoding the body
    // fails.
    png[png.size() / 2] ^= 0x5A;
    png[png.size() / 2 + 3] ^= 0xA5;
    dir.write("damaged.png", png);
    ImageRef img(Image::deferred(dir.file("damaged.png").c_str()));
    ASSERT_TRUE(img->isDeferred());
    EXPECT_EQ(img->getWidth(), 29);
    EXPECT_EQ(img->getHeight(), 37);
    // hasPixels runs the pending decode, which fails and sets loadFailed.
    EXPECT_FALSE(img->hasPixels());
    EXPECT_TRUE(img->loadFailed());
    EXPECT_EQ(img->getPixels(), nullptr) << "a failed decode is not retried";
}

TEST(DeferredImage, UnloadDropsThePendingDecodeAndTheNextUseLoadsByName) {
    const std::string name = imagePath("rgb.png") + "|" + imagePath("mask-tile.png");
    ImageRef now(new Image(name.c_str()));
    ImageRef later(Image::deferred(name.c_str()));
    // Unloading drops the pending decode. The picture is no longer deferred, and pixelsOf loads it
    // by name, mask included.
    later->unload();
    EXPECT_FALSE(later->isDeferred());
    EXPECT_EQ(pixelsOf(later.img), pixelsOf(now.img));
    EXPECT_TRUE(later->hasAlpha());
}

// One thread decodes ahead while another draws: each picture is decoded once
// and both see the same pixels, whichever comes first.
TEST(DeferredImage, ADecoderAndAReaderOnTwoThreadsSeeOnePicture) {
    const std::string names[] = {imagePath("rgb.png"), imagePath("palette.png"), imagePath("greyalpha.png"),
                                 imagePath("rgba16.png"), imagePath("rgb.png") + "|" + imagePath("mask-tile.png")};
    for (int round = 0; round < 20; ++round) {
        std::vector<lang::ScopedRef<Image>> pictures;
        for (const std::string& n : names) pictures.emplace_back(Image::deferred(n.c_str()));
        // The helper thread decodes front to back while this thread reads back to front, so in
        // each of the 20 rounds they meet somewhere in the list.
        std::thread ahead([&] {
            for (const auto& p : pictures) p->decodeDeferred();
        });
        std::vector<const std::uint32_t*> seen;
        // seen is filled in reverse, so seen[i] belongs to pictures[size - 1 - i].
        for (auto p = pictures.rbegin(); p != pictures.rend(); ++p) seen.push_back((*p)->pixelsToRead());
        ahead.join();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            Image* p = pictures[pictures.size() - 1 - i].get();
            ASSERT_NE(seen[i], nullptr);
            // An equal pointer afterwards shows that the buffer seen during the race was kept.
            EXPECT_EQ(seen[i], p->pixelsToRead()) << "decoded twice: " << p->getName().c_str();
            // Each picture is also compared with one loaded at once under the same name.
            ImageRef now(new Image(p->getName().c_str()));
            EXPECT_EQ(pixelsOf(p), pixelsOf(now.img));
        }
    }
}

// A picture that dropped its pixels is made deferred again and decoded on the
// decoder's thread: the same pixels as before, decoded once. Only a named PNG
// picture without pixels is taken.
TEST(PictureDecoder, PrefetchesAPictureThatDroppedItsPixels) {
    PictureDecoder decoder;
    const std::string masked = imagePath("rgb.png") + "|" + imagePath("mask-tile.png");
    for (const std::string& name : {imagePath("palette.png"), masked}) {
        SCOPED_TRACE(name);
        ImageRef img(new Image(name.c_str()));
        const auto expected = pixelsOf(img.img);
        img->unload();
        // Only the first prefetch of an unloaded picture is accepted. After drain the picture is
        // decoded again with the same pixels.
        ASSERT_TRUE(decoder.prefetch(img.img));
        EXPECT_FALSE(decoder.prefetch(img.img)) << "queued twice";
        decoder.drain();
        EXPECT_FALSE(img->isDeferred());
        EXPECT_EQ(pixelsOf(img.img), expected);
        // The masked picture must come back with alpha.
        EXPECT_TRUE(img->hasAlpha() || name != masked);
    }
    struct Refused {
        const char* why;
        Image* img;
    };
    ImageRef decoded(new Image(imagePath("rgb.png").c_str()));
    ImageRef jpeg(new Image(imagePath("colour.jpg").c_str()));
    jpeg->unload();
    ImageRef missing(new Image(imagePath("no-such-picture.png").c_str()));
    missing->unload();
    ImageRef nameless(testsupport::solidPicture(4, 4, 0xFF102030u));
    // Refused: a picture still holding its pixels, an unloaded JPEG, a file that cannot be read, a
    // nameless picture made in memory, and null.
    const Refused refused[] = {{"has its pixels", decoded.img},
                               {"not a PNG picture", jpeg.img},
                               {"cannot be read", missing.img},
                               {"no name to reload from", nameless.img},
                               {"no picture at all", nullptr}};
    for (const Refused& r : refused) EXPECT_FALSE(decoder.prefetch(r.img)) << r.why;
    EXPECT_FALSE(jpeg->isDeferred());
    EXPECT_NE(jpeg->getPixels(), nullptr) << "a refused picture still loads by name";
}

// A picture is drawn (or unloaded) while the decoder works on it: the reader
// waits or finds it done, and an unload leaves it loadable by name.
TEST(PictureDecoder, ReadersAndUnloadsMeetThePrefetchSafely) {
    PictureDecoder decoder;
    const std::string name = imagePath("greyalpha.png");
    ImageRef reference(new Image(name.c_str()));
    const auto expected = pixelsOf(reference.img);
    // In each odd round the picture is unloaded right after being queued, while the decoder may be
    // working on it. In both kinds of round the next read returns the reference pixels.
    for (int round = 0; round < 50; ++round) {
        ImageRef img(new Image(name.c_str()));
        img->unload();
        ASSERT_TRUE(decoder.prefetch(img.img));
        if (round % 2) img->unload();
        EXPECT_EQ(pixelsOf(img.img), expected);
    }
    // drain runs before the decoder leaves scope, once all rounds are done.
    decoder.drain();
}
