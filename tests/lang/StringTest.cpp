/*
 * Exercises lang::String through its public calls: construction from null, borrowed text, chars
 * and numbers; the rule that sizes buffers in steps of 16; assignment and appends whose source
 * lies in the string's own buffer; hashing, case mapping, searching, editing, replacing and number
 * formatting; and the free helpers formatThousands, thousandsSeparator and isNameChar. Most checks
 * are driven by tables of cases, and each failure message names the input that failed.
 */
#include "lang/String.h"

#include <gtest/gtest.h>

#include <string>

using namespace lang;

TEST(String, NullAndDefaultAreEmpty) {
    // A null pointer gives an empty string whose c_str still returns "", so it can be appended to
    // at once.
    String n(static_cast<const char*>(nullptr));
    EXPECT_EQ(n.length(), 0);
    EXPECT_STREQ(n.c_str(), "");
    n += "abc";
    EXPECT_STREQ(n.c_str(), "abc");
    EXPECT_EQ(n.length(), 3);

    String d;
    EXPECT_STREQ(d.c_str(), "");
    // A default string reports capacity 0 while c_str still returns "", so no buffer exists until
    // text arrives.
    EXPECT_EQ(d.capacity(), 0);
    d += static_cast<const char*>(nullptr);
    EXPECT_EQ(d.length(), 0);
}

TEST(String, BorrowedTextIsCopiedOnFirstChange) {
    char literal[] = "name";
    // The true flag borrows the array: c_str returns the very same pointer, checked next, until a
    // change forces a private copy.
    String s(literal, true);
    EXPECT_TRUE(s.isBorrowed());
    EXPECT_EQ(s.c_str(), literal);
    s += "x";
    EXPECT_FALSE(s.isBorrowed());
    EXPECT_STREQ(s.c_str(), "namex");
    // The append went into the copy, so the borrowed array still reads "name"; setCharAt and
    // setLength below must copy in the same way before writing.
    EXPECT_STREQ(literal, "name");

    String t(literal, true);
    t.setCharAt(0, 'N');
    EXPECT_STREQ(t.c_str(), "Name");
    EXPECT_STREQ(literal, "name");
    String u(literal, true);
    u.setLength(2);
    EXPECT_STREQ(u.c_str(), "na");
    EXPECT_STREQ(literal, "name");
}

TEST(String, CapacityRules) {
    struct Case {
        std::string text;
        int minCapacity;
        int capacity;
    } cases[] = {
        {std::string(15, 'a'), 0, 16},  {std::string(16, 'a'), 0, 32}, {"", 0, 16}, {"abc", 40, 48}, {"abc", 48, 48},
        {std::string(40, 'a'), 10, 48},
    };
    // Capacity is the smallest multiple of 16 that holds the text, its terminator and the
    // requested minimum: 15 chars need 16 bytes, giving 16; 16 chars need 17, giving 32; "abc"
    // with minimum 40 rounds up to 48, while a minimum of 48 stays 48.
    for (const Case& c : cases) {
        String src(c.text.c_str());
        // Covers the copy constructor and the copy with a minimum; the check below applies the
        // same rule when building from a C string.
        String copy = c.minCapacity ? String(src, c.minCapacity) : String(src);
        EXPECT_EQ(copy.capacity(), c.capacity) << c.text.size() << " chars, min " << c.minCapacity;
        EXPECT_STREQ(copy.c_str(), c.text.c_str());
        EXPECT_EQ(String(c.text.c_str(), c.minCapacity).capacity(), c.capacity);
    }
    EXPECT_EQ(String('x').capacity(), 16);
    // One char plus its terminator fits in 16; a minimum of 20 rounds up to 32.
    EXPECT_EQ(String('x', 20).capacity(), 32);

    // Appending one character at a time re-allocates once every 16 characters.
    String s;
    int grows = 0, last = s.capacity();
    for (int i = 0; i < 64; ++i) {
        s += 'a';
        if (s.capacity() != last) ++grows, last = s.capacity();
        EXPECT_EQ(s.capacity() % 16, 0);
        // The terminator always needs a byte, so capacity stays strictly above length after every
        // append.
        EXPECT_GE(s.capacity(), s.length() + 1);
    }
    EXPECT_EQ(grows, 5);  // 16, 32, 48, 64, 80
}

