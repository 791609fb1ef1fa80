/*
 * Implements the drawing surfaces: a shared base that keeps the colour, font, translation and a
 * list of clip rectangles for an attached pixel context, plus two concrete surfaces. Shapes and
 * text are handed to platform routines, and the clip list is rebuilt and cropped to the buffer on
 * every call. GraphicsW fills and copies straight into its context's pixels. GraphicsI draws into
 * an Image and keeps a single software clip rectangle until prepare() wraps the image's pixels in
 * a temporary context. From then on the context's clip list takes over, so clip changes are
 * applied to whichever clip is current. Every point is moved by the translation before clipping,
 * so clips are held in target pixel coordinates.
 */
#include "media/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "media/FancyHelper.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/PixelBlit.h"
#include "platform/PixelBuffer.h"
#include "platform/Shapes.h"
#include "platform/Text.h"

using lang::Color;
using lang::Rectangle;
using lang::Region;

namespace {

// An empty result is normalised to zero width and height at the intersection's origin, so callers
// only need isEmpty to drop it.
Rectangle intersect(const Rectangle& a, const Rectangle& b) {
    Rectangle r = a;
    r.intersectWith(b);
    if (r.isEmpty()) return Rectangle(r.x, r.y, 0, 0);
    return r;
}

platform::PixelBuffer bufferOf(const CDC* c) {
    return platform::PixelBuffer{c->getPixels(), c->getWidth(), c->getHeight(), c->getStride()};
}

platform::ClipList clipListOf(const std::vector<Rectangle>& rects) {
    platform::ClipList out;
    out.reserve(rects.size());
    for (const Rectangle& r : rects) out.push_back(platform::ClipRect{r.x, r.y, r.width, r.height});
    return out;
}

// Image strides are divided by 4 here and in the blits below, giving the pixels per row that the
// blitters index by, as CDC strides already are.
pixel::Target targetOf(Image* image) {
    return pixel::Target{image->pixelData(), image->getWidth(), image->getHeight(), image->getStride() / 4};
}

pixel::Box boxOf(const Rectangle& r) { return pixel::Box{r.x, r.y, r.width, r.height}; }

// Drops the alpha byte for the platform routines, e.g. 0x80FF0000 becomes 0xFF0000.
std::uint32_t rgbOf(const Color& c) { return c.getValue() & 0xFFFFFFu; }

}  // namespace

// ---------------------------------------------------------------- Graphics

lang::Object& Graphics::drawingLock() {
    // Created on first use and shared by every surface for the life of the process.
    static lang::Object lock;
    return lock;
}

Graphics::~Graphics() {
    // Releases the context, scratch context and font while holding the drawing lock, the same lock
    // dispose takes.
    lang::Synchronized guard(drawingLock(), true);
    detach();
    if (scratchDC) {
        scratchDC->release();
        scratchDC = nullptr;
    }
    if (font) font->release();
}

void Graphics::attach(CDC* context) { lang::assignRef(dc, context); }

// Clearing the clip list means a later attach starts with the whole buffer visible.
void Graphics::detach() {
    hasContextClip = false;
    contextClip.clear();
    if (dc) {
        dc->release();
        dc = nullptr;
    }
}

// Returns the previous mode so a caller can restore it after a temporary switch.
int Graphics::setMode(int newMode) {
    const int old = mode;
    mode = newMode;
    return old;
}

void Graphics::dispose() {
    lang::Synchronized guard(drawingLock(), true);
    detach();
}

// Starts from the whole buffer and narrows it to `within`. With no clip list that one area is the
// answer. Otherwise each clip rectangle is cut to the area and empty pieces are dropped. E.g. in a
// 100x50 buffer with no clip, within (90,40,20,20) yields (90,40,10,10). With no context the
// result is empty.
std::vector<Rectangle> Graphics::contextClipRects(const Rectangle* within) const {
    std::vector<Rectangle> out;
    if (!dc) return out;
    Rectangle area(0, 0, dc->getWidth(), dc->getHeight());
    if (within) area = intersect(area, *within);
    if (area.isEmpty()) return out;
    if (!hasContextClip) {
        out.push_back(area);
        return out;
    }
    for (const Rectangle& r : contextClip) {
        const Rectangle c = intersect(r, area);
        if (!c.isEmpty()) out.push_back(c);
    }
    return out;
}

