// A recording host and small board fixtures for the board tests.
#ifndef BRISKLANE_TESTS_BOARD_BOARDTESTUTIL_H
#define BRISKLANE_TESTS_BOARD_BOARDTESTUTIL_H

#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "lang/Random.h"

namespace boardtest {

struct Trophy {
    int number;
    std::string key;
    std::string letters;
    int score;
};

class RecordingHost : public board::BoardHost {
public:
    void playSound(int index, double pitch) override { sounds.push_back({index, pitch}); }
    int profileInt(const char* key, int fallback) override {
        auto it = profile.find(key);
        return it == profile.end() ? fallback : it->second;
    }
    void setProfileInt(const char* key, int value) override { profile[key] = value; }
    void setProfileString(const char* key, const lang::String& value) override { strings[key] = value.c_str(); }
    void awardTrophy(int number, const char* key, const lang::String& letters, int score, int) override {
        trophies.push_back({number, key, letters.c_str(), score});
    }
    void addScore(int points) override { score += points; }
    int timeLeft() override { return time; }
    bool isLevelWon() override { return levelWon; }
    void showTutorial(int step) override { tutorials.push_back(step); }
    void offerCrystalTip() override { ++crystalTipOffers; }
    void chainScored(int chainScore, const lang::String& letters) override {
        chainsScored.push_back({chainScore, letters.c_str()});
    }
    void slowThiefBonus(int cell) override { slowThiefCells.push_back(cell); }
    void crystalMade(int cell, int) override { crystalsMadeAt.push_back(cell); }
    void fireBlast(int cell) override { fireBlasts.push_back(cell); }
    void tileThawed(int cell) override { thawed.push_back(cell); }
    void tileColourReset(int cell) override { colourResets.push_back(cell); }

    int soundCount(int index) const {
        int n = 0;
        for (const auto& s : sounds) n += s.first == index;
        return n;
    }

    std::vector<std::pair<int, double>> sounds;
    std::map<std::string, int> profile;
    std::map<std::string, std::string> strings;
    std::vector<Trophy> trophies;
    std::vector<int> tutorials;
    int crystalTipOffers = 0;
    std::vector<std::pair<int, std::string>> chainsScored;
    std::vector<int> slowThiefCells;
    std::vector<int> crystalsMadeAt;
    std::vector<int> fireBlasts;
    std::vector<int> thawed;
    std::vector<int> colourResets;
    int score = 0;
    int time = 450;
    bool levelWon = false;
};

// A board of plain tiles in the given rectangle of cells (column 16 never
// holds one), everything else empty.
inline std::vector<int> rectTiles(int rows, int cols, int code = board::TILE_PLAIN) {
    std::vector<int> t(board::CELL_COUNT, board::TILE_NONE);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols && c < 16; ++c) t[board::cellIndex(r, c)] = code;
    return t;
}

// A board model with a fixed seed, a recording host and a filled board.
struct BoardFixture {
    explicit BoardFixture(int seed = 1234, int level = 1) : random(seed), board(random, &host) {
        board.setLevel(level);
        board.setMeterGoal(1000);
        board.refillJewelBag();
    }

    // Sets the tiles, lays the board out as a level start does and runs the
    // reveal until every cell shows.
    void load(const std::vector<int>& tiles) {
        board.setTiles(tiles.data());
        board.revealBoard();
        for (int i = 0; i < 30; ++i) board.revealStep();
    }
    // Runs gravity until nothing moves; returns the ticks it took.
    int settle(int maxTicks = 5000) {
        board.setSettling(true);
        int t = 0;
        for (; t < maxTicks && board.isSettling(); ++t) board.settleStep(t);
        return t;
    }
    // Sets jewels from a list of (row, col, code).
    void jewels(std::initializer_list<std::tuple<int, int, int>> list) {
        for (auto [r, c, code] : list) board.setJewel(board::cellIndex(r, c), code);
    }
    // Every jewel of the board set to one code.
    void allJewels(int code) {
        for (int cell = 0; cell < board::CELL_COUNT; ++cell)
            if (board.tile(cell) != board::TILE_NONE) board.setJewel(cell, code);
    }
    // Centre of a cell's jewel on screen.
    int cx(int r, int c) const {
        const auto& g = board.geometry();
        return g.cellX(r, c) + g.jewelWidth / 2;
    }
    int cy(int r, int c) const {
        const auto& g = board.geometry();
        return g.cellY(r, c) + g.jewelHeight / 2;
    }
    // Selects a chain by pressing its first cell and dragging over the rest.
    void drag(std::initializer_list<std::pair<int, int>> cells) {
        bool first = true;
        for (auto [r, c] : cells) {
            board::PointerEvent ev{cx(r, c), cy(r, c), false, 1000};
            if (first) board.onBoardPress(ev);
            else board.onBoardMove(ev);
            first = false;
        }
    }
    // Drags over the cells and releases on the last one.
    void chain(std::initializer_list<std::pair<int, int>> cells) {
        drag(cells);
        auto last = *(cells.end() - 1);
        board.onBoardRelease({cx(last.first, last.second), cy(last.first, last.second), false, 1100});
    }

    lang::Random random;
    RecordingHost host;
    board::Board board;
};

}  // namespace boardtest

#endif
