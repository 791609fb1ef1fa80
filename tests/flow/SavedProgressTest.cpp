// Saved progress and settings: defaults of a fresh profile, round trips that
// survive a new store, damaged values read as defaults without being lost,
// lists, trophies, profiles, and the end-of-game reset.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "TempStore.h"
#include "game/flow/SavedProgress.h"
#include "settings/User.h"

#include <sqlite3.h>

using lang::String;

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary store; SetUp opens it, and reopen builds a new User and
// SavedProgress on the same file, as after a restart.
class SavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }
    void TearDown() override { delete saved_; }
    // A new store on the same file, as after a restart.
    void reopen() {
        // Read before the delete; on the first call saved_ is null, so no profile is carried over.
        const String profile = saved_ ? saved_->getProfile() : String();
        delete saved_;
        user_ = store_.reopen();
        saved_ = new SavedProgress(user_);
        // Only a non-empty name is restored.
        if (profile.length()) saved_->setProfile(profile);
    }
    // Writes a raw value into the profile's key, as damage would.
    void rawString(const char* name, const char* value) {
        // Opens the profile's key on the User itself, so the value goes in without SavedProgress's
        // checks.
        user_->open(String("Brisklane\\") + saved_->getProfile());
        user_->setString(name, value);
    }
    // The test that looks for the settings file finds it under this folder.
    testsupport::TempStore store_{testsupport::TempStore::DATA_HOME, "brisklane-saved"};
    // Declared after store_, so store_ exists when the path is read.
    const std::string dir_ = store_.dir().path().string();
    // Set by reopen from the store.
    User* user_ = nullptr;
    SavedProgress* saved_ = nullptr;
};

TEST_F(SavedProgressTest, TheStoreLivesInTheTemporaryDataFolder) {
    saved_->setVolumeFx(10);
    // The first write creates the file as brisklane/settings.sqlite3 inside the data folder.
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "brisklane" / "settings.sqlite3"));
}

