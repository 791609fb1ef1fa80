// The two screens load from the built pack through the top-level list, with
// every child the code looks up present, of the right class and drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/trophies/LevelComplete.h"
#include "game/trophies/TrophyClasses.h"
#include "game/trophies/TrophyRoom.h"
#include "media/ResourceFile.h"
#include "sprites/ButtonSprite.h"
#include "media/Image.h"
#include "sprites/DataLoader.h"
#include "sprites/MagnifySprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/Sprite.h"
#include "Requires.h"

using lang::String;

namespace {

struct Expect {
    std::string name;
    const char* cls;
};

class PackLists : public ::testing::Test {
protected:
    void SetUp() override {
        // The build directory macro is a string literal, so it joins the pack name at compile
        // time.
        const std::string pack = BRISKLANE_BUILD_DIR "/Brisklane.bin";
        // Stops here with the path in the message when no pack has been built, so nothing below
        // tries to open a missing file.
        BRISKLANE_REQUIRE_BUILT(std::filesystem::exists(pack), "no built pack at " << pack);
        registerSpriteClasses();
        registerDialogClasses();
        // Two trophy classes are expected, one for each screen class the tests below look up by
        // name.
        ASSERT_EQ(registerTrophyClasses(), 2);
        // Drops any resource files already open, so every lookup in the test goes to the one pack
        // added next.
        ResourceFile::releaseAll();
        ResourceFile::addResourceFile(String(pack.c_str()));
        loader = new DataLoader(String(), nullptr, nullptr);
        // Every caption and text the loader reports is kept as "caption: text"; the TrophyRoom
        // test requires that none arrive.
        loader->setMessageSink([this](const String& caption, const String& text) {
            messages.push_back(std::string(caption.c_str()) + ": " + text.c_str());
        });
        // The top-level list is loaded before any test body runs; a failed load stops the test
        // before check looks anything up.
        ASSERT_TRUE(loader->load("+datfile"));
    }
    void TearDown() override {
        // The guard covers a SetUp that stopped on an assertion before the loader was made.
        if (loader) loader->release();
        ResourceFile::releaseAll();
    }
    // The dialog of that name and class, with every expected child.
    void check(const char* dialogName, const char* cls, const std::vector<Expect>& children) {
        // Looks the screen up through the loader, which built it from the pack's top-level list.
        Sprite* s = loader->findSprite(dialogName);
        ASSERT_TRUE(s) << dialogName;
        // The class is asserted first so that the static_cast below only runs on a sprite of that
        // class.
        ASSERT_TRUE(s->isInstanceOf(cls)) << s->getClassName();
        auto* dialog = static_cast<DialogSprite*>(s);
        EXPECT_FALSE(dialog->isVisible()) << "screens start hidden";
        for (const Expect& e : children) {
            // The names come from the test's table, so each entry must exist as a direct child
            // lookup of this dialog.
            Sprite* c = dialog->findChild(String(e.name.c_str()));
            // ASSERT ends the check at the first missing child, since every later line uses c.
            ASSERT_TRUE(c) << dialogName << ": " << e.name;
            // isInstanceOf accepts subclasses, so an expected class of "Sprite" passes for any
            // sprite.
            EXPECT_TRUE(c->isInstanceOf(e.cls)) << e.name << " is a " << c->getClassName();
            // Font sprites are tested first and by line height rather than width, since a text
            // sprite's width need not be set before it has text.
            if (c->isInstanceOf("NewFontSprite")) {
                EXPECT_GT(static_cast<NewFontSprite*>(c)->getLineHeight(), 0) << e.name << " has no font";
            } else if (c->isInstanceOf("MagnifySprite")) {
                // A magnifier counts as drawn when its source image exists and has pixel data.
                Image* source = static_cast<MagnifySprite*>(c)->getSource();
                EXPECT_TRUE(source && source->getPixels()) << e.name << " has no picture";
            } else if (!c->isInstanceOf("RectSprite")) {
                EXPECT_GT(c->getWidth(), 0) << e.name << " has no picture";
            }
        }
    }

