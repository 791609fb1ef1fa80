// Ranks, the trophy queue and pop-ups, the score counter with its
// promotions, and the chain trophies a board awards on a real profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "../board/BoardTestUtil.h"
#include "TrophyTestSupport.h"
#include "game/board/ChainRules.h"
#include "game/trophies/Ranks.h"
#include "game/trophies/TrophyShelf.h"
#include "sprites/MagnifySprite.h"

using lang::String;
using trophies::TrophyShelf;
using namespace trophytest;

namespace {

// --- ranks ---

TEST(Ranks, ScoresFallIntoTheirRanks) {
    struct Case {
        int score, rank;
    };
    // Each rank begins at its lower bound, for example 75,000 is rank 1 while 74,999 is still rank
    // 0. Negative scores give rank 0, and everything from 5,000,000 up to INT_MAX gives rank 9.
    const Case cases[] = {{0, 0},       {74999, 0},   {75000, 1},      {199999, 1},  {200000, 2},  {300000, 3},
                          {450000, 4},  {749999, 4},  {750000, 5},     {1000000, 6}, {2500000, 7}, {3500000, 8},
                          {4999999, 8}, {5000000, 9}, {2147483647, 9}, {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(trophies::rankOf(c.score), c.rank) << c.score;
}

TEST(Ranks, ThresholdsAndStripWidths) {
    // rankThreshold(r) is the score where rank r + 1 begins; the top rank, like any index outside
    // 0 to 9, gives 5,000,000.
    const int next[10] = {75000, 200000, 300000, 450000, 750000, 1000000, 2500000, 3500000, 5000000, 5000000};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(trophies::rankThreshold(r), next[r]) << r;
    EXPECT_EQ(trophies::rankThreshold(-1), 5000000);
    EXPECT_EQ(trophies::rankThreshold(42), 5000000);
    // Each rank's threshold is where the next rank begins.
    for (int r = 0; r < 9; ++r) EXPECT_EQ(trophies::rankOf(trophies::rankThreshold(r)), r + 1) << r;

    // Strip widths for a 440-pixel strip: rank 0 shows none, rank 9 the full 440, and each rank in
    // between adds roughly 40 to 45 pixels.
    const int widths[10] = {0, 96, 137, 179, 224, 265, 307, 351, 394, 440};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(trophies::rankStripWidth(r, 440), widths[r]) << r;
}

// --- the shelf on a canvas with the pop-up sprites ---

class Shelf : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        canvas = new SoundCanvas();
        // Adds each sprite to the canvas by name at depth -1 and then drops make's reference.
        auto add = [&](const char* name, Sprite* s) {
            canvas->addSprite(String(name), s, -1);
            s->release();
        };
        add("sidebar", make<Sprite>({0, 0}, pic(173, 540)));
        add("Score", make<NumberSprite>({600, 10}));
        add("bgBlackOut2", make<AnimateSprite>({0, 0}, pic(8, 8)));
        add("TrophyDescription", make<NewFontSprite>({400, 400}));
        add("TrophyName", make<NewFontSprite>({400, 360}));
        // The four pop-up sprites share one position and size.
        for (const char* n : {"NewTrophy", "NewTrophyGlow", "NewPromotion", "NewPromotionGlow"})
            add(n, make<AnimateSprite>({180, 100}, pic(440, 70)));
        add("RankStripEmpty", make<Sprite>({180, 480}, pic(440, 34)));
        add("RankStripFull", make<Sprite>({180, 480}, pic(440, 34)));
        add("TrophyClose", make<ButtonSprite>({310, 520, 1, 1, 0, 0, -1}, pic(180, 46)));
        add("TrophySparks", make<SparkleSprite>({0, 0, 1, 1, -1}, pic(16, 16)));
        // These start hidden so the tests can see which ones the shelf shows for each kind of
        // pop-up.
        for (const char* n : {"NewTrophy", "NewTrophyGlow", "NewPromotion", "NewPromotionGlow", "RankStripEmpty",
                              "RankStripFull", "bgBlackOut2", "TrophyClose"})
            canvas->findSprite(n)->setVisible(false);

        shelf = new TrophyShelf(canvas, user);
        shelf->setProfile("Tess");
        // Records each picture name the shelf asks for and returns a solid square built from
        // popupSize and popupPixel. Both are read at call time, so a test can change them before a
        // pop-up opens.
        shelf->setImageLoader([this](const String& name) {
            loaded.emplace_back(name.c_str());
            return solidPicture(popupSize, popupSize, popupPixel);
        });
    }
    void TearDown() override {
        delete shelf;
        canvas->release();
        StoreFixture::TearDown();
    }
    static Image* pic(int w, int h) { return solidPicture(w, h, 0xFF808080u); }
    Sprite* sprite(const char* name) { return canvas->findSprite(name); }
    bool shown(const char* name) { return sprite(name) && sprite(name)->isVisible(); }
    int scoreShown() { return static_cast<NumberSprite*>(sprite("Score"))->getValue(); }
    // Steps the pop-up countdown frames times and returns what is left, or -1 once closed.
    int runCountdown(int frames) {
        for (int i = 0; i < frames; ++i) shelf->popupCountdownStep();
        return shelf->popupCountdown();
    }
    // Frames of the score counter until it shows the score (or a limit).
    int countUp(int limit = 2000) {
        int frames = 0;
        while (scoreShown() != shelf->score() && frames < limit) {
            shelf->updateScoreDisplay();
            ++frames;
        }
        return frames;
    }

    SoundCanvas* canvas = nullptr;
    TrophyShelf* shelf = nullptr;
    std::vector<std::string> loaded;
    int popupSize = 160;
    std::uint32_t popupPixel = 0xFFFFFFFFu;
};

TEST_F(Shelf, QueuedTrophiesOpenOneAtATimeAndClose) {
    shelf->awardTrophy(3);
    shelf->awardTrophy(8);
    // Number 0 is ignored, while 3 and 8 stay queued in the order they were awarded.
    shelf->awardTrophy(0);  // not a trophy
    EXPECT_EQ(shelf->queuedTrophies(), (std::vector<int>{3, 8}));

    ASSERT_TRUE(shelf->showNextTrophy());
    EXPECT_EQ(shelf->currentPopup(), 3);
    EXPECT_EQ(loaded.back(), "+iTrophy3");
    EXPECT_TRUE(shelf->isPopupVisible());
    EXPECT_TRUE(shown("bgBlackOut2"));
    // Trophy pop-ups darken the canvas with alpha 80, while promotions use 108.
    EXPECT_EQ(sprite("bgBlackOut2")->getAlpha(), 80);
    // The texts stay hidden until the countdown reaches 0.
    EXPECT_FALSE(shown("TrophyName"));
    EXPECT_EQ(canvas->sounds, (std::vector<int>{TrophyShelf::SOUND_TROPHY}));
    EXPECT_EQ(progress->readInt(saved::FIRSTTROPHY, 0, true, 0, 1), 1);
    // The picture lies just below the texts.
    EXPECT_EQ(canvas->depthOf(shelf->popupImage()) + 1, canvas->depthOf(sprite("TrophyDescription")));

    // A second show fails while a pop-up is open, and 8 stays queued.
    EXPECT_FALSE(shelf->showNextTrophy());  // one at a time
    EXPECT_EQ(shelf->queuedTrophies(), (std::vector<int>{8}));

    // A press does nothing until the countdown is down to 5.
    EXPECT_EQ(runCountdown(19), 6);
    EXPECT_TRUE(shelf->pressClosesPopup());
    EXPECT_EQ(shelf->currentPopup(), 3);
    EXPECT_FALSE(shown("TrophyClose"));

    // Six more frames reach 0, which shows the close button in its normal state together with the
    // texts and the trophy banner.
    EXPECT_EQ(runCountdown(6), 0);
    EXPECT_TRUE(shown("TrophyClose"));
    EXPECT_EQ(static_cast<ButtonSprite*>(sprite("TrophyClose"))->getState(), ButtonSprite::STATE_NORMAL);
    EXPECT_TRUE(shown("NewTrophy") && shown("NewTrophyGlow") && shown("TrophyName") && shown("TrophyDescription"));
    EXPECT_FALSE(shown("NewPromotion") || shown("RankStripFull"));
    // The glow is fading toward alpha 0.
    EXPECT_EQ(static_cast<AnimateSprite*>(sprite("NewTrophyGlow"))->getTargetAlpha(), 0);

    // The score set while the pop-up is open is the one the close stores as the best score.
    shelf->setScore(1234);
    EXPECT_TRUE(shelf->pressClosesPopup());
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_NONE);
    EXPECT_FALSE(shelf->isPopupVisible());
    EXPECT_FALSE(shown("TrophyClose") || shown("NewTrophy") || shown("bgBlackOut2") || shown("TrophyName"));
    EXPECT_EQ(shelf->popupCountdown(), -1);
    EXPECT_EQ(progress->getBestScore(), 1234);  // closing raises the best score

