/*
 * Reads and writes the pack layout and its integrity manifest. Reading goes through a ReadFn that
 * may return fewer bytes than asked, so every fixed-size field is pulled through readExact, and
 * the in-memory readDirectory wraps a buffer in such a function. write works out every offset from
 * the item list before it emits a byte, so the directory's offsets point where the items land. The
 * manifest is text that makeManifest builds and stores as an ordinary item; readManifest checks it
 * against its own header CRC before it trusts any line.
 */
#include "media/PackFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace pack {

namespace {

// Loops because a ReadFn may hand back fewer bytes than asked. A return of 0 means the end, and
// any bytes already copied stay in buf.
bool readExact(const ReadFn& read, void* buf, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(buf);
    std::size_t got = 0;
    while (got < n) {
        std::size_t r = read(p + got, n - got);
        if (r == 0) return false;
        got += r;
    }
    return true;
}

// Least significant byte first: the bytes 01 02 00 00 give 0x00000201, which is 513.
bool readLe32(const ReadFn& read, std::uint32_t& v) {
    std::uint8_t b[4];
    if (!readExact(read, b, 4)) return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

// The inverse of readLe32: appends the four bytes from low to high.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 24));
}

}  // namespace

Directory readDirectory(const ReadFn& read, std::uint64_t fileSize) {
    Directory dir;
    std::uint32_t word = 0;
    if (!readLe32(read, dir.ident)) {
        dir.truncated = true;
        return dir;
    }
    if (!readLe32(read, word)) {
        dir.truncated = true;
        return dir;
    }
    // The length is taken as signed, so a stored word of 0x80000000 or more counts as negative and
    // is rejected below.
    auto preambleLength = static_cast<std::int32_t>(word);
    // The first eight bytes are the identification word and this length, so left is the most the
    // preamble can hold.
    std::uint64_t left = fileSize > 8 ? fileSize - 8 : 0;
    if (preambleLength < 0 || std::uint64_t(preambleLength) > left) {
        // The block cannot be there: keep what the file holds and stop.
        dir.truncated = true;
        // A positive but oversized length still keeps whatever bytes follow, at most left of them,
        // as the preamble.
        if (preambleLength > 0) {
            dir.preamble.resize(static_cast<std::size_t>(left));
            std::size_t got = 0;
            while (got < dir.preamble.size()) {
                std::size_t r = read(dir.preamble.data() + got, dir.preamble.size() - got);
                if (r == 0) break;
                got += r;
            }
            dir.preamble.resize(got);
        }
        return dir;
    }
    dir.preamble.resize(static_cast<std::size_t>(preambleLength));
    if (!readExact(read, dir.preamble.data(), dir.preamble.size()) || !readLe32(read, word)) {
        dir.truncated = true;
        return dir;
    }
    // Read as signed: a count of 0x80000000 or more is negative, and the loop then reads no
    // entries.
    dir.declaredCount = static_cast<std::int32_t>(word);
    // Entries are read one at a time and never reserved from the count, so a
    // huge claimed count costs nothing beyond what the file really holds.
    for (std::int32_t i = 0; i < dir.declaredCount; ++i) {
        // n is a single byte, so it never exceeds the 256 slots of name.
        std::uint8_t n = 0;
        char name[256];
        std::uint32_t offset = 0, size = 0;
        if (!readExact(read, &n, 1) || !readExact(read, name, n) || !readLe32(read, offset) || !readLe32(read, size)) {
            dir.truncated = true;
            break;
        }
        dir.entries.push_back(
            Entry{std::string(name, n), static_cast<std::int32_t>(offset), static_cast<std::int32_t>(size)});
    }
    return dir;
}

Directory readDirectory(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    // Copies from the buffer and advances pos. k is never more than size - pos, so pos stops at
    // size and later calls return 0.
    ReadFn read = [&](void* buf, std::size_t n) -> std::size_t {
        std::size_t k = std::min(n, size - pos);
        if (k) std::memcpy(buf, data + pos, k);
        pos += k;
        return k;
    };
    // The buffer size also serves as the file size that bounds the preamble.
    return readDirectory(read, size);
}

