// Dialogs, containers and the canvas-side routing over a sprite list and a
// name table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteTestUtil.h"
#include "Events.h"
#include "lang/Hashtable.h"
#include "lang/Vector.h"
#include "sprites/Event.h"
#include "sprites/ButtonSprite.h"
#include "media/PictureDecoder.h"
#include "sprites/DialogSprite.h"
#include "sprites/FancyContainer.h"
#include "sprites/SpriteRouter.h"

using namespace spritetest;
using lang::Rectangle;
using lang::String;

namespace {

// A dialog whose answers the test chooses.
class TestDialog : public DialogSprite {
public:
    // Routes mouse and key events through SpriteRouter over a scene's sprite list and name table,
    // and checks which sprite receives each event and which command comes back. Scene owns the
    // list, the table and the router, and it keeps each routed result until the next event.
    // TestDialog lets a test choose what takeCommand, onPress and onKey answer. The dialog tests
    // cover modal swallowing, fire-on-release buttons, nesting, dragging, keys and cursor
    // commands. FancyContainer is checked for its fade and its painting, and the last tests cover
    // how hidden dialogs free and prefetch their children's pixels.
    int takeAnswer = 1;
    String takeOut;
    int pressAnswer = -1;  // -1: the dialog's own onPress
    bool acceptKeys = false;
    std::vector<std::string> commandsSeen;

    // Answer 1 keeps the dialog's own command, and any other answer hands back takeOut. Per the
    // table below, 0 replaces the command, 2 reports CLOSED, and 3 or any other value passes the
    // press on.
    int takeCommand(String& out) override {
        out = takeAnswer == 1 ? command : takeOut;
        return takeAnswer;
    }
    // The base onPress still runs, so button states and the pending button are updated; only the
    // return value is replaced when pressAnswer is set.
    int onPress(Event* e) override {
        const int r = DialogSprite::onPress(e);
        return pressAnswer >= 0 ? pressAnswer : r;
    }
    bool onKey(int key) override {
        if (!acceptKeys) return false;
        // Key 65 becomes the command key:65, which takeCommand then returns while takeAnswer is 1.
        command = String("key:") + key;
        return true;
    }
    // Logs every command offered to the dialog, and claims only the exact spelling HandCursor.
    int handleCommand(const String& c) override {
        commandsSeen.emplace_back(c.c_str());
        return c == "HandCursor" ? ROUTE_COMMAND : ROUTE_NONE;
    }
};

// The numbers follow the order x, y, width, height, modal, visible, draggable, with each flag as 0
// or 1. No images are given.
template <class D = DialogSprite>
D* makeDialog(int x, int y, int w, int h, bool modal, bool visible = true, bool draggable = false) {
    auto* d = new D();
    testsupport::initSprite(d, nullptr, {x, y, w, h, modal ? 1 : 0, visible ? 1 : 0, draggable ? 1 : 0});
    return d;
}

// Built from its bounds and one more number with no images, so its hit area is just the given
// rectangle.
RectButtonSprite* makeButton(int x, int y, int w, int h) {
    auto* b = new RectButtonSprite();
    testsupport::initSprite(b, nullptr, {x, y, w, h, 1});
    return b;
}

using Ev = testsupport::TestEvent;

// Records, in order, each cursor name the router asks for, so tests can see when a change was
// requested.
struct CursorLog : RouterHost {
    void setCursorByName(const String& name) override { names.emplace_back(name.c_str()); }
    std::vector<std::string> names;
};

// A canvas's sprite list and name table with a router over them.
struct Scene {
    Scene() : list(new lang::Vector()), names(new lang::Hashtable()), router(&cursors) {
        // The router is pointed at this scene's list and table, so sprites added later are seen by
        // the next event.
        router.setSprites(list, names);
    }
    ~Scene() {
        // The scene created both containers, and dropping them releases the sprites that add()
        // handed over.
        list->release();
        names->release();
    }
    // Appended on top; the scene keeps the only reference.
    template <class T>
    T* add(const char* name, T* s) {
        // The name is set before adding so that getName and the table agree. An empty name keeps
        // the sprite out of the table but still puts it in the list.
        s->setName(String(name));
        list->addElement(s);
        if (*name) names->put(String(name), s);
        // addElement took its own reference, so releasing the creator's leaves the list as the
        // sole owner. The returned pointer stays usable while the scene lives.
        s->release();
        return s;
    }
    // Mouse events carry no key, and key events are sent at 0,0.
    bool press(int x, int y) { return route(Event::MOUSE_DOWN, x, y, 0); }
    bool release(int x, int y) { return route(Event::MOUSE_UP, x, y, 0); }
    bool move(int x, int y) { return route(Event::MOUSE_MOVE, x, y, 0); }
    bool key(int k) { return route(Event::KEY_DOWN, 0, 0, k); }
    std::string cmd() const { return last.command; }

