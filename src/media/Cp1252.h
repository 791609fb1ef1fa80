#pragma once
// Windows-1252 <-> UTF-8, the program's 8-bit text encoding and the file system's.

#include <cstddef>
#include <string>

namespace cp1252 {

// Every byte becomes its character in UTF-8 (the five unassigned codes map to
// the C1 controls of the same value).
std::string toUtf8(const char* text, std::size_t length);

// UTF-8 to Windows-1252. A character the code page lacks, and every byte of a
// malformed sequence, becomes `replacement`.
std::string fromUtf8(const char* text, std::size_t length, char replacement = '.');

}  // namespace cp1252
