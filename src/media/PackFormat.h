// On-disk layout of the data pack: identification word, preamble block,
// directory of (name length byte, name, offset, size), raw items.
// All integers are 32-bit little-endian. These helpers know nothing of the
// object model; ResourceFileHeader, the pack tool and the fuzz targets use them.
#ifndef BRISKLANE_MEDIA_PACKFORMAT_H
#define BRISKLANE_MEDIA_PACKFORMAT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pack {

struct Entry {
    std::string name;  // 0..255 bytes, matched byte for byte
    std::int32_t offset;  // absolute offset of the first byte
    std::int32_t size;  // byte count
};

struct Directory {
    std::uint32_t ident = 0;
    std::vector<std::uint8_t> preamble;
    std::int32_t declaredCount = 0;  // N as stored
    std::vector<Entry> entries;  // entries actually read
    bool truncated = false;  // header or directory ended early
};

// Reads up to n bytes into buf, returns the count read (0 at the end).
using ReadFn = std::function<std::size_t(void* buf, std::size_t n)>;

// Reads the header and directory. fileSize bounds every allocation: a damaged
// count or length stops the reading with what was read so far.
Directory readDirectory(const ReadFn& read, std::uint64_t fileSize);
Directory readDirectory(const std::uint8_t* data, std::size_t size);

// Identification word written by our tools ("BLPK"); readers ignore it.
constexpr std::uint32_t kIdent = 0x4B504C42u;

struct Item {
    std::string name;
    std::vector<std::uint8_t> data;
};

// Lays out a pack: header, directory, then the items back to back.
// Fails (returns false with a message) for names over 255 bytes or a pack
// that does not fit 32-bit offsets.
bool write(const std::vector<Item>& items, std::vector<std::uint8_t>& out, std::string& error,
           const std::vector<std::uint8_t>& preamble = {});

// ---- Integrity manifest ----
// An item of its own that lists the size and CRC-32 of every other item, so a
// damaged byte can be reported by item name. Packs without it load unchecked.
// Text form: a first line "brisklane-pack integrity 1 CRC" (CRC of everything
// after that line), then one line "CRC SIZE NAME" per item, CRC in 8 hex digits.
inline constexpr const char* kManifestName = "integrity.crc32";

struct ManifestEntry {
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
};
using Manifest = std::unordered_map<std::string, ManifestEntry>;

std::uint32_t checksum(const std::uint8_t* data, std::size_t size);
// The manifest item for these items (an item of the manifest's own name, and
// names holding a line break, are left out).
Item makeManifest(const std::vector<Item>& items);
// False when the manifest's own check fails or a line does not parse.
bool readManifest(const std::uint8_t* data, std::size_t size, Manifest& out);

}  // namespace pack

#endif
