// The game canvas on the real data pack, without threads: the render
// thread's tick and the input thread's commands are called directly.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SDL.h>

#include "platform/Window.h"
#include "game/board/BoardCursor.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include "platform/Input.h"
#include <filesystem>
#include <string>

#include "FaultVfs.h"
#include "game/board/BoardView.h"
#include "game/board/JewelSprite.h"
#include "game/board/TileSprite.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "media/PictureDecoder.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "game/trophies/LevelComplete.h"
#include "game/trophies/TrophyRoom.h"
#include "game/trophies/TrophyShelf.h"
#include "game/detective/CaseRules.h"
#include "game/detective/MetaSprite.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "game/menu/ChoosePlayer.h"
#include "media/AudioClip.h"
#include "sprites/SparkleSprite.h"
#include "sprites/MagnifySprite.h"
#include "lang/Object.h"
#include "media/ResourceFile.h"
#include "sprites/Event.h"
#include "settings/User.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/Sprite.h"
#include "Events.h"
#include "Pictures.h"
#include "Requires.h"
#include "ScopedEnv.h"
#include "TempDir.h"

namespace {

const std::string kPack = std::string(BRISKLANE_BUILD_DIR) + "/Brisklane.bin";

class CanvasFlow : public ::testing::Test {
protected:
    void SetUp() override {
        BRISKLANE_REQUIRE_BUILT(std::filesystem::exists(kPack), "no pack at " << kPack);
        faultvfs::install();  // lets nothing fail until a test asks
        faultvfs::clear();
        ResourceFile::addResourceFile(kPack.c_str());
        store_ = new User((dir_ / "settings.db").string());
        if (withProfile()) {
            SavedProgress p(store_);
            ASSERT_TRUE(p.makeProfileCurrent(lang::String("TESTER")));
            p.setLastProfile(lang::String("TESTER"));
        }
        canvas_ = makeCanvas();
        canvas_->setup(std::string(BRISKLANE_BUILD_DIR).c_str(), store_, "+datfile", -1);
        ASSERT_TRUE(canvas_->prepare());
        ASSERT_TRUE(canvas_->loadResources());
    }
    void TearDown() override {
        faultvfs::clear();
        if (canvas_) canvas_->release();
        if (store_) store_->release();
        ResourceFile::releaseAll();
    }

    virtual bool withProfile() const { return true; }
    virtual SkeletonCanvas* makeCanvas() { return new SkeletonCanvas(); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) canvas_->tick();
    }
    void command(const char* name) { canvas_->handleCommand(nullptr, lang::String(name)); }
    bool shown(const char* name) {
        Sprite* s = canvas_->findSprite(lang::String(name));
        return s && s->isVisible();
    }
    int saved(const char* name, int def) {
        SavedProgress p(store_);
        if (!p.setProfile(canvas_->profileName())) return def;
        return p.readInt(name, def, true, INT32_MIN, INT32_MAX);
    }
    // A click as the input thread delivers it: routed, then its command run.
    void click(int x, int y) {
        for (int id : {Event::MOUSE_DOWN, Event::MOUSE_UP}) {
            lang::ScopedRef<Event> e = testsupport::newEvent(id, x, y);
            lang::Object* receiver = nullptr;
            lang::String name;
            const bool produced = id == Event::MOUSE_DOWN ? canvas_->routePress(e.get(), receiver, name)
                                                          : canvas_->routeRelease(e.get(), receiver, name);
            if (produced) canvas_->handleCommand(receiver, name);
            if (receiver) receiver->release();
        }
    }
    // Clicks a dialog's child button at its centre.
    void clickChild(const char* dialogName, const char* child) {
        auto* d = static_cast<DialogSprite*>(canvas_->findSprite(lang::String(dialogName)));
        ASSERT_NE(d, nullptr);
        Sprite* b = d->findChild(child);
        ASSERT_NE(b, nullptr) << child;
        const lang::Rectangle r = b->getBounds();
        click(d->getX() + r.x + r.width / 2, d->getY() + r.y + r.height / 2);
    }
    // Plays the level start through its intro; on the first level the
    // opening comic (two pages) is closed.
    void startGame() {
        command("bstart1");  // any case but "ShowFalse"
        ASSERT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
        ticks(80);
        for (int page = 0; page < 2 && shown("Tutorial"); ++page) {
            clickChild("Tutorial", "CloseTutorial");
            ticks(15);
        }
        ASSERT_FALSE(shown("Tutorial"));
    }

    // Closes the program and starts it again on the same settings.
    void restart() {
        canvas_->release();
        canvas_ = makeCanvas();
        canvas_->setup(std::string(BRISKLANE_BUILD_DIR).c_str(), store_, "+datfile", -1);
        ASSERT_TRUE(canvas_->prepare());
        ASSERT_TRUE(canvas_->loadResources());
    }
    // Ends the level being played as won and closes the trophy pop-ups
    // until the level-complete screen shows.
    void winLevel() {
        canvas_->board().setLevelWonCountdown(1);
        for (int i = 0; i < 300 && !shown("LevelComplete"); ++i) {
            if (canvas_->trophyShelf()->isPopupVisible()) command("TrophyClose");
            ticks(1);
        }
        ASSERT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
        ASSERT_TRUE(shown("LevelComplete"));
    }
    void setProfileValue(const char* profile, const char* name, int value) {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String(profile)));
        p.writeInt(name, value, true);
    }
    // TESTER (fx 200, music 40) is playing; OTHER (fx 30, music 210) waits.
    void twoPlayersWithTheirOwnVolumes() {
        setProfileValue("TESTER", saved::VOLUMEFX, 200);
        setProfileValue("TESTER", saved::VOLUMEMUSIC, 40);
        {
            SavedProgress p(store_);
            ASSERT_TRUE(p.makeProfileCurrent(lang::String("OTHER")));
            p.setLastProfile(lang::String("TESTER"));
        }
        setProfileValue("OTHER", saved::VOLUMEFX, 30);
        setProfileValue("OTHER", saved::VOLUMEMUSIC, 210);
    }
    int profileValue(const char* profile, const char* name, int def) {
        SavedProgress p(store_);
        if (!p.setProfile(lang::String(profile))) return def;
        return p.readInt(name, def, true, INT32_MIN, INT32_MAX);
    }

    testsupport::TempDir temp_{"canvasflow"};
    const std::filesystem::path dir_ = temp_.path();
    testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.c_str()};
    User* store_ = nullptr;
    SkeletonCanvas* canvas_ = nullptr;
};

class CanvasFirstRun : public CanvasFlow {
protected:
    bool withProfile() const override { return false; }
};

TEST_F(CanvasFirstRun, LoadingEndsInTheMenuWithTheChooserForTheFirstPlayer) {
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    EXPECT_EQ(canvas_->previousState(), flow::STATE_STARTUP);
    EXPECT_EQ(canvas_->profileName().length(), 0);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_TRUE(shown("ChoosePlayer"));
    EXPECT_TRUE(shown("Dim"));
    EXPECT_FALSE(shown("Thief"));
    // Typing a name and confirming it makes the first profile.
    auto* chooser = static_cast<DialogSprite*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    for (char c : std::string("Ada")) chooser->onKey(c);
    command("bEnterNewName");
    EXPECT_STREQ(canvas_->profileName().c_str(), "ADA");
    EXPECT_FALSE(shown("ChoosePlayer"));
    EXPECT_TRUE(shown("MainMenu"));
    SavedProgress p(store_);
    EXPECT_STREQ(p.getLastProfile().c_str(), "ADA");
}

TEST_F(CanvasFlow, LoadingEndsInTheMenuOfTheLastProfile) {
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    EXPECT_STREQ(canvas_->profileName().c_str(), "TESTER");
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("ChoosePlayer"));
}

TEST_F(CanvasFlow, StartingPlaysTheFirstLevelAndTheThiefRuns) {
    startGame();
    EXPECT_EQ(canvas_->level(), 0);
    EXPECT_FALSE(shown("MainMenu"));
    EXPECT_TRUE(shown("Thief"));
    EXPECT_TRUE(shown("bgOverlay"));
    EXPECT_STREQ(canvas_->musicName().c_str(), "+music1");
    // Closing the opening comic showed the board.
    int shownTiles = 0;
    for (int cell = 0; cell < board::CELL_COUNT; ++cell) shownTiles += canvas_->board().isTileVisible(cell);
    EXPECT_GT(shownTiles, 20);
    const int before = canvas_->race().timeLeft();
    ticks(200);
    EXPECT_LT(canvas_->race().timeLeft(), before);
}

TEST_F(CanvasFlow, WinningALevelSavesTheNextLevel) {
    startGame();
    canvas_->board().setLevelWonCountdown(1);
    ticks(2);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 1);
    // A quick win earns the speed trophy; its pop-up comes first.
    EXPECT_TRUE(canvas_->trophyShelf()->isPopupPending());
    for (int i = 0; i < 100 && !shown("LevelComplete"); ++i) {
        if (canvas_->trophyShelf()->isPopupVisible()) command("TrophyClose");
        ticks(1);
    }
    EXPECT_TRUE(shown("LevelComplete"));
    EXPECT_TRUE(shown("LevelCompleteBlack"));
    EXPECT_FALSE(shown("bgBlackOut"));
}

TEST_F(CanvasFlow, RunningOutOfTimeEndsInTheEscapeAndTheGameOverDialog) {
    startGame();
    canvas_->race().setTimeLeft(0);
    ticks(41);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_LEVEL_LOST);
    ticks(60);
    EXPECT_TRUE(shown("GameOver"));
    command("OverMenu");
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    EXPECT_TRUE(shown("MainMenu"));
}

TEST_F(CanvasFlow, LosingTheWindowPausesPlayBehindTheExitDialog) {
    startGame();
    canvas_->windowDeactivated();
    ticks(1);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PAUSED);
    EXPECT_TRUE(shown("ExitDialog"));
    const int time = canvas_->race().timeLeft();
    ticks(100);
    EXPECT_EQ(canvas_->race().timeLeft(), time);
    command("EndGame");
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
}

