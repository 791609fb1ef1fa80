// The five screens as the game loads them: their lines of the pack's
// top-level list with their nested lists, every named child of the class the
// code needs with its picture, and the texts laid out in the real fonts
// inside their bubbles, panels and rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestUtil.h"
#include "game/dialogs/DialogParts.h"
#include "game/dialogs/NoticeDialog.h"
#include "game/dialogs/InstructDialog.h"
#include "game/dialogs/NoticeDialog.h"
#include "game/dialogs/TopTenSprite.h"
#include "game/dialogs/TutorialSprite.h"
#include "media/ResourceFile.h"
#include "sprites/DataLoader.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/TextSpriteClasses.h"
#include "Requires.h"
#include "SpriteLists.h"
#include "TempDir.h"

using namespace dialogtest;
using lang::Rectangle;
using lang::String;
namespace fs = std::filesystem;

namespace {

// The pack the build writes, under BRISKLANE_BUILD_DIR. SetUp stops through
// BRISKLANE_REQUIRE_BUILT when it is not there.
const fs::path kPack = fs::path(BRISKLANE_BUILD_DIR) / "Brisklane.bin";

// A loader owner that ignores the loader's progress steps.
struct Owner : LoaderOwner {
    void addLoadedStep() override {}
};

class RealPackTest : public ::testing::Test {
protected:
    // The class registrations come before loading. registered_ is set only after the pack is
    // added, so TearDown calls releaseAll only when there is something to release.
    void SetUp() override {
        BRISKLANE_REQUIRE_BUILT(fs::exists(kPack), "no built pack at " << kPack);
        registerSpriteClasses();
        registerDialogClasses();
        registerTextSpriteClasses();
        registerDialogScreenClasses();
        ResourceFile::addResourceFile(String(kPack.string().c_str()));
        registered_ = true;

        // Our screens' lines of the pack's own top-level list.
        const std::string datfile = testsupport::packItemText("datfile");
        ASSERT_FALSE(datfile.empty());
        std::istringstream in(datfile);
        std::string line;
        // Maps the first word of each line to that line's index. If "ExitDialog ..." is the third
        // line, order_["ExitDialog"] is 2. A name that appears again keeps its last index.
        for (int index = 0; std::getline(in, line); ++index) order_[line.substr(0, line.find(' '))] = index;
        std::vector<std::string> missing;
        // Picks out the lines for these six screens. Any screen without a line goes into missing
        // and fails the test, but loading goes on with the lines that were found.
        const std::string list = testsupport::spriteListOf(
            datfile, {"Tutorial", "Instructions", "ExitDialog", "GameOver", "TopTen", "Notice"}, &missing);
        for (const std::string& name : missing) ADD_FAILURE() << "no line for " << name << " in the top-level list";

        // Loads the chosen lines using the temporary directory. Every message the load produces
        // lands in messages_, which the first test expects to stay empty.
        loader_ = testsupport::loadList(dir_, list, &owner_, &messages_);
        ASSERT_NE(loader_, nullptr);
    }
    // Each release is guarded because an assertion in SetUp can return before loader_ is set or
    // before the pack is added.
    void TearDown() override {
        if (loader_) loader_->release();
        if (registered_) ResourceFile::releaseAll();
    }

    // Looks up a screen by name and checks its class and that it starts hidden. It gives nullptr
    // when the sprite is missing or of another class, so the callers' ASSERT_NE stops the test
    // there.
    template <class T>
    T* screen(const char* name, const char* className) {
        Sprite* s = loader_->findSprite(String(name));
        EXPECT_NE(s, nullptr) << name;
        if (!s) return nullptr;
        EXPECT_TRUE(s->isInstanceOf(className)) << name << " is a " << s->getClassName();
        EXPECT_FALSE(s->isVisible()) << name << " starts hidden";
        return s->isInstanceOf(className) ? static_cast<T*>(s) : nullptr;
    }