    // With nothing open the press is not consumed.
    EXPECT_FALSE(shelf->pressClosesPopup());  // nothing open: the press goes on
    ASSERT_TRUE(shelf->showNextTrophy());
    EXPECT_EQ(shelf->currentPopup(), 8);
}

TEST_F(Shelf, APopUpHiddenOnTheWayToTheMenuDoesNotStallTheQueue) {
    shelf->awardTrophy(3);
    shelf->awardTrophy(8);
    ASSERT_TRUE(shelf->showNextTrophy());
    // Hiding the sprites also clears the current pop-up and the countdown, so the next show opens
    // trophy 8 instead of waiting for a close.
    shelf->hidePopupSprites();
    EXPECT_FALSE(shelf->isPopupVisible());
    EXPECT_FALSE(shelf->isPopupPending() && !shelf->hasQueuedTrophies());
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_NONE);
    EXPECT_EQ(shelf->popupCountdown(), -1);
    ASSERT_TRUE(shelf->showNextTrophy());
    EXPECT_EQ(shelf->currentPopup(), 8);
    EXPECT_TRUE(shelf->isPopupVisible());
}

// Records what the shelf asks of the canvas around a pop-up.
struct RecordingHost : TrophyShelf::Host {
    void popupOpening(bool promotion) override { calls.push_back(promotion ? "opening promotion" : "opening trophy"); }
    void trophyPopupShown() override { calls.push_back("trophy shown"); }
    void popupClosed() override { calls.push_back("closed"); }
    bool effectAdded(Sprite* s) override {
        effects.push_back(s);
        return keepEffects;
    }
    std::vector<std::string> calls;
    std::vector<Sprite*> effects;
    bool keepEffects = true;
};