bool write(const std::vector<Item>& items, std::vector<std::uint8_t>& out, std::string& error,
           const std::vector<std::uint8_t>& preamble) {
    out.clear();
    std::uint64_t dirSize = 0;
    for (const Item& it : items) {
        if (it.name.size() > 255) {
            error = "item name longer than 255 bytes: " + it.name;
            return false;
        }
        // Each directory entry is the length byte, the name and two 32-bit words.
        dirSize += 1 + it.name.size() + 8;
    }
    // The 12 bytes are the identification word, the preamble length and the entry count. Example:
    // no preamble and one item "a" of 10 bytes give a dirSize of 10, the item at offset 22 and 32
    // bytes in all.
    std::uint64_t offset = 12 + preamble.size() + dirSize;
    std::uint64_t total = offset;
    for (const Item& it : items) total += it.data.size();
    // readDirectory stores offsets and sizes as signed 32-bit values, so the whole pack must stay
    // within the int32 range.
    if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
        error = "pack would exceed 2 GiB, which 32-bit offsets cannot address";
        return false;
    }
    out.reserve(static_cast<std::size_t>(total));
    putLe32(out, kIdent);
    putLe32(out, std::uint32_t(preamble.size()));
    out.insert(out.end(), preamble.begin(), preamble.end());
    putLe32(out, std::uint32_t(items.size()));
    for (const Item& it : items) {
        out.push_back(std::uint8_t(it.name.size()));
        out.insert(out.end(), it.name.begin(), it.name.end());
        putLe32(out, std::uint32_t(offset));
        putLe32(out, std::uint32_t(it.data.size()));
        offset += it.data.size();
    }
    // Item data follows in directory order, which matches the offsets assigned above. Duplicate
    // names are written as given.
    for (const Item& it : items) out.insert(out.end(), it.data.begin(), it.data.end());
    return true;
}

namespace {

constexpr char kManifestHeader[] = "brisklane-pack integrity 1 ";

// Eight lowercase hex digits, the only form parseHex8 accepts.
std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08" PRIx32, v);
    return buf;
}

bool parseHex8(std::string_view s, std::uint32_t& v) {
    if (s.size() != 8) return false;
    v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | std::uint32_t(d);
    }
    return true;
}

// Plain decimal with no sign, at most 10 digits and within 32 bits. Leading zeros are accepted.
bool parseSize(std::string_view s, std::uint32_t& v) {
    if (s.empty() || s.size() > 10) return false;
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + std::uint64_t(c - '0');
    }
    if (n > std::numeric_limits<std::uint32_t>::max()) return false;
    v = std::uint32_t(n);
    return true;
}

}  // namespace

// zlib's crc32 takes its length as a uInt, so large buffers go in pieces of at most 1 GiB. An
// empty buffer returns the starting value.
std::uint32_t checksum(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

Item makeManifest(const std::vector<Item>& items) {
    // Sorted by name, so the same items always give the same bytes.
    std::vector<const Item*> listed;
    for (const Item& it : items)
        if (it.name != kManifestName && it.name.find_first_of("\r\n") == std::string::npos) listed.push_back(&it);
    std::sort(listed.begin(), listed.end(), [](const Item* a, const Item* b) { return a->name < b->name; });
    std::string body;
    for (const Item* it : listed)
        body += hex8(checksum(it->data.data(), it->data.size())) + ' ' + std::to_string(it->data.size()) + ' ' +
            it->name + '\n';
    // The header CRC covers only the body, so readManifest can check the body before it parses any
    // line.
    const std::string head =
        kManifestHeader + hex8(checksum(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())) + '\n';
    Item manifest;
    manifest.name = kManifestName;
    manifest.data.assign(head.begin(), head.end());
    manifest.data.insert(manifest.data.end(), body.begin(), body.end());
    return manifest;
}

bool readManifest(const std::uint8_t* data, std::size_t size, Manifest& out) {
    out.clear();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t headEnd = all.find('\n');
    const std::size_t prefix = sizeof kManifestHeader - 1;
    std::uint32_t bodyCrc = 0;
    // A header line shorter than the prefix, or one with a newline inside the prefix, fails the
    // compare first, so headEnd - prefix cannot underflow.
    if (headEnd == std::string_view::npos || all.compare(0, prefix, kManifestHeader) != 0 ||
        !parseHex8(all.substr(prefix, headEnd - prefix), bodyCrc))
        return false;
    const std::string_view body = all.substr(headEnd + 1);
    if (checksum(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) != bodyCrc) return false;
    std::size_t pos = 0;
    // An empty body, from a pack with no listed items, parses to an empty map and returns true.
    while (pos < body.size()) {
        std::size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) return false;  // every line ends with a line break
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        // Only the first two spaces split the line, so a name may contain spaces. A repeated name
        // keeps the value from its last line.
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        ManifestEntry e;
        if (b == std::string_view::npos || !parseHex8(line.substr(0, a), e.crc) ||
            !parseSize(line.substr(a + 1, b - a - 1), e.size))
            return false;
        out[std::string(line.substr(b + 1))] = e;
    }
    return true;
}

}  // namespace pack
