/*
 * Holds a sprite's image, two optional clip rectangles, an optional FancyHelper for colour
 * modulation and a dirty rectangle. Each visible change calls repaint, which reads the current
 * bounds and grows dirtyRect through addDirty; update then hands that rectangle to the caller and
 * clears it. Drawing goes through clippedGraphics, which makes a clipped child graphics only when
 * a clip is needed and tells the caller whether to dispose it. The image, clips and colour helper
 * are reference counted and released by the destructor.
 */
#include "sprites/Sprite.h"

#include "lang/Class.h"
#include "media/FancyHelper.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "media/PictureDecoder.h"

using lang::Rectangle;

namespace {

int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

Image* imageAt(const lang::ObjectArray* images, int i) {
    if (!images || i >= images->size()) return nullptr;
    lang::Object* o = images->elementAt(i);
    // Slots that are null or hold something other than an Image count as absent.
    return o && o->isInstanceOf("Image") ? static_cast<Image*>(o) : nullptr;
}

// Unites r into acc; an empty accumulator is replaced.
void unite(Rectangle& acc, const Rectangle& r) {
    // An empty accumulator is replaced instead of united, so an empty rectangle at (0, 0) cannot
    // stretch the union out to the origin.
    if (acc.isEmpty()) acc = r;
    else if (!r.isEmpty()) acc.unionWith(r);
}

}  // namespace

Sprite::~Sprite() {
    if (image) image->release();
    if (clip) clip->release();
    if (clip2) clip2->release();
    if (colour) colour->release();
}

void Sprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    Image* first = imageAt(images, 0);
    if (first) {
        Image* mask = imageAt(images, 1);
        if (mask) first->setMask(mask);
        setImage(first);
    }
    // With fewer than two numbers the location stays as it was.
    if (numbers && numbers->size() >= 2) setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
}

Graphics* Sprite::clippedGraphics(Graphics* g, const Rectangle* extra, bool* made) {
    *made = false;
    // With no clip at all, g itself is returned, so no child graphics is made for that paint.
    if (!clip && !clip2 && !extra) return g;
    Graphics* c = g->create();
    *made = true;
    if (clip) c->clipRect(*clip);
    if (clip2) c->clipRect(*clip2);
    if (extra) c->clipRect(*extra);
    return c;
}

void Sprite::drawImageAt(Graphics* g, Image* img, int px, int py, const Rectangle* extraClip, int alpha) {
    if (!g || !img) return;
    bool made = false;
    Graphics* c = clippedGraphics(g, extraClip, &made);
    // The helper is touched only when there is something to modulate: a colour was set or an
    // explicit alpha was passed.
    FancyHelper* f = (colour || alpha >= 0) ? c->getFancyHelper() : nullptr;
    if (f) {
        const int a0 = f->alphaMod, r0 = f->redMod, g0 = f->greenMod, b0 = f->blueMod;
        const int a = colour ? colour->alphaMod : 128;
        // An explicit alpha is scaled by the sprite's alpha: 64 with sprite alpha 128 stays 64,
        // and with sprite alpha 64 it becomes 32.
        f->setModulation(alpha >= 0 ? alpha * a / 128 : a, getRed(), getGreen(), getBlue());
        c->drawImage(img, px, py);
        // The graphics' earlier modulation is put back, so later drawing on the same graphics is
        // not tinted by this sprite.
        f->setModulation(a0, r0, g0, b0);
    } else {
        c->drawImage(img, px, py);
    }
    if (made) {
        c->dispose();
        c->release();
    }
}

void Sprite::paint(Graphics* g) {
    if (!image || !shown) return;
    drawImageAt(g, image, x, y, nullptr);
}