void Graphics::intersectContextClip(const Rectangle& r) {
    // The new list is the current clip, or the whole buffer, cut to r. With no context attached it
    // comes out empty, and with the flag set nothing is drawn.
    contextClip = contextClipRects(&r);
    hasContextClip = true;
}

void Graphics::excludeContextClip(const Rectangle& r) {
    std::vector<Rectangle> out;
    // Region::subtract is given `out` to collect what remains of each current rectangle once r is
    // taken away. A rectangle with a hole becomes several pieces.
    for (const Rectangle& c : contextClipRects()) Region::subtract(c, r, out);
    contextClip = std::move(out);
    hasContextClip = true;
}

void Graphics::selectContextClip(const Region* region) {
    // A null region removes the clip entirely, leaving the whole buffer drawable.
    if (!region) {
        hasContextClip = false;
        contextClip.clear();
        return;
    }
    // The region's rectangles are stored as given and are cropped to the buffer only when
    // contextClipRects reads them.
    contextClip = region->getRects();
    hasContextClip = true;
}

CDC* Graphics::getScratchDC() {
    // Images live in our own memory, so blits never need a scratch context;
    // an empty one is made for callers that ask.
    if (!scratchDC) scratchDC = new CMainDC();
    // Made on first request and kept until destruction, where it is released.
    return scratchDC;
}

CDC* Graphics::getDC() {
    // prepare runs first so a surface that builds its context lazily has one before the caller
    // uses it. The base prepare does nothing.
    prepare();
    return dc;
}

Font* Graphics::textFont() {
    if (font) return font;
    // Created once and never released, and shared by every surface that has no font set.
    static Font* fallback = new Font(Font::PLAIN, lang::String(), 16);
    return fallback;
}

void Graphics::setFont(Font* f) {
    lang::assignRef(font, f);
    // The flag lives on the context, so it is shared by every surface created on the same context.
    if (dc) dc->fontSelected = font != nullptr;
}

void Graphics::fillOval(const Rectangle& r) {
    CDC* c = getDC();
    if (!c || !c->getPixels()) return;
    // Only the origin is translated. Width and height pass through unchanged.
    platform::fillOval(bufferOf(c), clipListOf(contextClipRects()), r.x + translateX, r.y + translateY, r.width,
                       r.height, rgbOf(color));
}

void Graphics::drawString(const lang::String& text, int x, int y) { drawChars(text.c_str(), 0, text.length(), x, y); }

void Graphics::drawChars(const char* chars, int offset, int count, int x, int y) {
    if (!chars || offset < 0 || count <= 0) return;
    CDC* c = getDC();
    const platform::TextFont* t = textFont()->getPlatformFont();
    if (!c || !c->getPixels() || !t) return;
    // Draws the `count` characters starting at `offset`, at the translated point, in the current
    // colour without its alpha.
    t->drawText(bufferOf(c), clipListOf(contextClipRects()), x + translateX, y + translateY,
                std::string_view(chars + offset, static_cast<size_t>(count)), rgbOf(color));
}

void Graphics::drawString(const lang::String& text, const Rectangle& r) {
    CDC* c = getDC();
    const platform::TextFont* t = textFont()->getPlatformFont();
    if (!c || !c->getPixels() || !t) return;
    // The translated rectangle is the layout box for the text. The clip list still limits what
    // reaches the pixels.
    t->drawTextInRect(bufferOf(c), clipListOf(contextClipRects()),
                      platform::ClipRect{r.x + translateX, r.y + translateY, r.width, r.height},
                      std::string_view(text.c_str(), static_cast<size_t>(text.length())), rgbOf(color));
}

void Graphics::drawLine(int x1, int y1, int x2, int y2) {
    // A line walker that visits every point from the start up to, but not
    // including, the end point.
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    // The step count is the longer axis length. E.g. (0,0) to (3,1) takes 3 steps.
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps > (1LL << 20)) return;  // far beyond any surface
    for (long long i = 0; i < steps; ++i) {
        // Round to the nearest point, halves away from the start.
        const long long nx = 2 * dx * i, ny = 2 * dy * i;
        // The doubled numerator plus or minus `steps`, with division truncating toward zero,
        // rounds halves away from the start. For (0,0) to (3,1): i=1 gives (6+3)/6=1 and
        // (2+3)/6=0, so (1,0). i=2 gives (2,1). The end point (3,1) is never visited.
        const int px = x1 + static_cast<int>((nx + (nx >= 0 ? steps : -steps)) / (2 * steps));
        const int py = y1 + static_cast<int>((ny + (ny >= 0 ? steps : -steps)) / (2 * steps));
        drawPixel(px, py);
    }
}

