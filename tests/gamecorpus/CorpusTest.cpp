#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "levelfiles/Target.h"
#include "resourcelist/Target.h"
#include "settings/Target.h"

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

void replay(const char* target, Entry entry) {
    std::filesystem::path dir = std::filesystem::path(BRISKLANE_FUZZ_DIR) / target / "corpus";
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (!f.is_regular_file()) continue;
        SCOPED_TRACE(f.path().string());
        std::ifstream in(f.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(FuzzCorpus, ResourceList) { replay("resourcelist", fuzzResourceList); }
TEST(FuzzCorpus, LevelFiles) { replay("levelfiles", fuzzLevelFiles); }
TEST(FuzzCorpus, Settings) { replay("settings", fuzzSettings); }

}  // namespace