void Sprite::drawBounds(Graphics* g, const lang::Color& c) {
    if (!g) return;
    const Rectangle b = getBounds();
    g->setColor(c);
    // Right and bottom are the last pixels inside the bounds: bounds (10, 10, 5, 5) give an
    // outline from 10 to 14.
    const int r = b.x + b.width - 1, d = b.y + b.height - 1;
    g->drawLine(b.x, b.y, r, b.y);
    g->drawLine(r, b.y, r, d);
    g->drawLine(r, d, b.x, d);
    g->drawLine(b.x, d, b.x, b.y);
}

bool Sprite::update(int, Rectangle& area, lang::Region* region) {
    // shown is copied once per tick, so paint follows the visibility in effect when the dirty area
    // was handed over.
    shown = visible;
    if (!dirty) return false;
    // The area is only reported when something changed; the rectangle is cleared so it is handed
    // over once.
    if (region) region->addRect(dirtyRect);
    unite(area, dirtyRect);
    dirtyRect = Rectangle();
    dirty = false;
    return true;
}

void Sprite::setLocation(int nx, int ny) {
    if (nx == x && ny == y) return;
    repaint();
    x = nx;
    y = ny;
    repaint();
}

void Sprite::setLocationQuiet(int nx, int ny) {
    x = nx;
    y = ny;
}

void Sprite::moveBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    setLocation(getX() + dx, getY() + dy);
}

void Sprite::setVisible(bool b) {
    if (b == visible) return;
    repaint();
    visible = b;
    repaint();
}

// The cached bounds are used as they stand; they change only when getBounds runs.
bool Sprite::contains(int px, int py) { return bounds.contains(px, py); }

Rectangle Sprite::getBounds() {
    // A width or height of -1 gives empty bounds at (x, y).
    if (width == -1 || height == -1) {
        bounds = Rectangle(x, y, 0, 0);
    } else {
        bounds = Rectangle(x, y, width, height);
        if (clip) bounds.intersectWith(*clip);
    }
    return bounds;
}

void Sprite::setTag(int t) {
    repaint();
    tag = t;
    repaint();
}

Sprite* Sprite::clone() {
    // Registration lets forName find the toolkit's classes; an unknown class, or an instance that
    // is not a Sprite, falls back to a plain Sprite.
    registerSpriteClasses();
    Sprite* s = nullptr;
    if (lang::Class* c = lang::Class::forName(getClassName())) {
        lang::Object* o = c->newInstance();
        if (o && o->isInstanceOf("Sprite")) s = static_cast<Sprite*>(o);
        else if (o) o->release();
    }
    if (!s) s = new Sprite();
    copyInto(s);
    return s;
}

void Sprite::copyInto(Sprite* other) const {
    other->visible = visible;
    other->width = width;
    other->height = height;
    // The new reference is taken before the old one is released, so copying an image onto a sprite
    // that already holds it keeps it alive.
    if (image) image->addRef();
    if (other->image) other->image->release();
    other->image = image;
    auto copyRect = [](Rectangle*& to, const Rectangle* from) {
        if (to) to->release();
        // Each clip is copied into a new rectangle, so a clone never shares a clip with the
        // original.
        to = from ? new Rectangle(*from) : nullptr;
    };
    copyRect(other->clip, clip);
    copyRect(other->clip2, clip2);
}

void Sprite::setClip(const Rectangle* r) {
    // Repainting before and after marks both the old and the new clipped area; setClip2 does not
    // repaint.
    repaint();
    if (!r) {
        if (clip) clip->release();
        clip = nullptr;
    } else if (clip) {
        *clip = *r;
    } else {
        clip = new Rectangle(*r);
    }
    repaint();
}

Rectangle* Sprite::getClip() {
    if (clip) clip->addRef();
    return clip;
}

void Sprite::setClip2(const Rectangle* r) {
    if (!r) {
        if (clip2) clip2->release();
        clip2 = nullptr;
    } else if (clip2) {
        *clip2 = *r;
    } else {
        clip2 = new Rectangle(*r);
    }
}