void Graphics::drawPolygon(const int* xs, const int* ys, int count) {
    if (!xs || !ys || count <= 0) return;
    CDC* c = getDC();
    if (!c || !c->getPixels()) return;
    std::vector<platform::ShapePoint> pts;
    pts.reserve(static_cast<std::size_t>(count));
    // Both arrays are read for `count` entries, and each point is moved by the translation.
    for (int i = 0; i < count; ++i) pts.push_back({xs[i] + translateX, ys[i] + translateY});
    platform::drawPolygon(bufferOf(c), clipListOf(contextClipRects()), pts, rgbOf(color));
}

void Graphics::fillPolygon(const int* xs, const int* ys, int count) {
    if (!xs || !ys || count <= 0) return;
    CDC* c = getDC();
    if (!c || !c->getPixels()) return;
    std::vector<platform::ShapePoint> pts;
    pts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) pts.push_back({xs[i] + translateX, ys[i] + translateY});
    platform::fillPolygon(bufferOf(c), clipListOf(contextClipRects()), pts, rgbOf(color));
}

std::vector<lang::Point> Graphics::curvePoints(const int* points, int count, int x, int y, double scale, int tx,
                                               int ty) {
    std::vector<lang::Point> out;
    // Only 1 to 64 control points are accepted; any other count gives an empty line and draws
    // nothing.
    if (!points || count <= 0 || count > 64) return out;
    const int n = count - 1;
    std::vector<double> binom(static_cast<size_t>(count), 1.0);
    // Builds the binomial coefficients C(n,i) by the recurrence C(n,i)=C(n,i-1)*(n-i+1)/i. The
    // first and last entries stay 1, e.g. n=3 gives 1,3,3,1.
    for (int i = 1; i < n; ++i) binom[i] = binom[i - 1] * (n - i + 1) / i;
    // The origin is scaled and truncated, then the translation is added. E.g. x=5, scale 2, tx=1
    // gives 11.
    const int ox = static_cast<int>(x * scale) + tx, oy = static_cast<int>(y * scale) + ty;
    // Samples about 50 values of t below 1. Each sample is a Bernstein-weighted sum of the control
    // points, scaled and truncated, then moved by the origin.
    for (double t = 0.0; t < 1.0; t += 1.0 / 50.0) {
        double bx = 0, by = 0;
        for (std::ptrdiff_t i = 0; i <= n; ++i) {
            const double w = binom[i] * std::pow(1.0 - t, n - i) * std::pow(t, i);
            bx += w * points[2 * i];
            by += w * points[2 * i + 1];
        }
        out.emplace_back(static_cast<int>(bx * scale) + ox, static_cast<int>(by * scale) + oy);
    }
    const int* last = points + static_cast<std::ptrdiff_t>(n) * 2;
    // The last control point is appended exactly, so the polyline always ends on it whatever the
    // sampling stopped short of.
    out.emplace_back(static_cast<int>(last[0] * scale) + ox, static_cast<int>(last[1] * scale) + oy);
    return out;
}

void Graphics::drawCurve(const int* points, int count, int x, int y, double scale) {
    CDC* c = getDC();
    if (!c || !c->getPixels()) return;
    const std::vector<lang::Point> line = curvePoints(points, count, x, y, scale, translateX, translateY);
    const platform::PixelBuffer buf = bufferOf(c);
    const platform::ClipList clip = clipListOf(contextClipRects());
    // An empty or single-point polyline draws no segments.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // Each segment as a two-point outline: the pen covers it both ways.
        platform::drawPolygon(buf, clip, {{line[i].x, line[i].y}, {line[i + 1].x, line[i + 1].y}}, rgbOf(color));
    }
}

