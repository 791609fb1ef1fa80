/*
 * Drives GameCanvas2 one tick() at a time to check its timers, sprite list, command routing, event
 * threads, rendering and resource loading. RecordingCanvas overrides handleCommand to log the
 * subject, name and tick count of each command before passing it on to GameCanvas2. Tests read
 * timer firings back through firedAt. The log sits behind a mutex because, once startThreads has
 * run, posted events reach handleCommand on the canvas's own threads. Fixture tests use
 * CanvasFixture for the canvas, for pixel reads after render, and for the message-box texts it
 * collects.
 */
#include "shell/GameCanvas2.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../media/PackTestUtil.h"
#include "../platform/MixerFixtures.h"
#include "TempDir.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "media/ResourceFile.h"
#include "shell/Cursor.h"
#include "sprites/Event.h"
#include "sprites/DialogSprite.h"
#include "sprites/RectSprite.h"
#include "sprites/Sprite.h"
#include "Events.h"
#include "ShellTestSupport.h"
#include "WaitFor.h"

using lang::Object;
using lang::String;
using testsupport::waitFor;

namespace {

struct Call {
    const Object* subject;
    std::string name;
    int tick;
};

class RecordingCanvas : public GameCanvas2 {
    LANG_CLASS(RecordingCanvas, GameCanvas2)

    void handleCommand(Object* subject, const String& name) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // During the first tick pass getTickCount() reads 0, which is why firedAt adds 1.
            calls.push_back(Call{subject, name.c_str(), getTickCount()});
        }
        // The handler schedules a timer on the canvas while that timer's own firing is being
        // handled. The AGAIN test shows that the new timer fires normally.
        if (rearm && name == "again") schedule(2, "AGAIN", TIMER_REPLACE, nullptr, nullptr);
        GameCanvas2::handleCommand(subject, name);
    }
    // Returns a copy taken under the lock, so callers can iterate while another thread keeps
    // appending.
    std::vector<Call> callsCopy() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // 1-based numbers of the tick passes in which `name` fired.
    std::vector<int> firedAt(const std::string& name) {
        std::vector<int> out;
        for (const Call& c : callsCopy())
            if (c.name == name) out.push_back(c.tick + 1);
        return out;
    }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) tick();
    }

    std::mutex mutex;
    std::vector<Call> calls;
    bool rearm = false;
};

class TimerSprite : public Sprite {
    LANG_CLASS(TimerSprite, Sprite)
    void onTimer(Object* subject, const String& command) override { seen.emplace_back(subject, command.c_str()); }
    // Each entry is the subject and command that onTimer received. It shows that a sprite receiver
    // is called in place of the canvas.
    std::vector<std::pair<Object*, std::string>> seen;
};

// Alpha fills blend with 255ths: allow one step per channel.
bool near(uint32_t got, uint32_t want) {
    // The shifts 0, 8, 16 and 24 cover all four bytes, and each must be within 1 of the wanted
    // value.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1) return false;
    }
    return true;
}

// --- timers ---

struct TimerCase {
    const char* name;
    int count;
    int flags;
    int ticks;
    std::vector<int> fires;
};

TEST(CanvasTimers, EachFlagFiresWhenItShould) {
    // The cases show 25 tick passes to a second: two seconds fire at pass 50. A count of 0 fires
    // on pass 1, and a repeating period of 0 fires on every pass.
    const std::vector<TimerCase> cases = {
        {"two seconds", 2, GameCanvas2::TIMER_SECONDS, 120, {50}},
        {"three ticks", 3, 0, 20, {3}},
        {"zero ticks fires on the next tick", 0, 0, 5, {1}},
        {"every 30 ticks", 30, GameCanvas2::TIMER_REPEAT, 100, {30, 60, 90}},
        {"every second", 1, GameCanvas2::TIMER_REPEAT | GameCanvas2::TIMER_SECONDS, 80, {25, 50, 75}},
        {"repeating with period 0 fires every tick", 0, GameCanvas2::TIMER_REPEAT, 3, {1, 2, 3}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
        canvas->schedule(c.count, "go", c.flags, nullptr, nullptr);
        canvas->run(c.ticks);
        EXPECT_EQ(canvas->firedAt("go"), c.fires);
        const bool repeating = (c.flags & GameCanvas2::TIMER_REPEAT) != 0;
        // After the run, a repeating timer is still listed, while a one-shot timer is gone once it
        // fires.
        EXPECT_EQ(canvas->getTimerCount(), repeating ? 1 : 0);
    }
}

TEST(CanvasTimers, ARepeatingTimerCountsFromWhenItWasSet) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    canvas->run(7);
    canvas->schedule(10, "pulse", GameCanvas2::TIMER_REPEAT, nullptr, nullptr);
    canvas->run(30);
    // Scheduled after 7 passes with a period of 10, it fires at 7+10, 7+20 and 7+30, counting from
    // when it was set.
    EXPECT_EQ(canvas->firedAt("pulse"), (std::vector<int>{17, 27, 37}));
}

