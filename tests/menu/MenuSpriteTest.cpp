// The main menu: the player's name and the logo button, the start sign, the
// lantern sparks, the clouds, the window persons, the blink, snow, and the
// press on the name.
#include "game/menu/MenuSprite.h"

#include <memory>
#include <string>

#include "MenuTestSupport.h"
#include "shell/GameCanvas2.h"
#include "sprites/RainSprite.h"
#include "sprites/SparkleSprite.h"

using lang::Rectangle;
using lang::String;
using namespace menutest;

namespace {

// These child names are shared by SetUp and the tests that watch the window persons and the
// clouds.
const char* const kPersons[3] = {"WindowPerson1", "WindowPerson2", "WindowPerson3"};
const char* const kClouds[3] = {"cloud11", "cloud21", "cloud31"};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerMenuClasses();
        canvas = new GameCanvas2();
        // A hidden SparkleSprite is registered on the canvas as TrophySparks. The hiding test
        // later checks that its picture is still loaded.
        auto* sparks = picture<SparkleSprite>(0, 0, 16, 16);
        sparks->setVisible(false);
        canvas->addSprite(String("TrophySparks"), sparks, -1);
        // It is released after addSprite. The canvas keeps the sprite, which the hiding test later
        // finds by name.
        sparks->release();

        // The last two values, 400 and 562, are where the ProfileName text is expected to sit.
        menu = made(new MenuSprite(), {0, 0, 800, 600, 1, 1, 0, 400, 562});
        add(menu, "", picture(0, 0, 800, 600));
        add(menu, "cloud11", picture(0, 0, 260, 90));
        add(menu, "cloud21", picture(0, 0, 200, 70));
        add(menu, "cloud31", picture(0, 0, 320, 110));
        for (int i = 0; i < 3; ++i) add(menu, kPersons[i], picture<AnimateSprite>(58 + 54 * i, 420, 30, 38));
        add(menu, "thief_in_corner", picture(560, 320, 240, 280));
        add(menu, "thief_blink", picture<AnimateSprite>(659, 407, 40, 16));
        auto* sign = new AnimateSprite();
        // An 8 by 1 grid over a 160 by 10 strip gives eight 20 by 10 frames. The tests see frame 0
        // while idle and frames 1 to 7 while playing.
        lang::ScopedRef<Image> strip(solidPicture(8 * 20, 10, 0xFFFFFFFFu));
        sign->setImageGrid(strip.get(), 8, 1);
        sign->setLocation(290, 166);
        add(menu, "StartAnimation", sign);
        add(menu, "bMenuOptions", button(310, 304, 180, 46));
        add(menu, "ibuttonwyndcraft1", button(12, 12, 150, 50, 0));
        add(menu, "ProfileName", text(0, 0, NewFontSprite::ALIGN_CENTRE));
        auto* snow = made(new RainSprite(), {0, 0, 1, 1, -1, 0, 0, 0, 1});
        lang::ScopedRef<Image> flake(solidPicture(4, 4, 0xFFFFFFFFu));
        snow->setImageGrid(flake.get(), 1, 1);
        add(menu, "snow", snow);
        menu->setCanvas(canvas);
        menu->setStore(temp.store);
        // A fixed seed keeps the timed checks below repeatable.
        menu->setSeed(7);
        menu->resourcesLoaded(nullptr);
        scene = std::make_unique<OneDialog>(menu);
    }
    void TearDown() override {
        // The scene goes first, since it was built around the menu pointer. The menu and the
        // canvas are released after it.
        scene.reset();
        menu->release();
        canvas->release();
    }
    // n is passed as the update's time, and the tests pass increasing values.
    void tick(int n) {
        Rectangle area;
        menu->update(n, area, nullptr);
    }
    AnimateSprite* animated(const char* name) { return static_cast<AnimateSprite*>(menu->findChild(name)); }

    TempStore temp;
    GameCanvas2* canvas = nullptr;
    MenuSprite* menu = nullptr;
    std::unique_ptr<OneDialog> scene;
};

