/*
 * Keeps child sprites in a locked vector and forwards updates, colours and image loading to them.
 * Children are painted either straight onto the screen or, during a fade, through one off-screen
 * picture. open and close set the fade flags. update then steps the alpha by fadeStep each tick
 * and gathers each child's changed area into fadeRegion. While the container is shown, that area
 * also goes into the caller's area, moved into parent coordinates. paint rebuilds the fade picture
 * whenever fadeRegion is not empty.
 */
#include "sprites/FancyContainer.h"

#include "media/Graphics.h"
#include "media/Image.h"
#include "sprites/AnimateSprite.h"

using lang::Rectangle;

namespace {

// Missing entries, or a null array, give the fallback.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Largest side of a fade picture: a damaged size cannot ask for more.
constexpr int kMaxFadeSide = 4096;

// An empty accumulator takes r as it is. An empty r leaves it unchanged.
void unite(Rectangle& acc, const Rectangle& r) {
    if (acc.isEmpty()) acc = r;
    else if (!r.isEmpty()) acc.unionWith(r);
}

}  // namespace

FancyContainer::FancyContainer() : children(new lang::Vector(10)) {}

FancyContainer::~FancyContainer() {
    releaseFadeImage();
    children->release();
}

void FancyContainer::init(lang::ObjectArray*, lang::IntArray* numbers) {
    setLocation(numberAt(numbers, 0), numberAt(numbers, 1));
    const int w = numberAt(numbers, 2), h = numberAt(numbers, 3);
    // Repainting before and after the resize marks both the old and the new area as dirty.
    repaint();
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    repaint();
}

Sprite* FancyContainer::getChildAt(int i) {
    // The returned child has an added reference, which the caller must release.
    lang::Synchronized guard(children, true);
    if (i < 0 || i >= children->size()) return nullptr;
    Sprite* s = children->getAs<Sprite>(i);
    if (s) s->addRef();
    return s;
}

void FancyContainer::releaseFadeImage() {
    if (fadeImage) fadeImage->release();
    fadeImage = nullptr;
}

void FancyContainer::markWhole() {
    fadeRegion.clear();
    fadeRegion.addRect(0, 0, width, height);
    repaint();
}

// Only the part inside the container counts. It is kept for the fade picture and reported dirty in
// parent coordinates.
void FancyContainer::childChanged(const Rectangle& r) {
    Rectangle local = r;
    local.intersectWith(Rectangle(0, 0, width, height));
    if (local.isEmpty()) return;
    fadeRegion.addRect(local);
    // Example: container at (100, 50) and child area (10, 10, 20, 20) give a dirty rectangle of
    // (110, 60, 20, 20).
    addDirty(Rectangle(local.x + x, local.y + y, local.width, local.height));
}

void FancyContainer::open() {
    if (opening) return;
    // A fade-in that reverses a running fade-out continues from the current alpha instead of
    // jumping to 0.
    if (!closing) setOwnAlpha(0);
    closing = false;
    opening = true;
    setVisible(true);
    markWhole();
}

void FancyContainer::close() {
    if (closing) return;
    // Likewise, a fade-out that reverses a fade-in starts from the alpha it has reached.
    if (!opening) setOwnAlpha(128);
    opening = false;
    closing = true;
    setVisible(true);
    markWhole();
}

bool FancyContainer::update(int tick, Rectangle& area, lang::Region* region) {
    if (opening) {
        // With step 20 the alpha runs 20, 40 … 120, then reaches 128 on the seventh tick.
        const int a = getAlpha() + fadeStep;
        if (a < 128) {
            setOwnAlpha(a);
        } else {
            setOwnAlpha(128);
            opening = false;
        }
        repaint();
    } else if (closing) {
        // From 128 the alpha runs 108 … 8; the seventh tick would go below zero, so it hides
        // instead.
        const int a = getAlpha() - fadeStep;
        if (a > 0) {
            setOwnAlpha(a);
            repaint();
        } else {
            setVisible(false);
            closing = false;
        }
    }
    bool changed = Sprite::update(tick, area, region);

    const Rectangle whole(0, 0, width, height);
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* child = children->getAs<Sprite>(i);
        if (!child) continue;
        Rectangle r;
        // Each child reports its own area in container coordinates; no region is passed down.
        if (!child->update(tick, r, nullptr)) continue;
        changed = true;
        r.intersectWith(whole);
        if (r.isEmpty()) continue;
        // Changes are recorded for the fade picture even while hidden, so the next fade paint
        // redraws them.
        fadeRegion.addRect(r);
        if (shown) {
            const Rectangle moved(r.x + x, r.y + y, r.width, r.height);
            if (region) region->addRect(moved);
            unite(area, moved);
        }
    }
    return changed;
}

