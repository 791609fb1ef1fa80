#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = cp1252ToUtf8(all);
    EXPECT_EQ(utf8ToCp1252(utf8, '\0'), all);
}

TEST(Cp1252, ConvertsTheSpecialRange) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x8A", "\xC5\xA0"},  // S caron
        {"\x99", "\xE2\x84\xA2"},  // trade mark
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // Latin-1 part
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, UnrepresentableAndMalformedInputUsesTheReplacement) {
    struct Case {
        std::string utf8;
        std::string replaced;  // with '?'
        std::string dropped;  // with '\0'
    } cases[] = {
        {"a\xE2\x98\x83"
         "b",
         "a?b", "ab"},  // snowman: not in the code page
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b", "ab"},  // four-byte character
        {"a\xC3", "a?", "a"},  // truncated sequence
        {"\xC0\xAF", "??", ""},  // overlong '/'
        {"\xED\xA0\x80", "???", ""},  // surrogate
        {"\xFF\xFE", "??", ""},  // not UTF-8 at all
        {"x\x80y", "x?y", "xy"},  // stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCp1252(c.utf8, '?'), c.replaced) << c.utf8;
        EXPECT_EQ(utf8ToCp1252(c.utf8, '\0'), c.dropped) << c.utf8;
    }
}

TEST(Cp1252, SingleCharacterMapping) {
    EXPECT_EQ(cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(cp1252ToUnicode('A'), U'A');
    EXPECT_EQ(unicodeToCp1252(U'\u20AC'), 0x80);
    EXPECT_EQ(unicodeToCp1252(U'\u00FF'), 0xFF);
    EXPECT_EQ(unicodeToCp1252(U'\u0100'), -1);
    EXPECT_EQ(unicodeToCp1252(U'\u0080'), -1);  // a C1 control the code page replaces with the euro sign
}
