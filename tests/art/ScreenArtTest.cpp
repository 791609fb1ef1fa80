// The screen pictures (menu, HUD, dialogs, trophies, detective screen, comics):
// every item decodes with the game's decoder at its documented size and frame
// grid, and the pictures fit the places the game puts them in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lang/Object.h"
#include "media/Image.h"

namespace {

// Root folder of the unpacked art, fixed at build time; every item is read from kRoot + "/" + its
// name, with no extension added.
const std::string kRoot = BRISKLANE_PACKROOT;

// A decoded picture copied out of the Image, so a test can keep it after the Image is released; w
// and h stay 0 when loading fails, and the tests check that before reading any pixel.
struct Pic {
    int w = 0, h = 0;
    bool alpha = false;
    std::vector<std::uint32_t> px;
    // Row-major lookup with no bounds check: callers must keep 0 <= x < w and 0 <= y < h.
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
    // Alpha is the top byte of the 32-bit pixel: 0 is fully transparent and 255 is fully opaque.
    int a(int x, int y) const { return int(at(x, y) >> 24); }
};

// Reads the whole file into memory and decodes it from the bytes. A missing or empty file, or a
// decode without pixels, gives back a Pic with w == 0.
Pic load(const std::string& item) {
    std::ifstream in(kRoot + "/" + item, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pic p;
    if (bytes.empty()) return p;
    // ScopedRef releases the Image on both the early return and the normal return.
    lang::ScopedRef<Image> img(new Image(bytes.data(), int(bytes.size())));
    if (!img->hasPixels()) return p;
    p.w = img->getWidth();
    p.h = img->getHeight();
    p.alpha = img->hasAlpha();
    // Copies exactly w * h pixels, so the Pic owns its data once img goes out of scope.
    p.px.assign(img->pixelData(), img->pixelData() + std::size_t(p.w) * p.h);
    return p;
}

// Sprite items must have fully transparent pixels and soft-alpha pixels; Opaque items must have
// alpha 255 on every pixel.
enum Look { Sprite, Opaque };  // Opaque: a full-screen picture without holes

// The picture is a grid of cols x rows frames, each cellW x cellH, so its full size must be
// cols*cellW by rows*cellH. For example, startSign with 8 x 1 cells of 220 x 130 must be 1760 x
// 130.
struct Expect {
    std::string item;
    int cols, rows, cellW, cellH;
    Look look;
};

// The list must name exactly the items the art tool lists under the screen families, or the set
// comparison in the first test fails.
std::vector<Expect> expected() {
    std::vector<Expect> e = {
        // scenes
        {"menuBackground", 1, 1, 800, 600, Opaque},
        {"cloud1", 1, 1, 260, 90, Sprite},
        {"cloud2", 1, 1, 200, 70, Sprite},
        {"cloud3", 1, 1, 320, 110, Sprite},
        {"windowPerson1", 1, 1, 30, 38, Opaque},
        {"windowPerson2", 1, 1, 30, 38, Opaque},
        {"windowPerson3", 1, 1, 30, 38, Opaque},
        {"thiefInCorner", 1, 1, 240, 280, Sprite},
        {"thiefBlink", 1, 1, 40, 16, Sprite},
        {"startSign", 8, 1, 220, 130, Sprite},
        {"logo", 1, 1, 800, 600, Opaque},
        {"logoLoading", 1, 1, 260, 70, Sprite},
        {"logoCoverAlpha", 1, 1, 560, 150, Sprite},
        {"captureBoard", 1, 1, 800, 600, Opaque},
        {"backgroundWin", 1, 1, 800, 600, Opaque},
        // hud
        {"thiefRun", 8, 1, 48, 52, Sprite},
        {"slowThiefClock", 8, 1, 32, 32, Sprite},
        {"footPrints", 1, 1, 600, 16, Sprite},
        {"footPrintsRed", 1, 1, 600, 16, Sprite},
        {"diamondMeter", 1, 1, 600, 16, Sprite},
        {"treasureMeter", 1, 1, 60, 300, Sprite},
        {"treasureMeterGhost", 1, 1, 60, 300, Sprite},
        {"treasureBack", 1, 1, 60, 300, Sprite},
        {"treasurePulse", 1, 1, 60, 300, Sprite},
        {"vault", 1, 1, 150, 96, Sprite},
        {"vaultDoor", 1, 1, 64, 64, Sprite},
        {"sidebar", 1, 1, 173, 540, Sprite},
        {"levelTab", 1, 1, 120, 44, Sprite},
        {"scorePanel", 1, 1, 170, 58, Sprite},
        {"smallDiamond1", 8, 1, 18, 18, Sprite},
        {"smallDiamond2", 8, 1, 18, 18, Sprite},
        {"smallDiamond3", 8, 1, 18, 18, Sprite},
        {"buttonEnter", 4, 1, 150, 48, Sprite},
        {"buttonQuit", 4, 1, 110, 40, Sprite},
        {"buttonShuffle", 4, 1, 110, 40, Sprite},
        {"headingNewTrophy", 1, 1, 440, 70, Sprite},
        {"headingNewTrophyGlow", 1, 1, 440, 70, Sprite},
        {"headingPromotion", 1, 1, 440, 70, Sprite},
        {"headingPromotionGlow", 1, 1, 440, 70, Sprite},
        {"rankStripEmpty", 1, 1, 440, 34, Sprite},
        {"rankStripFull", 1, 1, 440, 34, Sprite},
        {"lightning", 1, 1, 128, 300, Sprite},
        // dialogs
        {"panelSmall", 1, 1, 360, 240, Sprite},
        {"panelMedium", 1, 1, 480, 340, Sprite},
        {"panelTall", 1, 1, 420, 420, Sprite},
        {"panelLarge", 1, 1, 640, 460, Sprite},
        {"panelFull", 1, 1, 780, 580, Sprite},
        {"checkBox", 1, 1, 34, 34, Sprite},
        {"checkTick", 1, 1, 34, 34, Sprite},
        {"sliderTrack", 1, 1, 300, 20, Sprite},
        {"sliderKnob", 1, 1, 30, 38, Sprite},
        {"selectBar", 1, 1, 360, 34, Sprite},
        {"divider", 1, 1, 320, 14, Sprite},
        {"makerButton", 4, 1, 150, 50, Sprite},
        {"snowFlake", 6, 1, 12, 12, Sprite},
        {"focusRing", 4, 1, 16, 16, Sprite},
        // detective
        {"iThiefNotKnown", 1, 1, 150, 200, Sprite},
        {"commissioner", 1, 1, 200, 230, Sprite},
        {"iTavelEgg", 1, 1, 200, 230, Sprite},
        {"iWanted-1", 1, 1, 150, 210, Sprite},
        {"clueRollover", 1, 1, 130, 100, Sprite},
        {"thiefHighlight", 1, 1, 150, 200, Sprite},
        {"infoBubbleSmall", 1, 1, 170, 100, Sprite},
        {"speechBubble", 1, 1, 440, 130, Sprite},
        {"speechBubbleWide", 1, 1, 560, 150, Sprite},
        {"clueTray", 1, 1, 694, 132, Sprite},
        {"oopsPanel", 1, 1, 420, 260, Sprite},
        {"busted", 1, 1, 140, 70, Sprite},
        // comics
        {"comicOpening1", 1, 1, 640, 420, Sprite},
        {"comicOpening2", 1, 1, 640, 420, Sprite},
        {"comicVault", 1, 1, 640, 420, Sprite},
        {"comicSolved", 1, 1, 640, 420, Sprite},
        {"completeCommish", 1, 1, 296, 230, Sprite},
        {"completeBubble", 1, 1, 346, 160, Sprite},
        {"captionComplete", 1, 1, 340, 150, Sprite},
        {"captionCaptured", 1, 1, 340, 150, Sprite},
        {"levelSpark", 6, 1, 24, 24, Sprite},
        {"specialPieces", 5, 1, 90, 90, Sprite},
    };
    // Numbered families are added in loops. For example, n = 1..20 adds iThief1..20, iClue1..20
    // and iWanted1..20, which is 60 entries. iWanted-1 is a separate item in the list above.
    for (int n = 1; n <= 5; ++n) e.push_back({"iBackGround" + std::to_string(n), 1, 1, 800, 600, Opaque});
    for (int n = 1; n <= 20; ++n) {
        e.push_back({"iThief" + std::to_string(n), 1, 1, 150, 200, Sprite});
        e.push_back({"iClue" + std::to_string(n), 1, 1, 130, 100, Sprite});
        e.push_back({"iWanted" + std::to_string(n), 1, 1, 150, 210, Sprite});
    }
    for (int n = 1; n <= 9; ++n) {
        e.push_back({"iTrophy" + std::to_string(n), 1, 1, 160, 160, Sprite});
        e.push_back({"trophySmall" + std::to_string(n), 1, 1, 80, 80, Sprite});
    }
    for (int n = 1; n <= 10; ++n) {
        e.push_back({"iRank" + std::to_string(n), 1, 1, 160, 160, Sprite});
        e.push_back({"iRankSmall" + std::to_string(n), 1, 1, 72, 72, Sprite});
    }
    // All of these buttons share one strip of four 180 x 46 frames side by side, 720 x 46 in all.
    for (const char* b :
         {"buttonPlay",   "buttonContinue", "buttonOptions", "buttonHowTo",  "buttonTrophies",  "buttonExit",
          "buttonPlayer", "buttonOk",       "buttonCancel",  "buttonDelete", "buttonNewPlayer", "buttonNext",
          "buttonBack",   "buttonClose",    "buttonRetry",   "buttonMenu",   "buttonHint",      "buttonReset",
          "buttonRaid",   "buttonEndGame",  "buttonResume"})
        e.push_back({b, 4, 1, 180, 46, Sprite});
    return e;
}

// Headings in the tool's listing whose items count as screen pictures; items under any other
// heading are ignored.
const std::set<std::string> kScreenFamilies = {"scenes", "hud", "dialogs", "trophies", "detective", "comics"};

// Parses the output of the art tool's "list" command. A line without a two-space indent is a
// heading, and indented lines are items of the latest heading. If the pipe cannot be opened, the
// set comes back empty, and the comparison against the tested items then fails.
std::set<std::string> screenItems() {
    std::set<std::string> items;
    // pclose is the deleter, so the pipe is closed on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(BRISKLANE_ART_TOOL " list", "r"), pclose);
    if (!pipe) return items;
    char line[512];
    bool wanted = false;
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string s = line;
        if (s.rfind("  ", 0) == 0) {
            // Drops the two-space indent and the line ending. If the last line has no newline,
            // find_first_of gives npos, and npos - 2 is still large enough that substr takes the
            // rest of the line.
            if (wanted) items.insert(s.substr(2, s.find_first_of("\r\n") - 2));
        } else {
            // The heading name is the text before the first ':'. A line without a colon keeps its
            // newline in the compared text and so matches no family.
            wanted = kScreenFamilies.count(s.substr(0, s.find(':'))) > 0;
        }
    }
    return items;
}

// Counts the pixels in the rectangle whose alpha lies in [lo, hi]. Because hi defaults to 255,
// count(..., lo) means "alpha at least lo", and lo = hi = 0 counts fully clear pixels. The
// rectangle is not clipped, so it must lie inside the picture.
int count(const Pic& p, int x0, int y0, int w, int h, int lo, int hi = 255) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += p.a(x, y) >= lo && p.a(x, y) <= hi;
    return n;
}

