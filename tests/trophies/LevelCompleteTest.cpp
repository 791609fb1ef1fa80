// The level-complete screen: the statistics reveal and how presses skip it,
// time turned into score, the clue flying into the tray, the capture text
// after a vault level and the comic strip before one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrophyTestSupport.h"
#include "game/trophies/LevelComplete.h"
#include "media/AudioClip.h"
#include "sprites/MagnifySprite.h"

using lang::String;
using namespace trophytest;

namespace {

// Records instead of playing or loading: each clip's name ('?' for none) goes to played and each
// image name to images, and every image request gets a fresh 130 x 100 white picture.
class RecordingScreen : public LevelComplete {
public:
    std::vector<std::string> played;
    std::vector<std::string> images;

protected:
    void playClip(AudioClip* clip) override { played.emplace_back(clip ? clip->getName().c_str() : "?"); }
    Image* loadImage(const String& name) override {
        images.emplace_back(name.c_str());
        return solidPicture(130, 100, 0xFFFFFFFFu);
    }
};

// Builds a LevelComplete with the named child sprites that the tests query, plus a store and a
// separate score counter, then calls resourcesLoaded once everything is in place.
class Screen : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // These are the texts the screen shows, and the expectations below compare against them;
        // for example, "Recovered: $" followed by 0 gives "Recovered: $0".
        useTexts({{"IDS_STAT1", "Recovered: $"},
                  {"IDS_STAT2", "Jewels: "},
                  {"IDS_STAT3", "Longest: "},
                  {"IDS_STAT4", "Crystals: "},
                  {"IDS_STORY2", "story two"},
                  {"IDS_STORY3", "story three"},
                  {"IDS_CLUE7", "clue seven"},
                  {"IDS_CLUE8", "clue eight"},
                  {"IDS_CLUE13", "clue thirteen"},
                  {"IDS_CLUE_EGG", "egg"},
                  {"IDS_METACAPTURE", "capture one"},
                  {"IDS_METACAPTURE2", "capture two"},
                  {"IDS_METACAPTURE3", "capture three"}});
        lc = new RecordingScreen();
        testsupport::initSprite(lc, nullptr, {0, 0, 800, 600, 1, 1, 0});
        // Positions given here are checked later: CompleteCommish starts at y 203 and ClueTray at
        // (53, 300).
        add("CompleteCommish", make<AnimateSprite>({504, 203}, solidPicture(296, 230, 0xFFFFFFFFu)));
        add("CompleteBubble", make<AnimateSprite>({158, 217}, solidPicture(346, 160, 0xFFFFFFFFu)));
        add("CompleteText", make<AnimateSprite>({0, 0}, solidPicture(340, 150, 0xFFFFFFFFu)));
        add("CompleteThief", make<Sprite>({0, 0}, solidPicture(340, 150, 0xFFFFFFFFu)));
        const char* stats[] = {"Recovered", "BigChains", "LongestWord", "Crystals"};
        for (int i = 0; i < 4; ++i) add(stats[i], make<NewFontSprite>({400, 260 + 40 * i, 1}));
        add("BestWord", make<Sprite>({0, 0}));
        add("Bubble", make<AnimateSprite>({20, 20, 1, 1, -1}, solidPicture(346, 160, 0xFFFFFFFFu)));
        add("CommishText", make<NewFontSprite>({193, 60, 1}));
        add("Commish", make<MagnifySprite>({700, 115, 1, 1, 100, 128, 0}, solidPicture(200, 230, 0xFFFFFFFFu)));
        add("ClueTray", make<Sprite>({53, 300}, solidPicture(694, 132, 0xFFFFFFFFu)));
        add("Clue", make<AnimateSprite>({384, 115, 1, 1, -1}, solidPicture(130, 100, 0xFFFFFFFFu)));
        add("ClueText", make<NewFontSprite>({431, 215, 1}));
        add("ComicStrip2", make<AnimateSprite>({80, 90, 1, 1, -1}, solidPicture(64, 42, 0xFFFFFFFFu)));
        add("ContinueLevel", make<ButtonSprite>({310, 530, 1, 1, 0, 0, 0, 0}, solidPicture(180, 46, 0xFFFFFFFFu)));
        add("LevelSparks", make<AnimateSprite>({0, 0, 6, 1, 0}, solidPicture(144, 24, 0xFFFFFFFFu)));
        for (int i = 1; i <= 3; ++i)
            add(String("SmallDiamond") + i, make<AnimateSprite>({0, 0, 8, 1, -1}, solidPicture(144, 18, 0xFFFFFFFFu)));
        lc->setStore(user);
        lc->setProfileName("Tess");
        score = make<NumberSprite>({600, 10});
        lc->setScoreDisplay(score);
        lc->resourcesLoaded(nullptr);
    }
    void TearDown() override {
        lc->release();
        // The score counter is released here because the fixture still holds the reference from
        // make<> after passing it to setScoreDisplay.
        score->release();
        StoreFixture::TearDown();
    }
    // Drops the fixture's reference from make<> once the screen has the sprite.
    void add(const String& name, Sprite* s) {
        lc->addChild(name, s);
        s->release();
    }
    Sprite* child(const char* name) { return lc->findChild(name); }
    bool shown(const char* name) { return child(name) && child(name)->isVisible(); }
    std::string text(const char* name) { return static_cast<NewFontSprite*>(child(name))->getText().c_str(); }
    // Writes the level, clue and time left into the statistics and starts a showing; the other
    // statistics keep their defaults unless given.
    void start(int level, int clue, int timeLeft = 0, LevelComplete::Stats stats = {}) {
        stats.level = level;
        stats.clue = clue;
        stats.timeLeft = timeLeft;
        lc->showResults(stats);
    }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            lang::Rectangle area;
            // Each tick passes a larger time, starting at 1, and a fresh default area.
            lc->update(++tick, area, nullptr);
        }
    }
    // Runs until the countdown reaches c.
    void runTo(int c) {
        while (lc->getCountdown() > c) run(1);
    }
    // Sends a mouse press and gives back the route the screen chose for it.
    int press(int x, int y) {
        Ev e(Event::MOUSE_DOWN, x, y);
        return lc->onPress(&e);
    }
    // (320, 540) lies inside ContinueLevel's 180 x 46 picture at (310, 530).
    int pressContinue() { return press(320, 540); }
    int pressElsewhere() { return press(5, 5); }

    RecordingScreen* lc = nullptr;
    NumberSprite* score = nullptr;
    int tick = 0;
};

