// The detective screen on a dialog built in the test: a case built or
// resumed from the profile, cards laid by presses, drags and hints, the two
// verdicts, the buttons, the bubbles, and what is written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetectiveTestUtil.h"
#include "Events.h"
#include "IntArrays.h"
#include "Pictures.h"
#include "SpriteInit.h"
#include "game/detective/MetaSprite.h"
#include "lang/IntArray.h"
#include "media/Image.h"
#include "sprites/Event.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/RectSprite.h"
#include "sprites/SpriteRouter.h"
#include "lang/Vector.h"

using lang::String;
using testsupport::intArray;
using testsupport::solidPicture;
using Ev = testsupport::TestEvent;

namespace {

// Pictures of the real sizes without a pack; effects and loads recorded.
class TestMeta : public MetaSprite {
public:
    // Names of the effects asked for, in order; the verdict tests compare whole sequences.
    std::vector<std::string> effects;
    // Every picture name requested, in order; the egg test reads the last one.
    std::vector<std::string> loaded;

protected:
    // Sizes follow the name's prefix: clue cards are 130 by 100, thief pictures 150 by 200, and
    // anything else, such as the commissioner's egg picture, 200 by 230.
    Image* loadPicture(const String& name) override {
        loaded.emplace_back(name.c_str());
        if (name.startsWith("+iClue")) return solidPicture(130, 100, 0xFFCCBB99u);
        if (name.startsWith("+iThief")) return solidPicture(150, 200, 0xFF334455u);
        return solidPicture(200, 230, 0xFF884422u);
    }
    void playEffect(int effect) override {
        // Effect numbers 0, 1 and 2 index these names.
        static const char* names[] = {"finger", "solved", "failed"};
        effects.emplace_back(names[effect]);
    }
};

// A saved case with one obvious answer: clue k describes suspect k only,
// the thief (20) wears none of clues 1..5.
const std::vector<int> kClues{1, 2, 3, 4, 5};
// Suspect numbers by screen position. The rules tests accept exactly this case, with these clues
// and the thief at position 5, as solvable.
const std::vector<int> kSuspects{1, 3, 5, 7, 9, 20};
// An index into kSuspects, so the thief is suspect 20 and its picture is getPicture(5).
constexpr int kThief = 5;

class MetaSpriteTest : public ::testing::Test {
protected:
    // Each test gets a fresh dialog, and TearDown releases it.
    void SetUp() override { meta_ = makeDialog(); }
    void TearDown() override {
        if (meta_) meta_->release();
    }

    // Hands the sprite to the dialog and then releases the creation reference, leaving the dialog
    // to keep the child. The returned pointer is for use while the dialog holds it.
    template <class T>
    T* add(TestMeta* m, const char* name, T* s) {
        m->addChild(String(name), s);
        s->release();
        return s;
    }
    template <class T>
    T* make(Image* img, std::initializer_list<int> nums) {
        return testsupport::makeSprite<T>(img, nums);
    }

