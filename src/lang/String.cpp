/*
 * Implements String: a text pointer with a length and a capacity, where a capacity of 0 means the
 * string owns no buffer. The destructor frees only owned buffers, and every change in place first
 * gets one through ensureCapacity or a fresh allocation. New buffers are created and freed under
 * one process-wide mutex. Case mapping and equalsIgnoreCase use Windows-1252 tables. Number
 * formatting covers ints, doubles and thousands grouping with a separator read once from the
 * locale. getText goes through a replaceable global text source.
 */
#include "lang/String.h"

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace lang {

namespace {

// Serialises buffer replacement between strings.
constinit std::mutex bufferLock;

// Allocation and freeing share bufferLock with the assignment and ensureCapacity paths.
char* allocBuffer(int capacity) {
    std::lock_guard<std::mutex> g(bufferLock);
    return new char[capacity];
}

void freeBuffer(char* p) {
    std::lock_guard<std::mutex> g(bufferLock);
    delete[] p;
}

// Decimal digits of value into buf (at least 12 bytes); returns the length.
int formatInt(int value, char* buf) {
    // Negating in unsigned arithmetic also handles the most negative int, 2147483648, which needs
    // 10 digits plus a sign and the terminator: the 12 bytes asked for.
    unsigned int v = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    char tmp[12];
    int n = 0;
    // Digits come out least significant first into tmp and are reversed into buf. For example,
    // -305 gives tmp "503" and buf "-305".
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    int len = 0;
    if (value < 0) buf[len++] = '-';
    while (n) buf[len++] = tmp[--n];
    buf[len] = '\0';
    return len;
}

int safeLen(const char* s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

}  // namespace

// ASCII capitals and the upper range from 0xC0 to 0xDE (skipping 0xD7) move up by 32. Four more
// letters pair up explicitly. toUpperCp1252 is the exact inverse of these pairs.
unsigned char toLowerCp1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

unsigned char toUpperCp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

// --- construction -------------------------------------------------------------

String::String(const char* text) : String(text, false) {}

// Object(other) gives the copy its own count of 1 and no monitor; only the text is copied.
String::String(const String& other) : Object(other) { initCopy(other.c_str(), other.length_, 0); }

String::String(const String& other, int minCapacity) : Object() { initCopy(other.c_str(), other.length_, minCapacity); }

// A null text is stored as the empty string.
String::String(const char* text, int minCapacity) { initCopy(text ? text : "", safeLen(text), minCapacity); }

// Copies end - start bytes from text + start without clamping; substring(start) clamps before
// calling it.
String::String(const char* text, int start, int end) { initCopy(text + start, end - start, 0); }

String::String(char ch, int minCapacity) {
    const char buf[2] = {ch, '\0'};
    initCopy(buf, 1, minCapacity);
}

String::String(int value) {
    char buf[12];
    const int n = formatInt(value, buf);
    initCopy(buf, n, 0);
}

// Formats with nine significant digits, drops trailing zeros, and uses plain notation for
// exponents from -1 to 8. Examples: 1234.5 comes from "1.23450000e+03" and gives "1234.5"; 100
// gives "100."; 0.5 gives "0.5"; 1e9 gives "1.e+009"; both zeros give "0.".
String::String(double value) {
    char out[40];
    int len = 0;
    if (value != value) {
        std::strcpy(out, "nan");
        len = 3;
    } else if (value == 0.0) {
        std::strcpy(out, "0.");
        len = 2;
    } else {
        // Nine significant digits, rounded: d.dddddddde[+-]x
        char e[40];
        std::snprintf(e, sizeof e, "%.8e", value);
        const char* p = e;
        bool neg = false;
        if (*p == '-') {
            neg = true;
            ++p;
        }
        // After the sign, only an infinity has no digit first, and its text, with any sign, is
        // copied as snprintf wrote it.
        if (*p < '0' || *p > '9') {  // inf
            std::snprintf(out, sizeof out, "%s", e);
            len = static_cast<int>(std::strlen(out));
        } else {
            char digits[10];
            int nd = 0;
            for (; *p && *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9') digits[nd++] = *p;
            const int exp = std::atoi(p + 1);
            while (nd > 1 && digits[nd - 1] == '0') --nd;  // significant digits only
            if (neg) out[len++] = '-';
            if (exp >= -1 && exp <= 8) {
                if (exp < 0) {
                    out[len++] = '0';
                    out[len++] = '.';
                    for (int i = 0; i < nd; ++i) out[len++] = digits[i];
                } else {
                    // Digits run out before the decimal point when the exponent passes the
                    // significant digits, so zeros fill up to the point.
                    for (int i = 0; i <= exp; ++i) out[len++] = i < nd ? digits[i] : '0';
                    out[len++] = '.';
                    for (int i = exp + 1; i < nd; ++i) out[len++] = digits[i];
                }
            } else {
                out[len++] = digits[0];
                out[len++] = '.';
                for (int i = 1; i < nd; ++i) out[len++] = digits[i];
                // The exponent always gets a sign and at least three digits.
                len += std::snprintf(out + len, sizeof out - len, "e%c%03d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
            }
            out[len] = '\0';
        }
    }
    initCopy(out, len, 0);
}

String::~String() {
    if (capacity_ > 0) delete[] text_;
}

// --- assignment ---------------------------------------------------------------

String& String::operator=(const String& other) {
    // Goes through the const char* assignment, which reuses the buffer when it is large enough.
    if (this != &other) *this = other.c_str();
    return *this;
}

String& String::operator=(const char* text) {
    if (!text) {
        // Empty, keeping an owned buffer.
        if (capacity_ > 0) text_[0] = '\0';
        else text_ = nullptr;
        length_ = 0;
        return *this;
    }
    const int n = safeLen(text);
    // The new buffer is filled before the old one is freed, so a text that points into the old
    // buffer is still readable while it is copied.
    if (capacity_ < n + 1) {
        const int cap = roundCapacity(n + 1);
        char* buf;
        {
            std::lock_guard<std::mutex> g(bufferLock);
            buf = new char[cap];
        }
        std::memcpy(buf, text, n + 1);
        if (capacity_ > 0) freeBuffer(text_);
        text_ = buf;
        capacity_ = cap;
    } else {
        std::memmove(text_, text, n + 1);  // text may lie inside our own buffer
    }
    length_ = n;
    return *this;
}

// --- object protocol ----------------------------------------------------------

int String::hashCode() const {
    // Bytes are ORed in at bit offsets 0, 8, 16 and 24 in turn, restarting at 0 after every fourth
    // byte. A byte at or above 0x80 sign-extends and sets every bit above its offset. For example,
    // "ab" hashes to 0x6261.
    unsigned int h = 0;
    int shift = 0;
    for (int i = 0; i < length_; ++i) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): high bytes sign-extend into the hash on purpose
        const int c = static_cast<signed char>(text_[i]);
        h |= static_cast<unsigned int>(c) << shift;
        shift += 8;
        if (shift > 24) shift = 0;
    }
    return static_cast<int>(h);
}

bool String::equals(const Object* other) const {
    // Type is checked by class name, so classes derived from String also compare by their bytes.
    if (!other || !other->isInstanceOf("String")) return false;
    return equals(*static_cast<const String*>(other));
}

String String::toString() const { return String(*this); }

// --- queries ------------------------------------------------------------------

bool String::equals(const char* text) const { return std::strcmp(c_str(), text ? text : "") == 0; }

bool String::equals(const String& other) const {
    // Compares exactly length_ bytes, so bytes after an embedded NUL also count.
    return length_ == other.length_ && std::memcmp(c_str(), other.c_str(), length_) == 0;
}

bool String::equalsIgnoreCase(const char* text) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Mismatch is tested before the end, so texts of different lengths differ when the shorter one
    // ends against a non-NUL byte.
    for (;; ++a, ++b) {
        if (toLowerCp1252(*a) != toLowerCp1252(*b)) return false;
        if (!*a) return true;
    }
}

bool String::equalsIgnoreCase(const String& other) const {
    // Equal lengths are required first, which avoids walking a text that is known to differ.
    return length_ == other.length_ && equalsIgnoreCase(other.c_str());
}

bool String::startsWith(const char* prefix) const {
    const int n = safeLen(prefix);
    // A null or empty prefix has length 0 and always matches.
    return n <= length_ && std::memcmp(c_str(), prefix ? prefix : "", n) == 0;
}

bool String::endsWith(const char* suffix) const {
    const int n = safeLen(suffix);
    return n <= length_ && std::memcmp(c_str() + length_ - n, suffix ? suffix : "", n) == 0;
}

int String::indexOf(char ch) const {
    for (int i = 0; i < length_; ++i)
        if (text_[i] == ch) return i;
    return -1;
}

int String::lastIndexOf(char ch) const {
    for (int i = length_ - 1; i >= 0; --i)
        if (text_[i] == ch) return i;
    return -1;
}

int String::indexOf(const char* pattern, int from) const {
    const int n = safeLen(pattern);
    // An empty or null pattern gives 0 whatever from is.
    if (n == 0) return 0;
    if (from < 0) from = 0;
    // When from is past length_ - n the loop never runs and the result is -1.
    for (int i = from; i <= length_ - n; ++i)
        if (std::memcmp(text_ + i, pattern, n) == 0) return i;
    return -1;
}

String String::substring(int start) const {
    if (start < 0) start = 0;
    // start is clamped to 0..length_, so an out-of-range start gives an empty or whole tail.
    if (start > length_) start = length_;
    return String(c_str(), start, length_);
}

// start and end are passed on as given.
String String::substring(int start, int end) const { return String(c_str(), start, end); }

String String::toLowerCase() const {
    // The copy gets its own buffer, then each byte is mapped through the Windows-1252 table; this
    // string is unchanged.
    String r(*this);
    for (int i = 0; i < r.length_; ++i)
        r.text_[i] = static_cast<char>(toLowerCp1252(static_cast<unsigned char>(r.text_[i])));
    return r;
}

String String::toUpperCase() const {
    String r(*this);
    for (int i = 0; i < r.length_; ++i)
        r.text_[i] = static_cast<char>(toUpperCp1252(static_cast<unsigned char>(r.text_[i])));
    return r;
}

// --- concatenation ------------------------------------------------------------

String String::operator+(const String& other) const {
    // Reserves room for both texts and the terminator up front, so the append needs no second
    // allocation.
    String r(*this, length_ + other.length_ + 1);
    r.appendBytes(other.c_str(), other.length_);
    return r;
}

String String::operator+(const char* text) const {
    const int n = safeLen(text);
    String r(*this, length_ + n + 1);
    r.appendBytes(text, n);
    return r;
}

String String::operator+(int value) const {
    char buf[12];
    const int n = formatInt(value, buf);
    // Reserves room for ten characters; a longer number, with its sign, makes appendBytes grow the
    // buffer.
    String r(*this, length_ + 10 + 1);
    r.appendBytes(buf, n);
    return r;
}

String String::operator+(char ch) const {
    String r(*this, length_ + 2);
    r.appendBytes(&ch, 1);
    return r;
}

String operator+(const char* text, const String& s) {
    // Builds from text with room for s as well, then appends s.
    String r(text, safeLen(text) + s.length() + 1);
    r += s;
    return r;
}

// --- changes in place ---------------------------------------------------------

void String::appendBytes(const char* src, int n) {
    // A zero or negative count appends nothing.
    if (n <= 0) return;
    if (length_ + n + 1 > capacity_) {
        // src may point into our own buffer: keep it alive until copied.
        const char* oldText = text_;
        const bool inside = oldText && src >= oldText && src < oldText + length_;
        const int offset = inside ? static_cast<int>(src - oldText) : 0;
        const int cap = roundCapacity(length_ + n + 1);
        char* buf = allocBuffer(cap);
        if (length_) std::memcpy(buf, oldText, length_);
        // When src lies inside the old text, those bytes have already been copied to buf + offset,
        // so they are read from there. For example, "abc" appending itself copies "abc" and then
        // buf[0..2] to buf[3..5], giving "abcabc".
        std::memcpy(buf + length_, inside ? buf + offset : src, n);
        buf[length_ + n] = '\0';
        // The old buffer is freed only after both copies and only if it was owned.
        if (capacity_ > 0) freeBuffer(text_);
        text_ = buf;
        capacity_ = cap;
        length_ += n;
        return;
    }
    // memmove because src may overlap this buffer when it fits without growing.
    std::memmove(text_ + length_, src, n);
    length_ += n;
    text_[length_] = '\0';
}

String& String::operator+=(const String& other) {
    appendBytes(other.c_str(), other.length_);
    return *this;
}

String& String::operator+=(const char* text) {
    appendBytes(text, safeLen(text));
    return *this;
}

String& String::operator+=(int value) {
    char buf[12];
    appendBytes(buf, formatInt(value, buf));
    return *this;
}

String& String::operator+=(char ch) {
    // Room for the new character plus the terminator; an unowned text always gets copied here,
    // since its capacity is 0.
    if (length_ + 2 > capacity_) ensureCapacity(length_ + 2);
    text_[length_++] = ch;
    text_[length_] = '\0';
    return *this;
}

void String::ensureCapacity(int minCapacity) {
    // Never below what the current text needs (a borrowed text gets copied).
    if (minCapacity < length_ + 1) minCapacity = length_ + 1;
    const int cap = roundCapacity(minCapacity);
    // An owned buffer that is already big enough is kept; an unowned text always gets its own
    // copy.
    if (capacity_ > 0 && cap <= capacity_) return;
    std::lock_guard<std::mutex> g(bufferLock);
    char* buf = new char[cap];
    // A null text becomes an owned empty string.
    if (text_) std::memcpy(buf, text_, length_ + 1);
    else buf[0] = '\0';
    if (capacity_ > 0) delete[] text_;
    text_ = buf;
    capacity_ = cap;
}

void String::setCharAt(int index, char ch) {
    // Indexes outside the text are ignored.
    if (index < 0 || index >= length_) return;
    // An unowned text is copied first, so the write lands in this string's own buffer.
    if (capacity_ == 0) ensureCapacity(length_ + 1);
    text_[index] = ch;
}

void String::setLength(int n) {
    // Only shortens; a length equal to or beyond the current one is ignored.
    if (n < 0 || n >= length_) return;
    if (capacity_ == 0) ensureCapacity(length_ + 1);
    text_[n] = '\0';
    length_ = n;
}

void String::replace(const char* from, const char* to) {
    const int nf = safeLen(from);
    if (nf == 0) return;
    const int nt = safeLen(to);
    // The result starts empty, with at least this string's capacity.
    String result(static_cast<const char*>(nullptr), capacity_ > 0 ? capacity_ : length_ + 1);
    int pos = 0;
    bool replaced = false;
    for (;;) {
        // Matches are found left to right without overlap, since pos skips past each one. For
        // example, "aaa" with "aa" replaced by "b" becomes "ba". A null to deletes the matches.
        const int at = indexOf(from, pos);
        if (at < 0) break;
        result.appendBytes(c_str() + pos, at - pos);
        result.appendBytes(to, nt);
        pos = at + nf;
        replaced = true;
    }
    // With no match the string is left untouched.
    if (!replaced) return;
    result.appendBytes(c_str() + pos, length_ - pos);
    *this = result;
}

// --- shared text functions ----------------------------------------------------

namespace {

// The first character of a UTF-8 (or single-byte) separator as Windows-1252.
char separatorToCp1252(const char* s) {
    // A null or empty separator defaults to ','; ASCII bytes are taken as they are.
    if (!s || !*s) return ',';
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return static_cast<char>(c);
    unsigned int cp = 0;
    // Decodes two- and three-byte UTF-8 sequences. For example, 0xC3 0xA9 gives (3 << 6) | 0x29 =
    // 0xE9, which falls in the range returned as itself below.
    if ((c & 0xE0) == 0xC0 && s[1]) cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[1]) & 0x3Fu);
    else if ((c & 0xF0) == 0xE0 && s[1] && s[2])
        cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3Fu) << 6) |
            (static_cast<unsigned char>(s[2]) & 0x3Fu);
    else return static_cast<char>(c);  // a legacy 8-bit locale: take the byte
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
    if (cp == 0x2019) return static_cast<char>(0x92);  // right single quote
    if (cp == 0x2009 || cp == 0x202F || cp == 0x2007) return static_cast<char>(0xA0);  // thin spaces
    // Any other code point falls back to ','.
    return ',';
}

