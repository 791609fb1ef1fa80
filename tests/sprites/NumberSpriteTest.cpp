// Digit-strip numbers: formats and separators, drawing from the strip,
// alignment, and counting toward a target.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SpriteTestUtil.h"
#include "lang/Class.h"
#include "sprites/NumberSprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::Rectangle;
using lang::ScopedRef;
using namespace spritetest;

namespace {

// Cells as text: ':' '-' '+' ',' '.' then the digits.
std::string show(const std::vector<int>& cells) {
    // An index below DIGIT0 picks a symbol in the order of this string. At or above DIGIT0, the
    // index minus DIGIT0 is the digit, so cell DIGIT0 + 3 shows as '3'.
    static const char symbols[] = ":-+,.";
    std::string s;
    for (int c : cells) s += c < NumberSprite::DIGIT0 ? symbols[c] : char('0' + c - NumberSprite::DIGIT0);
    return s;
}

constexpr int kCell = 4, kStripHeight = 3;

// A strip of `cells` cells, each filled with 0xFF0000nn where nn = cell + 1.
Image* strip(int cells) {
    // Each cell's blue byte is its index plus 1, so a read-back pixel minus 1 gives the cell
    // index, and the black background reads as -1.
    Image* img = solidPicture(cells * kCell, kStripHeight, 0);
    for (int c = 0; c < cells; ++c)
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kCell; ++x) pixelAt(img, c * kCell + x, y) = 0xFF000000u | std::uint32_t(c + 1);
    return img;
}

// Reads back the strip cells drawn on row 1 from left, stepping by pitch, at
// the right column of each cell (cells are drawn right to left, so where they
// overlap the one further left covers its neighbour's first column).
std::vector<int> drawnCells(const Canvas& c, int left, int count, int pitch) {
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back(int(c.at(left + k * pitch + kCell - 1, 1) & 0xFF) - 1);
    return out;
}

class NumberSpriteTest : public ::testing::Test {
protected:
    // The marks are static, so SetUp fixes them to ',' and '.' for every test, and TearDown clears
    // them again with 0, 0.
    void SetUp() override { NumberSprite::setLocaleMarks(',', '.'); }
    void TearDown() override { NumberSprite::setLocaleMarks(0, 0); }
};

// cellsFor takes both marks as arguments, so each case sets them directly. The thousands mark only
// chooses which separator picture appears, if any.
TEST_F(NumberSpriteTest, FormatsAndSeparators) {
    using N = NumberSprite;
    struct Case {
        int value, format, minDigits;
        char thousands, decimal;
        const char* shown;
    };
    const Case cases[] = {
        {0, N::DEFAULT, 0, ',', '.', "0"},
        {999, N::DEFAULT, 0, ',', '.', "999"},
        {1000, N::DEFAULT, 0, ',', '.', "1,000"},
        {1234567, N::DEFAULT, 0, ',', '.', "1,234,567"},
        {-1234, N::DEFAULT, 0, ',', '.', "-1,234"},
        {42, N::DEFAULT, 5, ',', '.', "00,042"},  // the minimum digit count asks for a separator
        {INT_MIN, N::DEFAULT, 0, ',', '.', "-2,147,483,648"},
        // The locale's thousands mark chooses the picture, or none.
        {1234, N::DEFAULT, 0, '.', ',', "1.234"},
        {1234, N::DEFAULT, 0, '\'', '.', "1,234"},
        {1234, N::DEFAULT, 0, ' ', ',', "1234"},
        {1234, N::DEFAULT, 0, char(0xA0), ',', "1234"},
        // Digits only: no sign, no separators.
        {1234, N::DIGITS_ONLY, 0, ',', '.', "1234"},
        {-56, N::DIGITS_ONLY, 0, ',', '.', "56"},
        {7, N::DIGITS_ONLY, 3, ',', '.', "007"},
        // Money, in hundredths: whole amounts drop the cents.
        {1500, N::MONEY, 0, ',', '.', "+15"},
        {1525, N::MONEY, 0, ',', '.', "+15.25"},
        {1525, N::MONEY, 0, '.', ',', "+15,25"},
        {100, N::MONEY, 0, ',', '.', "+1"},
        {5, N::MONEY, 0, ',', '.', "+0.05"},
        {0, N::MONEY, 0, ',', '.', "0.00"},
        {-1525, N::MONEY, 0, ',', '.', "-15.25"},
        {150000, N::MONEY, 0, ',', '.', "+1,500"},
        {150000, N::MONEY, 0, ' ', '.', "+1500"},
        {123456789, N::MONEY, 0, ',', '.', "+1,234,567.89"},
        // Time: h * 10000 + m * 100 + s.
        {10203, N::TIME, 0, ',', '.', "1:02:03"},
        {105, N::TIME, 0, ',', '.', "1:05"},
        {5, N::TIME, 3, ',', '.', "0:05"},
        // Signed: a sign before positive values only.
        {1234, N::SIGNED, 0, ',', '.', "+1,234"},
        {-5, N::SIGNED, 0, ',', '.', "-5"},
        {0, N::SIGNED, 0, ',', '.', "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " format " << c.format << " marks '" << c.thousands << "' '"
                                        << c.decimal << "'");
        EXPECT_EQ(show(NumberSprite::cellsFor(c.value, c.format, c.minDigits, c.thousands, c.decimal)), c.shown);
    }
}