// Share of pixels that differ clearly between two equal-sized regions.
double difference(const Pic& a, int ax, int ay, const Pic& b, int bx, int by, int w, int h) {
    // A pixel counts when the summed absolute difference over all four bytes, alpha included,
    // exceeds 60; for example, one channel off by 61 is enough. The result is a share in [0, 1],
    // and a w or h of 0 would divide by zero.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = a.at(ax + x, ay + y), q = b.at(bx + x, by + y);
            int d = 0;
            for (int s = 0; s < 32; s += 8) d += std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF));
            n += d > 60;
        }
    return double(n) / (w * h);
}

// A single pass makes both checks: every expected item decodes with alpha at its grid size, and
// the expected names equal the tool's listing. Art added without an entry here, or an entry
// without art, therefore fails.
TEST(ScreenArt, EveryListedItemIsTestedDecodesAndHasItsSize) {
    std::set<std::string> listed = screenItems();
    std::set<std::string> tested;
    for (auto& e : expected()) {
        tested.insert(e.item);
        SCOPED_TRACE(e.item);
        Pic p = load(e.item);
        // ASSERT returns from the whole test, so a single missing item also skips the remaining
        // items and the final set comparison.
        ASSERT_GT(p.w, 0) << "missing or undecodable";
        EXPECT_TRUE(p.alpha) << "stored without an alpha channel";
        EXPECT_EQ(p.w, e.cols * e.cellW);
        EXPECT_EQ(p.h, e.rows * e.cellH);
    }
    EXPECT_EQ(listed, tested) << "the tool's screen items and the tested items differ";
}

