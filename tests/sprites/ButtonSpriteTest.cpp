// Button states as the pointer moves, presses and releases; the hot-spot and
// blank-surface variants.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpriteTestUtil.h"
#include "sprites/ButtonSprite.h"

using namespace spritetest;

namespace {

// A 10 x 10 button at (20, 20) on a three-frame strip: frame 0 normal,
// frame 1 disabled, frame 2 hover and pressed; starts in state `start`.
ButtonSprite* makeButton(int start = 1, int disabledFrame = 1) {
    Image* strip = solidPicture(30, 10, 0xFF3060C0u);
    Images imgs{strip};
    // A 3 x 1 grid of the 30 x 10 strip gives the 10 x 10 frames, and the last number is the start
    // state.
    lang::IntArray* nums = intArray({20, 20, 3, 1, 2, 0, disabledFrame, start});
    auto* b = new ButtonSprite();
    b->init(&imgs.array, nums);
    nums->release();
    strip->release();
    return b;
}

using Op = std::function<bool(ButtonSprite*)>;
// (25,25) lies inside the 10 x 10 button at (20,20) and (90,90) lies outside it.
const Op moveIn = [](ButtonSprite* b) { return b->onMove(25, 25); };
const Op moveOut = [](ButtonSprite* b) { return b->onMove(90, 90); };
const Op press = [](ButtonSprite* b) { return b->onPress(); };
const Op releaseIn = [](ButtonSprite* b) { return b->onRelease(25, 25); };
const Op releaseOut = [](ButtonSprite* b) { return b->onRelease(90, 90); };
const Op fireOnRelease = [](ButtonSprite* b) {
    b->setFireOnRelease(true);
    return false;
};
Op setState(int s) {
    return [s](ButtonSprite* b) {
        b->setState(s);
        return false;
    };
}
Op enable(bool e) {
    return [e](ButtonSprite* b) {
        b->setEnabled(e);
        return false;
    };
}
Op show(bool v) {
    return [v](ButtonSprite* b) {
        b->setVisible(v);
        return false;
    };
}
const Op unload = [](ButtonSprite* b) {
    b->unloadImage();
    return false;
};
const Op selectedHoverFrame = [](ButtonSprite* b) {
    b->setStateFrame(ButtonSprite::STATE_SELECTED, 0);
    b->setStateFrame(ButtonSprite::STATE_SELECTED_HOVER, 2);
    b->setStateFrame(ButtonSprite::STATE_SELECTED_PRESSED, 2);
    return false;
};

struct Case {
    const char* name;
    std::vector<Op> ops;
    bool lastResult;  // what the last operation answered
    // States as the cases use them: 0 disabled, 1 normal, 2 hover, 3 selected, 4 selected hover, 5
    // pressed, 6 selected and pressed.
    int state;
    bool visible;
    bool pressed;
};

}  // namespace