TEST_F(MenuTest, ProfileShowsTheNameAndTheLogoNeedsShowLinkAndAnAddress) {
    struct Case {
        int showLink;  // -1: absent
        const char* visit;  // "VISITURL", nullptr: absent
        bool logo;
    };
    // The logo shows only when SHOWLINK is absent or 1 and VISITURL holds an address. A SHOWLINK
    // of 0 or 2, or a VISITURL that is missing, empty or not an address, hides and disables it.
    const Case cases[] = {{-1, "https://example.org/", true},
                          {1, "https://example.org/", true},
                          {0, "https://example.org/", false},
                          {2, "https://example.org/", false},
                          {-1, nullptr, false},
                          {1, "", false},
                          {1, "not an address", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.showLink) + " " + (c.visit ? c.visit : "(absent)"));
        // Each case reopens the game's key first, because setProfile leaves the profile's key
        // current, as the last check shows.
        temp.store->open(String("Brisklane\\"));
        if (c.showLink < 0) temp.store->remove(String("SHOWLINK"));
        else temp.store->setInt(String("SHOWLINK"), c.showLink);
        if (c.visit) temp.store->setString(String("VISITURL"), String(c.visit));
        else temp.store->remove(String("VISITURL"));
        menu->setProfile(String("Bob"));
        auto* name = static_cast<NewFontSprite*>(menu->findChild("ProfileName"));
        // The name is given as Bob but shown upper-cased.
        EXPECT_STREQ(name->getText().c_str(), "Playing as BOB");
        EXPECT_TRUE(name->isVisible());
        EXPECT_EQ(name->getX(), 400);
        EXPECT_EQ(name->getY(), 562);
        auto* logo = static_cast<ButtonSprite*>(menu->findChild("ibuttonwyndcraft1"));
        EXPECT_EQ(logo->isVisible(), c.logo);
        EXPECT_EQ(logo->getState() != ButtonSprite::STATE_DISABLED, c.logo);
        // The profile's key is current afterwards.
        EXPECT_STREQ(temp.store->getCurrentKey().c_str(), "Software\\Wyndcraft\\Brisklane\\Bob");
    }
}

TEST_F(MenuTest, NoNameShowsNoPlayingAs) {
    menu->setProfile(String("ANN"));
    // An empty name after a real one hides the label and clears its text.
    menu->setProfile(String());
    auto* name = static_cast<NewFontSprite*>(menu->findChild("ProfileName"));
    EXPECT_FALSE(name->isVisible());
    EXPECT_STREQ(name->getText().c_str(), "");
}

TEST_F(MenuTest, PressOnTheNameAsksToChangeTheProfile) {
    menu->setProfile(String("ANN"));
    Sprite* name = menu->findChild("ProfileName");
    const Rectangle r = name->getBounds();
    // Presses the centre of the name's bounds. The next press at 400, 320 lies inside bMenuOptions
    // (x 310 to 490, y 304 to 350) and gives that button's own command.
    ASSERT_TRUE(scene->press(r.x + r.width / 2, r.y + r.height / 2));
    EXPECT_STREQ(scene->command.c_str(), "ChangeProfile");
    ASSERT_TRUE(scene->press(400, 320));
    EXPECT_STREQ(scene->command.c_str(), "bMenuOptions");
}

TEST_F(MenuTest, StartSignPlaysOnceWhilePointedAt) {
    AnimateSprite* sign = animated("StartAnimation");
    // With the pointer away from the sign, it stays on idle frame 0.
    scene->move(10, 10);
    tick(1);
    EXPECT_EQ(sign->getFrame(), 0);
    scene->move(300, 170);  // onto the sign
    std::vector<int> frames;
    for (int t = 2; t < 14; ++t) {
        tick(t);
        frames.push_back(sign->getFrame());
    }
    // Frames 1 to 7 play once. The sign then holds on 1 while the pointer stays and is disarmed.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(menu->isSignArmed());
    scene->move(10, 10);  // off again: idle and armed
    tick(14);
    EXPECT_EQ(sign->getFrame(), 0);
    EXPECT_TRUE(menu->isSignArmed());
}

TEST_F(MenuTest, LanternSparksComeEveryFortiethFrameAndGoWhenDone) {
    // Ticks 1 to 40 give exactly one spark, made on the fortieth.
    for (int t = 1; t <= 40; ++t) tick(t);
    ASSERT_EQ(menu->getSparkCount(), 1);
    auto* spark = menu->getSparks().getAs<Sprite>(0);
    EXPECT_TRUE(spark->isInstanceOf("SparkleSprite"));
    EXPECT_TRUE(menu->getChildren()->contains(spark));
    // The spark's centre must fall within 7 pixels of the box from 755 to 778 by 434 to 449.
    const int cx = spark->getX() + spark->getWidth() / 2, cy = spark->getY() + spark->getHeight() / 2;
    EXPECT_GE(cx, 755 - 7);
    EXPECT_LE(cx, 778 + 7);
    EXPECT_GE(cy, 434 - 7);
    EXPECT_LE(cy, 449 + 7);
    // Off the period, no new spark; the finished one leaves the menu.
    for (int t = 41; t < 400; t += 2) tick(t);
    EXPECT_EQ(menu->getSparkCount(), 0);
    EXPECT_FALSE(menu->getChildren()->contains(spark));
}

