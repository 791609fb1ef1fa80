/*
 * Stores lines of the input as string values in a User store, then reads them back through
 * SavedProgress and aborts if any getter leaves its range. In each line, the first byte chooses
 * the value name from its low seven bits and, from its top bit, whether the value goes under the
 * game key or under the game key plus "FUZZ". The bytes up to the next newline are the value. The
 * store is created once per process, on a file named after the process id that is unlinked first.
 * Each call removes "FUZZ" before writing.
 */
#include "Target.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/flow/SavedProgress.h"
#include "settings/User.h"

namespace {

const char* const kNames[] = {
    saved::LASTPROFILE,      saved::VOLUMEFX,        saved::VOLUMEMUSIC,   saved::FULLSCREEN,
    saved::NORMALEXIT,       saved::VISITURL,        saved::SHOWLINK,      saved::BEST_SCORE,
    saved::BEST_SCORE_LEVEL, saved::BEST_WORD_SCORE, saved::BEST_WORD,     saved::LAST_COMPLETED_LEVEL,
    saved::LAST_HINTS,       saved::LAST_SHUFFLES,   saved::COMPLETEDGAME, saved::BEATGAME,
    saved::TILESTURNED,      saved::TUTORIAL6,       saved::PASTCLUES,     saved::PASTSUSPECTS,
    saved::CURRENTCLUES,     saved::CURRENTSUSPECTS, saved::SAVEDGUILTY,   saved::TAVELEGG};
// Evaluates to 24, the number of names listed above.
constexpr int kNameCount = sizeof(kNames) / sizeof(kNames[0]);

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

int fuzzSettings(const std::uint8_t* data, std::size_t size) {
    static User* store = [] {
        std::string file = "/tmp/brisklane-fuzz-settings-" + std::to_string(getpid()) + ".db";
        unlink(file.c_str());
        return new User(file);
    }();
    const lang::String game = lang::String(User::GAME_KEY);
    store->open(game);
    store->remove(lang::String("FUZZ"));
    std::size_t i = 0;
    while (i < size) {
        // Example: pick 0x9A has the top bit set, so the value goes to the profile, and 0x1A is
        // 26, and 26 % 24 is 2, which selects VOLUMEMUSIC.
        const int pick = data[i++];
        std::string value;
        while (i < size && data[i] != '\n') value.push_back(char(data[i++]));
        // Skips the newline. On the last line this takes i past size, which ends the loop.
        ++i;
        const bool profile = pick & 0x80;
        const char* name = kNames[(pick & 0x7F) % kNameCount];
        // The store is reopened for each line, so consecutive lines can alternate between the game
        // key and the profile.
        store->open(profile ? game + "FUZZ" : game);
        store->setString(lang::String(name), lang::String(value.c_str()));
    }
    SavedProgress p(store);
    (void)p.getLastProfile();
    check(p.getVolumeFx() >= 0 && p.getVolumeFx() <= 255);
    check(p.getVolumeMusic() >= 0 && p.getVolumeMusic() <= 255);
    (void)p.isFullScreen();
    (void)p.getVisitUrl();
    // Profile values are checked only when setProfile accepts "FUZZ".
    if (p.setProfile(lang::String("FUZZ"))) {
        check(p.getProfileVolumeFx() >= 0 && p.getProfileVolumeFx() <= 255);
        check(p.getBestScore() >= 0);
        check(p.getLastCompletedLevel() >= 0 && p.getLastCompletedLevel() <= 60);
        check(p.getLastHints() >= 0 && p.getLastHints() <= 99);
        check(p.getLastShuffles() >= 0 && p.getLastShuffles() <= 99);
        check(p.getBeatGame() >= 0);
        check(p.getTilesTurned() >= 0);
        const int guilty = p.getSavedGuilty();
        check(guilty >= -1 && guilty <= 5);
        for (int c : p.getPastClues()) (void)c;
        for (int s : p.getPastSuspects()) (void)s;
        (void)p.getCurrentClues();
        (void)p.getCurrentSuspects();
        (void)p.hasOpenCase();
        (void)p.getBestWord();
        for (int n = 1; n <= 9; ++n) (void)p.isTrophyEarned(n);
    }
    return 0;
}
