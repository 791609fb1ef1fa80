#include "game/flow/SavedProgress.h"

#include <algorithm>
#include <climits>

#include "lang/StringArray.h"
#include "shell/User.h"

using lang::String;

namespace saved {

const Trophy* trophy(int number) {
    for (const Trophy& t : TROPHIES)
        if (t.number == number) return &t;
    return nullptr;
}

namespace {

// A whole decimal int32: optional '-', 1 to 10 digits, nothing else.
bool parseInt(const char* s, int len, int& out) {
    int i = 0;
    bool negative = false;
    if (i < len && s[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= len || len - i > 10) return false;
    long long v = 0;
    for (; i < len; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseList(const String& text, std::vector<int>& out) {
    std::vector<int> values;
    const char* s = text.c_str();
    const int n = text.length();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] != ';') continue;
        int v = 0;
        if (!parseInt(s + start, i - start, v)) return false;
        values.push_back(v);
        start = i + 1;
    }
    if (start != n) return false;  // text after the last ';'
    out = std::move(values);
    return true;
}

String formatList(const std::vector<int>& values) {
    String out;
    for (int v : values) {
        out += v;
        out += ';';
    }
    return out;
}

bool isValidProfileName(const String& name) {
    if (name.length() == 0 || name.length() > 64) return false;
    // Upper-casing a typed name can leave the name characters (y with
    // diaeresis becomes 0x9F), so a character counts by its lower case too.
    for (int i = 0; i < name.length(); ++i) {
        const auto c = static_cast<unsigned char>(name.charAt(i));
        if (!lang::isNameChar(c) && !lang::isNameChar(lang::toLowerCp1252(c))) return false;
    }
    return true;
}

bool isVisitAddress(const String& text) {
    const int n = text.length();
    if (n > 2000) return false;
    const String lower = text.toLowerCase();
    int start = 0;
    if (lower.startsWith("https://"))
        start = 8;
    else if (lower.startsWith("http://"))
        start = 7;
    if (start == 0 || n <= start) return false;
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text.charAt(i));
        if (c <= 32 || c == 127) return false;
    }
    return true;
}

}  // namespace saved

namespace {

// Read back for a value that does not exist; no stored text equals it.
const char kAbsent[] = "\x01\x02<absent>\x02\x01";

}  // namespace

SavedProgress::SavedProgress(User* store) : store_(store) {
    if (store_) store_->addRef();
}

SavedProgress::~SavedProgress() {
    if (store_) store_->release();
}

bool SavedProgress::selectGameKey() {
    if (!store_) return false;
    const String wanted = String(User::ROOT_KEY) + User::GAME_KEY;
    if (!store_->getCurrentKey().equals(wanted)) store_->open(String(User::GAME_KEY));
    return store_->getCurrentKey().equals(wanted);
}

bool SavedProgress::path(const char* name, bool profile, String& out) const {
    if (!profile) {
        out = name;
        return true;
    }
    if (profile_.length() == 0) return false;
    out = profile_ + "\\" + name;
    return true;
}

// --- raw access ---

String SavedProgress::readString(const char* name, const String& def, bool profile) {
    String p;
    if (!store_ || !path(name, profile, p)) return def;
    lang::Synchronized sync(store_, true);
    if (!selectGameKey()) return def;
    const String v = store_->getString(p, String(kAbsent, true));
    return v.equals(kAbsent) ? def : v;
}

void SavedProgress::writeString(const char* name, const String& value, bool profile) {
    String p;
    if (!store_ || !path(name, profile, p)) return;
    lang::Synchronized sync(store_, true);
    if (selectGameKey()) store_->setString(p, value);
}

int SavedProgress::readInt(const char* name, int def, bool profile, int lo, int hi) {
    // Read as text: the store gives an integer's decimal text, so damaged
    // values (text, fractions, overflow) can be told apart from numbers.
    const String text = readString(name, String(kAbsent, true), profile);
    int v = 0;
    if (text.equals(kAbsent) || !saved::parseInt(text.c_str(), text.length(), v)) return def;
    return v < lo || v > hi ? def : v;
}

