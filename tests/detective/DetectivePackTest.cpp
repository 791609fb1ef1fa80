// The detective screen from the real data pack: the nested list gives every
// named child the class the screen needs, a case plays through with the real
// pictures, and the texts name their features and fit their bubbles.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DetectiveTestUtil.h"
#include "Events.h"
#include "SpriteLists.h"
#include "TempDir.h"
#include "game/detective/MetaSprite.h"
#include "lang/Class.h"
#include "media/Image.h"
#include "media/ResourceFile.h"
#include "sprites/Event.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DataLoader.h"
#include "sprites/DialogSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/NewFontSprite.h"
#include "sprites/TextSpriteClasses.h"
#include "Requires.h"

using detectivetest::readTable;
using lang::String;

namespace {

// Path of the built data pack. Without it, SetUpTestSuite returns before touching any resources,
// and each test stops in SetUp with this path in its message.
const std::string kPack = std::string(BRISKLANE_BUILD_DIR) + "/Brisklane.bin";

// Loader owner whose load-step callback does nothing. loadDialog passes its address, so it lives
// as long as the fixture.
struct NoOwner : LoaderOwner {
    void addLoadedStep() override {}
};

// Looks a text key up through String::getText and copies the result into a std::string, so tests
// can search and splice it.
std::string text(const std::string& key) { return String::getText(String(key.c_str())).c_str(); }

std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which would be
    // negative as plain char.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The phrase occurs as whole words (ignoring case).
bool hasWords(const std::string& textIn, const std::string& phrase) {
    const std::string t = lower(textIn), p = lower(phrase);
    // Tries every occurrence, stepping on by one character, so a rejected hit inside a longer word
    // does not hide a later whole-word hit. For "hat" in "that hat", the hit at 1 fails because a
    // 't' comes before it, and the hit at 5 passes.
    for (size_t at = t.find(p); at != std::string::npos; at = t.find(p, at + 1)) {
        // Only letters count as word characters. Digits, spaces, punctuation and the ends of the
        // string all count as boundaries.
        const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(t[at - 1]));
        const size_t end = at + p.size();
        const bool endOk = end >= t.size() || !std::isalpha(static_cast<unsigned char>(t[end]));
        if (startOk && endOk) return true;
    }
    return false;
}

class DetectivePackTest : public ::testing::Test {
protected:
    // Runs once per suite. It drops any resource files already added, adds only the pack, and
    // registers the sprite, text, dialog and detective classes before any test loads a list.
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(kPack)) return;
        ResourceFile::releaseAll();
        ResourceFile::addResourceFile(String(kPack.c_str()));
        registerSpriteClasses();
        registerTextSpriteClasses();
        registerDialogClasses();
        registerDetectiveClasses();
    }
    // Releasing the resource files again leaves later suites without this pack.
    static void TearDownTestSuite() { ResourceFile::releaseAll(); }
    // Each test first checks for the pack, with its path in the message. SetUpTestSuite has done
    // nothing in that case.
    void SetUp() override { BRISKLANE_REQUIRE_BUILT(std::filesystem::exists(kPack), "no pack at " << kPack); }

    // The MetaDialog entry of the top-level list, made with its nested list
    // by the game's loader.
    MetaSprite* loadDialog() {
        // Cuts the MetaDialog entry out of the pack's datfile text, so the loader builds that one
        // sprite with its nested list.
        const std::string list = testsupport::spriteListOf(testsupport::packItemText("datfile"), {"MetaDialog"});
        // Loader messages go into messages_, and the first test expects none. A null loader yields
        // a null dialog.
        DataLoader* loader = testsupport::loadList(dir_, list, &owner_, &messages_);
        if (!loader) return nullptr;
        Sprite* s = loader->findSprite(String("MetaDialog"));
        // The extra reference keeps the dialog alive after the loader is released below. Anything
        // that is not a MetaSprite gives null, so the cast only ever sees a MetaSprite. Callers
        // release the result.
        if (s && s->isInstanceOf("MetaSprite")) s->addRef();
        else s = nullptr;
        loader->release();
        return static_cast<MetaSprite*>(s);
    }

    testsupport::TempDir dir_{"brisklane-detective"};
    NoOwner owner_;
    std::vector<std::string> messages_;
};

}  // namespace