TEST_F(CanvasFlow, TheScreensaverIsHeldOffOnlyWhileALevelIsPlayed) {
    platform::WindowOptions options;
    options.title = "screensaver";
    options.visible = false;
    auto window = platform::Window::create(options);  // starts video: the screensaver state is real
    ASSERT_TRUE(window);
    ticks(2);
    EXPECT_TRUE(platform::isScreenSaverAllowed()) << "menu";
    command("bstart1");
    ticks(80);
    ASSERT_TRUE(shown("Tutorial"));
    EXPECT_TRUE(platform::isScreenSaverAllowed()) << "opening comic";
    for (int page = 0; page < 2 && shown("Tutorial"); ++page) {
        clickChild("Tutorial", "CloseTutorial");
        ticks(15);
    }
    ASSERT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
    EXPECT_FALSE(platform::isScreenSaverAllowed()) << "playing";
    canvas_->windowDeactivated();
    ticks(2);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_PAUSED);
    EXPECT_TRUE(platform::isScreenSaverAllowed()) << "paused";
    command("EndGame");
    ticks(2);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    EXPECT_TRUE(platform::isScreenSaverAllowed()) << "back in the menu";
}

TEST_F(CanvasFlow, ShowFalseMatchesOnlyInItsExactCase) {
    Sprite* level = canvas_->findSprite(lang::String("Level"));
    ASSERT_NE(level, nullptr);
    level->setVisible(true);
    canvas_->handleCommand(level, lang::String("showfalse"));
    EXPECT_TRUE(level->isVisible());
    canvas_->handleCommand(level, lang::String("ShowFalse"));
    EXPECT_FALSE(level->isVisible());
}

// A save the disk refuses: the player is told once, in the notice dialog, and
// never in the middle of a level; what was won is kept and written once the
// disk takes it again.
TEST_F(CanvasFlow, ASaveTheDiskRefusesIsToldOnceOutsidePlayAndWrittenLater) {
    faultvfs::failWrites(SQLITE_FULL);
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        EXPECT_FALSE(p.setLastCompletedLevel(3));
    }
    ticks(2);
    ASSERT_TRUE(shown("Notice"));
    EXPECT_TRUE(shown("NoticeDim"));
    auto* notice = static_cast<DialogSprite*>(canvas_->findSprite(lang::String("Notice")));
    auto* text = static_cast<NewFontSprite*>(notice->findChild("NoticeText"));
    EXPECT_NE(text->getText().indexOf("settings.db"), -1) << text->getText().c_str();
    clickChild("Notice", "NoticeClose");
    ticks(2);
    EXPECT_FALSE(shown("Notice"));
    EXPECT_FALSE(shown("NoticeDim"));
    EXPECT_EQ(saved("LastCompletedLevel", 0), 3);  // the game goes on with it
    // Told once: more refused writes, no second notice.
    startGame();
    faultvfs::failWrites(SQLITE_IOERR);
    {
        SavedProgress p(store_);
        p.setProfile(lang::String("TESTER"));
        p.setTilesTurned(50);
    }
    ticks(5);
    EXPECT_FALSE(shown("Notice")) << "a notice in the middle of a level";
    command("Quit");
    command("EndGame");
    ticks(2);
    EXPECT_TRUE(shown("Notice"));  // a new kind of problem, now that the level is left
    faultvfs::clear();
    canvas_->release();  // the game ends: the kept values reach the file
    canvas_ = nullptr;
    store_->release();
    store_ = new User((dir_ / "settings.db").string());
    SavedProgress p(store_);
    p.setProfile(lang::String("TESTER"));
    EXPECT_EQ(p.getLastCompletedLevel(), 3);
    EXPECT_EQ(p.getTilesTurned(), 50);
}

// Deleting the profile being played makes the chooser's next name current:
// nothing is written under the deleted name again, and "LASTPROFILE" follows.
TEST_F(CanvasFlow, DeletingTheProfileBeingPlayedSwitchesToAnother) {
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.makeProfileCurrent(lang::String("BOB")));
        ASSERT_TRUE(p.makeProfileCurrent(lang::String("TESTER")));
    }
    command("ChangeProfile");
    ASSERT_TRUE(shown("ChoosePlayer"));
    ticks(20);
    clickChild("ChoosePlayer", "DeletePlayer");
    EXPECT_STREQ(canvas_->profileName().c_str(), "BOB");
    canvas_->release();  // teardown writes the settings of the current profile
    canvas_ = nullptr;
    SavedProgress p(store_);
    EXPECT_STREQ(p.getLastProfile().c_str(), "BOB");
    const std::vector<lang::String> left = p.listProfiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_STREQ(left[0].c_str(), "BOB");
}

TEST_F(CanvasFlow, TeardownWritesTheSettings) {
    canvas_->release();
    canvas_ = nullptr;
    SavedProgress p(store_);
    EXPECT_EQ(p.getNormalExit(0), 1);
}

}  // namespace

namespace {

struct ContinueCase {
    int finished;  // the level just won
    const char* opens;  // the screen "ContinueLevel" shows, or "" for the next level
};

class CanvasContinue : public CanvasFlow, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(CanvasContinue, LeadsToTheDetectiveTheCaptureScreenOrTheNextLevel) {
    const ContinueCase& c = GetParam();
    canvas_->setupLevel(c.finished, false);
    command("ContinueLevel");
    if (*c.opens) {
        EXPECT_TRUE(shown(c.opens));
        EXPECT_EQ(canvas_->level(), c.finished);
    } else {
        EXPECT_EQ(canvas_->level(), c.finished + 1);
        EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
        EXPECT_FALSE(shown("MetaDialog"));
        EXPECT_FALSE(shown("TopTen"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CanvasContinue,
                         ::testing::Values(ContinueCase{4, "MetaDialog"}, ContinueCase{5, "TopTen"},
                                           ContinueCase{6, ""}, ContinueCase{10, "MetaDialog"},
                                           ContinueCase{11, "TopTen"}, ContinueCase{0, ""}),
                         [](const ::testing::TestParamInfo<ContinueCase>& info) {
                             return "AfterLevel" + std::to_string(info.param.finished);
                         });

TEST_F(CanvasFlow, TheLevelNumberSkipsVaultLevels) {
    for (auto [level, shownNumber] : {std::pair{0, 1}, {6, 6}, {12, 11}, {58, 50}}) {
        canvas_->setupLevel(level, true);
        auto* n = static_cast<NumberSprite*>(canvas_->findSprite(lang::String("Level")));
        EXPECT_EQ(n->getValue(), shownNumber) << "level " << level;
        EXPECT_TRUE(n->isVisible());
    }
    canvas_->setupLevel(11, true);
    EXPECT_FALSE(shown("Level"));
    EXPECT_TRUE(shown("WantedPoster"));
    EXPECT_STREQ(canvas_->musicName().c_str(), "+musicBoss");
}

TEST_F(CanvasFlow, StartingKeepsTheBestScoreOnlyForAResumedOrCompletedGame) {
    struct Case {
        int lastCompleted, completedGame, expectedScore, expectedLevel;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 1, 5000, 0}, Case{3, 0, 5000, 3}}) {
        {
            SavedProgress p(store_);
            ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
            p.setBestScore(5000, 2);
            p.setLastCompletedLevel(c.lastCompleted);
            p.writeInt(saved::COMPLETEDGAME, c.completedGame, true);
        }
        command("EndGame");
        command("bStart1");
        EXPECT_EQ(canvas_->score(), c.expectedScore) << c.lastCompleted << "/" << c.completedGame;
        EXPECT_EQ(canvas_->level(), c.expectedLevel);
    }
}

TEST_F(CanvasFlow, StartingAfterTheLastLevelEndsTheGame) {
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        p.setLastCompletedLevel(60);
        p.appendPastClue(3);
        p.addBeatGame();
    }
    command("bStart1");
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 0);
    EXPECT_EQ(saved(saved::BEATGAME, -1), 1);
    SavedProgress p(store_);
    ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
    EXPECT_TRUE(p.getPastClues().empty());
}

TEST_F(CanvasFlow, AVaultLevelWithACaseOpenStartsOnTheDetectiveScreen) {
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        p.saveCase({1, 2, 3, 4, 5}, {2, 4, 6, 8, 10, 13}, 2);
    }
    canvas_->setupLevel(11, true);
    EXPECT_TRUE(shown("MetaDialog"));
    EXPECT_NE(canvas_->gameState(), flow::STATE_PLAYING);
    EXPECT_STREQ(canvas_->musicName().c_str(), "+musicFinger");
}

TEST_F(CanvasFlow, APauseRequestWhileTheLevelIsWonWaitsForTheNextState) {
    startGame();
    canvas_->board().setLevelWonCountdown(1);
    ticks(2);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
    canvas_->windowDeactivated();
    ticks(3);
    EXPECT_TRUE(canvas_->isPauseRequested());
    canvas_->windowActivated();
    EXPECT_FALSE(canvas_->isPauseRequested());
}

TEST_F(CanvasFlow, AShuffleCostsTimeAndNeedsThePlayingState) {
    command("Shuffle");  // in the menu: nothing
    EXPECT_EQ(canvas_->gameState(), flow::STATE_MENU);
    startGame();
    const int before = canvas_->race().timeLeft();
    command("shuffle");
    EXPECT_EQ(canvas_->race().timeLeft(), before - flow::SHUFFLE_COST);
}

}  // namespace

namespace {

// Every character a profile name may hold, in names of at most eight.
std::vector<std::string> allowedNames() {
    std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
    for (int c = 192; c <= 255; ++c) chars += static_cast<char>(lang::toUpperCp1252(static_cast<unsigned char>(c)));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < chars.size(); i += 8) names.push_back("X" + chars.substr(i, 7));
    return names;
}

