// The three screens built from the real data pack the way the game builds
// them: their top-level lines from "datfile", their nested lists, pictures,
// fonts and labels. Skipped when the pack has not been built.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "game/menu/ChoosePlayer.h"
#include "game/menu/MenuSprite.h"
#include "game/menu/OptionsSprite.h"
#include "media/AudioClip.h"
#include "media/ResourceFile.h"
#include "sprites/DataLoader.h"
#include "sprites/RainSprite.h"
#include "Requires.h"
#include "SpriteLists.h"
#include "TempDir.h"

using lang::String;
using namespace menutest;

namespace {

namespace fs = std::filesystem;

// BRISKLANE_BUILD_DIR is a compile-time macro. SetUp stops the test when no file exists at this
// path.
const fs::path kPack = fs::path(BRISKLANE_BUILD_DIR) / "Brisklane.bin";

// Describes one expected child: its name, the class it must be an instance of, and whether its
// bounds must lie inside the dialog.
struct Child {
    const char* name;
    const char* cls;
    bool inside;  // lies within its dialog as listed
};

class MenuPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends SetUp early when the pack is missing. registered_ then stays false, so TearDown
        // does not release resource files that were never added.
        BRISKLANE_REQUIRE_BUILT(fs::exists(kPack), "no pack at " << kPack);
        registerSpriteClasses();
        registerDialogClasses();
        registerMenuClasses();
        ResourceFile::addResourceFile(String(kPack.c_str()));
        registered_ = true;

        // The screens' own lines of the top-level list, in a loose list.
        const std::string datfile = testsupport::packItemText("datfile");
        ASSERT_FALSE(datfile.empty());
        // Only the lines for the three screens are loaded into the temporary directory. Loader
        // messages are collected in messages_, which each test expects to be empty.
        loader_ = testsupport::loadList(
            dir_, testsupport::spriteListOf(datfile, {"MainMenu", "ChoosePlayer", "Options"}), nullptr, &messages_);
        ASSERT_NE(loader_, nullptr);
    }
    void TearDown() override {
        // loader_ is still null when SetUp ended early.
        if (loader_) loader_->release();
        if (registered_) ResourceFile::releaseAll();
    }
    DialogSprite* screen(const char* name) {
        Sprite* s = loader_->findSprite(String(name));
        // Returns null when the name is missing or is not a dialog, so each test asserts non-null
        // before casting to its own class.
        return s && s->isInstanceOf("DialogSprite") ? static_cast<DialogSprite*>(s) : nullptr;
    }
    // Every child present with its class; shown, its picture loaded and,
    // where it should, inside the dialog.
    void checkChildren(DialogSprite* d, const std::vector<Child>& children) {
        d->setVisible(true);
        lang::Rectangle area;
        // Runs before the checks, since the image assertions below need the pictures loaded.
        d->update(0, area, nullptr);  // a shown dialog loads its children's pictures
        for (const Child& c : children) {
            SCOPED_TRACE(c.name);
            Sprite* s = d->findChild(c.name);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isInstanceOf(c.cls)) << s->getClassName();
            // Rect buttons, font text and plain rects are not expected to carry an image, so they
            // skip the image check.
            if (!s->isInstanceOf("RectButtonSprite") && !s->isInstanceOf("NewFontSprite") &&
                !s->isInstanceOf("RectSprite")) {
                ASSERT_NE(s->getImage(), nullptr);
                EXPECT_NE(s->getImage()->getPixels(), nullptr);
            }
            // Children listed with inside set to false, such as ProfileName, the clouds and snow
            // in the main menu, skip the bounds check.
            if (c.inside) {
                const lang::Rectangle b = s->getBounds();
                EXPECT_GE(b.x, 0);
                EXPECT_GE(b.y, 0);
                EXPECT_LE(b.x + b.width, d->getWidth());
                EXPECT_LE(b.y + b.height, d->getHeight());
            }
        }
    }

    // This is the scratch directory loadList works in for each test.
    testsupport::TempDir dir_{"brisklane-menupack"};
    bool registered_ = false;
    DataLoader* loader_ = nullptr;
    std::vector<std::string> messages_;
};

