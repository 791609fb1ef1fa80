/*
 * Persists the game's settings and each player's progress in the User settings store, under the
 * game's key and one sub-key per profile. Every read or write first resolves a value name to a
 * path with path(), locks the store, then makes the game's key current with selectGameKey(). Reads
 * use a sentinel default so an absent value falls back to the caller's default. Writes are batched
 * into User::Write records and sent through apply() as one store call, with "raise" set on values
 * that only go forward. The free functions in saved parse and format the ';'-terminated number
 * lists and validate profile names and visit addresses.
 */
#include "game/flow/SavedProgress.h"

#include <algorithm>
#include <climits>

#include "lang/StringArray.h"
#include "settings/User.h"

using lang::String;

namespace saved {

// Searches the nine TROPHIES entries in order and returns the first with a matching number, or
// null for an unknown number such as 0 or 10.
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
    // Rejecting more than 10 digits before the loop keeps v inside long long; the range check
    // below then decides int fit. "-2147483648" gives 10 digits, v = 2147483648, negated to
    // INT_MIN and accepted, while "2147483648" fails. An empty text, a lone "-" and a leading '+'
    // all fail; leading zeros pass ("007" is 7).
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

// Each ';' ends one element, so ";;" fails because the empty element does not parse. "3;7" fails
// at the end check below, and "" succeeds as the empty list. out is only replaced on success.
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

// Every value, the last included, is followed by ';', so an empty vector formats as "", which
// parseList reads back as the empty list.
String formatList(const std::vector<int>& values) {
    String out;
    for (int v : values) {
        out += v;
        out += ';';
    }
    return out;
}

// Compares without regard to case against five names and every trophy key. "BEATGAME" is in both
// lists, which is harmless.
bool onlyGoesForward(const char* name) {
    static constexpr const char* kForward[] = {LAST_COMPLETED_LEVEL, BEST_SCORE, BEST_WORD_SCORE, BEATGAME,
                                               TILESTURNED};
    for (const char* n : kForward)
        if (String(name).equalsIgnoreCase(n)) return true;
    for (const Trophy& t : TROPHIES)
        if (String(name).equalsIgnoreCase(t.key)) return true;
    return false;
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
    if (lower.startsWith("https://")) start = 8;
    else if (lower.startsWith("http://")) start = 7;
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

// Paired with release() in the destructor; copying is deleted, so each object holds exactly one
// reference.
SavedProgress::SavedProgress(User* store) : store_(store) {
    if (store_) store_->addRef();
}

SavedProgress::~SavedProgress() {
    if (store_) store_->release();
}

bool SavedProgress::selectGameKey() {
    if (!store_) return false;
    const String wanted = String(User::ROOT_KEY) + User::GAME_KEY;
    // Opens the game's key only when another key is current, then checks again, so a failed open
    // reports false.
    if (!store_->getCurrentKey().equals(wanted)) store_->open(String(User::GAME_KEY));
    return store_->getCurrentKey().equals(wanted);
}

bool SavedProgress::path(const char* name, bool profile, String& out) const {
    if (!profile) {
        out = name;
        return true;
    }
    // A profile value needs a current profile; the path becomes profile + "\" + name, e.g.
    // "Ann\BestScore".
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
    // Asking for kAbsent as the default separates an absent value from a stored empty text, which
    // is returned as "" and not as def.
    const String v = store_->getString(p, String(kAbsent, true));
    return v.equals(kAbsent) ? def : v;
}

bool SavedProgress::apply(std::vector<User::Write> writes, bool profile, std::vector<bool>* written) {
    // written is filled with false before any early return, so callers reading written[0] see
    // false on every failure.
    if (written) written->assign(writes.size(), false);
    if (!store_) return false;
    for (User::Write& w : writes) {
        String p;
        // All names are turned into paths before the lock, so a missing profile fails the whole
        // batch with nothing written. writes is taken by value, so the caller's names are
        // untouched.
        if (!path(w.name.c_str(), profile, p)) return false;
        w.name = p;
    }
    lang::Synchronized sync(store_, true);
    return selectGameKey() && store_->apply(writes, written);
}

namespace {

// follows = -1 names no other write. raiseBestScore and raiseBestWord pass 0, the index of their
// raise in the same batch.
User::Write intWrite(const char* name, int value, bool raise = false, int follows = -1) {
    User::Write w;
    w.name = name;
    w.integer = value;
    w.raise = raise;
    w.follows = follows;
    return w;
}

User::Write textWrite(const char* name, const String& value, int follows = -1) {
    User::Write w;
    w.name = name;
    w.text = value;
    w.isText = true;
    w.follows = follows;
    return w;
}

}  // namespace

bool SavedProgress::writeString(const char* name, const String& value, bool profile) {
    return apply({textWrite(name, value)}, profile);
}

int SavedProgress::readInt(const char* name, int def, bool profile, int lo, int hi) {
    // Read as text: the store gives an integer's decimal text, so damaged
    // values (text, fractions, overflow) can be told apart from numbers.
    const String text = readString(name, String(kAbsent, true), profile);
    int v = 0;
    if (text.equals(kAbsent) || !saved::parseInt(text.c_str(), text.length(), v)) return def;
    // lo and hi are inclusive, so a stored "300" for a 0..255 volume reads as def, and so does
    // "12.5".
    return v < lo || v > hi ? def : v;
}

bool SavedProgress::writeInt(const char* name, int value, bool profile) {
    // Only profile values are raised; a game-key value with the same name would be written
    // plainly.
    return apply({intWrite(name, value, profile && saved::onlyGoesForward(name))}, profile);
}

bool SavedProgress::exists(const char* name, bool profile) {
    // True for any stored value, the empty text included.
    return !readString(name, String(kAbsent, true), profile).equals(kAbsent);
}

std::vector<int> SavedProgress::readList(const char* name) {
    std::vector<int> values;
    // An absent list reads as "" and becomes empty, and a damaged one is also dropped.
    // appendToList on "3;x;" with 9 therefore stores "9;".
    if (!saved::parseList(readString(name, String(), true), values)) values.clear();
    return values;
}

bool SavedProgress::appendToList(const char* name, int value) {
    std::vector<int> values = readList(name);
    values.push_back(value);
    return writeString(name, saved::formatList(values), true);
}

// --- profiles ---

bool SavedProgress::setProfile(const String& name) {
    // An invalid name also clears the current profile, so profile values fail instead of reaching
    // a stale profile.
    if (!saved::isValidProfileName(name)) {
        profile_ = String();
        return false;
    }
    profile_ = name;
    return true;
}

bool SavedProgress::makeProfileCurrent(const String& name) {
    if (!saved::isValidProfileName(name)) return false;
    profile_ = name;
    // The profile's key first, so "LASTPROFILE" never names a missing profile.
    writeInt(saved::LLL, 0, true);
    // Returns true whatever the two writes report.
    setLastProfile(name);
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
        // Each string taken from the array is copied and released here, and setSize(0) empties the
        // array before it goes out of scope.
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
    // The comparison ignores case, and the current profile is cleared even when the key could not
    // be selected.
    if (profile_.equalsIgnoreCase(name)) profile_ = String();
}

// --- the game's key ---

String SavedProgress::getLastProfile() {
    const String name = readString(saved::LASTPROFILE, String(), false);
    // Validated so a damaged stored name never becomes part of a path.
    return saved::isValidProfileName(name) ? name : String();
}

bool SavedProgress::setLastProfile(const String& name) { return writeString(saved::LASTPROFILE, name, false); }

int SavedProgress::getVolumeFx() { return readInt(saved::VOLUMEFX, saved::DEFAULT_VOLUME_FX, false, 0, 255); }
// Out-of-range volumes are clamped, not refused: 300 is stored as 255 and -5 as 0.
bool SavedProgress::setVolumeFx(int v) { return writeInt(saved::VOLUMEFX, std::clamp(v, 0, 255), false); }
int SavedProgress::getVolumeMusic() { return readInt(saved::VOLUMEMUSIC, saved::DEFAULT_VOLUME_MUSIC, false, 0, 255); }
bool SavedProgress::setVolumeMusic(int v) { return writeInt(saved::VOLUMEMUSIC, std::clamp(v, 0, 255), false); }
bool SavedProgress::isFullScreen() { return readInt(saved::FULLSCREEN, 0, false, 0, 1) == 1; }
bool SavedProgress::setFullScreen(bool on) { return writeInt(saved::FULLSCREEN, on ? 1 : 0, false); }
bool SavedProgress::setNormalExit(int v) { return writeInt(saved::NORMALEXIT, v, false); }
// The full int range is accepted, so only absent or unparsable text gives def.
int SavedProgress::getNormalExit(int def) { return readInt(saved::NORMALEXIT, def, false, INT_MIN, INT_MAX); }
String SavedProgress::getVisitUrl() {
    const String url = readString(saved::VISITURL, String(), false);
    return saved::isVisitAddress(url) ? url : String();
}
int SavedProgress::getShowLink() { return readInt(saved::SHOWLINK, saved::DEFAULT_SHOW_LINK, false, INT_MIN, INT_MAX); }

// --- the profile's key ---

int SavedProgress::getProfileVolumeFx() { return readInt(saved::VOLUMEFX, saved::DEFAULT_VOLUME_FX, true, 0, 255); }
bool SavedProgress::setProfileVolumeFx(int v) { return writeInt(saved::VOLUMEFX, std::clamp(v, 0, 255), true); }
int SavedProgress::getProfileVolumeMusic(int def) { return readInt(saved::VOLUMEMUSIC, def, true, 0, 255); }
bool SavedProgress::setProfileVolumeMusic(int v) { return writeInt(saved::VOLUMEMUSIC, std::clamp(v, 0, 255), true); }
bool SavedProgress::setProfileFullScreen(bool on) { return writeInt(saved::FULLSCREEN, on ? 1 : 0, true); }
bool SavedProgress::setProfileNormalExit(int v) { return writeInt(saved::NORMALEXIT, v, true); }

int SavedProgress::getBestScore() { return readInt(saved::BEST_SCORE, 0, true, 0, INT_MAX); }

bool SavedProgress::raiseBestScore(int score, int level) {
    if (!hasProfile()) return false;
    std::vector<bool> written;
    apply({intWrite(saved::BEST_SCORE, score, true), intWrite(saved::BEST_SCORE_LEVEL, level, false, 0)}, true,
          &written);
    // Reports whether the score write itself went through, not the result of the whole batch.
    return written[0];
}

int SavedProgress::getBestScoreLevel(int def) {
    // The level of a best score is 0..59, while the last completed level below may reach 60.
    return readInt(saved::BEST_SCORE_LEVEL, def, true, 0, saved::LEVEL_COUNT - 1);
}

int SavedProgress::getBestWordScore() {
    return readInt(saved::BEST_WORD_SCORE, saved::DEFAULT_BEST_WORD_SCORE, true, -1, INT_MAX);
}

String SavedProgress::getBestWord() { return readString(saved::BEST_WORD, String(), true); }

bool SavedProgress::raiseBestWord(int score, const String& letters) {
    if (!hasProfile()) return false;
    std::vector<bool> written;
    apply({intWrite(saved::BEST_WORD_SCORE, score, true), textWrite(saved::BEST_WORD, letters, 0)}, true, &written);
    return written[0];
}

int SavedProgress::getLastCompletedLevel() {
    return readInt(saved::LAST_COMPLETED_LEVEL, 0, true, 0, saved::LEVEL_COUNT);
}
bool SavedProgress::setLastCompletedLevel(int level) {
    return writeInt(saved::LAST_COMPLETED_LEVEL, std::clamp(level, 0, saved::LEVEL_COUNT), true);
}
int SavedProgress::getLastHints() {
    return readInt(saved::LAST_HINTS, saved::DEFAULT_HINTS, true, 0, saved::MAX_ALLOWANCE);
}
int SavedProgress::getLastShuffles() {
    return readInt(saved::LAST_SHUFFLES, saved::DEFAULT_SHUFFLES, true, 0, saved::MAX_ALLOWANCE);
}
bool SavedProgress::setAllowances(int hints, int shuffles) {
    return apply({intWrite(saved::LAST_HINTS, std::clamp(hints, 0, saved::MAX_ALLOWANCE)),
                  intWrite(saved::LAST_SHUFFLES, std::clamp(shuffles, 0, saved::MAX_ALLOWANCE))},
                 true);
}
int SavedProgress::getCompletedGame() { return readInt(saved::COMPLETEDGAME, 0, true, INT_MIN, INT_MAX); }
bool SavedProgress::setCompletedGame(int score) { return writeInt(saved::COMPLETEDGAME, score, true); }
int SavedProgress::getBeatGame() { return readInt(saved::BEATGAME, 0, true, 0, INT_MAX); }
int SavedProgress::addBeatGame() {
    // Stops at INT_MAX instead of overflowing. It returns the value read back after the write,
    // e.g. stored 3 gives 4, and a failed write returns the old count.
    const int n = getBeatGame() < INT_MAX ? getBeatGame() + 1 : INT_MAX;
    writeInt(saved::BEATGAME, n, true);
    return getBeatGame();
}
int SavedProgress::getTilesTurned() { return readInt(saved::TILESTURNED, 0, true, 0, INT_MAX); }
bool SavedProgress::setTilesTurned(int n) { return writeInt(saved::TILESTURNED, std::max(0, n), true); }
bool SavedProgress::setFirstTrophy() { return writeInt(saved::FIRSTTROPHY, 1, true); }
int SavedProgress::getTutorial6() { return readInt(saved::TUTORIAL6, 0, true, INT_MIN, INT_MAX); }
bool SavedProgress::setTutorial6() { return writeInt(saved::TUTORIAL6, 1, true); }
int SavedProgress::getTavelEgg() { return readInt(saved::TAVELEGG, 0, true, INT_MIN, INT_MAX); }

// --- trophies ---

int SavedProgress::getTrophyValue(int n) {
    const saved::Trophy* t = saved::trophy(n);
    // An unknown trophy reads 0 without touching the store; a known one reads over the full int
    // range with its own default, e.g. "COINPURSE" with 10000.
    return t ? readInt(t->key, t->defaultValue, true, INT_MIN, INT_MAX) : 0;
}

bool SavedProgress::setTrophyValue(int n, int value) {
    const saved::Trophy* t = saved::trophy(n);
    return t && writeInt(t->key, value, true);
}

bool SavedProgress::isTrophyEarned(int n) {
    const saved::Trophy* t = saved::trophy(n);
    // Existence alone counts, so a stored 0 is earned.
    return t && exists(t->key, true);
}

bool SavedProgress::recordTrophy(const String& key, const String& word, int score, int level) {
    // An empty key would write the bare suffixes "WORD", "SCORE" and "LEVEL", so it is refused.
    // Otherwise "10MATCH" gives "10MATCHWORD", "10MATCHSCORE" and "10MATCHLEVEL" in one batch.
    if (key.length() == 0) return false;
    return apply(
        {textWrite((key + saved::WORD_SUFFIX).c_str(), word), intWrite((key + saved::SCORE_SUFFIX).c_str(), score),
         intWrite((key + saved::LEVEL_SUFFIX).c_str(), level)},
        true);
}

// --- clues and the case ---

std::vector<int> SavedProgress::getPastClues() { return readList(saved::PASTCLUES); }
bool SavedProgress::appendPastClue(int clue) { return appendToList(saved::PASTCLUES, clue); }
bool SavedProgress::clearPastClues() { return writeString(saved::PASTCLUES, String(), true); }
std::vector<int> SavedProgress::getPastSuspects() { return readList(saved::PASTSUSPECTS); }
bool SavedProgress::appendPastSuspect(int suspect) { return appendToList(saved::PASTSUSPECTS, suspect); }

int SavedProgress::getLastPastSuspect() {
    const std::vector<int> v = getPastSuspects();
    // -1 also results when the stored list is damaged, because readList returns it empty.
    return v.empty() ? -1 : v.back();
}

std::vector<int> SavedProgress::getCurrentClues() { return readList(saved::CURRENTCLUES); }
std::vector<int> SavedProgress::getCurrentSuspects() { return readList(saved::CURRENTSUSPECTS); }

// Tests the raw text, not the parsed list: "1;" is 2 characters and reads as no case, while "12;"
// or "1;2;" is open.
bool SavedProgress::hasOpenCase() { return readString(saved::CURRENTSUSPECTS, String(), true).length() >= 3; }

// A stored value outside -1..5 reads as the default.
int SavedProgress::getSavedGuilty() { return readInt(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY, true, -1, 5); }

bool SavedProgress::saveCase(const std::vector<int>& clues, const std::vector<int>& suspects, int guilty) {
    return apply({textWrite(saved::CURRENTCLUES, saved::formatList(clues)),
                  textWrite(saved::CURRENTSUSPECTS, saved::formatList(suspects)), intWrite(saved::SAVEDGUILTY, guilty)},
                 true);
}

bool SavedProgress::startRaid() {
    // "PASTSUSPECTS" is left as it is; only the current case and past clues are emptied.
    return apply({textWrite(saved::CURRENTCLUES, String()), textWrite(saved::CURRENTSUSPECTS, String()),
                  intWrite(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY), textWrite(saved::PASTCLUES, String())},
                 true);
}

// Goes through apply directly rather than writeInt, which would set raise on "LastCompletedLevel"
// and keep the larger value.
bool SavedProgress::resetAfterGame() {
    // The one deliberate lowering of the level: a plain write, not a raise.
    return apply(
        {intWrite(saved::LAST_COMPLETED_LEVEL, 0), textWrite(saved::PASTCLUES, String()),
         textWrite(saved::PASTSUSPECTS, String()), textWrite(saved::CURRENTCLUES, String()),
         textWrite(saved::CURRENTSUSPECTS, String()), intWrite(saved::SAVEDGUILTY, saved::DEFAULT_SAVED_GUILTY)},
        true);
}