void FancyContainer::paint(Graphics* g) {
    if (!g || !shown || width <= 0 || height <= 0) return;
    if (opening || closing) {
        if (!fadeImage) {
            const int w = width < kMaxFadeSide ? width : kMaxFadeSide;
            const int h = height < kMaxFadeSide ? height : kMaxFadeSide;
            // The picture is made lazily on the first fade paint, and the whole container is
            // marked for drawing into it.
            fadeImage = new Image(w, h, 1);
            fadeImage->setHasAlpha(true);
            fadeRegion.clear();
            fadeRegion.addRect(0, 0, width, height);
        }
        // Any change redraws the whole picture, not just the changed part, and then empties the
        // region.
        if (!fadeRegion.isEmpty() && fadeImage->pixelData()) {
            fadeImage->clearRect(0, 0, fadeImage->getWidth(), fadeImage->getHeight());
            fadeRegion.clear();
            fadeRegion.addRect(0, 0, width, height);
            GraphicsI* gi = new GraphicsI(fadeImage);
            paintChildren(gi, Rectangle(0, 0, width, height));
            gi->dispose();
            gi->release();
            fadeRegion.clear();
        }
        // The picture is drawn at the container's position; the fade is then finished for this
        // paint.
        drawImageAt(g, fadeImage, x, y, nullptr);
        return;
    }
    Graphics* c = g->create();
    c->clipRect(Rectangle(x, y, width, height));
    int tx = 0, ty = 0;
    c->getTranslation(tx, ty);
    // The clip bounds are turned into container coordinates. Example: container at (100, 50), no
    // translation, clip starting at (120, 60) gives an area starting at (20, 10).
    Rectangle area = c->getClipBounds();
    area.x -= tx + x;
    area.y -= ty + y;
    // After this, children paint with their own positions, relative to the container's top-left
    // corner.
    c->translate(x, y);
    paintChildren(c, area);
    c->dispose();
    c->release();
}

void FancyContainer::paintChildren(Graphics* g, const Rectangle& area) {
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* child = children->getAs<Sprite>(i);
        if (!child || !child->isVisible()) continue;
        // Children outside the area being painted are skipped.
        if (!child->getBounds().intersects(area)) continue;
        child->paint(g);
    }
}

void FancyContainer::setColour(int alpha, int red, int green, int blue) {
    // The container's own alpha is left alone, so a running fade keeps its value.
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i)
        if (Sprite* child = children->getAs<Sprite>(i)) child->setColour(alpha, red, green, blue);
}

namespace {

// Each child sprite gets `leaf`, each child container `branch` (which walks
// its own children), under the list's monitor.
void forEachChildImage(lang::Vector* children, void (Sprite::*leaf)(), void (FancyContainer::*branch)()) {
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* child = children->getAs<Sprite>(i);
        if (!child) continue;
        // Nested containers walk their own children rather than getting the sprite operation
        // themselves.
        if (child->isInstanceOf("FancyContainer")) (static_cast<FancyContainer*>(child)->*branch)();
        else (child->*leaf)();
    }
}

}  // namespace

void FancyContainer::reloadChildImages() {
    forEachChildImage(children, &Sprite::reloadImage, &FancyContainer::reloadChildImages);
}

void FancyContainer::unloadChildImages() {
    forEachChildImage(children, &Sprite::unloadImage, &FancyContainer::unloadChildImages);
}

void FancyContainer::prefetchChildImages() {
    forEachChildImage(children, &Sprite::prefetchImage, &FancyContainer::prefetchChildImages);
}

void FancyContainer::insertChild(Sprite* child, Sprite* after) {
    if (!child || child == this) return;
    {
        lang::Synchronized guard(children, true);
        // An `after` that is not in the list gives index -1 + 1, so the child is placed first.
        const int at = after ? children->indexOf(after) + 1 : 0;
        children->insertElementAt(child, at);
    }
    if (child->isVisible()) childChanged(child->getBounds());
}

void FancyContainer::addChild(Sprite* child) {
    if (!child || child == this) return;
    children->addElement(child);
    if (child->isVisible()) childChanged(child->getBounds());
}

void FancyContainer::removeChild(Sprite* child) {
    if (!child) return;
    // The extra reference keeps the child alive until its bounds have been reported.
    child->addRef();
    bool removed = false;
    {
        lang::Synchronized guard(children, true);
        const int i = children->indexOf(child);
        if (i >= 0) {
            children->removeElementAt(i);
            removed = true;
        }
    }
    // Only a child that was really removed and visible marks its old area as changed.
    if (removed && child->isVisible()) childChanged(child->getBounds());
    child->release();
}

void FancyContainer::setChildrenHeld(bool held) {
    lang::Synchronized guard(children, true);
    for (int i = 0; i < children->size(); ++i) {
        Sprite* child = children->getAs<Sprite>(i);
        // Only direct animated children are held; nested containers are not walked.
        if (child && child->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(child)->setHeld(held);
    }
}