TEST_F(CanvasFlow, ProfilesNamedWithEveryAllowedCharacterKeepTheirProgress) {
    for (const std::string& n : allowedNames()) {
        const lang::String name(n.c_str());
        SCOPED_TRACE(n);
        {
            SavedProgress p(store_);
            ASSERT_TRUE(p.makeProfileCurrent(name));
            p.setLastProfile(name);
        }
        canvas_->release();
        canvas_ = makeCanvas();
        canvas_->setup(std::string(BRISKLANE_BUILD_DIR).c_str(), store_, "+datfile", -1);
        ASSERT_TRUE(canvas_->prepare());
        ASSERT_TRUE(canvas_->loadResources());
        ASSERT_TRUE(canvas_->profileName().equals(name));
        command("bStart1");
        canvas_->setScore(1234);
        command("Quit");  // the pause dialog records the best score
        command("EndGame");
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(name));
        EXPECT_EQ(p.getBestScore(), 1234);
    }
    SavedProgress p(store_);
    std::string listed;
    for (const lang::String& s : p.listProfiles()) listed += std::string(s.c_str()) + "|";
    for (const std::string& n : allowedNames()) EXPECT_NE(listed.find(n + "|"), std::string::npos) << n;
}

TEST_F(CanvasFlow, AWonLevelIsStoredAtOnceSoAKilledGameKeepsIt) {
    startGame();
    canvas_->board().setLevelWonCountdown(1);
    ticks(2);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
    // Another connection to the same file sees it while the game still runs,
    // as a new process would after this one was killed.
    lang::ScopedRef<User> other(new User((dir_ / "settings.db").string()));
    SavedProgress p(other.get());
    ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
    EXPECT_EQ(p.getLastCompletedLevel(), 1);
}

}  // namespace

namespace {

// The case before a vault level, left with "Main menu" and taken up again
// after a restart or a change of player, leads to the vault level.
class CanvasResumedCase : public CanvasFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(CanvasResumedCase, TheRaidStartsTheVaultLevelWithTheScoreThePlayerHad) {
    const bool changeProfile = GetParam();
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        p.setLastCompletedLevel(4);
        p.setBestScore(1000, 3);
        ASSERT_TRUE(p.makeProfileCurrent(lang::String("OTHER")));
        p.setLastProfile(lang::String("TESTER"));
    }
    command("bStart1");
    ASSERT_EQ(canvas_->level(), 4);
    ticks(80);
    winLevel();
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 5);
    command("ContinueLevel");
    ASSERT_TRUE(shown("MetaDialog"));
    auto* complete = static_cast<LevelComplete*>(canvas_->findSprite(lang::String("LevelComplete")));
    const int had = complete->getFinalScore();
    ASSERT_GT(had, 1000);
    command("MetaMenu");
    ASSERT_EQ(canvas_->gameState(), flow::STATE_MENU);
    ticks(40);

    if (changeProfile) {
        auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
        for (const char* name : {"OTHER", "TESTER"}) {
            command("ChangeProfile");
            chooser->setCurrent(lang::String(name));
            command("bChangeProfile");
            ASSERT_STREQ(canvas_->profileName().c_str(), name);
        }
    } else {
        restart();
    }
    command("bStart1");
    ASSERT_TRUE(shown("MetaDialog"));
    ticks(40);
    // Solved with hints, then the raid.
    for (int k = 0; k < 5; ++k) {
        clickChild("MetaDialog", "MetaHint");
        ticks(5);
    }
    auto* meta = static_cast<MetaSprite*>(canvas_->findSprite(lang::String("MetaDialog")));
    ASSERT_TRUE(meta->isSolvedShown());
    ticks(40);
    clickChild("MetaDialog", "MetaRaid");
    EXPECT_EQ(canvas_->level(), 5);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
    EXPECT_EQ(canvas_->score(), had);
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 5);
    ticks(80);
    winLevel();
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 6);
}

INSTANTIATE_TEST_SUITE_P(Resume, CanvasResumedCase, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AfterAChangeOfPlayer") : std::string("AfterARestart");
                         });

TEST_F(CanvasFlow, VolumesFollowTheCurrentProfile) {
    ASSERT_NO_FATAL_FAILURE(twoPlayersWithTheirOwnVolumes());
    auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    auto change = [&](const char* name) {
        command("ChangeProfile");
        chooser->setCurrent(lang::String(name));
        command("bChangeProfile");
        ASSERT_STREQ(canvas_->profileName().c_str(), name);
    };
    // The options were opened for TESTER.
    command("bMenuOptions");
    clickChild("Options", "bOptionsClose");
    EXPECT_EQ(canvas_->fxVolume(), 200);
    EXPECT_EQ(canvas_->musicVolume(), 40);

    change("OTHER");
    EXPECT_EQ(canvas_->fxVolume(), 30);
    EXPECT_EQ(canvas_->musicVolume(), 210);
    // Any dialog that closes copies the options' knobs back.
    command("CLOSED");
    EXPECT_EQ(canvas_->fxVolume(), 30);
    EXPECT_EQ(canvas_->musicVolume(), 210);
    command("bMenuOptions");
    clickChild("Options", "bOptionsClose");
    EXPECT_EQ(canvas_->fxVolume(), 30);
    EXPECT_EQ(canvas_->musicVolume(), 210);

    change("TESTER");
    command("CLOSED");
    EXPECT_EQ(canvas_->fxVolume(), 200);
    EXPECT_EQ(canvas_->musicVolume(), 40);
    change("OTHER");
    command("CLOSED");
    // Leaving writes each player's own volumes.
    canvas_->release();
    canvas_ = nullptr;
    EXPECT_EQ(profileValue("OTHER", saved::VOLUMEFX, -1), 30);
    EXPECT_EQ(profileValue("OTHER", saved::VOLUMEMUSIC, -1), 210);
    EXPECT_EQ(profileValue("TESTER", saved::VOLUMEFX, -1), 200);
    EXPECT_EQ(profileValue("TESTER", saved::VOLUMEMUSIC, -1), 40);
}

// The pointer resting on a menu button decodes the pictures of the screen it
// opens in the background: the screen then opens on those pixels; a screen
// left unopened frees them again after a while.
TEST_F(CanvasFlow, PointingAtAMenuButtonDecodesItsScreenAhead) {
    struct Case {
        const char* button;
        const char* screen;
        const char* close;
    };
    const Case cases[] = {{"bMenuOptions", "Options", "bOptionsClose"},
                          {"bMenuInstructions", "Instructions", "bInstructionsClose"},
                          {"bMenuTrophy", "TrophyRoom", "CloseTrophy"}};
    ticks(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* screen = static_cast<DialogSprite*>(canvas_->findSprite(lang::String(c.screen)));
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(screen->isVisible());
        // A picture of the screen that can be freed (it has a name to reload from).
        Image* picture = nullptr;
        lang::ScopedRef<lang::Enumeration> names(screen->getNameTable()->keys());
        while (lang::Object* key = names->nextElement()) {
            lang::Object* o = screen->getNameTable()->get(key);
            Image* img = o->isInstanceOf("Sprite") ? static_cast<Sprite*>(o)->getImage() : nullptr;
            if (img && img->name().length() > 0) picture = img;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->pixelsToRead(), nullptr) << "a hidden screen keeps no pixels";
        auto* menu = static_cast<DialogSprite*>(canvas_->findSprite(lang::String("MainMenu")));
        ASSERT_NE(menu, nullptr);
        auto* button = static_cast<ButtonSprite*>(menu->findChild(c.button));
        ASSERT_NE(button, nullptr);
        auto point = [&] {
            button->setState(ButtonSprite::STATE_HOVER);
            ticks(1);
            PictureDecoder::shared().drain();
        };

        point();
        ASSERT_NE(picture->pixelsToRead(), nullptr) << "not decoded while pointed at";
        button->setState(ButtonSprite::STATE_NORMAL);
        ticks(130);
        EXPECT_EQ(picture->pixelsToRead(), nullptr) << "kept although never opened";

        point();
        const std::uint32_t* ahead = picture->pixelsToRead();
        ASSERT_NE(ahead, nullptr);
        command(c.button);
        ticks(2);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(picture->pixelsToRead(), ahead) << "decoded again on opening";
        button->setState(ButtonSprite::STATE_NORMAL);
        ticks(10);
        clickChild(c.screen, c.close);
        ticks(20);
        EXPECT_FALSE(screen->isVisible());
    }
}

TEST_F(CanvasFlow, CancellingTheChooserAfterDeletingThePlayerTakesTheNextPlayersVolumes) {
    ASSERT_NO_FATAL_FAILURE(twoPlayersWithTheirOwnVolumes());
    command("bMenuOptions");
    clickChild("Options", "bOptionsClose");
    ASSERT_EQ(canvas_->fxVolume(), 200);
    command("ChangeProfile");
    {
        SavedProgress p(store_);
        p.deleteProfile(lang::String("TESTER"));
    }
    auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    chooser->setCurrent(lang::String("OTHER"));
    command("CancelChoose");
    ASSERT_STREQ(canvas_->profileName().c_str(), "OTHER");
    EXPECT_EQ(canvas_->fxVolume(), 30);
    EXPECT_EQ(canvas_->musicVolume(), 210);
    command("CLOSED");
    EXPECT_EQ(canvas_->fxVolume(), 30);
    EXPECT_EQ(canvas_->musicVolume(), 210);
}

// Every panel over the menu dims the menu behind it, darker than the pause
// dialog's dim over the board, and the dim goes with the panel.
TEST_F(CanvasFlow, ModalPanelsOverTheMenuDimWhatIsBehindThem) {
    Sprite* dim = canvas_->findSprite(lang::String("Dim"));
    ASSERT_NE(dim, nullptr);
    const struct {
        const char* open;
        const char* panel;
        const char* close;
    } panels[] = {{"bMenuTrophy", "TrophyRoom", "CloseTrophy"}, {"ChangeProfile", "ChoosePlayer", "CancelChoose"}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        command(p.open);
        EXPECT_TRUE(shown(p.panel));
        EXPECT_TRUE(dim->isVisible());
        EXPECT_GE(dim->getAlpha(), 100);
        // Above the menu, below the panel.
        EXPECT_GT(canvas_->depthOf(dim), canvas_->depthOf(canvas_->findSprite(lang::String("MainMenu"))));
        EXPECT_LT(canvas_->depthOf(dim), canvas_->depthOf(canvas_->findSprite(lang::String(p.panel))));
        command(p.close);
        EXPECT_FALSE(shown(p.panel));
        EXPECT_FALSE(dim->isVisible());
    }
    // The pause dialog keeps its lighter dim over the board.
    startGame();
    command("Quit");
    EXPECT_TRUE(dim->isVisible());
    EXPECT_EQ(dim->getAlpha(), 80);
}

