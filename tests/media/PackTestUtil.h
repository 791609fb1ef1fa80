// Hand-made packs for the pack and stream tests.
#ifndef BRISKLANE_TESTS_MEDIA_PACKTESTUTIL_H
#define BRISKLANE_TESTS_MEDIA_PACKTESTUTIL_H

#include <cstdint>
#include <string>
#include <vector>

#include "media/PackFormat.h"

namespace packtest {

// Copies each character of s as one byte, with no terminator added, so an empty string gives an
// empty vector.
inline std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Serialises items with pack::write into a fresh buffer and returns whatever it left there; the
// error text stays local and is not handed back.
inline std::vector<std::uint8_t> makePack(const std::vector<pack::Item>& items) {
    std::vector<std::uint8_t> out;
    std::string err;
    pack::write(items, out, err);
    return out;
}

// Little-endian builders for damaged packs.
inline void le32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    // Appends x lowest byte first: 0x11223344 gives 44 33 22 11.
    for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}
// Writes one directory record: a one-byte name length, the name bytes, then offset and size as
// little-endian words. The length keeps only the low byte, so a 300-byte name records 44.
inline void entry(std::vector<std::uint8_t>& v, const std::string& name, std::uint32_t offset, std::uint32_t size) {
    v.push_back(std::uint8_t(name.size()));
    v.insert(v.end(), name.begin(), name.end());
    le32(v, offset);
    le32(v, size);
}

}  // namespace packtest

#endif
