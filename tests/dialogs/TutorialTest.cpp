// The tutorial: comics and their close button, tips opening after their delay
// with the right picture and wrap, the press rules per step, the
// commissioner's zoom in the corner, the crystal tip once per profile, and
// the demonstration levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "DialogTestUtil.h"
#include "TempStore.h"
#include "game/board/LevelRules.h"
#include "game/dialogs/TutorialSprite.h"
#include "game/flow/SavedProgress.h"
#include "settings/User.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/RectSprite.h"

using namespace dialogtest;

namespace {

// Sizes of the bubble and commissioner pictures, used to check the wrap width and the finished
// zoom.
constexpr int kBubbleW = 560, kBubbleH = 150;
constexpr int kCommishW = 200, kCommishH = 230;
// The close button's middle.
constexpr int kButtonX = 330, kButtonY = 525;
// A point on the board, away from every child.
constexpr int kBoardX = 400, kBoardY = 400;

class TutorialTest : public ::testing::Test {
protected:
    // Adds every named child before calling setup(), since the first test shows setup() has
    // already placed Commish at COMMISH_X and COMMISH_Y.
    void SetUp() override {
        t = new TutorialSprite();
        initSprite(t, nullptr, {0, 0, 800, 600, 0, 0, 0});
        blackout = add<RectSprite>(t, "bgBlackOut", nullptr, {0, 0, 800, 600, int(0xFF000000u), 0});
        strip1 = add<AnimateSprite>(t, "ComicStrip1", solidPicture(64, 48, 0xFF808080u), {80, 80, 1, 1, -1});
        strip2 = add<AnimateSprite>(t, "ComicStrip2", solidPicture(64, 48, 0xFF808080u), {80, 80, 1, 1, -1});
        strip3 = add<AnimateSprite>(t, "ComicStrip3", solidPicture(64, 48, 0xFF808080u), {80, 80, 1, 1, -1});
        close = addButton(t, "CloseTutorial", 310, 515, 40, 20, 0);
        bubble = add<AnimateSprite>(t, "Bubble", solidPicture(kBubbleW, kBubbleH, 0xFF808080u), {60, 24, 1, 1, -1});
        // Tips pick frames 0 to 4 of this picture.
        pieces = add<AnimateSprite>(t, "SpecialPieces", solidPicture(450, 90, 0xFF808080u), {78, 52, 5, 1, -1});
        text = add<NewFontSprite>(t, "TutorialText", nullptr, {330, 60, 1});
        commish =
            add<MagnifySprite>(t, "Commish", solidPicture(kCommishW, kCommishH, 0xFF808080u), {622, 0, 1, 1, 100, 128});
        t->setup();
    }
    void TearDown() override { t->release(); }

    // Shows the step and lets `ticks` frames pass.
    void showFor(int step, int ticks) {
        t->show(step);
        tick(t, ticks);
    }

