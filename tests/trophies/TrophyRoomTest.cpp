// The trophy room: earned trophies, ranks up to the best score, the best
// values and the line that names what the pointer is over.
#include <gtest/gtest.h>

#include <string>

#include "TrophyTestSupport.h"
#include "game/trophies/TrophyRoom.h"

using lang::String;
using namespace trophytest;

namespace {

// Builds a TrophyRoom at (80, 60) by hand with solid 40 × 40 children, so hover points can be
// worked out from the coordinates below.
class Room : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Only these keys get texts; other trophies and ranks have none.
        useTexts({{"IDS_TrophyName1", "Sharp Eye"},
                  {"IDS_Trophy1", "Link 15."},
                  {"IDS_TrophyName9", "Diamond"},
                  {"IDS_Trophy9", "Five crystals."},
                  {"IDS_RANK0", "Cadet"},
                  {"IDS_RANK3", "Sergeant"}});
        room = make<TrophyRoom>({80, 60, 640, 480, 1, 0, 0});
        // Trophies n at (70 n - 60, 40), ranks r at (60 r, 200), all 40 x 40.
        for (int n = 1; n <= 9; ++n)
            addChild(String("Trophy") + n, make<Sprite>({70 * n - 60, 40}, solidPicture(40, 40, 0xFFFFFFFFu)));
        // RankSmall(r + 1) stands for rank r, at x = 60 r + 10, so rank 3 spans x 190 to 230.
        for (int r = 0; r < 10; ++r)
            addChild(String("RankSmall") + (r + 1),
                     make<Sprite>({60 * r + 10, 200}, solidPicture(40, 40, 0xFFFFFFFFu)));
        addChild("BestScore", make<NewFontSprite>({100, 400}));
        addChild("BestWord", make<NewFontSprite>({500, 400}));
        addChild("TrophyName", make<NewFontSprite>({320, 360, 1}));
        // The store has to be set before resourcesLoaded, which runs once the children are all
        // added.
        room->setStore(user);
        room->resourcesLoaded(nullptr);
    }
    void TearDown() override {
        room->release();
        StoreFixture::TearDown();
    }
    void addChild(const String& name, Sprite* s) {
        room->addChild(name, s);
        // Releases the reference returned by make once the room has the sprite.
        s->release();
    }
    Sprite* child(const String& name) { return room->findChild(name); }
    std::string text(const char* name) { return static_cast<NewFontSprite*>(child(name))->getText().c_str(); }
    // Moves the pointer to a point of the dialog.
    std::string hover(int x, int y) {
        // Adds the room's origin to turn dialog coordinates into screen coordinates; for example,
        // hover(20, 50) moves to (100, 110).
        Ev e(Event::MOUSE_MOVE, x + 80, y + 60);
        room->onMove(&e);
        return room->lineText().c_str();
    }
    TrophyRoom* room = nullptr;
};

TEST_F(Room, TrophiesCountAsEarnedOnceTheirKeyExists) {
    // "DIAMONDUSE" written with its own default value still counts.
    progress->setTrophyValue(9, -1);
    // Trophies 2 and 9 get values, so they are expected at alpha 128 and the seven with no value
    // at 0, while all nine stay visible.
    progress->setTrophyValue(2, 0);
    room->show("Tess");
    EXPECT_TRUE(room->isVisible());
    for (int n = 1; n <= 9; ++n) {
        Sprite* t = child(String("Trophy") + n);
        EXPECT_TRUE(t->isVisible()) << n;
        EXPECT_EQ(t->getAlpha(), (n == 2 || n == 9) ? 128 : 0) << n;
    }
}

TEST_F(Room, RanksUpToTheBestScoreAndTheBestValues) {
    struct Case {
        int best;
        int ranksShown;
        const char* bestText;
    };
    // Ranks shown are the best score's rank plus one: 74,999 is rank 0 (one shown), 300,000 rank 3
    // (four) and 9,000,000 rank 9 (all ten); the score text adds a dollar sign and thousands
    // commas.
    const Case cases[] = {{0, 1, "$0"}, {74999, 1, "$74,999"}, {300000, 4, "$300,000"}, {9000000, 10, "$9,000,000"}};
    // The word has nine letters, and BestWord shows its length, "9", rather than the word.
    progress->writeString(saved::BEST_WORD, "abcabcabc", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        progress->setBestScore(c.best, 3);
        // show is called again for each case, so each case's values come from the latest
        // setBestScore.
        room->show("Tess");
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(child(String("RankSmall") + (r + 1))->isVisible(), r < c.ranksShown) << r;
        EXPECT_EQ(text("BestScore"), c.bestText);
        EXPECT_EQ(text("BestWord"), "9");
    }
}

TEST_F(Room, TheLineNamesWhatThePointerIsOver) {
    progress->setBestScore(300000, 3);
    room->show("Tess");
    struct Case {
        const char* what;
        int x, y;
        const char* line;
    };
    // Trophy 1 spans (10, 40) to (50, 80) and trophy 9 spans 570 to 610, so both points fall
    // inside them. Names come out upper-cased and joined to the description with " - ". Only the
    // rank of the best score (rank 3 for 300,000) adds the recovered amount, and a hidden rank
    // gives an empty line.
    const Case cases[] = {
        {"trophy 1", 20, 50, "SHARP EYE - Link 15."},
        {"trophy 9 (not earned)", 580, 50, "DIAMOND - Five crystals."},
        {"rank 0", 20, 210, "Cadet"},
        {"rank 3", 200, 210, "Sergeant - Recovering $300,000"},
        {"rank 4 is hidden", 260, 210, ""},
        {"nothing", 5, 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(hover(c.x, c.y), c.line) << c.what;
    // The numbers: their bounds come from their texts.
    const lang::Rectangle score = child("BestScore")->getBounds();
    // With no text the bounds may be empty, and then there is no point to hover.
    if (score.width > 0) {
        EXPECT_EQ(hover(score.x + 1, score.y + 1), "BEST SCORE");
    }
}

TEST_F(Room, AnUnknownProfileShowsAnEmptyRoom) {
    // A value written before show does not appear for an empty profile name; every trophy stays at
    // alpha 0 and the score shows $0.
    progress->setTrophyValue(1, 20);
    room->show("");
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(child(String("Trophy") + n)->getAlpha(), 0);
    EXPECT_EQ(text("BestScore"), "$0");
}

}  // namespace