TEST_F(SavedProgressTest, AFreshProfileReadsEveryDocumentedDefault) {
    // Making a profile current also records it as the last profile, checked at the end.
    ASSERT_TRUE(saved_->makeProfileCurrent("Bob"));
    SavedProgress& s = *saved_;
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    // Trophy values have defaults of their own: 40, 10000 and -1 for three of them, 0 for the
    // rest.
    const Case cases[] = {
        {"VOLUMEFX", [&] { return s.getVolumeFx(); }, 255},
        {"VOLUMEMUSIC", [&] { return s.getVolumeMusic(); }, 128},
        {"FULLSCREEN", [&] { return int(s.isFullScreen()); }, 0},
        {"SHOWLINK", [&] { return s.getShowLink(); }, 1},
        {"NORMALEXIT", [&] { return s.getNormalExit(7); }, 7},
        {"profile VOLUMEFX", [&] { return s.getProfileVolumeFx(); }, 255},
        {"profile VOLUMEMUSIC", [&] { return s.getProfileVolumeMusic(); }, 128},
        {"options VOLUMEMUSIC", [&] { return s.getProfileVolumeMusic(saved::DEFAULT_OPTIONS_VOLUME_MUSIC); }, 120},
        {"BestScore", [&] { return s.getBestScore(); }, 0},
        {"BestWordScore", [&] { return s.getBestWordScore(); }, -1},
        {"BestWord length", [&] { return s.getBestWord().length(); }, 0},
        {"LastCompletedLevel", [&] { return s.getLastCompletedLevel(); }, 0},
        {"LastHints", [&] { return s.getLastHints(); }, 5},
        {"LastShuffles", [&] { return s.getLastShuffles(); }, 5},
        {"COMPLETEDGAME", [&] { return s.getCompletedGame(); }, 0},
        {"BEATGAME", [&] { return s.getBeatGame(); }, 0},
        {"TILESTURNED", [&] { return s.getTilesTurned(); }, 0},
        {"TUTORIAL6", [&] { return s.getTutorial6(); }, 0},
        {"TAVELEGG", [&] { return s.getTavelEgg(); }, 0},
        {"SAVEDGUILTY", [&] { return s.getSavedGuilty(); }, -1},
        {"open case", [&] { return int(s.hasOpenCase()); }, 0},
        {"PASTCLUES", [&] { return int(s.getPastClues().size()); }, 0},
        {"PASTSUSPECTS", [&] { return int(s.getPastSuspects().size()); }, 0},
        {"last suspect", [&] { return s.getLastPastSuspect(); }, -1},
        {"CURRENTCLUES", [&] { return int(s.getCurrentClues().size()); }, 0},
        {"CURRENTSUSPECTS", [&] { return int(s.getCurrentSuspects().size()); }, 0},
        {"10MATCH", [&] { return s.getTrophyValue(1); }, 0},
        {"20MATCH", [&] { return s.getTrophyValue(2); }, 0},
        {"30MATCH", [&] { return s.getTrophyValue(3); }, 40},
        {"COINPURSE", [&] { return s.getTrophyValue(4); }, 10000},
        {"RAINBOW", [&] { return s.getTrophyValue(5); }, 0},
        {"BEATGAME trophy", [&] { return s.getTrophyValue(6); }, 0},
        {"10CRYSTALS", [&] { return s.getTrophyValue(7); }, 0},
        {"SPEEDTROPHY", [&] { return s.getTrophyValue(8); }, 0},
        {"DIAMONDUSE", [&] { return s.getTrophyValue(9); }, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    // None is earned on a fresh profile, even those with non-zero defaults, since earning goes by
    // a stored key.
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(s.isTrophyEarned(n)) << n;
    EXPECT_STREQ(s.getVisitUrl().c_str(), "");  // no address unless one is configured
    EXPECT_STREQ(s.getLastProfile().c_str(), "Bob");
}

TEST_F(SavedProgressTest, ValuesRoundTripAcrossARestart) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Ann"));
    SavedProgress* s = saved_;
    s->setVolumeFx(17);
    s->setVolumeMusic(0);
    s->setFullScreen(true);
    s->setNormalExit(1);
    s->setProfileVolumeFx(200);
    s->setProfileVolumeMusic(99);
    s->setBestScore(123456, 7);
    s->raiseBestWord(880, "abcab-*");
    s->setLastCompletedLevel(13);
    s->setAllowances(11, 2);
    s->setCompletedGame(4321);
    s->addBeatGame();
    s->addBeatGame();
    s->setTilesTurned(987);
    s->setTutorial6();
    s->appendPastClue(4);
    s->appendPastClue(17);
    s->appendPastSuspect(9);
    // Clues, suspects and the guilty number; saving them opens the case.
    s->saveCase({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, 3);
    s->setTrophyValue(3, 45);
    // Stores the chain word, score and level in keys named after the trophy, read back below.
    s->recordTrophy("30MATCH", "aaaaa", 900, 12);

    // A new store on the same file; reopen carries the profile over.
    reopen();
    s = saved_;
    EXPECT_STREQ(s->getLastProfile().c_str(), "Ann");
    EXPECT_EQ(s->getVolumeFx(), 17);
    EXPECT_EQ(s->getVolumeMusic(), 0);
    EXPECT_TRUE(s->isFullScreen());
    EXPECT_EQ(s->getNormalExit(0), 1);
    EXPECT_EQ(s->getProfileVolumeFx(), 200);
    EXPECT_EQ(s->getProfileVolumeMusic(), 99);
    EXPECT_EQ(s->getBestScore(), 123456);
    EXPECT_EQ(s->getBestScoreLevel(), 7);
    EXPECT_EQ(s->getBestWordScore(), 880);
    EXPECT_STREQ(s->getBestWord().c_str(), "abcab-*");
    EXPECT_EQ(s->getLastCompletedLevel(), 13);
    EXPECT_EQ(s->getLastHints(), 11);
    EXPECT_EQ(s->getLastShuffles(), 2);
    EXPECT_EQ(s->getCompletedGame(), 4321);
    EXPECT_EQ(s->getBeatGame(), 2);
    EXPECT_EQ(s->getTilesTurned(), 987);
    EXPECT_EQ(s->getTutorial6(), 1);
    EXPECT_EQ(s->getPastClues(), (std::vector<int>{4, 17}));
    EXPECT_EQ(s->getLastPastSuspect(), 9);
    EXPECT_EQ(s->getCurrentClues(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s->getCurrentSuspects(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(s->hasOpenCase());
    EXPECT_EQ(s->getSavedGuilty(), 3);
    EXPECT_TRUE(s->isTrophyEarned(3));
    EXPECT_EQ(s->getTrophyValue(3), 45);
    EXPECT_STREQ(s->readString("30MATCHWORD", "", true).c_str(), "aaaaa");
    EXPECT_EQ(s->readInt("30MATCHSCORE", 0, true, INT_MIN, INT_MAX), 900);
    EXPECT_EQ(s->readInt("30MATCHLEVEL", 0, true, INT_MIN, INT_MAX), 12);
    // The list format on the store.
    EXPECT_STREQ(s->readString(saved::PASTCLUES, "", true).c_str(), "4;17;");
}

TEST_F(SavedProgressTest, DamagedValuesReadAsDefaultsAndStayStored) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Cy"));
    struct Case {
        const char* name;
        const char* stored;
        std::function<int()> read;
        int expected;
    };
    SavedProgress& s = *saved_;
    // Each stored text is out of format or out of range: letters, trailing text, overflow, a
    // negative score, 250 hints, level 61 past the last (60), volume above 255, a guilty number of
    // 9, a negative beat count or a broken list.
    const Case cases[] = {
        {"BestScore", "lots", [&] { return s.getBestScore(); }, 0},
        {"BestScore", "12abc", [&] { return s.getBestScore(); }, 0},
        {"BestScore", "99999999999", [&] { return s.getBestScore(); }, 0},
        {"BestScore", "-5", [&] { return s.getBestScore(); }, 0},
        {"BestScore", "", [&] { return s.getBestScore(); }, 0},
        {"LastHints", "250", [&] { return s.getLastHints(); }, 5},
        {"LastCompletedLevel", "61", [&] { return s.getLastCompletedLevel(); }, 0},
        {"LastCompletedLevel", "60", [&] { return s.getLastCompletedLevel(); }, 60},
        {"VOLUMEFX", "300", [&] { return s.getProfileVolumeFx(); }, 255},
        {"SAVEDGUILTY", "9", [&] { return s.getSavedGuilty(); }, -1},
        {"BEATGAME", "-2", [&] { return s.getBeatGame(); }, 0},
        {"PASTCLUES", "3;x;", [&] { return int(s.getPastClues().size()); }, 0},
        {"PASTCLUES", "3;4", [&] { return int(s.getPastClues().size()); }, 0},
        {"PASTCLUES", "3;;", [&] { return int(s.getPastClues().size()); }, 0},
        {"30MATCH", "junk", [&] { return s.getTrophyValue(3); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = \"" << c.stored << "\"");
        // Each case overwrites the key of any earlier case with the same name.
        rawString(c.name, c.stored);
        EXPECT_EQ(c.read(), c.expected);
        // Reading wrote nothing back.
        user_->open(String("Brisklane\\") + "Cy");
        // Reading the default leaves the damaged text in the store.
        EXPECT_STREQ(user_->getString(c.name, "?").c_str(), c.stored);
    }
    // A damaged trophy value still counts as earned: the key exists.
    EXPECT_TRUE(s.isTrophyEarned(3));
    // A stored name that could reach another key is no profile.
    user_->open("Brisklane\\");
    // A backslash would let the name reach another key under the game key.
    user_->setString(saved::LASTPROFILE, "a\\b");
    EXPECT_EQ(s.getLastProfile().length(), 0);
}

TEST_F(SavedProgressTest, ListsParseOnlyTheirOwnFormat) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"", true, {}},
        {"3;", true, {3}},
        {"3;7;12;", true, {3, 7, 12}},
        {"-1;0;", true, {-1, 0}},
        {"3", false, {}},
        {";", false, {}},
        {"3;;", false, {}},
        {"a;", false, {}},
        {" 3;", false, {}},
        {"99999999999;", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled with 42 beforehand, to show that a failed parse leaves the vector as it was and a
        // good one replaces all its contents.
        std::vector<int> out{42};
        EXPECT_EQ(saved::parseList(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.values);
            // Formatting the parsed values gives back the input text exactly, so each accepted
            // list has one form.
            EXPECT_STREQ(saved::formatList(out).c_str(), c.text);
        } else {
            EXPECT_EQ(out, std::vector<int>{42});  // untouched
        }
    }
}

TEST_F(SavedProgressTest, BestValuesOnlyRise) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Dee"));
    EXPECT_TRUE(saved_->raiseBestScore(500, 3));
    // An equal score is no rise, so its different level is not stored either.
    EXPECT_FALSE(saved_->raiseBestScore(500, 4));
    EXPECT_FALSE(saved_->raiseBestScore(200, 5));
    EXPECT_EQ(saved_->getBestScore(), 500);
    EXPECT_EQ(saved_->getBestScoreLevel(), 3);
    EXPECT_TRUE(saved_->raiseBestWord(0, "ab"));  // above the default -1
    // A tie at 0 does not count as a rise.
    EXPECT_FALSE(saved_->raiseBestWord(0, "cd"));
    EXPECT_TRUE(saved_->raiseBestWord(60, "abc"));
    EXPECT_STREQ(saved_->getBestWord().c_str(), "abc");
}

TEST_F(SavedProgressTest, ProfilesAreSeparateKeysUnderTheGameKey) {
    // Empty, backslash and underscore names are refused, and none of them creates a profile.
    EXPECT_FALSE(saved_->makeProfileCurrent(""));
    EXPECT_FALSE(saved_->makeProfileCurrent("a\\b"));
    EXPECT_FALSE(saved_->makeProfileCurrent("x_y"));
    EXPECT_EQ(saved_->listProfiles().size(), 0u);

    ASSERT_TRUE(saved_->makeProfileCurrent("Zed"));
    saved_->setBestScore(10, 1);
    ASSERT_TRUE(saved_->makeProfileCurrent("amy"));
    saved_->setBestScore(20, 2);
    EXPECT_EQ(saved_->readInt(saved::LLL, -5, true, INT_MIN, INT_MAX), 0);
    // Another part of the program opening some other key changes nothing here.
    user_->open("SomethingElse");
    saved_->setProfile("Zed");
    EXPECT_EQ(saved_->getBestScore(), 10);
    // The last profile is amy, the one last made current; selecting Zed with setProfile does not
    // change it.
    EXPECT_STREQ(saved_->getLastProfile().c_str(), "amy");
    const std::vector<String> names = saved_->listProfiles();
    ASSERT_EQ(names.size(), 2u);
    // amy precedes Zed, which plain byte order would put first, since capitals sort before lower
    // case there.
    EXPECT_STREQ(names[0].c_str(), "amy");
    EXPECT_STREQ(names[1].c_str(), "Zed");

    saved_->deleteProfile("Zed");
    EXPECT_EQ(saved_->listProfiles().size(), 1u);
    // Deleting the current profile leaves none current.
    EXPECT_FALSE(saved_->hasProfile());
    // Without a profile, profile values read their defaults and writes go nowhere.
    saved_->setBestScore(999, 1);
    // The write without a profile stored nothing; amy's 20 comes back below.
    EXPECT_EQ(saved_->getBestScore(), 0);
    saved_->setProfile("amy");
    EXPECT_EQ(saved_->getBestScore(), 20);
    // The game's own values are untouched by profile writes of the same name.
    saved_->setProfileVolumeFx(3);
    EXPECT_EQ(saved_->getVolumeFx(), 255);
}

TEST_F(SavedProgressTest, TheVisitAddressIsAConfiguredWebAddressOrNothing) {
    const struct {
        const char* stored;  // nullptr: absent
        const char* read;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"https://games.example.org/brisklane", "https://games.example.org/brisklane"},
        {"HTTP://Example.org", "HTTP://Example.org"},
        {"https://", ""},
        {"ftp://example.org/", ""},
        {"example.org", ""},
        {"-e https://example.org/", ""},
        {"https://example.org/a b", ""},
        {"https://example.org/\tx", ""},
    };
    for (const auto& c : cases) {
        // A null value removes the key, so the absent case is tested as well.
        if (c.stored) saved_->writeString(saved::VISITURL, c.stored, false);
        else saved_->getStore()->remove(lang::String(saved::VISITURL));
        EXPECT_STREQ(saved_->getVisitUrl().c_str(), c.read) << (c.stored ? c.stored : "(absent)");
    }
    // A number stored under the key reads as no address.
    saved_->writeInt(saved::VISITURL, 7, false);
    EXPECT_STREQ(saved_->getVisitUrl().c_str(), "");
}

TEST_F(SavedProgressTest, TheLastCompletedLevelOnlyGoesUpSaveThroughTheEndOfTheGameOrANewProfile) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Max"));
    saved_->setLastCompletedLevel(5);
    // A stale level (a resumed case that lost its place, an old session)
    // never overwrites the progress.
    for (int lower : {4, 1, 0, -3}) {
        // Each lower level is ignored.
        saved_->setLastCompletedLevel(lower);
        EXPECT_EQ(saved_->getLastCompletedLevel(), 5) << lower;
    }
    saved_->setLastCompletedLevel(6);
    EXPECT_EQ(saved_->getLastCompletedLevel(), 6);
    saved_->setLastCompletedLevel(99);
    // 99 is stored as 60, the highest level number.
    EXPECT_EQ(saved_->getLastCompletedLevel(), 60);
    // A damaged stored value reads as 0, so any real level replaces it.
    saved_->writeString(saved::LAST_COMPLETED_LEVEL, "12x", true);
    saved_->setLastCompletedLevel(3);
    EXPECT_EQ(saved_->getLastCompletedLevel(), 3);

    // The end of the game starts again from level 0, and play goes up from there.
    saved_->resetAfterGame();
    EXPECT_EQ(saved_->getLastCompletedLevel(), 0);
    saved_->setLastCompletedLevel(1);
    EXPECT_EQ(saved_->getLastCompletedLevel(), 1);

    // A profile deleted and made anew starts at 0.
    saved_->deleteProfile("Max");
    ASSERT_TRUE(saved_->makeProfileCurrent("Max"));
    // The new profile does not inherit the deleted one's level.
    EXPECT_EQ(saved_->getLastCompletedLevel(), 0);
    saved_->setLastCompletedLevel(2);
    EXPECT_EQ(saved_->getLastCompletedLevel(), 2);
}