    TutorialSprite* t = nullptr;
    RectSprite* blackout = nullptr;
    AnimateSprite *strip1 = nullptr, *strip2 = nullptr, *strip3 = nullptr, *bubble = nullptr, *pieces = nullptr;
    ButtonSprite* close = nullptr;
    NewFontSprite* text = nullptr;
    MagnifySprite* commish = nullptr;
};

TEST_F(TutorialTest, SetUpPlacesTheCommissionerAndStartsHidden) {
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(t->getStep(), TutorialSprite::STEP_NONE);
    EXPECT_TRUE(commish->isVisible());
    EXPECT_EQ(commish->getX(), TutorialSprite::COMMISH_X);
    EXPECT_EQ(commish->getY(), TutorialSprite::COMMISH_Y);
}

// The first press on the button turns strip 1 into strip 3 and gives no command; only the second
// press closes the tutorial with "CloseTutorial".
TEST_F(TutorialTest, OpeningComicNeedsTwoPressesOnItsButton) {
    t->show(TutorialSprite::STEP_OPENING);
    EXPECT_TRUE(t->isVisible());
    EXPECT_TRUE(strip1->isVisible());
    EXPECT_FALSE(strip3->isVisible());
    EXPECT_TRUE(blackout->isVisible());
    EXPECT_EQ(blackout->getAlpha(), TutorialSprite::BLACKOUT_ALPHA);
    EXPECT_FALSE(commish->isVisible());
    EXPECT_EQ(close->getState(), ButtonSprite::STATE_NORMAL);

    Routed first = press(t, kButtonX, kButtonY);
    EXPECT_TRUE(first.taken);
    EXPECT_EQ(first.command, "");
    EXPECT_FALSE(strip1->isVisible());
    EXPECT_TRUE(strip3->isVisible());
    EXPECT_TRUE(t->isVisible());

    Routed second = press(t, kButtonX, kButtonY);
    EXPECT_EQ(second.command, "CloseTutorial");
    EXPECT_FALSE(t->isVisible());
}

TEST_F(TutorialTest, SecondComicShowsItsStripAndNoCountdown) {
    // Waits past TIP_DELAY to show that a comic never starts the tip countdown.
    showFor(TutorialSprite::STEP_SECOND_COMIC, TutorialSprite::TIP_DELAY + 5);
    EXPECT_TRUE(strip2->isVisible());
    EXPECT_FALSE(strip1->isVisible());
    EXPECT_FALSE(bubble->isVisible()) << "a comic never opens a bubble";
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(close->getState(), ButtonSprite::STATE_NORMAL);
}

TEST_F(TutorialTest, PressRulesPerStep) {
    struct Case {
        const char* what;
        int step;
        int ticks;
        bool onButton;
        const char* command;
        bool visibleAfter;
        bool closing;
    };
    // Ten frames past TIP_DELAY is long enough for the bubble's fade in to finish.
    const int open = TutorialSprite::TIP_DELAY + 10;
    // A comic closes only by its button and hides at once without a fade; a fully open tip closes
    // on any press and fades; before it is open, and on step 2 at any time, a press is taken with
    // no command.
    const Case cases[] = {
        {"opening comic, pressed off its button", 0, 0, false, "", true, false},
        {"second comic, on its button", 25, 0, true, "CloseTutorial", false, false},
        {"second comic, off its button", 25, 0, false, "", true, false},
        {"tip before its bubble opens", 5, 10, false, "", true, false},
        {"tip while its bubble fades in", 13, TutorialSprite::TIP_DELAY + 5, false, "", true, false},
        {"tip fully open", 5, open, false, "CloseTutorial", true, true},
        {"tip fully open, where the hidden button was", 9, open, true, "CloseTutorial", true, true},
        {"step 2 is never closed by a press", 2, open, false, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showFor(c.step, c.ticks);
        // The board point misses every child, while the button point falls on the close button
        // even when a tip has hidden it.
        Routed r = c.onButton ? press(t, kButtonX, kButtonY) : press(t, kBoardX, kBoardY);
        EXPECT_TRUE(r.taken) << "a press inside the tutorial never reaches what lies below it";
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(t->isVisible(), c.visibleAfter);
        EXPECT_EQ(t->isClosing(), c.closing);
        if (c.closing) {
            tick(t, 10);
            EXPECT_FALSE(t->isVisible()) << "the tip fades out and hides";
        }
    }
}

TEST_F(TutorialTest, PressOutsideASmallerTutorialGoesOn) {
    // Shrinks the tutorial to 100..300 on both axes, so the point 500, 500 is outside it and the
    // press passes through untaken.
    initSprite(t, nullptr, {100, 100, 200, 200, 0, 0, 0});
    showFor(5, TutorialSprite::TIP_DELAY + 10);
    Routed r = press(t, 500, 500);
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(t->isVisible());
}

TEST_F(TutorialTest, TipOpensAfterItsDelayWithItsPictureAndWrap) {
    // Steps 5, 8 and 13 show text only (frame -1); steps 6 and 9 to 12 show pieces frames 0 to 4.
    const std::map<int, int> frames = {{5, -1}, {6, 0}, {8, -1}, {9, 1}, {10, 2}, {11, 3}, {12, 4}, {13, -1}};
    for (auto [step, frame] : frames) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(TutorialSprite::pictureFrame(step), frame);
        // One frame short of TIP_DELAY nothing of the tip shows yet; the next tick opens it.
        showFor(step, TutorialSprite::TIP_DELAY - 1);
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_FALSE(text->isVisible());
        EXPECT_FALSE(t->isTipOpen());

        tick(t);  // opens, and takes the first step of the fades
        EXPECT_TRUE(bubble->isVisible());
        // After one step of the fade the alpha is still below 128 / 5 = 25, heading for 128.
        EXPECT_LT(bubble->getAlpha(), 128 / 5);
        EXPECT_EQ(bubble->getTargetAlpha(), 128);
        EXPECT_TRUE(text->isVisible());
        EXPECT_LT(text->getAlpha(), 128 / 5);
        EXPECT_EQ(text->getTargetAlpha(), 128);
        EXPECT_EQ(text->getAlignment(), NewFontSprite::ALIGN_CENTRE);
        EXPECT_EQ(pieces->isVisible(), frame >= 0);
        if (frame >= 0) {
            EXPECT_EQ(pieces->getFrame(), frame);
        }
        // The text wraps at the bubble's 560 px minus WRAP_MARGIN_PICTURE when a picture shows, or
        // minus WRAP_MARGIN_TEXT otherwise.
        EXPECT_EQ(text->getWrapWidth(),
                  kBubbleW - (frame >= 0 ? TutorialSprite::WRAP_MARGIN_PICTURE : TutorialSprite::WRAP_MARGIN_TEXT));
        // The text lies inside the bubble, right of the picture when there is one.
        const lang::Rectangle tb = text->getBounds();
        EXPECT_GE(tb.y, bubble->getY());
        EXPECT_LE(tb.x + tb.width, bubble->getX() + kBubbleW);
        if (frame >= 0) {
            EXPECT_GE(tb.x, pieces->getX() + pieces->getWidth());
        }

        // The opening tick plus eight more leaves the fade unfinished; the tenth tick brings the
        // bubble to 128 and marks the tip open.
        tick(t, 8);
        EXPECT_FALSE(t->isTipOpen()) << "the bubble fades in within ten frames";
        tick(t);
        EXPECT_EQ(bubble->getAlpha(), 128);
        EXPECT_TRUE(t->isTipOpen());
    }
}

TEST_F(TutorialTest, CommissionerZoomsInPinnedToTheTopRightCorner) {
    showFor(5, 1);
    EXPECT_TRUE(commish->isVisible());
    EXPECT_LT(commish->getWidth(), kCommishW / 2) << "the zoom starts small";
    // x and y stay half the current size from the corner at 800, 0; once full size after 20 ticks
    // that gives x 700 and y 115.
    EXPECT_EQ(commish->getX(), 800 - commish->getWidth() / 2);
    EXPECT_EQ(commish->getY(), commish->getHeight() / 2);
    tick(t, 20);
    EXPECT_EQ(commish->getWidth(), kCommishW);
    EXPECT_EQ(commish->getX(), 800 - kCommishW / 2);
    EXPECT_EQ(commish->getY(), kCommishH / 2);
}

// Showing a step while the tip fades out cancels the fade, so after 20 ticks the tutorial is still
// shown at alpha 128.
TEST_F(TutorialTest, ShowingAgainStopsAClosingFade) {
    showFor(5, TutorialSprite::TIP_DELAY + 10);
    ASSERT_EQ(press(t, kBoardX, kBoardY).command, "CloseTutorial");
    ASSERT_TRUE(t->isClosing());
    t->show(TutorialSprite::STEP_CRYSTAL);
    tick(t, 20);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->getStep(), TutorialSprite::STEP_CRYSTAL);
    EXPECT_EQ(t->getAlpha(), 128);
}