    DataLoader* loader = nullptr;
    std::vector<std::string> messages;
};

TEST_F(PackLists, TrophyRoom) {
    std::vector<Expect> children = {{"BestScore", "NewFontSprite"},
                                    {"BestWord", "NewFontSprite"},
                                    {"TrophyName", "NewFontSprite"},
                                    {"CloseTrophy", "ButtonSprite"}};
    // Adds Trophy1 to Trophy9, nine trophy pictures.
    for (int n = 1; n <= 9; ++n) children.push_back({"Trophy" + std::to_string(n), "Sprite"});
    // Adds RankSmall1 to RankSmall10, one picture for each of the ten ranks.
    for (int r = 1; r <= 10; ++r) children.push_back({"RankSmall" + std::to_string(r), "Sprite"});
    check("TrophyRoom", "TrophyRoom", children);
    // The streamed front() is only evaluated when the expectation fails, that is when messages has
    // an entry.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // check has already asserted that this screen exists and is a TrophyRoom.
    auto* room = static_cast<DialogSprite*>(loader->findSprite("TrophyRoom"));
    // The close button works without being enabled by code.
    auto* close = static_cast<ButtonSprite*>(room->findChild("CloseTrophy"));
    // A state of 0 here would mean the button comes from the pack in a state the room never
    // changes.
    EXPECT_NE(close->getState(), 0);
}

TEST_F(PackLists, LevelComplete) {
    std::vector<Expect> children = {{"Recovered", "NewFontSprite"},
                                    {"BigChains", "NewFontSprite"},
                                    {"LongestWord", "NewFontSprite"},
                                    {"Crystals", "NewFontSprite"},
                                    {"ContinueLevel", "ButtonSprite"},
                                    {"Commish", "MagnifySprite"},
                                    {"CommishText", "NewFontSprite"},
                                    {"ClueText", "NewFontSprite"},
                                    {"Clue", "AnimateSprite"},
                                    {"ClueTray", "Sprite"},
                                    {"Bubble", "AnimateSprite"},
                                    {"ComicStrip2", "AnimateSprite"},
                                    {"CompleteCommish", "AnimateSprite"},
                                    {"CompleteBubble", "AnimateSprite"},
                                    {"CompleteText", "FaderSprite"},
                                    {"CompleteThief", "Sprite"},
                                    {"LevelSparks", "AnimateSprite"},
                                    {"SmallDiamond1", "AnimateSprite"},
                                    {"SmallDiamond2", "AnimateSprite"},
                                    {"SmallDiamond3", "AnimateSprite"},
                                    {"BestWord", "Sprite"}};
    // LevelComplete must also start hidden, with all 21 children present and drawn.
    check("LevelComplete", "LevelComplete", children);
    auto* lc = static_cast<DialogSprite*>(loader->findSprite("LevelComplete"));
    // The tray holds five cards 14 pixels in, each card's width plus 3 apart.
    EXPECT_GE(lc->findChild("ClueTray")->getWidth(), 14 + 5 * (130 + 3));
    // The sparks are the one child that must start hidden inside the screen.
    EXPECT_FALSE(lc->findChild("LevelSparks")->isVisible());
}

TEST_F(PackLists, TextsTheScreensShow) {
    std::vector<std::string> keys = {"IDS_TrophyRank",  "IDS_TrophyRankName", "IDS_STORY2",       "IDS_STORY3",
                                     "IDS_METACAPTURE", "IDS_METACAPTURE2",   "IDS_METACAPTURE3", "TrophyRoomTitle",
                                     "LabelBestScore",  "LabelBestWord"};
    // Each of the nine trophies needs both its description and its name.
    for (int n = 1; n <= 9; ++n) {
        keys.push_back("IDS_Trophy" + std::to_string(n));
        keys.push_back("IDS_TrophyName" + std::to_string(n));
    }
    // Ten rank names, IDS_RANK0 to IDS_RANK9, matching ranks 0 to 9.
    for (int r = 0; r <= 9; ++r) keys.push_back("IDS_RANK" + std::to_string(r));
    for (int s = 1; s <= 4; ++s) keys.push_back("IDS_STAT" + std::to_string(s));
    // String::getText resolves a key from the loaded pack; an empty result marks the key as
    // missing.
    for (const std::string& k : keys) EXPECT_GT(String::getText(String(k.c_str())).length(), 0) << k;
}

}  // namespace
