/*
 * Turns simulated runs of each level into a report. summarise folds one level's RunResults into a
 * LevelSummary of win rate and medians, and compares the rate with the level's band from
 * targetBand. printTable, printTsv and printJson render a list of summaries as a readable table,
 * tab-separated rows or JSON. printRunHeader and printRun emit one line per run, and parseLevels
 * turns a list such as 0,3,10-12 into level numbers.
 */
#include "LevelReport.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "game/flow/LevelPlan.h"

namespace levelcheck {

// The vault check comes first, so vault levels always get 0.90 and never the bump. Otherwise
// levels 0–17 need 0.95, 18–35 need 0.92 and later ones 0.90. A non-zero multiple of 6 adds 0.03,
// capped at 0.98: level 12 needs 0.98, level 24 needs 0.95.
Band targetBand(int level) {
    Band b;
    // Every level is won in at least 90 % of runs; the first eighteen and the
    // breather after each vault level ask more.
    b.maxWin = 1.0;
    if (flow::isVaultLevel(level)) {
        b.minWin = 0.90;
        return b;
    }
    const int stage = level / 6;
    b.minWin = stage < 3 ? 0.95 : stage < 6 ? 0.92 : 0.90;
    if (level > 0 && level % 6 == 0) b.minWin = std::min(0.98, b.minWin + 0.03);
    return b;
}

// Takes a copy, so sorting leaves the caller's data alone. An empty list gives 0, and an even
// count averages the middle two: {3, 1, 4, 2} gives 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

LevelSummary summarise(int level, const std::vector<RunResult>& runs) {
    LevelSummary s;
    s.level = level;
    s.vault = flow::isVaultLevel(level);
    s.runs = static_cast<int>(runs.size());
    std::vector<double> share, chains, longest, crystals, shuffles, meter, left;
    for (const RunResult& r : runs) {
        s.wins += r.won;
        // A lost run counts as using the whole time (share 1.0), so losses pull the median time
        // share up.
        share.push_back(r.won ? r.timeShare : 1.0);
        chains.push_back(r.chains);
        longest.push_back(r.longest);
        crystals.push_back(r.crystalsMade);
        shuffles.push_back(r.shuffles);
        meter.push_back(r.meter);
        left.push_back(r.tilesLeft);
        s.longestMax = std::max(s.longestMax, r.longest);
        // goal is overwritten on each pass, so it ends as the last run's value.
        s.goal = r.goal;
    }
    // Counts, for each board cell 0 to 169, how many runs left it; out-of-range cell numbers are
    // ignored. A cell counts as often left when at least a quarter of runs leave it: with 20 runs,
    // 5 are enough.
    int leftCount[170] = {};
    for (const RunResult& r : runs)
        for (int cell : r.leftCells)
            if (cell >= 0 && cell < 170) ++leftCount[cell];
    for (int cell = 0; cell < 170; ++cell)
        if (s.runs && 4 * leftCount[cell] >= s.runs) s.oftenLeft.push_back(cell);
    if (!runs.empty()) {
        // Shut cells and the file problem are taken from the first run alone.
        s.shutCells = runs.front().shutCells;
        s.fileProblem = runs.front().fileProblem;
    }
    // With no runs the win rate is 0, and every median is 0 as well.
    s.winRate = s.runs ? static_cast<double>(s.wins) / s.runs : 0;
    s.timeShare = median(share);
    s.chains = median(chains);
    s.longest = median(longest);
    s.crystals = median(crystals);
    s.shuffles = median(shuffles);
    s.meter = median(meter);
    s.tilesLeft = median(left);
    s.band = targetBand(level);
    // A hair of slack for rounding: 19 of 20 is 95 %.
    s.inBand = s.winRate + 1e-9 >= s.band.minWin && s.winRate - 1e-9 <= s.band.maxWin;
    return s;
}

namespace {

std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string percent(double v) { return fixed(100 * v, 0); }

}  // namespace

// Prints a fixed-width table with one row per level, indented notes under it, and a closing count
// of levels outside their band. longest shows the median over the best, and vault levels show
// tiles left in place of the meter. Cells print as (row,column) with 17 columns per row, so cell
// 35 prints as (2,1).
void printTable(std::ostream& out, const std::vector<LevelSummary>& levels) {
    char line[256];
    std::snprintf(line, sizeof line, "%-5s %-6s %5s %6s %9s %6s %6s %7s %8s %6s %7s %6s  %s\n", "level", "kind", "runs",
                  "win%", "band%", "time%", "chains", "longest", "crystals", "shuff", "meter", "goal", "status");
    out << line;
    int outside = 0;
    for (const LevelSummary& s : levels) {
        std::string band = percent(s.band.minWin) + "-" + percent(s.band.maxWin);
        std::string longest = fixed(s.longest, 0) + "/" + std::to_string(s.longestMax);
        std::string meter = s.vault ? "left " + fixed(s.tilesLeft, 0) : fixed(s.meter, 0);
        std::snprintf(line, sizeof line, "%-5d %-6s %5d %6s %9s %6s %6s %7s %8s %6s %7s %6d  %s\n", s.level,
                      s.vault ? "vault" : "normal", s.runs, percent(s.winRate).c_str(), band.c_str(),
                      percent(s.timeShare).c_str(), fixed(s.chains, 0).c_str(), longest.c_str(),
                      fixed(s.crystals, 0).c_str(), fixed(s.shuffles, 0).c_str(), meter.c_str(), s.goal,
                      s.inBand ? "ok" : (s.winRate < s.band.minWin ? "TOO HARD" : "TOO EASY"));
        out << line;
        if (!s.fileProblem.empty()) out << "      " << s.fileProblem << "\n";
        if (!s.shutCells.empty()) {
            out << "      never refilled:";
            for (int cell : s.shutCells) out << " (" << cell / 17 << "," << cell % 17 << ")";
            out << "\n";
        }
        if (!s.oftenLeft.empty()) {
            out << "      often left unturned:";
            for (int cell : s.oftenLeft) out << " (" << cell / 17 << "," << cell % 17 << ")";
            out << "\n";
        }
        outside += !s.inBand;
    }
    out << (outside ? std::to_string(outside) + " of " + std::to_string(levels.size()) + " levels outside their band\n"
                    : "all " + std::to_string(levels.size()) + " levels within their band\n");
}

// One header line, then one tab-separated row per level in the header's column order; the problem
// text goes last, unquoted.
void printTsv(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "level\tvault\truns\twins\twin_rate\tband_min\tband_max\tin_band\ttime_share\tchains\tlongest\t"
           "longest_max\tcrystals\tshuffles\tmeter\tgoal\ttiles_left\tproblem\n";
    for (const LevelSummary& s : levels) {
        out << s.level << '\t' << (s.vault ? 1 : 0) << '\t' << s.runs << '\t' << s.wins << '\t' << fixed(s.winRate, 3)
            << '\t' << fixed(s.band.minWin, 2) << '\t' << fixed(s.band.maxWin, 2) << '\t' << (s.inBand ? 1 : 0) << '\t'
            << fixed(s.timeShare, 3) << '\t' << fixed(s.chains, 1) << '\t' << fixed(s.longest, 1) << '\t'
            << s.longestMax << '\t' << fixed(s.crystals, 1) << '\t' << fixed(s.shuffles, 1) << '\t' << fixed(s.meter, 1)
            << '\t' << s.goal << '\t' << fixed(s.tilesLeft, 1) << '\t' << s.fileProblem << '\n';
    }
}

// Builds the JSON by hand: outside_band is counted first, and each level object after the first is
// preceded by a comma. Numbers use fixed precision: rates to three places, band limits to two,
// medians to one.
void printJson(std::ostream& out, const std::vector<LevelSummary>& levels, int seeds) {
    int outside = 0;
    for (const LevelSummary& s : levels) outside += !s.inBand;
    out << "{\n  \"seeds\": " << seeds << ",\n  \"outside_band\": " << outside << ",\n  \"levels\": [";
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& s = levels[i];
        out << (i ? ",\n" : "\n") << "    {\"level\": " << s.level << ", \"vault\": " << (s.vault ? "true" : "false")
            << ", \"runs\": " << s.runs << ", \"wins\": " << s.wins << ", \"win_rate\": " << fixed(s.winRate, 3)
            << ", \"band\": [" << fixed(s.band.minWin, 2) << ", " << fixed(s.band.maxWin, 2) << "]"
            << ", \"in_band\": " << (s.inBand ? "true" : "false") << ", \"time_share\": " << fixed(s.timeShare, 3)
            << ", \"chains\": " << fixed(s.chains, 1) << ", \"longest\": " << fixed(s.longest, 1)
            << ", \"longest_max\": " << s.longestMax << ", \"crystals\": " << fixed(s.crystals, 1)
            << ", \"shuffles\": " << fixed(s.shuffles, 1) << ", \"meter\": " << fixed(s.meter, 1)
            << ", \"goal\": " << s.goal << ", \"tiles_left\": " << fixed(s.tilesLeft, 1) << ", \"problem\": \""
            << s.fileProblem << "\"}";
    }
    out << "\n  ]\n}\n";
}

