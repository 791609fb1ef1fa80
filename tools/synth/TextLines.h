// Line and word splitting shared by the .sfx and .tune parsers.
#ifndef BRISKLANE_TOOLS_SYNTH_TEXTLINES_H
#define BRISKLANE_TOOLS_SYNTH_TEXTLINES_H

#include <string>
#include <vector>

namespace synth {

// One non-empty source line split into words; "#" starts a comment.
struct SourceLine {
    int number = 0;
    std::vector<std::string> words;
};

std::vector<SourceLine> splitLines(const std::string& text);
double toNumber(const std::string& text, int line, const std::string& what);
double toNumberIn(const std::string& text, int line, const std::string& what, double lo, double hi);
std::string formatNumber(double v);
std::vector<std::string> splitOn(const std::string& text, char sep);
bool splitKeyValue(const std::string& word, std::string& key, std::string& value);
// A root note letter with optional "#" or "b"; pos is left after it.
bool parseRoot(const std::string& text, std::size_t& pos, int& pitchClass);

}  // namespace synth

#endif
