#ifndef BRISKLANE_FUZZ_PACK_TARGET_H
#define BRISKLANE_FUZZ_PACK_TARGET_H
#include <cstddef>
#include <cstdint>

// Opens the bytes as a data pack through ResourceFileHeader and reads every
// item cached and uncached. Returns 0; aborts on an inconsistency.
int fuzzPackDirectory(const std::uint8_t* data, std::size_t size);

#endif
