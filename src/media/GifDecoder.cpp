// GIF decoder: the first image of a GIF87a/GIF89a file, LZW with variable
// code width, interlace, local or global colour table, transparency.
#include "media/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace imagecodec {

namespace {

// Bounded reader over the input bytes.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    std::size_t position() const { return pos_; }
    // -1 at the end.
    int byte() { return pos_ < size_ ? data_[pos_++] : -1; }
    bool bytes(std::uint8_t* dst, std::size_t n) {
        // A short read uses up the rest of the input, so every later read also fails or returns
        // -1.
        if (size_ - pos_ < n) {
            pos_ = size_;
            return false;
        }
        std::memcpy(dst, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // Reads up to n bytes, returns how many arrived.
    std::size_t some(std::uint8_t* dst, std::size_t n) {
        std::size_t avail = size_ - pos_;
        if (n > avail) n = avail;
        std::memcpy(dst, data_ + pos_, n);
        pos_ += n;
        return n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Reads a little-endian 16-bit field, the form GIF uses for all its sizes and positions.
int le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Skips data sub-blocks up to and including the terminating empty one.
// The first sub-block is returned in `first` (for the graphic control block).
bool readSubBlocks(ByteReader& in, std::uint8_t* first, int* firstLength) {
    bool isFirst = true;
    std::uint8_t block[255];
    for (;;) {
        int n = in.byte();
        if (n < 0) return false;
        if (n == 0) return true;
        std::size_t got = in.some(block, std::size_t(n));
        if (got != std::size_t(n)) return false;
        // Only the first sub-block is kept; later ones are read into the same local buffer and
        // dropped.
        if (isFirst && first) {
            std::memcpy(first, block, got);
            *firstLength = n;
        }
        isFirst = false;
    }
}

constexpr int kTableSize = 4096;

}  // namespace

std::size_t decodeGifLzw(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t count) {
    ByteReader in(data, size);
    std::size_t produced = 0;
    // The first byte is the minimum code size m, and the root codes are 0..2^m - 1.
    int m = in.byte();
    // Code sizes above 11 would put the clear code outside the table.
    if (m < 1 || m > 11) return 0;

    std::vector<std::uint16_t> prefix(kTableSize, 0);
    std::vector<std::uint8_t> suffix(kTableSize, 0);
    std::vector<std::uint8_t> stack(kTableSize + 1);
    // With m = 8, clear is 256 and end is 257. The first free code is then 258, and codes start 9
    // bits wide.
    const int clear = 1 << m;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i) suffix[i] = std::uint8_t(i);

    int next = clear + 2;
    int width = m + 1;
    int mask = (1 << width) - 1;
    int old = -1;
    int first = 0;
    // Bit accumulator: codes are packed least significant bit first, so each new byte goes above
    // the bits still waiting.
    std::uint32_t acc = 0;
    int bits = 0;
    bool done = false;

    std::uint8_t block[255];
    while (!done) {
        int n = in.byte();
        // A zero-length sub-block ends the data, and -1 means the input ran out.
        if (n <= 0) break;
        std::size_t got = in.some(block, std::size_t(n));
        for (std::size_t b = 0; b < got && !done; ++b) {
            acc |= std::uint32_t(block[b]) << bits;
            bits += 8;
            while (bits >= width && !done) {
                int code = int(acc & std::uint32_t(mask));
                acc >>= width;
                bits -= width;

                if (code == end) {
                    done = true;
                    break;
                }
                // A clear code resets the table to its roots and the width to m + 1. Old entries
                // above the roots are not erased; they are overwritten as new ones are added.
                if (code == clear) {
                    width = m + 1;
                    next = clear + 2;
                    mask = (1 << width) - 1;
                    old = -1;
                    continue;
                }
                // The first code after a clear, or at the start, is emitted alone and adds no
                // table entry.
                if (old < 0) {
                    if (produced < count) out[produced++] = suffix[code];
                    old = code;
                    first = suffix[code];
                    continue;
                }
                // A code past the next free entry cannot be valid, so decoding stops there and
                // keeps what was produced.
                if (code > next) {
                    done = true;
                    break;
                }
                // Build the string backwards on the stack.
                int sp = 0;
                int c = code;
                // This code is the entry being defined right now. Its string is the previous
                // string followed by that string's own first byte.
                if (code == next) {
                    stack[sp++] = std::uint8_t(first);
                    c = old;
                }
                // Prefix chains strictly decrease, so this ends at a root;
                // the bound guards a table filled from a damaged stream.
                while (c >= clear && sp < kTableSize) {
                    stack[sp++] = suffix[c];
                    c = prefix[c];
                }
                stack[sp++] = suffix[c];
                // The deepest stack entry is the first byte of this string, which the next table
                // entry and the code == next case both need.
                first = stack[sp - 1];
                while (sp > 0 && produced < count) out[produced++] = stack[--sp];

                if (next < kTableSize) {
                    // The new entry is the previous string plus the first byte of the current one.
                    prefix[next] = std::uint16_t(old);
                    suffix[next] = std::uint8_t(first);
                    ++next;
                    // When next reaches 2^width the width grows. For example, at width 9 (mask
                    // 511), next = 512 gives width 10 and mask 511 + 512 = 1023. At 4096 entries
                    // nothing more is added and the width stays at 12.
                    if ((next & mask) == 0 && next < kTableSize) {
                        ++width;
                        mask += next;
                    }
                }
                old = code;
            }
        }
        if (got != std::size_t(n)) break;  // data ended inside a sub-block
        // Once the output is full, the remaining sub-blocks are not read.
        if (produced >= count) break;
    }
    // A result below count means the stream ended early or was damaged. The output bytes past
    // produced keep whatever they held before.
    return produced;
}

bool decodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    // out is cleared first, so every failure leaves an empty image.
    out = DecodedImage{};
    if (!data) return false;
    ByteReader in(data, size);

    std::uint8_t header[6];
    if (!in.bytes(header, 6)) return false;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0) return false;

