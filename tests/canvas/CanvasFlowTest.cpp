// The game canvas on the real data pack, without threads: the render
// thread's tick and the input thread's commands are called directly.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/Window.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FaultVfs.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Object.h"
#include "media/ResourceFile.h"
#include "shell/Event.h"
#include "shell/User.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/Sprite.h"

namespace {

const std::string kPack = std::string(BRISKLANE_BUILD_DIR) + "/Brisklane.bin";

class CanvasFlow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack)) GTEST_SKIP() << "no pack at " << kPack;
        faultvfs::install();  // lets nothing fail until a test asks
        faultvfs::clear();
        dir_ = std::filesystem::temp_directory_path() / ("canvasflow-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
        ResourceFile::addResourceFile(kPack.c_str());
        store_ = new User((dir_ / "settings.db").string());
        if (withProfile()) {
            SavedProgress p(store_);
            ASSERT_TRUE(p.makeProfileCurrent(lang::String("TESTER")));
            p.setLastProfile(lang::String("TESTER"));
        }
        canvas_ = new SkeletonCanvas();
        canvas_->setup(std::string(BRISKLANE_BUILD_DIR).c_str(), store_, "+datfile", -1);
        ASSERT_TRUE(canvas_->prepare());
        ASSERT_TRUE(canvas_->loadResources());
    }
    void TearDown() override {
        faultvfs::clear();
        if (canvas_) canvas_->release();
        if (store_) store_->release();
        ResourceFile::releaseAll();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    virtual bool withProfile() const { return true; }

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
            lang::ScopedRef<Event> e(new Event(id, x, y, 0, 0, 1, 0, nullptr, nullptr));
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

    std::filesystem::path dir_;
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
    int finished;           // the level just won
    const char* opens;      // the screen "ContinueLevel" shows, or "" for the next level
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
        canvas_ = new SkeletonCanvas();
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