TEST(String, AssignmentKeepsBufferWhenItFits) {
    String s("a much longer text than the next one");
    const int cap = s.capacity();
    // The shorter text is copied into the existing buffer, so capacity is unchanged; assigning
    // null below empties the text but keeps the buffer too.
    s = "short";
    EXPECT_EQ(s.capacity(), cap);
    EXPECT_STREQ(s.c_str(), "short");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.capacity(), cap);
    s = String("x");
    EXPECT_STREQ(s.c_str(), "x");
    // Self-assignment must keep the text, so the buffer cannot be dropped before it is read.
    s = s;
    EXPECT_STREQ(s.c_str(), "x");
    String t("abcdef");
    // The source lies inside t's own buffer, two bytes in, so the copy overlaps itself while
    // "cdef" moves to the front.
    t = t.c_str() + 2;  // from inside its own buffer
    EXPECT_STREQ(t.c_str(), "cdef");
    t += t;  // appending itself
    EXPECT_STREQ(t.c_str(), "cdefcdef");
    // This append has to grow the buffer while its source, "cdef" at offset 4, still lies in the
    // old one; the expected result shows it was read before that buffer went.
    t += t.c_str() + 4;  // grows while the source lies in the old buffer
    EXPECT_STREQ(t.c_str(), "cdefcdefcdef");
    t += t.c_str();
    EXPECT_STREQ(t.c_str(), "cdefcdefcdefcdefcdefcdef");
}

TEST(String, HashCode) {
    // The expected hashes pack bytes into 32-bit words low byte first: "ab" gives 0x6261 and
    // "abcd" 0x64636261; a fifth byte starts a new word, and "abcde" is expected to give
    // 0x64636261 OR 'e'.
    EXPECT_EQ(String("").hashCode(), 0);
    EXPECT_EQ(String("ab").hashCode(), 0x6261);
    EXPECT_EQ(String("abcd").hashCode(), 0x64636261);
    EXPECT_EQ(String("abcde").hashCode(), 0x64636261 | 'e');
    // A byte of 128 or above sets all higher bits of its word.
    EXPECT_EQ(String("\xE9").hashCode(), static_cast<int>(0xFFFFFFE9));
    EXPECT_EQ(String("a\xE9").hashCode(), static_cast<int>(0xFFFFE961));
}

TEST(String, EqualityAndCase) {
    String a("Hello"), b("Hello"), c("hello");
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(&c));
    Object o;
    // A plain Object is never equal to a String, and neither is a null pointer.
    EXPECT_FALSE(a.equals(&o));
    EXPECT_FALSE(a.equals(static_cast<const Object*>(nullptr)));
    EXPECT_TRUE(a.equals("Hello"));
    EXPECT_FALSE(a.equals("Hell"));
    EXPECT_TRUE(a.equalsIgnoreCase("hELLO"));
    EXPECT_TRUE(a.equalsIgnoreCase(c));
    EXPECT_FALSE(a.equalsIgnoreCase("Hello!"));
    EXPECT_TRUE(String("\xC9T\xC9").equalsIgnoreCase("\xE9t\xE9"));  // ETE with acute accents
    // Case mapping also covers bytes of 128 and above; the expected outputs show which of them
    // change and which, such as \xD7 and \xF7, stay as they are.
    EXPECT_STREQ(String("Ab\xC9\x8A\xD7\xDF").toLowerCase().c_str(), "ab\xE9\x9A\xD7\xDF");
    EXPECT_STREQ(String("Ab\xE9\x9A\xF7\xFF").toUpperCase().c_str(), "AB\xC9\x8A\xF7\x9F");
    EXPECT_STREQ(a.toString().c_str(), "Hello");
}

TEST(String, Searching) {
    String s("abc");
    struct Case {
        const char* pattern;
        int from;
        int expected;
    } cases[] = {{"", 5, 0}, {"c", 1, 2}, {"abcd", 0, -1}, {"b", 2, -1}, {"bc", 0, 1}, {"abc", 0, 0}, {"a", -3, 0}};
    // An empty pattern is found at 0 even from beyond the end, a negative start counts as 0, and a
    // pattern longer than the text is never found.
    for (const Case& c : cases) EXPECT_EQ(s.indexOf(c.pattern, c.from), c.expected) << c.pattern << "@" << c.from;
    String t("a.b.c");
    EXPECT_EQ(t.indexOf('.'), 1);
    EXPECT_EQ(t.lastIndexOf('.'), 3);
    EXPECT_EQ(t.indexOf('x'), -1);
    EXPECT_EQ(String().indexOf('x'), -1);
    EXPECT_TRUE(t.startsWith(""));
    EXPECT_TRUE(t.startsWith("a.b"));
    EXPECT_FALSE(t.startsWith("a.b.c.d"));
    EXPECT_TRUE(String().startsWith(""));
    EXPECT_FALSE(String().startsWith("a"));
    EXPECT_TRUE(t.endsWith("b.c"));
    EXPECT_TRUE(t.endsWith(""));
    EXPECT_FALSE(t.endsWith("xa.b.c"));
}