    lang::Vector* list;
    lang::Hashtable* names;
    CursorLog cursors;
    SpriteRouter router;
    testsupport::Routed last;
    lang::Object* receiver = nullptr;  // the last event's, held by `last`

private:
    bool route(int id, int x, int y, int k) {
        // last holds the receiver's reference, so receiver stays valid until the next event
        // replaces last.
        last = testsupport::route(router, id, x, y, k);
        receiver = last.receiver.get();
        return last.produced;
    }
};

}  // namespace

TEST(DialogRoutingTest, ModalDialogTakesEveryPress) {
    Scene s;
    auto* under = s.add("under", makeButton(0, 0, 800, 600));
    auto* dlg = s.add("dlg", makeDialog(100, 100, 200, 150, true));
    dlg->addChild(String("ok"), makeButton(10, 10, 50, 20));
    dlg->findChild("ok")->release();  // the dialog keeps its own reference

    // Background of the dialog: taken with an empty command.
    EXPECT_TRUE(s.press(150, 200));
    EXPECT_EQ(s.cmd(), "");
    EXPECT_EQ(s.receiver, dlg);
    // Outside it: swallowed too, nothing below gets the press.
    EXPECT_TRUE(s.press(20, 20));
    EXPECT_EQ(s.cmd(), "");
    EXPECT_EQ(s.receiver, dlg);
    // On its button (dialog coordinates).
    EXPECT_TRUE(s.press(115, 115));
    // The command is the child's name in the dialog's table, while the receiver is still the
    // dialog itself.
    EXPECT_EQ(s.cmd(), "ok");
    EXPECT_EQ(s.receiver, dlg);

    // A non-modal dialog lets presses outside reach the button below.
    dlg->setModal(false);
    EXPECT_TRUE(s.press(20, 20));
    EXPECT_EQ(s.cmd(), "under");
    EXPECT_EQ(s.receiver, under);
    // A hidden dialog is passed by.
    dlg->setVisible(false);
    EXPECT_TRUE(s.press(150, 200));
    EXPECT_EQ(s.cmd(), "under");
}

TEST(DialogRoutingTest, TakeCommandRefinesThePressCommand) {
    struct Row {
        int answer;
        const char* out;
        bool routed;
        const char* command;
    } rows[] = {
        {0, "replaced", true, "replaced"},
        {1, "", true, "ok"},
        {2, "", true, "CLOSED"},
        {3, "", false, ""},
        {7, "", false, ""},  // passes on: nothing below takes it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answer);
        Scene s;
        auto* dlg = s.add("dlg", makeDialog<TestDialog>(0, 0, 100, 100, false));
        dlg->addChild(String("ok"), makeButton(0, 0, 10, 10));
        dlg->findChild("ok")->release();
        dlg->takeAnswer = r.answer;
        dlg->takeOut = String(r.out);
        // The press lands on ok at 5,5 in a non-modal dialog at the origin with nothing below it.
        // Answers that pass the press on therefore report nothing routed.
        EXPECT_EQ(s.press(5, 5), r.routed);
        EXPECT_EQ(s.cmd(), r.command);
    }

    // A dialog that reports itself closed.
    Scene s;
    auto* dlg = s.add("dlg", makeDialog<TestDialog>(0, 0, 100, 100, false));
    // ROUTE_CLOSED from onPress yields CLOSED even though no child lies under 5,5.
    dlg->pressAnswer = DialogSprite::ROUTE_CLOSED;
    EXPECT_TRUE(s.press(5, 5));
    EXPECT_EQ(s.cmd(), "CLOSED");
    EXPECT_EQ(s.receiver, dlg);
}