TEST(ScreenArt, SpritesHaveSoftEdgesAndScreensHaveNoHoles) {
    for (auto& e : expected()) {
        SCOPED_TRACE(e.item);
        Pic p = load(e.item);
        ASSERT_GT(p.w, 0);
        // The three alpha classes split the pixels: clear is 0, solid is 255, and soft is 1..254,
        // so together they add up to w * h.
        int clear = count(p, 0, 0, p.w, p.h, 0, 0), solid = count(p, 0, 0, p.w, p.h, 255),
            soft = count(p, 0, 0, p.w, p.h, 1, 254);
        if (e.look == Opaque) {
            EXPECT_EQ(solid, p.w * p.h) << "a full-screen picture must cover every pixel";
        } else {
            EXPECT_GT(clear, 0) << "no transparent pixels";
            EXPECT_GT(soft, 0) << "no anti-aliased edges";
            // Visible ink must cover more than 2% of the pixels; for an 800 x 600 picture that
            // means more than 9600.
            EXPECT_GT(solid + soft, p.w * p.h / 50) << "nearly empty";
        }
    }
}

TEST(ScreenArt, EveryFrameOfAnAnimationHasInkAndTheyMove) {
    for (auto& e : expected()) {
        // Single-frame items are skipped. Frames are read along the top row only, and every
        // multi-frame entry listed has rows == 1.
        if (e.cols * e.rows < 2) continue;
        SCOPED_TRACE(e.item);
        Pic p = load(e.item);
        ASSERT_EQ(p.w, e.cols * e.cellW);
        for (int f = 0; f < e.cols; ++f) {
            // Each frame needs at least one pixel with alpha of 128 or more.
            EXPECT_GT(count(p, f * e.cellW, 0, e.cellW, e.cellH, 128), 0) << "frame " << f << " is empty";
            if (f > 0) {
                // Each frame must differ from the previous one in at least one pixel, by more than
                // 60 summed over its channels.
                EXPECT_GT(difference(p, (f - 1) * e.cellW, 0, p, f * e.cellW, 0, e.cellW, e.cellH), 0.0) << f;
            }
        }
    }
}