// Each case pairs the countdown at a press with the countdown after it. Presses at 179 to 101 go
// to 101, 100 to 81 go to 81, 80 to 61 go to 61, and 60 to 41 go to 41. Presses at 185, 40 and 10
// change nothing, and a press elsewhere is never a command.
TEST_F(Screen, PressesSkipTheRevealToTheNextStatistic) {
    struct Case {
        int before, after;
    };
    const Case cases[] = {{185, 185}, {179, 101}, {130, 101}, {101, 101}, {100, 81}, {81, 81},
                          {80, 61},   {61, 61},   {60, 41},   {41, 41},   {40, 40},  {10, 10}};
    for (const Case& c : cases) {
        start(1, 3);
        runTo(c.before);
        ASSERT_EQ(lc->getCountdown(), c.before);
        EXPECT_EQ(pressElsewhere() == DialogSprite::ROUTE_COMMAND, false);
        EXPECT_EQ(lc->getCountdown(), c.after) << c.before;
    }
    // The skipped-to statistic appears on the next tick.
    start(1, 3);
    runTo(170);
    pressElsewhere();
    EXPECT_FALSE(shown("Recovered"));
    run(1);
    EXPECT_TRUE(shown("Recovered"));
    // CompleteCommish was placed at y 203 in SetUp, so the skip moved the group up by 200 in the
    // same tick.
    EXPECT_EQ(child("CompleteCommish")->getY(), 3);  // the group moved up at once
}

