/*
 * Reads and writes image packs. Every read overload ends in the one that takes a pull function:
 * byte buffers and InputStreams are wrapped as readers. The header is checked before any entry.
 * Each entry's length is checked against the declared total, less the bytes counted so far, and
 * its data is unscrambled before the callback sees it. write applies the same name and size limits
 * and sets total to the exact output size, so its output passes the reader's checks.
 */
#include "media/ImagePack.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace imagepack {

namespace {

// A reader may return fewer bytes than asked for, so this loops; a return of 0 means end or error.
bool readExact(const pack::ReadFn& read, void* buf, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(buf);
    std::size_t got = 0;
    while (got < n) {
        std::size_t r = read(p + got, n - got);
        if (r == 0) return false;
        got += r;
    }
    return true;
}

bool readBe32(const pack::ReadFn& read, std::int32_t& v) {
    std::uint8_t b[4];
    if (!readExact(read, b, 4)) return false;
    // Big-endian: the bytes 00 00 01 00 give 256. Values of 2^31 or more come out negative.
    v = static_cast<std::int32_t>(std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 |
                                  std::uint32_t(b[3]));
    return true;
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

}  // namespace

Result read(const pack::ReadFn& read, const EntryFn& onEntry) {
    Result res;
    if (!readBe32(read, res.count) || !readBe32(read, res.total)) return res;
    // The product is taken in 64 bits so that a huge count cannot overflow.
    if (res.count < 1 || res.total > kMaxTotal || std::int64_t(res.total) < 4 * std::int64_t(res.count)) return res;
    res.headerOk = true;
    // position advances by 4 + n per entry and actual by 5 + n. After one entry with n = 6 and
    // length 10, position is 28 and actual is 29. Lengths are checked against position, while
    // offsets are reported from actual.
    std::int64_t position = 8;  // position as the loader counts it
    std::int64_t actual = 8;  // real offset in the file
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < res.count; ++i) {
        std::int32_t length = 0;
        std::uint8_t n = 0;
        char field[256];
        if (!readBe32(read, length) || !readExact(read, &n, 1) || !readExact(read, field, n)) {
            res.stoppedEarly = true;
            break;
        }
        // The name field counts its terminator; the name ends at the first zero.
        std::size_t nameLength = n ? std::size_t(n) - 1 : 0;
        // The name ends at the first zero within the n - 1 name bytes.
        nameLength = std::find(field, field + nameLength, '\0') - field;
        // Taken before actual advances, so the offset points just past the name field.
        EntryInfo info{std::string(field, nameLength), actual + 5 + n, length};
        position += 4 + n;
        actual += 5 + n;
        if (length < 0 || length > res.total - position) {
            res.stoppedEarly = true;
            break;
        }
        // Zero-length entries are neither delivered nor counted.
        if (length == 0) continue;
        // The buffer is reused across entries; resize restores its size if the callback moved the
        // bytes away.
        bytes.resize(static_cast<std::size_t>(length));
        std::size_t got = 0;
        while (got < bytes.size()) {
            std::size_t r = read(bytes.data() + got, bytes.size() - got);
            if (r == 0) break;
            got += r;
        }
        position += static_cast<std::int64_t>(got);
        actual += static_cast<std::int64_t>(got);
        if (got < bytes.size()) {
            res.stoppedEarly = true;
            break;
        }
        for (std::uint8_t& b : bytes) b ^= kScramble;
        onEntry(info, bytes);
        ++res.delivered;
    }
    return res;
}

Result read(const std::uint8_t* data, std::size_t size, const EntryFn& onEntry) {
    std::size_t pos = 0;
    pack::ReadFn reader = [&](void* buf, std::size_t n) -> std::size_t {
        // At most the remaining bytes are handed out, and 0 once the end is reached.
        std::size_t k = std::min(n, size - pos);
        if (k) std::memcpy(buf, data + pos, k);
        pos += k;
        return k;
    };
    return read(reader, onEntry);
}

bool write(const std::vector<pack::Item>& items, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    std::uint64_t total = 8;
    for (const pack::Item& it : items) {
        if (it.name.empty() || it.name.size() > 254) {
            error = "image name must be 1 to 254 bytes: \"" + it.name + "\"";
            return false;
        }
        if (it.name.find('\0') != std::string::npos) {
            error = "image name contains a zero byte";
            return false;
        }
        // Each entry takes a 4-byte length, a size byte, the name, a terminator and the data. One
        // item "a" with 3 bytes gives 8 + 5 + 1 + 1 + 3 = 18.
        total += 5 + it.name.size() + 1 + it.data.size();
    }
    if (items.empty()) {
        error = "an image pack needs at least one image";
        return false;
    }
    if (total > std::uint64_t(kMaxTotal)) {
        error = "image pack would be " + std::to_string(total) + " bytes; the loader accepts at most " +
            std::to_string(kMaxTotal);
        return false;
    }
    out.reserve(static_cast<std::size_t>(total));
    putBe32(out, std::uint32_t(items.size()));
    putBe32(out, std::uint32_t(total));
    for (const pack::Item& it : items) {
        putBe32(out, std::uint32_t(it.data.size()));
        // The size byte counts the terminator, so a 254-byte name stores 255.
        out.push_back(std::uint8_t(it.name.size() + 1));
        out.insert(out.end(), it.name.begin(), it.name.end());
        out.push_back(0);
        for (std::uint8_t b : it.data) out.push_back(b ^ kScramble);
    }
    return true;
}

}  // namespace imagepack

#include "media/InputStream.h"

imagepack::Result imagepack::read(InputStream* in, const EntryFn& onEntry) { return read(streamReader(in), onEntry); }