void SavedProgress::writeInt(const char* name, int value, bool profile) {
    String p;
    if (!store_ || !path(name, profile, p)) return;
    lang::Synchronized sync(store_, true);
    if (selectGameKey()) store_->setInt(p, value);
}

bool SavedProgress::exists(const char* name, bool profile) {
    return !readString(name, String(kAbsent, true), profile).equals(kAbsent);
}

std::vector<int> SavedProgress::readList(const char* name) {
    std::vector<int> values;
    if (!saved::parseList(readString(name, String(), true), values)) values.clear();
    return values;
}

void SavedProgress::appendToList(const char* name, int value) {
    std::vector<int> values = readList(name);
    values.push_back(value);
    writeString(name, saved::formatList(values), true);
}

// --- profiles ---

bool SavedProgress::setProfile(const String& name) {
    if (!saved::isValidProfileName(name)) {
        profile_ = String();
        return false;
    }
    profile_ = name;
    return true;
}

bool SavedProgress::makeProfileCurrent(const String& name) {
    if (!saved::isValidProfileName(name)) return false;
    setLastProfile(name);
    profile_ = name;
    writeInt(saved::LLL, 0, true);
    return true;
}

std::vector<String> SavedProgress::listProfiles() {
    std::vector<String> names;
    if (!store_) return names;
    lang::Synchronized sync(store_, true);
    if (!selectGameKey()) return names;
    lang::StringArray array;
    store_->listSubkeys(&array);
    for (int i = 0; i < array.size(); ++i) {
        if (String* s = array.getString(i)) {
            names.push_back(*s);
            s->release();
        }
    }
    array.setSize(0);
    return names;
}

void SavedProgress::deleteProfile(const String& name) {
    if (!store_ || !saved::isValidProfileName(name)) return;
    lang::Synchronized sync(store_, true);
    if (selectGameKey()) store_->remove(name);
    if (profile_.equalsIgnoreCase(name)) profile_ = String();
}

// --- the game's key ---

String SavedProgress::getLastProfile() {
    const String name = readString(saved::LASTPROFILE, String(), false);
    return saved::isValidProfileName(name) ? name : String();
}

void SavedProgress::setLastProfile(const String& name) { writeString(saved::LASTPROFILE, name, false); }

int SavedProgress::getVolumeFx() { return readInt(saved::VOLUMEFX, saved::DEFAULT_VOLUME_FX, false, 0, 255); }
void SavedProgress::setVolumeFx(int v) { writeInt(saved::VOLUMEFX, std::clamp(v, 0, 255), false); }
int SavedProgress::getVolumeMusic() {
    return readInt(saved::VOLUMEMUSIC, saved::DEFAULT_VOLUME_MUSIC, false, 0, 255);
}
void SavedProgress::setVolumeMusic(int v) { writeInt(saved::VOLUMEMUSIC, std::clamp(v, 0, 255), false); }
bool SavedProgress::isFullScreen() { return readInt(saved::FULLSCREEN, 0, false, 0, 1) == 1; }
void SavedProgress::setFullScreen(bool on) { writeInt(saved::FULLSCREEN, on ? 1 : 0, false); }
void SavedProgress::setNormalExit(int v) { writeInt(saved::NORMALEXIT, v, false); }
int SavedProgress::getNormalExit(int def) { return readInt(saved::NORMALEXIT, def, false, INT_MIN, INT_MAX); }
String SavedProgress::getVisitUrl() {
    const String url = readString(saved::VISITURL, String(), false);
    return saved::isVisitAddress(url) ? url : String();
}
int SavedProgress::getShowLink() {
    return readInt(saved::SHOWLINK, saved::DEFAULT_SHOW_LINK, false, INT_MIN, INT_MAX);
}

