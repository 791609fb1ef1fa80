/*
 * Maps Windows-1252 bytes to Unicode code points and back, and converts whole strings between that
 * code page and UTF-8. Only bytes 0x80 to 0x9F need the table; every other byte has the code point
 * of the same value. Decoding goes one character at a time through decodeUtf8 and unicodeToCp1252,
 * and encoding through cp1252ToUnicode and appendUtf8.
 */
#include "platform/Cp1252.h"

namespace platform {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int unicodeToCp1252(char32_t codePoint) {
    // Code points 0x80 to 0x9F are not in this range, so they fall through to the table search;
    // U+20AC matches the first entry and gives 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == codePoint) return 0x80 + i;
    }
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF have no UTF-8 form and are written as U+FFFD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits: for U+00E9 the lead is 0xC0 | 3 = 0xC3 and the tail is 0x80 |
        // 0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool decodeUtf8(std::string_view text, size_t& pos, char32_t& codePoint) {
    // The caller keeps pos below text.size(), so this read stays in range.
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t extra;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte or a 0xF8 to 0xFF lead lands here and uses up only itself.
        ++pos;
        return false;
    }
    // Fails when fewer than `extra` bytes follow the lead, so the loop below never reads past the
    // end.
    if (text.size() - pos <= extra) {
        ++pos;
        return false;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms, such as 0xC0 0x80 decoding to 0, which is below the minimum of 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // Stepping one byte lets each byte of a bad sequence be tried again as a lead, so each
        // gets its own replacement.
        ++pos;
        return false;
    }
    pos += extra + 1;
    codePoint = cp;
    return true;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Each byte becomes one to three UTF-8 bytes, so this reserve is only a lower bound.
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        // A malformed sequence and a code point the code page lacks both end up as -1 and are
        // treated alike.
        const int byte = decodeUtf8(text, pos, cp) ? unicodeToCp1252(cp) : -1;
        if (byte >= 0) {
            out.push_back(static_cast<char>(byte));
        } else if (replacement != '\0') {
            out.push_back(replacement);
        }
    }
    return out;
}

}  // namespace platform