    // Every named child is there, of its class, and a picture has pixels.
    void expectChildren(DialogSprite* d, const std::map<std::string, const char*>& children) {
        for (const auto& [name, cls] : children) {
            SCOPED_TRACE(name);
            Sprite* c = d->findChild(name.c_str());
            ASSERT_NE(c, nullptr) << "missing";
            EXPECT_TRUE(c->isInstanceOf(cls)) << "is a " << c->getClassName() << ", not a " << cls;
            const std::string kind = c->getClassName();
            // Text and rectangle sprites carry no picture, so only the other classes get the pixel
            // check.
            if (kind != "NewFontSprite" && kind != "TextSprite" && kind != "RectSprite") {
                // A magnifier keeps its source while its dialog is hidden.
                Image* img =
                    c->isInstanceOf("MagnifySprite") ? static_cast<MagnifySprite*>(c)->getSource() : c->getImage();
                ASSERT_NE(img, nullptr) << "no picture";
                EXPECT_NE(img->getPixels(), nullptr) << "picture did not load";
            }
        }
    }

    // The edges are inclusive, so an inner rectangle equal to the outer one counts as inside.
    static bool inside(const Rectangle& inner, const Rectangle& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
            inner.y + inner.height <= outer.y + outer.height;
    }

    testsupport::TempDir dir_{"brisklane-dialogs"};
    bool registered_ = false;
    Owner owner_;
    DataLoader* loader_ = nullptr;
    std::vector<std::string> messages_;
    std::map<std::string, int> order_;  // line of each top-level sprite in the pack's list
};

TEST_F(RealPackTest, ListsLoadWithoutMessages) { EXPECT_TRUE(messages_.empty()) << messages_.front(); }

// A lower index means an earlier line in the list, and the test expects an earlier line to lie
// below a later one.
TEST_F(RealPackTest, WhatTheExitDialogOpensLiesAboveIt) {
    // The exit dialog stays open, modal, under the options and the instructions.
    ASSERT_TRUE(order_.count("ExitDialog"));
    for (const char* above : {"Options", "Instructions"}) {
        ASSERT_TRUE(order_.count(above)) << above;
        EXPECT_LT(order_["ExitDialog"], order_[above]) << above;
    }
    EXPECT_LT(order_["Dim"], order_["ExitDialog"]) << "the dimming layer lies below the dialog";
}

TEST_F(RealPackTest, TutorialHasItsChildrenAndEveryTipFitsItsBubble) {
    auto* t = screen<TutorialSprite>("Tutorial", "TutorialSprite");
    ASSERT_NE(t, nullptr);
    expectChildren(t,
                   {{"Bubble", "AnimateSprite"},
                    {"Commish", "MagnifySprite"},
                    {"TutorialText", "NewFontSprite"},
                    {"SpecialPieces", "AnimateSprite"},
                    {"CloseTutorial", "ButtonSprite"},
                    {"ComicStrip1", "Sprite"},
                    {"ComicStrip2", "Sprite"},
                    {"ComicStrip3", "Sprite"},
                    {"bgBlackOut", "Sprite"}});
    auto* pieces = static_cast<AnimateSprite*>(t->findChild("SpecialPieces"));
    EXPECT_EQ(pieces->getFrameCount(), 5);
    Sprite* bubble = t->findChild("Bubble");
    auto* text = static_cast<NewFontSprite*>(t->findChild("TutorialText"));
    // The bubble's body: the picture less its shadow and the tail on the right.
    const Rectangle body(bubble->getX() + 10, bubble->getY() + 6, bubble->getWidth() - 46, bubble->getHeight() - 12);
    for (int step : {5, 6, 8, 9, 10, 11, 12, 13}) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Each step is shown and then ticked 10 frames past TIP_DELAY, so its tip is open before
        // the text is measured.
        t->show(step);
        tick(t, TutorialSprite::TIP_DELAY + 10);
        ASSERT_TRUE(t->isTipOpen());
        ASSERT_NE(t->findChild("Commish")->getImage(), nullptr) << "the commissioner shows once the tip is open";
        EXPECT_EQ(t->findChild("Commish")->getWidth(), 200);
        EXPECT_GT(text->getText().length(), 40) << "IDS_TUTORIAL" << step << " is missing";
        const Rectangle tb = text->getBounds();
        EXPECT_TRUE(inside(tb, body)) << "text " << tb.x << "," << tb.y << " " << tb.width << "x" << tb.height;
        // A negative pictureFrame means the step has no picture, and then the pieces sprite is not
        // checked.
        if (TutorialSprite::pictureFrame(step) >= 0) {
            EXPECT_TRUE(inside(pieces->getBounds(), body)) << "the picture sits in the bubble";
            EXPECT_GE(tb.x, pieces->getX() + pieces->getWidth()) << "the text clears the picture";
        }
    }
    // Both comics fit the screen above their close button.
    for (const char* strip : {"ComicStrip1", "ComicStrip2", "ComicStrip3"}) {
        // Each strip's bottom must be at or above the top of the close button.
        const Rectangle b = t->findChild(strip)->getBounds();
        EXPECT_LE(b.y + b.height, t->findChild("CloseTutorial")->getY()) << strip;
    }
}