TEST(DialogRoutingTest, FireOnReleaseButtonsFireOnlyWhenReleasedOverThem) {
    Scene s;
    auto* dlg = s.add("dlg", makeDialog(100, 100, 200, 150, true));
    auto* ok = makeButton(10, 10, 50, 20);
    dlg->addChild(String("ok"), ok);
    ok->release();
    // With fire-on-release, a press only remembers the button, and the command waits for a release
    // over it.
    dlg->setFireOnRelease(true);

    EXPECT_TRUE(s.press(115, 115));  // swallowed, button pending
    EXPECT_EQ(s.cmd(), "");
    EXPECT_EQ(dlg->getPending(), String("ok"));
    EXPECT_EQ(ok->getState(), ButtonSprite::STATE_PRESSED);
    EXPECT_TRUE(s.release(116, 116));
    EXPECT_EQ(s.cmd(), "ok");
    EXPECT_EQ(ok->getState(), ButtonSprite::STATE_NORMAL);

    // Press, move off, release outside: nothing.
    EXPECT_TRUE(s.press(115, 115));
    // Moving the pointer off a pressed button returns it to normal.
    s.move(250, 250);
    EXPECT_EQ(ok->getState(), ButtonSprite::STATE_NORMAL);
    // Releasing away from the button routes nothing and leaves it unpressed.
    EXPECT_FALSE(s.release(250, 250));
    EXPECT_EQ(s.cmd(), "");
    EXPECT_FALSE(ok->isPressed());

    // A button on the canvas itself.
    Scene c;
    auto* play = c.add("play", makeButton(0, 0, 40, 40));
    play->setFireOnRelease(true);
    // On the canvas the press itself routes nothing. The router remembers the pending button and
    // fires it on a release over it.
    EXPECT_FALSE(c.press(5, 5));
    EXPECT_EQ(c.router.getPendingButton(), String("play"));
    EXPECT_TRUE(c.release(6, 6));
    EXPECT_EQ(c.cmd(), "play");
    EXPECT_EQ(c.receiver, play);
    EXPECT_FALSE(c.press(5, 5));
    // Released far away, the button fires nothing, and the pending name is cleared to empty.
    EXPECT_FALSE(c.release(90, 90));
    EXPECT_EQ(c.router.getPendingButton(), String(""));
}

TEST(DialogRoutingTest, NestedDialogsPassCommandsUp) {
    Scene s;
    auto* outer = s.add("outer", makeDialog(100, 100, 300, 200, false));
    auto* inner = makeDialog(50, 50, 100, 100, false);
    auto* button = makeButton(10, 10, 20, 20);
    inner->addChild(String("inner"), button);
    button->release();
    outer->addChild(String("panel"), inner);
    inner->release();

    // Offsets add up through each level: 100 for outer, 50 for inner, then 15 inside the button,
    // which spans 10 to 30.
    EXPECT_TRUE(s.press(100 + 50 + 15, 100 + 50 + 15));
    EXPECT_EQ(s.cmd(), "inner");
    // The inner child's name reaches the top, but the receiver is the outermost dialog in the
    // list.
    EXPECT_EQ(s.receiver, outer);

    outer->setFireOnRelease(true);
    EXPECT_TRUE(s.press(165, 165));
    EXPECT_EQ(s.cmd(), "");
    // Only outer fires on release, so its pending entry is the inner dialog, panel. The release
    // then yields the inner button's command.
    EXPECT_EQ(outer->getPending(), String("panel"));
    EXPECT_TRUE(s.release(166, 166));
    EXPECT_EQ(s.cmd(), "inner");

    // Moves reach the inner button in its own coordinates.
    EXPECT_TRUE(s.move(165, 165));
    // Entering the button asks for the hand cursor and sets the button's hover state.
    EXPECT_EQ(s.cmd(), "handCursor");
    EXPECT_EQ(button->getState(), ButtonSprite::STATE_HOVER);
}

