/*
 * The first byte seeds the random source and picks a level from 0 to 59. The remaining bytes are
 * read three times through fresh streams, as the offsets table, the goals table and the board
 * file. The board is then filled, settled, shuffled and searched, and a lang exception from any
 * step ends the run quietly.
 */
#include "Target.h"

#include <cstdlib>

#include "game/board/Board.h"
#include "lang/Random.h"
#include "media/InputStream.h"

int fuzzLevelFiles(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int level = data[0] % 60;
    lang::Random random(data[0]);
    board::Board b(random);
    try {
        for (int table = 0; table < 3; ++table) {
            auto* in = new ByteArrayInputStream(data + 1, int(size - 1));
            if (table == 0) b.loadBoardOffsets(in);
            if (table == 1) b.loadMeterGoals(in);
            if (table == 2) {
                b.setLevel(level);
                b.loadBoard(in);
            }
            in->release();
        }
        for (int cell = 0; cell < board::CELL_COUNT; ++cell) {
            const int t = b.tile(cell);
            // Every cell's tile code, from whatever file was read, must lie between 0 and 13.
            if (t < 0 || t > 13) std::abort();
        }
        b.computeFallPaths();
        b.fillBoard();
        b.setSettling(true);
        for (int tick = 0; tick < 200; tick += board::SETTLE_PERIOD) b.settleStep(tick);
        b.shuffleBoard();
        b.searchBoard(3);
        // A cell whose tile code is 0 must not show a non-zero jewel.
        for (int cell = 0; cell < board::CELL_COUNT; ++cell)
            if (b.tile(cell) == 0 && b.jewel(cell) != 0 && b.isJewelVisible(cell)) std::abort();
    } catch (lang::Exception* e) {
        e->release();
    }
    return 0;
}
