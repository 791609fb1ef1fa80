// The profile chooser: the list and its limits, deleting, picking a name from
// the list, typing a new name, and which commands reach the canvas.
#include "game/menu/ChoosePlayer.h"

#include <clocale>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "game/flow/SavedProgress.h"
#include "platform/Input.h"
#include "sprites/NewFontSprite.h"

using lang::String;
using namespace menutest;

namespace {

// These are where build() places the dialog on screen and the list origin it passes to made(). The
// position checks below derive screen points and entry positions from these four numbers.
constexpr int kDialogX = 100, kDialogY = 50;
constexpr int kOriginX = 237, kOriginY = 114;

// The fixture owns one chooser, the scene wrapping it and a temporary store. Each test builds the
// chooser itself, and table-driven tests call fresh() between cases.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override { registerMenuClasses(); }
    void TearDown() override { drop(); }
    // The scene is deleted before the chooser it was built around is released. Both pointers are
    // nulled, so a second drop(), as from fresh() followed by TearDown(), does nothing.
    void drop() {
        delete scene;
        scene = nullptr;
        if (chooser) chooser->release();
        chooser = nullptr;
    }
    // A new chooser over a new, empty store.
    void fresh() {
        // Drops the old chooser first, then swaps in an empty store so profiles from the previous
        // case do not carry into the next one.
        drop();
        temp = std::make_unique<TempStore>();
    }

    // The chooser with every child it looks up, over the store's profiles.
    void build(const std::vector<const char*>& profiles, int maxWidth = 300) {
        // Profiles go into the store before setStore() runs. The last test shows that this is when
        // the chooser reads the store.
        for (const char* p : profiles) temp->addProfile(p);
        // maxWidth ends the values passed to made(). The typing test narrows it to 15 to force the
        // width cut-off.
        chooser = made(new ChoosePlayer(), {kDialogX, kDialogY, 420, 420, 1, 1, 0, kOriginX, kOriginY, maxWidth});
        add(chooser, "NewPlayer", picture(0, 0, 50, 10));
        add(chooser, "ChoosePlayer", picture(0, 0, 50, 10));
        add(chooser, "BackGround", picture(27, 76, 360, 152));
        add(chooser, "SelectBar", picture(0, 0, 360, 34));
        add(chooser, "NameField", picture(60, 128, 300, 56));
        add(chooser, "NamePrompt", text(207, 92, NewFontSprite::ALIGN_CENTRE));
        add(chooser, "name", text(207, 140, NewFontSprite::ALIGN_CENTRE));
        add(chooser, "PlayingAs", text(207, 240, NewFontSprite::ALIGN_CENTRE));
        add(chooser, "bChangeProfile", button(20, 290, 180, 46));
        add(chooser, "bAddPlayer", button(214, 290, 180, 46));
        add(chooser, "bEnterNewName", button(117, 290, 180, 46, 0));
        add(chooser, "DeletePlayer", button(20, 345, 180, 46));
        add(chooser, "CancelChoose", button(214, 345, 180, 46));
        chooser->resourcesLoaded(nullptr);
        chooser->setStore(temp->store);
        scene = new OneDialog(chooser);
    }
    ButtonSprite* buttonNamed(const char* name) { return static_cast<ButtonSprite*>(chooser->findChild(name)); }
    // A button counts as enabled only when it is both visible and not in the disabled state, so a
    // hidden button reads as disabled.
    bool enabled(const char* name) {
        ButtonSprite* b = buttonNamed(name);
        return b->isVisible() && b->getState() != ButtonSprite::STATE_DISABLED;
    }
    bool shown(const char* name) { return chooser->findChild(name)->isVisible(); }
    // Screen point inside list row i.
    static int rowY(int i) { return kDialogY + (10 + 2) * i + kOriginY - 30 + 5; }
    // Gives the horizontal centre of a 180-wide button whose left edge is in dialog coordinates:
    // centreOf(214) is 100 + 214 + 90 = 404.
    static int centreOf(int left) { return kDialogX + left + 90; }
    std::string selected() { return chooser->selectedName().c_str(); }