TEST(CanvasTimers, ReplaceReusesTheNewestTimerIgnoringCase) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    canvas->schedule(5, "hint", 0, nullptr, nullptr);
    canvas->schedule(9, "HINT", GameCanvas2::TIMER_REPLACE, nullptr, nullptr);
    // "HINT" replaces "hint" despite the different case, so only one timer is left. It keeps the
    // new count 9 and the new name.
    EXPECT_EQ(canvas->getTimerCount(), 1);
    canvas->run(12);
    EXPECT_EQ(canvas->firedAt("HINT"), (std::vector<int>{9}));
    EXPECT_TRUE(canvas->firedAt("hint").empty());

    // Without the flag both stay and both fire.
    canvas->schedule(2, "twice", 0, nullptr, nullptr);
    canvas->schedule(4, "twice", 0, nullptr, nullptr);
    EXPECT_EQ(canvas->getTimerCount(), 2);
    canvas->run(5);
    // These are scheduled after 12 passes, so they fire at 12+2 and 12+4.
    EXPECT_EQ(canvas->firedAt("twice"), (std::vector<int>{14, 16}));
}

TEST(CanvasTimers, CancelRemovesEveryMatchWhateverTheCase) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    lang::ScopedRef<Object> a(new Object()), b(new Object());
    canvas->schedule(3, "Blink", 0, a.get(), nullptr);
    canvas->schedule(3, "blink", 0, b.get(), nullptr);
    canvas->schedule(3, "BLINK", GameCanvas2::TIMER_REPEAT, a.get(), nullptr);
    canvas->schedule(3, "other", 0, nullptr, nullptr);
    // One reference is ours and one comes from each of the two timers whose subject is a. So a
    // timer holds its subject until it fires or is removed.
    EXPECT_EQ(a->getRefCount(), 3);
    // Only the timers of subject a.
    canvas->schedule(0, "blink", GameCanvas2::TIMER_CANCEL | GameCanvas2::TIMER_SAME_TARGET, a.get(), nullptr);
    // Both "Blink" and "BLINK" go, despite the different case. b's "blink" and "other" stay.
    EXPECT_EQ(canvas->getTimerCount(), 2);
    EXPECT_EQ(a->getRefCount(), 1);
    // Without TIMER_SAME_TARGET the null subject does not narrow the match, so b's timer is
    // removed too and b's count drops to 1.
    canvas->schedule(0, "bLiNk", GameCanvas2::TIMER_CANCEL, nullptr, nullptr);
    EXPECT_EQ(canvas->getTimerCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    canvas->run(5);
    EXPECT_EQ(canvas->firedAt("other"), (std::vector<int>{3}));
    EXPECT_EQ(canvas->callsCopy().size(), 1u);
}

TEST(CanvasTimers, PausedTimersStandStillAndRepeatingOnesKeepTheirPhase) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    canvas->schedule(3, "once", 0, nullptr, nullptr);
    canvas->schedule(5, "beat", GameCanvas2::TIMER_REPEAT, nullptr, nullptr);
    canvas->run(1);
    canvas->setTimersPaused(true);
    canvas->schedule(1, "later", 0, nullptr, nullptr);  // set while paused
    canvas->run(10);
    EXPECT_TRUE(canvas->callsCopy().empty());
    canvas->setTimersPaused(false);
    canvas->run(10);
    // "once" used 1 of its 3 passes before the pause and the last 2 after it, on passes 12 and 13.
    // "later" was set while paused and fires on the first pass after.
    EXPECT_EQ(canvas->firedAt("once"), (std::vector<int>{13}));
    EXPECT_EQ(canvas->firedAt("later"), (std::vector<int>{12}));
    // Fired on passes 5, 10, 15, 20 but for the pause: 15 and 20 remain.
    EXPECT_EQ(canvas->firedAt("beat"), (std::vector<int>{15, 20}));
}

