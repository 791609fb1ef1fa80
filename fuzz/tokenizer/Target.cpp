/*
 * The first byte's bits choose tokenizer options: bit 0 numbers, bit 1 ';' comments, bit 2 '"'
 * quotes, bit 3 significant line ends, bit 4 '<' and '>' as word characters, bit 5 single quotes
 * and bit 6 push-back checks. The rest of the input is tokenized to the end of the stream.
 */
#include "Target.h"

#include <cstdlib>

#include "media/InputStream.h"
#include "media/StreamTokenizer.h"

int fuzzTokenizer(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int mode = data[0];
    auto* in = new ByteArrayInputStream(data + 1, int(size - 1));
    auto* tok = new StreamTokenizer(in);
    in->release();
    if (mode & 1) tok->parseNumbers();
    if (mode & 2) tok->commentChar(';');
    if (mode & 4) tok->quoteChar('"');
    if (mode & 8) tok->eolIsSignificant(true);
    if (mode & 16) {
        tok->wordChars('<', '<');
        tok->wordChars('>', '>');
    }
    if (mode & 32) tok->quoteChar('\'');
    try {
        // Every token consumes input, so there are at most size + 1 of them.
        std::size_t count = 0;
        for (;;) {
            int t = tok->nextToken();
            if (++count > size + 1) std::abort();
            (void)tok->toString();
            if (t == StreamTokenizer::TT_EOF) break;
            // With bit 6 set, every third token is pushed back and must come back unchanged.
            if ((mode & 64) && (count % 3) == 0) {
                tok->pushBack();
                if (tok->nextToken() != t) std::abort();
            }
        }
        // Once the end of input is reached, a further read must still return TT_EOF.
        if (tok->nextToken() != StreamTokenizer::TT_EOF) std::abort();
    } catch (lang::Exception* e) {
        e->release();
    }
    tok->release();
    return 0;
}