TEST_F(Screen, StatisticsAppearOneByOneWithTheirSound) {
    start(2, 5);  // all statistics 0
    runTo(100);
    EXPECT_EQ(lc->sparkCount(), 25);  // a burst of five rings of five
    {
        // Sparks lie just below "BestWord", above the statistics.
        auto* list = lc->getChildren();
        const int best = list->indexOf(child("BestWord"));
        lang::ScopedRef<Sprite> below(lc->getChildAt(best - 1));
        // The child right below BestWord must be nameless, and Crystals must lie more than 25
        // places lower, below the whole burst.
        EXPECT_EQ(below->getName().length(), 0);
        EXPECT_LT(list->indexOf(child("Crystals")), best - 25);
    }
    // runTo(100) stops on the tick that showed Recovered, so the scan starts from BigChains and
    // records the countdown as each later statistic appears, every 20 ticks.
    std::vector<int> revealedAt{100};
    const char* order[] = {"Recovered", "BigChains", "LongestWord", "Crystals"};
    int next = 1;
    while (lc->getCountdown() > 0) {
        run(1);
        if (next < 4 && shown(order[next])) {
            revealedAt.push_back(lc->getCountdown());
            ++next;
        }
    }
    EXPECT_EQ(revealedAt, (std::vector<int>{100, 80, 60, 40}));
    // One stat sound plays per statistic, four in all.
    EXPECT_EQ(lc->played, std::vector<std::string>(4, "+sLevelCompleteStat"));
    EXPECT_EQ(text("Recovered"), "Recovered: $0");
    EXPECT_EQ(text("BigChains"), "Jewels: 0");
    EXPECT_EQ(text("LongestWord"), "Longest: 0");
    EXPECT_EQ(text("Crystals"), "Crystals: 0");
    EXPECT_TRUE(shown("ContinueLevel"));
    EXPECT_EQ(child("Recovered")->getAlpha(), 128);
}

TEST_F(Screen, TimeTurnsIntoScoreStepByStep) {
    score->setValue(1000);
    LevelComplete::Stats stats;
    stats.longestChain = "aaaa";
    stats.crystalsUsed = 2;
    stats.jewelsUsed = 10;
    stats.levelScore = 4000;
    start(1, 3, 30, stats);
    // The target is 1000 + (4 + 2) * 100 + 10 * 250 + 4000 = 8100, from the starting score, the
    // chain length of four, the two crystals, the ten jewels and the level score.
    const int target = 1000 + (4 + 2) * 100 + 10 * 250 + 4000;
    EXPECT_EQ(lc->getTargetScore(), target);
    // The 30 seconds left are worth 375 more: 3 steps of 5 seconds at 50 each (150), then 15
    // single seconds at 15 each (225).
    EXPECT_EQ(lc->getFinalScore(), target + 375);

    std::vector<int> left;
    std::vector<int> gains;
    int lastTarget = target, lastLeft = 30;
    // 60 ticks are enough, since the 18 steps come every second tick, 36 ticks in all.
    for (int i = 0; i < 60; ++i) {
        run(1);
        if (lc->getTimeLeft() != lastLeft) {
            EXPECT_EQ(tick % 2, 0) << "a step every second tick";
            left.push_back(lc->getTimeLeft());
            gains.push_back(lc->getTargetScore() - lastTarget);
            lastLeft = lc->getTimeLeft();
            lastTarget = lc->getTargetScore();
        }
    }
    std::vector<int> wantLeft = {25, 20, 15};
    for (int t = 14; t >= 0; --t) wantLeft.push_back(t);
    std::vector<int> wantGains = {50, 50, 50};
    // Three gains of 50, then fifteen of 15, for 18 entries.
    wantGains.resize(18, 15);
    EXPECT_EQ(left, wantLeft);
    EXPECT_EQ(gains, wantGains);
    EXPECT_EQ(lc->getTargetScore(), target + 375);
    EXPECT_EQ(lc->getFinalScore(), target + 375);
    // 200 ticks give the counter time to reach 8100 + 375 = 8475.
    run(200);
    EXPECT_EQ(score->getValue(), target + 375);  // the counter catches up
}