TEST_F(NumberSpriteTest, DrawsCellsRightToLeftWithSpacingAndAlignment) {
    struct Case {
        int alignment, spacing;
        int left;  // where the first cell starts, anchor x = 40
    };
    // "1,234" is 5 cells: width 5 * 4 - 4 * spacing.
    const Case cases[] = {{0, 0, 40}, {1, 0, 30}, {2, 0, 20}, {2, -2, 12}, {0, 1, 40}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << k.alignment << " spacing " << k.spacing);
        ScopedRef<Image> img(strip(15));
        ScopedRef<NumberSprite> n(new NumberSprite());
        n->setImage(img.get());
        n->setSpacing(k.spacing);
        n->setAlignment(k.alignment);
        n->setLocation(40, 0);
        n->setValue(1234);
        EXPECT_EQ(n->getCellWidth(), kCell);
        Canvas c(80, 8);
        Rectangle area;
        n->update(0, area, nullptr);
        n->paint(c.g);
        const int pitch = kCell - k.spacing;
        // '1' reads back as cell 6 and '4' as cell 9: each digit sits after the five symbol cells,
        // and the comma uses its own cell.
        EXPECT_EQ(drawnCells(c, k.left, 5, pitch), (std::vector<int>{6, NumberSprite::CELL_COMMA, 7, 8, 9}));
        // The column just left of the first cell must stay black, so nothing is drawn early.
        EXPECT_EQ(c.at(k.left - 1, 1), 0xFF000000u);
        const Rectangle b = n->getBounds();
        EXPECT_EQ(b.x, k.left);
        EXPECT_EQ(b.width, 5 * kCell - 4 * k.spacing);
    }
}

// A 40-pixel strip must still give 4-pixel cells, and here digit d is cell d. The minus sign of
// -907 is dropped.
TEST_F(NumberSpriteTest, DigitsOnlyStripHasTenCells) {
    ScopedRef<Image> img(strip(10));
    ScopedRef<NumberSprite> n(new NumberSprite(NumberSprite::DIGITS_ONLY));
    n->setImage(img.get());
    n->setValue(-907);
    EXPECT_EQ(n->getCellWidth(), kCell);
    Canvas c(40, 8);
    Rectangle area;
    n->update(0, area, nullptr);
    n->paint(c.g);
    EXPECT_EQ(drawnCells(c, 0, 3, kCell), (std::vector<int>{9, 0, 7}));
    // Column 12 stays black: three cells are drawn and nothing after them.
    EXPECT_EQ(c.at(3 * kCell, 1), 0xFF000000u);
}