TEST_F(MenuTest, HidingTheMenuDropsSparksAndKeepsTheTemplatePicture) {
    // These two ticks make two sparks, one at 40 and one at 80.
    tick(40);
    tick(80);
    ASSERT_EQ(menu->getSparkCount(), 2);
    menu->setVisible(false);
    // The first update after hiding removes both sparks.
    tick(81);
    EXPECT_EQ(menu->getSparkCount(), 0);
    Sprite* model = canvas->findSprite(String("TrophySparks"));
    ASSERT_NE(model->getImage(), nullptr);
    EXPECT_NE(model->getImage()->getPixels(), nullptr);
    tick(120);  // hidden: no sparks
    EXPECT_EQ(menu->getSparkCount(), 0);
}

TEST_F(MenuTest, CloudsDriftRightAndComeBackOnTheirBand) {
    int wraps[3] = {0, 0, 0};
    int lastX[3];
    for (int i = 0; i < 3; ++i) lastX[i] = menu->findChild(kClouds[i])->getX();
    // Over 4000 ticks, each cloud must stay between fully off the left edge and x 800, and within
    // y 260 to 510.
    for (int t = 1; t <= 4000; ++t) {
        tick(t);
        for (int i = 0; i < 3; ++i) {
            Sprite* c = menu->findChild(kClouds[i]);
            ASSERT_GE(c->getX(), -c->getWidth());
            ASSERT_LE(c->getX(), 800);
            ASSERT_GE(c->getY(), 260);
            ASSERT_LE(c->getY(), 510);
            // A drop in x counts as a wrap, and the cloud must land exactly one width left of the
            // screen.
            if (c->getX() < lastX[i]) {
                ++wraps[i];
                EXPECT_EQ(c->getX(), -c->getWidth());
            }
            lastX[i] = c->getX();
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_GE(wraps[i], 1) << kClouds[i];
}

TEST_F(MenuTest, OnePersonAtATimeAndShortBlinks) {
    int appearances = 0, blinks = 0, blinkRun = 0;
    bool wasLit = false;
    for (int t = 1; t <= 3000; ++t) {
        tick(t);
        int lit = 0;
        for (const char* p : kPersons) {
            AnimateSprite* s = animated(p);
            // A person counts as lit when it is visible with a target alpha of 128.
            if (s->isVisible() && s->getTargetAlpha() == 128) ++lit;
        }
        ASSERT_LE(lit, 1) << t;
        if (lit && !wasLit) ++appearances;
        wasLit = lit > 0;
        if (menu->findChild("thief_blink")->isVisible()) {
            // blinkRun counts the ticks in a row that the blink is shown. Each new run counts as
            // one blink and may last at most two ticks.
            if (blinkRun++ == 0) ++blinks;
            ASSERT_LE(blinkRun, 2) << t;
        } else {
            blinkRun = 0;
        }
    }
    // Over 3000 ticks, the test expects at least five appearances and at least twenty blinks.
    EXPECT_GE(appearances, 5);
    EXPECT_GE(blinks, 20);
}

TEST_F(MenuTest, SnowNamesAndSnowOnTop) {
    const std::pair<const char*, bool> names[] = {
        {"SNOW", true}, {"xmas", true}, {"XmAs", true}, {"SNOWY", false}, {"", false}, {"BOB", false},
    };
    for (const auto& [name, snows] : names) EXPECT_EQ(MenuSprite::isSnowName(String(name)), snows) << name;

    Sprite* snow = menu->findChild("snow");
    EXPECT_FALSE(snow->isVisible());
    const int children = menu->getChildCount();
    // addSnow is called twice, yet the child count stays the same and the existing snow child ends
    // up last, on top of the rest.
    menu->addSnow();
    menu->addSnow();
    EXPECT_TRUE(menu->hasSnow());
    EXPECT_TRUE(snow->isVisible());
    EXPECT_EQ(menu->getChildCount(), children);
    EXPECT_EQ(menu->getChildren()->indexOf(snow), children - 1);
}

}  // namespace