    // Builds the sixteen children the screen looks up by name, at the positions later expectations
    // rely on. For example, the clue rollover marks the first card slot at (10, 52), and the thief
    // highlight has the 150 by 200 picture size.
    TestMeta* makeDialog() {
        auto* m = new TestMeta();
        testsupport::initSprite(m, nullptr, {0, 0, 800, 600, 1, 1, 0});
        add(m, "ComicBlackOut", make<RectSprite>(nullptr, {0, 0, 800, 600, int(0xFF000000u), 0}));
        add(m, "ComicStrip3", make<AnimateSprite>(solidPicture(640, 420, 0xFF101010u), {0, 20, 1, 1, -1}));
        add(m, "Bubble", make<Sprite>(solidPicture(440, 130, 0xFFFFFFFFu), {180, 4}));
        add(m, "CommishText", make<NewFontSprite>(nullptr, {386, 18, 1}));
        add(m, "Commish", make<MagnifySprite>(solidPicture(200, 230, 0xFF0000FFu), {700, 115, 1, 1, 100, 128}));
        add(m, "MetaRaid", make<ButtonSprite>(solidPicture(720, 46, 0xFF00FF00u), {230, 480, 4, 1, 1, 0, -1, 0}));
        add(m, "ClueRollover", make<Sprite>(solidPicture(130, 100, 0x80FFFF00u), {10, 52}));
        add(m, "ThiefHighlight", make<Sprite>(solidPicture(150, 200, 0x8000FFFFu), {154, 144}));
        add(m, "InfoBubbleSmall", make<AnimateSprite>(solidPicture(170, 100, 0xFF202040u), {288, 150, 1, 1, -1}));
        add(m, "BubbleText", make<NewFontSprite>(nullptr, {373, 180, 1}));
        add(m, "MetaHint", make<ButtonSprite>(solidPicture(720, 46, 0xFF0000AAu), {619, 246, 4, 1, 1, 0, 3, 1}));
        add(m, "MetaSkip", make<ButtonSprite>(solidPicture(720, 46, 0xFF0000BBu), {619, 298, 4, 1, 1, 0, 3, 1}));
        add(m, "MetaMenu", make<ButtonSprite>(solidPicture(720, 46, 0xFF0000CCu), {0, 2, 4, 1, 1, 0, 3, 1}));
        add(m, "bgBlackOut", make<RectSprite>(nullptr, {0, 0, 800, 600, int(0xFF000000u), 0}));
        add(m, "Oops", make<Sprite>(solidPicture(420, 260, 0xFF222244u), {108, 204}));
        add(m, "CloseOops", make<ButtonSprite>(solidPicture(720, 46, 0xFFAA0000u), {300, 392, 4, 1, 1, 0, -1, 0}));
        // Runs once all children are in place; the bare-dialog test calls it with none.
        m->setupChildren();
        m->setStore(store_.user());
        m->setProfile(String(detectivetest::TempStore::profile()));
        // A fixed seed makes the cases each test builds repeatable from run to run.
        m->getRandom().setSeed(11);
        return m;
    }

    // Writes the known case as the profile's open case.
    void saveKnownCase() { store_.progress().saveCase(kClues, kSuspects, kThief); }
    void tick(int n = 1) {
        for (int k = 0; k < n; ++k) {
            lang::Rectangle area;
            // Tick numbers keep rising from 1 across the whole test, and each call gets a fresh
            // update area.
            meta_->update(++ticks_, area, nullptr);
        }
    }
    int press(int x, int y, int modifiers = 0) {
        // Modifiers let a test add flags such as Event::CTRL_MASK to the press.
        Ev e(Event::MOUSE_DOWN, x, y, 0, modifiers);
        return meta_->onPress(&e);
    }
    int release(int x, int y) {
        Ev e(Event::MOUSE_UP, x, y);
        return meta_->onRelease(&e);
    }
    void move(int x, int y) {
        Ev e(Event::MOUSE_DRAG, x, y);
        meta_->onMove(&e);
    }
    int pressChild(const char* name) {
        Sprite* s = meta_->findChild(name);
        const lang::Rectangle b = s->getBounds();
        return press(b.x + b.width / 2, b.y + b.height / 2);
    }
    lang::Point pictureAt(int i) { return meta_->pictureCentre(i); }
    // Lays card j on suspect i by pressing the card, then the suspect.
    void lay(int j, int i) {
        AnimateSprite* card = meta_->getCard(j);
        // A card that is already current is not pressed again; the release is sent either way.
        if (card->getAlpha() != MetaSprite::LOOK_CURRENT) press(card->getX() + 5, card->getY() + 5);
        release(card->getX() + 5, card->getY() + 5);
        const lang::Point p = pictureAt(i);
        // 80 pixels above the picture's centre is still within its 200-pixel height.
        press(p.x, p.y - 80);
        release(p.x, p.y - 80);
    }
    Sprite* child(const char* name) { return meta_->findChild(name); }
    ButtonSprite* button(const char* name) { return static_cast<ButtonSprite*>(child(name)); }
    int indexOf(Sprite* s) { return meta_->getChildren()->indexOf(s); }

    detectivetest::TempStore store_;
    TestMeta* meta_ = nullptr;
    int ticks_ = 0;
};

}  // namespace