TEST_F(NumberSpriteTest, ABlankThousandsMarkDrawsNoSeparators) {
    NumberSprite::setLocaleMarks(' ', ',');
    ScopedRef<Image> img(strip(15));
    ScopedRef<NumberSprite> n(new NumberSprite());
    n->setImage(img.get());
    n->setValue(1234567);
    EXPECT_EQ(show(n->cells()), "1234567");
    EXPECT_EQ(n->getWidth(), 7 * kCell);
    Canvas c(64, 8);
    Rectangle area;
    n->update(0, area, nullptr);
    n->paint(c.g);
    // Reading the left column of each cell checks that all seven are digit cells and none is a
    // separator.
    for (int k = 0; k < 7; ++k) EXPECT_GE(int(c.at(k * kCell, 1) & 0xFF) - 1, NumberSprite::DIGIT0) << k;
}

TEST_F(NumberSpriteTest, LocaleMarksAreOrdinaryCharacters) {
    // With both marks cleared, the sprite must still report usable marks rather than '\0'.
    NumberSprite::setLocaleMarks(0, 0);
    const char d = NumberSprite::decimalMark();
    EXPECT_TRUE(d == '.' || d == ',');
    EXPECT_NE(NumberSprite::thousandsMark(), '\0');
}

// Ticks until counting stops (at most limit).
int countTicks(NumberSprite* n, int limit, std::vector<int>* values = nullptr) {
    Rectangle area;
    int ticks = 0;
    // The loop ends when counting stops or after limit ticks. When values is given, it receives
    // the value after each update.
    while (n->isCounting() && ticks < limit) {
        n->update(ticks, area, nullptr);
        ++ticks;
        if (values) values->push_back(n->getValue());
    }
    return ticks;
}

TEST_F(NumberSpriteTest, CountingReachesTheTargetExactlyWithAnAcceleratingStep) {
    ScopedRef<NumberSprite> n(new NumberSprite());
    n->countTo(1000);
    std::vector<int> up;
    const int upTicks = countTicks(n.get(), 5000, &up);
    EXPECT_EQ(n->getValue(), 1000);
    EXPECT_FALSE(n->isCounting());
    // Under 40 ticks to reach 1000. The values rise strictly and never pass the target.
    EXPECT_LT(upTicks, 40);
    // The first steps are 1, 2, 3, 4, 5, 7; never past the target.
    EXPECT_EQ(std::vector<int>(up.begin(), up.begin() + 6), (std::vector<int>{1, 3, 6, 10, 15, 22}));
    for (size_t i = 1; i < up.size(); ++i) EXPECT_GT(up[i], up[i - 1]);
    for (int v : up) EXPECT_LE(v, 1000);

    n->countTo(0);
    std::vector<int> down;
    const int downTicks = countTicks(n.get(), 5000, &down);
    EXPECT_EQ(n->getValue(), 0);
    EXPECT_EQ(downTicks, upTicks);  // the same steps downward
    for (int v : down) EXPECT_GE(v, 0);

    // Large distances still take few ticks, in both directions.
    n->countTo(5000000);
    EXPECT_LT(countTicks(n.get(), 100000), 150);
    EXPECT_EQ(n->getValue(), 5000000);
    n->countTo(-5000000);
    EXPECT_LT(countTicks(n.get(), 100000), 150);
    EXPECT_EQ(n->getValue(), -5000000);
    // The distance from INT_MAX - 3 to INT_MIN does not fit in an int, yet the count must end
    // exactly on INT_MIN.
    n->setValue(INT_MAX - 3);
    n->countTo(INT_MIN);
    countTicks(n.get(), 100000);
    EXPECT_EQ(n->getValue(), INT_MIN);
}

