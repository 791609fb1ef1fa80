// Platform-font text sprites: measuring, pre-rendered glyphs with 65 coverage
// levels, outline and background box inside the text cell, cursor blinking.
#include <gtest/gtest.h>

#include <set>

#include "SpriteTestUtil.h"
#include "lang/Class.h"
#include "media/Font.h"
#include "media/FontMetrics.h"
#include "sprites/TextSprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::Color;
using lang::Rectangle;
using lang::ScopedRef;
using lang::String;
using namespace spritetest;

namespace {

// Uses the default face at size 16. Each test is skipped when the platform gives no valid font, in
// which case TearDown finds no sprite to release.
class TextSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = new Font(Font::PLAIN, String(), 16);
        if (!font->isValid()) GTEST_SKIP() << "no platform font";
        sprite = new TextSprite();
        sprite->setFont(font);
    }
    void TearDown() override {
        if (sprite) sprite->release();
        font->release();
    }
    // Updates before painting because a sprite paints only once an update has shown it.
    void paint(Canvas& c) {
        Rectangle area;
        sprite->update(0, area, nullptr);
        sprite->paint(c.g);
    }
    // Every changed pixel of the canvas lies in r; returns how many changed.
    static int changedInside(const Canvas& c, const Rectangle& r) {
        int n = 0;
        for (int y = 0; y < c.image->getHeight(); ++y)
            for (int x = 0; x < c.image->getWidth(); ++x)
                if (c.at(x, y) != 0xFF000000u) {
                    ++n;
                    EXPECT_TRUE(r.contains(x, y)) << "pixel " << x << "," << y << " outside";
                }
        return n;
    }
    Font* font = nullptr;
    TextSprite* sprite = nullptr;
};

// The cell is the string width plus 4 and the font height plus 2. With alignment 1 the cell is
// centred on x, and its top sits one font height above y. Empty text leaves only the 4-pixel
// padding and no pre-rendered picture.
TEST_F(TextSpriteTest, MeasuresTheTextCell) {
    FontMetrics* m = font->getFontMetrics();
    sprite->setText("Hello");
    EXPECT_EQ(sprite->getWidth(), m->stringWidth("Hello") + 4);
    EXPECT_EQ(sprite->getHeight(), m->getHeight() + 2);
    sprite->setLocation(100, 50);
    sprite->setAlignment(1);
    const Rectangle b = sprite->getBounds();
    EXPECT_EQ(b.x, 100 - sprite->getWidth() / 2);
    EXPECT_EQ(b.y, 50 - m->getHeight());
    sprite->setText("");
    EXPECT_EQ(sprite->getWidth(), 4);
    EXPECT_FALSE(sprite->hasPrerendered());
}

// Every pre-rendered pixel carries the second colour's RGB and only its alpha varies. Non-zero
// alphas are 4g-1 for coverage g from 1 to 64 (g=64 gives 255), which with 0 makes 65 levels. More
// than four distinct values shows anti-aliased edges.
TEST_F(TextSpriteTest, PrerendersGlyphsWithSixtyFiveLevels) {
    sprite->setColors(Color(0xFFFFFFFFu), Color(0xFF20C040u));
    sprite->setText("Wag");
    ASSERT_TRUE(sprite->hasPrerendered());
    Image* img = sprite->getImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), sprite->getWidth());
    EXPECT_EQ(img->getHeight(), sprite->getHeight());
    std::set<int> alphas;
    for (int i = 0; i < img->getWidth() * img->getHeight(); ++i) {
        const std::uint32_t p = img->pixelData()[i];
        EXPECT_EQ(p & 0xFFFFFF, 0x20C040u);
        const int a = int(p >> 24);
        if (a) {
            EXPECT_EQ((a + 1) % 4, 0) << a;  // 4g - 1
        }
        alphas.insert(a);
    }
    EXPECT_TRUE(alphas.count(255));
    EXPECT_GT(alphas.size(), 4u);  // anti-aliased edges
    Canvas c(120, 60);
    sprite->setLocation(10, 40);
    paint(c);
    EXPECT_GT(changedInside(c, sprite->getBounds()), 20);
}