TEST_F(MetaSpriteTest, NewCaseIsBuiltFromTheWonCluesAndSaved) {
    // Six clues have been won and suspect 11 was caught before. The case takes the first five
    // clues and must leave 11 out.
    store_.setList(saved::PASTCLUES, {1, 2, 3, 4, 5, 6});
    store_.setList(saved::PASTSUSPECTS, {11});
    meta_->prepareCase(4);

    const detective::Case& c = meta_->getCase();
    EXPECT_EQ(c.clues, kClues);
    ASSERT_TRUE(detective::isSolvableCase(c));
    for (int s : c.suspects) EXPECT_NE(s, 11);
    EXPECT_EQ(store_.progress().getCurrentClues(), c.clues);
    EXPECT_EQ(store_.progress().getCurrentSuspects(), c.suspects);
    EXPECT_EQ(store_.progress().getSavedGuilty(), c.thief);
    // Building a case, rather than resuming one, appends the new thief's number after the caught
    // ones.
    EXPECT_EQ(store_.progress().getPastSuspects(), (std::vector<int>{11, c.thiefNumber()}));

    for (int j = 0; j < 5; ++j) {
        AnimateSprite* card = meta_->getCard(j);
        EXPECT_EQ(card->getX(), 10);
        // Card slots run down the left side in steps of 108, so card 4 sits at y 52 + 432 = 484.
        EXPECT_EQ(card->getY(), 52 + 108 * j);
        EXPECT_EQ(card->getAlpha(), j == 0 ? MetaSprite::LOOK_CURRENT : MetaSprite::LOOK_WAITING);
        EXPECT_GT(indexOf(card), indexOf(child("MetaRaid")));
    }
    // Picture positions by index: three columns at x 229, 396 and 563, with rows alternating
    // between y 244 and 472.
    const int grid[6][2] = {{229, 244}, {396, 472}, {563, 244}, {229, 472}, {396, 244}, {563, 472}};
    for (int i = 0; i < 6; ++i) {
        MagnifySprite* p = meta_->getPicture(i);
        EXPECT_EQ(p->getX(), grid[i][0]) << i;
        EXPECT_EQ(p->getY(), grid[i][1]) << i;
        EXPECT_TRUE(p->isVisible());
        // Pictures come after the comic and before the raid button among the children.
        EXPECT_GT(indexOf(p), indexOf(child("ComicStrip3")));
        EXPECT_LT(indexOf(p), indexOf(child("MetaRaid")));
    }
    // Raid stays hidden and disabled until the case is solved.
    EXPECT_EQ(button("MetaRaid")->getState(), ButtonSprite::STATE_DISABLED);
    EXPECT_FALSE(button("MetaRaid")->isVisible());
    EXPECT_NE(button("MetaHint")->getState(), ButtonSprite::STATE_DISABLED);
    EXPECT_NE(button("MetaSkip")->getState(), ButtonSprite::STATE_DISABLED);
    EXPECT_TRUE(child("Commish")->isVisible());
    EXPECT_FALSE(child("Oops")->isVisible());
    EXPECT_FALSE(child("ComicStrip3")->isVisible());
}

TEST_F(MetaSpriteTest, OpenCaseIsResumedAsSaved) {
    store_.setList(saved::PASTCLUES, {6, 7, 8, 9, 10});
    saveKnownCase();
    // With a case open, prepareCase resumes it instead of using the five won clues, and it adds
    // nobody to the past suspects.
    meta_->prepareCase(10);
    EXPECT_EQ(meta_->getCase().clues, kClues);
    EXPECT_EQ(meta_->getCase().suspects, kSuspects);
    EXPECT_EQ(meta_->getCase().thief, kThief);
    EXPECT_TRUE(store_.progress().getPastSuspects().empty());

    // Built anew elsewhere and resumed: same suspects, same order, same thief.
    store_.setList(saved::CURRENTSUSPECTS, {});
    meta_->prepareCase(10);
    const detective::Case built = meta_->getCase();
    // A second dialog then resumes what the first one saved. A single past suspect shows the thief
    // was recorded once, not once per dialog.
    TestMeta* again = makeDialog();
    again->prepareCase(10);
    EXPECT_EQ(again->getCase().suspects, built.suspects);
    EXPECT_EQ(again->getCase().thief, built.thief);
    EXPECT_EQ(store_.progress().getPastSuspects().size(), 1u);
    again->release();
}

