/*
 * Parses a text drawing of a cursor into a CursorPicture in one pass over its lines. Header lines
 * set the size and hotspot, a palette section maps single characters to ARGB colours, and the
 * pixel section takes exactly height rows of width known characters. Blank lines and lines
 * starting with '#' are skipped everywhere. Every error stops the parse at once through fail,
 * which reports the line number, and the output is written only when the whole drawing is valid.
 */
#include "platform/CursorArt.h"

#include <array>
#include <cctype>
#include <sstream>

namespace platform {

namespace {

// Always returns false, so a caller can stop with return fail(...).
bool fail(std::string* error, int line, const std::string& what) {
    if (error) {
        *error = "line " + std::to_string(line) + ": " + what;
    }
    return false;
}

// Dropping a trailing '\r' lets lines ending in CRLF parse like lines ending in LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool parseHex(std::string_view s, uint32_t& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    // #RRGGBB is opaque; #RRGGBBAA carries its alpha last.
    out = s.size() == 7 ? (0xFF000000u | v) : ((v >> 8) | (v << 24));
    return true;
}

}  // namespace

bool parseCursorArt(std::string_view text, CursorPicture& out, std::string* error) {
    constexpr int kMaxSize = 256;
    std::array<bool, 256> known{};
    std::array<uint32_t, 256> colour{};
    enum { Header, Palette, Pixels } section = Header;
    CursorPicture pic;
    bool haveSize = false, haveHot = false;
    int lineNo = 0;
    size_t pos = 0;
    // The <= bound also handles a last line with no newline, and empty text, once; setting pos
    // past the end then stops the loop.
    while (pos <= text.size()) {
        const size_t end = text.find('\n', pos);
        const std::string_view raw = text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (section != Pixels && (line.empty() || line.front() == '#')) {
            continue;
        }
        if (section == Pixels) {
            if (line.empty() || line.front() == '#') {
                continue;
            }
            // Checked before the width so that an extra row is reported as such.
            if (static_cast<int>(pic.pixels.size()) >= pic.width * pic.height) {
                return fail(error, lineNo, "more rows than the size says");
            }
            // Row width is measured after trimming, so leading or trailing spaces and tabs cannot
            // be pixels.
            if (static_cast<int>(line.size()) != pic.width) {
                return fail(error, lineNo,
                            "row is " + std::to_string(line.size()) + " wide, not " + std::to_string(pic.width));
            }
            for (char c : line) {
                const auto u = static_cast<unsigned char>(c);
                if (!known[u]) {
                    return fail(error, lineNo, std::string("unknown colour '") + c + "'");
                }
                // Rows are appended in reading order, so pixels end up row after row, top-down.
                pic.pixels.push_back(colour[u]);
            }
            continue;
        }
        std::istringstream words{std::string(line)};
        std::string word;
        words >> word;
        // A later size or hotspot line replaces an earlier one.
        if (word == "size") {
            if (!(words >> pic.width >> pic.height) || pic.width < 1 || pic.height < 1 || pic.width > kMaxSize ||
                pic.height > kMaxSize) {
                return fail(error, lineNo, "size needs a width and height from 1 to 256");
            }
            haveSize = true;
        } else if (word == "hotspot") {
            if (!(words >> pic.hotX >> pic.hotY)) {
                return fail(error, lineNo, "hotspot needs x and y");
            }
            haveHot = true;
        } else if (word == "palette") {
            section = Palette;
        } else if (word == "pixels") {
            // The hotspot is checked against the size only here, since the two lines may come in
            // either order.
            if (!haveSize || !haveHot) {
                return fail(error, lineNo, "size and hotspot must come before the pixels");
            }
            if (pic.hotX < 0 || pic.hotY < 0 || pic.hotX >= pic.width || pic.hotY >= pic.height) {
                return fail(error, lineNo, "hotspot lies outside the picture");
            }
            section = Pixels;
            pic.pixels.reserve(static_cast<size_t>(pic.width) * pic.height);
        } else if (section == Palette && word.size() == 1) {
            std::string value;
            words >> value;
            uint32_t argb = 0;
            if (value == "transparent") {
                // Transparent is zero in every channel, alpha included.
                argb = 0;
            } else if (!parseHex(value, argb)) {
                return fail(error, lineNo, "colour must be #RRGGBB, #RRGGBBAA or transparent");
            }
            const auto u = static_cast<unsigned char>(word[0]);
            known[u] = true;
            colour[u] = argb;
        } else {
            return fail(error, lineNo, "unexpected '" + word + "'");
        }
    }
    // Also catches text that never reaches a pixels line; lineNo is then the last line read.
    if (section != Pixels || static_cast<int>(pic.pixels.size()) != pic.width * pic.height) {
        return fail(error, lineNo, "fewer rows than the size says");
    }
    out = std::move(pic);
    return true;
}

}  // namespace platform
