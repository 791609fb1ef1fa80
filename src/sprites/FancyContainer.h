// A sprite that owns child sprites placed relative to its top-left corner
// and drawn in list order, and that fades in and out as a whole.
//
// While a fade runs the children are painted once into an off-screen fade
// picture of the container's size (redrawn when a child changes) and the
// picture is drawn with the container's alpha; otherwise the children are
// painted straight onto the screen. A fade takes 7 ticks (alpha steps of 20).
//
// Virtual operations added after Sprite's, in this order:
//   resourcesLoaded, reloadChildImages, unloadChildImages, insertChild,
//   addChild, removeChild, setChildrenHeld, paintChildren.
#ifndef BRISKLANE_SPRITES_FANCYCONTAINER_H
#define BRISKLANE_SPRITES_FANCYCONTAINER_H

#include "lang/Vector.h"
#include "sprites/Sprite.h"

class DataLoader;

class FancyContainer : public Sprite {
    LANG_CLASS(FancyContainer, Sprite)

    FancyContainer();
    ~FancyContainer() override;

    // Position and size from numbers 0..3.
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // The fade picture while fading, else the children, clipped to the
    // container.
    void paint(Graphics* g) override;
    // Fade step, own dirty area, then every child's update; the children's
    // areas are reported moved by (x, y) while the container is shown.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // Passed on to every child; the container keeps only its own alpha.
    void setColour(int alpha, int red, int green, int blue) override;

    // Called by the resource loader with the finished nested loader after it
    // added the nested list's sprites as children. Nothing here.
    virtual void resourcesLoaded(DataLoader* loader) { (void)loader; }
    // Images of the children (and of nested containers' children).
    virtual void reloadChildImages();
    virtual void unloadChildImages();
    // Starts decoding the children's images in the background (prefetchImage).
    void prefetchChildImages();
    // Placed just after `after`, or first when `after` is null or no child.
    virtual void insertChild(Sprite* child, Sprite* after);
    // Appended on top.
    virtual void addChild(Sprite* child);
    virtual void removeChild(Sprite* child);
    // Holds or resumes every animated child.
    virtual void setChildrenHeld(bool held);
    // Paints the visible children whose bounds meet `area` (container
    // coordinates) onto g, whose origin is the container's top-left corner.
    virtual void paintChildren(Graphics* g, const lang::Rectangle& area);

    // Starts a fade-in (from alpha 0 unless a fade-out is under way).
    void open();
    // Starts a fade-out (from alpha 128 unless a fade-in is under way); the
    // container hides itself when it ends.
    void close();
    bool isOpening() const { return opening; }
    bool isClosing() const { return closing; }
    int getFadeStep() const { return fadeStep; }

    // The children (borrowed); lock it around loops.
    lang::Vector* getChildren() const { return children; }
    int getChildCount() const { return children->size(); }
    // Child i with an added reference, or null.
    Sprite* getChildAt(int i);
    // The fade picture, null until the first fade paint (borrowed).
    Image* getFadeImage() const { return fadeImage; }
    // Part of the fade picture still to be redrawn (container coordinates).
    const lang::Region& getFadeRegion() const { return fadeRegion; }

protected:
    // Marks the whole container in the fade region and repaints it.
    void markWhole();
    // Reports a child's area (container coordinates) as changed.
    void childChanged(const lang::Rectangle& r);
    void releaseFadeImage();
    void setOwnAlpha(int alpha) { Sprite::setColourQuiet(alpha, getRed(), getGreen(), getBlue()); }

    lang::Vector* children;
    bool opening = false;
    bool closing = false;
    int fadeStep = 20;
    Image* fadeImage = nullptr;
    lang::Region fadeRegion;
};

#endif