TEST_F(MetaSpriteTest, ShortOrBrokenSavedCaseBuildsANewOne) {
    struct Row {
        const char* what;
        const char* suspects;
        int guilty;
    };
    // Each row damages the saved suspect list or thief in a different way. Every row must fall
    // back to a new case built from the won clues 6 to 10.
    const Row rows[] = {
        {"shorter than 3 characters", "7;", 2},
        {"thief wears a clue", "1;3;5;7;9;20;", 0},
        {"not a list", "1;3;x;7;9;20;", 5},
    };
    for (const Row& r : rows) {
        store_.setList(saved::PASTCLUES, {6, 7, 8, 9, 10});
        // Past suspects are cleared for each row, so a size of 1 below means exactly one case was
        // built for that row.
        store_.setList(saved::PASTSUSPECTS, {});
        store_.setList(saved::CURRENTCLUES, kClues);
        store_.setRaw(saved::CURRENTSUSPECTS, r.suspects);
        store_.progress().writeInt(saved::SAVEDGUILTY, r.guilty, true);
        meta_->prepareCase(10);
        EXPECT_EQ(meta_->getCase().clues, (std::vector<int>{6, 7, 8, 9, 10})) << r.what;
        EXPECT_TRUE(detective::isSolvableCase(meta_->getCase())) << r.what;
        EXPECT_EQ(store_.progress().getPastSuspects().size(), 1u) << r.what;
    }
}

TEST_F(MetaSpriteTest, AccusingTheThiefSolvesTheCase) {
    saveKnownCase();
    meta_->prepareCase(4);
    // Laying card j on suspect j is the right answer for the known case.
    for (int j = 0; j < 5; ++j) lay(j, j);
    EXPECT_EQ(meta_->getMatchedCount(), 5);
    // One finger effect per laid card, then the solved effect.
    EXPECT_EQ(meta_->effects, (std::vector<std::string>{"finger", "finger", "finger", "finger", "finger", "solved"}));
    EXPECT_TRUE(child("ComicStrip3")->isVisible());
    EXPECT_EQ(child("ComicStrip3")->getAlpha(), 0);
    EXPECT_TRUE(child("ComicBlackOut")->isVisible());
    EXPECT_NE(button("MetaRaid")->getState(), ButtonSprite::STATE_DISABLED);
    for (const char* name : {"MetaHint", "MetaSkip", "MetaMenu"}) {
        EXPECT_EQ(button(name)->getState(), ButtonSprite::STATE_DISABLED) << name;
        EXPECT_FALSE(button(name)->isVisible()) << name;
    }
    for (const char* name : {"Bubble", "CommishText", "Commish", "ClueRollover", "ThiefHighlight"})
        EXPECT_FALSE(child(name)->isVisible()) << name;
    for (int j = 0; j < 5; ++j) EXPECT_FALSE(meta_->getCard(j)->isVisible());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(meta_->getPicture(i)->isVisible(), i == kThief);
    MagnifySprite* thief = meta_->getPicture(kThief);
    // The thief's picture moves to its place in the comic.
    EXPECT_EQ(thief->getX(), 243);
    EXPECT_EQ(thief->getY(), 347);
    // After 50 ticks the comic reaches alpha 128 and the thief reaches 80 % scale.
    tick(50);
    EXPECT_EQ(child("ComicStrip3")->getAlpha(), 128);
    EXPECT_NEAR(thief->getScale(), 80, 0.5);
    EXPECT_EQ(thief->getAlpha(), 128);
    // Pointing at the thief in the comic shows no bubble.
    move(243, 347);
    tick();
    EXPECT_FALSE(child("InfoBubbleSmall")->isVisible());
    EXPECT_FALSE(child("ThiefHighlight")->isVisible());
}

