/*
 * Turns bytes from an InputStream into tokens, one per nextToken call, by looking each byte up in
 * a 256-entry class table that the setup methods rewrite before reading begins. One byte of
 * lookahead lives in peekc_ between calls: -1 means nothing is held, otherwise it is the byte that
 * ended the previous token and starts the next one. Words, quoted text and numbers fill sval or
 * nval and set ttype; ordinary characters and line ends come back as the character or TT_EOL.
 * pushBack makes the next call repeat ttype without reading.
 */
#include "media/StreamTokenizer.h"

#include <string>

#include "media/InputStream.h"

using lang::String;

// The stream is reference-counted and held until the destructor releases it; a null stream makes
// every read report end of input.
StreamTokenizer::StreamTokenizer(InputStream* input) : input_(input) {
    if (input_) input_->addRef();
    // Every control byte and the space start out as whitespace and every other byte as a word
    // byte; only '\r' counts as a line end, so '\n' is plain whitespace.
    for (int c = 0; c < 256; ++c) ctype_[c] = c <= 32 ? CT_WHITESPACE : CT_WORD;
    ctype_[int('\r')] = CT_EOL;
}

StreamTokenizer::~StreamTokenizer() {
    if (input_) input_->release();
}

void StreamTokenizer::commentChar(int c) {
    if (c >= 0 && c < 256) ctype_[c] = CT_COMMENT;
}

void StreamTokenizer::quoteChar(int c) {
    if (c >= 0 && c < 256) ctype_[c] = CT_QUOTE;
}

void StreamTokenizer::wordChars(int lo, int hi) {
    if (lo < 0) lo = 0;
    if (hi > 255) hi = 255;
    for (int c = lo; c <= hi; ++c) ctype_[c] = CT_WORD;
}

void StreamTokenizer::parseNumbers() {
    for (int c = '0'; c <= '9'; ++c) ctype_[c] = CT_NUMERIC;
    ctype_[int('-')] = CT_NUMERIC;
    ctype_[int('.')] = CT_NUMERIC;
}

int StreamTokenizer::readChar() { return input_ ? input_->read() : -1; }

void StreamTokenizer::skipComment() {
    do {
        peekc_ = readChar();
    } while (peekc_ >= 0 && ctype_[peekc_] != CT_EOL);
}

int StreamTokenizer::nextToken() {
    // sval and nval are left as they were, so the repeated token carries the same values.
    if (pushedBack_) {
        pushedBack_ = false;
        return ttype;
    }
    // A held byte from the previous token is reused; only an empty lookahead reads a fresh one.
    if (peekc_ < 0 || peekc_ > 255) {
        peekc_ = readChar();
        if (peekc_ < 0) return ttype = TT_EOF;
    }
    // After skipComment, peekc_ holds the line-end byte, which the loop below either skips or the
    // switch returns as TT_EOL.
    if (ctype_[peekc_] == CT_COMMENT) {
        skipComment();
        if (peekc_ < 0) return ttype = TT_EOF;
    }
    while (ctype_[peekc_] == CT_WHITESPACE || (ctype_[peekc_] == CT_EOL && !eolIsSignificant_)) {
        if (ctype_[peekc_] == CT_EOL) ++lineno_;
        peekc_ = readChar();
        if (peekc_ < 0) return ttype = TT_EOF;
        if (ctype_[peekc_] == CT_COMMENT) {
            skipComment();
            if (peekc_ < 0) return ttype = TT_EOF;
        }
    }

    int c = peekc_;
    switch (ctype_[c]) {
    case CT_WORD: {
        std::string word(1, char(c));
        while ((c = readChar()) >= 0 && (ctype_[c] == CT_WORD || ctype_[c] == CT_NUMERIC)) word += char(c);
        // The byte that ended the word stays in peekc_ and starts the next token.
        peekc_ = c;
        sval = String(word.c_str());
        ttype = TT_WORD;
        break;
    }
    case CT_NUMERIC:
        parseNumber();
        ttype = TT_NUMBER;
        break;
    case CT_ORDINARY:
        // Nothing is held after a one-byte token, so the next call reads afresh.
        peekc_ = -1;
        ttype = c;
        break;
    case CT_EOL:
        ++lineno_;
        peekc_ = -1;
        ttype = TT_EOL;
        break;
    case CT_QUOTE: {
        std::string text;
        while ((c = readChar()) >= 0 && ctype_[c] != CT_QUOTE) text += char(c);
        // The closing quote may be any quote-class byte, and it is dropped by reading past it; at
        // end of input nothing is held.
        peekc_ = c < 0 ? -1 : readChar();
        sval = String(text.c_str());
        ttype = TT_WORD;
        break;
    }
    default: throw new lang::Exception("Invalid character type");
    }

    // A byte-order mark can only stand before the first word of a stream.
    if (!firstWordSeen_ && ttype == TT_WORD) {
        if (sval.length() >= 3 && sval.startsWith("\xEF\xBB\xBF")) sval = sval.substring(3);
        // Only the first word token is checked, including one read from quotes, because the flag
        // is set on it whether or not the mark was there.
        firstWordSeen_ = true;
    }
    return ttype;
}

// Digits build x from peekc_ onward, and '.' records how many digits came before it. For "-1.25"
// the digits give 125 with dot at 1, and the three digits minus that one scale it by 0.1 twice,
// giving -1.25. An 'x' is taken only while x is still zero, so "0x1F" switches to base 16 and
// gives 1 * 16 + 15 = 31.
void StreamTokenizer::parseNumber() {
    double x = 0.0;
    int digits = 0;
    int dot = -1;
    bool negative = false;
    bool hex = false;
    int c = peekc_;
    auto isHexLetter = [](int ch) { return (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'); };
    for (;;) {
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            dot = digits;
        } else if (c == 'x') {
            hex = true;
        } else {
            ++digits;
            if (hex) {
                int v = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'A' && c <= 'F'   ? c - 'A' + 10
                    : c >= 'a' && c <= 'f'   ? c - 'a' + 10
                                             : 0;
                x = x * 16 + v;
            } else {
                x = x * 10 + (c - '0');
            }
        }
        c = readChar();
        if (c < 0) break;
        // Hex letters continue a number only after the 'x', because they are not numeric in the
        // class table.
        if (!(ctype_[c] == CT_NUMERIC || (c == 'x' && x == 0.0) || (hex && isHexLetter(c)))) break;
    }
    peekc_ = c;
    if (dot >= 0)
        for (int i = digits - dot; i > 0; --i) x *= 0.1;
    nval = negative ? -x : x;
}

String StreamTokenizer::toString() const {
    switch (ttype) {
    case TT_EOF: return String("EOF");
    case TT_EOL: return String("EOL");
    case TT_WORD: return sval;
    case TT_NUMBER: return String(nval);
    default: return String(char(ttype));
    }
}