TEST(CanvasTimers, ASpriteReceiverGetsOnTimerNotTheCanvas) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    lang::ScopedRef<TimerSprite> sprite(new TimerSprite());
    lang::ScopedRef<Object> subject(new Object()), notASprite(new Object());
    canvas->schedule(2, "wake", 0, subject.get(), sprite.get());
    // A receiver that is not a Sprite gets nothing. The canvas does not handle the command either,
    // as the empty log shows.
    canvas->schedule(2, "lost", 0, nullptr, notASprite.get());
    canvas->run(3);
    ASSERT_EQ(sprite->seen.size(), 1u);
    EXPECT_EQ(sprite->seen[0].first, subject.get());
    EXPECT_EQ(sprite->seen[0].second, "wake");
    EXPECT_TRUE(canvas->callsCopy().empty());
    EXPECT_EQ(canvas->getTimerCount(), 0);
    // Both fired timers are dropped, and the sprite's count is back to only ours, so the timer let
    // go of its reference.
    EXPECT_EQ(sprite->getRefCount(), 1);
}

TEST(CanvasTimers, ACommandCanSetItsOwnTimerAgain) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    canvas->rearm = true;
    canvas->schedule(2, "again", 0, nullptr, nullptr);
    canvas->run(5);
    // "again" fires at 2; its handler sets "AGAIN" for two ticks later.
    EXPECT_EQ(canvas->firedAt("again"), (std::vector<int>{2}));
    EXPECT_EQ(canvas->firedAt("AGAIN"), (std::vector<int>{4}));
}

// --- the sprite list ---

TEST(CanvasSprites, AddFindAndRemoveAtTheEndOfTheTick) {
    lang::ScopedRef<RecordingCanvas> canvas(new RecordingCanvas());
    lang::ScopedRef<Sprite> a(new Sprite()), b(new Sprite()), c(new Sprite());
    // Depth -1 and a depth past the end both put the sprite on top, and 0 puts it at the bottom.
    // So the order becomes c, a, b.
    canvas->addSprite("a", a.get(), -1);
    canvas->addSprite("b", b.get(), 99);
    canvas->addSprite("c", c.get(), 0);
    EXPECT_EQ(canvas->depthOf(c.get()), 0);
    EXPECT_EQ(canvas->depthOf(a.get()), 1);
    EXPECT_EQ(canvas->depthOf(b.get()), 2);
    // Adding again moves and renames.
    canvas->addSprite("top", c.get(), -1);
    // Adding c again at -1 moves it from the bottom to the top, giving a, b, c, under its new
    // name.
    EXPECT_EQ(canvas->depthOf(c.get()), 2);
    EXPECT_EQ(canvas->findSprite("top"), c.get());
    EXPECT_EQ(canvas->findSprite("c"), nullptr);
    EXPECT_EQ(canvas->getSpriteList()->size(), 3);

    canvas->removeSprite(a.get());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(canvas->findSprite("a"), nullptr);
    // removeSprite hides the sprite and drops its name at once. The list entry stays until the
    // current tick ends, so a is still at depth 0.
    EXPECT_EQ(canvas->depthOf(a.get()), 0);  // still listed until the tick ends
    canvas->tick();
    EXPECT_EQ(canvas->depthOf(a.get()), -1);
    EXPECT_EQ(canvas->getSpriteList()->size(), 2);
    EXPECT_EQ(canvas->getPendingRemovals(), 0);
    // Once the tick has removed a, only our reference is left.
    EXPECT_EQ(a->getRefCount(), 1);

    Sprite* at = canvas->getSpriteAt(1);
    EXPECT_EQ(at, c.get());
    EXPECT_EQ(c->getRefCount(), 4);  // ours, the list's, the name table's and the caller's
    // getSpriteAt hands back an added reference, so the caller must release it. The list is now b,
    // c, so index 1 is c.
    at->release();
    EXPECT_EQ(canvas->getSpriteAt(2), nullptr);
    EXPECT_EQ(canvas->getSpriteAt(-1), nullptr);
}