    std::unique_ptr<TempStore> temp = std::make_unique<TempStore>();
    ChoosePlayer* chooser = nullptr;
    OneDialog* scene = nullptr;
};

TEST_F(ChooserTest, ListShowsAtMostFiveAndTheButtonsFollowTheCount) {
    struct Case {
        std::vector<const char*> profiles;
        bool addEnabled, deleteEnabled;
        int listed;
    };
    // One profile leaves Delete disabled, and five fill the list and disable Add. A sixth profile
    // stays in the store, but only five are listed.
    const Case cases[] = {
        {{"ANN"}, true, false, 1},
        {{"ANN", "BOB"}, true, true, 2},
        {{"ANN", "BOB", "CY", "DOT", "EVE"}, false, true, 5},
        {{"ANN", "BOB", "CY", "DOT", "EVE", "FAY"}, false, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles.size());
        fresh();
        build(c.profiles);
        // The current name is given in lower case. The PlayingAs check shows it upper-cased even
        // in the one-profile case, where BOB is not in the store.
        chooser->setCurrent(String("bob"));
        chooser->setMode(ChoosePlayer::MODE_LIST);
        EXPECT_EQ(enabled("bAddPlayer"), c.addEnabled);
        EXPECT_EQ(enabled("DeletePlayer"), c.deleteEnabled);
        EXPECT_TRUE(enabled("bChangeProfile"));
        EXPECT_TRUE(enabled("CancelChoose"));
        ASSERT_EQ(static_cast<int>(chooser->getListed().size()), c.listed);
        // All MAX_PROFILES entry sprites exist in every case. Only the first `listed` are visible,
        // placed at 12-pixel steps from the origin moved 30 up and left.
        for (int i = 0; i < ChoosePlayer::MAX_PROFILES; ++i) {
            NewFontSprite* e = chooser->getEntry(i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->isVisible(), i < c.listed) << i;
            if (i < c.listed) {
                EXPECT_STREQ(e->getText().c_str(), c.profiles[i]);
                EXPECT_EQ(e->getX(), kOriginX - 30);
                EXPECT_EQ(e->getY(), 12 * i + kOriginY - 30);
            }
        }
        // The select bar sits on the selected name's row (BOB is the second).
        Sprite* bar = chooser->findChild("SelectBar");
        // With a single listed profile the bar stays hidden, so its position is checked only from
        // two names on.
        EXPECT_EQ(bar->isVisible(), c.listed >= 2);
        if (c.listed >= 2) {
            // The 34-high bar is centred on the 10-high row: for the second row, 12 + 84 + (-12) =
            // 84.
            EXPECT_EQ(bar->getY(), 12 * 1 + kOriginY - 30 + (10 - 34) / 2);
        }
        EXPECT_STREQ(static_cast<NewFontSprite*>(chooser->findChild("PlayingAs"))->getText().c_str(), "Playing as BOB");
    }
}