TEST(DialogRoutingTest, MoveChoosesTheCursorOnlyWhenItChanges) {
    Scene s;
    auto* button = s.add("b", makeButton(0, 0, 50, 50));
    EXPECT_TRUE(s.move(10, 10));
    EXPECT_EQ(s.cmd(), "handCursor");
    EXPECT_EQ(s.receiver, button);
    // The cursor is unchanged, so the move routes nothing, yet the receiver is still reported.
    EXPECT_FALSE(s.move(12, 12));
    EXPECT_EQ(s.cmd(), "");
    EXPECT_EQ(s.receiver, button);
    EXPECT_TRUE(s.move(300, 300));
    EXPECT_EQ(s.cmd(), "normalCursor");
    EXPECT_EQ(s.receiver, nullptr);

    // A dialog over the button hides its hover.
    s.move(10, 10);
    // The new dialog lies above the button in the list, so the pointer now belongs to it, and the
    // cursor goes back to normal.
    s.add("cover", makeDialog(0, 0, 100, 100, false));
    EXPECT_TRUE(s.move(11, 11));
    EXPECT_EQ(s.cmd(), "normalCursor");
    EXPECT_EQ(s.receiver, nullptr);
}

TEST(DialogRoutingTest, KeysGoToTheTopOpenDialog) {
    Scene s;
    auto* keyed = s.add("keyed", makeDialog<TestDialog>(0, 0, 100, 100, false));
    keyed->acceptKeys = true;
    EXPECT_TRUE(s.key(65));
    EXPECT_EQ(s.cmd(), "key:65");
    EXPECT_EQ(s.receiver, keyed);

    // takeAnswer 3 passes the key on, and nothing below takes it.
    keyed->takeAnswer = 3;
    EXPECT_FALSE(s.key(65));
    keyed->takeAnswer = 1;

    // A plain dialog above refuses keys and ends the routing.
    auto* plain = s.add("plain", makeDialog(0, 0, 10, 10, false));
    EXPECT_FALSE(s.key(65));
    // Hidden, it is passed by.
    plain->setVisible(false);
    // With plain hidden, keyed is the top open dialog again.
    EXPECT_TRUE(s.key(66));
    EXPECT_EQ(s.cmd(), "key:66");
}

TEST(DialogRoutingTest, CursorCommandsAndDialogCommands) {
    Scene s;
    auto* dlg = s.add("dlg", makeDialog<TestDialog>(0, 0, 100, 100, false));
    // Exact cursor names are handled by the router: passed to the host and remembered, without
    // reaching any dialog.
    EXPECT_TRUE(s.router.cursorCommand(String("handCursor")));
    EXPECT_TRUE(s.router.cursorCommand(String("openHandCursor")));
    EXPECT_EQ(s.cursors.names, (std::vector<std::string>{"handCursor", "openHandCursor"}));
    EXPECT_EQ(s.router.getCursorName(), String("openHandCursor"));
    EXPECT_TRUE(dlg->commandsSeen.empty());

    // Letter case matters: this one goes to the dialogs.
    EXPECT_TRUE(s.router.cursorCommand(String("HandCursor")));
    // An unknown command is offered to the dialogs, and false comes back because none claims it.
    EXPECT_FALSE(s.router.cursorCommand(String("bUnknown")));
    EXPECT_EQ(dlg->commandsSeen, (std::vector<std::string>{"HandCursor", "bUnknown"}));
    EXPECT_EQ(s.cursors.names.size(), 2u);
}

