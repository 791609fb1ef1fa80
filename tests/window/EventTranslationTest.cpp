/*
 * Checks how SDL events become the game's input events. Each one goes through the fixture's
 * translator and frame into a recording canvas. The tests also cover full-screen switching, window
 * closing, calls posted from other threads, cursor changes and mouse routing to child components.
 * The table-driven test runs every case from an empty record, so each case's expected list covers
 * exactly what its own events produce. The other tests drive the frame directly and read its
 * state, reference counts or the message-box hook. They rely on the fixture's 500 ms double-click
 * time and its single 800x600 display mode.
 */
#include "WindowTestSupport.h"
#include "platform/Input.h"

namespace windowtest {
namespace {

// Sentinel for an expected coordinate that is not checked; the key rows use it for y, whose value
// the table does not pin.
constexpr int ANY = -99999;

// One expected call on the recording canvas, in the same field order as Seen, so a row can be
// compared field by field.
struct Expect {
    const char* handler;
    int id, x, y, modifiers, key, clickCount;
};

// A named scenario: the SDL events fed in order and the exact list of canvas calls they must
// produce, where an empty list means nothing may reach the canvas.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expect> expected;
};

class EventTranslation : public FrameFixture {};

// Event ids in the table are down 1, move 2, up 3, drag 4, keyDown 5 and keyUp 6. For the
// double-click case, presses at 1000 and 1200 are 200 ms apart, inside the fixture's 500 ms, so
// the second counts 2. The third press at 1800 is 600 ms after 1200 and starts again at 1.
TEST_F(EventTranslation, SdlEventsBecomeTheEventsOfTheGame) {
    const Uint16 ctrl = KMOD_LCTRL, shift = KMOD_LSHIFT;
    const std::vector<Case> cases = {
        {"double click counting: 200 ms apart counts 2, 600 ms later starts again",
         {mouseButton(true, SDL_BUTTON_LEFT, 10, 20, 1000), mouseButton(false, SDL_BUTTON_LEFT, 10, 20, 1050),
          mouseButton(true, SDL_BUTTON_LEFT, 10, 20, 1200), mouseButton(false, SDL_BUTTON_LEFT, 10, 20, 1250),
          mouseButton(true, SDL_BUTTON_LEFT, 10, 20, 1800), mouseButton(false, SDL_BUTTON_LEFT, 10, 20, 1850)},
         {{"down", 1, 10, 20, 0, 0, 1},
          {"up", 3, 10, 20, 0, 0, 0},
          {"down", 1, 10, 20, 0, 0, 2},
          {"up", 3, 10, 20, 0, 0, 0},
          {"down", 1, 10, 20, 0, 0, 1},
          {"up", 3, 10, 20, 0, 0, 0}}},
        {"moving with the left button held drags, without a button moves",
         {motion(5, 5, 10), mouseButton(true, SDL_BUTTON_LEFT, 5, 5, 3000), motion(7, 9, 3010),
          mouseButton(false, SDL_BUTTON_LEFT, 7, 9, 3020), motion(8, 9, 3030)},
         {{"move", 2, 5, 5, 0, 0, 0},
          {"down", 1, 5, 5, 0, 0, 1},
          {"drag", 4, 7, 9, 0, 0, 0},
          {"up", 3, 7, 9, 0, 0, 0},
          {"move", 2, 8, 9, 0, 0, 0}}},
        {"the right button carries modifiers 5 on press, drag and release",
         {mouseButton(true, SDL_BUTTON_RIGHT, 300, 200, 5000), motion(301, 202, 5010),
          mouseButton(false, SDL_BUTTON_RIGHT, 301, 202, 5020)},
         {{"down", 1, 300, 200, 5, 0, 1}, {"drag", 4, 301, 202, 5, 0, 0}, {"up", 3, 301, 202, 5, 0, 0}}},
        {"Control and Shift mark a left press",
         {key(true, SDLK_LCTRL, ctrl | shift), mouseButton(true, SDL_BUTTON_LEFT, 1, 1, 7000),
          mouseButton(false, SDL_BUTTON_LEFT, 1, 1, 7010), key(false, SDLK_LCTRL, KMOD_NONE)},
         {{"keyDown", 5, 17, ANY, 3, 17, 1},
          {"down", 1, 1, 1, 3, 0, 1},
          {"up", 3, 1, 1, 0, 0, 0},
          {"keyUp", 6, 17, ANY, 0, 17, 1}}},
        {"Left arrow is 1037 on key down and key up, with its navigation (3000 + 3) after the press",
         {key(true, SDLK_LEFT), key(false, SDLK_LEFT)},
         {{"keyDown", 5, 37, ANY, 0, 1037, 1}, {"keyDown", 5, 0, 0, 0, 3003, 1}, {"keyUp", 6, 37, ANY, 0, 1037, 1}}},
        {"Delete is 1046 on key down but 46 on key up",
         {key(true, SDLK_DELETE), key(false, SDLK_DELETE)},
         {{"keyDown", 5, 46, ANY, 0, 1046, 1}, {"keyUp", 6, 46, ANY, 0, 46, 1}}},
        {"the other mapped keys",
         {key(true, SDLK_UP), key(true, SDLK_RIGHT), key(true, SDLK_DOWN), key(true, SDLK_F1), key(true, SDLK_F2),
          key(true, SDLK_F3), key(true, SDLK_F5), key(true, SDLK_F4), key(false, SDLK_F5)},
         {{"keyDown", 5, 38, ANY, 0, 1038, 1},
          {"keyDown", 5, 0, 0, 0, 3001, 1},
          {"keyDown", 5, 39, ANY, 0, 1039, 1},
          {"keyDown", 5, 0, 0, 0, 3004, 1},
          {"keyDown", 5, 40, ANY, 0, 1040, 1},
          {"keyDown", 5, 0, 0, 0, 3002, 1},
          {"keyDown", 5, 112, ANY, 0, 1112, 1},
          {"keyDown", 5, 0, 0, 0, 3011, 1},
          {"keyDown", 5, 113, ANY, 0, 1113, 1},
          {"keyDown", 5, 114, ANY, 0, 1114, 1},
          {"keyDown", 5, 116, ANY, 0, 1116, 1},
          {"keyDown", 5, 115, ANY, 0, 115, 1},
          {"keyUp", 6, 116, ANY, 0, 1116, 1}}},
        {"typing a gives one key-down with 97, from the text",
         {key(true, SDLK_a), text("a"), key(false, SDLK_a)},
         {{"keyDown", 5, 0, 0, 0, 97, 1}, {"keyUp", 6, 65, ANY, 0, 65, 1}}},
        {"Shift+a types A with the Shift bit", {key(true, SDLK_a, shift), text("A")}, {{"keyDown", 5, 0, 0, 2, 65, 1}}},
        {"Control+A gives 97 with bit 0 and drops the character",
         {key(true, SDLK_a, ctrl), text("a")},
         {{"keyDown", 5, 65, ANY, 1, 97, 1}}},
        {"Control with a key that types nothing gives its virtual-key code",
         {key(true, SDLK_HOME, ctrl)},
         {{"keyDown", 5, 36, ANY, 1, 36, 1}}},
        {"a held key repeats with click count 2",
         {key(true, SDLK_b), text("b"), key(true, SDLK_b, KMOD_NONE, true), text("b"), key(true, SDLK_UP),
          key(true, SDLK_UP, KMOD_NONE, true)},
         {{"keyDown", 5, 0, 0, 0, 98, 1},
          {"keyDown", 5, 0, 0, 0, 98, 2},
          {"keyDown", 5, 38, ANY, 0, 1038, 1},
          {"keyDown", 5, 0, 0, 0, 3001, 1},
          {"keyDown", 5, 38, ANY, 0, 1038, 2},
          {"keyDown", 5, 0, 0, 0, 3001, 2}}},
        {"Escape, Enter, Backspace and Tab type their characters once",
         {key(true, SDLK_ESCAPE), key(true, SDLK_RETURN), key(true, SDLK_BACKSPACE), key(true, SDLK_TAB)},
         {{"keyDown", 5, 0, 0, 0, 27, 1},
          {"keyDown", 5, 0, 0, 0, 3010, 1},
          {"keyDown", 5, 0, 0, 0, 13, 1},
          {"keyDown", 5, 0, 0, 0, 3009, 1},
          {"keyDown", 5, 0, 0, 0, 8, 1},
          {"keyDown", 5, 0, 0, 0, 9, 1}}},
        {"typed text arrives in Windows-1252; what it cannot hold arrives as the marker",
         {text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z")},
         {{"keyDown", 5, 0, 0, 0, 0xE9, 1},
          {"keyDown", 5, 0, 0, 0, 0x80, 1},
          {"keyDown", 5, 0, 0, 0, platform::kUnrepresentable, 1},
          {"keyDown", 5, 0, 0, 0, 'z', 1}}},
        {"the middle button and unknown keys give nothing",
         {mouseButton(true, SDL_BUTTON_MIDDLE, 5, 5, 100), key(true, SDLK_AUDIOPLAY)},
         {}},
        {"presses in the letterbox bars are not the game's",
         {mouseButton(true, SDL_BUTTON_LEFT, -10, 300, 9000), mouseButton(false, SDL_BUTTON_LEFT, -10, 300, 9010),
          motion(900, 300, 9020)},
         {}},
        {"a drag that leaves the picture still ends where the button is released",
         {mouseButton(true, SDL_BUTTON_LEFT, 790, 300, 11000), motion(850, 300, 11010),
          mouseButton(false, SDL_BUTTON_LEFT, 850, 300, 11020)},
         {{"down", 1, 790, 300, 0, 0, 1}, {"drag", 4, 850, 300, 0, 0, 0}, {"up", 3, 850, 300, 0, 0, 0}}},
        {"losing the mouse while the left button is held delivers the release",
         {mouseButton(true, SDL_BUTTON_LEFT, 40, 50, 13000), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 13010),
          motion(41, 50, 13020)},
         {{"down", 1, 40, 50, 0, 0, 1}, {"up", 3, 40, 50, 0, 0, 0}, {"move", 2, 41, 50, 0, 0, 0}}},
    };
    // The translator and frame keep their state from one case to the next, so each case's
    // timestamps are kept apart, for example 1000s, 3000s and 5000s. A later case then never falls
    // inside an earlier case's double-click window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->seen.clear();
        for (const SDL_Event& e : c.events) feed(e);
        // Asserting the count first makes the indexed comparisons below stay in range and stops a
        // case at its first mismatch in length.
        ASSERT_EQ(canvas->seen.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            const Seen& s = canvas->seen[i];
            const Expect& x = c.expected[i];
            EXPECT_EQ(s.handler, x.handler);
            EXPECT_EQ(s.id, x.id);
            // For key rows the x column carries a key code and y is ANY, so only coordinates the
            // table pins are compared.
            if (x.x != ANY) {
                EXPECT_EQ(s.x, x.x);
            }
            if (x.y != ANY) {
                EXPECT_EQ(s.y, x.y);
            }
            EXPECT_EQ(s.modifiers, x.modifiers);
            EXPECT_EQ(s.key, x.key);
            EXPECT_EQ(s.clickCount, x.clickCount);
        }
    }
}