TEST_F(MetaSpriteTest, WrongAccusationShowsOopsWithTheClearingCard) {
    // Wrong cards may lie anywhere; only the suspect left without one counts.
    struct Row {
        const char* what;
        int order[5];  // suspect for card j
        int accused;
    };
    // First row: card 0 goes on the thief and the others shift one along, leaving suspect 0 bare.
    // Second row: the cards go on 4, 2, 0, 5 and 1, leaving suspect 3 bare.
    const Row rows[] = {
        {"thief gets a card, suspect 0 left", {5, 1, 2, 3, 4}, 0},
        {"cards shuffled, suspect 3 left", {4, 2, 0, 5, 1}, 3},
    };
    for (const Row& r : rows) {
        saveKnownCase();
        meta_->effects.clear();
        meta_->prepareCase(4);
        for (int j = 0; j < 5; ++j) lay(j, r.order[j]);
        ASSERT_TRUE(meta_->isOopsShown()) << r.what;
        // The effects show failed at index 5, right after the five fingers, and a finger again at
        // the end, when the clearing card goes onto the accused.
        EXPECT_EQ(meta_->effects.back(), "finger") << r.what;
        EXPECT_EQ(meta_->effects[5], "failed") << r.what;
        // Only the card that clears the accused lies, on the accused.
        EXPECT_EQ(meta_->getMatchedCount(), 1) << r.what;
        // The card left on the accused must be the one clearingClue picks for that suspect's
        // number.
        const int clears = detective::clearingClue(kClues, kSuspects[r.accused]);
        EXPECT_EQ(meta_->getMatchedClue(r.accused), clears) << r.what;
        for (int i = 0; i < 6; ++i) {
            if (i != r.accused) {
                EXPECT_EQ(meta_->getMatchedClue(i), -1) << r.what;
            }
        }
        EXPECT_TRUE(child("bgBlackOut")->isVisible());
        // The dimming sprite shows at alpha 115.
        EXPECT_EQ(child("bgBlackOut")->getAlpha(), 115);
        EXPECT_NE(button("CloseOops")->getState(), ButtonSprite::STATE_DISABLED);
        MagnifySprite* accused = meta_->getPicture(r.accused);
        // The accused's picture moves to (198, 368) on the panel and comes after CloseOops among
        // the children. It starts at alpha 0 and reaches 128 after 15 ticks.
        EXPECT_EQ(accused->getX(), 198);
        EXPECT_EQ(accused->getY(), 368);
        EXPECT_GT(indexOf(accused), indexOf(child("CloseOops")));
        EXPECT_EQ(accused->getAlpha(), 0);
        tick(15);
        EXPECT_EQ(accused->getAlpha(), 128);

        // Presses elsewhere are swallowed; the card stays.
        EXPECT_EQ(pressChild("MetaSkip"), DialogSprite::ROUTE_SWALLOWED);
        EXPECT_EQ(meta_->getMatchedCount(), 1);
        EXPECT_TRUE(meta_->isOopsShown());

        EXPECT_EQ(pressChild("CloseOops"), DialogSprite::ROUTE_SWALLOWED);
        EXPECT_FALSE(meta_->isOopsShown());
        EXPECT_FALSE(child("bgBlackOut")->isVisible());
        EXPECT_EQ(button("CloseOops")->getState(), ButtonSprite::STATE_DISABLED);
        // After closing, every picture is back in its home position. The accused keeps the matched
        // look because the clearing card stays on it.
        for (int i = 0; i < 6; ++i) {
            const lang::Point home = pictureAt(i);
            EXPECT_EQ(meta_->getPicture(i)->getX(), home.x);
            EXPECT_EQ(meta_->getPicture(i)->getY(), home.y);
            EXPECT_EQ(meta_->getPicture(i)->getAlpha(), i == r.accused ? MetaSprite::LOOK_MATCHED : 128);
        }
        // One current card, the others waiting.
        int current = 0;
        for (int j = 0; j < 5; ++j) current += meta_->getCard(j)->getAlpha() == MetaSprite::LOOK_CURRENT;
        EXPECT_EQ(current, 1) << r.what;
    }
}