TEST_F(Screen, CaptureTextAfterAVaultLevel) {
    struct Case {
        int level;
        const char* text;
    };
    // Levels 5, 11, 53 and 59, each with no clue (-1), choose a capture text; 11 and 53 share the
    // second.
    const Case cases[] = {{5, "capture one"}, {11, "capture two"}, {53, "capture two"}, {59, "capture three"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        start(c.level, -1);
        EXPECT_TRUE(shown("CompleteThief"));
        EXPECT_FALSE(shown("CompleteText"));
        // The capture text stays hidden until the countdown passes from 101 to 100.
        runTo(101);
        EXPECT_FALSE(shown("ClueText"));
        run(1);
        EXPECT_TRUE(shown("ClueText"));
        EXPECT_EQ(text("ClueText"), c.text);
        EXPECT_EQ(child("ClueText")->getY(), LevelComplete::CAPTURE_TEXT_Y);
        EXPECT_EQ(static_cast<NewFontSprite*>(child("ClueText"))->getWrapWidth(), LevelComplete::CAPTURE_WRAP);
        EXPECT_TRUE(shown("ContinueLevel"));
        runTo(0);
        EXPECT_FALSE(shown("Recovered"));  // no statistics, no clue
        // No clip plays at all on a capture showing.
        EXPECT_TRUE(lc->played.empty());
        // Here the first press on Continue is already a command, with no clue step in between.
        EXPECT_EQ(pressContinue(), DialogSprite::ROUTE_COMMAND);
        EXPECT_STREQ(lc->getCommand().c_str(), "ContinueLevel");
        EXPECT_FALSE(lc->isClueShowing());
    }
}

TEST_F(Screen, TheClueFliesIntoTheTrayBesideThoseFoundBefore) {
    // Clues 4, 9 and 13 are recorded, and 13 is also the new clue, so the tray ends with three
    // cards, not four.
    progress->writeString(saved::PASTCLUES, "4;9;13;", true);
    start(2, 13);
    runTo(30);
    // The first Continue press is swallowed and switches to the clue view.
    ASSERT_EQ(pressContinue(), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_TRUE(lc->isClueShowing());
    for (const char* s : {"Recovered", "BigChains", "LongestWord", "Crystals", "CompleteCommish", "CompleteBubble"})
        EXPECT_FALSE(shown(s)) << s;
    for (const char* s : {"Commish", "CommishText", "Bubble", "ClueTray", "Clue", "ClueText", "ContinueLevel"})
        EXPECT_TRUE(shown(s)) << s;
    EXPECT_EQ(text("ClueText"), "clue thirteen");
    EXPECT_EQ(text("CommishText"), "story two");
    EXPECT_EQ(lc->played.back(), "+sClueTray");
    // images lists each past clue in order, with 13 requested a second time.
    EXPECT_EQ(lc->images, (std::vector<std::string>{"+iClue4", "+iClue9", "+iClue13", "+iClue13"}));

    const auto& cards = lc->clueSprites();
    ASSERT_EQ(cards.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // Tray cards sit 14 in from the tray at (53, 300) and 133 apart: x 67, 200, 333 at y 314.
        EXPECT_EQ(cards[i]->getX(), 53 + 14 + 133 * i);
        EXPECT_EQ(cards[i]->getY(), 314);
    }
    // The new one starts where the clue picture is and flies to the third place.
    EXPECT_EQ(cards[2]->getX(), LevelComplete::CLUE_X);
    EXPECT_EQ(cards[2]->getY(), LevelComplete::CLUE_Y);
    auto* flying = static_cast<AnimateSprite*>(cards[2]);
    EXPECT_EQ(flying->getTargetX(), 53 + 14 + 133 * 2);
    EXPECT_EQ(flying->getTargetY(), 314);
    // Cards lie just below the clue picture.
    auto* list = lc->getChildren();
    EXPECT_EQ(list->indexOf(cards[2]) + 1, list->indexOf(child("Clue")));

    // The next press goes on to the canvas.
    EXPECT_EQ(pressContinue(), DialogSprite::ROUTE_COMMAND);
}

TEST_F(Screen, AnEmptyClueListLeavesOnlyTheNewClue) {
    // Neither an empty list nor one holding only the new clue gives more than one card, and that
    // card goes to the first place, x 67.
    for (const char* past : {"", "7;"}) {
        SCOPED_TRACE(past);
        progress->writeString(saved::PASTCLUES, past, true);
        start(0, 7);
        runTo(30);
        ASSERT_EQ(pressContinue(), DialogSprite::ROUTE_SWALLOWED);
        ASSERT_EQ(lc->clueSprites().size(), 1u);
        EXPECT_EQ(static_cast<AnimateSprite*>(lc->clueSprites()[0])->getTargetX(), 53 + 14);
    }
}

TEST_F(Screen, TheEggTextIsForOnePlayerAndOneClue) {
    struct Case {
        const char* player;
        int clue;
        const char* text;
    };
    // The egg text needs the player name morvax, in any letter case, together with clue 8; either
    // condition alone keeps the normal clue text.
    const Case cases[] = {
        {"morvax", 8, "egg"}, {"MorVax", 8, "egg"}, {"MORVAX", 7, "clue seven"}, {"Tess", 8, "clue eight"}};
    for (const Case& c : cases) {
        lc->setProfileName(c.player);
        start(1, c.clue);
        runTo(30);
        pressContinue();
        EXPECT_EQ(text("ClueText"), c.text) << c.player << " " << c.clue;
    }
}

TEST_F(Screen, BeforeAVaultLevelTheComicStripFollowsTheClue) {
    // Level 4 with five past clues, 5 among them, gives five cards and story three.
    progress->writeString(saved::PASTCLUES, "1;2;3;4;5;", true);
    start(4, 5);
    runTo(30);
    ASSERT_EQ(pressContinue(), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_EQ(text("CommishText"), "story three");
    EXPECT_EQ(lc->clueSprites().size(), 5u);

    // The second swallowed press swaps the clue view for the comic: the level reads -1 and the
    // cards are gone.
    ASSERT_EQ(pressContinue(), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_TRUE(lc->isComicShowing());
    EXPECT_EQ(lc->getLevel(), -1);
    EXPECT_TRUE(shown("ComicStrip2"));
    EXPECT_FALSE(shown("Commish") || shown("CommishText") || shown("ClueTray"));
    EXPECT_TRUE(lc->clueSprites().empty());

    EXPECT_EQ(pressContinue(), DialogSprite::ROUTE_COMMAND);  // then on to the case
}

TEST_F(Screen, DiamondsFromTheMeterFlyToTheScoreAndGo) {
    start(1, 3);
    runTo(0);
    // Sixty more ticks after the countdown ends clear away the diamonds the reveal made itself.
    run(60);  // the reveal's own diamonds are gone
    EXPECT_EQ(lc->diamondCount(), 0);
    lc->takeDiamond(300, 550);
    ASSERT_EQ(lc->diamondCount(), 1);
    // A taken diamond is gone within 80 ticks.
    run(80);
    EXPECT_EQ(lc->diamondCount(), 0);
    // A new showing starts clean.
    lc->takeDiamond(300, 550);
    start(1, 3);
    EXPECT_EQ(lc->diamondCount(), 0);
    EXPECT_FALSE(shown("Clue") || shown("ContinueLevel") || shown("ClueTray"));
}

TEST_F(Screen, KeysAreTakenAndCommandsIgnored) {
    // Any key is reported as taken, and commands sent to the screen are routed nowhere.
    EXPECT_TRUE(lc->onKey('x'));
    EXPECT_EQ(lc->handleCommand("anything"), DialogSprite::ROUTE_NONE);
}

}  // namespace