    std::uint8_t screen[7];
    if (!in.bytes(screen, 7)) return false;
    const int screenWidth = le16(screen);
    const int screenHeight = le16(screen + 2);
    const int screenFlags = screen[4];
    const int background = screen[5];
    if (!sizeAllowed(screenWidth, screenHeight)) return false;

    std::uint8_t globalTable[768];
    int globalEntries = 0;
    if (screenFlags & 0x80) {
        // The low three bits n give a table of 2^(n+1) entries, from 2 to 256, which fits the
        // 768-byte buffer.
        globalEntries = 1 << ((screenFlags & 7) + 1);
        if (!in.bytes(globalTable, std::size_t(globalEntries) * 3)) return false;
    }

    // A transparent index set by a graphic control block stays in force for the image that
    // follows.
    int transparent = -1;
    for (;;) {
        int introducer = in.byte();
        if (introducer == 0x21) {
            int label = in.byte();
            if (label < 0) return false;
            std::uint8_t first[255];
            int firstLength = 0;
            if (!readSubBlocks(in, first, &firstLength)) return false;
            // Bit 0 of the first byte marks transparency, and the fourth byte is the transparent
            // index. A block shorter than 4 bytes is ignored.
            if (label == 0xF9 && firstLength >= 4 && (first[0] & 1)) transparent = first[3];
            continue;
        }
        // Stray zero bytes between blocks are skipped.
        if (introducer == 0x00) continue;
        // Only an image descriptor leads on, so a file that ends before its first image fails.
        if (introducer != 0x2C) return false;  // trailer, junk or end of data

        std::uint8_t desc[9];
        if (!in.bytes(desc, 9)) return false;
        const int left = le16(desc);
        const int top = le16(desc + 2);
        const int frameWidth = le16(desc + 4);
        const int frameHeight = le16(desc + 6);
        const int frameFlags = desc[8];

        std::uint8_t localTable[768];
        int localEntries = 0;
        if (frameFlags & 0x80) {
            localEntries = 1 << ((frameFlags & 7) + 1);
            if (!in.bytes(localTable, std::size_t(localEntries) * 3)) return false;
        }
        // A local table replaces the global one for this image, and an image with neither table
        // fails.
        const std::uint8_t* table = localEntries ? localTable : globalTable;
        const int entries = localEntries ? localEntries : globalEntries;
        if (entries == 0) return false;

        // Where neither the image nor the LZW stream supplies an index, the
        // screen shows the transparent index if there is one, else the
        // background.
        const std::uint8_t fill = std::uint8_t(transparent >= 0 ? transparent : background);
        const std::size_t screenPixels = std::size_t(screenWidth) * std::size_t(screenHeight);
        // The result covers the whole logical screen, and the image is copied into it at (left,
        // top).
        std::vector<std::uint8_t> canvas(screenPixels, fill);

        if (frameWidth > 0 && frameHeight > 0) {
            if (!sizeAllowed(frameWidth, frameHeight)) return false;
            std::vector<std::uint8_t> frame(std::size_t(frameWidth) * std::size_t(frameHeight), fill);
            // The LZW data starts right after the descriptor and any local table. Its return value
            // is not used, so after a short stream the remaining frame pixels keep fill.
            decodeGifLzw(data + in.position(), size - in.position(), frame.data(), frame.size());

            // Source row i lands on frame row rows[i]; interlaced images
            // store rows 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
            std::vector<int> rows;
            rows.reserve(std::size_t(frameHeight));
            if (frameFlags & 0x40) {
                static const int kStart[4] = {0, 4, 2, 1};
                static const int kStep[4] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4; ++pass)
                    for (int r = kStart[pass]; r < frameHeight; r += kStep[pass]) rows.push_back(r);
            } else {
                for (int r = 0; r < frameHeight; ++r) rows.push_back(r);
            }
            // The image is clipped at the right and bottom of the screen. A left edge at or past
            // the screen width leaves nothing visible.
            const int visibleWidth = left < screenWidth ? std::min(frameWidth, screenWidth - left) : 0;
            for (int src = 0; src < frameHeight && visibleWidth > 0; ++src) {
                // Row src of the decoded data goes to screen row top + rows[src].
                const int y = top + rows[std::size_t(src)];
                if (y >= screenHeight) continue;
                std::memcpy(canvas.data() + std::size_t(y) * screenWidth + left,
                            frame.data() + std::size_t(src) * frameWidth, std::size_t(visibleWidth));
            }
        }

        std::uint32_t palette[256];
        // Indices beyond the table's entries become 0, which is fully transparent black.
        std::memset(palette, 0, sizeof palette);
        for (std::ptrdiff_t i = 0; i < entries; ++i)
            palette[i] = 0xFF000000u | (std::uint32_t(table[i * 3]) << 16) | (std::uint32_t(table[i * 3 + 1]) << 8) |
                std::uint32_t(table[i * 3 + 2]);
        // The transparent index becomes 0 even when it lies beyond the table.
        if (transparent >= 0) palette[transparent] = 0;

        std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[screenPixels]);
        for (std::size_t i = 0; i < screenPixels; ++i) pixels[i] = palette[canvas[i]];

        out.width = screenWidth;
        out.height = screenHeight;
        // Alpha is reported only when a transparent index was set, even though colours read from
        // the table are always opaque.
        out.hasAlpha = transparent >= 0;
        out.pixels = std::move(pixels);
        return true;
    }
}

}  // namespace imagecodec