void printRunHeader(std::ostream& out) {
    out << "level\tseed\twon\tticks\ttime_share\tchains\tlongest\tcrystals\tshuffles\tmeter\tgoal\ttiles_left\n";
}

// One row per run, matching printRunHeader's columns.
void printRun(std::ostream& out, int level, int seed, const RunResult& r) {
    out << level << '\t' << seed << '\t' << (r.won ? 1 : 0) << '\t' << r.ticks << '\t' << fixed(r.timeShare, 3) << '\t'
        << r.chains << '\t' << r.longest << '\t' << r.crystalsMade << '\t' << r.shuffles << '\t' << r.meter << '\t'
        << r.goal << '\t' << r.tilesLeft << '\n';
}

// Accepts comma-separated parts, each a level or a from-to range. A number must be 1 to 3 digits,
// with no sign or spaces, and below flow::LEVEL_COUNT. Levels are appended to out in first-seen
// order without repeats, also skipping any already in out; "0,3,10-12" gives 0, 3, 10, 11, 12. A
// bad part or a reversed range such as 5-3 fails and leaves earlier parts in out. An empty spec
// yields no part and fails as empty.
bool parseLevels(const std::string& spec, std::vector<int>& out, std::string& error) {
    auto number = [](const std::string& t, int& v) {
        if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoi(t);
        return v < flow::LEVEL_COUNT;
    };
    std::stringstream in(spec);
    std::string part;
    bool any = false;
    while (std::getline(in, part, ',')) {
        size_t dash = part.find('-');
        int from = 0, to = 0;
        // A part without a dash is parsed into both ends, making a one-level range.
        bool ok = dash == std::string::npos ? number(part, from) && number(part, to)
                                            : number(part.substr(0, dash), from) && number(part.substr(dash + 1), to);
        if (!ok || from > to) {
            error = "bad level list \"" + spec + "\": use levels 0..59 such as 7, 5-11 or 0,3,10-12";
            return false;
        }
        for (int l = from; l <= to; ++l)
            if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
        any = true;
    }
    if (!any) {
        error = "empty level list";
        return false;
    }
    return true;
}

}  // namespace levelcheck