// --- the profile's key ---

int SavedProgress::getProfileVolumeFx() { return readInt(saved::VOLUMEFX, saved::DEFAULT_VOLUME_FX, true, 0, 255); }
void SavedProgress::setProfileVolumeFx(int v) { writeInt(saved::VOLUMEFX, std::clamp(v, 0, 255), true); }
int SavedProgress::getProfileVolumeMusic(int def) { return readInt(saved::VOLUMEMUSIC, def, true, 0, 255); }
void SavedProgress::setProfileVolumeMusic(int v) { writeInt(saved::VOLUMEMUSIC, std::clamp(v, 0, 255), true); }
void SavedProgress::setProfileFullScreen(bool on) { writeInt(saved::FULLSCREEN, on ? 1 : 0, true); }
void SavedProgress::setProfileNormalExit(int v) { writeInt(saved::NORMALEXIT, v, true); }

int SavedProgress::getBestScore() { return readInt(saved::BEST_SCORE, 0, true, 0, INT_MAX); }

void SavedProgress::setBestScore(int score, int level) {
    writeInt(saved::BEST_SCORE, score, true);
    writeInt(saved::BEST_SCORE_LEVEL, level, true);
}

bool SavedProgress::raiseBestScore(int score, int level) {
    if (!hasProfile() || score <= getBestScore()) return false;
    setBestScore(score, level);
    return true;
}

int SavedProgress::getBestScoreLevel(int def) {
    return readInt(saved::BEST_SCORE_LEVEL, def, true, 0, saved::LEVEL_COUNT - 1);
}

int SavedProgress::getBestWordScore() {
    return readInt(saved::BEST_WORD_SCORE, saved::DEFAULT_BEST_WORD_SCORE, true, -1, INT_MAX);
}

String SavedProgress::getBestWord() { return readString(saved::BEST_WORD, String(), true); }

bool SavedProgress::raiseBestWord(int score, const String& letters) {
    if (!hasProfile() || score <= getBestWordScore()) return false;
    writeInt(saved::BEST_WORD_SCORE, score, true);
    writeString(saved::BEST_WORD, letters, true);
    return true;
}

int SavedProgress::getLastCompletedLevel() {
    return readInt(saved::LAST_COMPLETED_LEVEL, 0, true, 0, saved::LEVEL_COUNT);
}
void SavedProgress::setLastCompletedLevel(int level) {
    level = std::clamp(level, 0, saved::LEVEL_COUNT);
    // Progress never goes back: only resetAfterGame and a new profile start again at 0.
    if (level < getLastCompletedLevel()) return;
    writeInt(saved::LAST_COMPLETED_LEVEL, level, true);
}
int SavedProgress::getLastHints() {
    return readInt(saved::LAST_HINTS, saved::DEFAULT_HINTS, true, 0, saved::MAX_ALLOWANCE);
}
int SavedProgress::getLastShuffles() {
    return readInt(saved::LAST_SHUFFLES, saved::DEFAULT_SHUFFLES, true, 0, saved::MAX_ALLOWANCE);
}
void SavedProgress::setAllowances(int hints, int shuffles) {
    writeInt(saved::LAST_HINTS, std::clamp(hints, 0, saved::MAX_ALLOWANCE), true);
    writeInt(saved::LAST_SHUFFLES, std::clamp(shuffles, 0, saved::MAX_ALLOWANCE), true);
}
int SavedProgress::getCompletedGame() { return readInt(saved::COMPLETEDGAME, 0, true, INT_MIN, INT_MAX); }
void SavedProgress::setCompletedGame(int score) { writeInt(saved::COMPLETEDGAME, score, true); }
int SavedProgress::getBeatGame() { return readInt(saved::BEATGAME, 0, true, 0, INT_MAX); }
int SavedProgress::addBeatGame() {
    const int n = getBeatGame() < INT_MAX ? getBeatGame() + 1 : INT_MAX;
    writeInt(saved::BEATGAME, n, true);
    return n;
}
int SavedProgress::getTilesTurned() { return readInt(saved::TILESTURNED, 0, true, 0, INT_MAX); }
void SavedProgress::setTilesTurned(int n) { writeInt(saved::TILESTURNED, std::max(0, n), true); }
void SavedProgress::setFirstTrophy() { writeInt(saved::FIRSTTROPHY, 1, true); }
int SavedProgress::getTutorial6() { return readInt(saved::TUTORIAL6, 0, true, INT_MIN, INT_MAX); }
void SavedProgress::setTutorial6() { writeInt(saved::TUTORIAL6, 1, true); }
int SavedProgress::getTavelEgg() { return readInt(saved::TAVELEGG, 0, true, INT_MIN, INT_MAX); }

