// A temporary settings store with one profile, and the design tables.
#ifndef BRISKLANE_TESTS_DETECTIVE_DETECTIVETESTUTIL_H
#define BRISKLANE_TESTS_DETECTIVE_DETECTIVETESTUTIL_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempStore.h"
#include "game/flow/SavedProgress.h"
#include "settings/User.h"

namespace detectivetest {

// The shared temporary store with the saved progress of one profile.
class TempStore : public testsupport::TempStore {
public:
    // The base is built first, so user() already names the store when progress_ is made from it.
    // The profile is set before any test writes through progress_.
    TempStore() : testsupport::TempStore(DATA_HOME, "brisklane-detective"), progress_(user()) {
        progress_.setProfile(lang::String(profile()));
    }

    // Profile name that the tests also hand to MetaSprite::setProfile, so the screen reads what
    // setList and setRaw wrote.
    static const char* profile() { return "SLEUTH"; }
    SavedProgress& progress() { return progress_; }
    void setList(const char* name, const std::vector<int>& values) {
        // Stores the values in the list text form that saved::formatList produces.
        progress_.writeString(name, saved::formatList(values), true);
    }
    // Writes the text unchanged, which lets tests store lists no formatter would produce, such as
    // "1;x;".
    void setRaw(const char* name, const char* text) { progress_.writeString(name, lang::String(text), true); }

private:
    SavedProgress progress_;
};

// Rows of a tab-separated table below its header line.
inline std::vector<std::vector<std::string>> readTable(const std::string& path) {
    // The first line is always skipped as the header, and blank lines are ignored; a missing file
    // gives no rows. A trailing tab adds no empty cell: "3<tab>cap<tab>" gives {"3", "cap"}.
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

inline std::string assetPath(const std::string& rel) {
    // Assets are reached two directories above the test data directory.
    return std::string(BRISKLANE_TEST_DATA) + "/../../assets/" + rel;
}

inline std::vector<std::string> split(const std::string& s, char sep) {
    // "a,,b" gives three parts with an empty middle one; an empty string gives none.
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep)) out.push_back(part);
    return out;
}

}  // namespace detectivetest

#endif
