// The root of every sprite: a name plus the table of sprite operations.
//
// Virtual operations after Object's, in this order (Sprite implements them):
//   init, paint, drawBounds, onTimer, update, setLocation, setLocationQuiet,
//   moveBy, setVisible, contains, getBounds, isVisible, getX, getY, getWidth,
//   getHeight, setTag, clone, setClip, getClip, setClip2, isSolid, reserved,
//   setImage, edgeScan, containsOpaque, setColour, setColourQuiet, getAlpha,
//   unloadImage, reloadImage, addDirty, repaint.
#ifndef BRISKLANE_SPRITES_SPRITEBASE_H
#define BRISKLANE_SPRITES_SPRITEBASE_H

#include "lang/Color.h"
#include "lang/IntArray.h"
#include "lang/Object.h"
#include "lang/ObjectArray.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "lang/String.h"

class Graphics;
class Image;
class Sprite;

class SpriteBase : public lang::Object {
    LANG_CLASS(SpriteBase, lang::Object)

    SpriteBase() = default;
    SpriteBase(const SpriteBase&) = delete;
    SpriteBase& operator=(const SpriteBase&) = delete;

    // Set up from a resource-list entry: its images (an ImageArray; slots may
    // be null) and its numbers. Either may be null.
    virtual void init(lang::ObjectArray* images, lang::IntArray* numbers) = 0;
    virtual void paint(Graphics* g) = 0;
    virtual void drawBounds(Graphics* g, const lang::Color& colour) = 0;
    // A delayed call from the canvas's timer list.
    virtual void onTimer(lang::Object* subject, const lang::String& command) {
        (void)subject;
        (void)command;
    }
    // Per-tick work. Reports a change by adding the area to repaint to region
    // (when given) and to area, and returning true.
    virtual bool update(int tick, lang::Rectangle& area, lang::Region* region) {
        (void)tick;
        (void)area;
        (void)region;
        return false;
    }
    virtual void setLocation(int x, int y) = 0;
    virtual void setLocationQuiet(int x, int y) = 0;
    virtual void moveBy(int dx, int dy) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool contains(int x, int y) = 0;
    virtual lang::Rectangle getBounds() = 0;
    virtual bool isVisible() = 0;
    virtual int getX() = 0;
    virtual int getY() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual void setTag(int tag) = 0;
    // A new sprite of the same class (count 1, owned by the caller).
    virtual Sprite* clone() = 0;
    // Copies the rectangle in; null removes the clip.
    virtual void setClip(const lang::Rectangle* clip) = 0;
    // The clip with a reference added for the caller, or null.
    virtual lang::Rectangle* getClip() = 0;
    virtual void setClip2(const lang::Rectangle* clip) = 0;
    virtual bool isSolid() = 0;
    virtual void reserved() = 0;
    virtual void setImage(Image* image) = 0;
    // Walks the image from one side ('T', 'B', 'L', 'R') along the column of
    // x or the row of y (screen coordinates) to the first pixel with alpha >=
    // threshold; stores its screen y ('T', 'B') or x ('L', 'R').
    virtual bool edgeScan(int& x, int& y, char side, int threshold) = 0;
    virtual bool containsOpaque(int x, int y) = 0;
    virtual void setColour(int alpha, int red, int green, int blue) = 0;
    virtual void setColourQuiet(int alpha, int red, int green, int blue) = 0;
    virtual int getAlpha() = 0;
    virtual void unloadImage() = 0;
    virtual void reloadImage() = 0;
    virtual void addDirty(const lang::Rectangle& rect) = 0;
    virtual void repaint() = 0;

    const lang::String& getName() const { return name; }
    void setName(const lang::String& n) { name = n; }

protected:
    lang::String name;
};

#endif
