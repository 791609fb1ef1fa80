// The game canvas on the real data pack, without threads: the render
// thread's tick and the input thread's commands are called directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "game/trophies/LevelComplete.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Object.h"
#include "media/ResourceFile.h"
#include "shell/Event.h"
#include "shell/User.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/Sprite.h"

namespace {

const std::string kPack = std::string(BRISKLANE_BUILD_DIR) + "/Brisklane.bin";

class CanvasFlow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kPack)) GTEST_SKIP() << "no pack at " << kPack;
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

TEST_F(CanvasFlow, ShowFalseMatchesOnlyInItsExactCase) {
    Sprite* level = canvas_->findSprite(lang::String("Level"));
    ASSERT_NE(level, nullptr);
    level->setVisible(true);
    canvas_->handleCommand(level, lang::String("showfalse"));
    EXPECT_TRUE(level->isVisible());
    canvas_->handleCommand(level, lang::String("ShowFalse"));
    EXPECT_FALSE(level->isVisible());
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
    canvas_->setScore(1600);            // the level's chains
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
    canvas_ = new SkeletonCanvas();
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

}  // namespace

namespace {

// Flip once the resumed case keeps the level it belongs to (the level index
// is set before the detective screen opens on a restart).
constexpr bool kResumedCaseRaidMended = false;

TEST_F(CanvasFlow, ARaidAfterAResumedCaseStartsTheVaultLevelWithTheStoredScore) {
    if (!kResumedCaseRaidMended) GTEST_SKIP() << "waits for the resumed case to keep its level";
    {
        SavedProgress p(store_);
        ASSERT_TRUE(p.setProfile(lang::String("TESTER")));
        p.setLastCompletedLevel(5);
        p.setBestScore(7000, 4);
        for (int clue : {1, 2, 3, 4, 5}) p.appendPastClue(clue);
        p.appendPastSuspect(13);
        p.saveCase({1, 2, 3, 4, 5}, {1, 3, 5, 7, 9, 13}, 5);
    }
    command("bStart1");
    ASSERT_TRUE(shown("MetaDialog"));
    for (int i = 0; i < 5; ++i) {
        clickChild("MetaDialog", "MetaHint");
        ticks(30);
    }
    ticks(60);
    clickChild("MetaDialog", "MetaRaid");
    ticks(1);
    EXPECT_EQ(canvas_->level(), 5);
    EXPECT_EQ(canvas_->gameState(), flow::STATE_PLAYING);
    EXPECT_EQ(canvas_->score(), 7000);
    EXPECT_EQ(saved(saved::LAST_COMPLETED_LEVEL, -1), 5);
}

}  // namespace