TEST(DialogRoutingTest, DraggableDialogFollowsThePointerInsideTheScreen) {
    Scene s;
    auto* dlg = s.add("dlg", makeDialog(100, 100, 200, 100, false, true, true));
    auto* button = makeButton(0, 0, 20, 20);
    dlg->addChild(String("b"), button);
    button->release();

    // A press on a button does not drag.
    EXPECT_TRUE(s.press(105, 105));
    EXPECT_FALSE(dlg->isDragging());
    s.release(105, 105);

    EXPECT_TRUE(s.press(150, 150));
    EXPECT_TRUE(dlg->isDragging());
    // The dialog moves by the pointer's offset from the press: going from 150,150 to 170,140
    // shifts it from 100,100 to 120,90.
    s.move(170, 140);
    EXPECT_EQ(dlg->getX(), 120);
    EXPECT_EQ(dlg->getY(), 90);
    s.move(2000, 2000);
    // Clamping keeps the 200 x 100 dialog inside an 800 x 600 area: 800 - 200 = 600 and 600 - 100
    // = 500.
    EXPECT_EQ(dlg->getX(), 600);
    EXPECT_EQ(dlg->getY(), 500);
    s.move(-3000, -3000);
    // Negative positions clamp to the top-left corner.
    EXPECT_EQ(dlg->getX(), 0);
    EXPECT_EQ(dlg->getY(), 0);
    Ev up(Event::MOUSE_UP, 0, 0);
    // Calling onRelease directly ends the drag and reports the release as swallowed.
    EXPECT_EQ(dlg->onRelease(&up), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_FALSE(dlg->isDragging());

    // Not draggable: pressing the background does not start a drag.
    dlg->setDraggable(false);
    s.press(50, 50);
    EXPECT_FALSE(dlg->isDragging());
}

TEST(DialogRoutingTest, NameTableFollowsAddAndRemove) {
    auto* dlg = makeDialog(0, 0, 100, 100, false);
    auto* a = makeButton(0, 0, 5, 5);
    auto* b = makeButton(0, 0, 5, 5);
    dlg->addChild(String("a"), a);
    dlg->addChild(String("b"), b);
    dlg->addChild(String(""), b);  // re-added without a name: moved on top
    EXPECT_EQ(dlg->findChild("a"), a);
    // Re-adding b without a name removes its old table entry, so b is no longer found while the
    // child count stays 2.
    EXPECT_EQ(dlg->findChild("b"), nullptr);
    EXPECT_EQ(dlg->getChildCount(), 2);
    dlg->removeChild(a);
    EXPECT_EQ(dlg->findChild("a"), nullptr);
    EXPECT_EQ(dlg->getChildCount(), 1);
    // Removing a child gives up the dialog's reference, leaving only the test's own.
    EXPECT_EQ(a->getRefCount(), 1);
    a->release();
    b->release();
    dlg->release();
}

TEST(DialogRoutingTest, ContainerFadesInAndOutWithinSevenTicks) {
    auto* c = new FancyContainer();
    testsupport::initSprite(c, nullptr, {10, 10, 20, 20});
    Rectangle area;
    c->open();
    EXPECT_EQ(c->getAlpha(), 0);
    // Each update raises alpha by 20 until it caps at 128 on the seventh tick.
    const int opening[] = {20, 40, 60, 80, 100, 120, 128};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(c->isOpening()) << i;
        c->update(i, area, nullptr);
        EXPECT_EQ(c->getAlpha(), opening[i]) << i;
    }
    EXPECT_FALSE(c->isOpening());

    c->close();
    // Closing steps down from 128. The container stays visible for six updates and hides on the
    // seventh.
    for (int i = 0; i < 6; ++i) {
        c->update(i, area, nullptr);
        EXPECT_TRUE(c->isVisible()) << i;
    }
    c->update(6, area, nullptr);
    EXPECT_FALSE(c->isVisible());
    EXPECT_FALSE(c->isClosing());

    // Closing during an opening fade starts from the alpha reached.
    c->open();
    c->update(0, area, nullptr);
    c->update(1, area, nullptr);
    c->close();
    // close() keeps the 40 reached after two opening ticks. One closing step takes it to 20, and
    // the next hides the container.
    EXPECT_EQ(c->getAlpha(), 40);
    c->update(2, area, nullptr);
    EXPECT_EQ(c->getAlpha(), 20);
    c->update(3, area, nullptr);
    EXPECT_FALSE(c->isVisible());
    c->release();
}

TEST(DialogRoutingTest, ContainerPaintsChildrenRelativeAndThroughItsFadePicture) {
    auto* c = new FancyContainer();
    testsupport::initSprite(c, nullptr, {10, 10, 20, 20});
    Image* red = solidPicture(30, 30, 0xFFFF0000u);
    auto* child = new Sprite();
    child->setImage(red);
    child->setLocation(2, 2);
    c->addChild(child);
    child->release();
    red->release();

    Rectangle area;
    // Before open() the container paints at full strength: the child's offset of 2,2 inside the
    // container at 10,10 puts its red at 12,12.
    EXPECT_TRUE(c->update(0, area, nullptr));
    {
        Canvas canvas;
        c->paint(canvas.g);
        EXPECT_EQ(canvas.at(12, 12), 0xFFFF0000u);
        EXPECT_EQ(canvas.at(11, 11), 0xFF000000u);  // before the child
        EXPECT_EQ(canvas.at(30, 30), 0xFF000000u);  // outside the container
    }
    c->open();
    // The first opening tick sets alpha to 20, so the next paint goes through the fade picture.
    c->update(1, area, nullptr);  // alpha 20
    {
        Canvas canvas;
        c->paint(canvas.g);
        ASSERT_NE(c->getFadeImage(), nullptr);
        const std::uint32_t p = canvas.at(12, 12);
        const int r = (p >> 16) & 0xFF;
        EXPECT_GT(r, 0);
        // At alpha 20 over black, the red channel comes out above 0 but below 128.
        EXPECT_LT(r, 128);
        EXPECT_EQ(canvas.at(30, 30), 0xFF000000u);
    }
    c->release();
}