// --- trophies ---

int SavedProgress::getTrophyValue(int n) {
    const saved::Trophy* t = saved::trophy(n);
    return t ? readInt(t->key, t->defaultValue, true, INT_MIN, INT_MAX) : 0;
}

void SavedProgress::setTrophyValue(int n, int value) {
    if (const saved::Trophy* t = saved::trophy(n)) writeInt(t->key, value, true);
}

bool SavedProgress::isTrophyEarned(int n) {
    const saved::Trophy* t = saved::trophy(n);
    return t && exists(t->key, true);
}

void SavedProgress::recordTrophy(const String& key, const String& word, int score, int level) {
    if (key.length() == 0) return;
    writeString((key + saved::WORD_SUFFIX).c_str(), word, true);
    writeInt((key + saved::SCORE_SUFFIX).c_str(), score, true);
    writeInt((key + saved::LEVEL_SUFFIX).c_str(), level, true);
}

// --- clues and the case ---

std::vector<int> SavedProgress::getPastClues() { return readList(saved::PASTCLUES); }
void SavedProgress::appendPastClue(int clue) { appendToList(saved::PASTCLUES, clue); }
void SavedProgress::clearPastClues() { writeString(saved::PASTCLUES, String(), true); }
std::vector<int> SavedProgress::getPastSuspects() { return readList(saved::PASTSUSPECTS); }
void SavedProgress::appendPastSuspect(int suspect) { appendToList(saved::PASTSUSPECTS, suspect); }

int SavedProgress::getLastPastSuspect() {
    const std::vector<int> v = getPastSuspects();
    return v.empty() ? -1 : v.back();
}

std::vector<int> SavedProgress::getCurrentClues() { return readList(saved::CURRENTCLUES); }
std::vector<int> SavedProgress::getCurrentSuspects() { return readList(saved::CURRENTSUSPECTS); }

bool SavedProgress::hasOpenCase() { return readString(saved::CURRENTSUSPECTS, String(), true).length() >= 3; }

int SavedProgress::getSavedGuilty() {
    return readInt(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY, true, -1, 5);
}

void SavedProgress::saveCase(const std::vector<int>& clues, const std::vector<int>& suspects, int guilty) {
    writeString(saved::CURRENTCLUES, saved::formatList(clues), true);
    writeString(saved::CURRENTSUSPECTS, saved::formatList(suspects), true);
    writeInt(saved::SAVEDGUILTY, guilty, true);
}

void SavedProgress::startRaid() {
    writeString(saved::CURRENTCLUES, String(), true);
    writeString(saved::CURRENTSUSPECTS, String(), true);
    writeInt(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY, true);
    writeString(saved::PASTCLUES, String(), true);
}

void SavedProgress::resetAfterGame() {
    writeInt(saved::LAST_COMPLETED_LEVEL, 0, true);
    writeString(saved::PASTCLUES, String(), true);
    writeString(saved::PASTSUSPECTS, String(), true);
    writeString(saved::CURRENTCLUES, String(), true);
    writeString(saved::CURRENTSUSPECTS, String(), true);
    writeInt(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY, true);
}
