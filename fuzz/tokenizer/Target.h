#ifndef BRISKLANE_FUZZ_TOKENIZER_TARGET_H
#define BRISKLANE_FUZZ_TOKENIZER_TARGET_H
#include <cstddef>
#include <cstdint>

// Tokenizes the bytes after the first, which picks the tokenizer's settings.
int fuzzTokenizer(const std::uint8_t* data, std::size_t size);

#endif
