/*
 * Checks Graphics drawing onto an Image, and GraphicsW drawing onto a bare pixel array, by reading
 * the target's pixels back after each call. Each test builds a target with solidPicture, takes a
 * context from getGraphics, draws, and compares single pixels or counts of one colour against
 * values worked out from the clip, translation and blend rules. A context made by create shares
 * its parent's FancyHelper. Modulation set through either one therefore reaches both until reset
 * is called.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lang/Color.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "media/FancyHelper.h"
#include "media/Font.h"
#include "media/FontMetrics.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "Pictures.h"

using lang::Color;
using lang::Rectangle;
using lang::ScopedRef;
using testsupport::solidPicture;

namespace {

// Reads one pixel from the row-major buffer, using the width as the row length, so callers keep x
// and y inside the image.
std::uint32_t at(Image* img, int x, int y) { return img->pixelData()[y * img->getWidth() + x]; }

// Counts only exact matches, so a blended or partly covered pixel is not counted.
int countOf(Image* img, std::uint32_t v) {
    int n = 0;
    for (int i = 0; i < img->getWidth() * img->getHeight(); ++i) n += img->pixelData()[i] == v;
    return n;
}

}  // namespace

TEST(GraphicsI, DrawImageClipsPartlyAndWhollyOutside) {
    ScopedRef<Image> target(solidPicture(10, 10, 0xFF000000u, false));
    ScopedRef<Image> sprite(solidPicture(4, 4, 0xFFFFFFFFu));
    ScopedRef<Graphics> g(target->getGraphics());
    // The 4 x 4 sprite at (8, -2) spans x 8..11 and y -2..1, of which only x 8..9 and y 0..1 lie
    // on the 10 x 10 target: 2 x 2 = 4 white pixels.
    EXPECT_TRUE(g->drawImage(sprite.get(), 8, -2));
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 4);
    EXPECT_EQ(at(target.get(), 9, 1), 0xFFFFFFFFu);
    // Wholly outside, at (20, 20) or across x -4..-1, the draw still returns true and adds
    // nothing, so the count stays 4.
    EXPECT_TRUE(g->drawImage(sprite.get(), 20, 20));
    EXPECT_TRUE(g->drawImage(sprite.get(), -4, 0));
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 4);
    ScopedRef<Image> missing(new Image("no-such-picture.png"));
    // A picture whose file cannot be loaded makes both drawImage and drawShadow return false.
    EXPECT_FALSE(g->drawImage(missing.get(), 0, 0));
    EXPECT_FALSE(g->drawShadow(missing.get(), 0, 0));
}

TEST(GraphicsI, TranslationClipAndCreateCopies) {
    ScopedRef<Image> target(solidPicture(20, 20, 0xFF000000u, false));
    ScopedRef<Graphics> g(target->getGraphics());
    g->translate(5, 5);
    // The clip rectangle is given in translated coordinates, so (0, 0, 10, 10) becomes device (5,
    // 5, 10, 10).
    g->clipRect(Rectangle(0, 0, 10, 10));
    EXPECT_EQ(g->getClipBounds(), Rectangle(5, 5, 10, 10));
    {
        // The copy starts with the parent's translation and clip. Narrowing its clip to 2 x 2
        // leaves the parent's clip as it was, while the FancyHelper is the same object.
        ScopedRef<Graphics> child(g->create());
        child->clipRect(Rectangle(0, 0, 2, 2));
        EXPECT_EQ(child->getClipBounds(), Rectangle(5, 5, 2, 2));
        EXPECT_EQ(g->getClipBounds(), Rectangle(5, 5, 10, 10));  // the parent keeps its clip
        EXPECT_EQ(child->getFancyHelper(), g->getFancyHelper());  // shared
        int x, y;
        child->getTranslation(x, y);
        EXPECT_EQ(x, 5);
        child->dispose();
    }
    g->setColor(Color(255, 0, 0));
    // The fill spans device -5..94, but the clip keeps only 5..14 on each axis: 10 x 10 = 100 red
    // pixels, with (4, 5) just outside.
    g->fillRect(Rectangle(-5, -5, 100, 100));
    EXPECT_EQ(countOf(target.get(), 0xFFFF0000u), 100);
    EXPECT_EQ(at(target.get(), 5, 5), 0xFFFF0000u);
    EXPECT_EQ(at(target.get(), 4, 5), 0xFF000000u);
    // Pixels: translation applies, outside the image reads 0.
    EXPECT_EQ(g->getPixel(0, 0), static_cast<int>(0xFFFF0000u));
    EXPECT_EQ(g->getPixel(100, 0), 0);
    g->setColor(Color(0xFF00FF00u));
    // Through the translation, drawPixel(1, 1) lands at device (6, 6).
    g->drawPixel(1, 1);
    EXPECT_EQ(at(target.get(), 6, 6), 0xFF00FF00u);
    g->drawPixel(12, 12);  // outside the clip
    // Device (17, 17) lies past the clip's last column 14, so the pixel keeps the background.
    EXPECT_EQ(at(target.get(), 17, 17), 0xFF000000u);
}

TEST(GraphicsI, FillsUseTheFancyHelperAndBlend) {
    ScopedRef<Image> target(solidPicture(4, 4, 0xFF000000u, false));
    ScopedRef<Graphics> g(target->getGraphics());
    // The modulation stays on the helper and changes the colour drawn by the following fillRect
    // without a colour argument, so the grey 200 does not arrive unchanged.
    g->getFancyHelper()->setModulation(128, 64, 128, 256);
    g->setColor(Color(200, 200, 200));
    g->fillRect(Rectangle(0, 0, 1, 1));
    EXPECT_EQ(at(target.get(), 0, 0), 0xFF64C8FFu);
    // A colour passed to fillRect is blended by its own alpha onto black: 255 * 128 >> 8 = 127, so
    // each channel reads 0x7F.
    g->fillRect(Rectangle(1, 0, 1, 1), Color(0x80FFFFFFu));
    EXPECT_EQ(at(target.get(), 1, 0), 0xFF7F7F7Fu);
    // An opaque colour given to drawPixel replaces the pixel exactly.
    g->drawPixel(2, 0, Color(0xFFABCDEFu));
    EXPECT_EQ(at(target.get(), 2, 0), 0xFFABCDEFu);
}

TEST(GraphicsI, ModesShadowAndAlphaModulatorZero) {
    ScopedRef<Image> target(solidPicture(6, 6, 0xFF404040u, false));
    ScopedRef<Image> sprite(solidPicture(2, 2, 0xFF202020u));
    ScopedRef<Graphics> g(target->getGraphics());
    // On a new context setMode(1) returns 0. In this mode the sprite's 0x20 channels are added to
    // the 0x40 background, giving 0x60.
    EXPECT_EQ(g->setMode(1), 0);
    g->drawImage(sprite.get(), 0, 0);
    EXPECT_EQ(at(target.get(), 0, 0), 0xFF606060u);
    g->setMode(0);
    // With the first modulation value at 0, neither the image nor its shadow changes (2, 2), which
    // keeps 0x404040.
    g->getFancyHelper()->setModulation(0, 128, 128, 128);
    g->drawImage(sprite.get(), 2, 2);
    g->drawShadow(sprite.get(), 2, 2);
    EXPECT_EQ(at(target.get(), 2, 2), 0xFF404040u);
    // After reset the shadow brings each 0x40 channel down to 64 * 129 / 256 = 32, that is
    // 0xFF202020.
    g->getFancyHelper()->reset();
    g->drawShadow(sprite.get(), 4, 4);
    EXPECT_EQ(at(target.get(), 4, 4), 0xFF000000u | (0x40 * 129 / 256) * 0x010101u);
}

TEST(GraphicsI, AdditiveDrawingFollowsChangesToTheSprite) {
    // The additive form kept with the sprite is built again after its pixels
    // were written through a pointer, drawn into, cleared or reloaded.
    ScopedRef<Image> target(solidPicture(4, 1, 0xFF101010u, false));
    // Alpha 0x80 halves each channel before adding: 0x40, 0x20 and 0x10 become 0x20, 0x10 and 0x08
    // on the 0x10 background.
    ScopedRef<Image> sprite(solidPicture(1, 1, 0x80402010u));
    ScopedRef<Graphics> g(target->getGraphics());
    g->setMode(1);
    g->drawImage(sprite.get(), 0, 0);
    EXPECT_EQ(at(target.get(), 0, 0), 0xFF302018u);  // (128 * c) >> 8 added
    // The write goes through pixelData. The next draw adds the new opaque 0x010203 in full (0x11,
    // 0x12, 0x13), so the kept form was rebuilt.
    sprite->pixelData()[0] = 0xFF010203u;
    g->drawImage(sprite.get(), 1, 0);
    EXPECT_EQ(at(target.get(), 1, 0), 0xFF111213u);
    {
        // Drawing through a second context on the sprite also counts as a change. The sum 0xF0 +
        // 0x10 is past 0xFF, and every channel saturates.
        ScopedRef<Graphics> onSprite(sprite->getGraphics());
        onSprite->drawPixel(0, 0, Color(0xFFF0F0F0u));
    }
    g->drawImage(sprite.get(), 2, 0);
    EXPECT_EQ(at(target.get(), 2, 0), 0xFFFFFFFFu);
    // clearRect zeroes the sprite pixel, so nothing is added and (3, 0) keeps 0x101010.
    sprite->clearRect(0, 0, 1, 1);
    g->drawImage(sprite.get(), 3, 0);
    EXPECT_EQ(at(target.get(), 3, 0), 0xFF101010u);
    ASSERT_NE(sprite->additiveForm(), nullptr);
    sprite->unload();  // no name: the pixels are gone for good
    EXPECT_EQ(sprite->additiveForm(), nullptr);
    // With no pixels left, drawImage reports failure instead of drawing.
    EXPECT_FALSE(g->drawImage(sprite.get(), 0, 0));
}

TEST(GraphicsI, ClipRegionsAndExcludedRectangles) {
    ScopedRef<Image> target(solidPicture(10, 10, 0xFF000000u, false));
    ScopedRef<Image> sprite(solidPicture(10, 10, 0xFFFFFFFFu));
    ScopedRef<Graphics> g(target->getGraphics());
    lang::Region region;
    region.addRect(0, 0, 2, 2);
    region.addRect(5, 5, 3, 1);
    // The two rectangles cover 2 x 2 + 3 x 1 = 7 pixels, the count the full 10 x 10 white sprite
    // leaves behind.
    g->setClip(&region);
    EXPECT_EQ(g->getClip().getRectCount(), 2);
    g->drawImage(sprite.get(), 0, 0);
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 7);
    // Passing nullptr removes the region. Excluding the left half then confines the red fill to x
    // 5..9.
    g->setClip(nullptr);
    g->excludeClipRect(Rectangle(0, 0, 5, 10));
    g->fillRect(Rectangle(0, 0, 10, 10), Color(0xFFFF0000u));
    EXPECT_EQ(at(target.get(), 4, 9), 0xFF000000u);
    EXPECT_EQ(at(target.get(), 5, 9), 0xFFFE0000u);  // alpha 255 blends by 255/256
}

TEST(GraphicsI, TranslatedDrawingMeetsOnlyTheRegionPartsUnderIt) {
    ScopedRef<Image> target(solidPicture(10, 10, 0xFF000000u, false));
    ScopedRef<Image> sprite(solidPicture(4, 4, 0xFFFFFFFFu, false));
    ScopedRef<Graphics> g(target->getGraphics());
    lang::Region region;
    region.addRect(0, 0, 5, 5);
    region.addRect(6, 6, 4, 4);
    region.addRect(9, 0, 1, 1);  // far from the picture
    // The region stays in device coordinates; the later translation moves the drawing, not the
    // region.
    g->setClip(&region);
    g->translate(3, 3);
    g->drawImage(sprite.get(), 0, 0);  // covers 3..6 on both axes
    // Of the sprite's device square 3..6, the first part keeps 3..4 on both axes (4 pixels) and
    // the second keeps only (6, 6): 5 white pixels, with (5, 5) in the gap.
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 5);
    EXPECT_EQ(at(target.get(), 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(at(target.get(), 6, 6), 0xFFFFFFFFu);
    EXPECT_EQ(at(target.get(), 5, 5), 0xFF000000u);
    g->setColor(Color(0xFF00FF00u));
    // The fill meets only the 1 x 1 part at (9, 0).
    g->fillRect(Rectangle(3, -3, 4, 4));  // 6..9 x 0..3 on the target
    EXPECT_EQ(countOf(target.get(), 0xFF00FF00u), 1);
    EXPECT_EQ(at(target.get(), 9, 0), 0xFF00FF00u);
}

TEST(GraphicsI, LineExcludesItsLastPointAndCurvesEndAtTheLastControlPoint) {
    ScopedRef<Image> target(solidPicture(10, 10, 0xFF000000u, false));
    ScopedRef<Graphics> g(target->getGraphics());
    g->setColor(Color(0xFFFFFFFFu));
    // A line from a point to itself draws nothing.
    g->drawLine(3, 3, 3, 3);
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 0);
    // The end point is left out, so x 0..3 are set and (4, 0) stays black.
    g->drawLine(0, 0, 4, 0);
    EXPECT_EQ(countOf(target.get(), 0xFFFFFFFFu), 4);
    EXPECT_EQ(at(target.get(), 4, 0), 0xFF000000u);
    // The diagonal from (0, 9) to (6, 3) passes through (3, 6).
    g->drawLine(0, 9, 6, 3);
    EXPECT_EQ(at(target.get(), 3, 6), 0xFFFFFFFFu);
    const int pts[] = {0, 0, 50, 100, 100, 0};
    // For these arguments curvePoints returns 51 points. The end x values are the first and last
    // control x scaled by 0.5 and shifted by 10: 0 gives 10 and 100 gives 60.
    const auto line = Graphics::curvePoints(pts, 3, 1, 2, 0.5, 10, 20);
    ASSERT_EQ(line.size(), 51u);
    EXPECT_EQ(line.front().x, 10);
    EXPECT_EQ(line.front().y, 21);
    EXPECT_EQ(line.back().x, 60);
    EXPECT_EQ(line.back().y, 21);
    EXPECT_EQ(line[25].x, 35);  // t = 1/2: (50, 50) * 0.5 + offset
}

TEST(GraphicsI, TextAndShapesLandInTheImage) {
    ScopedRef<Image> target(solidPicture(120, 40, 0xFF000000u, false));
    ScopedRef<Graphics> g(target->getGraphics());
    ScopedRef<Font> font(new Font(Font::BOLD, lang::String("Arial"), 20));
    // The test needs a platform font for "Arial" and stops if none is found.
    ASSERT_NE(font->getPlatformFont(), nullptr);
    FontMetrics* fm = font->getFontMetrics();
    EXPECT_GT(fm->getAscent(), 0);
    EXPECT_EQ(fm->getHeight(), fm->getAscent() + fm->getDescent());
    const int width = fm->stringWidth(lang::String("Hi"));
    EXPECT_GT(width, 10);
    g->setFont(font.get());
    g->setColor(Color(255, 255, 255));
    g->translate(10, 0);
    g->drawString(lang::String("Hi"), 0, 30);
    // Keeps the bounding box of every pixel the text changed.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (at(target.get(), x, y) != 0xFF000000u) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // At least one pixel must have changed. The box must then start right of the translation 10,
    // stay within the measured width, and lie between the baseline 30 minus the ascent and the
    // baseline.
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxX, 10 + width);
    EXPECT_GE(minY, 30 - fm->getAscent());
    EXPECT_LE(maxY, 30);
    ScopedRef<Image> shapes(solidPicture(30, 30, 0xFF000000u, false));
    ScopedRef<Graphics> s(shapes->getGraphics());
    s->setColor(Color(0, 0, 255));
    // Clipping to the left 15 columns keeps half of the disc of diameter 30: pi * 15 * 15 / 2 is
    // about 353 pixels, with 20 allowed either way.
    s->clipRect(Rectangle(0, 0, 15, 30));
    s->fillOval(Rectangle(0, 0, 30, 30));
    const int n = countOf(shapes.get(), 0xFF0000FFu);
    EXPECT_NEAR(n, 3.14159 * 15 * 15 / 2, 20);
    const int xs[] = {20, 29, 20}, ys[] = {0, 0, 9};
    s->setClip(nullptr);
    // The triangle (20, 0), (29, 0), (20, 9) contains (22, 2) but not (28, 8), which lies past its
    // edge x + y = 29.
    s->fillPolygon(xs, ys, 3);
    EXPECT_EQ(at(shapes.get(), 22, 2), 0xFF0000FFu);
    EXPECT_EQ(at(shapes.get(), 28, 8), 0xFF000000u);
}

TEST(GraphicsW, DrawsOntoAPlainPixelBuffer) {
    std::vector<std::uint32_t> screen(8 * 8, 0xFF000000u);
    // The test reads pixel (x, y) of this context's output as screen[y * 8 + x].
    ScopedRef<GraphicsW> g(new GraphicsW(screen.data(), 8, 8, 8));
    ScopedRef<Image> sprite(solidPicture(3, 3, 0x80FFFFFFu));
    // Only the part at 6..7 on both axes fits. Its pixel is stored as is, alpha 0x80 included, and
    // (5, 5) stays untouched.
    EXPECT_TRUE(g->drawImage(sprite.get(), 6, 6));  // a plain copy, clipped
    EXPECT_EQ(screen[7 * 8 + 7], 0x80FFFFFFu);
    EXPECT_EQ(screen[5 * 8 + 5], 0xFF000000u);
    // drawShadow returns false here, and getPixel reads 0 even at (7, 7), which holds a written
    // pixel.
    EXPECT_FALSE(g->drawShadow(sprite.get(), 0, 0));
    EXPECT_EQ(g->getPixel(7, 7), 0);
    g->clipRect(Rectangle(0, 0, 4, 4));
    g->fillRect(Rectangle(0, 0, 8, 8), Color(0x10FF0000u));  // alpha forced to 255
    // Only the clipped 4 x 4 corner turns red.
    EXPECT_EQ(screen[3 * 8 + 3], 0xFFFF0000u);
    EXPECT_EQ(screen[4 * 8 + 4], 0xFF000000u);
    // The copy narrows its own clip to 1 x 1 while the original keeps 4 x 4, and this kind of
    // context has no FancyHelper.
    ScopedRef<Graphics> copy(g->create());
    copy->clipRect(Rectangle(0, 0, 1, 1));
    EXPECT_EQ(g->getClipBounds(), Rectangle(0, 0, 4, 4));
    EXPECT_EQ(copy->getClipBounds(), Rectangle(0, 0, 1, 1));
    EXPECT_EQ(g->getFancyHelper(), nullptr);
    g->dispose();
    g->fillRect(Rectangle(0, 0, 8, 8));  // no context any more: nothing
    // screen[0] still holds the red from the earlier clipped fill.
    EXPECT_EQ(screen[0], 0xFFFF0000u);
}
