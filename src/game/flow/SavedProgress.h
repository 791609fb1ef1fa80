// Everything the game remembers between runs: the named values of the
// settings store (User) under the game's key "Brisklane\" and one sub-key per
// player profile, with their types and defaults, in one place.
//
// Every operation makes the game's key current on the store (under the
// store's monitor) and reaches a profile's values through the sub-key path
// profile + "\" + value, so it never depends on which key other code opened
// last. It leaves the game's key current.
//
// Reading never loses progress: a value that is absent, that does not parse
// as what it should be, or that lies outside its range reads as its default;
// nothing is written by a read. Every write is one transaction of the store
// and returns whether it reached the file; a value the file cannot take is
// kept by the store and written at the next save point (see User).
//
// Progress only goes forward: "LastCompletedLevel", "BestScore",
// "BestWordScore", "BEATGAME", "TILESTURNED" and the trophy values are written
// as the larger of the stored and the new value, in the transaction that
// reads the stored one. Only resetAfterGame and deleting the profile lower them.
//
// Lists ("PASTCLUES" and the like) are decimal numbers each followed by ';'.
#ifndef BRISKLANE_GAME_FLOW_SAVEDPROGRESS_H
#define BRISKLANE_GAME_FLOW_SAVEDPROGRESS_H

#include <vector>

#include "lang/String.h"
#include "settings/User.h"

namespace saved {

// --- value names under "Brisklane\" ---
inline constexpr const char* LASTPROFILE = "LASTPROFILE";
inline constexpr const char* VOLUMEFX = "VOLUMEFX";
inline constexpr const char* VOLUMEMUSIC = "VOLUMEMUSIC";
inline constexpr const char* FULLSCREEN = "FULLSCREEN";
inline constexpr const char* NORMALEXIT = "NORMALEXIT";
inline constexpr const char* VISITURL = "VISITURL";
inline constexpr const char* SHOWLINK = "SHOWLINK";

// --- value names under "Brisklane\" + profile ---
inline constexpr const char* LLL = "LLL";
inline constexpr const char* BEST_SCORE = "BestScore";
inline constexpr const char* BEST_SCORE_LEVEL = "BestScoreLevel";
inline constexpr const char* BEST_WORD_SCORE = "BestWordScore";
inline constexpr const char* BEST_WORD = "BestWord";
inline constexpr const char* LAST_COMPLETED_LEVEL = "LastCompletedLevel";
inline constexpr const char* LAST_HINTS = "LastHints";
inline constexpr const char* LAST_SHUFFLES = "LastShuffles";
inline constexpr const char* COMPLETEDGAME = "COMPLETEDGAME";
inline constexpr const char* BEATGAME = "BEATGAME";
inline constexpr const char* TILESTURNED = "TILESTURNED";
inline constexpr const char* FIRSTTROPHY = "FIRSTTROPHY";
inline constexpr const char* TUTORIAL6 = "TUTORIAL6";
inline constexpr const char* PASTCLUES = "PASTCLUES";
inline constexpr const char* PASTSUSPECTS = "PASTSUSPECTS";
inline constexpr const char* CURRENTCLUES = "CURRENTCLUES";
inline constexpr const char* CURRENTSUSPECTS = "CURRENTSUSPECTS";
inline constexpr const char* SAVEDGUILTY = "SAVEDGUILTY";
inline constexpr const char* TAVELEGG = "TAVELEGG";
// Suffixes of a trophy record (key + suffix).
inline constexpr const char* WORD_SUFFIX = "WORD";
inline constexpr const char* SCORE_SUFFIX = "SCORE";
inline constexpr const char* LEVEL_SUFFIX = "LEVEL";
// The word recorded for trophies that no chain earned.
inline constexpr const char* PLACEHOLDER_WORD = "abcde";

// --- defaults ---
inline constexpr int DEFAULT_VOLUME_FX = 255;
inline constexpr int DEFAULT_VOLUME_MUSIC = 128;  // root, and on a profile change
inline constexpr int DEFAULT_OPTIONS_VOLUME_MUSIC = 120;  // the options screen's reading
inline constexpr int DEFAULT_SHOW_LINK = 1;
inline constexpr int DEFAULT_HINTS = 5;
inline constexpr int DEFAULT_SHUFFLES = 5;
inline constexpr int DEFAULT_BEST_WORD_SCORE = -1;
inline constexpr int DEFAULT_SAVED_GUILTY = -1;
inline constexpr int MAX_ALLOWANCE = 99;
inline constexpr int LEVEL_COUNT = 60;

// The nine trophies: number, key and the default its conditions read.
struct Trophy {
    int number;
    const char* key;
    int defaultValue;
};
inline constexpr Trophy TROPHIES[9] = {
    {1, "10MATCH", 0},  {2, "20MATCH", 0},    {3, "30MATCH", 40},    {4, "COINPURSE", 10000}, {5, "RAINBOW", 0},
    {6, "BEATGAME", 0}, {7, "10CRYSTALS", 0}, {8, "SPEEDTROPHY", 0}, {9, "DIAMONDUSE", -1},
};
// The trophy of that number, or null.
const Trophy* trophy(int number);

// "3;7;12;" <-> {3, 7, 12}. Parsing fails (false) on anything else; the
// empty text is the empty list.
bool parseList(const lang::String& text, std::vector<int>& out);
lang::String formatList(const std::vector<int>& values);

// Whether a profile value only goes forward (kept as the larger).
bool onlyGoesForward(const char* name);

// A usable profile name: not empty, at most 64 characters, every one a name
// character (lang::isNameChar), so it can never reach another key.
bool isValidProfileName(const lang::String& name);

// A web address the "More games" button may open: "http://" or "https://"
// (any case) followed by at least one character, no spaces or control
// characters, at most 2000 characters.
bool isVisitAddress(const lang::String& text);

}  // namespace saved

