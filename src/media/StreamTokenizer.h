// Splits a byte stream into words, numbers, quoted strings and single
// characters under a per-byte class table.
//
//   StreamTokenizer tok(stream);          // references the stream
//   tok.commentChar(';'); tok.quoteChar('"'); tok.parseNumbers();
//   while (tok.nextToken() != StreamTokenizer::TT_EOF) {
//       if (tok.ttype == StreamTokenizer::TT_WORD) use(tok.sval);
//       else if (tok.ttype == StreamTokenizer::TT_NUMBER) use(tok.nval);
//   }
//
// nextToken throws "Invalid character type" for a class value it cannot
// dispatch, and passes on "File error" from a file stream.
#ifndef BRISKLANE_MEDIA_STREAMTOKENIZER_H
#define BRISKLANE_MEDIA_STREAMTOKENIZER_H

#include "lang/Object.h"

class InputStream;

class StreamTokenizer : public lang::Object {
    LANG_CLASS(StreamTokenizer, lang::Object)

    enum TokenType { TT_EOF = -1, TT_EOL = -2, TT_NUMBER = -3, TT_WORD = -4 };
    enum CharClass {
        CT_WORD = 0,
        CT_WHITESPACE = 1,
        CT_NUMERIC = 2,
        CT_COMMENT = 3,
        CT_ORDINARY = 4,
        CT_EOL = 5,
        CT_QUOTE = 6
    };

    explicit StreamTokenizer(InputStream* input);
    ~StreamTokenizer() override;
    StreamTokenizer(const StreamTokenizer&) = delete;
    StreamTokenizer& operator=(const StreamTokenizer&) = delete;

    void eolIsSignificant(bool flag) { eolIsSignificant_ = flag; }
    void commentChar(int c);
    void quoteChar(int c);
    // Characters lo..hi become word characters (nothing when hi < lo).
    void wordChars(int lo, int hi);
    // '-', '.' and the digits become numeric.
    void parseNumbers();
    // The next nextToken returns the current token again.
    void pushBack() { pushedBack_ = true; }
    int nextToken();

    // "EOF", "EOL", the word, the number, or the single character.
    lang::String toString() const override;

    int lineno() const { return lineno_; }
    // Class of a byte value (for tests and readers that inspect the table).
    int charClass(int c) const { return c >= 0 && c < 256 ? ctype_[c] : -1; }

    int ttype = TT_EOF;
    lang::String sval;
    double nval = 0.0;

private:
    int readChar();
    // Reads up to the next end-of-line character or the end of input.
    void skipComment();
    void parseNumber();

    bool eolIsSignificant_ = false;
    int lineno_ = 1;
    bool pushedBack_ = false;
    signed char ctype_[256];
    int peekc_ = -1;
    InputStream* input_;
    bool firstWordSeen_ = false;
};

#endif