void Graphics::fillCurve(const int* points, int count, double scale) {
    CDC* c = getDC();
    if (!c || !c->getPixels()) return;
    // Unlike drawCurve there is no origin argument, so the control points are scaled about (0,0)
    // before translation.
    const std::vector<lang::Point> line = curvePoints(points, count, 0, 0, scale, translateX, translateY);
    std::vector<platform::ShapePoint> pts;
    pts.reserve(line.size());
    for (const lang::Point& p : line) pts.push_back({p.x, p.y});
    // The fill is always black, not the current colour.
    platform::fillPolygon(bufferOf(c), clipListOf(contextClipRects()), pts, 0x000000);
}

// ---------------------------------------------------------------- GraphicsW

GraphicsW::GraphicsW(CDC* context) { attach(context); }

GraphicsW::GraphicsW(std::uint32_t* pixels, int width, int height, int stride) {
    CDC* c = new CTempDC(pixels, width, height, stride);
    attach(c);
    // attach took its own reference, so dropping the creation reference leaves this surface the
    // context's only holder. The pixels stay the caller's.
    c->release();
}

bool GraphicsW::drawImage(Image* image, int x, int y) {
    if (!image) return false;
    image->load();
    // False means nothing could be read from the image. With no target pixels it still returns
    // true, drawing nothing.
    if (!image->pixelsToRead()) return false;
    if (!dc || !dc->getPixels()) return true;
    const pixel::Target t{dc->getPixels(), dc->getWidth(), dc->getHeight(), dc->getStride()};
    const pixel::Source s{image->pixelsToRead(), image->getWidth(), image->getHeight(), image->getStride() / 4};
    const Rectangle box(x + translateX, y + translateY, s.width, s.height);
    // Each clip piece inside the translated image box is copied from the source, offset by the box
    // origin.
    for (const Rectangle& r : contextClipRects(&box)) pixel::copyOpaque(t, s, box.x, box.y, boxOf(r));
    return true;
}

// Shadows are not drawn on a context surface; it always returns false.
bool GraphicsW::drawShadow(Image*, int, int) { return false; }

void GraphicsW::drawPixel(int x, int y) { drawPixel(x, y, color); }

void GraphicsW::drawPixel(int, int, const Color&) {}

int GraphicsW::getPixel(int, int) { return 0; }

void GraphicsW::clipRect(const Rectangle& r) {
    // The rectangle is translated into buffer coordinates before it narrows the clip list.
    intersectContextClip(Rectangle(r.x + translateX, r.y + translateY, r.width, r.height));
}

void GraphicsW::excludeClipRect(const Rectangle& r) {
    excludeContextClip(Rectangle(r.x + translateX, r.y + translateY, r.width, r.height));
}

void GraphicsW::setClip(const Region* region) { selectContextClip(region); }

Region GraphicsW::getClip() {
    Region out;
    // The rectangles are in buffer coordinates with the translation already applied, and cropped
    // to the buffer.
    for (const Rectangle& r : contextClipRects()) out.addRect(r);
    return out;
}

Rectangle GraphicsW::getClipBounds() {
    const std::vector<Rectangle> rects = contextClipRects();
    // No visible area gives a default rectangle. Otherwise the result is the union of all pieces.
    if (rects.empty()) return Rectangle();
    Rectangle b = rects[0];
    for (const Rectangle& r : rects) b.unionWith(r);
    return b;
}

Graphics* GraphicsW::create() {
    // The copy takes its own reference to the same context and its own copy of the clip list.
    // setFont is used so the font reference and the context flag are kept.
    GraphicsW* g = new GraphicsW(dc);
    g->translateX = translateX;
    g->translateY = translateY;
    g->hasContextClip = hasContextClip;
    g->contextClip = contextClip;
    g->color = color;
    g->setFont(font);
    g->mode = mode;
    return g;
}

void GraphicsW::fillRect(const Rectangle& r) { fillRect(r, color); }

void GraphicsW::fillRect(const Rectangle& r, const Color& colour) {
    if (!dc || !dc->getPixels()) return;
    const pixel::Target t{dc->getPixels(), dc->getWidth(), dc->getHeight(), dc->getStride()};
    const Rectangle area(r.x + translateX, r.y + translateY, r.width, r.height);
    // Alpha is forced to opaque, e.g. 0x40112233 is written as 0xFF112233.
    for (const Rectangle& c : contextClipRects(&area)) pixel::fillSolid(t, boxOf(c), 0xFF000000u | rgbOf(colour));
}

// ---------------------------------------------------------------- GraphicsI