class SavedProgress {
public:
    // Holds a reference to the store.
    explicit SavedProgress(User* store);
    ~SavedProgress();
    SavedProgress(const SavedProgress&) = delete;
    SavedProgress& operator=(const SavedProgress&) = delete;

    User* getStore() const { return store_; }

    // --- the current profile (profile values need one) ---
    // False (and no profile) for an invalid name.
    bool setProfile(const lang::String& name);
    const lang::String& getProfile() const { return profile_; }
    bool hasProfile() const { return profile_.length() > 0; }
    // Making a name the current profile: "LASTPROFILE" = name, the profile's
    // key created with "LLL" = 0. False for an invalid name (nothing written).
    bool makeProfileCurrent(const lang::String& name);
    // Profiles: the sub-keys of the game's key, sorted without regard to case.
    std::vector<lang::String> listProfiles();
    // Deletes the profile's key with everything in it.
    void deleteProfile(const lang::String& name);

    // --- the game's key ---
    // "LASTPROFILE", empty when absent or not a usable name.
    lang::String getLastProfile();
    bool setLastProfile(const lang::String& name);
    int getVolumeFx();  // 0..255, default 255
    bool setVolumeFx(int v);
    int getVolumeMusic();  // 0..255, default 128
    bool setVolumeMusic(int v);
    bool isFullScreen();  // default off
    bool setFullScreen(bool on);
    bool setNormalExit(int v);
    int getNormalExit(int def);
    // "VISITURL" when it holds a web address (isVisitAddress), else empty:
    // there is no address unless one is configured.
    lang::String getVisitUrl();
    int getShowLink();  // default 1 (1 shows the logo button when there is an address)

