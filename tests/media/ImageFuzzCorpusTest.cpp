// Replays the seed corpora of the picture fuzz targets through the same entry
// functions, so inputs kept there (seeds and findings) stay fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/gif/GifFuzzEntry.h"
#include "../../fuzz/image/ImageFuzzEntry.h"
#include "ImageTestData.h"

namespace {

void replay(const char* target, int (*entry)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path dir =
        std::filesystem::path(BRISKLANE_TEST_DATA) / ".." / ".." / "fuzz" / target / "corpus";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        SCOPED_TRACE(e.path().string());
        auto bytes = testsupport::readFile(e.path().string());
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
        // Every prefix of a seed too: truncation is the commonest damage.
        for (std::size_t n = 0; n < bytes.size(); n += 1 + bytes.size() / 64) entry(bytes.data(), n);
        ++files;
    }
    EXPECT_GT(files, 0) << dir;
}

}  // namespace

TEST(ImageFuzzCorpus, GifCorpusReplays) { replay("gif", gifFuzzInput); }

TEST(ImageFuzzCorpus, ImageCorpusReplays) { replay("image", imageFuzzInput); }