TEST_F(DetectivePackTest, NestedListGivesEveryNamedChild) {
    MetaSprite* meta = loadDialog();
    ASSERT_NE(meta, nullptr) << "no MetaDialog MetaSprite entry in datfile";
    // messages_.front() is only evaluated when the expectation fails, that is, when the list is
    // not empty.
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_FALSE(meta->isVisible());
    // Each child name the screen looks up, paired with the class it must be an instance of.
    const std::map<std::string, std::string> needs = {
        {"ComicStrip3", "AnimateSprite"}, {"ComicBlackOut", "Sprite"},  {"MetaRaid", "ButtonSprite"},
        {"ClueRollover", "Sprite"},       {"ThiefHighlight", "Sprite"}, {"InfoBubbleSmall", "AnimateSprite"},
        {"BubbleText", "NewFontSprite"},  {"Bubble", "Sprite"},         {"Commish", "MagnifySprite"},
        {"CommishText", "NewFontSprite"}, {"MetaHint", "ButtonSprite"}, {"MetaSkip", "ButtonSprite"},
        {"MetaMenu", "ButtonSprite"},     {"Oops", "Sprite"},           {"CloseOops", "ButtonSprite"},
        {"bgBlackOut", "Sprite"},
    };
    for (const auto& [name, cls] : needs) {
        Sprite* s = meta->findChild(name.c_str());
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->isInstanceOf(cls.c_str())) << name << " is a " << s->getClassName();
    }
    // The suspect pictures go above the comic, the cards above the raid button.
    lang::Vector* kids = meta->getChildren();
    // These are positions in the children vector; each check needs the first sprite to come
    // earlier than the second.
    EXPECT_LT(kids->indexOf(meta->findChild("ComicBlackOut")), kids->indexOf(meta->findChild("ComicStrip3")));
    EXPECT_LT(kids->indexOf(meta->findChild("ComicStrip3")), kids->indexOf(meta->findChild("MetaRaid")));
    EXPECT_LT(kids->indexOf(meta->findChild("MetaRaid")), kids->indexOf(meta->findChild("ClueRollover")));
    EXPECT_LT(kids->indexOf(meta->findChild("bgBlackOut")), kids->indexOf(meta->findChild("Oops")));
    EXPECT_LT(kids->indexOf(meta->findChild("Oops")), kids->indexOf(meta->findChild("CloseOops")));
    // "Try again" lies on the panel beside the accused's picture (80 % at
    // (138, 288)), both inside the panel.
    const lang::Rectangle panel = meta->findChild("Oops")->getBounds();
    const lang::Rectangle close = meta->findChild("CloseOops")->getBounds();
    // The accused's picture at 80 % of its 150 by 200 size measures 120 by 160.
    const lang::Rectangle accused(138, 288, 120, 160);
    EXPECT_TRUE(panel.contains(close.x, close.y) && panel.contains(close.x + close.width, close.y + close.height));
    EXPECT_TRUE(panel.contains(accused.x, accused.y) &&
                panel.contains(accused.x + accused.width, accused.y + accused.height));
    // The button must stay off the accused's picture while both lie on the panel.
    EXPECT_FALSE(close.intersects(accused));
    // Drops the reference that loadDialog added.
    meta->release();
}

TEST_F(DetectivePackTest, CasePlaysThroughWithThePackPictures) {
    MetaSprite* meta = loadDialog();
    ASSERT_NE(meta, nullptr);
    detectivetest::TempStore store;
    // These five won clues in the profile are what prepareCase builds the case from.
    store.setList(saved::PASTCLUES, {1, 12, 3, 14, 5});
    meta->setStore(store.user());
    meta->setProfile(String(store.profile()));
    meta->prepareCase(4);
    meta->setVisible(true);
    for (int j = 0; j < 5; ++j) {
        // Cards keep the 130 by 100 size of the pack's clue pictures.
        EXPECT_EQ(meta->getCard(j)->getWidth(), 130);
        EXPECT_EQ(meta->getCard(j)->getHeight(), 100);
    }
    for (int i = 0; i < 6; ++i) {
        const lang::Rectangle b = meta->getPicture(i)->getBounds();
        EXPECT_EQ(b.width, 150);
        EXPECT_EQ(b.height, 200);
        // The grid leaves the card column free.
        EXPECT_GE(b.x, 154);
    }
    auto* hint = static_cast<ButtonSprite*>(meta->findChild("MetaHint"));
    // Each hint press aims 20 pixels inside the button's corner. The loop stops as soon as the
    // solved screen shows, and allows at most one press per card.
    for (int k = 0; k < 5 && !meta->isSolvedShown(); ++k) {
        const lang::Rectangle b = hint->getBounds();
        testsupport::TestEvent press(Event::MOUSE_DOWN, b.x + 20, b.y + 20);
        meta->onPress(&press);
    }
    EXPECT_TRUE(meta->isSolvedShown());
    // Solving enables the raid button.
    EXPECT_NE(static_cast<ButtonSprite*>(meta->findChild("MetaRaid"))->getState(), ButtonSprite::STATE_DISABLED);
    meta->release();
}