TEST_F(TutorialTest, BoardClosesOnlyTips) {
    // The tip is closed three frames in, long before its bubble opens, and still fades out and
    // hides.
    showFor(11, 3);
    t->closeTip();
    EXPECT_TRUE(t->isClosing());
    tick(t, 10);
    EXPECT_FALSE(t->isVisible());
    EXPECT_FALSE(t->isTipOpen());

    t->show(TutorialSprite::STEP_SECOND_COMIC);
    // closeTip leaves a comic untouched.
    t->closeTip();
    EXPECT_FALSE(t->isClosing()) << "a comic closes only by its button";
    EXPECT_TRUE(t->isVisible());
}

TEST_F(TutorialTest, CrystalTipOpensOncePerProfileAndOnlyWhenIdle) {
    {
        const testsupport::TempStore store(testsupport::TempStore::OWN_FILE, "brisklane-tutorial");
        SavedProgress progress(store.user());
        ASSERT_TRUE(progress.makeProfileCurrent(lang::String("Ann")));

        // A true second argument means a trophy pop-up shows, so the tip is refused and nothing is
        // recorded.
        EXPECT_FALSE(t->showCrystalTip(&progress, true)) << "not while a trophy pop-up shows";
        EXPECT_EQ(progress.getTutorial6(), 0);

        t->show(5);
        EXPECT_FALSE(t->showCrystalTip(&progress, false)) << "not while another tip shows";
        EXPECT_EQ(t->getStep(), 5);
        EXPECT_EQ(progress.getTutorial6(), 0);

        // Hiding the tutorial makes it idle, which showCrystalTip needs before it shows
        // STEP_CRYSTAL and records 1 in getTutorial6.
        t->setVisible(false);
        EXPECT_TRUE(t->showCrystalTip(&progress, false));
        EXPECT_EQ(t->getStep(), TutorialSprite::STEP_CRYSTAL);
        EXPECT_EQ(progress.getTutorial6(), 1);

        t->setVisible(false);
        EXPECT_FALSE(t->showCrystalTip(&progress, false)) << "once per profile";

        // The once-only record is per profile, so switching to "Bob" allows the tip again.
        ASSERT_TRUE(progress.makeProfileCurrent(lang::String("Bob")));
        EXPECT_TRUE(t->showCrystalTip(&progress, false)) << "another profile gets its own tip";
    }
}

TEST(TutorialLevels, DemonstrationStepsAndJewels) {
    // Level to demonstration step and jewel; every other level among 0 to 59 expects STEP_NONE and
    // jewel -1, and only level 14 has a slow thief.
    const std::map<int, std::pair<int, int>> expected = {
        {1, {25, -1}}, {5, {13, -1}}, {6, {8, -1}}, {8, {9, 19}}, {12, {10, -1}}, {14, {11, 2}}, {18, {12, 15}},
    };
    for (int level = 0; level < 60; ++level) {
        SCOPED_TRACE(level);
        auto it = expected.find(level);
        const int step = it == expected.end() ? TutorialSprite::STEP_NONE : it->second.first;
        const int jewel = it == expected.end() ? -1 : it->second.second;
        const board::Demonstration demo = board::demonstrationOf(level);
        EXPECT_EQ(demo.step, step);
        EXPECT_EQ(demo.jewel, jewel);
        EXPECT_EQ(demo.slowThief, level == 14);
    }
}

}  // namespace