// --- commands and events ---

class EchoDialog : public DialogSprite {
    LANG_CLASS(EchoDialog, DialogSprite)
    int handleCommand(const String& command) override {
        offered.push_back(command.c_str());
        // Records each command it is offered and returns ROUTE_COMMAND.
        return ROUTE_COMMAND;
    }
    std::vector<std::string> offered;
};

using Canvas2 = shelltest::CanvasFixture<RecordingCanvas>;

TEST_F(Canvas2, CursorCommandsAreCaseSensitiveAndOthersGoToTheDialogs) {
    lang::ScopedRef<EchoDialog> dialog(new EchoDialog());
    canvas->addSprite("dlg", dialog.get(), -1);
    // "handCursor" matches exactly, so it sets the cursor and is not offered to the dialog.
    // "HandCursor" differs only in case, so it goes to the dialog and the cursor is unchanged.
    canvas->handleCommand(nullptr, "handCursor");
    EXPECT_EQ(canvas->getCursor(), Cursor::handCursor());
    EXPECT_TRUE(dialog->offered.empty());
    canvas->handleCommand(nullptr, "HandCursor");
    EXPECT_EQ(dialog->offered, (std::vector<std::string>{"HandCursor"}));
    EXPECT_EQ(canvas->getCursor(), Cursor::handCursor());
    canvas->handleCommand(nullptr, "normalCursor");
    EXPECT_EQ(canvas->getCursor(), Cursor::arrowCursor());
    // A hidden dialog is not offered commands.
    dialog->setVisible(false);
    canvas->handleCommand(nullptr, "bPlay");
    EXPECT_EQ(dialog->offered.size(), 1u);
}

TEST_F(Canvas2, EscapeNeverReachesTheGame) {
    lang::ScopedRef<Event> esc = testsupport::newEvent(Event::KEY_DOWN, 0, 0, 27);
    lang::ScopedRef<Event> a = testsupport::newEvent(Event::KEY_DOWN, 0, 0, 'a');
    // keyDown refuses keys until startThreads has run. After that, Esc (27) is still refused while
    // ordinary keys are taken.
    EXPECT_FALSE(canvas->keyDown(a.get(), 'a'));  // not running
    canvas->startThreads();
    EXPECT_FALSE(canvas->keyDown(esc.get(), 27));
    EXPECT_TRUE(canvas->keyDown(a.get(), 'a'));
    EXPECT_TRUE(canvas->keyUp(a.get(), 'a'));
}

TEST_F(Canvas2, ActionsCarryTheirCommandAndSource) {
    lang::ScopedRef<Sprite> button(new Sprite());
    lang::ScopedRef<String> command(new String("bMenuExit"));
    lang::ScopedRef<Event> action(new Event(Event::ACTION, 0, 0, 0, 0, 0, 0, command.get(), button.get()));
    // handleAction logs the command at once on this thread. The posted copy is then logged by the
    // canvas's thread.
    EXPECT_TRUE(canvas->handleAction(action.get()));
    canvas->startThreads();
    canvas->postEvent(action.get());
    lang::ScopedRef<Object> notAString(new Object());
    lang::ScopedRef<Event> other(new Event(Event::ACTION, 0, 0, 0, 0, 0, 0, notAString.get(), button.get()));
    // This event's command is not a String, so it yields no call. That is why exactly two calls
    // are left, both carrying bMenuExit and the button as subject.
    canvas->postEvent(other.get());
    ASSERT_TRUE(waitFor([&] { return canvas->callsCopy().size() >= 2; }));
    canvas->stopThreads();
    const std::vector<Call> calls = canvas->callsCopy();
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.subject, button.get());
        EXPECT_EQ(c.name, "bMenuExit");
    }
}