// Outlined text is not pre-rendered. For each alignment, every painted pixel stays inside the
// bounds, and both the outline colour (red) and the white text appear.
TEST_F(TextSpriteTest, OutlineAndTextStayInsideTheCell) {
    sprite->setOutline(true);
    sprite->setColors(Color(0xFFFFFFFFu), Color(0xFFFFFFFFu));
    sprite->setSecondColor(Color(0xFFFF0000u));
    sprite->setText("Hjg");
    EXPECT_FALSE(sprite->hasPrerendered());
    for (int alignment = 0; alignment < 3; ++alignment) {
        SCOPED_TRACE(alignment);
        sprite->setAlignment(alignment);
        sprite->setLocation(60, 40);
        Canvas c(140, 60);
        paint(c);
        EXPECT_GT(changedInside(c, sprite->getBounds()), 20);
        int outlinePixels = 0, textPixels = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 140; ++x) {
                const std::uint32_t p = c.at(x, y);
                if (p == 0xFFFF0000u) ++outlinePixels;
                if (p == 0xFFFFFFFFu) ++textPixels;
            }
        EXPECT_GT(outlinePixels, 5);
        EXPECT_GT(textPixels, 5);
    }
}

// Smoothing is a static setting read when a sprite is built. With it on, the text is not
// pre-rendered. It is reset right after construction so the setting does not reach other sprites.
// The background box changes every pixel of the bounds, corners included.
TEST_F(TextSpriteTest, BackgroundBoxFillsTheCell) {
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        TextSprite::setFontSmoothing(smoothing);
        ScopedRef<TextSprite> s(new TextSprite());
        TextSprite::setFontSmoothing(false);
        s->setFont(font);
        s->setText("Box");
        EXPECT_EQ(s->hasPrerendered(), !smoothing);
        s->setBackgroundBox(true);
        s->setSecondColor(Color(0xFF0000FFu));
        s->setLocation(5, 30);
        Canvas c(80, 40);
        Rectangle area;
        s->update(0, area, nullptr);
        s->paint(c.g);
        const Rectangle b = s->getBounds();
        EXPECT_EQ(changedInside(c, b), b.width * b.height);
        EXPECT_EQ(c.at(b.x, b.y), 0xFF0000FFu);
        EXPECT_EQ(c.at(b.x + b.width - 1, b.y + b.height - 1), 0xFF0000FFu);
    }
}

// The cursor is visible for ticks 0..19, hidden for 20..39 and visible again from 40. For example,
// t=25 gives 25/20=1, which is odd, so the cursor is hidden.
TEST_F(TextSpriteTest, CursorBlinksEveryTwentyTicks) {
    sprite->setCursorEnabled(true);
    Rectangle area;
    for (int t = 1; t <= 45; ++t) {
        sprite->update(t, area, nullptr);
        EXPECT_EQ(sprite->isCursorPhaseVisible(), (t / 20) % 2 == 0) << t;
    }
}

// Built by name, init reads x 700, y 590 and alignment 2. Without a font set, the text uses size
// 10. The clone is a TextSprite of the same width with a picture of its own.
TEST_F(TextSpriteTest, CreatedByNameWithTheDefaultFace) {
    registerTextSpriteClasses();
    lang::Class* cls = lang::Class::forName("TextSprite");
    ASSERT_NE(cls, nullptr);
    ScopedRef<lang::Object> o(cls->newInstance());
    auto* s = static_cast<TextSprite*>(o.get());
    ScopedRef<lang::IntArray> nums(intArray({700, 590, 2}));
    s->init(nullptr, nums.get());
    EXPECT_EQ(s->getX(), 700);
    EXPECT_EQ(s->getAlignment(), 2);
    s->setText("v1.00");
    ASSERT_NE(s->getFont(), nullptr);
    EXPECT_EQ(s->getFont()->getSize(), 10);
    EXPECT_GT(s->getWidth(), 4);
    ScopedRef<Sprite> copy(s->clone());
    ASSERT_TRUE(copy->isInstanceOf("TextSprite"));
    EXPECT_EQ(copy->getWidth(), s->getWidth());
    EXPECT_NE(copy->getImage(), s->getImage());
}

}  // namespace
