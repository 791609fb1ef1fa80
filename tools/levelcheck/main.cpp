// brisklane-levels: plays levels headless with a model player and reports
// how often each is won, against the level's target band.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "LevelReport.h"
#include "LevelRun.h"
#include "LevelSource.h"
#include "media/ResourceFile.h"

#include <unistd.h>

using namespace levelcheck;

namespace {

const char* kUsage =
    "Usage: brisklane-levels [options] [LEVELS]\n"
    "\n"
    "Plays levels with the game's own board and race code, headless and as fast\n"
    "as the machine allows, with a model player that builds chains at a human\n"
    "pace, and reports per level: win rate, median share of the time used,\n"
    "median chains, longest chain (median/max), crystals made, shuffles, and the\n"
    "meter reached (tiles left on vault levels).\n"
    "\n"
    "LEVELS        0-based level indices 0..59: 7, 5-11 or 0,3,10-12 (default 0-59)\n"
    "\n"
    "Options:\n"
    "  -s, --seeds N       runs per level, one seed each (default 40)\n"
    "      --first-seed N  seed of the first run (default 1)\n"
    "  -j, --jobs N        runs played at once (default: processor count)\n"
    "      --boards DIR    read board0.txt..board59.txt, offsets.dat and life.dat\n"
    "                      from a folder (default: the source tree's\n"
    "                      assets/pack/boards when it exists)\n"
    "      --pack FILE     read the levels from a data pack instead\n"
    "      --goal N        meter goal in place of the table's (for tuning)\n"
    "      --think T       ticks of 40 ms the player looks for a chain (default 75)\n"
    "      --per-jewel T   ticks per jewel while dragging a chain (default 10)\n"
    "      --max-length N  longest chain the player looks for (default 10)\n"
    "      --budget N      cells the player considers per chain (default 4000)\n"
    "      --tsv           tab-separated output, one line per level\n"
    "      --json          JSON output\n"
    "      --runs          with --tsv: one line per run instead of per level\n"
    "      --no-bands      report only; exit 0 whatever the win rates\n"
    "  -h, --help          this text\n"
    "\n"
    "Target bands (share of runs won):\n"
    "  normal levels  95 % or more for levels 0-17, 92 % for 18-35, 90 % from 36\n"
    "                 on; the level after a vault level three points more\n"
    "  vault levels   90 % or more\n"
    "\n"
    "Exit status: 0 all levels within their band, 1 a level outside it,\n"
    "2 bad arguments or unreadable levels.\n";

// Prints the message with a pointer to --help and returns 2, the exit status for bad arguments, so
// every caller can write `return usageError(...)`.
int usageError(const std::string& message) {
    std::cerr << "brisklane-levels: " << message << "\n(try --help)\n";
    return 2;
}

// Accepts only a whole number: empty text, trailing characters such as "12x", or a value outside
// lo..hi fail and leave out untouched. An overflowing strtol result is clamped to the long range
// and then fails the hi check.
bool toInt(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 40, firstSeed = 1;
    // hardware_concurrency may report 0 when the count is unknown; the max keeps at least one job.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string boardsDir, packFile;
    enum { TABLE, TSV, JSON } format = TABLE;
    bool bands = true;
    bool perRun = false;
    RunOptions options;
    std::vector<int> levels;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The option's value: the next argument, or an error message.
        std::string problem;
        // Advances i past the consumed value so the loop does not read it again as an option; when
        // no argument follows, it records the problem and returns null.
        auto value = [&]() -> const char* {
            if (i + 1 < argc) return argv[++i];
            problem = a + " needs a value";
            return nullptr;
        };
        // Succeeds only while problem stays empty; a missing value has already set problem inside
        // value(), and out keeps its default on any failure.
        auto intOption = [&](int lo, int hi, int& out) {
            const char* v = value();
            if (v && !toInt(v, lo, hi, out))
                problem = a + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return problem.empty();
        };
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "-s" || a == "--seeds") {
            if (!intOption(1, 100000, seeds)) return usageError(problem);
        } else if (a == "--first-seed") {
            if (!intOption(0, 1 << 30, firstSeed)) return usageError(problem);
        } else if (a == "-j" || a == "--jobs") {
            if (!intOption(1, 256, jobs)) return usageError(problem);
        } else if (a == "--goal") {
            if (!intOption(1, 1 << 30, options.goal)) return usageError(problem);
        } else if (a == "--think") {
            if (!intOption(1, 10000, options.player.thinkTicks)) return usageError(problem);
        } else if (a == "--per-jewel") {
            if (!intOption(1, 1000, options.player.ticksPerJewel)) return usageError(problem);
        } else if (a == "--max-length") {
            if (!intOption(2, 100, options.player.maxLength)) return usageError(problem);
        } else if (a == "--budget") {
            if (!intOption(1, 100000000, options.player.searchBudget)) return usageError(problem);
        } else if (a == "--boards" || a == "--pack") {
            const char* v = value();
            if (!v) return usageError(problem);
            (a == "--boards" ? boardsDir : packFile) = v;
        } else if (a == "--tsv") {
            format = TSV;
        } else if (a == "--json") {
            format = JSON;
        } else if (a == "--runs") {
            perRun = true;
        } else if (a == "--no-bands") {
            bands = false;
        } else if (!a.empty() && a[0] == '-' && !(a.size() > 1 && std::isdigit(static_cast<unsigned char>(a[1])))) {
            return usageError("unknown option " + a);
        } else {
            std::string error;
            // Every non-option argument is parsed into the same levels vector, so several level
            // arguments can be given.
            if (!parseLevels(a, levels, error)) return usageError(error);
        }
    }
    // These checks run after the loop so the order of the options on the command line does not
    // matter.
    if (!boardsDir.empty() && !packFile.empty()) return usageError("give --boards or --pack, not both");
    if (perRun && format != TSV) return usageError("--runs goes with --tsv");
    // With no level arguments all 60 levels, 0 to 59, are played.
    if (levels.empty())
        for (int l = 0; l < 60; ++l) levels.push_back(l);

    LevelSource source;
    std::string error;
    bool opened;
    // Sources are tried in a fixed order: --pack, then --boards, then the build-time levels folder
    // if it exists as a directory, then a located Brisklane.bin.
    if (!packFile.empty()) {
        opened = source.openPack(packFile, error);
    } else {
        if (boardsDir.empty()) {
#ifdef BRISKLANE_LEVELS_DIR
            // The error_code overload makes a missing or unreadable path simply count as "not a
            // directory" instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_directory(BRISKLANE_LEVELS_DIR, ec)) boardsDir = BRISKLANE_LEVELS_DIR;
#endif
        }
        if (!boardsDir.empty()) {
            opened = source.openFolder(boardsDir, error);
        } else {
            lang::String found = ResourceFile::locate("Brisklane.bin");
            // An empty located path means no pack was found, which counts as a bad-arguments error
            // (status 2).
            if (found.length() == 0) return usageError("no levels: give --boards DIR or --pack FILE");
            opened = source.openPack(found.c_str(), error);
        }
    }
    if (!opened) {
        std::cerr << "brisklane-levels: " << error << "\n";
        return 2;
    }

    std::vector<LevelSummary> summaries;
    // Progress lines appear only for table output with more than one level and only when stderr is
    // a terminal, so piped and machine-readable output stays free of them.
    const bool progress = format == TABLE && levels.size() > 1 && isatty(2);
    for (int level : levels) {
        // One result slot per seed; the atomic counter hands out each index once, so each slot is
        // written by exactly one thread and needs no lock.
        std::vector<RunResult> runs(seeds);
        std::atomic<int> next{0};
        auto worker = [&] {
            // Run i gets seed (firstSeed + i) * 7919 + level in wrapping 32-bit arithmetic. For
            // example, first seed 1, run 0 and level 5 give 7924, so the same run index gets a
            // different seed on each level.
            for (int i; (i = next++) < seeds;)
                runs[i] = playLevel(level, static_cast<std::uint32_t>(firstSeed + i) * 7919u + level, options);
        };
        std::vector<std::thread> pool;
        // The calling thread is also a worker, so min(jobs, seeds) - 1 extra threads start. With 8
        // jobs and 40 seeds that is 7 threads plus main; with 1 job no thread starts.
        for (int t = 1; t < std::min(jobs, seeds); ++t) pool.emplace_back(worker);
        worker();
        // All threads must finish before summarise reads the runs vector.
        for (auto& t : pool) t.join();
        summaries.push_back(summarise(level, runs));
        if (perRun) {
            // The run header is printed once, before the runs of the first listed level.
            if (level == levels.front()) printRunHeader(std::cout);
            for (int i = 0; i < seeds; ++i) printRun(std::cout, level, firstSeed + i, runs[i]);
        }
        // The carriage return lets each progress line overwrite the previous one; the blank line
        // at the end erases the last one.
        if (progress) std::cerr << "level " << level << " done\r" << std::flush;
    }
    if (progress) std::cerr << "                \r";

    // Per-run lines have already been printed level by level, so no summary follows them.
    if (perRun) {
    } else if (format == TSV) printTsv(std::cout, summaries);
    else if (format == JSON) printJson(std::cout, summaries, seeds);
    else printTable(std::cout, summaries);

    // With --no-bands the status is 0 whatever the results; otherwise a single summary outside its
    // band makes it 1.
    if (!bands) return 0;
    for (const LevelSummary& s : summaries)
        if (!s.inBand) return 1;
    return 0;
}
