/*
 * Tests StreamTokenizer reading from ByteArrayInputStream and FileInputStream, and tests those
 * streams and ByteArray on their own. The tokens helper applies one of several named setups before
 * the first nextToken, then reads to the end, rendering each token as text. Each table case is
 * therefore one string comparison plus the final line number. Other tests check pushBack,
 * toString, the character-class setters, and how the streams read, skip and report open failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "PackTestUtil.h"
#include "TempDir.h"
#include "lang/String.h"
#include "media/InputStream.h"
#include "media/StreamTokenizer.h"

using lang::String;

namespace {

enum class Config { Defaults, ResourceList, Board, EolSignificant, TwoQuotes };

// Must run before the first nextToken. ResourceList makes '<' and '>' word characters so section
// headers read as single words.
void configure(StreamTokenizer& tok, Config setup) {
    switch (setup) {
    case Config::Defaults: break;
    case Config::ResourceList:
        tok.eolIsSignificant(false);
        tok.commentChar(';');
        tok.quoteChar('"');
        tok.parseNumbers();
        tok.wordChars('<', '<');
        tok.wordChars('>', '>');
        break;
    case Config::Board: tok.parseNumbers(); break;
    case Config::EolSignificant: tok.eolIsSignificant(true); break;
    case Config::TwoQuotes:
        tok.quoteChar('"');
        tok.quoteChar('\'');
        break;
    }
}

// Every token until the end, as "W:word", "N:number", "EOL" or "C:c", blank-separated.
std::string tokens(const std::string& input, Config setup, int* lineno = nullptr) {
    auto* in = new ByteArrayInputStream(input.data(), int(input.size()));
    StreamTokenizer tok(in);
    // The stream is released right after the tokenizer is built, so from here on the tokenizer's
    // own reference keeps it alive.
    in->release();
    configure(tok, setup);
    std::string out;
    // The cap stops a tokenizer that never reaches TT_EOF from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        int t = tok.nextToken();
        if (t == StreamTokenizer::TT_EOF) break;
        if (!out.empty()) out += ' ';
        if (t == StreamTokenizer::TT_WORD) {
            out += std::string("W:") + tok.sval.c_str();
        } else if (t == StreamTokenizer::TT_NUMBER) {
            char buf[64];
            // %g prints 2.50 as 2.5 and a negative zero as -0.
            std::snprintf(buf, sizeof buf, "N:%g", tok.nval);
            out += buf;
        } else if (t == StreamTokenizer::TT_EOL) {
            out += "EOL";
        } else {
            // Ordinary characters come back as their own code.
            out += "C:" + std::string(1, char(t));
        }
    }
    // The end stays the end.
    EXPECT_EQ(tok.nextToken(), StreamTokenizer::TT_EOF);
    if (lineno) *lineno = tok.lineno();
    return out;
}

TEST(StreamTokenizer, TokenTable) {
    struct Case {
        const char* what;
        std::string input;
        Config setup;
        std::string expected;
        int lineno;
    } cases[] = {
        {"empty stream", "", Config::ResourceList, "", 1},
        {"only blanks", " \t\n\x01 ", Config::ResourceList, "", 1},
        {"comment ends at carriage return", "abc;comment\rdef", Config::ResourceList, "W:abc W:def", 2},
        {"line feed does not end a comment", "x;c\nd\ry", Config::ResourceList, "W:x W:y", 2},
        {"comment at the very start", ";c\r\rz", Config::ResourceList, "W:z", 3},
        {"comment up to the end", "x ;c", Config::ResourceList, "W:x", 1},
        {"quoted blank", "\"a b\"", Config::ResourceList, "W:a b", 1},
        {"empty quotes", "\"\" x", Config::ResourceList, "W: W:x", 1},
        {"quote keeps line ends", "\"a\rb\" c", Config::ResourceList, "W:a\rb W:c", 1},
        {"open quote at the end", "\"abc", Config::ResourceList, "W:abc", 1},
        {"word after a closing quote", "\"ab\"cd", Config::ResourceList, "W:ab W:cd", 1},
        {"any quote closes", "\"ab'c", Config::TwoQuotes, "W:ab W:c", 1},
        {"section header is a word", "<images> <END>", Config::ResourceList, "W:<images> W:<END>", 1},
        {"digits and dots inside words", "pic1.2-x.gif a1", Config::ResourceList, "W:pic1.2-x.gif W:a1", 1},
        {"leading digit splits", "3d.gif", Config::ResourceList, "N:3 W:d.gif", 1},
        {"numbers", "12 -3 2.50 0x1F - 1-2", Config::ResourceList, "N:12 N:-3 N:2.5 N:31 N:-0 N:-12", 1},
        {"hex after zeros", "00x10 0xff 0xFFg", Config::Board, "N:16 N:255 N:255 W:g", 1},
        {"x only after zero", "1x 12ab", Config::Board, "N:1 W:x N:12 W:ab", 1},
        {"dots", ".5 1.2.3 -.25", Config::Board, "N:0.5 N:12.3 N:-0.25", 1},
        {"board keeps ; and quotes in words", "a;b \"q\" 7", Config::Board, "W:a;b W:\"q\" N:7", 1},
        {"numbers are words without parseNumbers", "12 -3", Config::Defaults, "W:12 W:-3", 1},
        {"eol significant: only carriage return", "a\rb\nc\r\r", Config::EolSignificant, "W:a EOL W:b W:c EOL EOL", 4},
        {"eol not significant still counts", "a\r\nb\r", Config::Defaults, "W:a W:b", 3},
        {"byte-order mark on the first word", "\xEF\xBB\xBFword \xEF\xBB\xBFword", Config::ResourceList,
         "W:word W:\xEF\xBB\xBFword", 1},
        {"byte-order mark inside the first quote", "\"\xEF\xBB\xBFq r\" \"\xEF\xBB\xBFs\"", Config::ResourceList,
         "W:q r W:\xEF\xBB\xBFs", 1},
        {"bare byte-order mark", "\xEF\xBB\xBF", Config::ResourceList, "W:", 1},
        {"mark only on the first word", "7 \xEF\xBB\xBFx y", Config::ResourceList, "N:7 W:x W:y", 1},
        {"zero byte is blank", std::string("a\0b", 3), Config::ResourceList, "W:a W:b", 1},
        {"high bytes are word characters", "\xE9t\xE9", Config::Defaults, "W:\xE9t\xE9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lineno = 0;
        EXPECT_EQ(tokens(c.input, c.setup, &lineno), c.expected);
        EXPECT_EQ(lineno, c.lineno);
    }
}

TEST(StreamTokenizer, PushBackReturnsTheSameToken) {
    const char text[] = "alpha 42 beta";
    auto* in = new ByteArrayInputStream(text, int(sizeof text - 1));
    StreamTokenizer tok(in);
    in->release();
    tok.parseNumbers();
    ASSERT_EQ(tok.nextToken(), StreamTokenizer::TT_WORD);
    ASSERT_EQ(tok.nextToken(), StreamTokenizer::TT_NUMBER);
    tok.pushBack();
    EXPECT_EQ(tok.nextToken(), StreamTokenizer::TT_NUMBER);
    EXPECT_EQ(tok.nval, 42.0);
    ASSERT_EQ(tok.nextToken(), StreamTokenizer::TT_WORD);
    tok.pushBack();
    // The second tokenizer reads "beta", then after pushBack returns it again, then EOF.
    tok.pushBack();  // a flag, not a count
    EXPECT_EQ(tok.nextToken(), StreamTokenizer::TT_WORD);
    EXPECT_STREQ(tok.sval.c_str(), "beta");
    EXPECT_EQ(tok.nextToken(), StreamTokenizer::TT_EOF);
}

// toString gives sval for a word, String(nval) for a number, "EOL" or "EOF", and otherwise the
// character that ttype holds.
TEST(StreamTokenizer, ToStringNamesTheToken) {
    const char text[] = "word 2.5\r";
    auto* in = new ByteArrayInputStream(text, int(sizeof text - 1));
    StreamTokenizer tok(in);
    in->release();
    tok.parseNumbers();
    tok.eolIsSignificant(true);
    tok.nextToken();
    EXPECT_STREQ(tok.toString().c_str(), "word");
    tok.nextToken();
    EXPECT_STREQ(tok.toString().c_str(), String(2.5).c_str());
    tok.nextToken();
    EXPECT_STREQ(tok.toString().c_str(), "EOL");
    tok.nextToken();
    EXPECT_STREQ(tok.toString().c_str(), "EOF");
    // ttype is a public field, so an ordinary character can be set directly.
    tok.ttype = 'q';
    EXPECT_STREQ(tok.toString().c_str(), "q");
}

TEST(StreamTokenizer, SettersChangeClasses) {
    ByteArrayInputStream empty(nullptr, 0);
    StreamTokenizer tok(&empty);
    // By default the space and the line feed are blank, the carriage return is EOL, and printable
    // and high bytes are word characters.
    EXPECT_EQ(tok.charClass(' '), StreamTokenizer::CT_WHITESPACE);
    EXPECT_EQ(tok.charClass('\n'), StreamTokenizer::CT_WHITESPACE);
    EXPECT_EQ(tok.charClass('\r'), StreamTokenizer::CT_EOL);
    EXPECT_EQ(tok.charClass('!'), StreamTokenizer::CT_WORD);
    EXPECT_EQ(tok.charClass(255), StreamTokenizer::CT_WORD);
    tok.wordChars('a', 'c');
    tok.wordChars(10, 0);  // hi < lo: nothing
    EXPECT_EQ(tok.charClass(5), StreamTokenizer::CT_WHITESPACE);
    // The range is inclusive, so 32 makes the space a word character.
    tok.wordChars(0, 32);
    EXPECT_EQ(tok.charClass(' '), StreamTokenizer::CT_WORD);
    tok.commentChar('#');
    tok.quoteChar('|');
    EXPECT_EQ(tok.charClass('#'), StreamTokenizer::CT_COMMENT);
    EXPECT_EQ(tok.charClass('|'), StreamTokenizer::CT_QUOTE);
}

// ---- streams ----

TEST(ByteArrayInputStream, ReadsSkipsAndResets) {
    const char data[] = "abcdef";
    ByteArrayInputStream in(data, 6);
    char buf[16] = {};
    EXPECT_EQ(in.read(buf, 2, 3), 3);
    EXPECT_STREQ(buf + 2, "abc");
    // After reading 3 bytes, skip(100) moves only the 3 that remain.
    EXPECT_EQ(in.skip(100), 3);  // stops at the end
    EXPECT_EQ(in.read(), -1);
    EXPECT_EQ(in.read(buf, 0, 4), 0);
    EXPECT_EQ(in.skip(-2), -2);
    EXPECT_EQ(in.read(), 'e');
    // From position 5, skip(-100) goes back 5 to the start and returns -5.
    EXPECT_EQ(in.skip(-100), -5);  // and at the start
    EXPECT_EQ(in.read(), 'a');
    in.reset();
    in.close();  // does nothing
    EXPECT_EQ(in.read(), 'a');
    EXPECT_EQ(in.read(buf, 0, -1), 0);
}

TEST(FileInputStream, OpensReadsAndReportsErrors) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("data.txt"), packtest::bytesOf("0123456789"));

    // Name and directory are joined with "\", which stands for the separator.
    FileInputStream joined("data.txt", dir.path().c_str());
    EXPECT_EQ(joined.read(), '0');
    EXPECT_EQ(joined.skip(4), 4);
    EXPECT_EQ(joined.read(), '5');
    // From position 6, going back 3 leaves "3456789", 7 bytes, to read.
    EXPECT_EQ(joined.skip(-3), -3);
    char buf[16] = {};
    EXPECT_EQ(joined.read(buf, 0, 16), 7);
    EXPECT_STREQ(buf, "3456789");
    EXPECT_EQ(joined.read(buf, 0, 16), 0);
    EXPECT_EQ(joined.read(), -1);
    // size() is the file length, whatever the read position.
    EXPECT_EQ(joined.size(), 10);
    joined.reset();
    EXPECT_EQ(joined.read(), '0');
    joined.close();
    // After close, reads report the end instead of failing.
    EXPECT_EQ(joined.read(), -1);
    EXPECT_EQ(joined.read(buf, 0, 4), 0);

    // A "\" inside a single path is also taken as the separator.
    FileInputStream backslashed((dir.path().string() + "\\data.txt").c_str());
    EXPECT_EQ(backslashed.read(), '0');

    struct Case {
        std::string name, dir, message;
    } failures[] = {
        {"missing.txt", dir.path().string(), "Error Opening " + dir.path().string() + "\\missing.txt"},
        {"missing.txt", dir.path().string() + "\\", "Error Opening " + dir.path().string() + "\\missing.txt"},
        {dir.path().string(), "", "Error Opening " + dir.path().string()},  // a directory
        {"", "", "Error Opening "},
    };
    for (const Case& c : failures) {
        try {
            FileInputStream in(c.name.c_str(), c.dir.c_str());
            ADD_FAILURE() << "opened " << c.name;
        } catch (lang::Exception* e) {
            EXPECT_STREQ(e->getMessage().c_str(), c.message.c_str());
            e->release();
        }
    }
}

TEST(FileInputStream, TokenizerReadsAFile) {
    testsupport::TempDir dir;
    // The text after ';' up to the carriage return is a comment and is skipped.
    testsupport::writeFile(dir.file("list.txt"), packtest::bytesOf("<data> 1 2 ; three\r<end>"));
    auto* in = new FileInputStream(dir.file("list.txt").c_str());
    StreamTokenizer tok(in);
    in->release();
    configure(tok, Config::ResourceList);
    std::string seen;
    while (tok.nextToken() != StreamTokenizer::TT_EOF) seen += std::string(tok.toString().c_str()) + "|";
    // Numbers are printed through String(double), so the expected text is built the same way.
    EXPECT_EQ(seen, "<data>|" + std::string(String(1.0).c_str()) + "|" + String(2.0).c_str() + "|<end>|");
}

TEST(ByteArray, OwnsACopy) {
    char src[] = "xyz";
    ByteArray copy(src, 3);
    src[0] = 'q';
    // The copy keeps its own bytes, so changing src later does not affect it.
    EXPECT_EQ(copy.getLength(), 3);
    EXPECT_EQ(copy.getData()[0], 'x');
    ByteArray zeros(4);
    // The size-only constructor fills with zeros.
    EXPECT_EQ(zeros.getData()[3], 0);
    ByteArray none(nullptr, 5);
    // A null source gives length 0 whatever count is passed.
    EXPECT_EQ(none.getLength(), 0);
}

}  // namespace