TEST_F(RealPackTest, InstructionPagesHaveTheirChildrenAndTheirTextsFit) {
    auto* d = screen<InstructDialog>("Instructions", "InstructDialog");
    ASSERT_NE(d, nullptr);
    expectChildren(d,
                   {{"pg1", "AnimateSprite"},
                    {"pg2", "AnimateSprite"},
                    {"pg3", "AnimateSprite"},
                    {"pg4", "AnimateSprite"},
                    {"pg5", "AnimateSprite"},
                    {"pg6", "AnimateSprite"},
                    {"pg6_keys", "NewFontSprite"},
                    {"pg6_pad", "NewFontSprite"},
                    {"bInstructionsNext", "ButtonSprite"},
                    {"bInstructionsBack", "ButtonSprite"},
                    {"bInstructionsClose", "ButtonSprite"},
                    {"version", "TextSprite"}});
    EXPECT_EQ(d->getPageCount(), 6);  // the last: keys and pad
    EXPECT_EQ(d->findChild("bInstructionsClose")->isVisible(), true);

    const int buttonsTop = d->findChild("bInstructionsNext")->getY();
    // Starts at (20, 8) and is 594 wide, the page picture's width. Its height of buttonsTop - 12
    // puts its bottom 4 pixels above the buttons.
    const Rectangle content(20, 8, 594, buttonsTop - 12);
    // Item rows on the tiles and jewels pages: their height and the column's right edge.
    const std::map<int, std::pair<int, int>> rows = {{4, {80, 300}}, {5, {106, 300}}};
    lang::Vector* kids = d->getChildren();
    int texts = 0;
    for (int i = 0; i < kids->size(); ++i) {
        auto* s = kids->getAs<Sprite>(i);
        const std::string name = s->getName().c_str();
        // Counts only NewFontSprite children whose names start with "pg"; the buttons and the
        // version are skipped.
        if (name.rfind("pg", 0) != 0 || !s->isInstanceOf("NewFontSprite")) continue;
        SCOPED_TRACE(name);
        ++texts;
        auto* f = static_cast<NewFontSprite*>(s);
        EXPECT_GT(f->getText().length(), 5) << "its text item is missing";
        const Rectangle b = f->getBounds();
        EXPECT_TRUE(inside(b, content)) << b.x << "," << b.y << " " << b.width << "x" << b.height;
        // Takes the page number from the third character, which holds for pages 1 to 9.
        const int page = name[2] - '0';
        auto row = rows.find(page);
        if (row != rows.end() && name.find("_title") == std::string::npos) {
            // A text starting left of 320 belongs to the left column, which ends at 320; any other
            // text belongs to the right column, which ends at 620. A text on page 4 at x 360 must
            // end by 620.
            const int colEnd = b.x < 20 + row->second.second ? 20 + row->second.second : 20 + 2 * row->second.second;
            EXPECT_LE(b.x + b.width, colEnd) << "runs into the next column";
            // Leaves at least 8 pixels to the next row: 72 on page 4 and 98 on page 5.
            EXPECT_LE(b.height, row->second.first - 8) << "runs into the next row";
        }
    }
    // That makes 25 texts in all.
    EXPECT_EQ(texts, 6 + 3 + 8 + 6 + 2);  // titles, page texts, tiles, jewels, keys and pad
}

