/*
 * Tests AnimateSprite, which shows one frame of a picture cut into a grid and moves, fades and
 * steps that frame on each update tick. The Anim fixture cuts an 8-frame picture into a 4 x 2
 * grid. Its tick() calls update with a rising tick number, and frames(n) records the frame after
 * each tick. The cases cover clamping, painting and hit tests of one frame, frame sequences,
 * holds, timed moves and fades, completion notices, setup from numbers, and cloning.
 */
#include "sprites/AnimateSprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestUtil.h"

using lang::Rectangle;
using namespace spritetest;

namespace {

// A 4 x 2 grid of 3 x 2 frames; frame k is filled with 0xFF0000k0 | k.
Image* gridImage() {
    Image* img = solidPicture(12, 4, 0);
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) pixelAt(img, (k % 4) * 3 + x, (k / 4) * 2 + y) = 0xFF000000u | (k * 0x10u) | k;
    return img;
}

struct Anim : ::testing::Test {
    Anim() {
        img = gridImage();
        s = new AnimateSprite();
        s->setImageGrid(img, 4, 2);
    }
    ~Anim() override {
        s->release();
        img->release();
    }
    // Calls update with t and then increments it, so consecutive calls see consecutive tick
    // numbers. It returns whether update asked for a repaint.
    bool tick() {
        Rectangle area;
        return s->update(t++, area, nullptr);
    }
    std::vector<int> frames(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            tick();
            out.push_back(s->getFrame());
        }
        return out;
    }
    Image* img;
    AnimateSprite* s;
    int t = 0;
};

}  // namespace

// The 12 x 4 picture in a 4 x 2 grid gives 3 x 2 frames, 8 in all. A 0 x 0 grid is later taken as
// one frame the size of the whole picture.
TEST_F(Anim, GridSetsFrameSize) {
    EXPECT_EQ(s->getWidth(), 3);
    EXPECT_EQ(s->getHeight(), 2);
    EXPECT_EQ(s->getFrameCount(), 8);
    EXPECT_EQ(s->getLastFrame(), 7);
    s->setFrame(50);
    EXPECT_EQ(s->getFrame(), 7) << "a frame beyond the grid shows the last one";
    s->setFrame(-3);
    EXPECT_EQ(s->getFrame(), 0);
    s->setImageGrid(img, 0, 0);
    EXPECT_EQ(s->getFrameCount(), 1);
    EXPECT_EQ(s->getWidth(), 12);
}

// Frame 5's colour 0xFF000055 fills the area from (10,10) to (12,11). The black pixels around it
// show that nothing else of the picture is drawn, and frame 99 clamps to 7 and paints 0xFF000077.
TEST_F(Anim, PaintsTheCurrentFrameOnly) {
    Canvas c;
    s->setLocation(10, 10);
    s->setFrame(5);
    tick();
    s->paint(c.g);
    EXPECT_EQ(c.at(10, 10), 0xFF000055u);
    EXPECT_EQ(c.at(12, 11), 0xFF000055u);
    EXPECT_EQ(c.at(13, 10), 0xFF000000u) << "neighbour frame clipped away";
    EXPECT_EQ(c.at(9, 10), 0xFF000000u);
    EXPECT_EQ(c.at(10, 12), 0xFF000000u);
    s->setFrame(99);
    tick();
    Canvas d;
    s->paint(d.g);
    EXPECT_EQ(d.at(10, 10), 0xFF000077u);
}

// Only frame 1 includes image pixel (3,0), so clearing that pixel changes containsOpaque at (0,0)
// for frame 1 but not for frame 0.
TEST_F(Anim, ContainsOpaqueTestsTheCurrentFrame) {
    pixelAt(img, 3, 0) = 0;  // frame 1, its top-left pixel
    s->setLocation(0, 0);
    s->setFrame(1);
    EXPECT_FALSE(s->containsOpaque(0, 0));
    EXPECT_TRUE(s->containsOpaque(1, 0));
    EXPECT_FALSE(s->containsOpaque(3, 0)) << "outside the frame";
    s->setFrame(0);
    EXPECT_TRUE(s->containsOpaque(0, 0));
}