TEST(String, SubstringAndEdits) {
    String s("abc");
    // A start past the end gives an empty string rather than failing.
    EXPECT_STREQ(s.substring(10).c_str(), "");
    EXPECT_STREQ(s.substring(1).c_str(), "bc");
    EXPECT_STREQ(s.substring(1, 2).c_str(), "b");
    EXPECT_STREQ(s.substring(3, 3).c_str(), "");
    // The range runs from its start up to but not including its end: 6 to 11 is "world".
    EXPECT_STREQ(String("hello world", 6, 11).c_str(), "world");

    // setLength only shortens; asking for 10 on a 3-char string leaves it as it was.
    s.setLength(10);
    EXPECT_STREQ(s.c_str(), "abc");
    s.setCharAt(3, 'x');
    // Indexes outside 0..length-1, including 3, the terminator's position, are ignored.
    s.setCharAt(-1, 'x');
    EXPECT_STREQ(s.c_str(), "abc");
    s.setCharAt(1, 'B');
    EXPECT_STREQ(s.c_str(), "aBc");
    s.setLength(1);
    EXPECT_STREQ(s.c_str(), "a");
    EXPECT_EQ(s.length(), 1);
}

TEST(String, Replace) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"aaaa", "aa", "b", "bb"},
        {"abc", "x", "y", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "y", "abc"},
        {"a-b-c", "-", "--", "a--b--c"},
        {"xax", "x", "", "a"},
        {"%1 of %1", "%1", "ten", "ten of ten"},
    };
    // Matches are replaced left to right without overlap and the scan resumes after each
    // replacement: "aaa" with "aa" gives "ba", "-" to "--" does not loop, and an empty pattern
    // changes nothing.
    for (const Case& c : cases) {
        String s(c.text);
        s.replace(c.from, c.to);
        EXPECT_STREQ(s.c_str(), c.expected) << c.text << " " << c.from << "->" << c.to;
    }
    char literal[] = "abc";
    String b(literal, true);
    b.replace("x", "y");
    EXPECT_TRUE(b.isBorrowed());  // untouched when nothing matches
}

TEST(String, NumbersAndConcatenation) {
    struct IntCase {
        int value;
        const char* text;
    } ints[] = {{0, "0"}, {-15, "-15"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}, {7, "7"}};
    // Covers zero, negatives and both int limits, including the minimum, whose magnitude has no
    // positive int.
    for (const IntCase& c : ints) {
        EXPECT_STREQ(String(c.value).c_str(), c.text);
        EXPECT_STREQ((String("n=") + c.value).c_str(), (std::string("n=") + c.text).c_str());
        String s("n=");
        s += c.value;
        EXPECT_STREQ(s.c_str(), (std::string("n=") + c.text).c_str());
    }
    struct DoubleCase {
        double value;
        const char* text;
    } doubles[] = {
        {100.0, "100."},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {123456789.0, "123456789."},
        {1e9, "1.e+009"},
        {0.05, "5.e-002"},
        {1.0 / 3.0, "0.333333333"},
        {2.0 / 3.0, "0.666666667"},
        {1234.5678, "1234.5678"},
        {0.0, "0."},
        {1.5e10, "1.5e+010"},
        {999999999.5, "1.e+009"},
    };
    // The table pins the double format: up to nine significant digits, trailing zeros dropped but
    // the point kept, a three-digit exponent; 1e9 and 0.05 take exponent form while 0.1 and
    // 123456789 do not, and 999999999.5 rounds up to 1.e+009.
    for (const DoubleCase& c : doubles) EXPECT_STREQ(String(c.value).c_str(), c.text) << c.value;

    String a("ab");
    String joined = a + String("cd") + "ef" + 'g';
    EXPECT_STREQ(joined.c_str(), "abcdefg");
    // A C string on the left builds a new String and leaves a unchanged.
    EXPECT_STREQ(("x" + a).c_str(), "xab");
    EXPECT_STREQ(a.c_str(), "ab");
    String r = a + 12345;
    // Appending an int reserves room for its longest form, 11 chars as in "-2147483648".
    EXPECT_GE(r.capacity(), a.length() + 11);
}

TEST(String, FormatThousands) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234567, "1,234,567"},
                 {100000, "100,000"},
                 {-5, ""},
                 {2147483647, "2,147,483,647"}};
    // Digits are grouped in threes from the right; a negative value gives an empty string.
    for (const Case& c : cases) EXPECT_STREQ(formatThousands(c.value, ',').c_str(), c.text) << c.value;
    EXPECT_STREQ(formatThousands(1234, '.').c_str(), "1.234");
    // The default separator comes from thousandsSeparator and is never the terminator.
    const char sep = thousandsSeparator();
    EXPECT_NE(sep, '\0');
    EXPECT_STREQ(formatThousands(1000).c_str(), (std::string("1") + sep + "000").c_str());
}

// Letters, digits, space, '-', '.' and bytes 192 to 255 count as name characters; -23 is accepted
// as a signed char holding byte 233 would be, while 191, 128, 127, 256 and tab are not.
TEST(String, IsNameChar) {
    for (int ch : std::initializer_list<int>{'a', 'z', 'A', 'Z', '0', '9', ' ', '-', '.', 192, 233, 255, -23})
        EXPECT_TRUE(isNameChar(ch)) << ch;
    for (int ch : std::initializer_list<int>{'_', '!', '@', '/', 0, 127, 191, 128, 256, '\t'})
        EXPECT_FALSE(isNameChar(ch)) << ch;
}