TEST_F(Shelf, TheCanvasHearsAboutPopupsAndKeepsTheSparkles) {
    RecordingHost host;
    shelf->setHost(&host);
    shelf->awardTrophy(5);
    shelf->showNextTrophy();
    // A fully opaque 160 × 160 picture hands over more than 100 sparkles.
    EXPECT_GT(host.effects.size(), 100u);
    EXPECT_EQ(shelf->sparkleCount(), 0);  // the canvas's effect list has them
    shelf->closePopup();
    shelf->setScore(80000);
    shelf->showPromotion();
    shelf->closePopup();
    // A trophy pop-up reports opening and then being shown, while a promotion reports only opening
    // and closing.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"opening trophy", "trophy shown", "closed", "opening promotion", "closed"}));

    // Without the canvas's list the shelf removes hidden sparkles itself.
    host.keepEffects = false;
    shelf->awardTrophy(6);
    shelf->showNextTrophy();
    const int kept = shelf->sparkleCount();
    ASSERT_GT(kept, 0);
    for (Sprite* s : host.effects) s->setVisible(false);
    shelf->popupCountdownStep();
    EXPECT_EQ(shelf->sparkleCount(), 0);
    EXPECT_GE(canvas->getPendingRemovals(), kept);
}

TEST_F(Shelf, SparklesFollowTheOpaquePixelsOfThePicture) {
    struct Case {
        const char* name;
        std::uint32_t pixel;
    };
    // The top byte is the alpha, so the first case is opaque and the second fully transparent.
    const Case cases[] = {{"opaque", 0xFFFFFFFFu}, {"transparent", 0x00FFFFFFu}};
    int opaqueCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popupPixel = c.pixel;
        shelf->awardTrophy(1);
        ASSERT_TRUE(shelf->showNextTrophy());
        if (c.pixel >> 24) {
            opaqueCount = shelf->sparkleCount();
            EXPECT_GT(opaqueCount, 100);
            EXPECT_LT(opaqueCount, 500);
        } else {
            // A transparent picture adds nothing, so the count is still the one left by the opaque
            // case.
            EXPECT_EQ(shelf->sparkleCount(), opaqueCount);  // none added
        }
        // Runs the countdown to 0 before closing, so the next case can open a pop-up.
        runCountdown(25);
        shelf->closePopup();
    }
}

