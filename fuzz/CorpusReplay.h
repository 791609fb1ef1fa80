// Replays a fuzz target's seed corpus (fuzz/<target>/corpus) through its
// entry point inside a GoogleTest test.
#ifndef BRISKLANE_FUZZ_CORPUSREPLAY_H
#define BRISKLANE_FUZZ_CORPUSREPLAY_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzzcorpus {

using Entry = int (*)(const std::uint8_t*, std::size_t);

// Reads each regular file in BRISKLANE_FUZZ_DIR/<target>/corpus in binary, passes its whole
// contents to entry and expects 0. Subdirectories and other non-regular entries are skipped and
// are not counted.
inline void replay(const char* target, Entry entry) {
    std::filesystem::path dir = std::filesystem::path(BRISKLANE_FUZZ_DIR) / target / "corpus";
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (!f.is_regular_file()) continue;
        // Each failure inside this iteration carries the corpus file's path, so the failing input
        // can be found.
        SCOPED_TRACE(f.path().string());
        std::ifstream in(f.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
        ++files;
    }
    // A corpus with no regular files fails the test instead of passing with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace fuzzcorpus

#endif