TEST_F(MenuPackTest, MainMenuHasEveryChildItLooksUp) {
    auto* menu = screen("MainMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isInstanceOf("MenuSprite"));
    // The streamed message is evaluated only when the expectation fails, that is when messages_
    // has an entry, so front() is never read from an empty vector.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    checkChildren(menu,
                  {
                      {"bStart1", "ButtonSprite", true},
                      {"bMenuOptions", "ButtonSprite", true},
                      {"bMenuInstructions", "ButtonSprite", true},
                      {"bMenuTrophy", "ButtonSprite", true},
                      {"ibMenuScores1", "ButtonSprite", true},
                      {"bMenuExit", "ButtonSprite", true},
                      {"bUser", "ButtonSprite", true},
                      {"ibuttonwyndcraft1", "ButtonSprite", true},
                      {"thief_in_corner", "Sprite", true},
                      {"thief_blink", "Sprite", true},
                      {"ProfileName", "NewFontSprite", false},
                      {"WindowPerson1", "AnimateSprite", true},
                      {"WindowPerson2", "AnimateSprite", true},
                      {"WindowPerson3", "AnimateSprite", true},
                      {"cloud11", "Sprite", false},
                      {"cloud21", "Sprite", false},
                      {"cloud31", "Sprite", false},
                      {"StartAnimation", "AnimateSprite", true},
                      {"snow", "RainSprite", false},
                  });
    // The start sign must have at least two frames, so it has frames beyond the idle one.
    EXPECT_GE(static_cast<AnimateSprite*>(menu->findChild("StartAnimation"))->getFrameCount(), 2);
    EXPECT_TRUE(static_cast<RainSprite*>(menu->findChild("snow"))->isSnow());
    EXPECT_FALSE(menu->findChild("snow")->isVisible());
    // The name sits where the top-level line says and inside the screen.
    auto* m = static_cast<MenuSprite*>(menu);
    // Eight W's make a wide name, which tests the label's placement against the 800 by 600 screen.
    m->setProfile(String("WWWWWWWW"));
    const lang::Rectangle name = menu->findChild("ProfileName")->getBounds();
    EXPECT_GE(name.x, 0);
    EXPECT_LE(name.x + name.width, 800);
    EXPECT_LE(name.y + name.height, 600);
}