TEST_F(CanvasFlow, AResolvedChainLightsTheGhostMeterThatSettlesFaint) {
    startGame();
    Sprite* ghost = canvas_->findSprite(lang::String("TreasureMeterGhost"));
    ASSERT_NE(ghost, nullptr);
    canvas_->board().host().chainAccepted();
    EXPECT_EQ(ghost->getAlpha(), 100);
    ticks(7);
    EXPECT_GT(ghost->getAlpha(), 30);
    EXPECT_LT(ghost->getAlpha(), 100);
    ticks(10);
    EXPECT_EQ(ghost->getAlpha(), 30);
}

TEST_F(CanvasFlow, TheTrophyPopUpOfAWonLevelKeepsItsSparkles) {
    startGame();
    canvas_->board().setLevelWonCountdown(1);
    ticks(2);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
    ASSERT_TRUE(canvas_->trophyShelf()->isPopupVisible());  // the speed trophy
    int sparkles = 0;
    for (int i = 0; i < canvas_->effectCount(); ++i) sparkles += canvas_->effectAt(i)->isInstanceOf("SparkleSprite");
    EXPECT_GE(sparkles, 10);
}

TEST_F(CanvasFlow, APressThatClosesATrophyPopUpDoesNotFireTheButtonBeneath) {
    startGame();
    for (const char* button : {"Shuffle", "Quit"}) {
        SCOPED_TRACE(button);
        canvas_->trophyShelf()->awardTrophy(1);
        for (int i = 0; i < 100; ++i) {
            ticks(1);
            if (canvas_->trophyShelf()->isPopupVisible() &&
                canvas_->trophyShelf()->popupCountdown() <= trophies::TrophyShelf::PRESS_CLOSE_COUNTDOWN)
                break;
        }
        ASSERT_TRUE(canvas_->trophyShelf()->isPopupVisible());
        const int time = canvas_->race().timeLeft();
        const lang::Rectangle r = canvas_->findSprite(lang::String(button))->getBounds();
        click(r.x + r.width / 2, r.y + r.height / 2);
        EXPECT_FALSE(canvas_->trophyShelf()->isPopupVisible());
        EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
        EXPECT_FALSE(shown("ExitDialog"));
        EXPECT_EQ(canvas_->race().timeLeft(), time);
        // The next press is the button's own.
        ticks(2);
    }
    const lang::Rectangle r = canvas_->findSprite(lang::String("Quit"))->getBounds();
    click(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PAUSED);
}

// At a level start every tile appears as a picture of itself that grows from
// a fifth to full size over 8 ticks, later for cells further from the top left.
TEST_F(CanvasFlow, ALevelStartRevealsEveryTileGrowingFromAFifth) {
    canvas_->setupLevel(6, true);
    board::Board& b = canvas_->board();
    std::vector<MagnifySprite*> pictures;
    for (int i = 0; i < canvas_->effectCount(); ++i)
        if (canvas_->effectAt(i)->isInstanceOf("MagnifySprite"))
            pictures.push_back(static_cast<MagnifySprite*>(canvas_->effectAt(i)));
    ASSERT_EQ(static_cast<int>(pictures.size()), b.tileCount());
    // The last picture belongs to the cell furthest from the top left.
    MagnifySprite* last = pictures.back();
    int lastCell = -1;
    for (int cell = 0; cell < board::CELL_COUNT; ++cell)
        if (b.tile(cell) != board::TILE_NONE) lastCell = cell;
    const int delay = board::cellRow(lastCell) + board::cellCol(lastCell);
    ASSERT_GT(delay, 10);
    EXPECT_EQ(last->getSource()->getWidth(), b.geometry().tileWidth);
    std::vector<double> scales;
    int hiddenTicks = 0;
    for (int t = 0; t < delay + 12; ++t) {
        ticks(1);
        if (!last->isVisible()) {
            ++hiddenTicks;
            continue;
        }
        if (scales.empty() || scales.back() < 100) {
            EXPECT_EQ(last->getAlpha(), 128) << t;
        }
        scales.push_back(last->getScale());
    }
    EXPECT_GE(hiddenTicks, delay - 1);
    ASSERT_GE(scales.size(), 9u);
    EXPECT_NEAR(scales.front(), 30, 10.5);  // one step past a fifth
    for (std::size_t i = 1; i < scales.size(); ++i) EXPECT_GE(scales[i], scales[i - 1]);
    EXPECT_EQ(scales[7], 100);
    EXPECT_LT(scales[6], 100);
    // Grown, the pictures fade away and leave the tiles.
    ticks(30);
    for (int i = 0; i < canvas_->effectCount(); ++i)
        EXPECT_FALSE(canvas_->effectAt(i)->isInstanceOf("MagnifySprite")) << i;
    auto* host = static_cast<board::BoardView*>(&b.host());
    EXPECT_TRUE(host->tileSprite(lastCell)->isVisible());
    EXPECT_EQ(host->tileSprite(lastCell)->getAlpha(), 128);
}

// Effects that follow a jewel keep following it when it falls.
TEST_F(CanvasFlow, CrystalEffectsFollowTheJewelWhenItFalls) {
    canvas_->setupLevel(6, true);
    ticks(40);
    board::Board& b = canvas_->board();
    // A column cell whose jewel can fall one row.
    int from = -1, to = -1;
    for (int cell = 0; cell + board::BOARD_COLS < board::CELL_COUNT && from < 0; ++cell) {
        const int below = cell + board::BOARD_COLS;
        if (b.tile(cell) == board::TILE_PLAIN && b.tile(below) == board::TILE_PLAIN &&
            b.jewel(cell) != board::JEWEL_EMPTY) {
            from = cell;
            to = below;
        }
    }
    ASSERT_GE(from, 0);
    const int before = canvas_->effectCount();
    b.host().crystalMade(from, 0);
    ASSERT_GT(canvas_->effectCount(), before);
    b.setJewel(to, board::JEWEL_EMPTY);
    b.dropJewel(board::cellRow(from), board::cellCol(from), board::cellRow(to), board::cellCol(to));
    auto* host = static_cast<board::BoardView*>(&b.host());
    Sprite* movedJewel = host->jewelSprite(to);
    Sprite* leftBehind = host->jewelSprite(from);
    int following = 0;
    for (int i = before; i < canvas_->effectCount(); ++i) {
        Sprite* e = canvas_->effectAt(i);
        Sprite* follow = nullptr;
        if (e->isInstanceOf("SparkleSprite")) follow = static_cast<SparkleSprite*>(e)->getFollow();
        if (e->isInstanceOf("MagnifySprite")) follow = static_cast<MagnifySprite*>(e)->getFollow();
        EXPECT_NE(follow, leftBehind) << i;
        following += follow == movedJewel;
    }
    EXPECT_GT(following, 1);
}

}  // namespace

namespace {

class CanvasWithSound : public CanvasFlow {
protected:
    void SetUp() override {
        ASSERT_TRUE(startSoundOffline());
        CanvasFlow::SetUp();
    }
    void TearDown() override {
        CanvasFlow::TearDown();
        stopSound();
    }
    // Heard: playing and not paused.
    bool musicPlaying() {
        AudioClip* m = canvas_->musicClip();
        return m && m->isPlaying() && !m->isPaused();
    }
};

TEST_F(CanvasWithSound, MusicStaysPausedWhileTheWindowIsInactive) {
    ticks(2);
    ASSERT_TRUE(musicPlaying());
    // In the menu.
    canvas_->windowDeactivated();
    for (int i = 0; i < 5; ++i) {
        ticks(1);
        EXPECT_FALSE(musicPlaying()) << i;
    }
    canvas_->windowActivated();
    ticks(1);
    EXPECT_TRUE(musicPlaying());

    // On the detective screen after a won level.
    canvas_->setupLevel(4, true);
    ticks(80);
    winLevel();
    command("ContinueLevel");
    ASSERT_TRUE(shown("MetaDialog"));
    ticks(2);
    ASSERT_TRUE(musicPlaying());
    canvas_->windowDeactivated();
    ticks(5);
    EXPECT_FALSE(musicPlaying());
    canvas_->windowActivated();
    ticks(1);
    EXPECT_TRUE(musicPlaying());

    // In a level the exit dialog keeps it paused until it is closed.
    command("MetaMenu");
    canvas_->setupLevel(6, true);
    ticks(80);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
    ASSERT_TRUE(musicPlaying());
    canvas_->windowDeactivated();
    ticks(5);
    EXPECT_FALSE(musicPlaying());
    canvas_->windowActivated();
    ticks(3);
    EXPECT_FALSE(musicPlaying());
    ASSERT_TRUE(shown("ExitDialog"));
}

}  // namespace