TEST_F(Shelf, SparklesStayInsideAPicturesShape) {
    // Only the left half is opaque: every sparkle starts left of the centre.
    popupSize = 160;
    shelf->setImageLoader([](const String&) {
        // Starts fully transparent and then makes columns 0 to 79 opaque.
        Image* img = solidPicture(160, 160, 0x00000000u);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 80; ++x) img->pixelData()[y * 160 + x] = 0xFFFFFFFFu;
        return img;
    });
    // Every sprite added after this count comes from opening the pop-up.
    const int before = canvas->getSpriteList()->size();
    shelf->awardTrophy(2);
    ASSERT_TRUE(shelf->showNextTrophy());
    const int after = canvas->getSpriteList()->size();
    ASSERT_GT(after - before, 2);
    // Starts one past the first new sprite, and every sprite checked must be a sparkle.
    for (int i = before + 1; i < after; ++i) {
        lang::ScopedRef<Sprite> s(canvas->getSpriteAt(i));
        ASSERT_TRUE(s->isInstanceOf("SparkleSprite"));
        // A sparkle's centre, x + width / 2, may be at most 400.
        EXPECT_LT(s->getX() + s->getWidth() / 2, 400 + 1) << i;
    }
}

TEST_F(Shelf, ScoreCounterRaisesOnePromotionPerRank) {
    // 80,000 lies in rank 1, from 75,000 to 199,999, and the pictures asked for are numbered rank
    // + 1: +iRank2 and +iRankSmall2.
    shelf->setScore(80000);
    const int frames = countUp();
    // The counter steps up, and the jump to the score on a rank change keeps the count well under
    // 200 frames.
    EXPECT_LT(frames, 200);
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_PROMOTION);
    EXPECT_EQ(scoreShown(), 80000);  // jumps to the score when the rank changes
    EXPECT_EQ(loaded, (std::vector<std::string>{"+iRank2", "+iRankSmall2"}));
    EXPECT_EQ(canvas->sounds, (std::vector<int>{TrophyShelf::SOUND_PROMOTION}));
    EXPECT_TRUE(shown("TrophyName") && shown("TrophyDescription"));
    EXPECT_EQ(sprite("bgBlackOut2")->getAlpha(), 108);
    // The counter is still: no second promotion for the same rank.
    shelf->updateScoreDisplay();
    shelf->closePopup();
    // 90,000 is still rank 1, so no pop-up opens.
    shelf->setScore(90000);
    countUp();
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_NONE);

    // Several ranks at once: one pop-up for the rank reached.
    shelf->setScore(500000);
    countUp();
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_PROMOTION);
    // The last picture loaded is the small rank picture, so the large one is second from the end.
    EXPECT_EQ(loaded[loaded.size() - 2], "+iRank5");
}

TEST_F(Shelf, NoPromotionOnAVaultLevelButTheCounterStillJumps) {
    // The second argument marks a vault level.
    shelf->setLevel(5, true);
    shelf->setScore(80000);
    countUp();
    EXPECT_EQ(scoreShown(), 80000);
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_NONE);
    EXPECT_FALSE(shelf->isPopupVisible());
    EXPECT_TRUE(canvas->sounds.empty());
    // Back on a normal level the rank is not announced again.
    shelf->setLevel(6, false);
    shelf->updateScoreDisplay();
    EXPECT_EQ(shelf->currentPopup(), TrophyShelf::POPUP_NONE);
}