TEST_F(Canvas2, RenderDrawsTheVisibleListAboveTheLayer) {
    showCanvas();
    lang::ScopedRef<RectSprite> under(new RectSprite()), over(new RectSprite()), hidden(new RectSprite());
    under->setFillColor(0xFFFF0000u);
    under->setSize(50, 50);
    over->setFillColor(0xFF00FF00u);
    over->setSize(20, 20);
    over->setLocation(10, 10);
    hidden->setFillColor(0xFF0000FFu);
    hidden->setSize(50, 50);
    canvas->addLayerSprite(under.get());
    canvas->addSprite("over", over.get(), -1);
    canvas->addSprite("hidden", hidden.get(), -1);
    hidden->setVisible(false);
    canvas->tick();
    canvas->render();
    // The layer sprite is drawn under the list. The green square covers (15,15). The hidden blue
    // square would cover (45,45) but is skipped, so the red shows.
    EXPECT_TRUE(near(pixel(5, 5), 0xFFFF0000u));
    EXPECT_TRUE(near(pixel(15, 15), 0xFF00FF00u));
    EXPECT_TRUE(near(pixel(45, 45), 0xFFFF0000u));
}

TEST_F(Canvas2, LoadsTheDataFileFromThePackAndCountsEveryStep) {
    testsupport::TempDir dir;
    // The screen description has a strings section, a data section and a sprites section. A quoted
    // string keeps its space, and a sprite may have an empty quoted name. Colours are signed
    // 32-bit ARGB values: -65536 is 0xFFFF0000, which is checked at (15,15) later, and -14663520
    // is 0xFF2040A0.
    const std::string list =
        "; a tiny screen\r\n"
        "<strings> \"hello there\" two\r\n"
        "<data> 3 1 4\r\n"
        "<sprites>\r\n"
        "bg RectSprite 0 0 800 600 -14663520\r\n"
        "box RectSprite 10 10 20 20 -65536\r\n"
        "\"\" RectSprite 0 0 1 1 0\r\n"
        "<end>\r\n";
    testsupport::writeFile(dir.file("Test.bin"), packtest::makePack({{"datfile", packtest::bytesOf(list)}}));
    registerSpriteClasses();
    ResourceFile::addResourceFile(dir.file("Test.bin").c_str());
    // "+datfile" is loaded from the pack by its entry name, unlike the loose file name used in the
    // missing-file test.
    canvas->setup(dir.path().c_str(), nullptr, "+datfile", -1);
    EXPECT_TRUE(canvas->loadResources());
    ResourceFile::releaseAll();
    EXPECT_TRUE(canvas->isLoaded());
    EXPECT_EQ(canvas->progressTotal.load(), 3);
    EXPECT_EQ(canvas->progressDone.load(), 3);
    // The three sprite lines give three sprites, with box at depth 1 between bg and the unnamed
    // one.
    EXPECT_EQ(canvas->getSpriteList()->size(), 3);
    ASSERT_NE(canvas->findSprite("box"), nullptr);
    EXPECT_EQ(canvas->depthOf(canvas->findSprite("box")), 1);
    ASSERT_EQ(canvas->getStrings().size(), 2);
    EXPECT_STREQ(canvas->getStrings().getString(0)->c_str(), "hello there");
    // The data values 3 1 4 are read in order, so index 2 holds 4.
    ASSERT_EQ(canvas->getData().size(), 3);
    EXPECT_EQ(canvas->getData()[2], 4);

    // Loaded sprites are drawn once the canvas shows.
    showCanvas();
    canvas->tick();
    canvas->render();
    EXPECT_TRUE(near(pixel(15, 15), 0xFFFF0000u));
    EXPECT_TRUE(near(pixel(400, 300), 0xFF2040A0u));
}