namespace {

// Where the player leaves the game after winning the level before a vault
// level, before pressing "ContinueLevel".
enum class QuitPoint { TrophyPopup, Results, ClueShown };

class CanvasEarned : public CanvasFlow, public ::testing::WithParamInterface<QuitPoint> {
protected:
    LevelComplete* screen() { return static_cast<LevelComplete*>(canvas_->findSprite(lang::String("LevelComplete"))); }
    bool continueShown() {
        Sprite* b = screen()->findChild("ContinueLevel");
        return b && b->isVisible();
    }
    // Closes pop-ups until the level-complete screen is up.
    void toResults() {
        for (int i = 0; i < 200 && !shown("LevelComplete"); ++i) {
            if (canvas_->trophyShelf()->isPopupVisible()) command("TrophyClose");
            ticks(1);
        }
        ASSERT_TRUE(shown("LevelComplete"));
    }
    // Presses the screen's "ContinueLevel" once it shows.
    void pressContinue() {
        for (int i = 0; i < 400 && !continueShown(); ++i) ticks(1);
        ASSERT_TRUE(continueShown());
        clickChild("LevelComplete", "ContinueLevel");
        ticks(1);
    }
    // Presses on (clue, comic strip) until the detective screen opens.
    void continueToTheCase() {
        for (int i = 0; i < 3 && !shown("MetaDialog"); ++i) pressContinue();
        EXPECT_TRUE(shown("MetaDialog"));
    }
};

struct Stored {
    int lastCompleted, best;
    std::vector<int> pastClues;
    int guilty;
    std::vector<int> suspects;
};

// What another connection sees, as the next process would after a kill.
Stored storedIn(const std::filesystem::path& file) {
    lang::ScopedRef<User> other(new User(file.string()));
    SavedProgress p(other.get());
    EXPECT_TRUE(p.setProfile(lang::String("TESTER")));
    return {p.getLastCompletedLevel(), p.getBestScore(), p.getPastClues(), p.getSavedGuilty(), p.getCurrentSuspects()};
}

TEST_P(CanvasEarned, TheClueTheScoreWithItsBonusAndTheCaseAreStoredWhenTheLevelIsWon) {
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        for (int clue : {1, 2, 3, 4}) p.appendPastClue(clue);
        p.setLastCompletedLevel(4);
        p.setBestScore(1000, 3);
    }
    command("bStart1");
    ASSERT_EQ(canvas_->level(), 4);
    ticks(80);
    ASSERT_EQ(canvas_->score(), 1000);  // the best score is the running score
    canvas_->setScore(1600);  // the level's chains
    canvas_->board().setLevelWonCountdown(1);
    ticks(2);
    ASSERT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON);
    ASSERT_TRUE(canvas_->trophyShelf()->isPopupPending());  // a quick win: the speed trophy
    if (GetParam() != QuitPoint::TrophyPopup) toResults();
    if (GetParam() == QuitPoint::ClueShown) pressContinue();

    const Stored at = storedIn(dir_ / "settings.db");
    EXPECT_EQ(at.lastCompleted, 5);
    ASSERT_EQ(at.pastClues.size(), 5u);
    EXPECT_GT(at.best, 1600) << "the bonus for the time left and the chains is counted in";
    EXPECT_GE(at.guilty, 0) << "the case of the coming vault level is open";
    EXPECT_EQ(at.suspects.size(), 6u);

    // Played on without quitting, the game ends on the same score, shows the
    // same clue and opens the same case.
    toResults();
    EXPECT_EQ(screen()->getClue(), at.pastClues.back());
    continueToTheCase();
    const Stored after = storedIn(dir_ / "settings.db");
    EXPECT_EQ(after.guilty, at.guilty);
    EXPECT_EQ(after.suspects, at.suspects);
    EXPECT_EQ(after.pastClues, at.pastClues);
    EXPECT_EQ(after.best, at.best);
    EXPECT_EQ(after.lastCompleted, at.lastCompleted);
    EXPECT_EQ(screen()->getFinalScore(), at.best) << "the score play goes on with";

    // Started again from that store, play resumes on that case with that score.
    canvas_->release();
    canvas_ = makeCanvas();
    canvas_->setup(std::string(BRISKLANE_BUILD_DIR).c_str(), store_, "+datfile", -1);
    ASSERT_TRUE(canvas_->prepare());
    ASSERT_TRUE(canvas_->loadResources());
    command("bStart1");
    EXPECT_TRUE(shown("MetaDialog")) << "the case is not skipped";
    EXPECT_EQ(canvas_->score(), at.best);
    const Stored resumed = storedIn(dir_ / "settings.db");
    EXPECT_EQ(resumed.guilty, at.guilty);
    EXPECT_EQ(resumed.suspects, at.suspects);
}

INSTANTIATE_TEST_SUITE_P(QuitPoints, CanvasEarned,
                         ::testing::Values(QuitPoint::TrophyPopup, QuitPoint::Results, QuitPoint::ClueShown),
                         [](const ::testing::TestParamInfo<QuitPoint>& info) {
                             switch (info.param) {
                             case QuitPoint::TrophyPopup: return std::string("UnderTheTrophyPopup");
                             case QuitPoint::Results: return std::string("OnTheResults");
                             default: return std::string("WithTheClueShown");
                             }
                         });

// ---------------------------------------------------------------- keyboard and pad

class CanvasKeys : public CanvasFlow {
protected:
    // A navigation key as the input thread routes it.
    void key(platform::Nav nav, bool pad = false) {
        lang::ScopedRef<Event> e = testsupport::newEvent(Event::KEY_DOWN, 0, 0, Event::NAV_KEY + static_cast<int>(nav),
                                                         pad ? Event::PAD_MASK : 0);
        lang::Object* receiver = nullptr;
        lang::String name;
        if (canvas_->routeKey(e.get(), receiver, name)) canvas_->handleCommand(receiver, name);
        if (receiver) receiver->release();
    }
    std::vector<std::string> order(std::string& owner) {
        lang::String o;
        std::vector<std::string> names;
        for (const lang::String& n : canvas_->focusOrder(o)) names.push_back(n.c_str());
        owner = o.c_str();
        return names;
    }
    std::string focus() { return std::string(canvas_->focusOwner().c_str()) + "/" + canvas_->focusName().c_str(); }
    // Steers the board cursor onto `cell` with arrow keys only.
    void steerTo(int cell) {
        for (int i = 0; i < 40 && canvas_->cursorCell() != cell; ++i) {
            const int at = canvas_->cursorCell();
            const int dc = board::cellCol(cell) - board::cellCol(at);
            if (dc != 0) key(dc > 0 ? platform::Nav::Right : platform::Nav::Left);
            else key(board::cellRow(cell) > board::cellRow(at) ? platform::Nav::Down : platform::Nav::Up);
        }
        ASSERT_EQ(canvas_->cursorCell(), cell);
    }
};

// Each screen: how it opens, its buttons in focus order, and whether cancel closes it.
TEST_F(CanvasKeys, EveryScreenHasItsFocusOrder) {
    using platform::Nav;
    const struct {
        const char* screen;
        bool inPlay;  // opened during a level
        const char* opener;  // the command that opens it (null: shown at start)
        std::vector<std::string> order;
        bool cancelCloses;
    } cases[] = {
        {"MainMenu",
         false,
         nullptr,
         {"bStart1", "bMenuOptions", "bMenuInstructions", "bMenuTrophy", "bUser", "bMenuExit", "ibMenuScores1"},
         false},
        {"Options", false, "bMenuOptions", {"butfxknob", "butmuknob", "fullscreenhotspot", "bOptionsClose"}, true},
        {"Instructions", false, "bMenuInstructions", {"bInstructionsNext", "bInstructionsClose"}, true},
        // (the trophy room walks by place: TheTrophyRoomIsWalkedByPlace)
        // (one profile: it cannot be deleted)
        {"ChoosePlayer", false, "bUser", {"bChangeProfile", "bAddPlayer", "CancelChoose"}, true},
        {"ExitDialog", true, "Quit", {"ExitClose", "bMenuOptions", "bMenuInstructions", "EndGame"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        restart();
        ticks(5);
        if (c.inPlay) startGame();
        if (c.opener) command(c.opener);
        ticks(30);
        ASSERT_TRUE(shown(c.screen));
        std::string owner;
        EXPECT_EQ(order(owner), c.order);
        EXPECT_EQ(owner, c.screen);
        // The first key shows the focus on the first button; down walks the order and wraps.
        key(Nav::Down);
        ticks(1);
        EXPECT_EQ(focus(), std::string(c.screen) + "/" + c.order[0]);
        EXPECT_TRUE(shown("FocusRing0"));
        for (size_t i = 1; i <= c.order.size(); ++i) {
            key(Nav::Down);
            EXPECT_EQ(canvas_->focusName().c_str(), c.order[i % c.order.size()]);
        }
        key(Nav::Up);
        EXPECT_EQ(canvas_->focusName().c_str(), c.order.back());
        // The mouse hides the ring; the focus stays for the next key.
        lang::ScopedRef<Event> move = testsupport::newEvent(Event::MOUSE_MOVE, 5, 5);
        lang::Object* receiver = nullptr;
        lang::String name;
        canvas_->routeMove(move.get(), receiver, name);
        if (receiver) receiver->release();
        ticks(1);
        EXPECT_FALSE(shown("FocusRing0"));
        key(Nav::Down);
        ticks(1);
        EXPECT_EQ(canvas_->focusName().c_str(), c.order.back()) << "the first key after the mouse only shows the ring";
        EXPECT_TRUE(shown("FocusRing0"));
        key(Nav::Cancel);
        ticks(30);
        EXPECT_EQ(shown(c.screen), !c.cancelCloses);
    }
}

TEST_F(CanvasKeys, ConfirmPressesTheFocusedButton) {
    using platform::Nav;
    ticks(5);
    key(Nav::Down);  // shows the focus on "bStart1"
    key(Nav::Down);  // "bMenuOptions"
    key(Nav::Confirm);
    ticks(30);
    EXPECT_TRUE(shown("Options"));
    // The knobs step with left and right.
    key(Nav::Down);  // the effects knob
    const int before = canvas_->fxVolume();
    key(Nav::Left);
    key(Nav::Left);
    key(Nav::Cancel);
    ticks(30);
    EXPECT_FALSE(shown("Options"));
    EXPECT_EQ(canvas_->fxVolume(), before - 64) << "two steps of a quarter of the travel";
    // Back in the menu the focus comes back on its first button; confirm starts the game.
    key(Nav::Down);
    EXPECT_EQ(focus(), "MainMenu/bStart1");
    key(Nav::Confirm);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
}

// Arrow keys steer the cursor over the board, confirm picks jewels as clicks
// do and on the last one submits the chain; cancel drops a chain; the mouse hides the cursor.
TEST_F(CanvasKeys, TheBoardIsPlayedWithKeys) {
    using platform::Nav;
    startGame();
    ticks(40);
    board::Board& b = canvas_->board();
    ASSERT_FALSE(canvas_->isCursorShown());
    key(Nav::Right);
    ASSERT_TRUE(canvas_->isCursorShown());
    const int first = canvas_->cursorCell();
    ASSERT_GE(first, 0);
    EXPECT_NE(b.tile(first), board::TILE_NONE);
    ticks(1);
    Sprite* cursor = canvas_->findSprite(lang::String("BoardCursor"));
    ASSERT_NE(cursor, nullptr);
    const board::BoardGeometry& g = b.geometry();
    EXPECT_EQ(cursor->getX(), g.cellX(board::cellRow(first), board::cellCol(first)) - 6);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 200 && b.isSettling(); ++i) ticks(1);
        ASSERT_TRUE(b.searchBoard(3));
        const std::vector<int> chain = b.foundChain();
        b.clearSearch();
        for (int cell : chain) {
            steerTo(cell);
            key(Nav::Confirm);
        }
        ASSERT_EQ(b.chainLength(), 3);
        if (round == 0) {
            key(Nav::Cancel);  // drops the chain
            EXPECT_EQ(b.chainLength(), 0);
            EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
            continue;
        }
        const int chains = b.chainsThisLevel();
        key(Nav::Confirm);  // on the last jewel: submits
        EXPECT_EQ(b.chainsThisLevel(), chains + 1);
    }
    // The mouse hides the cursor; the next key brings it back where it was, without a step.
    const int at = canvas_->cursorCell();
    lang::ScopedRef<Event> move = testsupport::newEvent(Event::MOUSE_MOVE, 5, 5);
    lang::Object* receiver = nullptr;
    lang::String name;
    canvas_->routeMove(move.get(), receiver, name);
    if (receiver) receiver->release();
    ticks(1);
    EXPECT_FALSE(canvas_->isCursorShown());
    EXPECT_LT(cursor->getX(), 0);
    key(Nav::Up, true);
    EXPECT_TRUE(canvas_->isCursorShown());
    EXPECT_EQ(canvas_->cursorCell(), at);
    // Pause opens the pause dialog, and pause there resumes.
    key(Nav::Pause, true);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PAUSED);
    ticks(30);
    EXPECT_TRUE(shown("ExitDialog"));
    key(Nav::Pause, true);
    ticks(30);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
}

