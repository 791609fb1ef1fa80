// The instructions: pages counted from the list, next and back at the ends,
// the page fades with their companions, the close button and the version.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestUtil.h"
#include "game/dialogs/InstructDialog.h"
#include "sprites/NewFontSprite.h"
#include "sprites/TextSprite.h"

using namespace dialogtest;

namespace {

// Button places (dialog coordinates) and their middles on the screen, with
// the dialog at (80, 70).
constexpr int kDx = 80, kDy = 70;
// Button x places in dialog coordinates, with kButtonY the top they share. pressButton aims five
// pixels in from a button's top-left corner and adds the dialog's place, so the next button is
// pressed at (80 + 424 + 5, 70 + 394 + 5) = (509, 469).
constexpr int kBackX = 30, kCloseX = 227, kNextX = 424, kButtonY = 394;
// addButton multiplies the width by four for its four frames, so each 40 x 20 button gets a 160 x
// 20 solid picture.
constexpr int kButtonW = 40, kButtonH = 20;

// A fresh InstructDialog with numbered pages, their texts, the version and the three buttons. Each
// test case builds its own Book, so no page or fade state carries over.
struct Book {
    // pages: how many "pg" children; gap: a page number left out (0: none).
    explicit Book(int pages, int gap = 0) {
        d = new InstructDialog();
        initSprite(d, nullptr, {kDx, kDy, 640, 460, 1, 1, 0});
        for (int n = 1; n <= pages; ++n) {
            // A left-out number leaves a hole, and the cases expect counting to stop there: 4
            // pages with gap 3 count 2, and 2 pages with gap 1 count 0.
            if (n == gap) continue;
            const std::string name = "pg" + std::to_string(n);
            add<AnimateSprite>(d, name.c_str(), solidPicture(100, 50, 0xFF808080u), {20, 56, 1, 1, 0});
            // Each "pgN" has a "pgN_text" companion with no picture, which part(n, "_text") finds;
            // the tests expect it to fade along with its page.
            add<NewFontSprite>(d, (name + "_text").c_str(), nullptr, {200, 60, 0});
        }
        add<TextSprite>(d, "version", nullptr, {598, 383, 1});
        // All three buttons start in the same state, so the back and next states the tests check
        // are the ones setup leaves after reading the page count.
        back = addButton(d, "bInstructionsBack", kBackX, kButtonY, kButtonW, kButtonH, 1);
        closeButton = addButton(d, "bInstructionsClose", kCloseX, kButtonY, kButtonW, kButtonH, 1);
        next = addButton(d, "bInstructionsNext", kNextX, kButtonY, kButtonW, kButtonH, 1);
        // setup runs only after every child is added, so the pages it counts include them all.
        d->setup();
    }
    // Book owns the dialog and releases it once; copying is deleted so that no second release can
    // happen.
    ~Book() { d->release(); }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // Builds the child's name from the page number and suffix: part(2, "_text") looks up
    // "pg2_text".
    Sprite* part(int n, const char* suffix = "") {
        return d->findChild(lang::String(("pg" + std::to_string(n) + suffix).c_str()));
    }
    Routed pressButton(int x) { return press(d, kDx + x + 5, kDy + kButtonY + 5); }
    bool enabled(ButtonSprite* b) { return b->getState() != ButtonSprite::STATE_DISABLED; }

    InstructDialog* d = nullptr;
    ButtonSprite *back = nullptr, *closeButton = nullptr, *next = nullptr;
};

TEST(InstructDialog, SetUpCountsThePagesAndShowsTheFirst) {
    struct Case {
        int pages, gap, counted;
    };
    const Case cases[] = {{1, 0, 1}, {3, 0, 3}, {5, 0, 5}, {4, 3, 2}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, gap " + std::to_string(c.gap));
        Book b(c.pages, c.gap);
        EXPECT_EQ(b.d->getPageCount(), c.counted);
        EXPECT_EQ(b.d->getPage(), 1);
        EXPECT_FALSE(b.enabled(b.back));
        EXPECT_EQ(b.enabled(b.next), c.counted > 1);
        for (int n = 1; n <= c.counted; ++n) {
            // Only the shown page sits at alpha 128; every other page and its text sits at 0.
            EXPECT_EQ(b.part(n)->getAlpha(), n == 1 ? 128 : 0) << "page " << n;
            EXPECT_EQ(b.part(n, "_text")->getAlpha(), n == 1 ? 128 : 0) << "the page's text goes with it";
        }
    }
}

TEST(InstructDialog, NextAndBackAreDisabledAtTheEnds) {
    Book b(3);
    struct Step {
        int button;  // x of the button pressed
        int page;
        bool backEnabled, nextEnabled;
    };
    // The repeated press at each end checks that next on page 3 and back on page 1 leave the page
    // where it is.
    const Step steps[] = {
        {kNextX, 2, true, true}, {kNextX, 3, true, false}, {kNextX, 3, true, false},
        {kBackX, 2, true, true}, {kBackX, 1, false, true}, {kBackX, 1, false, true},
    };
    for (const Step& s : steps) {
        Routed r = b.pressButton(s.button);
        EXPECT_EQ(r.command, "") << "turning pages stays inside the dialog";
        EXPECT_EQ(b.d->getPage(), s.page);
        EXPECT_EQ(b.enabled(b.back), s.backEnabled) << "page " << s.page;
        EXPECT_EQ(b.enabled(b.next), s.nextEnabled) << "page " << s.page;
    }
}

TEST(InstructDialog, TurningFadesThePagesWithinTenFrames) {
    Book b(2);
    ASSERT_TRUE(b.d->nextPage());
    // PAGE_FADE - 1 ticks leave both pages mid-fade, and the one extra tick finishes it, so a turn
    // takes exactly PAGE_FADE ticks.
    tick(b.d, InstructDialog::PAGE_FADE - 1);
    EXPECT_GT(b.part(1)->getAlpha(), 0);
    EXPECT_LT(b.part(2)->getAlpha(), 128);
    tick(b.d);
    for (const char* suffix : {"", "_text"}) {
        EXPECT_EQ(b.part(1, suffix)->getAlpha(), 0) << suffix;
        EXPECT_EQ(b.part(2, suffix)->getAlpha(), 128) << suffix;
    }
    // nextPage gives false on the last page, and previousPage gives false on the first.
    EXPECT_FALSE(b.d->nextPage());
    ASSERT_TRUE(b.d->previousPage());
    tick(b.d, InstructDialog::PAGE_FADE);
    EXPECT_EQ(b.part(1)->getAlpha(), 128);
    EXPECT_EQ(b.part(2)->getAlpha(), 0);
    EXPECT_FALSE(b.d->previousPage());
}

TEST(InstructDialog, CloseReportsClosedAndFadesOut) {
    Book b(2);
    Routed r = b.pressButton(kCloseX);
    EXPECT_TRUE(r.taken);
    EXPECT_EQ(r.command, "CLOSED");
    EXPECT_TRUE(b.d->isClosing());
    // Ten ticks are expected to finish the closing fade and hide the dialog.
    tick(b.d, 10);
    EXPECT_FALSE(b.d->isVisible());
}

TEST(InstructDialog, VersionShowsItsNumberInTheDefaultFont) {
    Book b(1);
    auto* v = static_cast<TextSprite*>(b.d->findChild("version"));
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->getText().c_str(), "v1.00");
    EXPECT_TRUE(v->isVisible());
}

}  // namespace
