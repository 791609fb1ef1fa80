// The options screen: knobs placed from the stored volumes, dragging along
// the track, saving on close, and the full-screen check mark.
#include "game/menu/OptionsSprite.h"

#include <memory>
#include <string>

#include "MenuTestSupport.h"
#include "media/AudioClip.h"
#include "platform/DisplayMode.h"
#include "shell/Frame.h"

using lang::String;
using namespace menutest;

namespace {

// Screen position of the dialog's origin; every press adds it to dialog coordinates before the
// event goes through the router.
constexpr int kX = 160, kY = 130;
// Left end and row of each knob's track in dialog coordinates; a knob's x is its track's left plus
// its volume, so fx volume 100 puts the knob at 257.
constexpr int kFxLeft = 157, kFxY = 91, kMusicLeft = 157, kMusicY = 151;

class OptionsTest : public ::testing::Test {
protected:
    // The menu classes are registered before the dialog is built, and the dialog is wrapped in a
    // scene so events reach it the way the canvas routes them.
    void SetUp() override {
        registerMenuClasses();
        options = build();
        scene = std::make_unique<OneDialog>(options);
    }
    // The scene and its router are destroyed before the fixture drops its own reference to the
    // dialog.
    void TearDown() override {
        scene.reset();
        options->release();
    }
    // The children are added under the names the tests later look up; resourcesLoaded runs only
    // after all of them are present, and the store is attached last.
    OptionsSprite* build() {
        auto* o = made(new OptionsSprite(), {kX, kY, 480, 340, 1, 1, 0, kFxLeft, kFxY, kMusicLeft, kMusicY});
        add(o, "fullscreenhotspot", button(30, 200, 300, 44));
        // The check mark's area (150..184 by 205..239) lies inside the hot spot's (30..330 by
        // 200..244), so a press there hits the mark while it is shown.
        auto* check = picture<ButtonSprite>(150, 205, 34, 34);
        check->setStateFrame(ButtonSprite::STATE_DISABLED, -1);
        check->setEnabled(true);
        add(o, "bFullScreen", check);
        // Both knobs start at (0, 0); only setProfile moves them onto their tracks.
        for (const char* knob : {"butfxknob", "butmuknob"}) {
            auto* k = picture<ButtonSprite>(0, 0, 30, 38);
            k->setEnabled(true);
            add(o, knob, k);
        }
        add(o, "bOptionsClose", button(147, 268, 180, 46));
        o->resourcesLoaded(nullptr);
        o->setStore(temp.store);
        return o;
    }
    // Values below -255 are not written, so a case can leave a volume absent and see the dialog's
    // own default.
    void storeVolumes(const char* profile, int fx, int music) {
        temp.store->open(String("Brisklane\\") + profile);
        if (fx >= -255) temp.store->setInt(String("VOLUMEFX"), fx);
        if (music >= -255) temp.store->setInt(String("VOLUMEMUSIC"), music);
    }
    // Returns -999 when the value is missing.
    int stored(const char* profile, const char* value) {
        temp.store->open(String("Brisklane\\") + profile);
        return temp.store->getInt(String(value), -999);
    }
    Sprite* knob(bool fx) { return options->findChild(fx ? "butfxknob" : "butmuknob"); }
    // Drags a knob from 10 pixels inside its left edge to dialog x `to`.
    void drag(bool fx, int to) {
        Sprite* k = knob(fx);
        // The press is 5 pixels below the knob's top and 10 pixels right of its left edge, in
        // screen terms; with fx volume 50 it is at (160+207+10, 130+91+5) = (377, 226).
        const int y = kY + k->getY() + 5;
        scene->press(kX + k->getX() + 10, y);
        scene->move(kX + to, y);
        scene->release(kX + to, y);
    }
    // Whether the mark is visible is how these tests read the full-screen state on screen.
    bool checkShown() { return options->findChild("bFullScreen")->isVisible(); }

    TempStore temp;
    OptionsSprite* options = nullptr;
    std::unique_ptr<OneDialog> scene;
};

TEST_F(OptionsTest, KnobsSitAtLeftPlusTheStoredVolume) {
    struct Case {
        int fx, music;  // stored; below -255: absent
        int wantFx, wantMusic;
    };
    const Case cases[] = {
        {-1000, -1000, 255, 120},  // the options' own defaults
        {0, 0, 0, 0},
        {100, 200, 100, 200},
        {300, -5, 255, 0},  // damaged values stay on the track
    };
    // n makes a fresh profile per case, so no stored value carries over from the previous case.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string profile = "P" + std::to_string(n++);
        storeVolumes(profile.c_str(), c.fx, c.music);
        options->setProfile(String(profile.c_str()));
        EXPECT_EQ(knob(true)->getX(), kFxLeft + c.wantFx);
        EXPECT_EQ(knob(true)->getY(), kFxY);
        EXPECT_EQ(knob(false)->getX(), kMusicLeft + c.wantMusic);
        EXPECT_EQ(knob(false)->getY(), kMusicY);
        EXPECT_EQ(options->fxVolume(), c.wantFx);
        EXPECT_EQ(options->musicVolume(), c.wantMusic);
    }
}

