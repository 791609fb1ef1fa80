// The bitmap fonts and digit strips come out of the built pack exactly as the
// generator wrote them: same bytes, same decoded pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "lang/String.h"
#include "media/Image.h"
#include "media/ResourceFile.h"

namespace {

// Each font sheet with its metrics item, then the digit strips; each name must also exist as a
// file under the pack root.
const char* const kItems[] = {"fontTitleLarge", "fontTitleLargeMetrics", "fontTitle",    "fontTitleMetrics",
                              "fontBody",       "fontBodyMetrics",       "fontBodyBold", "fontBodyBoldMetrics",
                              "fontSmall",      "fontSmallMetrics",      "numbersScore", "numbersSmall",
                              "numbersLevel",   "numbersLength"};

class PackFonts : public ::testing::Test {
protected:
    // The built pack is registered once for the whole suite and released after the last test.
    static void SetUpTestSuite() { ResourceFile::addResourceFile(lang::String(BRISKLANE_PACK)); }
    static void TearDownTestSuite() { ResourceFile::releaseAll(); }
};

TEST_F(PackFonts, ItemsSurviveThePackBitForBit) {
    for (const char* name : kItems) {
        SCOPED_TRACE(name);
        // The generator's own output, read as raw bytes.
        std::ifstream in(std::string(BRISKLANE_PACKROOT) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "the generator wrote no " << name;
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), lang::String(name), false);
        ASSERT_NE(item, nullptr);
        // The pack item must equal the file byte for byte.
        EXPECT_EQ(std::string(static_cast<const char*>(item->getData()), item->getSize()), written);
        item->release();

        // With the "+" prefix the image comes from the registered pack, and with the plain path it
        // comes from disk, so the two decodes can be compared.
        Image* fromPack = new Image((std::string("+") + name).c_str());
        Image* fromFile = new Image((std::string(BRISKLANE_PACKROOT) + "/" + name).c_str());
        ASSERT_TRUE(fromPack->getPixels() && fromFile->getPixels());
        ASSERT_EQ(fromPack->getWidth(), fromFile->getWidth());
        ASSERT_EQ(fromPack->getHeight(), fromFile->getHeight());
        // Four bytes per pixel over width times height covers the whole decoded picture.
        EXPECT_EQ(std::memcmp(fromPack->getPixels(), fromFile->getPixels(),
                              std::size_t(fromPack->getWidth()) * fromPack->getHeight() * 4),
                  0);
        fromPack->release();
        fromFile->release();
    }
}

}  // namespace
