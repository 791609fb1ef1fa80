/*
 * Reads the level tables and board files with a number-parsing tokenizer and checks that the pack
 * holds a playable set. nextToken catches a tokenizer failure and treats it as the end of the
 * stream, so each reader returns what it parsed before the failure along with a flag.
 * firstUnplayableLevelFile opens each item in turn, runs the matching reader and releases the
 * stream.
 */
#include "game/board/LevelFiles.h"

#include <cmath>
#include <climits>

#include "game/board/BoardGeometry.h"
#include "game/board/TileKind.h"
#include "lang/Exception.h"
#include "media/InputStream.h"
#include "media/StreamTokenizer.h"

namespace board {

lang::String boardFileName(int level) { return lang::String("boards\\board") + level + ".txt"; }

int truncateNumber(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // The cast truncates toward zero: 3.9 gives 3 and -2.5 gives -2.
    return static_cast<int>(value);
}

namespace {

// Runs one tokenizer step; false (and the stream treated as ended) on a failure.
bool nextToken(StreamTokenizer& tok, int& type) {
    try {
        type = tok.nextToken();
        return true;
    } catch (lang::Exception* e) {
        // The exception arrives as a pointer and is released here, so no caller ever sees it.
        e->release();
        type = StreamTokenizer::TT_EOF;
        return false;
    }
}

}  // namespace

bool readLevelValues(InputStream* in, int* out, int count) {
    // Zeros are written first, so slots after an early end or a failure read as 0.
    for (int i = 0; i < count; ++i) out[i] = 0;
    if (!in) return true;
    StreamTokenizer tok(in);
    tok.parseNumbers();
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        int type;
        if (!nextToken(tok, type)) {
            ok = false;
            break;
        }
        if (type == StreamTokenizer::TT_EOF) break;
        out[i] = type == StreamTokenizer::TT_NUMBER ? truncateNumber(tok.nval) : 0;
    }
    return ok;
}

BoardFileResult readBoardFile(InputStream* in, bool vaultLevel, int* tiles) {
    BoardFileResult result;
    for (int i = 0; i < CELL_COUNT; ++i) tiles[i] = TILE_NONE;
    if (!in) return result;
    StreamTokenizer tok(in);
    tok.parseNumbers();
    int cell = 0;
    while (cell < CELL_COUNT) {
        int type;
        if (!nextToken(tok, type)) {
            result.damaged = true;
            break;
        }
        if (type == StreamTokenizer::TT_EOF) break;
        // Words are skipped without using up a cell.
        if (type != StreamTokenizer::TT_NUMBER) continue;
        // Whatever number stands in the last column, that cell is stored as 0 but still counts as
        // read.
        int v = cellCol(cell) == BOARD_COLS - 1 ? 0 : truncateNumber(tok.nval);
        if (v < 0 || v >= TILE_KIND_COUNT) {
            result.badCodes = true;
            v = TILE_NONE;
        }
        // The range check runs first, so 1 becomes 2, and then 6 on a vault level; a bad code
        // becomes 0 and is not counted as a tile.
        if (v == 1) v = TILE_PLAIN;
        if (vaultLevel && v == TILE_PLAIN) v = TILE_VAULT_PLAIN;
        tiles[cell] = v;
        if (v != TILE_NONE) ++result.tileCount;
        ++cell;
        ++result.numbersRead;
    }
    result.complete = cell == CELL_COUNT;
    return result;
}

InputStream* openPackItem(const lang::String& name, bool* found) {
    auto* stream = new ByteArrayInputStream(name);
    if (found) *found = stream->getSize() > 0;
    return stream;
}

lang::String firstUnplayableLevelFile() {
    auto readable = [](const lang::String& name, auto&& read) {
        bool found = false;
        InputStream* in = openPackItem(name, &found);
        // The reader runs only when the item was found, and the stream is released either way.
        const bool ok = found && read(in);
        in->release();
        return ok;
    };
    int values[2 * LEVEL_COUNT];  // offsets: x and y per level; goals: one per level
    for (const char* table : {OFFSETS_FILE, GOALS_FILE}) {
        // Both names come from the same constants, so comparing the pointers tells the two tables
        // apart. values is sized for the larger of them.
        const int count = table == OFFSETS_FILE ? 2 * LEVEL_COUNT : LEVEL_COUNT;
        if (!readable(table, [&](InputStream* in) { return readLevelValues(in, values, count); })) return table;
    }
    int tiles[CELL_COUNT];
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        const lang::String name = boardFileName(level);
        auto board = [&](InputStream* in) {
            const BoardFileResult r = readBoardFile(in, false, tiles);
            // A board that ends early still passes if it was not damaged and has at least one
            // tile.
            return !r.damaged && r.tileCount > 0;
        };
        if (!readable(name, board)) return name;
    }
    return lang::String();
}

}  // namespace board
