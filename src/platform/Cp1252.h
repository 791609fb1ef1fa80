#ifndef BRISKLANE_PLATFORM_CP1252_H
#define BRISKLANE_PLATFORM_CP1252_H

#include <string>
#include <string_view>

// Conversions between Windows-1252 (the program's 8-bit text) and UTF-8.
//
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control characters of the same value, so every byte
// string survives a round trip through UTF-8 unchanged.
namespace platform {

// The Unicode code point of one Windows-1252 byte.
char32_t cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page cannot hold it.
int unicodeToCp1252(char32_t codePoint);

// Windows-1252 bytes to UTF-8. Never fails.
std::string cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. A character the code page cannot hold, and every byte
// of a malformed UTF-8 sequence, becomes `replacement`; a replacement of '\0'
// drops such characters instead.
std::string utf8ToCp1252(std::string_view text, char replacement = '?');

// Decodes one UTF-8 character at `pos` and advances `pos` past it. Returns
// false (and advances by one byte) for a malformed, overlong or surrogate
// sequence. `pos` must be below text.size().
bool decodeUtf8(std::string_view text, size_t& pos, char32_t& codePoint);

// Appends the UTF-8 form of a code point (U+FFFD for one that cannot be encoded).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform

#endif