TEST_F(CanvasKeys, ShuffleAndCollectKeys) {
    using platform::Nav;
    startGame();
    ticks(40);
    board::Board& b = canvas_->board();
    for (int i = 0; i < 200 && b.isSettling(); ++i) ticks(1);
    const int time = canvas_->race().timeLeft();
    key(Nav::Shuffle, true);
    EXPECT_LT(canvas_->race().timeLeft(), time) << "a shuffle costs time";
    for (int i = 0; i < 200 && b.isSettling(); ++i) ticks(1);
    ASSERT_TRUE(b.searchBoard(3));
    const std::vector<int> chain = b.foundChain();
    b.clearSearch();
    key(Nav::Down);
    for (int cell : chain) {
        steerTo(cell);
        key(Nav::Confirm);
    }
    ticks(1);
    const int chains = b.chainsThisLevel();
    key(Nav::Collect, true);  // the enter button
    EXPECT_EQ(b.chainsThisLevel(), chains + 1);
}

// ---------------------------------------------------------------- the detective screen with keys

std::string focusOf(SkeletonCanvas* canvas) {
    return std::string(canvas->focusOwner().c_str()) + "/" + canvas->focusName().c_str();
}

// Walks the focus down onto "OWNER/NAME" (the first key only shows the ring).
void walkFocus(SkeletonCanvas* canvas, const std::function<void(platform::Nav)>& send, const std::string& target) {
    auto ringShown = [&] {
        Sprite* ring = canvas->findSprite(lang::String("FocusRing0"));
        return ring && ring->isVisible();
    };
    for (int i = 0; i < 30 && !(ringShown() && focusOf(canvas) == target); ++i) send(platform::Nav::Down);
    ASSERT_EQ(focusOf(canvas), target);
    ASSERT_TRUE(ringShown());
}

// Plays the detective screen with navigation keys alone, sent through `send`.
class DetectiveKeys {
public:
    DetectiveKeys(SkeletonCanvas* canvas, std::function<void(platform::Nav)> send)
        : canvas_(canvas), send_(std::move(send)) {
        meta_ = static_cast<MetaSprite*>(canvas_->findSprite(lang::String("MetaDialog")));
    }
    MetaSprite* meta() const { return meta_; }
    std::string focus() const { return focusOf(canvas_); }
    void focusOn(const std::string& name) { walkFocus(canvas_, send_, "MetaDialog/" + name); }
    // Carries the card in hand over the suspect's picture: up or down to its
    // row, then along the row.
    void carryTo(int suspect) {
        for (int i = 0; i < 8 && meta_->carriedOver() != suspect; ++i) {
            const lang::Point at = meta_->pictureCentre(meta_->carriedOver()), to = meta_->pictureCentre(suspect);
            if (to.y != at.y) send_(to.y > at.y ? platform::Nav::Down : platform::Nav::Up);
            else send_(to.x > at.x ? platform::Nav::Right : platform::Nav::Left);
        }
        ASSERT_EQ(meta_->carriedOver(), suspect);
    }
    void lay(int card, int suspect) {
        focusOn("Card" + std::to_string(card + 1));
        send_(platform::Nav::Confirm);
        ASSERT_TRUE(meta_->isCarrying());
        carryTo(suspect);
        send_(platform::Nav::Confirm);
        ASSERT_FALSE(meta_->isCarrying());
        // (an innocent accused takes every card back)
        if (!meta_->isOopsShown()) {
            ASSERT_EQ(meta_->getMatchedClue(suspect), card);
        }
    }
    // The suspects but the thief, in screen order.
    std::vector<int> innocents() const {
        std::vector<int> out;
        for (int i = 0; i < detective::CASE_SUSPECTS; ++i)
            if (i != meta_->getCase().thief) out.push_back(i);
        return out;
    }

private:
    SkeletonCanvas* canvas_;
    std::function<void(platform::Nav)> send_;
    MetaSprite* meta_ = nullptr;
};

// A card is picked up, carried over the suspects with its bubble, sent home,
// laid, taken back off a suspect and laid again; five cards leave the thief
// alone and the raid button, which then has the focus, starts the raid.
TEST_F(CanvasKeys, TheDetectiveCaseIsSolvedWithKeys) {
    using platform::Nav;
    canvas_->setupLevel(4, false);
    command("ContinueLevel");
    ASSERT_TRUE(shown("MetaDialog"));
    ticks(40);
    DetectiveKeys play(canvas_, [&](Nav n) { key(n); });
    MetaSprite* meta = play.meta();
    ASSERT_NE(meta, nullptr);
    const int thief = meta->getCase().thief;
    const std::vector<int> innocents = play.innocents();

    play.focusOn("Card1");
    key(Nav::Confirm);
    ASSERT_TRUE(meta->isCarrying());
    const int over = meta->carriedOver();
    ticks(12);
    AnimateSprite* card = meta->getCard(0);
    const lang::Rectangle c = card->getBounds();
    EXPECT_TRUE(meta->getPicture(over)->getBounds().contains(c.x + c.width / 2, c.y + c.height / 2))
        << "the card is drawn over the suspect";
    EXPECT_TRUE(meta->findChild("InfoBubbleSmall")->isVisible()) << "the suspect's description shows";
    EXPECT_TRUE(meta->findChild("ThiefHighlight")->isVisible());
    Sprite* ring = canvas_->findSprite(lang::String("FocusRing0"));
    EXPECT_EQ(ring->getX(), meta->getX() + c.x - 4) << "the focus ring goes with the card";
    EXPECT_EQ(ring->getY(), meta->getY() + c.y - 4);
    // Every other free suspect is reached with the arrows.
    for (int i = 0; i < detective::CASE_SUSPECTS; ++i) play.carryTo(i);
    // Cancel sends it home.
    key(Nav::Cancel);
    EXPECT_FALSE(meta->isCarrying());
    ticks(25);
    EXPECT_EQ(card->getX(), MetaSprite::cardSlot(0).x);
    EXPECT_EQ(card->getY(), MetaSprite::cardSlot(0).y);
    EXPECT_FALSE(meta->findChild("InfoBubbleSmall")->isVisible());
    EXPECT_EQ(meta->getMatchedCount(), 0);

    // Laid on the thief, then taken back off him: it is carried from there.
    play.lay(0, thief);
    EXPECT_EQ(meta->getMatchedCount(), 1);
    EXPECT_EQ(play.focus(), "MetaDialog/Card2") << "the next card waits with the focus";
    play.focusOn("Card1");
    key(Nav::Confirm);
    EXPECT_EQ(meta->carriedOver(), thief);
    EXPECT_EQ(meta->getMatchedCount(), 0);
    play.carryTo(innocents[0]);
    key(Nav::Confirm);
    for (int k = 1; k < detective::CASE_CLUES; ++k) play.lay(k, innocents[k]);
    ASSERT_TRUE(meta->isSolvedShown());
    EXPECT_EQ(play.focus(), "MetaDialog/MetaRaid");
    ticks(40);
    key(Nav::Confirm);
    EXPECT_EQ(canvas_->level(), 5);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
}

// The trophy room: the focus walks the trophies by their place (five above,
// four below, the close button under them) and the line names each one as
// the pointer over it does.
TEST_F(CanvasKeys, TheTrophyRoomIsWalkedByPlace) {
    using platform::Nav;
    command("bMenuTrophy");
    ticks(30);
    ASSERT_TRUE(shown("TrophyRoom"));
    auto* room = static_cast<TrophyRoom*>(canvas_->findSprite(lang::String("TrophyRoom")));
    std::string owner;
    EXPECT_EQ(order(owner),
              (std::vector<std::string>{"Trophy1", "Trophy2", "Trophy3", "Trophy4", "Trophy5", "Trophy6", "Trophy7",
                                        "Trophy8", "Trophy9", "CloseTrophy"}));
    const struct {
        Nav nav;
        const char* to;
    } walk[] = {
        {Nav::Down, "Trophy1"},  // the first key shows the focus
        {Nav::Right, "Trophy2"},    {Nav::Right, "Trophy3"},    {Nav::Down, "Trophy7"},  {Nav::Right, "Trophy8"},
        {Nav::Up, "Trophy3"},       {Nav::Left, "Trophy2"},     {Nav::Left, "Trophy1"},  {Nav::Left, "Trophy1"},
        {Nav::Down, "Trophy6"},     {Nav::Right, "Trophy7"},    {Nav::Right, "Trophy8"}, {Nav::Right, "Trophy9"},
        {Nav::Up, "Trophy4"},       {Nav::Right, "Trophy5"},    {Nav::Right, "Trophy5"}, {Nav::Down, "Trophy9"},
        {Nav::Down, "CloseTrophy"}, {Nav::Down, "CloseTrophy"},
    };
    for (const auto& step : walk) {
        key(step.nav);
        ASSERT_EQ(focus(), std::string("TrophyRoom/") + step.to) << "after " << static_cast<int>(step.nav);
        Sprite* target = room->findChild(step.to);
        const lang::Rectangle r = target->getBounds();
        EXPECT_STREQ(room->lineText().c_str(), room->hoverText(r.x + r.width / 2, r.y + r.height / 2).c_str())
            << step.to;
        if (std::string(step.to) != "CloseTrophy") {
            EXPECT_GT(room->lineText().length(), 0) << step.to;
        }
    }
    key(Nav::Up);
    EXPECT_EQ(focus().rfind("TrophyRoom/Trophy", 0), 0u) << focus();
    key(Nav::Cancel);
    ticks(30);
    EXPECT_FALSE(shown("TrophyRoom"));
}