TEST_F(MenuPackTest, ChooserHasEveryChildAndItsLabels) {
    auto* d = screen("ChoosePlayer");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isInstanceOf("ChoosePlayer"));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    checkChildren(d,
                  {
                      {"NewPlayer", "NewFontSprite", true},
                      {"ChoosePlayer", "NewFontSprite", true},
                      {"name", "NewFontSprite", false},
                      {"PlayingAs", "NewFontSprite", false},
                      {"bChangeProfile", "ButtonSprite", true},
                      {"bAddPlayer", "ButtonSprite", true},
                      {"SelectBar", "Sprite", true},
                      {"DeletePlayer", "ButtonSprite", true},
                      {"CancelChoose", "ButtonSprite", true},
                      {"bEnterNewName", "ButtonSprite", true},
                      {"BackGround", "Sprite", true},
                      {"NameField", "RectSprite", true},
                      {"NamePrompt", "NewFontSprite", true},
                  });
    for (const char* label : {"NewPlayer", "ChoosePlayer"})
        EXPECT_GT(static_cast<NewFontSprite*>(d->findChild(label))->getText().length(), 0) << label;
    EXPECT_STREQ(static_cast<NewFontSprite*>(d->findChild("NamePrompt"))->getText().c_str(), "Type your name");

    // Five listed names with the widest letters fit the panel.
    TempStore temp;
    // Two eight-letter names of wide letters plus three short ones fill all five rows.
    for (const char* p : {"WWWWWWWW", "MMMMMMMM", "B", "C", "D"}) temp.addProfile(p);
    auto* chooser = static_cast<ChoosePlayer*>(d);
    chooser->setStore(temp.store);
    chooser->setCurrent(String("D"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    for (int i = 0; i < ChoosePlayer::MAX_PROFILES; ++i) {
        const lang::Rectangle b = chooser->getEntry(i)->getBounds();
        EXPECT_GE(b.x, 0) << i;
        EXPECT_LE(b.x + b.width, d->getWidth()) << i;
        // Each entry must end above the top of bChangeProfile.
        EXPECT_LE(b.y + b.height, d->findChild("bChangeProfile")->getY()) << i;
    }
    // A typed name is held to the width the list can show.
    chooser->setMode(ChoosePlayer::MODE_NEW_NAME);
    // Eight W's are offered, and the chooser may stop earlier at its width limit. The next check
    // bounds the result by getMaxNameWidth() plus a fixed margin.
    for (int i = 0; i < 8; ++i) chooser->onKey('W');
    auto* name = static_cast<NewFontSprite*>(d->findChild("name"));
    EXPECT_LE(name->measure(name->getText()), chooser->getMaxNameWidth() + 60);
    // The widest name sits inside its field, the prompt above it, both in the panel.
    const lang::Rectangle field = d->findChild("NameField")->getBounds();
    const lang::Rectangle typed = name->getBounds();
    const lang::Rectangle prompt = d->findChild("NamePrompt")->getBounds();
    EXPECT_TRUE(d->findChild("NameField")->isVisible());
    EXPECT_TRUE(d->findChild("NamePrompt")->isVisible());
    EXPECT_GE(typed.x, field.x);
    EXPECT_LE(typed.x + typed.width, field.x + field.width);
    EXPECT_GE(typed.y, field.y);
    EXPECT_LE(typed.y + typed.height, field.y + field.height);
    // The prompt must sit between the NewPlayer heading and the field. The field keeps 20 pixels
    // from each side and ends above bEnterNewName.
    EXPECT_LE(prompt.y + prompt.height, field.y);
    EXPECT_GE(prompt.y, d->findChild("NewPlayer")->getBounds().y + d->findChild("NewPlayer")->getBounds().height);
    EXPECT_GE(field.x, 20);
    EXPECT_LE(field.x + field.width, d->getWidth() - 20);
    EXPECT_LE(field.y + field.height, d->findChild("bEnterNewName")->getY());
}

TEST_F(MenuPackTest, OptionsHaveEveryChildAndTheKnobsStayOnTheirTracks) {
    auto* d = screen("Options");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isInstanceOf("OptionsSprite"));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    checkChildren(d,
                  {
                      {"bFullScreen", "ButtonSprite", true},
                      {"butfxknob", "ButtonSprite", true},
                      {"butmuknob", "ButtonSprite", true},
                      {"bOptionsClose", "ButtonSprite", true},
                      {"fullscreenhotspot", "ButtonSprite", true},
                      {"OptionsTitle", "NewFontSprite", true},
                      {"OptionsEffects", "NewFontSprite", true},
                      {"OptionsMusic", "NewFontSprite", true},
                      {"OptionsFullScreen", "NewFontSprite", true},
                  });
    auto* options = static_cast<OptionsSprite*>(d);
    for (const char* knob : {"butfxknob", "butmuknob"}) {
        Sprite* k = d->findChild(knob);
        // Index 3 is 'f' in butfxknob and 'm' in butmuknob, which picks whose track's left edge
        // applies.
        const int left = knob[3] == 'f' ? options->getFxLeft() : options->getMusicLeft();
        // A knob at the far end of its travel must still end inside the dialog.
        EXPECT_LE(left + OptionsSprite::KNOB_TRAVEL + k->getWidth(), d->getWidth()) << knob;
        EXPECT_GE(left, 0) << knob;
    }
}

}  // namespace

namespace {

TEST_F(MenuPackTest, AmbientSoundsPlayOnlyWhileOn) {
    auto* menu = static_cast<MenuSprite*>(screen("MainMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(startSoundOffline());
    menu->setVisible(true);
    // Counts how many of the AMBIENT_COUNT clips are playing right now.
    auto playing = [&] {
        int n = 0;
        for (int i = 0; i < MenuSprite::AMBIENT_COUNT; ++i)
            if (menu->getAmbientClip(i)->isPlaying()) ++n;
        return n;
    };
    lang::Rectangle area;
    int t = 0;
    menu->setAmbient(false);
    for (; t < 600; ++t) menu->update(t, area, nullptr);  // the countdown ran out at least once
    EXPECT_EQ(playing(), 0);
    menu->setAmbient(true);
    while (playing() == 0 && t < 1200) menu->update(t++, area, nullptr);
    // Exactly one clip plays once ambient is on.
    EXPECT_EQ(playing(), 1);
    menu->setAmbient(false);
    // Turning ambient off stops the clip at once, without another update.
    EXPECT_EQ(playing(), 0);
    stopSound();
}

}  // namespace