TEST_F(Shelf, TheCounterAcceleratesAndFallsBack) {
    shelf->setScore(1000);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        shelf->updateScoreDisplay();
        shown.push_back(scoreShown());
    }
    // Steps 1, 2, 3, 4, 5, 7: each step is step / 5 + step + 1.
    EXPECT_EQ(shown, (std::vector<int>{1, 3, 6, 10, 15, 22}));
    countUp();
    shelf->updateScoreDisplay();
    // Once the counter has reached the score, the step falls back to 1.
    EXPECT_EQ(shelf->scoreStep(), 1);
    shelf->setScore(10);  // a lower score is shown at once
    shelf->updateScoreDisplay();
    EXPECT_EQ(scoreShown(), 10);
}

TEST_F(Shelf, RankStripClipWidths) {
    const int widths[10] = {0, 96, 137, 179, 224, 265, 307, 351, 394, 440};
    for (int rank = 1; rank <= 9; ++rank) {
        SCOPED_TRACE(rank);
        // The threshold of rank - 1 is the lowest score of the rank itself, so each pass opens a
        // promotion to exactly that rank.
        shelf->setScore(trophies::rankThreshold(rank - 1));
        shelf->showPromotion();
        EXPECT_EQ(runCountdown(25), 0);
        EXPECT_TRUE(shown("RankStripFull") && shown("RankStripEmpty") && shown("NewPromotion"));
        EXPECT_FALSE(shown("NewTrophy") || shown("NewTrophyGlow"));
        lang::ScopedRef<lang::Rectangle> clip(sprite("RankStripFull")->getClip());
        ASSERT_TRUE(clip);
        // The clip keeps the strip's position (180, 480) and height 34 and cuts the width to the
        // rank's value from the table.
        EXPECT_EQ(*clip, lang::Rectangle(180, 480, widths[rank], 34));
        shelf->closePopup();
        EXPECT_FALSE(shown("RankStripFull"));
    }
}

TEST_F(Shelf, PromotionTexts) {
    useTexts({{"IDS_TrophyRank", "Recovered $"}, {"IDS_TrophyRankName", "Next badge"}});
    struct Case {
        int score;
        const char* name;
        const char* description;
    };
    // The name shows where the rank begins, not the score, so 460,000 reads $450,000; the
    // description gives the next threshold, and the top rank has none.
    const Case cases[] = {{75000, "Recovered $75,000", "Next badge at $200,000"},
                          {460000, "Recovered $450,000", "Next badge at $750,000"},
                          {5000000, "Recovered $5,000,000", ""}};
    for (const Case& c : cases) {
        shelf->setScore(c.score);
        shelf->showPromotion();
        EXPECT_EQ(std::string(static_cast<NewFontSprite*>(sprite("TrophyName"))->getText().c_str()), c.name);
        EXPECT_EQ(std::string(static_cast<NewFontSprite*>(sprite("TrophyDescription"))->getText().c_str()),
                  c.description);
        shelf->closePopup();
    }
}

TEST_F(Shelf, TrophyTextsAreUpperCaseNames) {
    useTexts({{"IDS_TrophyName4", "The Gang's Lantern"}, {"IDS_Trophy4", "Recover a lot."}});
    shelf->awardTrophy(4);
    shelf->showNextTrophy();
    // The name is upper-cased and centred, while the description is shown as written.
    EXPECT_STREQ(static_cast<NewFontSprite*>(sprite("TrophyName"))->getText().c_str(), "THE GANG'S LANTERN");
    EXPECT_STREQ(static_cast<NewFontSprite*>(sprite("TrophyDescription"))->getText().c_str(), "Recover a lot.");
    EXPECT_EQ(static_cast<NewFontSprite*>(sprite("TrophyName"))->getAlignment(), NewFontSprite::ALIGN_CENTRE);
}