TEST_F(NumberSpriteTest, SetValueStopsCountingAndCountToTheSameValueDoesNothing) {
    ScopedRef<NumberSprite> n(new NumberSprite());
    n->countTo(50);
    Rectangle area;
    // After one tick toward 50 the value is 1. setValue(7) then stops the count, so the next
    // update leaves 7.
    n->update(0, area, nullptr);
    n->setValue(7);
    EXPECT_FALSE(n->isCounting());
    n->update(1, area, nullptr);
    EXPECT_EQ(n->getValue(), 7);
    n->countTo(7);
    EXPECT_FALSE(n->isCounting());
    // A new target restarts with a step of 1.
    n->countTo(100);
    // Five ticks toward 100 add 1 through 5, giving 22. The new target of 0 restarts with a step
    // of 1, giving 21.
    for (int t = 0; t < 5; ++t) n->update(t, area, nullptr);
    n->countTo(0);
    n->update(6, area, nullptr);
    EXPECT_EQ(n->getValue(), 7 + 1 + 2 + 3 + 4 + 5 - 1);
}

TEST_F(NumberSpriteTest, SecondsInTimeAndOtherFormats) {
    ScopedRef<NumberSprite> t(new NumberSprite(NumberSprite::TIME));
    // 3725 seconds is 1 h 2 min 5 s, stored as 1 * 10000 + 2 * 100 + 5 = 10205. Negative seconds
    // clamp to 0, and INT_MAX seconds must not wrap negative.
    t->setSeconds(3725);
    EXPECT_EQ(t->getValue(), 10205);
    EXPECT_EQ(show(t->cells()), "1:02:05");
    t->setSeconds(-4);
    EXPECT_EQ(t->getValue(), 0);
    t->setSeconds(INT_MAX);
    EXPECT_GT(t->getValue(), 0);
    ScopedRef<NumberSprite> d(new NumberSprite());
    // In the default format, setSeconds keeps the count as given.
    d->setSeconds(3725);
    EXPECT_EQ(d->getValue(), 3725);
}

TEST_F(NumberSpriteTest, CreatedByNameAndInitialisedFromAList) {
    registerTextSpriteClasses();
    lang::Class* cls = lang::Class::forName("NumberSprite");
    ASSERT_NE(cls, nullptr);
    ScopedRef<lang::Object> o(cls->newInstance());
    ASSERT_TRUE(o->isInstanceOf("NumberSprite"));
    auto* n = static_cast<NumberSprite*>(o.get());
    ScopedRef<Image> img(strip(15));
    Images images({img.get()});
    // The list is read in order as x, y, alignment, value, format, spacing and minimum digits.
    // 1525 already has four digits, so the minimum adds no zeros.
    ScopedRef<lang::IntArray> nums(intArray({100, 20, 2, 1525, NumberSprite::MONEY, -1, 4}));
    n->init(&images.array, nums.get());
    EXPECT_EQ(n->getX(), 100);
    EXPECT_EQ(n->getY(), 20);
    EXPECT_EQ(n->getAlignment(), 2);
    EXPECT_EQ(n->getValue(), 1525);
    EXPECT_EQ(n->getFormat(), NumberSprite::MONEY);
    EXPECT_EQ(n->getSpacing(), -1);
    EXPECT_EQ(n->getMinDigits(), 4);
    EXPECT_EQ(show(n->cells()), "+15.25");
    // The 15-cell strip, 60 by 3 pixels, gives 4-pixel cells and a height of 3.
    EXPECT_EQ(n->getCellWidth(), kCell);
    EXPECT_EQ(n->getHeight(), kStripHeight);

    ScopedRef<Sprite> copy(n->clone());
    ASSERT_TRUE(copy->isInstanceOf("NumberSprite"));
    EXPECT_EQ(static_cast<NumberSprite*>(copy.get())->getValue(), 1525);
    EXPECT_EQ(copy->getWidth(), n->getWidth());

    // A list without an image or with a damaged one draws nothing.
    ScopedRef<NumberSprite> bare(new NumberSprite());
    ScopedRef<lang::IntArray> xy(intArray({1, 2}));
    // With no image list, only x and y are given. Paint must not draw and the width stays 0.
    bare->init(nullptr, xy.get());
    Canvas c(8, 8);
    Rectangle area;
    bare->update(0, area, nullptr);
    bare->paint(c.g);
    EXPECT_EQ(bare->getWidth(), 0);
}

}  // namespace
