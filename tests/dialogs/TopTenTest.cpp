// The capture screen: caught thieves from the saved list in their slots with
// stamps, unknown figures darkened in the rest, the store's key left as it
// was, and the final picture before leaving after the last level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DialogTestUtil.h"
#include "Packs.h"
#include "TempStore.h"
#include "game/dialogs/TopTenSprite.h"
#include "game/flow/SavedProgress.h"
#include "media/PackFormat.h"
#include "media/ResourceFile.h"
#include "settings/User.h"
#include "sprites/MagnifySprite.h"

using namespace dialogtest;
using lang::String;
namespace fs = std::filesystem;

namespace {

// A point inside the ContinueLevel button, which covers x 310 to 330 and y 552 to 572.
constexpr int kButtonX = 320, kButtonY = 560;

class TopTenTest : public ::testing::Test {
protected:
    // Builds the portrait pack, makes "Ann" the current profile, then creates the screen with its
    // named children and points it at the store and profile.
    void SetUp() override {
        // A pack with every portrait the screen can ask for (one small picture).
        const std::vector<std::uint8_t> png =
            testsupport::readFile(fs::path(BRISKLANE_TEST_DATA) / "images" / "grey.png");
        ASSERT_FALSE(png.empty());
        std::vector<pack::Item> items{pack::Item{"iThiefNotKnown", png}};
        // Portraits exist only for thieves 1 to 20, all sharing the one picture, plus the unknown
        // figure.
        for (int n = 1; n <= 20; ++n) items.push_back(pack::Item{"iThief" + std::to_string(n), png});
        ASSERT_FALSE(testsupport::registerPack(temp_.dir(), "thieves.bin", items).empty());

        // The profile must be current before tests write the saved list through progress.
        progress = new SavedProgress(store);
        ASSERT_TRUE(progress->makeProfileCurrent(String("Ann")));

        screen = new TopTenSprite();
        initSprite(screen, nullptr, {0, 0, 800, 600, 1, 1, 0});
        // Ten slots named Thief1 to Thief10; the screen finds them by these names.
        for (int k = 1; k <= 10; ++k)
            add<MagnifySprite>(screen, ("Thief" + std::to_string(k)).c_str(), solidPicture(150, 200, 0xFF808080u),
                               {130, 230, 1, 1, 80, 128});
        // One stamp per slot, Busted1 to Busted10, shown only over a filled slot.
        for (int k = 1; k <= 10; ++k)
            add<AnimateSprite>(screen, ("Busted" + std::to_string(k)).c_str(), solidPicture(140, 70, 0xFF808080u),
                               {60, 240, 1, 1, -1});
        win = add<AnimateSprite>(screen, "BackGroundWin", solidPicture(800, 600, 0xFF808080u), {0, 0, 1, 1, -1});
        cont = addButton(screen, "ContinueLevel", 310, 552, 20, 20, 0);
        screen->setStore(store);
        screen->setProfile(String("Ann"));
    }
    // The screen is released before progress is deleted, and the registered packs are dropped
    // last.
    void TearDown() override {
        screen->release();
        delete progress;
        ResourceFile::releaseAll();
    }

    MagnifySprite* slot(int k) {
        return static_cast<MagnifySprite*>(screen->findChild(("Thief" + std::to_string(k)).c_str()));
    }
    Sprite* stamp(int k) { return screen->findChild(("Busted" + std::to_string(k)).c_str()); }

    // Every slot shows the caught thieves in order and the unknown figure after them.
    void expectSlots(const std::vector<int>& caught) {
        EXPECT_EQ(screen->getCaught(), caught);
        for (int k = 1; k <= 10; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            MagnifySprite* s = slot(k);
            ASSERT_NE(s->getSource(), nullptr);
            const bool filled = k <= static_cast<int>(caught.size());
            // A filled slot expects the caught thief's item name, an empty one the unknown
            // figure's, each prefixed with '+'.
            const std::string want = filled ? "+iThief" + std::to_string(caught[k - 1]) : "+iThiefNotKnown";
            EXPECT_STREQ(s->getSource()->getName().c_str(), want.c_str());
            EXPECT_EQ(s->getAlpha(), 128);
            // Filled slots keep red and blue at 128; unknown ones are darkened to UNKNOWN_SHADE.
            EXPECT_EQ(s->getRed(), filled ? 128 : TopTenSprite::UNKNOWN_SHADE);
            EXPECT_EQ(s->getBlue(), filled ? 128 : TopTenSprite::UNKNOWN_SHADE);
            EXPECT_DOUBLE_EQ(s->getScale(), TopTenSprite::THIEF_SCALE);
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(stamp(k)->isVisible(), filled);
        }
        // After prepare the continue button is back to normal and the final picture is hidden.
        EXPECT_EQ(cont->getState(), ButtonSprite::STATE_NORMAL);
        EXPECT_FALSE(win->isVisible());
    }