GraphicsI::GraphicsI(Image* target, FancyHelper* sharedFancy) : image(target), fancy(sharedFancy) {
    // The software clip starts as the whole image. The image and helper references taken here are
    // released in the destructor.
    if (image) {
        image->addRef();
        clip = Rectangle(0, 0, image->getWidth(), image->getHeight());
    }
    if (fancy) fancy->addRef();
}

GraphicsI::~GraphicsI() {
    if (fancy) fancy->release();
    if (image) image->release();
}

// The new surface gets its own helper, made when it is first needed.
GraphicsI* Image::getGraphics() { return new GraphicsI(this); }

FancyHelper* GraphicsI::getFancyHelper() {
    // Made on first use and kept. Surfaces made by create share it.
    if (!fancy) fancy = new FancyHelper();
    return fancy;
}

void GraphicsI::prepare() {
    // Runs at most once, since a context already attached ends it. It does nothing without an
    // image or pixels.
    if (dc || !image) return;
    std::uint32_t* px = image->getPixels();
    if (!px) return;
    // toDIB is called before the pixels are wrapped in a borrowed context.
    image->toDIB();
    CDC* c = new CTempDC(px, image->getWidth(), image->getHeight(), image->getStride() / 4);
    attach(c);
    c->release();
    // Carries any narrowing made through clipRect before this point into the context's clip list.
    intersectContextClip(clip);
}

std::vector<Rectangle> GraphicsI::softwareClip(const Rectangle* within) {
    // Once prepared, the context list is the clip. Before that it is the single software
    // rectangle, cut to the image bounds and to `within`.
    if (dc) return contextClipRects(within);
    std::vector<Rectangle> out;
    if (image) {
        Rectangle c = intersect(clip, Rectangle(0, 0, image->getWidth(), image->getHeight()));
        if (within) c = intersect(c, *within);
        if (!c.isEmpty()) out.push_back(c);
    }
    return out;
}

bool GraphicsI::inClip(int x, int y) const {
    // Before prepare only the software rectangle counts. After it, the point must be inside the
    // buffer and, if a list is set, inside one of its rectangles.
    if (!dc) return clip.contains(x, y);
    if (x < 0 || y < 0 || x >= dc->getWidth() || y >= dc->getHeight()) return false;
    if (!hasContextClip) return true;
    for (const Rectangle& r : contextClip)
        if (r.contains(x, y)) return true;
    return false;
}

bool GraphicsI::drawImage(Image* src, int x, int y) {
    if (!src) return false;
    src->load();
    if (!src->pixelsToRead()) return false;
    if (!image || !image->getPixels()) return true;
    FancyHelper* f = getFancyHelper();
    const pixel::Target t = targetOf(image);
    const int dx = x + translateX, dy = y + translateY;
    const pixel::Source s{src->pixelsToRead(), src->getWidth(), src->getHeight(), src->getStride() / 4};
    // All four modulation values at 128 are treated as unmodulated.
    const bool unmodulated = f->alphaMod == 128 && f->redMod == 128 && f->greenMod == 128 && f->blueMod == 128;
    const bool plain = unmodulated && !f->shadow && mode != 1;
    const Rectangle box(dx, dy, s.width, s.height);
    // A source without alpha, unmodulated, with no shadow and not additive is copied straight.
    // Everything else goes through the helper's blit, told whether the target image has alpha.
    if (!src->hasAlpha() && plain) {
        for (const Rectangle& r : softwareClip(&box)) pixel::copyOpaque(t, s, dx, dy, boxOf(r));
        return true;
    }
    // The plain additive blit runs from the picture's additive form, built
    // once and kept with the picture.
    f->setSource(s.pixels, s.width, s.height, s.stride, mode == 1 && unmodulated ? src->additiveForm() : nullptr);
    for (const Rectangle& r : softwareClip(&box)) f->blit(t, image->hasAlpha(), dx, dy, boxOf(r), mode);
    return true;
}

bool GraphicsI::drawShadow(Image* src, int x, int y) {
    if (!src) return false;
    src->load();
    if (!src->pixelsToRead()) return false;
    if (!image || !image->getPixels()) return true;
    FancyHelper* f = getFancyHelper();
    f->setSource(src->pixelsToRead(), src->getWidth(), src->getHeight(), src->getStride() / 4);
    const pixel::Target t = targetOf(image);
    // Clipped to the whole software clip rather than the image's box, at the translated position.
    for (const Rectangle& r : softwareClip()) f->blitShadow(t, x + translateX, y + translateY, boxOf(r));
    return true;
}