// The count of recorded events shows whether Escape was passed on. While the canvas keeps Escape
// (keyDown returns true), the frame stays full screen and the canvas also gets the cancel
// navigation, 2 events. When the canvas declines, the frame leaves full screen and the canvas gets
// just the one key, 3 in all. Once windowed, Escape again brings its navigation, 5 in all.
TEST_F(EventTranslation, UnhandledKeysGoOnToTheFrame) {
    ASSERT_TRUE(canvas->isCreated());
    frame->setFullScreen(true, false);
    ASSERT_TRUE(frame->isFullScreen());
    canvas->handlesKeys = true;  // a canvas that keeps Escape keeps the frame full screen
    feed(key(true, SDLK_ESCAPE));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_EQ(canvas->seen.size(), 2u);  // the Escape, then its navigation (cancel)
    canvas->handlesKeys = false;  // passed on, Escape leaves full screen and does nothing else
    feed(key(true, SDLK_ESCAPE));
    EXPECT_FALSE(frame->isFullScreen());
    ASSERT_EQ(canvas->seen.size(), 3u);
    EXPECT_FALSE(Event::isNavKey(canvas->seen.back().key)) << "its cancel is not passed on";
    feed(key(true, SDLK_ESCAPE));  // windowed, Escape cancels as usual
    ASSERT_EQ(canvas->seen.size(), 5u);
    EXPECT_TRUE(Event::isNavKey(canvas->seen.back().key));
}