// A hidden 100 x 100 dialog whose one child shows the named picture of a test
// file (borrowed through `named`; the dialog holds it).
DialogSprite* dialogWithPicture(const char* file, Image*& named) {
    named = new Image((std::string(BRISKLANE_TEST_DATA) + "/images/" + file).c_str());
    auto* child = new Sprite();
    child->setImage(named);
    // The child now holds the Image, so named is only a borrowed pointer to it.
    named->release();
    // Made hidden, so its first update frees the child's pixels.
    auto* dlg = makeDialog(0, 0, 100, 100, false, false);
    dlg->addChild(String("pic"), child);
    child->release();
    return dlg;
}

TEST(DialogRoutingTest, HiddenDialogFreesItsChildrensImages) {
    Image* named = nullptr;
    auto* dlg = dialogWithPicture("grey.png", named);
    ASSERT_TRUE(named->hasPixels());
    Rectangle area;
    // At the first update while hidden, the dialog drops its children's pixels but keeps the Image
    // objects.
    dlg->update(0, area, nullptr);
    EXPECT_FALSE(dlg->areImagesLoaded());
    EXPECT_FALSE(named->hasPixels());

    dlg->setVisible(true);
    // Once visible, the next update decodes the pixels again.
    dlg->update(1, area, nullptr);
    EXPECT_TRUE(dlg->areImagesLoaded());
    EXPECT_TRUE(named->hasPixels());
    dlg->release();
}

// A hidden dialog about to be opened decodes its children's images in the
// background: opened in time, it shows those very pixels (no second decode);
// left unopened past the time it was given, it frees them again.
TEST(DialogRoutingTest, PrefetchedImagesAreUsedWhenOpenedInTimeAndFreedOtherwise) {
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "opened" : "left unopened");
        Image* named = nullptr;
        auto* dlg = dialogWithPicture("rgb.png", named);
        Rectangle area;
        // Tick 10 frees the pixels of the still hidden dialog.
        dlg->update(10, area, nullptr);
        ASSERT_FALSE(named->hasPixels());

        // The first number is the current tick and the second is how many ticks the prefetched
        // pixels may wait: asked at 12 with 5, they are still kept at tick 15 and freed by tick
        // 18.
        dlg->prefetchImages(10, 5);
        // After drain the image must be neither deferred nor empty, as the next checks require.
        PictureDecoder::shared().drain();
        EXPECT_FALSE(named->isDeferred());
        // The pixel pointer is kept so later checks can show the same buffer is reused rather than
        // decoded again.
        const std::uint32_t* decoded = named->pixelsToRead();
        ASSERT_NE(decoded, nullptr);
        dlg->prefetchImages(12, 5);  // asked again: kept longer, not decoded again
        dlg->update(15, area, nullptr);
        EXPECT_EQ(named->pixelsToRead(), decoded) << "freed before its time";
        if (opened) {
            dlg->setVisible(true);
            dlg->update(16, area, nullptr);
            EXPECT_TRUE(dlg->areImagesLoaded());
            EXPECT_EQ(named->pixelsToRead(), decoded) << "decoded again on opening";
            // An open dialog keeps its images long past the prefetch time.
            dlg->update(100, area, nullptr);
            EXPECT_EQ(named->pixelsToRead(), decoded) << "an open dialog's images were freed";
        } else {
            dlg->update(18, area, nullptr);
            EXPECT_FALSE(named->hasPixels());
            EXPECT_FALSE(dlg->areImagesLoaded());
        }
        dlg->release();
    }
}
