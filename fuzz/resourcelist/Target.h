#ifndef BRISKLANE_FUZZ_RESOURCELIST_TARGET_H
#define BRISKLANE_FUZZ_RESOURCELIST_TARGET_H
#include <cstddef>
#include <cstdint>

// Loads the bytes as a resource list (sprites of every class, nested lists
// that name the list itself, sounds, data and strings).
int fuzzResourceList(const std::uint8_t* data, std::size_t size);

#endif
