// A temporary settings store with one profile, and the design tables.
#ifndef BRISKLANE_TESTS_DETECTIVE_DETECTIVETESTUTIL_H
#define BRISKLANE_TESTS_DETECTIVE_DETECTIVETESTUTIL_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/SavedProgress.h"
#include "settings/User.h"

namespace detectivetest {

class TempStore {
public:
    TempStore() {
        char tmpl[] = "/tmp/brisklane-detective-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const char* old = getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        user_ = new User((std::filesystem::path(dir_) / "settings.sqlite3").string());
        progress_ = new SavedProgress(user_);
        progress_->setProfile(lang::String(profile()));
    }
    ~TempStore() {
        delete progress_;
        user_->release();
        if (hadOld_)
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    static const char* profile() { return "SLEUTH"; }
    User* user() const { return user_; }
    SavedProgress& progress() { return *progress_; }
    void setList(const char* name, const std::vector<int>& values) {
        progress_->writeString(name, saved::formatList(values), true);
    }
    void setRaw(const char* name, const char* text) { progress_->writeString(name, lang::String(text), true); }

private:
    std::string dir_;
    std::string old_;
    bool hadOld_ = false;
    User* user_ = nullptr;
    SavedProgress* progress_ = nullptr;
};

// Rows of a tab-separated table below its header line.
inline std::vector<std::vector<std::string>> readTable(const std::string& path) {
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

inline std::string assetPath(const std::string& rel) { return std::string(BRISKLANE_TEST_DATA) + "/../../assets/" + rel; }

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep)) out.push_back(part);
    return out;
}

}  // namespace detectivetest

#endif