// Three profiles: the chooser opened, a profile chosen and another deleted,
// with keys alone. Rows come after the buttons; confirm on a row selects it
// as a click does and hands the focus to "bChangeProfile".
TEST_F(CanvasKeys, AProfileIsChosenAndAnotherDeletedWithKeys) {
    using platform::Nav;
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.makeProfileCurrent(lang::String("BOB")));
        ASSERT_TRUE(p.makeProfileCurrent(lang::String("AMY")));
        p.setLastProfile(lang::String("AMY"));
    }
    restart();
    ticks(5);
    ASSERT_STREQ(canvas_->profileName().c_str(), "AMY");
    const auto send = [&](Nav n) { key(n); };
    walkFocus(canvas_, send, "MainMenu/bUser");
    key(Nav::Confirm);
    ticks(30);
    ASSERT_TRUE(shown("ChoosePlayer"));
    std::string owner;
    EXPECT_EQ(order(owner),
              (std::vector<std::string>{"bChangeProfile", "bAddPlayer", "DeletePlayer", "CancelChoose", "Row1", "Row2",
                                        "Row3"}));
    key(Nav::Down);  // shows the focus on "bChangeProfile"
    key(Nav::Up);
    EXPECT_EQ(focus(), "ChoosePlayer/Row3");
    key(Nav::Confirm);
    auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    EXPECT_STREQ(chooser->selectedName().c_str(), "TESTER");
    EXPECT_EQ(focus(), "ChoosePlayer/bChangeProfile");
    key(Nav::Confirm);
    ticks(30);
    EXPECT_FALSE(shown("ChoosePlayer"));
    EXPECT_STREQ(canvas_->profileName().c_str(), "TESTER");

    walkFocus(canvas_, send, "MainMenu/bUser");
    key(Nav::Confirm);
    ticks(30);
    ASSERT_TRUE(shown("ChoosePlayer"));
    walkFocus(canvas_, send, "ChoosePlayer/Row2");
    key(Nav::Confirm);
    EXPECT_STREQ(chooser->selectedName().c_str(), "BOB");
    walkFocus(canvas_, send, "ChoosePlayer/DeletePlayer");
    key(Nav::Confirm);
    SavedProgress p(store_);
    const std::vector<lang::String> left = p.listProfiles();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_STREQ(left[0].c_str(), "AMY");
    EXPECT_STREQ(left[1].c_str(), "TESTER");
    EXPECT_STREQ(canvas_->profileName().c_str(), "TESTER");
}

// ---------------------------------------------------------------- a virtual pad

// The game canvas with its input thread's share run at once: a key the
// window delivers is routed and its command run, as the input thread does.
class PadCanvas : public SkeletonCanvas {
public:
    bool keyDown(Event* event, int) override {
        lang::Object* receiver = nullptr;
        lang::String name;
        if (routeKey(event, receiver, name)) handleCommand(receiver, name);
        if (receiver) receiver->release();
        return true;
    }
    // The whole canvas painted as the render thread paints a frame (a new image).
    Image* snapshot() {
        const lang::Rectangle all(0, 0, DialogSprite::SCREEN_WIDTH, DialogSprite::SCREEN_HEIGHT);
        invalidate(&all);
        Image* img = new Image(all.width, all.height, 1, true);
        lang::Synchronized draw(drawingLock(), true);
        GraphicsI* g = new GraphicsI(img);
        paintSprites(g);
        g->release();
        return img;
    }
};

