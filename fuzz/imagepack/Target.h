#ifndef BRISKLANE_FUZZ_IMAGEPACK_TARGET_H
#define BRISKLANE_FUZZ_IMAGEPACK_TARGET_H
#include <cstddef>
#include <cstdint>

// Reads the bytes as an image pack from memory and through a stream, checks
// both agree, and writes the entries back and reads them again.
int fuzzImagePack(const std::uint8_t* data, std::size_t size);

#endif
