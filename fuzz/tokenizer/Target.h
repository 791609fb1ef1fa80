#pragma once
#include <cstddef>
#include <cstdint>

// Tokenizes the bytes after the first, which picks the tokenizer's settings.
int fuzzTokenizer(const std::uint8_t* data, std::size_t size);