// Compares every pair of the 20 portraits, 190 pairs in all, in the 110 x 160 region at (20, 30).
// More than 15% of that region must differ.
TEST(ScreenArt, SuspectPortraitsAreTwentyDistinctFaces) {
    std::vector<Pic> faces;
    for (int n = 1; n <= 20; ++n) faces.push_back(load("iThief" + std::to_string(n)));
    for (int i = 0; i < 20; ++i) {
        // The width check keeps the region inside each card, since 20 + 110 = 130 <= 150; the
        // height of 200 from the first test covers 30 + 160 = 190.
        ASSERT_EQ(faces[i].w, 150);
        // The face and the clothes (the middle of the card) must differ from every other suspect.
        for (int j = i + 1; j < 20; ++j)
            EXPECT_GT(difference(faces[i], 20, 30, faces[j], 20, 30, 110, 160), 0.15)
                << "suspects " << i + 1 << " and " << j + 1;
    }
}

TEST(ScreenArt, DetectiveScreenPiecesFitTheirPlaces) {
    // Cards: five at y = 52 + 108 j left of the first suspect column (x 154).
    Pic card = load("iClue1");
    // Cards are spaced 108 apart vertically, so a taller card would overlap the next one.
    EXPECT_LE(card.h, 108);
    EXPECT_LE(10 + card.w, 154);
    // The tray holds five cards, 14 px in and width + 3 apart.
    Pic tray = load("clueTray");
    // With the expected 130-wide card: 14 + 5 * 133 = 679, which fits in the 694-wide tray.
    EXPECT_GE(tray.w, 14 + 5 * (card.w + 3));
    // With 100-high cards the tray must be at least 114 high, and the expected 132 satisfies this.
    EXPECT_GE(tray.h, card.h + 14);
    // Suspect grid: columns 167 apart, rows at 144 and 372, the lower row ending on screen.
    Pic thief = load("iThief1"), unknown = load("iThiefNotKnown"), highlight = load("thiefHighlight");
    EXPECT_LE(thief.w, 167);
    // With 200-high portraits the lower row ends at 572, within the 600 px screen.
    EXPECT_LE(372 + thief.h, 600);
    EXPECT_EQ(unknown.w, thief.w);
    EXPECT_EQ(unknown.h, thief.h);
    EXPECT_EQ(highlight.w, thief.w);
    EXPECT_EQ(highlight.h, thief.h);
    EXPECT_EQ(load("clueRollover").w, card.w);
    // The egg replaces the commissioner at the same size.
    Pic commish = load("commissioner"), egg = load("iTavelEgg");
    EXPECT_EQ(commish.w, egg.w);
    EXPECT_EQ(commish.h, egg.h);
    // A card without its feature would be a blank card: each clue card differs from the others.
    for (int c = 2; c <= 20; ++c) {
        Pic other = load("iClue" + std::to_string(c));
        // difference reads a card.w x card.h region of other, so every clue must be at least as
        // large as clue 1; the first test checks that all clues share one size.
        EXPECT_GT(difference(card, 0, 0, other, 0, 0, card.w, card.h), 0.01) << "clue 1 and " << c;
    }
}