TEST_F(RealPackTest, ItemPicturesSitLeftOfTheirTexts) {
    auto* d = screen<InstructDialog>("Instructions", "InstructDialog");
    ASSERT_NE(d, nullptr);
    struct Page {
        int page;
        std::vector<const char*> items;  // left column, then right column
        int rowHeight;
        int iconW, iconH;  // the picture's place in each row, from (8, top + 8)
    };
    const Page pages[] = {
        {4, {"plain", "gold", "double", "triple", "frozen", "sticky", "reverting", "pairsource"}, 80, 47, 60},
        {5, {"crystal", "rainbow", "twocolour", "rock", "stopwatch", "fire"}, 106, 55, 76},
    };
    for (const Page& p : pages) {
        Sprite* pageSprite = d->findChild(("pg" + std::to_string(p.page)).c_str());
        Image* img = pageSprite->getImage();
        ASSERT_NE(img, nullptr);
        ASSERT_NE(img->getPixels(), nullptr);
        EXPECT_EQ(img->getWidth(), 594);
        EXPECT_EQ(img->getHeight(), 330);
        // Items fill the left column first. On page 4 (4 per column, rows of 80), item 5 "sticky"
        // gets left 300 * 1 + 8 = 308 and top 1 * 80 + 8 = 88.
        const int perColumn = static_cast<int>(p.items.size()) / 2;
        for (int i = 0; i < static_cast<int>(p.items.size()); ++i) {
            const std::string name = "pg" + std::to_string(p.page) + "_" + p.items[i];
            SCOPED_TRACE(name);
            const int left = 300 * (i / perColumn) + 8, top = (i % perColumn) * p.rowHeight + 8;
            int opaque = 0;
            for (int y = top; y < top + p.iconH; ++y)
                for (int x = left; x < left + p.iconW; ++x) opaque += (img->getPixels()[y * 594 + x] >> 24) > 200;
            // More than a third of the picture's place must be opaque: 47 * 60 / 3 = 940 pixels on
            // page 4.
            EXPECT_GT(opaque, p.iconW * p.iconH / 3) << "no picture in the item's place";
            Sprite* text = d->findChild(name.c_str());
            ASSERT_NE(text, nullptr);
            // A text must begin right of its item's picture, with its top within 16 pixels of its
            // row's top.
            EXPECT_GE(text->getBounds().x, pageSprite->getX() + left + p.iconW) << "the text overlaps the picture";
            EXPECT_LT(std::abs(text->getBounds().y - (pageSprite->getY() + top)), 16) << "the text is off its row";
        }
    }
}

TEST_F(RealPackTest, ExitAndGameOverButtonsStartEnabledAndTextsFit) {
    auto* exitDialog = screen<DialogSprite>("ExitDialog", "ExitDlgSprite");
    auto* over = screen<DialogSprite>("GameOver", "GameOverDialog");
    ASSERT_NE(exitDialog, nullptr);
    ASSERT_NE(over, nullptr);
    const std::map<std::string, const char*> exitButtons = {{"ExitClose", "ButtonSprite"},
                                                            {"EndGame", "ButtonSprite"},
                                                            {"bMenuOptions", "ButtonSprite"},
                                                            {"bMenuInstructions", "ButtonSprite"}};
    const std::map<std::string, const char*> overButtons = {{"retry", "ButtonSprite"}, {"OverMenu", "ButtonSprite"}};
    expectChildren(exitDialog, exitButtons);
    expectChildren(over, overButtons);
    // Pairs each dialog with its button map, so one loop checks both screens.
    for (auto [d, buttons] : {std::pair{exitDialog, &exitButtons}, std::pair{over, &overButtons}})
        for (const auto& [name, cls] : *buttons) {
            auto* b = static_cast<ButtonSprite*>(d->findChild(name.c_str()));
            EXPECT_EQ(b->getState(), ButtonSprite::STATE_NORMAL) << name;
            // The bounds are compared with a rectangle at the origin that is 6 pixels short of the
            // dialog on the right and at the bottom.
            EXPECT_TRUE(inside(b->getBounds(), Rectangle(0, 0, d->getWidth() - 6, d->getHeight() - 6))) << name;
        }
    for (auto [d, label] :
         {std::pair{exitDialog, "txtPaused"}, std::pair{over, "txtGameOver"}, std::pair{over, "txtGameOverHint"}}) {
        auto* f = dynamic_cast<NewFontSprite*>(d->findChild(label));
        ASSERT_NE(f, nullptr) << label;
        EXPECT_GT(f->getText().length(), 5) << label;
        // Allows an 8-pixel margin on the left and top and a 14-pixel margin on the right and
        // bottom, since width - 22 from x 8 ends at width - 14.
        EXPECT_TRUE(inside(f->getBounds(), Rectangle(8, 8, d->getWidth() - 22, d->getHeight() - 22))) << label;
    }
    auto* hint = static_cast<NewFontSprite*>(over->findChild("txtGameOverHint"));
    // The hint must end at or above the top of the retry button.
    EXPECT_LE(hint->getBounds().y + hint->getBounds().height, over->findChild("retry")->getY());
}

