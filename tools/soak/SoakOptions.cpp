/*
 * Turns the soak player's command-line words into a SoakOptions and supplies the usage text.
 * parseSoakOptions reads the words once, left to right, and writes each option as soon as it is
 * read, so a later option overrides an earlier one: "--levels 5-9 --start 7" plays levels 7 to 9.
 * Numbers go through toInt and toSeconds, which accept a word only when all of it is a number
 * inside the given range. The first bad or unknown word sets error and returns false at once.
 */
#include "SoakOptions.h"

#include <cerrno>
#include <cstdlib>

namespace soak {

namespace {

// strtol stops at the first character that is not a digit, so the check on *end rejects "12x".
// errno catches values too large for a long, and the lo..hi test covers the rest; out is written
// only on success.
bool toInt(const std::string& s, int lo, int hi, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Writing !(v >= 0) instead of v < 0 also turns away NaN, because every comparison with NaN is
// false. The 1e7 cap keeps the seconds finite.
bool toSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !(v >= 0) || v > 1e7) return false;
    out = v;
    return true;
}

}  // namespace

const char* soakUsage() {
    return "usage: brisklane-soak [options]\n"
           "  --levels A-B       play levels A to B (0..59; B = 59 plays to the end of the game)\n"
           "  --start N          first level (default 0)\n"
           "  --end N            last level (default 59)\n"
           "  --time-limit S     give up after S seconds (default none)\n"
           "  --stall S          give up when nothing changes for S seconds (default 120)\n"
           "  --tick MS          tick time of the canvas in ms (default 2)\n"
           "  --think T          ticks before each chain (default 75)\n"
           "  --per-jewel T      ticks between the jewels of a chain (default 10)\n"
           "  --no-assist        never fill the meter after three losses of a level\n"
           "  --pack FILE        the data pack (default Brisklane.bin beside the program)\n"
           "  --name NAME        the profile's name (default SOAK)\n"
           "  --keep-data        keep the temporary settings folder\n"
           "  --frame-skipping   let the render thread skip drawing when it falls behind\n"
           "  -v, --verbose      print every action;  -q, --quiet  totals only\n";
}

bool parseSoakOptions(const std::vector<std::string>& args, SoakOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option as its value and moves i past it, so the outer loop
        // resumes with the next option.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "-v" || a == "--verbose") {
            o.verbosity = 2;
        } else if (a == "-q" || a == "--quiet") {
            o.verbosity = 0;
        } else if (a == "--no-assist") {
            o.assist = false;
        } else if (a == "--keep-data") {
            o.keepData = true;
        } else if (a == "--frame-skipping") {
            o.frameSkipping = true;
        } else if (a == "--levels") {
            if (!value(v)) return false;
            // The word is split at its first '-', so "10-20" gives lo 10 and hi 20, while "10" or
            // "-5" fails because one half is empty or missing.
            const size_t dash = v.find('-');
            int lo = 0, hi = 0;
            if (dash == std::string::npos || !toInt(v.substr(0, dash), 0, 59, lo) ||
                !toInt(v.substr(dash + 1), 0, 59, hi) || hi < lo) {
                error = "--levels wants A-B with 0 <= A <= B <= 59, not \"" + v + "\"";
                return false;
            }
            o.startLevel = lo;
            o.endLevel = hi;
        } else if (a == "--start" || a == "--end") {
            if (!value(v)) return false;
            int n = 0;
            if (!toInt(v, 0, 59, n)) {
                error = a + " wants a level from 0 to 59, not " + quoted(v);
                return false;
            }
            (a == "--start" ? o.startLevel : o.endLevel) = n;
        } else if (a == "--time-limit" || a == "--stall") {
            if (!value(v)) return false;
            if (!toSeconds(v, a == "--stall" ? o.stallLimit : o.timeLimit)) {
                error = a + " wants seconds, not " + quoted(v);
                return false;
            }
        } else if (a == "--tick" || a == "--think" || a == "--per-jewel") {
            if (!value(v)) return false;
            int n = 0;
            // The tick must be at least 1 ms, while think and per-jewel may be 0.
            const int lo = a == "--tick" ? 1 : 0;
            if (!toInt(v, lo, 10000, n)) {
                error = a + " wants a whole number from " + std::to_string(lo) + " to 10000, not " + quoted(v);
                return false;
            }
            (a == "--tick" ? o.tickMs : a == "--think" ? o.thinkTicks : o.ticksPerJewel) = n;
        } else if (a == "--pack") {
            if (!value(o.pack)) return false;
        } else if (a == "--name") {
            if (!value(v)) return false;
            // Only ASCII letters and digits are accepted, and 1 to 8 of them; "soak1" passes,
            // while "so ak" and "" fail.
            bool ok = !v.empty() && v.size() <= 8;
            for (char c : v) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
            if (!ok) {
                error = "--name wants 1 to 8 letters or digits, not \"" + v + "\"";
                return false;
            }
            o.name = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // The check inside --levels does not cover --start and --end given on their own, e.g. "--end 5
    // --start 10", so the order is checked once more after every word has been read.
    if (o.endLevel < o.startLevel) {
        error = "the last level comes before the first";
        return false;
    }
    return true;
}

}  // namespace soak
