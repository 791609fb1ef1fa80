#pragma once
#include <cstddef>
#include <cstdint>

// The first byte picks the level; the rest is read as a board file and as
// the offsets and goal tables, then the board is filled, settled, shuffled
// and searched for chains.
int fuzzLevelFiles(const std::uint8_t* data, std::size_t size);