TEST(ScreenArt, RaceAndSideBarFitTheLane) {
    // The runner stands on the lane at y 548 and must end above the screen's bottom.
    Pic run = load("thiefRun");
    // With the expected 52-high frames, 548 + 52 = 600 lands exactly on the limit.
    EXPECT_LE(548 + run.h, 600);
    // Trail and diamond row cover the run of 565 px from x 83.
    EXPECT_GE(load("footPrints").w, 575);
    EXPECT_EQ(load("footPrintsRed").w, load("footPrints").w);
    EXPECT_GE(load("diamondMeter").w, 565);
    // The side bar leaves the meter window (screen x 29..81, y 161..469) clear
    // and covers the column below it, where the lower part of the meter hangs.
    Pic bar = load("sidebar");
    ASSERT_EQ(bar.w, 173);
    // The checked rectangle, 32..77 by 168..462 in bar coordinates, lies inside the stated window
    // with a margin. No pixel there may have alpha of 1 or more.
    EXPECT_EQ(count(bar, 32, 168, 46, 295, 1), 0) << "the meter window is not clear";
    // Rows 480..519 of the same 46 columns must all be fully opaque; 520 stays within the bar's
    // 540 px height.
    EXPECT_EQ(count(bar, 32, 480, 46, 40, 255), 46 * 40) << "the meter below the window shows through";
    Pic meter = load("treasureMeter");
    EXPECT_LE(meter.w, 60);
    EXPECT_EQ(meter.h, 300) << "the meter travels 300 px";
    // The rank seat of the side bar holds the small rank picture centred at (41, 50).
    Pic rank = load("iRankSmall1");
    EXPECT_LE(rank.w, 82);
    EXPECT_LE(rank.h, 100);
}