TEST_F(ChooserTest, DeleteNeverRemovesTheLastProfile) {
    build({"SOLO"});
    chooser->setCurrent(String("SOLO"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    EXPECT_FALSE(enabled("DeletePlayer"));
    // Even when the command arrives some other way.
    EXPECT_EQ(chooser->handleCommand(String("DeletePlayer")), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_EQ(temp->profiles(), std::vector<std::string>{"SOLO"});
    EXPECT_EQ(selected(), "SOLO");
}

TEST_F(ChooserTest, DeleteSelectsTheLastListedOtherName) {
    struct Case {
        const char* victim;
        const char* next;
        std::vector<std::string> left;
    };
    // Deleting BOB from ANN, BOB, CY leaves CY, and deleting CY picks BOB. In both cases the
    // choice is the last remaining entry other than the victim.
    const Case cases[] = {
        {"BOB", "CY", {"ANN", "CY"}},
        {"CY", "BOB", {"ANN", "BOB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        fresh();
        build({"ANN", "BOB", "CY"});
        // The stored last profile points at the victim first, so the check below proves that the
        // delete rewrites it.
        SavedProgress(temp->store).setLastProfile(String(c.victim));
        chooser->setCurrent(String(c.victim));
        chooser->setMode(ChoosePlayer::MODE_LIST);
        // Pressed like the player does: no command reaches the canvas.
        EXPECT_FALSE(scene->click(centreOf(20), kDialogY + 360));
        EXPECT_EQ(temp->profiles(), c.left);
        EXPECT_EQ(selected(), c.next);
        // "LASTPROFILE" never names the deleted profile.
        EXPECT_STREQ(SavedProgress(temp->store).getLastProfile().c_str(), c.next);
        EXPECT_EQ(chooser->getMode(), ChoosePlayer::MODE_LIST);
    }
}

TEST_F(ChooserTest, DeletingTheSecondToLastProfileDisablesDelete) {
    build({"ANN", "BOB"});
    chooser->setCurrent(String("ANN"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    // After this delete only BOB remains, so Delete turns disabled at once without a mode change.
    chooser->handleCommand(String("DeletePlayer"));
    EXPECT_EQ(temp->profiles(), std::vector<std::string>{"BOB"});
    EXPECT_FALSE(enabled("DeletePlayer"));
    EXPECT_EQ(selected(), "BOB");
}

TEST_F(ChooserTest, DeletingAProfileNamedLikeAGameValueKeepsTheValue) {
    build({"ANN", "VOLUMEFX"});
    // Opens the game's own settings key and stores a value whose name equals the profile's. This
    // checks that the delete removes only the profile, not the same-named value.
    temp->store->open(String("Brisklane\\"));
    temp->store->setInt(String("VOLUMEFX"), 77);
    chooser->setCurrent(String("VOLUMEFX"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    chooser->handleCommand(String("DeletePlayer"));
    EXPECT_EQ(temp->profiles(), std::vector<std::string>{"ANN"});
    // The key is reopened before reading, since the store reads from whichever key is current.
    temp->store->open(String("Brisklane\\"));
    EXPECT_EQ(temp->store->getInt(String("VOLUMEFX"), -1), 77);
}

TEST_F(ChooserTest, PressingAListedNameSelectsItWithoutACommand) {
    build({"ANN", "BOB", "CY"});
    chooser->setCurrent(String("ANN"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    // The x is 100 + 237 - 30 + 120 = 427 on screen, inside row 2's text. The y is rowY(2) = 163.
    scene->click(kDialogX + kOriginX - 30 + 120, rowY(2));
    EXPECT_STREQ(scene->command.c_str(), "");
    EXPECT_EQ(selected(), "CY");
    EXPECT_EQ(chooser->findChild("SelectBar")->getY(), 12 * 2 + kOriginY - 30 + (10 - 34) / 2);
    // A press below the last row selects nothing.
    scene->click(kDialogX + kOriginX - 30, rowY(4));
    EXPECT_STREQ(scene->command.c_str(), "");
    EXPECT_EQ(selected(), "CY");
}

TEST_F(ChooserTest, ModesShowTheirOwnChildren) {
    build({"ANN", "BOB"});
    chooser->setCurrent(String("ANN"));
    struct Case {
        int mode;
        bool name, newHeading, listHeading, background, bar, cancel, change, addPlayer;
    };
    // MODE_FIRST differs from MODE_NEW_NAME only in that Cancel is not enabled.
    const Case cases[] = {
        {ChoosePlayer::MODE_NEW_NAME, true, true, false, false, false, true, false, false},
        {ChoosePlayer::MODE_LIST, false, false, true, true, true, true, true, true},
        {ChoosePlayer::MODE_FIRST, true, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The current name is reset before each mode, since entering a typing mode leaves the
        // selection empty, as the check at the end of the loop shows.
        chooser->setCurrent(String("ANN"));
        chooser->setMode(c.mode);
        EXPECT_EQ(shown("name"), c.name);
        // The name has a visible field and a prompt wherever it is typed.
        EXPECT_EQ(shown("NameField"), c.name);
        EXPECT_EQ(shown("NamePrompt"), c.name);
        EXPECT_EQ(static_cast<NewFontSprite*>(chooser->findChild("name"))->isCursorEnabled(), c.name);
        EXPECT_EQ(shown("NewPlayer"), c.newHeading);
        EXPECT_EQ(shown("ChoosePlayer"), c.listHeading);
        EXPECT_EQ(shown("BackGround"), c.background);
        EXPECT_EQ(shown("SelectBar"), c.bar);
        EXPECT_EQ(enabled("CancelChoose"), c.cancel);
        EXPECT_EQ(enabled("bChangeProfile"), c.change);
        EXPECT_EQ(enabled("bAddPlayer"), c.addPlayer);
        EXPECT_FALSE(enabled("bEnterNewName"));  // nothing typed yet
        if (c.mode != ChoosePlayer::MODE_LIST) {
            EXPECT_EQ(selected(), "");
        }
    }
}

TEST_F(ChooserTest, TypedNamesAreFilteredLimitedAndUpperCased) {
    struct Case {
        const char* typed;
        int maxWidth;
        const char* name;
    };
    // abcdefghij shows the eight-letter cap. The backspace cases show that a backspace removes the
    // previous letter and does nothing on an empty name. A 15-pixel maxWidth stops the six b's
    // after three letters.
    const Case cases[] = {
        {"bob", 300, "BOB"},          {"abcdefghij", 300, "ABCDEFGH"},
        {"a!b?c/d\\e", 300, "ABCDE"}, {"mary-ann.", 300, "MARY-ANN"},
        {"jo jo", 300, "JO JO"},      {"\xe9\xe8\xff", 300, "\xc9\xc8\x9f"},
        {"ab\bc", 300, "AC"},         {"\b\bx", 300, "X"},
        {"bbbbbb", 15, "BBB"},  // the name stops once it is 15 pixels wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fresh();
        build({}, c.maxWidth);
        chooser->setMode(ChoosePlayer::MODE_FIRST);
        scene->type(c.typed);
        EXPECT_EQ(selected(), c.name);
        // Every non-empty result enables bEnterNewName.
        EXPECT_TRUE(enabled("bEnterNewName"));
    }
}

// A letter a name can hold is never dropped, whatever the locale; one it
// cannot hold (or that the code page cannot hold at all) turns the name red
// until the next good key.
TEST_F(ChooserTest, TypedLettersDoNotDependOnTheLocaleAndRefusalsShow) {
    // The result is copied into a std::string because the buffer setlocale returns may be
    // overwritten by the later setlocale calls. It is restored after the loop.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A failed setlocale returns null and leaves the locale unchanged. With the CI environment
        // variable set this counts as a failure; elsewhere the case is skipped.
        if (!std::setlocale(LC_ALL, locale)) {
            // scripts/test.sh makes the locale; a bare ctest elsewhere may lack it.
            if (std::getenv("CI")) ADD_FAILURE() << "locale " << locale << " is not installed";
            else std::printf("locale %s is not installed here: its case is left out\n", locale);
            continue;
        }
        fresh();
        build({}, 300);
        chooser->setMode(ChoosePlayer::MODE_FIRST);
        scene->type("i\xfdI\xe9q");  // dotless-i trouble in Turkish; y and e with accents
        EXPECT_EQ(selected(), "I\xddI\xc9Q");
        auto* name = static_cast<NewFontSprite*>(chooser->findChild("name"));
        // The normal name colour has red at 128. A refusal raises red to 255 and keeps green below
        // 128, and the next accepted key brings red back to 128.
        EXPECT_EQ(name->getRed(), 128);
        // Each refusal starts from the same name. 'z' is accepted and then removed with backspace,
        // so the next iteration starts from the five-letter name again.
        for (int refused : {int('_'), platform::kUnrepresentable}) {
            chooser->onKey(refused);
            EXPECT_EQ(selected(), "I\xddI\xc9Q") << refused;
            EXPECT_EQ(name->getRed(), 255) << "the refusal shows";
            EXPECT_LT(name->getGreen(), 128);
            chooser->onKey('z');
            EXPECT_EQ(name->getRed(), 128);
            chooser->onKey(NewFontSprite::KEY_BACKSPACE);
        }
    }
    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(ChooserTest, EnterWithANameGivesEnterNewName) {
    build({});
    chooser->setMode(ChoosePlayer::MODE_FIRST);
    // 13 is the carriage return the Enter key sends. With an empty name, key() returns false
    // because no command reaches the canvas.
    EXPECT_FALSE(scene->key(13));  // nothing typed: nothing for the canvas
    scene->type("xmas");
    // Enter with a name routes bEnterNewName to the canvas, just as pressing the button would.
    ASSERT_TRUE(scene->key(13));
    EXPECT_STREQ(scene->command.c_str(), "bEnterNewName");
    EXPECT_EQ(selected(), "XMAS");
    // Backspace back to empty disables the button again.
    scene->type("\b\b\b\b");
    EXPECT_FALSE(enabled("bEnterNewName"));
    EXPECT_FALSE(scene->key(13));
}

TEST_F(ChooserTest, KeysAreRefusedWhileTheListShows) {
    build({"ANN"});
    chooser->setCurrent(String("ANN"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    // In list mode, typed keys change nothing and Enter gives no command.
    scene->type("zz");
    EXPECT_FALSE(scene->key(13));
    EXPECT_EQ(selected(), "ANN");
}

TEST_F(ChooserTest, TypingReplacesANameFilledInForThePlayer) {
    build({});
    chooser->setMode(ChoosePlayer::MODE_FIRST);
    // setCurrent fills in ALICE after MODE_FIRST is entered. The first typed key replaces it
    // instead of appending, which gives B.
    chooser->setCurrent(String("ALICE"));
    scene->type("b");
    EXPECT_EQ(selected(), "B");
}

TEST_F(ChooserTest, NewNameAndCancelStayInsideTheChooser) {
    build({"ANN", "BOB"});
    chooser->setCurrent(String("BOB"));
    chooser->setMode(ChoosePlayer::MODE_LIST);
    // "bAddPlayer" opens the name entry and is not passed on.
    EXPECT_FALSE(scene->click(centreOf(214), kDialogY + 300));
    EXPECT_EQ(chooser->getMode(), ChoosePlayer::MODE_NEW_NAME);
    scene->type("cy");
    // Cancel goes back to the list with the earlier selection.
    EXPECT_FALSE(scene->click(centreOf(214), kDialogY + 360));
    EXPECT_EQ(chooser->getMode(), ChoosePlayer::MODE_LIST);
    EXPECT_EQ(selected(), "BOB");
    EXPECT_FALSE(shown("name"));
    // In the list, the chooser's buttons go to the canvas.
    ASSERT_TRUE(scene->click(centreOf(214), kDialogY + 360));
    EXPECT_STREQ(scene->command.c_str(), "CancelChoose");
    ASSERT_TRUE(scene->click(centreOf(20), kDialogY + 300));
    EXPECT_STREQ(scene->command.c_str(), "bChangeProfile");
}

// The letter grid's two pages together type every character a name may hold,
// as the keyboard types it; each key shows what it types, the keys stay inside
// the dialog without overlapping, and only the page shown answers.
TEST_F(ChooserTest, TheLetterGridTypesEveryCharacterANameMayHold) {
    build({});
    chooser->setMode(ChoosePlayer::MODE_FIRST);
    chooser->setPadTyping(true);
    ASSERT_TRUE(chooser->isGridShown());
    // Collects the single character each grid key types, across both pages, for the coverage check
    // after the loop.
    std::set<unsigned char> typed;
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const std::vector<ChoosePlayer::GridKey> keys = chooser->gridKeys();
        for (size_t i = 0; i < keys.size(); ++i) {
            const ChoosePlayer::GridKey& k = keys[i];
            SCOPED_TRACE(k.name.c_str());
            // Each key cell must lie inside the 420 by 420 dialog that build() makes.
            EXPECT_TRUE(k.cell.x >= 0 && k.cell.y >= 0 && k.cell.x + k.cell.width <= 420 &&
                        k.cell.y + k.cell.height <= 420);
            // Each key is compared against every earlier key, so every pair is checked exactly
            // once.
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(k.cell.intersects(keys[j].cell)) << keys[j].name.c_str();
            EXPECT_TRUE(chooser->findChild(k.name.c_str())->isVisible());
            // The page, delete and done keys type no character, so the typing check skips them.
            if (k.name.equals("KeyPage") || k.name.equals("KeyDelete") || k.name.equals("KeyDone")) continue;
            // Backspace first clears the previous key's character, so after typeGridKey the name
            // is exactly one character long.
            chooser->onKey(NewFontSprite::KEY_BACKSPACE);
            ASSERT_TRUE(chooser->typeGridKey(k.name));
            ASSERT_EQ(chooser->selectedName().length(), 1);
            const auto c = static_cast<unsigned char>(chooser->selectedName().charAt(0));
            typed.insert(c);
            const String label = static_cast<NewFontSprite*>(chooser->findChild(k.name.c_str()))->getText();
            // The label must be the typed character, except for space, which shows as an
            // underscore.
            EXPECT_TRUE(label.equals(String(static_cast<char>(c))) || (c == ' ' && label.equals("_")));
        }
        // Turns the page before checking that this page's keys are now hidden and refuse to type.
        ASSERT_TRUE(chooser->typeGridKey(String("KeyPage")));
        // The other page's keys are hidden and do not type.
        for (const ChoosePlayer::GridKey& k : keys) {
            if (k.name.equals("KeyPage") || k.name.equals("KeyDelete") || k.name.equals("KeyDone")) continue;
            EXPECT_FALSE(chooser->findChild(k.name.c_str())->isVisible()) << k.name.c_str();
            EXPECT_FALSE(chooser->typeGridKey(k.name)) << k.name.c_str();
        }
    }
    // Every byte from 32 to 255 that isNameChar accepts must, once upper-cased with toUpperCp1252,
    // have been typed by some key.
    for (int c = 32; c <= 255; ++c) {
        if (lang::isNameChar(c)) {
            EXPECT_EQ(typed.count(lang::toUpperCp1252(static_cast<unsigned char>(c))), 1u) << c;
        }
    }
    // The loop turned the page twice, so the page holding KeyA is shown again.
    EXPECT_TRUE(chooser->findChild("KeyA")->isVisible()) << "two turns come back to the letters";
    // A new name starts on the letters.
    chooser->typeGridKey(String("KeyPage"));
    chooser->setMode(ChoosePlayer::MODE_FIRST);
    EXPECT_TRUE(chooser->findChild("KeyA")->isVisible());
}

TEST_F(ChooserTest, StoreGivesTheLastProfileUpperCased) {
    // LASTPROFILE is written before build(), so the mixed-case name is read when setStore() runs
    // and comes back upper-cased.
    temp->store->open(String("Brisklane\\"));
    temp->store->setString(String("LASTPROFILE"), String("Zoe"));
    build({"Zoe"});
    EXPECT_EQ(selected(), "ZOE");
}

}  // namespace
