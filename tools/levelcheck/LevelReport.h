#ifndef BRISKLANE_TOOLS_LEVELCHECK_LEVELREPORT_H
#define BRISKLANE_TOOLS_LEVELCHECK_LEVELREPORT_H

// Target bands, per-level summaries of many runs, and the three output
// formats of the level checker (a table for people, TSV and JSON for tools).

#include <iosfwd>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace levelcheck {

// The share of runs a level should be won in.
struct Band {
    double minWin = 0;
    double maxWin = 1;
};

// The difficulty curve: normal levels start at 95 % or more and fall by five
// points every six levels to 50 %; the level after a vault level (a
// breather) asks ten points more; from level 24 on a normal level must also
// be lost now and then (at most 40 points above its floor). Vault levels are
// board-clearing puzzles: 90 % at the first, five points less at each later
// one, never below 50 %.
Band targetBand(int level);

struct LevelSummary {
    int level = 0;
    bool vault = false;
    int runs = 0;
    int wins = 0;
    double winRate = 0;
    double timeShare = 0;  // median share of the time used (1 for a lost run)
    double chains = 0;  // median chains
    double longest = 0;  // median longest chain
    int longestMax = 0;  // longest chain of all runs
    double crystals = 0;  // median crystals made
    double shuffles = 0;  // median shuffles
    double meter = 0;  // median meter value at the end
    double tilesLeft = 0;  // vault level: median tiles left to turn
    std::vector<int> oftenLeft;  // vault level: cells left unturned in a quarter of the runs or more
    std::vector<int> shutCells;  // cells gravity never refills
    std::string fileProblem;  // from the first run
    int goal = 0;
    Band band;
    bool inBand = true;
};

LevelSummary summarise(int level, const std::vector<RunResult>& runs);

void printTable(std::ostream& out, const std::vector<LevelSummary>& levels);
void printTsv(std::ostream& out, const std::vector<LevelSummary>& levels);
void printJson(std::ostream& out, const std::vector<LevelSummary>& levels, int seeds);

// One line per run (TSV), for tuning: the header, then each run.
void printRunHeader(std::ostream& out);
void printRun(std::ostream& out, int level, int seed, const RunResult& r);

// Level lists as given on the command line: "7", "5-11", "0,3,10-12".
// Levels are 0-based indices 0..59. False with a message on a bad list.
bool parseLevels(const std::string& spec, std::vector<int>& out, std::string& error);

double median(std::vector<double> values);

}  // namespace levelcheck

#endif
