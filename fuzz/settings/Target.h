#ifndef BRISKLANE_FUZZ_SETTINGS_TARGET_H
#define BRISKLANE_FUZZ_SETTINGS_TARGET_H
#include <cstddef>
#include <cstdint>

// Lines of the input are stored as text values of the game's key and of a
// profile (the line's first byte picks the value name), then every saved
// value is read back: each must come out in its range.
int fuzzSettings(const std::uint8_t* data, std::size_t size);

#endif