void Sprite::setImage(Image* img) {
    repaint();
    if (img) img->addRef();
    // A null image leaves a size of 0 by 0.
    width = img ? img->getWidth() : 0;
    height = img ? img->getHeight() : 0;
    if (image) image->release();
    image = img;
    repaint();
}

bool Sprite::edgeScan(int& sx, int& sy, char side, int threshold) {
    if (!image) return false;
    const std::uint32_t* px = image->getPixels();
    if (!px) return false;
    // The stride is in bytes; dividing by 4 gives pixels per row for 32-bit pixels.
    const int w = image->getWidth(), h = image->getHeight(), stride = image->getStride() / 4;
    // The threshold is clamped to 0..255: 300 becomes 255 and -5 becomes 0.
    const std::uint32_t thr = static_cast<std::uint32_t>(threshold < 0 ? 0 : threshold > 255 ? 255 : threshold);
    auto hit = [&](int col, int row) { return (px[static_cast<long>(row) * stride + col] >> 24) >= thr; };
    if (side == 'T' || side == 'B') {
        // The screen x picks the image column; the scan runs down from the top row or up from the
        // bottom row.
        const int col = sx - x;
        if (col < 0 || col >= w) return false;
        for (int i = 0; i < h; ++i) {
            const int row = side == 'T' ? i : h - 1 - i;
            if (hit(col, row)) {
                sy = y + row;
                return true;
            }
        }
        return false;
    }
    if (side == 'L' || side == 'R') {
        const int row = sy - y;
        if (row < 0 || row >= h) return false;
        for (int i = 0; i < w; ++i) {
            const int col = side == 'L' ? i : w - 1 - i;
            if (hit(col, row)) {
                sx = x + col;
                return true;
            }
        }
    }
    return false;
}

bool Sprite::opaqueAt(Image* img, int ix, int iy) {
    if (!img || ix < 0 || iy < 0 || ix >= img->getWidth() || iy >= img->getHeight()) return false;
    const std::uint32_t* px = img->getPixels();
    if (!px) return false;
    // The top byte of each pixel is its alpha.
    return (px[static_cast<long>(iy) * (img->getStride() / 4) + ix] >> 24) != 0;
}

bool Sprite::containsOpaque(int px, int py) {
    // Without an image, the test falls back to the last computed bounds.
    if (!image) return contains(px, py);
    return opaqueAt(image, px - x, py - y);
}

void Sprite::setColour(int alpha, int red, int green, int blue) {
    if (!colour) colour = new FancyHelper();
    // repaint is called only when setModulation reports a change.
    if (colour->setModulation(alpha, red, green, blue)) repaint();
}

void Sprite::setColourQuiet(int alpha, int red, int green, int blue) {
    if (!colour) colour = new FancyHelper();
    colour->setModulation(alpha, red, green, blue);
}

int Sprite::getAlpha() { return colour ? colour->alphaMod : 128; }
int Sprite::getRed() const { return colour ? colour->redMod : 128; }
int Sprite::getGreen() const { return colour ? colour->greenMod : 128; }
int Sprite::getBlue() const { return colour ? colour->blueMod : 128; }

void Sprite::unloadImage() {
    // A nameless image could never get its pixels back.
    if (image && image->name().length() > 0) image->unload();
}

void Sprite::reloadImage() {
    if (image && !image->hasPixels()) image->reload();
}

void Sprite::prefetchImage() { PictureDecoder::shared().prefetch(image); }

void Sprite::addDirty(const Rectangle& r) {
    // A sprite that is not dirty starts from an empty rectangle, so an area from an earlier tick
    // is not carried over.
    if (!dirty) dirtyRect = Rectangle();
    unite(dirtyRect, r);
    dirty = true;
}

void Sprite::repaint() {
    if (!visible) return;
    const Rectangle b = getBounds();
    // Bounds that end at or before 0 on either axis are skipped: x -20 with width 20 ends at 0.
    if (b.isEmpty() || b.x + b.width <= 0 || b.y + b.height <= 0) return;
    addDirty(b);
}