void GraphicsI::drawPixel(int x, int y) {
    if (!image || !image->getPixels()) return;
    x += translateX;
    y += translateY;
    if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight() || !inClip(x, y)) return;
    // Writes the current colour word as-is, alpha included, with no blending.
    image->pixelData()[static_cast<std::ptrdiff_t>(y) * (image->getStride() / 4) + x] = color.getValue();
}

void GraphicsI::drawPixel(int x, int y, const Color& colour) {
    if (!image || !image->getPixels()) return;
    x += translateX;
    y += translateY;
    // No separate bounds test is needed. Before prepare the software clip starts at the image
    // bounds and only narrows; after it, inClip tests the buffer size.
    if (!inClip(x, y)) return;
    pixel::blendPixel(targetOf(image), x, y, colour.getValue());
}

int GraphicsI::getPixel(int x, int y) {
    // Reads the raw word at the translated point, ignoring the clip. Out-of-range points and
    // missing pixels give 0.
    if (!image || !image->getPixels()) return 0;
    x += translateX;
    y += translateY;
    if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return 0;
    return static_cast<int>(image->pixelData()[static_cast<std::ptrdiff_t>(y) * (image->getStride() / 4) + x]);
}

void GraphicsI::clipRect(const Rectangle& r) {
    const Rectangle moved(r.x + translateX, r.y + translateY, r.width, r.height);
    // The software rectangle is always narrowed, and the context list is narrowed too once
    // prepared, so either clip path sees the change.
    clip = intersect(clip, moved);
    if (dc) intersectContextClip(moved);
}

void GraphicsI::excludeClipRect(const Rectangle& r) {
    // Forces prepare because only the context list can hold a rectangle with a hole. Without image
    // pixels the call has no effect.
    prepare();
    if (dc) excludeContextClip(Rectangle(r.x + translateX, r.y + translateY, r.width, r.height));
}

void GraphicsI::setClip(const Region* region) {
    prepare();
    // Also forces prepare; the region replaces the context list, and the software rectangle is
    // left as it was.
    if (dc) selectContextClip(region);
}

Region GraphicsI::getClip() {
    Region out;
    // In image pixels, from whichever clip is current.
    for (const Rectangle& r : softwareClip()) out.addRect(r);
    return out;
}

Rectangle GraphicsI::getClipBounds() {
    const std::vector<Rectangle> rects = softwareClip();
    if (rects.empty()) return Rectangle();
    Rectangle b = rects[0];
    for (const Rectangle& r : rects) b.unionWith(r);
    return b;
}

Graphics* GraphicsI::create() {
    // Shares the image and the helper, the constructor adding references to both. A prepared
    // context is shared with its clip list copied; otherwise the copy builds its own context when
    // it prepares.
    GraphicsI* g = new GraphicsI(image, getFancyHelper());
    g->translateX = translateX;
    g->translateY = translateY;
    g->clip = clip;
    if (dc) {
        g->attach(dc);
        g->hasContextClip = hasContextClip;
        g->contextClip = contextClip;
    }
    g->color = color;
    g->setFont(font);
    g->mode = mode;
    return g;
}

void GraphicsI::fillRect(const Rectangle& r) {
    if (!image || !image->getPixels()) return;
    // Only the red, green and blue of the current colour go through the helper's modulation; its
    // alpha is not passed.
    const std::uint32_t word = getFancyHelper()->modulate(color.getRed(), color.getGreen(), color.getBlue());
    const Rectangle area(r.x + translateX, r.y + translateY, r.width, r.height);
    const pixel::Target t = targetOf(image);
    for (const Rectangle& c : softwareClip(&area)) pixel::fillSolid(t, boxOf(c), word);
}

void GraphicsI::fillRect(const Rectangle& r, const Color& colour) {
    if (!image || !image->getPixels()) return;
    const Rectangle area(r.x + translateX, r.y + translateY, r.width, r.height);
    const pixel::Target t = targetOf(image);
    // Blends the given colour, alpha included, over each clipped piece.
    for (const Rectangle& c : softwareClip(&area)) pixel::fillBlend(t, boxOf(c), colour.getValue());
}