TEST_F(SavedProgressTest, TheEndOfTheGameKeepsTrophiesAndBestValues) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Eve"));
    saved_->setBestScore(5000, 59);
    saved_->setTrophyValue(1, 15);
    saved_->setTrophyValue(6, 1);
    saved_->setCompletedGame(321);
    saved_->setLastCompletedLevel(60);
    saved_->appendPastClue(2);
    saved_->appendPastSuspect(5);
    saved_->saveCase({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 2);
    // The profile started with no beaten game, so the reset counts one.
    saved_->resetAfterGame();
    // Level, clue and suspect lists and the open case go; best score, trophies and the completed
    // count stay.
    EXPECT_EQ(saved_->getLastCompletedLevel(), 0);
    EXPECT_TRUE(saved_->getPastClues().empty());
    EXPECT_TRUE(saved_->getPastSuspects().empty());
    EXPECT_TRUE(saved_->getCurrentClues().empty());
    EXPECT_FALSE(saved_->hasOpenCase());
    EXPECT_EQ(saved_->getSavedGuilty(), -1);
    EXPECT_EQ(saved_->getBestScore(), 5000);
    EXPECT_EQ(saved_->getBeatGame(), 1);
    EXPECT_EQ(saved_->getCompletedGame(), 321);
    EXPECT_TRUE(saved_->isTrophyEarned(1));

    // The raid clears the case and the clues, but not the thieves caught.
    saved_->appendPastClue(2);
    saved_->appendPastSuspect(5);
    saved_->saveCase({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 2);
    // Called after a new clue, suspect and case, to show what it clears and what it keeps.
    saved_->startRaid();
    EXPECT_FALSE(saved_->hasOpenCase());
    EXPECT_TRUE(saved_->getPastClues().empty());
    EXPECT_EQ(saved_->getPastSuspects(), std::vector<int>{5});
    EXPECT_EQ(saved_->getSavedGuilty(), -1);
}

// Progress only goes forward: a stale write (an older copy of the game, a
// value read as its default) never replaces a newer one; only the end of the
// game and deleting the profile lower it.
TEST_F(SavedProgressTest, ProgressOnlyGoesForward) {
    ASSERT_TRUE(saved_->makeProfileCurrent("Ann"));
    saved_->setLastCompletedLevel(12);
    saved_->raiseBestScore(9000, 11);
    saved_->raiseBestWord(700, "abcde");
    saved_->setTrophyValue(3, 33);
    saved_->setTilesTurned(400);
    saved_->addBeatGame();

    struct Stale {
        const char* what;
        std::function<void()> write;
    };
    // Two of these go through the raw writeInt, so the guard holds there too for these keys.
    const Stale stale[] = {
        {"level", [&] { saved_->setLastCompletedLevel(5); }},
        {"best score", [&] { saved_->raiseBestScore(100, 2); }},
        {"best score through the raw write", [&] { saved_->writeInt(saved::BEST_SCORE, 5, true); }},
        {"best chain", [&] { saved_->raiseBestWord(10, "ab"); }},
        {"trophy", [&] { saved_->setTrophyValue(3, 0); }},
        {"tiles", [&] { saved_->setTilesTurned(3); }},
        {"beaten", [&] { saved_->writeInt(saved::BEATGAME, 0, true); }},
    };
    for (const Stale& s : stale) {
        s.write();
        SCOPED_TRACE(s.what);
        // Reopening checks what is stored, not only what the current object holds.
        reopen();
        EXPECT_EQ(saved_->getLastCompletedLevel(), 12);
        EXPECT_EQ(saved_->getBestScore(), 9000);
        EXPECT_EQ(saved_->getBestScoreLevel(), 11);
        EXPECT_EQ(saved_->getBestWordScore(), 700);
        EXPECT_STREQ(saved_->getBestWord().c_str(), "abcde");
        EXPECT_EQ(saved_->getTrophyValue(3), 33);
        EXPECT_EQ(saved_->getTilesTurned(), 400);
        EXPECT_EQ(saved_->getBeatGame(), 1);
    }
    // Going forward still works, and the end of the game lowers the level.
    saved_->setLastCompletedLevel(13);
    EXPECT_EQ(saved_->getLastCompletedLevel(), 13);
    saved_->resetAfterGame();
    EXPECT_EQ(saved_->getLastCompletedLevel(), 0);
    EXPECT_EQ(saved_->getBestScore(), 9000);
}

// A level won on a disk that refuses writes: every write says so, the game
// reads back what it won, and the next save point writes it all.
TEST_F(SavedProgressTest, WritesTheDiskRefusesAreReportedKeptAndWrittenLater) {
    faultvfs::install();
    reopen();  // a connection made through the fault layer
    // Three write errors, each tried on a profile reset to the same start.
    for (int rc : {SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR}) {
        SCOPED_TRACE(rc);
        ASSERT_TRUE(saved_->makeProfileCurrent("Ann"));
        // Lowers the previous round's level and clears its clue; its best score of 2500 stays, so
        // later rounds find no rise.
        saved_->resetAfterGame();
        ASSERT_TRUE(saved_->setLastCompletedLevel(3));
        {
            faultvfs::ScopedWriteFault fault(rc);
            EXPECT_FALSE(saved_->setLastCompletedLevel(4));
            EXPECT_FALSE(saved_->appendPastClue(7));
            // Passes if the raise reports failure, or reports success while the User still holds
            // unsaved data.
            EXPECT_FALSE(saved_->raiseBestScore(2500, 3) && !user_->hasUnsaved());
            // Values written during the fault still read back from memory.
            EXPECT_EQ(saved_->getLastCompletedLevel(), 4);
            EXPECT_EQ(saved_->getPastClues(), std::vector<int>{7});
            // One notice per fault, taken once.
            const auto notice = user_->takeNotice();
            ASSERT_TRUE(notice.has_value());
            EXPECT_FALSE(user_->takeNotice().has_value());  // told once
        }
        // With the fault lifted, this write also stores the values held back.
        EXPECT_TRUE(saved_->setAllowances(5, 5));  // the next save point
        reopen();
        EXPECT_EQ(saved_->getLastCompletedLevel(), 4);
        EXPECT_EQ(saved_->getPastClues(), std::vector<int>{7});
        // At least 2500, since an earlier round's score may already be stored.
        EXPECT_GE(saved_->getBestScore(), 2500);
    }
}

}  // namespace