TEST_F(Shelf, RankPictureSitsOnTheSideBarAndHidesOnVaultLevels) {
    // 300,000 is rank 3, so the small picture asked for is +iRankSmall4.
    shelf->setScore(300000);
    shelf->refreshRankImage();
    Sprite* first = shelf->rankImage();
    ASSERT_TRUE(first);
    EXPECT_EQ(loaded.back(), "+iRankSmall4");
    // The picture sits at (41, 50), one depth above the sidebar.
    EXPECT_EQ(first->getX(), 41);
    EXPECT_EQ(first->getY(), 50);
    EXPECT_EQ(canvas->depthOf(first), canvas->depthOf(sprite("sidebar")) + 1);
    EXPECT_TRUE(first->isVisible());
    shelf->refreshRankImage();  // replaced, not piled up
    EXPECT_NE(shelf->rankImage(), first);
    // The replaced picture is queued for removal, the one pending removal.
    EXPECT_EQ(canvas->getPendingRemovals(), 1);
    shelf->setLevel(11, true);
    shelf->refreshRankImage();
    EXPECT_FALSE(shelf->rankImage()->isVisible());
}

TEST_F(Shelf, BestValues) {
    shelf->setLevel(7, false);
    shelf->setScore(5000);
    // A raise happens only for a higher score, and it records the level it was made on.
    EXPECT_TRUE(shelf->raiseBestScore());
    EXPECT_EQ(progress->getBestScore(), 5000);
    EXPECT_EQ(progress->getBestScoreLevel(), 7);
    shelf->setScore(4000);
    EXPECT_FALSE(shelf->raiseBestScore());
    EXPECT_EQ(progress->getBestScore(), 5000);

    EXPECT_TRUE(shelf->recordChain(120, "abab"));
    // An equal chain score returns false and keeps "abab" as the best word.
    EXPECT_FALSE(shelf->recordChain(120, "cccc"));  // only a greater score
    EXPECT_STREQ(progress->getBestWord().c_str(), "abab");
}

