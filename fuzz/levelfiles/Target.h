#ifndef BRISKLANE_FUZZ_LEVELFILES_TARGET_H
#define BRISKLANE_FUZZ_LEVELFILES_TARGET_H
#include <cstddef>
#include <cstdint>

// The first byte picks the level; the rest is read as a board file and as
// the offsets and goal tables, then the board is filled, settled, shuffled
// and searched for chains.
int fuzzLevelFiles(const std::uint8_t* data, std::size_t size);

#endif