// The pack's pictures wait to be decoded: the game starts on their sizes, a
// later pass decodes them ahead of use, and one not reached by then decodes
// when it is first drawn.
TEST_F(Canvas2, PicturesDecodeAfterTheLoadAheadOfUseOrWhenDrawn) {
    testsupport::TempDir dir;
    const std::vector<std::uint8_t> png = testsupport::readFile(std::string(BRISKLANE_TEST_DATA) + "/images/rgb.png");
    ASSERT_FALSE(png.empty());
    const std::string list = "<sprites>\r\nfirst Sprite photo 0 0\r\nsecond Sprite other 40 0\r\n<end>\r\n";
    testsupport::writeFile(dir.file("Test.bin"),
                           packtest::makePack({{"datfile", packtest::bytesOf(list)}, {"photo", png}, {"other", png}}));
    registerSpriteClasses();
    ResourceFile::addResourceFile(dir.file("Test.bin").c_str());
    canvas->setup(dir.path().c_str(), nullptr, "+datfile", -1);
    ASSERT_TRUE(canvas->loadResources());
    ResourceFile::releaseAll();
    Image* first = canvas->findSprite("first")->getImage();
    Image* second = canvas->findSprite("second")->getImage();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isDeferred());
    EXPECT_TRUE(second->isDeferred());
    // While the image is still deferred, the sprite already has the PNG's width of 29 from its
    // header.
    EXPECT_EQ(canvas->findSprite("first")->getWidth(), 29) << "sized from the header";

    int asked = 0;
    // The predicate is asked before each item, and true stops the pass. The first call gives 1>1,
    // false, so one picture is decoded. The second gives 2>1, true, so the pass stops.
    canvas->finishDeferredLoading([&] { return ++asked > 1; });
    EXPECT_FALSE(first->isDeferred());
    EXPECT_TRUE(second->isDeferred()) << "stopped after one picture";

    showCanvas();
    canvas->tick();
    canvas->render();
    EXPECT_FALSE(second->isDeferred());
    // The second sprite sits at x 40. So screen pixel (45,5) is image pixel (5,5), at index 5*29+5
    // of the 29-wide decoded image.
    EXPECT_EQ(pixel(45, 5), second->pixelsToRead()[5 * 29 + 5]) << "the picture drawn is the decoded one";
}

// Samples wait as pictures do: none loads during the load, the later pass
// loads them, and one it has not reached loads when first played.
TEST_F(Canvas2, SamplesLoadAfterTheLoadOrWhenFirstPlayed) {
    ASSERT_TRUE(startSoundOffline());
    testsupport::TempDir dir;
    const platform::ByteBuffer wav = soundfixtures::sineWav(22050, 441, 0.2);
    // The names carry the + prefix, as the data file's own name does.
    const std::string list = "<sounds> +one.wav +two.wav\r\n<end>\r\n";
    testsupport::writeFile(
        dir.file("Test.bin"),
        packtest::makePack({{"datfile", packtest::bytesOf(list)}, {"one.wav", wav}, {"two.wav", wav}}));
    ResourceFile::addResourceFile(dir.file("Test.bin").c_str());
    canvas->setup(dir.path().c_str(), nullptr, "+datfile", -1);
    ASSERT_TRUE(canvas->loadResources());
    AudioClip* one = canvas->getSound(0);
    AudioClip* two = canvas->getSound(1);
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(one->hasHandle());
    EXPECT_FALSE(two->hasHandle());

    int asked = 0;
    // The same predicate as for pictures stops after one item, so only the first sample gets a
    // handle, at the file's 22050 Hz.
    canvas->finishDeferredLoading([&] { return ++asked > 1; });
    EXPECT_TRUE(one->hasHandle());
    EXPECT_EQ(one->getDefaultFrequency(), 22050);
    EXPECT_FALSE(two->hasHandle()) << "stopped after one sample";

    // Playing a sample that is not loaded yet loads it on demand before it starts.
    two->play();
    EXPECT_TRUE(two->hasHandle());
    EXPECT_TRUE(two->isPlaying());
    ResourceFile::releaseAll();
    stopSound();
}

TEST_F(Canvas2, AMissingLooseDataFileFailsTheLoad) {
    testsupport::TempDir dir;
    canvas->setup(dir.path().c_str(), nullptr, "nothing-here.txt", -1);
    EXPECT_FALSE(canvas->loadResources());
    EXPECT_FALSE(canvas->isLoaded());
    // boxes is filled by the fixture, possibly from other threads, so it is read under boxMutex.
    // The failed open must leave an "Error Opening" message.
    std::lock_guard<std::mutex> lock(boxMutex);
    ASSERT_FALSE(boxes.empty());
    for (const std::string& box : boxes) EXPECT_NE(box.find("Error Opening"), std::string::npos) << box;
}

}  // namespace
