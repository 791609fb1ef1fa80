/*
 * Converts between Windows-1252 bytes and UTF-8, one character at a time. Only the 0x80..0x9F
 * range goes through the 32-entry table; every other byte is its own code point. toUtf8 passes
 * each byte through codePoint and putUtf8, and fromUtf8 checks each UTF-8 sequence before mapping
 * it back with fromCodePoint.
 */
#include "Cp1252.h"

namespace cp1252 {

namespace {

// Code points of 0x80..0x9F; 0 marks the five unassigned codes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned codePoint(unsigned char b) {
    // An unassigned code keeps its own byte value as its code point.
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
    return b;
}

void putUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | cp >> 6);
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough here because codePoint never yields more than 0xFFFF.
        out += char(0xE0 | cp >> 12);
        out += char(0x80 | (cp >> 6 & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int fromCodePoint(unsigned cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    // Only code points 0x80..0x9F and those above 0xFF get this far, and only those listed in the
    // table map back, to 0x80 plus their index.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
    return -1;
}

}  // namespace

std::string toUtf8(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) putUtf8(out, codePoint(static_cast<unsigned char>(text[i])));
    return out;
}

std::string fromUtf8(const char* text, std::size_t length, char replacement) {
    std::string out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        // This finds the number of continuation bytes from the lead byte. 0xC2..0xDF take one,
        // 0xF0..0xF4 take three, and any other byte from 0xE0 up takes two. 0x80..0xC1 are
        // rejected, which covers lone continuation bytes and the lead bytes of overlong two-byte
        // forms.
        int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
        // The test needs i + extra < length so that the last continuation byte lies inside the
        // text.
        if (extra < 0 || i + std::size_t(extra) >= length) {
            // Lone continuation byte, invalid lead byte or a sequence cut short.
            out += replacement;
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        unsigned cp = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static constexpr unsigned kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out += replacement;
            // Only the lead byte is consumed, so each continuation byte after it is then met as a
            // lone continuation byte and gets its own replacement.
            ++i;
            continue;
        }
        int mapped = fromCodePoint(cp);
        out += mapped >= 0 ? char(mapped) : replacement;
        i += std::size_t(extra) + 1;
    }
    return out;
}

}  // namespace cp1252