TEST(ButtonSpriteTest, StateMachine) {
    // Every case starts from a fresh enabled button in state 1. A plain press answers true at once
    // and leaves the state alone. With fire-on-release, the press only shows state 5, and the
    // answer comes from a release over the button. The strip gives no frames to the selected
    // states, so those states hide the button unless selectedHoverFrame gives them frames.
    const Case cases[] = {
        {"hover", {moveIn}, true, 2, true, false},
        {"leave", {moveIn, moveOut}, false, 1, true, false},
        {"press fires at once", {press}, true, 1, true, false},
        {"fire on release: press only shows pressed", {fireOnRelease, press}, false, 5, true, true},
        {"fire on release: drag out looks normal", {fireOnRelease, press, moveIn, moveOut}, false, 1, true, true},
        {"fire on release: drag back looks pressed", {fireOnRelease, press, moveOut, moveIn}, true, 5, true, true},
        {"fire on release: release outside gives nothing",
         {fireOnRelease, press, moveOut, releaseOut},
         false,
         1,
         true,
         false},
        {"fire on release: release over it fires", {fireOnRelease, press, releaseIn}, true, 1, true, false},
        {"disabled ignores the pointer", {enable(false), moveIn}, false, 0, true, false},
        {"disabled does not hit", {enable(false), releaseIn}, false, 0, true, false},
        {"enable from disabled", {enable(false), enable(true)}, false, 1, true, false},
        {"enable keeps selected", {setState(4), enable(true)}, false, 4, false, false},
        {"selected without hover frame stays", {setState(3), moveIn}, true, 3, false, false},
        {"selected with hover frame", {selectedHoverFrame, setState(3), moveIn}, true, 4, true, false},
        {"selected hover leaves to selected",
         {selectedHoverFrame, setState(3), moveIn, moveOut},
         false,
         3,
         true,
         false},
        {"selected and pressed", {selectedHoverFrame, setState(3), fireOnRelease, press}, false, 6, true, true},
        {"selected pressed keeps selection inside",
         {selectedHoverFrame, setState(3), fireOnRelease, press, moveIn, moveIn},
         true,
         6,
         true,
         true},
        {"selected pressed released",
         {selectedHoverFrame, setState(3), fireOnRelease, press, releaseIn},
         true,
         3,
         true,
         false},
        {"hiding resets to disabled", {moveIn, show(false)}, false, 0, false, false},
        {"showing again stays disabled", {moveIn, show(false), show(true)}, false, 0, true, false},
        {"hidden button comes back enabled", {show(false), enable(true)}, false, 1, true, false},
        {"freeing the image drops hover", {moveIn, unload}, false, 1, true, false},
        {"freeing the image drops selected hover", {selectedHoverFrame, setState(4), unload}, false, 3, true, false},
        {"unknown state is ignored", {moveIn, setState(9)}, false, 2, true, false},
    };
    // Hiding makes the button disabled, and showing it again does not enable it; only
    // setEnabled(true) brings back state 1. Freeing the image turns hover into normal and selected
    // hover into selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonSprite* b = makeButton();
        bool last = false;
        for (const Op& op : c.ops) last = op(b);
        EXPECT_EQ(last, c.lastResult);
        EXPECT_EQ(b->getState(), c.state);
        EXPECT_EQ(b->isVisible(), c.visible);
        EXPECT_EQ(b->isPressed(), c.pressed);
        b->release();
    }
}

// With start state 1 the button shows frame 0, frame 2 under the pointer and frame 1 once
// disabled.
TEST(ButtonSpriteTest, InitShowsTheFrameOfEachState) {
    ButtonSprite* b = makeButton(1);
    EXPECT_EQ(b->getBounds(), lang::Rectangle(20, 20, 10, 10));
    EXPECT_EQ(b->getFrame(), 0);
    b->onMove(25, 25);
    EXPECT_EQ(b->getFrame(), 2);
    b->setEnabled(false);
    EXPECT_EQ(b->getFrame(), 1);
    b->release();

    // Without a start state the button is disabled; a disabled frame of -1
    // hides it until it is enabled.
    Image* strip = solidPicture(30, 10, 0xFF000000u);
    // These numbers stop after a disabled frame of -1 and give no start state.
    Images imgs{strip};
    lang::IntArray* nums = intArray({0, 0, 3, 1, 2, 0, -1});
    auto* hidden = new ButtonSprite();
    hidden->init(&imgs.array, nums);
    EXPECT_EQ(hidden->getState(), 0);
    EXPECT_FALSE(hidden->isVisible());
    hidden->setEnabled(true);
    EXPECT_TRUE(hidden->isVisible());
    // The list gave no selected frame, so it reads as -1.
    EXPECT_EQ(hidden->getStateFrame(ButtonSprite::STATE_SELECTED), -1);
    hidden->release();
    nums->release();
    strip->release();
}