// Every save-file notice has its heading and text, and with a long path both
// stay inside the panel and above its button.
TEST_F(RealPackTest, SaveNoticesFitTheirPanelWithALongPath) {
    auto* d = screen<NoticeDialog>("Notice", "NoticeDialog");
    ASSERT_NE(d, nullptr);
    expectChildren(
        d, {{"NoticeTitle", "NewFontSprite"}, {"NoticeText", "NewFontSprite"}, {"NoticeClose", "ButtonSprite"}});
    const String path("/home/a-player-with-a-long-name/.local/share/brisklane/settings.sqlite3");
    const String aside = path + ".damaged-20261213-101010";
    // Each kind opens the same dialog in turn. NoFolder is the only kind whose text is not
    // expected to name the file.
    for (const char* kind : {"DiskFull", "ReadOnly", "Busy", "IoError", "CannotOpen", "Damaged", "NoFolder"}) {
        SCOPED_TRACE(kind);
        d->openSaveNotice(String(kind), path, aside);
        auto* title = static_cast<NewFontSprite*>(d->findChild("NoticeTitle"));
        auto* text = static_cast<NewFontSprite*>(d->findChild("NoticeText"));
        EXPECT_GT(title->getText().length(), 5);
        EXPECT_GT(text->getText().length(), 40);
        // A "%1" left in the text would mean the path was not put into it.
        EXPECT_EQ(text->getText().indexOf("%1"), -1);
        if (std::string(kind) != "NoFolder") {
            EXPECT_NE(text->getText().indexOf("settings.sqlite3"), -1);
        }
        for (auto* f : {title, text})
            EXPECT_TRUE(inside(f->getBounds(), Rectangle(8, 8, d->getWidth() - 22, d->getHeight() - 22)))
                << f->getText().c_str();
        EXPECT_LE(text->getBounds().y + text->getBounds().height, d->findChild("NoticeClose")->getY());
        // Sending the close command and taking it is expected to hide the notice, so the next kind
        // opens it afresh.
        d->setCommand(String("NoticeClose"));
        String out;
        d->takeCommand(out);
        EXPECT_FALSE(d->isVisible());
    }
}

TEST_F(RealPackTest, CaptureScreenHasTenSlotsAndTheFinalPicture) {
    auto* d = screen<TopTenSprite>("TopTen", "TopTenSprite");
    ASSERT_NE(d, nullptr);
    std::map<std::string, const char*> children = {{"ContinueLevel", "ButtonSprite"}, {"BackGroundWin", "Sprite"}};
    for (int k = 1; k <= 10; ++k) {
        children["Thief" + std::to_string(k)] = "MagnifySprite";
        children["Busted" + std::to_string(k)] = "Sprite";
    }
    expectChildren(d, children);
    d->prepare(59);
    for (int k = 1; k <= 10; ++k) {
        auto* slot = static_cast<MagnifySprite*>(d->findChild(("Thief" + std::to_string(k)).c_str()));
        // Each of the ten slots must measure 120 x 160, and its stamp must overlap it.
        EXPECT_EQ(slot->getWidth(), 120) << "slots show the 150 x 200 portraits at 80 %";
        EXPECT_EQ(slot->getHeight(), 160);
        // The stamp lies over its slot.
        const Rectangle stamp = d->findChild(("Busted" + std::to_string(k)).c_str())->getBounds();
        EXPECT_TRUE(slot->getBounds().intersects(stamp)) << k;
    }
    const Rectangle button = d->findChild("ContinueLevel")->getBounds();
    // The continue button must end within the first 600 pixels from the top.
    EXPECT_LE(button.y + button.height, 600);
}

}  // namespace