char localeSeparator() {
    char sep = ',';
    // An empty name asks for the numeric locale of the environment. If that fails, the process's
    // current locale is asked instead.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc) {
        sep = separatorToCp1252(nl_langinfo_l(THOUSEP, loc));
        freelocale(loc);
    } else {
        sep = separatorToCp1252(nl_langinfo(THOUSEP));
    }
    return sep;
}

}  // namespace

char thousandsSeparator() {
    // Read from the locale once, on the first call, and the same value is used for the life of the
    // process.
    static const char sep = localeSeparator();
    return sep;
}

String formatThousands(int value) { return formatThousands(value, thousandsSeparator()); }

String formatThousands(int value, char separator) {
    // A negative value gives an empty string.
    if (value < 0) return String();
    char digits[12];
    const int n = formatInt(value, digits);
    String r(static_cast<const char*>(nullptr), n + n / 3 + 1);
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after it. For
        // example, with 1234567 (n = 7), separators go before i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) r += separator;
        r += digits[i];
    }
    return r;
}

bool isNameChar(int ch) {
    // A plain char above 0x7F may arrive as -128..-1; adding 256 maps it to 128..255, so bytes
    // 192..255 pass either way.
    if (ch < 0 && ch >= -128) ch += 256;
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' || ch == '-' ||
        ch == '.' || (ch >= 192 && ch <= 255);
}

namespace {
// An atomic function pointer, so a source set on one thread is seen by getText on another.
std::atomic<String::TextSource> gTextSource{nullptr};
}

void String::setTextSource(TextSource source) { gTextSource.store(source); }

String String::getText(const String& key) {
    const TextSource source = gTextSource.load();
    // The pointer is loaded once per call; with no source set, the result is an empty string.
    return source ? source(key) : String();
}

}  // namespace lang