// F11 turns full screen on and Alt+Enter turns it off again. A repeated F11 changes nothing. The
// loop checks that none of these keys reached the canvas as a keyDown.
TEST_F(EventTranslation, F11AndAltEnterToggleFullScreenBeforeTheCanvas) {
    feed(key(true, SDLK_F11));
    EXPECT_TRUE(frame->isFullScreen());
    feed(key(true, SDLK_F11, KMOD_NONE, true));  // auto-repeat does not flip it back
    EXPECT_TRUE(frame->isFullScreen());
    feed(key(true, SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(frame->isFullScreen());
    for (const Seen& s : canvas->seen) EXPECT_NE(s.handler, "keyDown") << s.key;
}

// Neither listed mode is 800x600, the frame's client size, so the switch fails. It stays windowed
// and sends exactly one message through the fixture's hook, recorded as title, colon and text.
TEST_F(EventTranslation, NoMatchingModeShowsTheErrorAndStaysWindowed) {
    modes = {{1024, 768, 32, false, false}, {640, 480, 16, false, false}};
    frame->setFullScreen(true, false);
    EXPECT_FALSE(frame->isFullScreen());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Wyndcraft Error: Unable to switch to Fullscreen mode.");
}

TEST_F(EventTranslation, MaximiseGoesFullScreen) {
    feed(windowEvent(SDL_WINDOWEVENT_MAXIMIZED));
    EXPECT_TRUE(frame->isFullScreen());
}

// Losing focus in full screen drops to a window but marks a pending restore, and the restore event
// brings full screen back and clears the mark; without the mark a restore does nothing.
TEST_F(EventTranslation, LosingActivationInFullScreenWaitsForTheRestore) {
    frame->setFullScreen(true, false);
    ASSERT_TRUE(frame->isFullScreen());
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_TRUE(frame->isFullScreenPendingRestore());
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_FALSE(frame->isFullScreenPendingRestore());
    // In a window, losing activation changes nothing.
    frame->setFullScreen(false, false);
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(frame->isFullScreen());
}

// Both a window close event and an SDL_QUIT are dispatched, yet onDestroy must run exactly once
// and the window must give up its own reference. The reference count of 1 left is the test's own,
// released at the end.
TEST_F(EventTranslation, CloseDestroysTheWindowOnce) {
    struct Counting : Frame {
        int destroyed = 0;
        void onDestroy() override { ++destroyed; }
    };
    auto* f = new Counting();
    f->setClientSize(800, 600);
    ASSERT_TRUE(f->init(nullptr, lang::Rectangle(0, 0, 800, 600)));
    std::vector<platform::InputEvent> made;
    platform::SdlInputTranslator tr;
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    quitEvent.quit.timestamp = 20;
    tr.translate(windowEvent(SDL_WINDOWEVENT_CLOSE, 10), made);
    tr.translate(quitEvent, made);
    for (const auto& in : made) f->dispatch(in);
    EXPECT_EQ(f->destroyed, 1);
    EXPECT_EQ(f->getTopWindow(), nullptr);
    EXPECT_EQ(f->getRefCount(), 1);  // the window's own reference is gone
    f->release();
}

// Each call posted from another thread holds one reference on the frame until it runs or is
// dropped: the test's, the window's and three queued calls make 5. Closing before the main thread
// runs them drops all three unrun and the window's reference. A post after close is refused and
// takes no reference.
TEST_F(EventTranslation, CallsStillQueuedWhenTheWindowGoesLetTheFrameGo) {
    auto* f = new Frame();
    f->setClientSize(800, 600);
    ASSERT_TRUE(f->init(nullptr, lang::Rectangle(0, 0, 800, 600)));
    int ran = 0;
    std::thread other([f, &ran] {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(f->postToMainThread([&ran] { ++ran; }));
    });
    other.join();
    EXPECT_EQ(f->getRefCount(), 5);  // ours, the window's, and one per queued call
    f->close();  // before the main thread has run them
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(f->getRefCount(), 1);
    EXPECT_FALSE(f->postToMainThread([&ran] { ++ran; }));
    EXPECT_EQ(f->getRefCount(), 1);
    f->release();
}

// A cursor set on the main thread shows at once. One set from another thread is stored at once,
// since getCursor already returns it, but the shown shape changes only when the main thread
// processes its queue. The last checks expect the open-hand cursor to show as Hidden and a null
// cursor as Arrow.
TEST_F(EventTranslation, CursorSetFromAnotherThreadWaitsForTheMainThread) {
    canvas->setCursor(Cursor::handCursor());  // main thread: at once
    EXPECT_EQ(frame->getShownCursor(), platform::CursorShape::Hand);
    std::thread other([this] { canvas->setCursor(Cursor::crossCursor()); });
    other.join();
    EXPECT_EQ(canvas->getCursor(), Cursor::crossCursor());
    EXPECT_EQ(frame->getShownCursor(), platform::CursorShape::Hand);
    frame->processEvents(0);  // the posted change is carried out here
    EXPECT_EQ(frame->getShownCursor(), platform::CursorShape::Cross);
    canvas->setCursor(Cursor::openHandCursor());
    EXPECT_EQ(frame->getShownCursor(), platform::CursorShape::Hidden);
    canvas->setCursor(nullptr);
    EXPECT_EQ(frame->getShownCursor(), platform::CursorShape::Arrow);
}

// The child covers (100,100) to (150,150). While it is hidden, a press at (110,120) goes to the
// canvas, which records the press and release. Once shown, the child gets the press in its own
// coordinates (10,20). The drag and the release at (300,300) stay with it as (200,200) even
// outside its bounds.
TEST_F(EventTranslation, PressesGoToTheTopmostVisibleChildInItsOwnCoordinates) {
    auto* button = new Recorder();
    ASSERT_TRUE(button->init(frame, lang::Rectangle(100, 100, 50, 50)));
    feed(mouseButton(true, SDL_BUTTON_LEFT, 110, 120, 100));  // hidden: the canvas gets it
    feed(mouseButton(false, SDL_BUTTON_LEFT, 110, 120, 110));
    button->show(true);
    feed(mouseButton(true, SDL_BUTTON_LEFT, 110, 120, 1000));
    feed(motion(300, 300, 1010));  // the drag stays with the child that was pressed
    feed(mouseButton(false, SDL_BUTTON_LEFT, 300, 300, 1020));
    ASSERT_EQ(canvas->seen.size(), 2u);
    ASSERT_EQ(button->seen.size(), 3u);
    EXPECT_EQ(button->seen[0].x, 10);
    EXPECT_EQ(button->seen[0].y, 20);
    EXPECT_EQ(button->seen[1].id, Event::MOUSE_DRAG);
    EXPECT_EQ(button->seen[2].x, 200);
    EXPECT_EQ(button->seen[2].id, Event::MOUSE_UP);
    // After the test's release the frame still holds the child, so one reference is left and the
    // fixture's teardown of the frame frees it.
    button->release();  // the window part still holds it
    EXPECT_EQ(button->getRefCount(), 1);
}

// The event takes its own reference on the command string, raising it to 2, and gives it back when
// the event is released; the canvas accepting the action does not change that.
TEST_F(EventTranslation, ActionEventsHoldTheirCommandAndSource) {
    lang::String* command = new lang::String("startGame");
    Event* action = new Event(Event::ACTION, 0, 0, 0, 0, 0, 0, command, canvas);
    EXPECT_EQ(command->getRefCount(), 2);
    EXPECT_TRUE(canvas->handleAction(action));
    action->release();
    EXPECT_EQ(command->getRefCount(), 1);
    command->release();
}

}  // namespace
}  // namespace windowtest