    // Declared before store so that temp_ is built first, since store is read from it.
    testsupport::TempStore temp_{testsupport::TempStore::OWN_FILE, "brisklane-topten"};
    User* const store = temp_.user();
    SavedProgress* progress = nullptr;
    TopTenSprite* screen = nullptr;
    AnimateSprite* win = nullptr;
    ButtonSprite* cont = nullptr;
};

TEST_F(TopTenTest, ShowsTheCaughtThievesFromTheSavedList) {
    struct Case {
        const char* saved;
        std::vector<int> caught;
    };
    // Worked cases: twelve saved numbers keep only the first ten, a non-number ("abc") empties the
    // whole list, and 25 and 0 are dropped while 4 is kept.
    const Case cases[] = {
        {"", {}},
        {"7;", {7}},
        {"3;14;9;", {3, 14, 9}},
        {"1;2;3;4;5;6;7;8;9;10;11;12;", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"5;abc;", {}},
        {"25;4;0;", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("saved \"") + c.saved + "\"");
        progress->writeString(saved::PASTSUSPECTS, String(c.saved), true);
        // Each case prepares again, so the slots are rebuilt from the newly written list.
        screen->prepare(17);
        EXPECT_EQ(screen->getLevel(), 17);
        expectSlots(c.caught);
    }
}

TEST_F(TopTenTest, ReadsTheCurrentKeyWithoutAProfileAndLeavesTheKeyAlone) {
    // Appends 12 and then 2, so the screen must show them in that order.
    progress->appendPastSuspect(12);
    progress->appendPastSuspect(2);

    // Another key is made current first; prepare must read the profile's list yet leave this key
    // current afterwards.
    store->open(String("Brisklane\\Ann"));
    const String before = store->getCurrentKey();
    screen->prepare(11);
    expectSlots({12, 2});
    EXPECT_STREQ(store->getCurrentKey().c_str(), before.c_str()) << "the canvas keeps the profile's key current";

    // With an empty profile the screen reads from whatever key is current, so the profile's key is
    // opened before preparing.
    screen->setProfile(String());
    store->open(String("Brisklane\\Ann"));
    screen->prepare(11);
    expectSlots({12, 2});
}

TEST_F(TopTenTest, ContinueLeavesExceptAfterTheLastLevelShowsTheFinalPictureFirst) {
    struct Case {
        int level;
        std::vector<std::string> commands;  // one per press
    };
    // Levels 5 and 53 leave on the first press; level 59 spends its first press on the final
    // picture and leaves on the second.
    const Case cases[] = {
        {5, {"ContinueLevel"}},
        {53, {"ContinueLevel"}},
        {59, {"", "ContinueLevel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        screen->prepare(c.level);
        // The screen is made visible before pressing.
        screen->setVisible(true);
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            const bool last = i + 1 == c.commands.size();
            Routed r = press(screen, kButtonX, kButtonY);
            // The first press at level 59 is not taken and gives an empty command.
            EXPECT_EQ(r.taken, !c.commands[i].empty()) << "the first press is used up by the picture";
            EXPECT_EQ(r.command, c.commands[i]);
            // Only the last press starts closing; until then the final picture shows and the
            // screen stays open.
            EXPECT_EQ(screen->isClosing(), last);
            if (!last) {
                EXPECT_TRUE(win->isVisible());
                EXPECT_TRUE(screen->isOpen());
            }
        }
        // Ten frames let the closing fade finish, after which the screen is hidden.
        tick(screen, 10);
        EXPECT_FALSE(screen->isVisible());
    }
}

}  // namespace