// Because the grab is 10 pixels into the knob, a pointer at kFxLeft+10+50 leaves the knob at
// kFxLeft+50, which is volume 50; -400 and 1000 clamp to 0 and 255. The same target works for the
// music knob because both tracks start at 157.
TEST_F(OptionsTest, DraggingFollowsThePointerWithinTheTrack) {
    lang::ScopedRef<AudioClip> music(new AudioClip());
    options->setClip(music.get());
    struct Case {
        int to;  // dialog x of the pointer; the grab is 10 pixels into the knob
        int volume;
    };
    const Case cases[] = {
        {kFxLeft + 10 + 50, 50}, {-400, 0}, {1000, 255}, {kFxLeft + 10 + 255, 255}, {kFxLeft + 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        drag(true, c.to);
        EXPECT_EQ(options->fxVolume(), c.volume);
        EXPECT_EQ(knob(true)->getX(), kFxLeft + c.volume);
        drag(false, c.to);
        EXPECT_EQ(options->musicVolume(), c.volume);
        EXPECT_EQ(music->getVolume(), c.volume);  // applied to the music at once
        // Once the button is released, no knob stays held.
        EXPECT_EQ(options->getDragged(), nullptr);
    }
}

// A press on the panel away from both knobs starts no drag, so the later move over the fx track
// leaves the knob where it was.
TEST_F(OptionsTest, MovesWithoutAPressOnAKnobMoveNothing) {
    options->setProfile(String("ANN"));
    const int before = knob(true)->getX();
    scene->press(kX + 5, kY + 5);  // on the panel
    scene->move(kX + 300, kY + kFxY + 5);
    scene->release(kX + 300, kY + kFxY + 5);
    EXPECT_EQ(knob(true)->getX(), before);
}

// The click lands in the middle of the close button (147+90, 268+20). The drags set fx to 40 and
// music to 200, and closing writes them under the profile's key.
TEST_F(OptionsTest, CloseSavesForTheProfileAndTheValuesReadBack) {
    options->setProfile(String("ANN"));
    drag(true, kFxLeft + 10 + 40);
    drag(false, kMusicLeft + 10 + 200);
    ASSERT_TRUE(scene->click(kX + 147 + 90, kY + 268 + 20));
    EXPECT_STREQ(scene->command.c_str(), "CLOSED");
    EXPECT_TRUE(options->isClosing());
    EXPECT_EQ(stored("ANN", "VOLUMEFX"), 40);
    EXPECT_EQ(stored("ANN", "VOLUMEMUSIC"), 200);
    EXPECT_EQ(stored("ANN", "FULLSCREEN"), 0);  // no frame: windowed

    // A second dialog over the same store reads the saved values back; ScopedRef releases it.
    lang::ScopedRef<OptionsSprite> again(build());
    again->setProfile(String("ANN"));
    EXPECT_EQ(again->fxVolume(), 40);
    EXPECT_EQ(again->musicVolume(), 200);
}

TEST_F(OptionsTest, CheckMarkAndHotSpotToggleAndWriteFullScreen) {
    options->setProfile(String("ANN"));
    ASSERT_FALSE(checkShown());  // no frame: windowed
    struct Step {
        int x, y;  // dialog coordinates of the press
        bool shownAfter;
    };
    // Each press flips the state and writes FULLSCREEN at once. The third press reuses the mark's
    // point, but the mark is now hidden, so the press reaches the hot spot beneath it.
    const Step steps[] = {
        {60, 220, true},  // the hot spot beside the box
        {160, 215, false},  // the check mark
        {160, 215, true},  // the box (the hot spot under the hidden mark)
    };
    for (const Step& s : steps) {
        scene->click(kX + s.x, kY + s.y);
        EXPECT_STREQ(scene->command.c_str(), "");  // nothing for the canvas
        EXPECT_EQ(checkShown(), s.shownAfter);
        EXPECT_EQ(options->fullScreen(), s.shownAfter);
        EXPECT_EQ(stored("ANN", "FULLSCREEN"), s.shownAfter ? 1 : 0);
    }
}

TEST_F(OptionsTest, CheckMarkSwitchesAndFollowsTheFrame) {
    // Any requested size is offered as an available mode, so the frame can switch to full screen;
    // the source is cleared at the end of the test.
    Frame::setDisplayModeSource([](int w, int h) { return std::vector<platform::DisplayMode>{{w, h, 32}}; });
    lang::ScopedRef<Frame> frame(new Frame());
    frame->setClientSize(800, 600);
    options->setFrame(frame.get());
    // refresh reads the frame's windowed state into the mark before any click.
    options->refresh();
    EXPECT_FALSE(checkShown());

    scene->click(kX + 60, kY + 220);  // the hot spot
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(checkShown());

    // Left full screen some other way: the mark follows on the next frame.
    frame->setFullScreen(false, true);
    lang::Rectangle area;
    // A single update is enough for the mark to catch up with the frame.
    options->update(1, area, nullptr);
    EXPECT_FALSE(checkShown());

    scene->click(kX + 60, kY + 220);
    // The update keeps the mark in step with the frame before the mark itself is pressed.
    options->update(2, area, nullptr);
    EXPECT_TRUE(frame->isFullScreen());
    scene->click(kX + 160, kY + 215);  // the mark itself
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(options->fullScreen());
    Frame::setDisplayModeSource(nullptr);
}

}  // namespace