    // --- the profile's key ---
    int getProfileVolumeFx();  // default 255
    bool setProfileVolumeFx(int v);
    // default 128 on a profile change; the options screen passes 120.
    int getProfileVolumeMusic(int def = saved::DEFAULT_VOLUME_MUSIC);
    bool setProfileVolumeMusic(int v);
    bool setProfileFullScreen(bool on);
    bool setProfileNormalExit(int v);

    int getBestScore();  // >= 0, default 0
                         // Writes "BestScore" and "BestScoreLevel" when score exceeds the best.
    bool raiseBestScore(int score, int level);
    bool setBestScore(int score, int level) { return raiseBestScore(score, level); }
    int getBestScoreLevel(int def = 0);
    int getBestWordScore();  // default -1
    lang::String getBestWord();
    // Writes "BestWordScore" and "BestWord" when score exceeds the stored best
    // (one transaction); true when it did.
    bool raiseBestWord(int score, const lang::String& letters);

    int getLastCompletedLevel();  // 0..60, default 0
    bool setLastCompletedLevel(int level);
    int getLastHints();  // 0..99, default 5
    int getLastShuffles();  // 0..99, default 5
    bool setAllowances(int hints, int shuffles);
    int getCompletedGame();  // default 0 (never completed)
    bool setCompletedGame(int lastChainScore);
    int getBeatGame();  // >= 0, default 0
    // "BEATGAME" + 1; returns the new count.
    int addBeatGame();
    int getTilesTurned();  // >= 0, default 0
    bool setTilesTurned(int n);
    bool setFirstTrophy();
    int getTutorial6();  // default 0
    bool setTutorial6();
    int getTavelEgg();  // default 0

    // --- trophies ---
    // The stored value of trophy n with its default (0 for an unknown n).
    int getTrophyValue(int n);
    bool setTrophyValue(int n, int value);
    // Earned = the value exists, whatever it holds.
    bool isTrophyEarned(int n);
    // key + "WORD", key + "SCORE", key + "LEVEL".
    bool recordTrophy(const lang::String& key, const lang::String& word, int score, int level);

    // --- clues and the case ---
    std::vector<int> getPastClues();
    bool appendPastClue(int clue);
    bool clearPastClues();
    std::vector<int> getPastSuspects();
    bool appendPastSuspect(int suspect);
    // The last entry of "PASTSUSPECTS", -1 when there is none.
    int getLastPastSuspect();
    std::vector<int> getCurrentClues();
    std::vector<int> getCurrentSuspects();
    // A case is open when "CURRENTSUSPECTS" holds at least 3 characters.
    bool hasOpenCase();
    int getSavedGuilty();  // -1..5, default -1
    bool saveCase(const std::vector<int>& clues, const std::vector<int>& suspects, int guilty);
    // The raid starts: the case and "PASTCLUES" are emptied.
    bool startRaid();
    // The end of the game: level 0, clue and case lists empty, no case.
    // Trophies, best values, "BEATGAME" and "COMPLETEDGAME" stay.
    bool resetAfterGame();

    // --- raw access for values read by name (a profile value when profile
    //     is true). Integers read strictly: damaged text gives def. ---
    int readInt(const char* name, int def, bool profile, int lo, int hi);
    // A value that only goes forward (above) is raised, never lowered.
    bool writeInt(const char* name, int value, bool profile);
    lang::String readString(const char* name, const lang::String& def, bool profile);
    bool writeString(const char* name, const lang::String& value, bool profile);
    bool exists(const char* name, bool profile);

private:
    // Makes the game's key current; false when the store cannot.
    bool selectGameKey();
    // The writes in one transaction, profile values when `profile` is true;
    // true when they reached the file.
    bool apply(std::vector<User::Write> writes, bool profile, std::vector<bool>* written = nullptr);
    // The name as the store addresses it; false when a profile value is
    // asked for without a profile.
    bool path(const char* name, bool profile, lang::String& out) const;
    std::vector<int> readList(const char* name);
    bool appendToList(const char* name, int value);

    User* store_;
    lang::String profile_;
};

#endif
