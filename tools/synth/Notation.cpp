/*
 * Helpers shared by the .sfx and .tune parsers and the level meter. splitLines turns source text
 * into numbered word lists with "#" comments removed, and toNumber and toNumberIn convert words to
 * numbers, throwing a SynthError that carries the line number. parseRoot, parseNote,
 * parseFrequency and chordIntervals turn note names and chord qualities into pitch classes, MIDI
 * numbers, Hz or semitone offsets. measure reports a sample buffer's length, peak and RMS.
 */
#include "Synth.h"
#include "TextLines.h"

#include <cctype>
#include <algorithm>
#include <cmath>

namespace synth {

// The "line N: " prefix appears in what() only when line is positive; detail() always keeps the
// bare message.
SynthError::SynthError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line),
      detail_(message) {}

std::vector<SourceLine> splitLines(const std::string& text) {
    std::vector<SourceLine> out;
    int number = 0;
    std::size_t pos = 0;
    // Using <= processes a last line with no newline; the break below stops after that final
    // piece, so "a\nb" gives two lines.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Every physical line is counted, blank and comment lines too, so reported numbers match
        // the file.
        ++number;
        // "#" starts a comment at the start of a word; inside a word it is a sharp (C#4).
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        SourceLine sl;
        sl.number = number;
        std::string word;
        for (char c : line) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!word.empty()) sl.words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) sl.words.push_back(word);
        // Lines left with no words are dropped, but their numbers are still used up.
        if (!sl.words.empty()) out.push_back(std::move(sl));
        if (end == text.size()) break;
        pos = end + 1;
    }
    return out;
}

double toNumber(const std::string& text, int line, const std::string& what) {
    if (text.empty()) throw SynthError(line, what + " needs a number");
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole word must be consumed, so "3x" fails. Infinity and NaN are refused too.
    if (end != text.c_str() + text.size() || !std::isfinite(v))
        throw SynthError(line, what + ": '" + text + "' is not a number");
    return v;
}

// Both bounds are inclusive.
double toNumberIn(const std::string& text, int line, const std::string& what, double lo, double hi) {
    const double v = toNumber(text, line, what);
    if (v < lo || v > hi)
        throw SynthError(line,
                         what + " must be between " + formatNumber(lo) + " and " + formatNumber(hi) + ", not " + text);
    return v;
}

std::string formatNumber(double v) {
    char buf[32];
    // %g keeps six significant digits, for example 0.707 gives "0.707" and 1e9 gives "1e+09".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Empty pieces are kept and at least one piece is always returned: "a++b" gives "a", "", "b", and
// "" gives one empty piece.
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t at = text.find(sep, pos);
        out.push_back(text.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
        if (at == std::string::npos) break;
        pos = at + 1;
    }
    return out;
}

bool splitKeyValue(const std::string& word, std::string& key, std::string& value) {
    const std::size_t eq = word.find('=');
    // The key must not be empty. Only the first "=" splits, and the value may be empty.
    if (eq == std::string::npos || eq == 0) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

namespace {

// Semitones above C for each upper-case letter; any other character gives -1.
int pitchClass(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
    }
}

}  // namespace

bool parseRoot(const std::string& text, std::size_t& pos, int& pc) {
    if (text.empty()) return false;
    pc = pitchClass(text[0]);
    if (pc < 0) return false;
    pos = 1;
    // Only one accidental is taken, so in "C##" pos stops at 2.
    if (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) {
        pc += text[pos] == '#' ? 1 : -1;
        ++pos;
    }
    // This wraps into 0..11: Cb becomes 11 and B# becomes 0.
    pc = (pc + 12) % 12;
    return true;
}

bool parseNote(const std::string& text, int& midi) {
    std::size_t pos = 0;
    int pc = 0;
    if (!parseRoot(text, pos, pc)) return false;
    // Cb and B# cross the octave boundary.
    int adjust = 0;
    // Example: "Cb4" has pc 11, so (4+1)*12+11-12 = 59 (B3). "B#3" has pc 0, so 4*12+0+12 = 60
    // (C4).
    if (text.size() > 1 && text[0] == 'C' && text[1] == 'b') adjust = -12;
    if (text.size() > 1 && text[0] == 'B' && text[1] == '#') adjust = 12;
    std::string octave = text.substr(pos);
    // The octave is one digit, two digits or "-" plus a digit; "10" passes here but fails the
    // range check. "A4" gives 5*12+9 = 69.
    if (octave.empty() || octave.size() > 2) return false;
    std::size_t i = octave[0] == '-' ? 1 : 0;
    if (i >= octave.size()) return false;
    for (; i < octave.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(octave[i]))) return false;
    const int oct = std::stoi(octave);
    if (oct < -1 || oct > 9) return false;
    midi = (oct + 1) * 12 + pc + adjust;
    // "G9" is 127 and accepted; "G#9" is 128 and "Cb-1" is -1, both refused.
    return midi >= 0 && midi <= 127;
}

// Equal temperament with MIDI 69 at 440 Hz, so 81 gives 880 and 60 gives about 261.63.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

bool parseFrequency(const std::string& text, double& hz) {
    int midi = 0;
    // Note names are tried first. Otherwise the word must be a plain number above 0 and at most
    // 20000, and NaN fails !(v > 0).
    if (parseNote(text, midi)) {
        hz = midiToHz(midi);
        return true;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(v > 0) || v > 20000) return false;
    hz = v;
    return true;
}

bool chordIntervals(const std::string& quality, std::vector<int>& out) {
    // Offsets are semitones above the root and may pass 12 (14 is a ninth). Lookup is exact and
    // case-sensitive, and an empty quality is not in the table.
    static const std::map<std::string, std::vector<int>> table = {
        {"maj", {0, 4, 7}},      {"m", {0, 3, 7}},         {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},
        {"sus4", {0, 5, 7}},     {"sus2", {0, 2, 7}},      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},
        {"7", {0, 4, 7, 10}},    {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},    {"mmaj7", {0, 3, 7, 11}},
        {"m7b5", {0, 3, 6, 10}}, {"dim7", {0, 3, 6, 9}},   {"7sus4", {0, 5, 7, 10}}, {"9", {0, 4, 10, 14}},
        {"m9", {0, 3, 10, 14}},  {"maj9", {0, 4, 11, 14}}, {"7b9", {0, 4, 10, 13}},  {"7#9", {0, 4, 10, 15}},
        {"13", {0, 4, 10, 21}},  {"69", {0, 4, 9, 14}},    {"m11", {0, 3, 10, 17}},  {"7#5", {0, 4, 8, 10}},
    };
    const auto it = table.find(quality);
    if (it == table.end()) return false;
    out = it->second;
    return true;
}

Levels measure(const std::vector<float>& samples, int channels, int rate) {
    Levels l;
    if (channels <= 0 || rate <= 0) return l;
    // Seconds come from frames over rate: 88200 stereo samples at 44100 Hz give 1 second.
    l.seconds = double(samples.size()) / channels / rate;
    double peak = 0, sum = 0;
    for (float s : samples) {
        peak = std::max(peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    // Silence leaves both levels at -200; checking sum also avoids dividing by zero on an empty
    // buffer.
    if (peak > 0) l.peakDb = 20.0 * std::log10(peak);
    if (sum > 0) l.rmsDb = 10.0 * std::log10(sum / double(samples.size()));
    return l;
}

}  // namespace synth