// Each clue names its feature, alone and inside the commissioner's line.
TEST_F(DetectivePackTest, ClueTextsNameTheirFeature) {
    const auto clues = readTable(detectivetest::assetPath("case/clues.tsv"));
    ASSERT_EQ(clues.size(), 20u);
    const std::string solve = text("IDS_METASOLVE");
    // The solve line must hold the ten-character marker that the commissioner test replaces with a
    // clue's text.
    ASSERT_NE(solve.find("##########"), std::string::npos);
    for (const auto& row : clues) {
        // Keys are IDS_CLUE plus the table's first column, so clue 3 reads IDS_CLUE3.
        const std::string clue = text("IDS_CLUE" + row[0]);
        ASSERT_FALSE(clue.empty()) << "IDS_CLUE" << row[0];
        // The third column lists the feature's words, separated by commas; each must occur as
        // whole words.
        for (const std::string& w : detectivetest::split(row[2], ','))
            EXPECT_TRUE(hasWords(clue, w)) << "IDS_CLUE" << row[0] << " lacks \"" << w << "\": " << clue;
    }
    // The player-name variant keeps clue 8's feature.
    for (const std::string& w : detectivetest::split(clues[7][2], ','))
        EXPECT_TRUE(hasWords(text("IDS_CLUE_EGG"), w)) << w;
}

// Descriptions name the suspect, mention no feature the suspect lacks, and
// fit four lines of 130 pixels in the small font.
TEST_F(DetectivePackTest, SuspectDescriptionsFitTheirBubble) {
    const auto suspects = readTable(detectivetest::assetPath("case/suspects.tsv"));
    const auto clues = readTable(detectivetest::assetPath("case/clues.tsv"));
    ASSERT_EQ(suspects.size(), 20u);
    auto* font = new NewFontSprite();
    Image* sheet = new Image("+fontSmall");
    Image* metrics = new Image("+fontSmallMetrics");
    // Without metrics pixels the font has nothing to measure with, and the width checks below
    // would mean nothing.
    ASSERT_TRUE(metrics->hasPixels());
    font->setFont(sheet, metrics);
    // The font wraps at MetaSprite's bubble wrap width, the limit the widths are checked against.
    font->setWrapWidth(MetaSprite::BUBBLE_TEXT_WRAP);
    for (const auto& row : suspects) {
        const std::string key = "IDS_SUSPECTDESC" + row[0];
        const std::string desc = text(key);
        // The fourth column holds the suspect's name.
        EXPECT_TRUE(hasWords(desc, row[3])) << key << " does not name " << row[3];
        const int s = std::stoi(row[0]);
        for (const auto& c : clues) {
            const int clue = std::stoi(c[0]);
            // Features the suspect wears are allowed. For every other clue, the first word of its
            // list stands for the feature and must not appear.
            if (detective::describes(clue, s)) continue;
            const std::string noun = detectivetest::split(c[2], ',').front();
            EXPECT_FALSE(hasWords(desc, noun)) << key << " mentions \"" << noun << "\"";
        }
        font->setText(String(desc.c_str()));
        int lines = 0;
        // measure gives a width and stores the number of wrapped lines in lines.
        const int width = font->measure(font->getText(), &lines);
        EXPECT_GT(width, MetaSprite::BUBBLE_TEXT_WRAP / 2) << key;  // really measured
        EXPECT_LE(width, MetaSprite::BUBBLE_TEXT_WRAP) << key;
        EXPECT_LE(lines, 4) << key << ": " << font->getText().c_str();
    }
    // Each object made with new here is given up once with release.
    sheet->release();
    metrics->release();
    font->release();
}

// The commissioner's lines fit the speech bubble at the text sprite's wrap.
TEST_F(DetectivePackTest, CommissionerLinesFitTheSpeechBubble) {
    MetaSprite* meta = loadDialog();
    ASSERT_NE(meta, nullptr);
    auto* says = static_cast<NewFontSprite*>(meta->findChild("CommishText"));
    Sprite* bubble = meta->findChild("Bubble");
    ASSERT_TRUE(says && bubble);
    EXPECT_GT(says->getWrapWidth(), 0);
    // The wrap width leaves at least 20 pixels of the bubble's width unused.
    EXPECT_LE(says->getWrapWidth(), bubble->getWidth() - 20);
    // The opening line, plus the solve line for each of the 20 clues.
    std::vector<std::string> lines{text("IDS_METASTART")};
    for (int c = 1; c <= 20; ++c) {
        std::string s = text("IDS_METASOLVE");
        // Splices the clue's text in place of the 10-character marker.
        s.replace(s.find("##########"), 10, text("IDS_CLUE" + std::to_string(c)));
        lines.push_back(s);
    }
    for (const std::string& l : lines) {
        says->setText(String(l.c_str()));
        int n = 0;
        const int width = says->measure(says->getText(), &n);
        // A width over 200 pixels shows the text was really measured.
        EXPECT_GT(width, 200) << l;
        EXPECT_LE(width, says->getWrapWidth()) << l;
        // Inside the bubble's body below the text's top.
        EXPECT_LE(says->getY() + n * says->getLineHeight(), bubble->getY() + bubble->getHeight() - 8) << l;
    }
    // Drops the reference that loadDialog added.
    meta->release();
}