// For each clip end, columns end-2 and end-1 must hold no pixel with alpha of 40 or more, while
// columns end-20..end-11 must hold a pixel with alpha of 200 or more. For end 96, columns 94 and
// 95 must be empty and columns 76..85 must be inked.
TEST(ScreenArt, RankStripClipsFallBetweenSegments) {
    Pic full = load("rankStripFull"), empty = load("rankStripEmpty");
    ASSERT_EQ(full.w, 440);
    ASSERT_EQ(empty.w, full.w);
    // The largest clip end, 394, must lie inside the strip.
    EXPECT_GT(full.w, 394);
    for (int end : {96, 137, 179, 224, 265, 307, 351, 394}) {
        SCOPED_TRACE(end);
        // The clip keeps columns < end: its last two columns lie in the gap after a segment.
        EXPECT_EQ(count(full, end - 2, 0, 2, full.h, 40), 0);
        EXPECT_GT(count(full, end - 20, 0, 10, full.h, 200), 0) << "no segment before the clip";
    }
}

TEST(ScreenArt, PopupPicturesHaveAShapeForTheSparkles) {
    for (int n = 1; n <= 19; ++n) {
        // The single index covers both families: n 1..9 gives iTrophy1..9, and n 10..19 gives
        // iRank1..10.
        std::string item = n <= 9 ? "iTrophy" + std::to_string(n) : "iRank" + std::to_string(n - 9);
        SCOPED_TRACE(item);
        Pic p = load(item);
        ASSERT_GT(p.w, 0);
        int solid = count(p, 0, 0, p.w, p.h, 200);
        // Between 5% and 90% of pixels must have alpha of 200 or more; at 160 x 160 that means
        // more than 1280 and fewer than 23040.
        EXPECT_GT(solid, p.w * p.h / 20) << "too little opaque shape";
        EXPECT_LT(solid, p.w * p.h * 9 / 10) << "a square block, not a shape";
        // The first and last rows must have no pixel with alpha of 40 or more.
        EXPECT_EQ(count(p, 0, 0, p.w, 1, 40) + count(p, 0, p.h - 1, p.w, 1, 40), 0) << "touches the top or bottom edge";
    }
    // Each rank looks different from the one before.
    for (int r = 2; r <= 10; ++r) {
        Pic a = load("iRank" + std::to_string(r - 1)), b = load("iRank" + std::to_string(r));
        EXPECT_GT(difference(a, 0, 0, b, 0, 0, a.w, a.h), 0.01) << r;
    }
}

TEST(ScreenArt, MenuPiecesLineUp) {
    // The loading bar is drawn at (274, 390) and clipped to 260 x 70.
    Pic bar = load("logoLoading");
    EXPECT_EQ(bar.w, 260);
    EXPECT_EQ(bar.h, 70);
    // The blink patch sits on the thief at (99, 87) inside his picture.
    Pic thief = load("thiefInCorner"), blink = load("thiefBlink");
    EXPECT_LE(99 + blink.w, thief.w);
    EXPECT_LE(87 + blink.h, thief.h);
    // More than half of the blink rectangle must be fully opaque in the thief picture.
    EXPECT_GT(count(thief, 99, 87, blink.w, blink.h, 255), blink.w * blink.h / 2) << "the blink would float beside him";
    // The sign's frame 0 (armed) and frame 1 (after the animation) differ.
    Pic sign = load("startSign");
    // Compares frame 0 at x 0 with frame 1 at x 220, the sign's cell width.
    EXPECT_GT(difference(sign, 0, 0, sign, 220, 0, 220, 130), 0.01);
    // Buttons: hover brighter than normal, pressed one pixel lower, disabled dim.
    for (const char* b : {"buttonPlay", "buttonEnter", "buttonRaid"}) {
        SCOPED_TRACE(b);
        Pic p = load(b);
        // The frame width is a quarter of the strip, following the four-frame layout in
        // expected(); for buttonPlay it is 720 / 4 = 180.
        int fw = p.w / 4;
        // The pairs compared are frame 0 with 1, frame 1 with 2, and frame 0 with 3, each needing
        // more than 0.5% of pixels to differ.
        EXPECT_GT(difference(p, 0, 0, p, fw, 0, fw, p.h), 0.005);
        EXPECT_GT(difference(p, fw, 0, p, 2 * fw, 0, fw, p.h), 0.005);
        EXPECT_GT(difference(p, 0, 0, p, 3 * fw, 0, fw, p.h), 0.005);
    }
}

}  // namespace