// hitRect checks only the rectangle, while hitPixels also needs an opaque pixel there. (21,25)
// falls on a cleared left half, and (27,25) falls on the opaque right half.
TEST(ButtonSpriteTest, PixelAndRectangleHitTests) {
    // Left half of every frame transparent.
    Image* strip = solidPicture(30, 10, 0xFFFFFFFFu);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            if (x % 10 < 5) pixelAt(strip, x, y) = 0;
    Images imgs{strip};
    lang::IntArray* nums = intArray({20, 20, 3, 1, 2, 0, 1, 1});
    auto* b = new ButtonSprite();
    b->init(&imgs.array, nums);
    EXPECT_TRUE(b->hitRect(21, 25));
    EXPECT_FALSE(b->hitPixels(21, 25));
    EXPECT_TRUE(b->hitPixels(27, 25));
    // The new hit rectangle is in screen coordinates, not relative to the button at (20,20). So
    // (2,2) hits and (27,25) no longer does.
    b->setHitRect(lang::Rectangle(0, 0, 5, 5));
    EXPECT_FALSE(b->hitRect(27, 25));
    EXPECT_TRUE(b->hitRect(2, 2));
    // A disabled button hits nothing by either test.
    b->setEnabled(false);
    EXPECT_FALSE(b->hitRect(2, 2));
    EXPECT_FALSE(b->hitPixels(27, 25));
    b->release();
    nums->release();
    strip->release();
}

// The numbers are x, y, width, height and start state 1. The rectangle includes its left and top
// edges but not its right and bottom ones, so (39,59) hits and x 40 does not.
TEST(ButtonSpriteTest, RectButtonIsAnInvisibleHotSpot) {
    auto* r = new RectButtonSprite();
    testsupport::initSprite(r, nullptr, {10, 20, 30, 40, 1});
    EXPECT_EQ(r->getBounds(), lang::Rectangle(10, 20, 30, 40));
    EXPECT_TRUE(r->hitRect(39, 59));
    EXPECT_FALSE(r->hitRect(40, 20));
    EXPECT_TRUE(r->onMove(15, 25));
    // Moving the button moves its hit rectangle too.
    r->setLocation(100, 100);
    EXPECT_TRUE(r->hitRect(105, 105));
    EXPECT_FALSE(r->hitRect(15, 25));

    Canvas canvas;
    lang::Rectangle area;
    r->update(0, area, nullptr);  // shown
    // Even after update has shown it, painting leaves the canvas black, because the hot-spot draws
    // nothing.
    r->paint(canvas.g);
    EXPECT_EQ(canvas.at(20, 30), 0xFF000000u);
    r->release();

    // Without a start state it is disabled, as every button.
    auto* off = new RectButtonSprite();
    // With only four numbers there is no start state, so the button is disabled and hits nothing.
    testsupport::initSprite(off, nullptr, {0, 0, 5, 5});
    EXPECT_FALSE(off->hitRect(1, 1));
    off->release();
}

TEST(ButtonSpriteTest, LayoutPreviewHasABlankSurfaceOfItsSize) {
    auto* p = new LayoutPreview();
    // LayoutPreview creates its own blank 40 x 30 image from the numbers, with pixels of value 0,
    // and its bounds start at (5,6).
    testsupport::initSprite(p, nullptr, {5, 6, 40, 30, 0, 0, 0, 1});
    ASSERT_NE(p->getImage(), nullptr);
    EXPECT_EQ(p->getImage()->getWidth(), 40);
    EXPECT_EQ(p->getImage()->getHeight(), 30);
    EXPECT_EQ(pixelAt(p->getImage(), 3, 3), 0u);
    EXPECT_EQ(p->getBounds(), lang::Rectangle(5, 6, 40, 30));
    EXPECT_TRUE(p->hitRect(10, 10));
    p->unloadImage();  // nameless: the surface stays
    EXPECT_TRUE(p->getImage()->hasPixels());
    p->release();
}
