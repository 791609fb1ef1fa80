// 8-bit zero-terminated text in Windows-1252, used as a value.
//
// A string either owns its buffer (capacity > 0, always a multiple of 16 and at
// least length + 1) or borrows a text it never writes or frees (capacity 0, e.g.
// String("key", true) wraps a literal without copying); the first change of a
// borrowed string copies it into an owned buffer.

#ifndef BRISKLANE_LANG_STRING_H
#define BRISKLANE_LANG_STRING_H

#include "lang/Object.h"

#include <string>

namespace lang {

class String : public Object {
    LANG_CLASS(String, Object)

    // Default: empty, no buffer.
    constexpr String() noexcept {}
    // From a zero-terminated text; null gives the empty string. With borrow set
    // the string refers to `text` (which must outlive it) instead of copying.
    constexpr String(const char* text, bool borrow) noexcept {
        if (!text) return;
        length_ = static_cast<int>(std::char_traits<char>::length(text));
        if (borrow) text_ = const_cast<char*>(text);
        else initCopy(text, length_, 0);
    }
    String(const char* text);  // copies
    String(const String& other);
    String(const String& other, int minCapacity);
    String(const char* text, int minCapacity);
    // The characters text[start, end); requires 0 <= start <= end <= strlen(text).
    String(const char* text, int start, int end);
    // One character; capacity 16 or minCapacity rounded up to 16.
    explicit String(char ch, int minCapacity = 0);
    // Decimal representation.
    explicit String(int value);
    // Nine significant digits, fixed-point for 0.1 <= |v| < 1e9 ("100.", "0.5"),
    // exponent form otherwise ("1.5e+010").
    explicit String(double value);
    ~String() override;

    String& operator=(const String& other);
    String& operator=(const char* text);

    // Object protocol
    int hashCode() const override;
    bool equals(const Object* other) const override;
    String toString() const override;

    // Queries
    int length() const { return length_; }
    const char* c_str() const { return text_ ? text_ : ""; }
    int capacity() const { return capacity_; }
    bool isBorrowed() const { return text_ && capacity_ == 0; }
    // Character at index, 0 outside the string.
    char charAt(int index) const { return index >= 0 && index < length_ ? text_[index] : '\0'; }

    bool equals(const char* text) const;
    bool equals(const String& other) const;
    bool equalsIgnoreCase(const char* text) const;
    bool equalsIgnoreCase(const String& other) const;
    bool startsWith(const char* prefix) const;
    bool startsWith(const String& prefix) const { return startsWith(prefix.c_str()); }
    bool endsWith(const char* suffix) const;
    bool endsWith(const String& suffix) const { return endsWith(suffix.c_str()); }
    int indexOf(char ch) const;
    int lastIndexOf(char ch) const;
    int indexOf(const char* pattern, int from = 0) const;
    int indexOf(const String& pattern, int from = 0) const { return indexOf(pattern.c_str(), from); }
    String substring(int start) const;
    // Requires 0 <= start <= end <= length().
    String substring(int start, int end) const;
    String toLowerCase() const;
    String toUpperCase() const;

    // Concatenation: one allocation for the result.
    String operator+(const String& other) const;
    String operator+(const char* text) const;
    String operator+(int value) const;
    String operator+(char ch) const;

    // Changes in place
    String& operator+=(const String& other);
    String& operator+=(const char* text);
    String& operator+=(int value);
    String& operator+=(char ch);
    void ensureCapacity(int minCapacity);
    void setCharAt(int index, char ch);
    void setLength(int n);
    void replace(const char* from, const char* to);
    void replace(const String& from, const String& to) { replace(from.c_str(), to.c_str()); }

    // Byte-wise equality, for convenience in plain C++ code.
    bool operator==(const String& other) const { return equals(other); }
    bool operator==(const char* text) const { return equals(text); }

    // A game text looked up by its key in the installed text source; empty
    // when there is no source or no such text. The data pack installs its
    // source when it is opened.
    static String getText(const String& key);
    using TextSource = String (*)(const String& key);
    static void setTextSource(TextSource source);

private:
    constexpr void initCopy(const char* src, int n, int minCapacity) {
        int cap = roundCapacity(n + 1);
        if (minCapacity > cap) cap = roundCapacity(minCapacity);
        text_ = new char[cap];
        for (int i = 0; i < n; ++i) text_[i] = src[i];
        text_[n] = '\0';
        capacity_ = cap;
        length_ = n;
    }
    // m rounded up to a multiple of 16 (for n characters: roundCapacity(n + 1)).
    static constexpr int roundCapacity(int m) { return (m + 15) & ~15; }
    void appendBytes(const char* src, int n);

    char* text_ = nullptr;
    int capacity_ = 0;
    int length_ = 0;
};

String operator+(const char* text, const String& s);

// Digits of a non-negative value with the locale's thousands separator between
// groups of three ("1,234,567"); a negative value gives "".
String formatThousands(int value);
String formatThousands(int value, char separator);
// The first byte (Windows-1252) of the user locale's thousands separator, ','
// when the locale has none.
char thousandsSeparator();

// Characters allowed in player names: letters, digits, space, '-', '.', and the
// codes 192..255 (a negative value is taken as a signed char).
bool isNameChar(int ch);

// Windows-1252 case mapping of one byte.
unsigned char toLowerCp1252(unsigned char c);
unsigned char toUpperCp1252(unsigned char c);

}  // namespace lang

#include "lang/Exception.h"

#endif
