// Image packs: loose ".bin" files holding scrambled picture files.
// Layout (32-bit big-endian, signed): count, total (declared file size), then
// per entry: length, name field size n, the name in n - 1 bytes plus a
// terminator, and length data bytes each XORed with kScramble.
#ifndef BRISKLANE_MEDIA_IMAGEPACK_H
#define BRISKLANE_MEDIA_IMAGEPACK_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/PackFormat.h"

class InputStream;

namespace imagepack {

// Shared by the loader and by the pack tool.
constexpr std::uint8_t kScramble = 0xA5;
constexpr std::int32_t kMaxTotal = 10000000;

struct EntryInfo {
    std::string name;
    std::int64_t dataOffset;  // where the data bytes start in the file
    std::int32_t length;
};

struct Result {
    bool headerOk = false;  // count >= 1, total <= kMaxTotal, total >= 4 * count
    std::int32_t count = 0;
    std::int32_t total = 0;
    int delivered = 0;  // entries handed to the callback
    bool stoppedEarly = false;  // a bad length or a short file ended the reading
};

// Called once per complete, non-empty entry with its unscrambled bytes; the
// callee may move them away.
using EntryFn = std::function<void(const EntryInfo& info, std::vector<std::uint8_t>& bytes)>;

// Reads an image pack from its first byte. A bad header reads nothing; a bad
// entry length stops the reading, and the entries already delivered stand.
Result read(const pack::ReadFn& read, const EntryFn& onEntry);
Result read(const std::uint8_t* data, std::size_t size, const EntryFn& onEntry);
Result read(InputStream* in, const EntryFn& onEntry);

// Writes a pack of the given (name, raw file bytes) items. Names must be
// 1..254 bytes without zero bytes.
bool write(const std::vector<pack::Item>& items, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace imagepack

#endif