class PadPlay : public CanvasFlow {
protected:
    SkeletonCanvas* makeCanvas() override { return new PadCanvas(); }
    void SetUp() override {
        CanvasFlow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The window stays hidden, without the input focus a pad needs otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        platform::WindowOptions o;
        o.title = "pad";
        o.visible = false;
        std::string why;
        window_ = platform::Window::create(o, &why);
        ASSERT_TRUE(window_) << why;
    }
    void TearDown() override {
        for (SDL_Joystick* j : pads_) SDL_JoystickClose(j);
        for (int i = static_cast<int>(pads_.size()) - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
        pump();
        window_.reset();
        CanvasFlow::TearDown();
    }
    // Plugs a virtual pad in; returns its number.
    int plug() {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        pads_.push_back(SDL_JoystickOpen(device));
        pump();
        return static_cast<int>(pads_.size()) - 1;
    }
    // Hands what the window reports to the canvas, as the frame does.
    void pump() {
        SDL_JoystickUpdate();
        platform::InputEvent in;
        while (window_ && window_->pollEvent(in)) {
            if (canvas_ && (in.kind == platform::InputKind::Navigate || in.kind == platform::InputKind::PadsChanged))
                canvas_->handleInput(in);
        }
    }
    void press(int button, int pad = 0) {
        SDL_JoystickSetVirtualButton(pads_[pad], button, 1);
        pump();
        SDL_JoystickSetVirtualButton(pads_[pad], button, 0);
        pump();
    }
    void stick(int x, int y, int pad = 0) {
        SDL_JoystickSetVirtualAxis(pads_[pad], SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(pads_[pad], SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
        pump();
    }
    // Steers the focus onto a key of the chooser's letter grid by its place,
    // then presses A.
    void typeKey(ChoosePlayer* chooser, const std::string& name) {
        const std::string target = "ChoosePlayer/" + name;
        for (int i = 0; i < 30 && focusOf(canvas_) != target; ++i) {
            Sprite* focused = chooser->findChild(canvas_->focusName().c_str());
            ASSERT_TRUE(focused) << canvas_->focusName().c_str();
            const lang::Rectangle at = focused->getBounds();
            const lang::Rectangle to = chooser->findChild(name.c_str())->getBounds();
            const int dx = (to.x + to.width / 2) - (at.x + at.width / 2), dy = to.y - at.y;
            if (dy > 5) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            else if (dy < -5) press(SDL_CONTROLLER_BUTTON_DPAD_UP);
            else press(dx > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        }
        ASSERT_EQ(focusOf(canvas_), target);
        press(SDL_CONTROLLER_BUTTON_A);
    }
    std::unique_ptr<platform::Window> window_;
    std::vector<SDL_Joystick*> pads_;
};

// A level played to the end with pad buttons only: the menu, the opening
// comic, chains picked with the d-pad and A, the win; two pads steer as one,
// the left stick steps in the board's directions, and pads come and go.
TEST_F(PadPlay, ALevelIsWonWithAPad) {
    const int first = plug();
    EXPECT_EQ(window_->padCount(), 1);
    ticks(5);
    press(SDL_CONTROLLER_BUTTON_A, first);  // the focus starts on "bStart1"
    ASSERT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
    ticks(80);
    for (int page = 0; page < 2 && shown("Tutorial"); ++page) {
        press(SDL_CONTROLLER_BUTTON_A, first);
        ticks(15);
    }
    ASSERT_FALSE(shown("Tutorial"));
    const int second = plug();
    EXPECT_EQ(window_->padCount(), 2);

    board::Board& b = canvas_->board();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, second);  // shows the cursor
    ASSERT_TRUE(canvas_->isCursorShown());
    // The stick: straight up is a step up, and the push must end before the next.
    {
        const int at = canvas_->cursorCell();
        const int up = board::cursorStep(b, at, board::CursorStep::Up);
        stick(0, -30000, second);
        stick(0, -32000, second);
        EXPECT_EQ(canvas_->cursorCell(), up);
        stick(0, 0, second);
        const int upRight = board::cursorStep(b, up, board::CursorStep::UpRight);
        stick(21000, -21000, second);
        stick(0, 0, second);
        EXPECT_EQ(canvas_->cursorCell(), upRight);
    }
    int chains = 0;
    for (int round = 0; round < 200 && canvas_->gameState() == flow::STATE_PLAYING; ++round) {
        for (int i = 0; i < 200 && b.isSettling(); ++i) ticks(1);
        if (b.meterGoal() > 0 && b.meterValue() >= b.meterGoal()) {
            ticks(5);  // the meter is full: the win is on its way
            continue;
        }
        if (shown("Tutorial")) {
            press(SDL_CONTROLLER_BUTTON_B, first);  // a tip closes
            ticks(10);
            continue;
        }
        if (!b.searchBoard(3)) {
            press(SDL_CONTROLLER_BUTTON_X, first);  // shuffle
            ticks(30);
            continue;
        }
        const std::vector<int> chain = b.foundChain();
        b.clearSearch();
        const int pad = round % 2 ? second : first;
        for (int cell : chain) {
            for (int i = 0; i < 40 && canvas_->cursorCell() != cell; ++i) {
                const int at = canvas_->cursorCell();
                const int dc = board::cellCol(cell) - board::cellCol(at);
                if (dc != 0) press(dc > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT, pad);
                else
                    press(board::cellRow(cell) > board::cellRow(at) ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                                    : SDL_CONTROLLER_BUTTON_DPAD_UP,
                          pad);
            }
            ASSERT_EQ(canvas_->cursorCell(), cell);
            press(SDL_CONTROLLER_BUTTON_A, pad);
        }
        ASSERT_EQ(b.chainLength(), static_cast<int>(chain.size()))
            << "round " << round << " state " << canvas_->gameState() << " tutorial " << shown("Tutorial");
        press(round % 3 ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_Y, pad);  // submit, or collect
        ++chains;
        ticks(20);
    }
    ticks(2);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_LEVEL_WON) << chains << " chains";
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 1);

    // A pad pulled out is let go; the other one stays.
    SDL_JoystickClose(pads_[second]);
    pads_.pop_back();
    SDL_JoystickDetachVirtual(second);
    pump();
    EXPECT_EQ(window_->padCount(), 1);
}

// The key list names the pad's buttons only while a pad is plugged in.
TEST_F(PadPlay, TheKeyListShowsThePadOnlyWhileOneIsPluggedIn) {
    command("bMenuInstructions");
    ticks(30);
    auto* instructions = static_cast<DialogSprite*>(canvas_->findSprite(lang::String("Instructions")));
    ASSERT_TRUE(instructions && instructions->isVisible());
    Sprite* padColumn = instructions->findChild("pg6_pad");
    Sprite* keyColumn = instructions->findChild("pg6_keys");
    ASSERT_TRUE(padColumn && keyColumn);
    EXPECT_FALSE(padColumn->isVisible());
    const int pad = plug();
    ticks(1);
    EXPECT_TRUE(padColumn->isVisible());
    EXPECT_TRUE(keyColumn->isVisible());
    SDL_JoystickClose(pads_[pad]);
    pads_.pop_back();
    SDL_JoystickDetachVirtual(pad);
    pump();
    ticks(1);
    EXPECT_FALSE(padColumn->isVisible());
    EXPECT_TRUE(keyColumn->isVisible());
}

// Writes the canvas as the next frame shows it to a PNG file.
void writeFrame(PadCanvas* canvas, const std::filesystem::path& file) {
    lang::ScopedRef<Image> shot(canvas->snapshot());
    ASSERT_GT(shot->getWidth(), 0);
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(testsupport::writePng(file.string(), shot.get())) << "cannot write " << file;
}

// A new player named from a pad: the letter grid types, deletes and makes
// the profile; a key typed on the keyboard hides the grid, the pad brings it
// back. Photographed: build/e2e-shots/keys/letter-grid.png.
TEST_F(PadPlay, ANewPlayerIsNamedWithTheLetterGrid) {
    plug();
    command("bUser");
    ticks(30);
    auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    ASSERT_TRUE(chooser && chooser->isVisible());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus on "bChangeProfile"
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(focusOf(canvas_), "ChoosePlayer/bAddPlayer");
    EXPECT_FALSE(chooser->isGridShown()) << "no grid over the list";
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(chooser->getMode(), ChoosePlayer::MODE_NEW_NAME);
    ASSERT_TRUE(chooser->isGridShown());
    EXPECT_TRUE(chooser->findChild("KeyQ")->isVisible());
    EXPECT_EQ(focusOf(canvas_), "ChoosePlayer/KeyA");

    for (const char* k : {"KeyJ", "KeyO", "KeyDash", "Key7", "KeyW"}) typeKey(chooser, k);
    EXPECT_STREQ(chooser->selectedName().c_str(), "JO-7W");
    ticks(20);
    writeFrame(static_cast<PadCanvas*>(canvas_),
               std::filesystem::path(BRISKLANE_BUILD_DIR) / "e2e-shots/keys/letter-grid.png");
    typeKey(chooser, "KeyDelete");
    EXPECT_STREQ(chooser->selectedName().c_str(), "JO-7");

    // The keyboard types as before and hides the grid; the pad shows it again.
    lang::ScopedRef<Event> typed = testsupport::newEvent(Event::KEY_DOWN, 0, 0, 'k');
    canvas_->keyDown(typed.get(), 'k');
    EXPECT_STREQ(chooser->selectedName().c_str(), "JO-7K");
    EXPECT_FALSE(chooser->isGridShown());
    EXPECT_FALSE(chooser->findChild("KeyQ")->isVisible());
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_TRUE(chooser->isGridShown());

    typeKey(chooser, "KeyDone");
    ticks(30);
    EXPECT_FALSE(shown("ChoosePlayer"));
    EXPECT_STREQ(canvas_->profileName().c_str(), "JO-7K");
}

// An accented name from a pad alone: the grid's second page types the
// accented letters, each of its keys drawn by the game's font (a key whose
// glyph is missing would leave its cell as it is without the label), and the
// profile is stored under the name in the code page. Photographed:
// build/e2e-shots/keys/letter-grid-accents.png.
TEST_F(PadPlay, AnAccentedNameIsTypedWithTheLetterGrid) {
    plug();
    command("bUser");
    ticks(30);
    auto* chooser = static_cast<ChoosePlayer*>(canvas_->findSprite(lang::String("ChoosePlayer")));
    ASSERT_TRUE(chooser && chooser->isVisible());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(focusOf(canvas_), "ChoosePlayer/bAddPlayer");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(chooser->isGridShown());

    for (const char* k : {"KeyR", "KeyE", "KeyN", "KeyPage"}) typeKey(chooser, k);
    const std::string eAcute = "Key\xC9";
    ASSERT_TRUE(chooser->findChild(eAcute.c_str())->isVisible()) << "the accented page shows";
    EXPECT_FALSE(chooser->findChild("KeyE")->isVisible());
    EXPECT_EQ(focusOf(canvas_), "ChoosePlayer/KeyPage") << "the focus stays on the page key";
    typeKey(chooser, eAcute);
    EXPECT_STREQ(chooser->selectedName().c_str(), "REN\xC9");
    ticks(20);
    writeFrame(static_cast<PadCanvas*>(canvas_),
               std::filesystem::path(BRISKLANE_BUILD_DIR) / "e2e-shots/keys/letter-grid-accents.png");

    // Every key of the page draws its label: the frame with the labels
    // differs inside each key's label from the frame without them.
    const std::vector<ChoosePlayer::GridKey> keys = chooser->gridKeys();
    ASSERT_EQ(keys.size(), 34u + 3u);
    lang::ScopedRef<Image> with(static_cast<PadCanvas*>(canvas_)->snapshot());
    for (const ChoosePlayer::GridKey& k : keys) chooser->findChild(k.name.c_str())->setVisible(false);
    lang::ScopedRef<Image> without(static_cast<PadCanvas*>(canvas_)->snapshot());
    for (const ChoosePlayer::GridKey& k : keys) chooser->findChild(k.name.c_str())->setVisible(true);
    const int w = with->getWidth();
    for (const ChoosePlayer::GridKey& k : keys) {
        const lang::Rectangle b = chooser->findChild(k.name.c_str())->getBounds();
        int inked = 0;
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) {
                const int at = (chooser->getY() + y) * w + chooser->getX() + x;
                inked += with->pixelData()[at] != without->pixelData()[at];
            }
        EXPECT_GT(inked, 4) << "nothing drawn for " << k.name.c_str();
    }

    typeKey(chooser, "KeyDone");
    ticks(30);
    EXPECT_FALSE(shown("ChoosePlayer"));
    EXPECT_STREQ(canvas_->profileName().c_str(), "REN\xC9");
    canvas_->release();  // teardown writes the settings of the current profile
    canvas_ = nullptr;
    SavedProgress p(store_);
    EXPECT_EQ(std::string(p.getLastProfile().c_str()), "REN\xC9");
    const std::vector<lang::String> profiles = p.listProfiles();
    EXPECT_NE(std::find_if(profiles.begin(), profiles.end(),
                           [](const lang::String& n) { return std::string(n.c_str()) == "REN\xC9"; }),
              profiles.end());
}

// The detective screen from a pad: an innocent accused brings "Oops", whose
// close button takes the focus; start over and the hint are buttons in the
// focus order; the case solved, A starts the raid. The card carried over a
// suspect is photographed (build/e2e-shots/keys/detective-carry.png).
TEST_F(PadPlay, TheDetectiveIsPlayedWithAPad) {
    using platform::Nav;
    plug();
    canvas_->setupLevel(4, false);
    command("ContinueLevel");
    ASSERT_TRUE(shown("MetaDialog"));
    ticks(40);
    DetectiveKeys play(canvas_, [&](Nav n) {
        switch (n) {
        case Nav::Up: press(SDL_CONTROLLER_BUTTON_DPAD_UP); break;
        case Nav::Down: press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); break;
        case Nav::Left: press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); break;
        case Nav::Right: press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); break;
        case Nav::Confirm: press(SDL_CONTROLLER_BUTTON_A); break;
        case Nav::Cancel: press(SDL_CONTROLLER_BUTTON_B); break;
        default: FAIL() << "no button for " << static_cast<int>(n);
        }
    });
    MetaSprite* meta = play.meta();
    const int thief = meta->getCase().thief;
    const std::vector<int> innocents = play.innocents();

    // The first card on the thief, photographed on the way; the others on
    // four innocents: the fifth innocent is accused.
    play.focusOn("Card1");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(meta->isCarrying());
    play.carryTo(innocents[2]);
    ticks(12);
    writeFrame(static_cast<PadCanvas*>(canvas_),
               std::filesystem::path(BRISKLANE_BUILD_DIR) / "e2e-shots/keys/detective-carry.png");
    play.carryTo(thief);
    press(SDL_CONTROLLER_BUTTON_A);
    for (int k = 1; k < detective::CASE_CLUES; ++k) play.lay(k, innocents[k]);
    ASSERT_TRUE(meta->isOopsShown());
    EXPECT_EQ(play.focus(), "MetaDialog/CloseOops");
    lang::String o;
    EXPECT_EQ(canvas_->focusOrder(o).size(), 1u) << "nothing behind the panel takes the focus";
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(meta->isOopsShown());
    EXPECT_TRUE(play.focus().rfind("MetaDialog/Card", 0) == 0) << play.focus();

    // Start over, then a hint.
    ASSERT_GT(meta->getMatchedCount(), 0);
    play.focusOn("MetaSkip");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(meta->getMatchedCount(), 0);
    play.focusOn("MetaHint");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(meta->getMatchedCount(), 1);
    play.focusOn("MetaSkip");
    press(SDL_CONTROLLER_BUTTON_A);

    for (int k = 0; k < detective::CASE_CLUES; ++k) play.lay(k, innocents[k]);
    ASSERT_TRUE(meta->isSolvedShown());
    ticks(40);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(canvas_->level(), 5);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
}

}  // namespace