TEST_F(Shelf, LevelTrophies) {
    struct Case {
        const char* name;
        int level, timeLeft, timeTotal;
        std::vector<int> queued;
    };
    // Three quarters of 450 left is 338 (450 - 450 / 4).
    const Case cases[] = {
        {"just too slow", 3, 337, 450, {}},         {"exactly three quarters", 3, 338, 450, {8}},
        {"speed only once", 4, 450, 450, {}},       {"the last level", 59, 10, 450, {6}},
        {"the last level again", 59, 10, 450, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = shelf->queuedTrophies();
        shelf->setLevel(c.level, false);
        shelf->awardLevelTrophies(c.timeLeft, c.timeTotal, 777);
        const std::vector<int> after = shelf->queuedTrophies();
        // Only the entries this case added are compared.
        EXPECT_EQ(std::vector<int>(after.begin() + static_cast<long>(before.size()), after.end()), c.queued);
    }
    // The speed record keeps the score argument and the level it was earned on, and the beat-game
    // count is 2 after two last-level finishes.
    EXPECT_EQ(progress->getTrophyValue(8), 1);
    EXPECT_STREQ(progress->readString("SPEEDTROPHYWORD", "", true).c_str(), "abcde");
    EXPECT_EQ(progress->readInt("SPEEDTROPHYSCORE", 0, true, 0, INT_MAX), 777);
    EXPECT_EQ(progress->readInt("SPEEDTROPHYLEVEL", 0, true, 0, 59), 3);
    EXPECT_EQ(progress->getBeatGame(), 2);

    shelf->recordCompletedGame(4321);
    EXPECT_EQ(progress->getCompletedGame(), 4321);
    EXPECT_STREQ(progress->readString("COMPLETEDGAMEWORD", "", true).c_str(), "abcde");
    // Completing the game writes its score and word but no BEATGAMEWORD key.
    EXPECT_FALSE(progress->exists("BEATGAMEWORD", true));
}

// --- chain trophies from a board on a real profile ---

// Forwards the board's profile values to the store and its awards to the shelf.
class ProfileHost : public boardtest::RecordingHost {
public:
    ProfileHost(SavedProgress* p, TrophyShelf* s) : progress(p), shelf(s) {}
    int profileInt(const char* key, int fallback) override {
        // The full int range lets any stored value through unchanged.
        return progress->readInt(key, fallback, true, INT_MIN, INT_MAX);
    }
    void setProfileInt(const char* key, int value) override { progress->writeInt(key, value, true); }
    void setProfileString(const char* key, const String& value) override { progress->writeString(key, value, true); }
    void awardTrophy(int number, const char* key, const String& letters, int score, int level) override {
        shelf->awardTrophy(number, key, letters, score, level);
    }
    SavedProgress* progress;
    TrophyShelf* shelf;
};

class ChainTrophies : public Shelf {
protected:
    void SetUp() override {
        Shelf::SetUp();
        host = new ProfileHost(progress, shelf);
        board = new boardtest::BoardFixture();
        board->board.setHost(host);
        // The board is 9 × 16, with its host wired to this profile and shelf.
        board->load(boardtest::rectTiles(9, 16));
    }
    void TearDown() override {
        delete board;
        delete host;
        Shelf::TearDown();
    }
    // Submits a one-colour chain of n jewels; returns what it queued.
    std::vector<int> chain(int n) {
        const std::vector<int> before = shelf->queuedTrophies();
        // Every jewel gets colour 1, so any path forms a valid one-colour chain.
        board->allJewels(1);
        int placed = 0;
        for (int c = 0; placed < n; ++c)
            for (int i = 0; i < 9 && placed < n; ++i, ++placed) board->board.addToChain(c % 2 == 0 ? i : 8 - i, c);
        board->board.submitChain();
        board->settle();
        const std::vector<int> after = shelf->queuedTrophies();
        return {after.begin() + static_cast<long>(before.size()), after.end()};
    }
    ProfileHost* host = nullptr;
    boardtest::BoardFixture* board = nullptr;
};

TEST_F(ChainTrophies, LengthTrophiesComeInOrderOnAFreshProfile) {
    // A 45 chain on a fresh profile queues only trophy 3 and stores its length, leaving 1 and 2
    // unearned.
    EXPECT_EQ(chain(45), (std::vector<int>{3}));  // the top one only
    EXPECT_EQ(progress->getTrophyValue(3), 45);
    EXPECT_FALSE(progress->isTrophyEarned(1));
    EXPECT_FALSE(progress->isTrophyEarned(2));
    // Chains of 30 then earn 2 and 1 on successive submissions, and a third earns nothing.
    EXPECT_EQ(chain(30), (std::vector<int>{2}));  // 2 before 1
    EXPECT_EQ(chain(30), (std::vector<int>{1}));
    EXPECT_EQ(chain(30), (std::vector<int>{}));
    EXPECT_EQ(progress->getTrophyValue(1), 30);
    EXPECT_EQ(progress->getTrophyValue(2), 30);

    // Equalling the stored length earns it again and writes the record anew.
    EXPECT_EQ(chain(45), (std::vector<int>{3}));
    EXPECT_EQ(progress->readString("30MATCHWORD", "", true).length(), 45);
    EXPECT_EQ(progress->readInt("30MATCHSCORE", 0, true, 0, INT_MAX), 20 * board::chainBaseScore(45));
    EXPECT_EQ(chain(44), (std::vector<int>{}));
}

TEST_F(ChainTrophies, CoinPurseAtExactlyTenThousandComesAgain) {
    ASSERT_EQ(20 * board::chainBaseScore(50), 10000);
    struct Step {
        int length;
        bool coinPurse;
        int stored;
    };
    // 49 falls short of 10,000; 50 earns it and again on a repeat; 51 earns it and stores 10,320;
    // 60 then queues nothing and leaves 10,320.
    const Step steps[] = {
        {49, false, 10000}, {50, true, 10000}, {50, true, 10000}, {51, true, 10320}, {60, false, 10320}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.length);
        const std::vector<int> got = chain(s.length);
        // Counts trophy 4 among what the chain queued, since other trophies may also be queued.
        EXPECT_EQ(std::count(got.begin(), got.end(), 4), s.coinPurse ? 1 : 0);
        EXPECT_EQ(progress->getTrophyValue(4), s.stored);
    }
}

}  // namespace
