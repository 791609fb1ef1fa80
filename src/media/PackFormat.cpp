#include "PackFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pack {

namespace {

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

bool readLe32(const ReadFn& read, std::uint32_t& v) {
    std::uint8_t b[4];
    if (!readExact(read, b, 4)) return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
        std::uint32_t(b[3]) << 24;
    return true;
}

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
    auto preambleLength = static_cast<std::int32_t>(word);
    std::uint64_t left = fileSize > 8 ? fileSize - 8 : 0;
    if (preambleLength < 0 || std::uint64_t(preambleLength) > left) {
        // The block cannot be there: keep what the file holds and stop.
        dir.truncated = true;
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
    if (!readExact(read, dir.preamble.data(), dir.preamble.size()) ||
        !readLe32(read, word)) {
        dir.truncated = true;
        return dir;
    }
    dir.declaredCount = static_cast<std::int32_t>(word);
    // Entries are read one at a time and never reserved from the count, so a
    // huge claimed count costs nothing beyond what the file really holds.
    for (std::int32_t i = 0; i < dir.declaredCount; ++i) {
        std::uint8_t n = 0;
        char name[256];
        std::uint32_t offset = 0, size = 0;
        if (!readExact(read, &n, 1) || !readExact(read, name, n) ||
            !readLe32(read, offset) || !readLe32(read, size)) {
            dir.truncated = true;
            break;
        }
        dir.entries.push_back(Entry{std::string(name, n), static_cast<std::int32_t>(offset),
                                    static_cast<std::int32_t>(size)});
    }
    return dir;
}

Directory readDirectory(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    ReadFn read = [&](void* buf, std::size_t n) -> std::size_t {
        std::size_t k = std::min(n, size - pos);
        if (k) std::memcpy(buf, data + pos, k);
        pos += k;
        return k;
    };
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
        dirSize += 1 + it.name.size() + 8;
    }
    std::uint64_t offset = 12 + preamble.size() + dirSize;
    std::uint64_t total = offset;
    for (const Item& it : items) total += it.data.size();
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
    for (const Item& it : items) out.insert(out.end(), it.data.begin(), it.data.end());
    return true;
}

}  // namespace pack