TEST_F(MetaSpriteTest, HintTakesAnotherCardOffTheRightSuspectFirst) {
    saveKnownCase();
    meta_->prepareCase(4);
    meta_->matchClue(0, 1);  // card 1 (clue 2) wrongly on suspect 1
    ASSERT_EQ(meta_->getCurrentClue(), 0);
    EXPECT_EQ(meta_->getCard(0)->getAlpha(), MetaSprite::LOOK_CURRENT);
    // The hint lays the current card 0 on its right suspect at position 0 and takes card 1 off.
    // The count stays 1, and card 1 becomes current.
    EXPECT_EQ(pressChild("MetaHint"), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_EQ(meta_->getMatchedClue(0), 0);
    EXPECT_EQ(meta_->getMatchedCount(), 1);
    EXPECT_EQ(meta_->getCurrentClue(), 1);
    // 20 ticks bring card 1 back to its slot at y 52 + 108.
    tick(20);
    EXPECT_EQ(meta_->getCard(1)->getX(), 10);
    EXPECT_EQ(meta_->getCard(1)->getY(), 52 + 108);
    // Hints alone finish the case with the thief accused.
    for (int k = 0; k < 4; ++k) pressChild("MetaHint");
    EXPECT_TRUE(meta_->isSolvedShown());
    EXPECT_FALSE(meta_->isOopsShown());
}

TEST_F(MetaSpriteTest, PressingALaidCardTakesItBack) {
    saveKnownCase();
    meta_->prepareCase(4);
    lay(0, 2);
    // 18 ticks are enough for the card to reach its place on the picture.
    tick(18);
    AnimateSprite* card = meta_->getCard(0);
    const lang::Point on = meta_->cardOnPicture(2);
    EXPECT_EQ(card->getX(), on.x);
    EXPECT_EQ(card->getY(), on.y);
    EXPECT_EQ(meta_->getPicture(2)->getAlpha(), MetaSprite::LOOK_MATCHED);
    EXPECT_EQ(meta_->getCurrentClue(), 1);

    // Pressing the laid card takes it back without starting a drag. Card 0 becomes current again,
    // and card 1 goes back to waiting.
    press(on.x + 10, on.y + 10);
    EXPECT_EQ(meta_->getMatchedClue(2), -1);
    EXPECT_EQ(meta_->getMatchedCount(), 0);
    EXPECT_EQ(meta_->getCurrentClue(), 0);
    EXPECT_FALSE(meta_->isDraggingCard());
    EXPECT_EQ(meta_->getPicture(2)->getAlpha(), 128);
    EXPECT_EQ(meta_->getCard(1)->getAlpha(), MetaSprite::LOOK_WAITING);
    release(on.x + 10, on.y + 10);
    // After 20 ticks the card is home in slot 0, at (10, 52).
    tick(20);
    EXPECT_EQ(card->getX(), 10);
    EXPECT_EQ(card->getY(), 52);
}

TEST_F(MetaSpriteTest, DraggingACardOntoASuspect) {
    saveKnownCase();
    meta_->prepareCase(4);
    AnimateSprite* card = meta_->getCard(0);
    const lang::Point target = pictureAt(3);

    // A click without holding lays nothing.
    press(40, 80);
    tick(2);
    move(target.x, target.y);
    release(target.x, target.y);
    EXPECT_EQ(meta_->getMatchedCount(), 0);
    EXPECT_EQ(card->getX(), 10);

    // Held for a few frames, the card follows the pointer and is laid.
    press(40, 80);
    // After 4 ticks held, the held count is at least 3, and the card follows the pointer.
    tick(4);
    EXPECT_GE(meta_->getHeldFrames(), 3);
    move(target.x, target.y);
    // The dragged card is centred on the pointer, half of 130 by 100 being 65 by 50, and the
    // rollover moves with it.
    EXPECT_EQ(card->getX(), target.x - 65);
    EXPECT_EQ(card->getY(), target.y - 50);
    EXPECT_EQ(child("ClueRollover")->getX(), card->getX());
    // Dropping the card over suspect 3 records card 0 there at once.
    release(target.x, target.y);
    EXPECT_EQ(meta_->getMatchedClue(3), 0);
    EXPECT_EQ(card->getX(), 10);  // glides on from its slot
    tick(18);
    EXPECT_EQ(card->getX(), meta_->cardOnPicture(3).x);

    // A press with the control flag never drags.
    press(40, 52 + 108 + 30, Event::CTRL_MASK);
    tick(5);
    EXPECT_EQ(meta_->getHeldFrames(), 0);
    move(target.x, target.y);
    EXPECT_EQ(meta_->getCard(1)->getX(), 10);
    release(target.x, target.y);
}

TEST_F(MetaSpriteTest, BubbleFollowsTheFreeSuspectUnderThePointer) {
    saveKnownCase();
    meta_->prepareCase(4);
    // Each bubble position is the picture's grid position plus (59, -94); picture 0 at (229, 244)
    // gives (288, 150).
    const int at[6][2] = {{288, 150}, {455, 378}, {622, 150}, {288, 378}, {455, 150}, {622, 378}};
    for (int i = 0; i < 6; ++i) {
        const lang::Point p = pictureAt(i);
        move(p.x, p.y);
        tick();
        ASSERT_TRUE(child("InfoBubbleSmall")->isVisible()) << i;
        EXPECT_EQ(child("InfoBubbleSmall")->getX(), at[i][0]);
        EXPECT_EQ(child("InfoBubbleSmall")->getY(), at[i][1]);
        EXPECT_TRUE(child("BubbleText")->isVisible());
        // The highlight's corner is half the 150 by 200 picture up and to the left of the centre.
        EXPECT_EQ(child("ThiefHighlight")->getX(), p.x - 75);
        EXPECT_EQ(child("ThiefHighlight")->getY(), p.y - 100);
        EXPECT_TRUE(child("ThiefHighlight")->isVisible());
    }
    // 9 more ticks fade the bubble in to alpha 128.
    tick(9);
    EXPECT_EQ(child("InfoBubbleSmall")->getAlpha(), 128);
    // (700, 580) lies right of and below every picture, so nothing is under the pointer.
    move(700, 580);
    tick();
    EXPECT_FALSE(child("InfoBubbleSmall")->isVisible());
    EXPECT_FALSE(child("BubbleText")->isVisible());
    EXPECT_FALSE(child("ThiefHighlight")->isVisible());
    // A suspect holding a card is not free: no bubble.
    meta_->matchClue(1, 0);
    move(pictureAt(1).x, pictureAt(1).y - 90);
    tick();
    EXPECT_FALSE(child("InfoBubbleSmall")->isVisible());
    // The commissioner stays pinned to the top-right corner.
    MagnifySprite* commish = static_cast<MagnifySprite*>(child("Commish"));
    // Once 15 ticks have passed, x is 800 minus half the width and y is half the height.
    tick(15);
    EXPECT_EQ(commish->getX(), 800 - commish->getWidth() / 2);
    EXPECT_EQ(commish->getY(), commish->getHeight() / 2);
}

TEST_F(MetaSpriteTest, SkipTakesEveryCardBack) {
    saveKnownCase();
    meta_->prepareCase(4);
    // Two cards are laid, one right and one wrong, so skip must undo both kinds.
    lay(0, 0);
    lay(1, 4);
    ASSERT_EQ(meta_->getMatchedCount(), 2);
    EXPECT_EQ(pressChild("MetaSkip"), DialogSprite::ROUTE_SWALLOWED);
    EXPECT_EQ(meta_->getMatchedCount(), 0);
    EXPECT_EQ(meta_->getCurrentClue(), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(meta_->getMatchedClue(i), -1);
        EXPECT_EQ(meta_->getPicture(i)->getAlpha(), 128);
    }
    // Card 0 is current again, and the rest are waiting.
    for (int j = 1; j < 5; ++j) EXPECT_EQ(meta_->getCard(j)->getAlpha(), MetaSprite::LOOK_WAITING);
    tick(20);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(meta_->getCard(j)->getY(), 52 + 108 * j);
}

TEST_F(MetaSpriteTest, RaidClearsTheCaseAndMenuLeavesItSaved) {
    saveKnownCase();
    // The won clues are saved too, so the raid can be seen clearing them.
    store_.setList(saved::PASTCLUES, kClues);
    meta_->prepareCase(4);
    // Menu is handed on as a command, and the open case stays saved.
    EXPECT_EQ(pressChild("MetaMenu"), DialogSprite::ROUTE_COMMAND);
    EXPECT_EQ(std::string(meta_->getCommand().c_str()), "MetaMenu");
    EXPECT_TRUE(store_.progress().hasOpenCase());

    for (int j = 0; j < 5; ++j) lay(j, j);
    ASSERT_TRUE(meta_->isSolvedShown());
    // Raid also reports a command; takeCommand then gives the same route, and the dialog starts
    // closing.
    EXPECT_EQ(pressChild("MetaRaid"), DialogSprite::ROUTE_COMMAND);
    String out;
    EXPECT_EQ(meta_->takeCommand(out), DialogSprite::ROUTE_COMMAND);
    EXPECT_EQ(std::string(meta_->getCommand().c_str()), "MetaRaid");
    EXPECT_TRUE(meta_->isClosing());
    // The raid wipes the open case: no current clues, no past clues, and guilty back at -1.
    EXPECT_FALSE(store_.progress().hasOpenCase());
    EXPECT_TRUE(store_.progress().getCurrentClues().empty());
    EXPECT_TRUE(store_.progress().getPastClues().empty());
    EXPECT_EQ(store_.progress().getSavedGuilty(), -1);
    // While it fades out, a second press cannot start the raid twice.
    EXPECT_EQ(pressChild("MetaRaid"), DialogSprite::ROUTE_SWALLOWED);
}

TEST_F(MetaSpriteTest, CommissionerIsSwappedOnlyForTheEgg) {
    saveKnownCase();
    meta_->prepareCase(4);
    MagnifySprite* commish = static_cast<MagnifySprite*>(child("Commish"));
    // The usual commissioner picture is kept here to compare against.
    Image* original = commish->getSource();
    EXPECT_EQ(commish->getScale(), 10);

    // With 5 stored, the next prepareCase swaps in the egg picture; with 4 stored, the original
    // comes back.
    store_.progress().writeInt(saved::TAVELEGG, 5, true);
    meta_->prepareCase(4);
    EXPECT_NE(commish->getSource(), original);
    EXPECT_EQ(meta_->loaded.back(), "+iTavelEgg");

    store_.progress().writeInt(saved::TAVELEGG, 4, true);
    meta_->prepareCase(4);
    EXPECT_EQ(commish->getSource(), original);
}

// A damaged list without the named children still plays: cards, pictures
// and verdicts work, nothing missing is touched.
TEST_F(MetaSpriteTest, MissingChildrenNeverCrash) {
    // A dialog with no children at all, otherwise set up like makeDialog.
    auto* bare = new TestMeta();
    testsupport::initSprite(bare, nullptr, {0, 0, 800, 600, 1, 1, 0});
    bare->setupChildren();
    bare->setStore(store_.user());
    bare->setProfile(String(detectivetest::TempStore::profile()));
    saveKnownCase();
    bare->prepareCase(4);
    // Card 4 exists even though no card sprite was added.
    ASSERT_NE(bare->getCard(4), nullptr);
    lang::Rectangle area;
    for (int j = 0; j < 5; ++j) {
        const lang::Point p = bare->pictureCentre(j + 1);  // the thief gets a card, suspect 0 none
        Ev down(Event::MOUSE_DOWN, p.x, p.y - 80), up(Event::MOUSE_UP, p.x, p.y - 80);
        bare->onPress(&down);
        bare->onRelease(&up);
        // Each lay is followed by one update, with j passed as the tick number.
        bare->update(j, area, nullptr);
    }
    EXPECT_EQ(bare->effects.back(), "finger");
    EXPECT_EQ(bare->getMatchedCount(), 1);  // wrong accusation: only the clearing card
    // A pointer move and a further update follow the verdict, with no bubble sprites present.
    Ev move(Event::MOUSE_MOVE, 100, 100);
    bare->onMove(&move);
    bare->update(10, area, nullptr);
    bare->release();
}

// Through the canvas-side routing: the screen's own buttons produce no
// command, "MetaMenu" and "MetaRaid" reach the canvas by name.
TEST_F(MetaSpriteTest, RoutingLetsOnlyMenuAndRaidThrough) {
    saveKnownCase();
    meta_->prepareCase(4);
    // The router takes a vector of top-level sprites; here the dialog is the only one.
    auto* list = new lang::Vector();
    list->addElement(meta_);
    SpriteRouter router;
    router.setSprites(list, nullptr);
    // Presses and releases at the child's centre and returns the command the press produced, or an
    // empty string when there is none.
    auto route = [&](const char* name) {
        const lang::Rectangle b = child(name)->getBounds();
        const int x = b.x + b.width / 2, y = b.y + b.height / 2;
        const std::string command = testsupport::route(router, Event::MOUSE_DOWN, x, y).command;
        testsupport::route(router, Event::MOUSE_UP, x, y);
        return command;
    };
    // A hint through the router lays a card but gives no command.
    EXPECT_EQ(route("MetaHint"), "");
    EXPECT_EQ(meta_->getMatchedCount(), 1);
    EXPECT_EQ(route("MetaSkip"), "");
    EXPECT_EQ(meta_->getMatchedCount(), 0);
    EXPECT_EQ(route("MetaMenu"), "MetaMenu");
    // After skip no card is laid, so five hints are needed to solve the case.
    for (int k = 0; k < 5; ++k) route("MetaHint");
    ASSERT_TRUE(meta_->isSolvedShown());
    EXPECT_EQ(route("MetaRaid"), "MetaRaid");
    EXPECT_FALSE(store_.progress().hasOpenCase());
    // The router's list is cleared before the vector it held is released.
    router.setSprites(nullptr, nullptr);
    list->release();
}