// Each case builds a fresh sprite, updates it at ticks 1, 2 and so on, and records the frame after
// each. A step leaving the range wraps by the range length: range 1 to 5 with step 3 goes 1, 4,
// then 7 becomes 2, 5, then 8 becomes 3. With a delay, the frame changes on ticks where tick plus
// phase is a multiple of the delay: ticks 3 and 6 with phase 0, and ticks 1, 4 and 7 with phase 2.
TEST_F(Anim, FrameSequences) {
    struct Case {
        const char* what;
        int first, last, step, delay, phase, loopCount, loopDelay;
        bool loop, pingPong;
        int start;
        std::vector<int> want;
    };
    const std::vector<Case> cases = {
        {"loop all", 0, 7, 1, 0, 0, 0, 0, true, false, 0, {1, 2, 3, 4, 5, 6, 7, 0, 1}},
        {"range", 2, 4, 1, 0, 0, 0, 0, true, false, 2, {3, 4, 2, 3, 4, 2}},
        {"step 2", 0, 7, 2, 0, 0, 0, 0, true, false, 0, {2, 4, 6, 0, 2}},
        {"step 3 wraps into range", 1, 5, 3, 0, 0, 0, 0, true, false, 1, {4, 2, 5, 3, 1}},
        {"backwards", 0, 3, -1, 0, 0, 0, 0, true, false, 1, {0, 3, 2, 1, 0, 3}},
        {"every 3rd tick", 0, 7, 1, 3, 0, 0, 0, true, false, 0, {0, 0, 1, 1, 1, 2, 2}},
        {"phase", 0, 7, 1, 3, 2, 0, 0, true, false, 0, {1, 1, 1, 2, 2, 2, 3}},
        {"once", 0, 3, 1, 0, 0, 0, 0, false, false, 0, {1, 2, 3, 3, 3, 3}},
        {"two loops", 0, 2, 1, 0, 0, 2, 0, true, false, 0, {1, 2, 0, 1, 2, 2, 2}},
        {"ping-pong", 0, 3, 1, 0, 0, 0, 0, true, true, 0, {1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3}},
        {"loop delay 4", 0, 2, 1, 0, 0, 0, 4, true, false, 0, {1, 2, 2, 0, 1, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        AnimateSprite a;
        a.setImageGrid(img, 4, 2);
        a.setFrameRange(c.first, c.last);
        a.setFrame(c.start);
        a.setFrameDelay(c.delay, c.phase);
        // A loop count of 2 makes two passes and then stays on the last frame. With loop delay 4,
        // the last frame is held an extra tick, so the wrap back to 0 comes at ticks 4 and 8.
        a.setLoopCount(c.loopCount);
        a.setLoopDelay(c.loopDelay);
        a.setPingPong(c.pingPong);
        a.setStep(c.step, c.loop);
        std::vector<int> got;
        for (int tk = 1; tk <= static_cast<int>(c.want.size()); ++tk) {
            Rectangle area;
            a.update(tk, area, nullptr);
            got.push_back(a.getFrame());
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// After an unchecked first tick, a still sprite answers false. A step of 1 changes the frame and
// answers true, and step 0 makes it still again.
TEST_F(Anim, FrameChangeRepaintsButStillAnimationDoesNot) {
    s->setLocation(5, 5);
    tick();
    EXPECT_FALSE(tick()) << "nothing changes";
    s->setStep(1, true);
    EXPECT_TRUE(tick());
    s->setStep(0, true);
    EXPECT_FALSE(tick());
}

// setHoldTicks(3) keeps frame 2 for three ticks, after which isHeld is false and the frame goes on
// from 2 to 3 rather than skipping ahead. setHeld holds until it is cleared.
TEST_F(Anim, HoldPausesAndResumesWhereItStopped) {
    s->setStep(1, true);
    t = 1;
    EXPECT_EQ(frames(2), (std::vector<int>{1, 2}));
    s->setHoldTicks(3);
    EXPECT_EQ(frames(3), (std::vector<int>{2, 2, 2}));
    EXPECT_FALSE(s->isHeld());
    EXPECT_EQ(frames(2), (std::vector<int>{3, 4}));
    s->setHeld(true);
    EXPECT_EQ(frames(5), (std::vector<int>{4, 4, 4, 4, 4}));
    s->setHeld(false);
    EXPECT_EQ(frames(1), (std::vector<int>{5}));
}

// Delay 2 from tick 0 changes the frame on even ticks, giving 1, 1, 2, 2. A one-tick hold at tick
// 4 puts the change off to tick 5, and the frame then changes every second tick again, at 5 and 7.
TEST_F(Anim, HeldFrameDelayKeepsItsRhythm) {
    s->setFrameDelay(2, 0);
    s->setStep(1, true);
    t = 0;
    EXPECT_EQ(frames(4), (std::vector<int>{1, 1, 2, 2}));
    s->setHoldTicks(1);
    EXPECT_EQ(frames(5), (std::vector<int>{2, 3, 3, 4, 4}));
}

// moveTo(100, 10, n) reaches x 100 in n updates, each at the share of the way covered rounded
// down: with 3 ticks it goes 33, 66, then exactly 100. With 0 ticks it stays at x 0 although the
// target is 100. Before every update, getNextX must give the x that update produces.
TEST_F(Anim, MoveWithinTicks) {
    struct Case {
        int ticks;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {1, {100, 100}},
        {0, {0, 0}},
        {4, {25, 50, 75, 100, 100}},
        {3, {33, 66, 100, 100}},
    };
    for (const Case& c : cases) {
        AnimateSprite a;
        a.setLocation(0, 50);
        EXPECT_EQ(a.getNextX(), 0);
        a.moveTo(100, 10, c.ticks);
        EXPECT_EQ(a.getTargetX(), 100);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const int predicted = a.getNextX();
            Rectangle area;
            a.update(static_cast<int>(i), area, nullptr);
            EXPECT_EQ(a.getX(), predicted) << "getNextX predicts the step, ticks " << c.ticks;
            got.push_back(a.getX());
        }
        EXPECT_EQ(got, c.xs) << "ticks " << c.ticks;
        if (c.ticks > 0) {
            EXPECT_EQ(a.getY(), 10);
        }
        EXPECT_EQ(a.getMoveSteps(), 0);
    }
}

// A one-tick move of the 3 x 2 frame from x 10 to x 20 reports the union of both places as the
// area to repaint. That area runs from x 10 to 23, so its width is 13.
TEST_F(Anim, MoveCoversOldAndNewPlace) {
    s->setLocation(10, 10);
    tick();
    s->moveTo(20, 10, 1);
    Rectangle area;
    ASSERT_TRUE(s->update(t++, area, nullptr));
    EXPECT_EQ(area, Rectangle(10, 10, 13, 2));
}

// Alpha starts at 128, as the 4-tick case shows with steps of 32. Each update subtracts the share
// covered rounded down: with 3 ticks it goes 128 - 42 = 86, then 128 - 85 = 43, then 0. With 0 or
// 1 ticks the first update already gives 0.
TEST_F(Anim, FadeWithinTicks) {
    struct Case {
        int ticks;
        std::vector<int> alphas;
    };
    const Case cases[] = {{0, {0, 0}}, {1, {0}}, {4, {96, 64, 32, 0, 0}}, {3, {86, 43, 0}}};
    for (const Case& c : cases) {
        AnimateSprite a;
        a.fadeTo(0, c.ticks);
        EXPECT_EQ(a.getTargetAlpha(), 0);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            Rectangle area;
            a.update(static_cast<int>(i), area, nullptr);
            got.push_back(a.getAlpha());
        }
        EXPECT_EQ(got, c.alphas) << "ticks " << c.ticks;
    }
}

// Retargets a fade one tick in, with -1 as the tick count; three ticks later the alpha has reached
// 100.
TEST_F(Anim, FadeMinusOneKeepsRunningSteps) {
    s->fadeTo(0, 4);
    tick();
    s->fadeTo(100, -1);
    EXPECT_EQ(frames(3).size(), 3u);
    EXPECT_EQ(s->getAlpha(), 100);
}

TEST_F(Anim, LocationSettersAndTheTarget) {
    s->setLocation(10, 10);
    s->moveTo(50, 50, 4);
    s->moveBy(5, 0);
    EXPECT_EQ(s->getTargetX(), 55) << "moveBy carries the target along";
    // setLocationQuiet moves the target by the same offset. Going from (15,10) to (0,15) takes the
    // target from (55,50) to (40,55), and setLocation then puts the target on the new place.
    s->setLocationQuiet(0, 15);
    EXPECT_EQ(s->getTargetX(), 40);
    EXPECT_EQ(s->getTargetY(), 55);
    s->setLocation(7, 8);
    EXPECT_EQ(s->getTargetX(), 7);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(s->getX(), 7) << "placed at once, it stays put";
    EXPECT_EQ(s->getY(), 8);
}

// The listener gets ShowFalse with the sprite as source once an animation ends. A move notifies on
// its last tick, even a 0-tick move or a 2-tick move to (0,0). Playing 0..7 once shows 7 at tick 7
// and notifies at tick 8, and three passes over 0..1 end at tick 5 and notify at tick 6. Within
// the ticks run, endless loops and ping-pong send nothing.
TEST_F(Anim, CompletionNotices) {
    struct Case {
        const char* what;
        void (*setup)(AnimateSprite&);
        int ticks;
        int wantNotices;
        int wantAtTick;  // tick of the notice (1-based), 0 for none
    };
    const Case cases[] = {
        {"move 3", [](AnimateSprite& a) { a.moveTo(9, 9, 3); }, 10, 1, 3},
        {"move 0", [](AnimateSprite& a) { a.moveTo(9, 9, 0); }, 10, 1, 1},
        {"move to where it is", [](AnimateSprite& a) { a.moveTo(0, 0, 2); }, 10, 1, 2},
        {"fade 0", [](AnimateSprite& a) { a.fadeTo(0, 0); }, 10, 1, 1},
        {"play once", [](AnimateSprite& a) { a.setStep(1, false); }, 20, 1, 8},
        {"finite loop",
         [](AnimateSprite& a) {
             a.setFrameRange(0, 1);
             a.setLoopCount(3);
             a.setStep(1, true);
         },
         20, 1, 6},
        {"ping-pong",
         [](AnimateSprite& a) {
             a.setPingPong(true);
             a.setStep(1, false);
         },
         40, 0, 0},
        {"endless loop", [](AnimateSprite& a) { a.setStep(1, true); }, 40, 0, 0},
        {"move during an endless loop",
         [](AnimateSprite& a) {
             a.setStep(1, true);
             a.moveTo(4, 0, 2);
         },
         40, 1, 2},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        AnimateSprite a;
        a.setImageGrid(img, 4, 2);
        a.setListener(&listener, "ShowFalse");
        c.setup(a);
        int at = 0;
        for (int tk = 1; tk <= c.ticks; ++tk) {
            Rectangle area;
            a.update(tk, area, nullptr);
            if (at == 0 && !listener.commands.empty()) at = tk;
        }
        EXPECT_EQ(static_cast<int>(listener.commands.size()), c.wantNotices) << c.what;
        EXPECT_EQ(at, c.wantAtTick) << c.what;
        if (!listener.commands.empty()) {
            EXPECT_EQ(listener.commands[0], "ShowFalse");
            EXPECT_EQ(listener.sources[0], &a);
        }
        EXPECT_FALSE(a.isNotifyPending() && c.wantNotices > 0) << c.what;
    }
}

// The listener hides the sprite and clears its command from inside the notice. Twelve ticks are
// more than the single play needs, and the call still comes exactly once.
TEST_F(Anim, ListenerMayHideTheSenderAndClearItsCommand) {
    struct Hider : CommandListener {
        void handleCommand(lang::Object* source, const lang::String& command) override {
            auto* a = static_cast<AnimateSprite*>(source);
            if (command.equals("ShowFalse")) {
                a->setVisible(false);
                a->setCommand(lang::String());
            }
            ++calls;
        }
        int calls = 0;
    } hider;
    s->setListener(&hider, "ShowFalse");
    s->setStep(1, false);
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(hider.calls, 1);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getCommand().length(), 0);
}

// The first two numbers place the sprite at (5,6). Four or more cut a 4 x 2 grid, so frames are 3
// wide rather than 12. A fifth is the start frame, where -1 hides the sprite and 20 clamps to 7,
// and the last three here set step 1, delay 2 and ping-pong.
TEST_F(Anim, InitFromNumbers) {
    struct Case {
        std::vector<int> numbers;
        bool visible;
        int frame, step, delay;
        bool pingPong;
    };
    const Case cases[] = {
        {{5, 6}, true, 0, 0, 0, false},
        {{5, 6, 4, 2}, true, 0, 0, 0, false},
        {{5, 6, 4, 2, -1}, false, 0, 0, 0, false},
        {{5, 6, 4, 2, 3}, true, 3, 0, 0, false},
        {{5, 6, 4, 2, 20, 2, 1, 1}, true, 7, 1, 2, true},
    };
    for (const Case& c : cases) {
        Images images{img};
        lang::ScopedRef<lang::IntArray> n(intArray(c.numbers));
        AnimateSprite a;
        a.init(&images.array, n.get());
        EXPECT_EQ(a.getX(), 5);
        EXPECT_EQ(a.getY(), 6);
        const bool grid = c.numbers.size() >= 4;
        EXPECT_EQ(a.getWidth(), grid ? 3 : 12);
        EXPECT_EQ(a.isVisible(), c.visible);
        EXPECT_EQ(a.getFrame(), c.frame);
        EXPECT_EQ(a.getStep(), c.step);
        EXPECT_EQ(a.getFrameDelay(), c.delay);
        EXPECT_EQ(a.isPingPong(), c.pingPong);
        EXPECT_FALSE(a.isNotifyPending()) << "an endless animation from a list does not notify";
    }
}

// The clone holds the very same image object, compared by pointer, and keeps the grid, range,
// frame and step.
TEST_F(Anim, CloneKeepsClassGridAndAnimation) {
    s->setFrameRange(1, 6);
    s->setFrame(3);
    s->setStep(-1, true);
    s->setFrameDelay(2, 1);
    s->setLocation(30, 30);
    Sprite* c = s->clone();
    ASSERT_TRUE(c->isInstanceOf("AnimateSprite"));
    auto* a = static_cast<AnimateSprite*>(c);
    EXPECT_EQ(a->getFrameCount(), 8);
    EXPECT_EQ(a->getFrame(), 3);
    EXPECT_EQ(a->getFirstFrame(), 1);
    EXPECT_EQ(a->getLastFrame(), 6);
    EXPECT_EQ(a->getStep(), -1);
    EXPECT_EQ(a->getWidth(), 3);
    EXPECT_EQ(a->getImage(), img);
    c->release();
}

// The 4 x 2 grid stays when the image changes, so the 24 x 8 picture gives 6 x 4 frames.
TEST_F(Anim, SetImageKeepsTheGrid) {
    Image* other = solidPicture(24, 8, 0xFFFFFFFFu);
    s->setImage(other);
    EXPECT_EQ(s->getFrameCount(), 8);
    EXPECT_EQ(s->getWidth(), 6);
    EXPECT_EQ(s->getHeight(), 4);
    other->release();
}
