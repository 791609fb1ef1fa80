// A positioned picture: image, optional clip rectangles, visibility, colour
// modulation and the rectangle it needs repainted.
//
// Changes call repaint(), which only grows the sprite's dirty rectangle; the
// canvas collects those rectangles through update() once per tick and then
// paints every shown sprite whose bounds meet the changed area.
#ifndef BRISKLANE_SPRITES_SPRITE_H
#define BRISKLANE_SPRITES_SPRITE_H

#include "sprites/SpriteBase.h"

class FancyHelper;

class Sprite : public SpriteBase {
    LANG_CLASS(Sprite, SpriteBase)

    Sprite() = default;
    ~Sprite() override;

    // One image: setImage; two or more: the first with the second as its
    // alpha mask. Then setLocation(numbers[0], numbers[1]).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Draws the image at (x, y) through the clips with the colour modulation.
    void paint(Graphics* g) override;
    void drawBounds(Graphics* g, const lang::Color& colour) override;
    // shown = visible; hands over the dirty rectangle.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    void setLocation(int x, int y) override;
    void setLocationQuiet(int x, int y) override;
    void moveBy(int dx, int dy) override;
    void setVisible(bool visible) override;
    // Inside the bounds as last computed by getBounds().
    bool contains(int x, int y) override;
    // (x, y, width, height) within the clip.
    lang::Rectangle getBounds() override;
    bool isVisible() override { return visible; }
    int getX() override { return x; }
    int getY() override { return y; }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    void setTag(int tag) override;
    Sprite* clone() override;
    void setClip(const lang::Rectangle* clip) override;
    lang::Rectangle* getClip() override;
    void setClip2(const lang::Rectangle* clip) override;
    bool isSolid() override { return true; }
    void reserved() override {}
    void setImage(Image* image) override;
    bool edgeScan(int& x, int& y, char side, int threshold) override;
    bool containsOpaque(int x, int y) override;
    void setColour(int alpha, int red, int green, int blue) override;
    void setColourQuiet(int alpha, int red, int green, int blue) override;
    // 128 when no colour was set.
    int getAlpha() override;
    // Frees the pixels of a named image (one that can reload them).
    void unloadImage() override;
    void reloadImage() override;
    // Starts decoding a named image that has no pixels on the picture
    // decoder's thread (PictureDecoder::prefetch).
    void prefetchImage();
    void addDirty(const lang::Rectangle& rect) override;
    void repaint() override;

    // --- plain accessors ---
    Image* getImage() const { return image; }
    int getTag() const { return tag; }
    bool isShown() const { return shown; }
    bool isDirty() const { return dirty; }
    const lang::Rectangle& getDirtyRect() const { return dirtyRect; }
    const lang::Rectangle* getClip2() const { return clip2; }
    // The colour modulators (128 each when none was set).
    int getRed() const;
    int getGreen() const;
    int getBlue() const;
    bool hasColour() const { return colour != nullptr; }

    // Paints img at (px, py) through clip, clip2 and extraClip (when given)
    // with the sprite's colour modulation; alpha >= 0 (0..128) is applied on
    // top of the sprite's own alpha. For subclasses and helpers that draw
    // several pictures.
    void drawImageAt(Graphics* g, Image* img, int px, int py, const lang::Rectangle* extraClip, int alpha = -1);

protected:
    // A child graphics clipped to clip, clip2 and extra (when given), or g
    // itself (borrowed) when there is nothing to clip. *made tells which.
    Graphics* clippedGraphics(Graphics* g, const lang::Rectangle* extra, bool* made);
    // Copies what clone() copies into a fresh sprite.
    void copyInto(Sprite* other) const;
    // Pixel of img at (ix, iy) has non-zero alpha (false outside).
    static bool opaqueAt(Image* img, int ix, int iy);

    Image* image = nullptr;
    lang::Rectangle* clip = nullptr;
    lang::Rectangle* clip2 = nullptr;
    int x = 0;
    int y = 0;
    int tag = 0;
    int width = 0;
    int height = 0;
    lang::Rectangle bounds;
    FancyHelper* colour = nullptr;
    bool shown = false;
    bool visible = true;
    bool dirty = false;
    lang::Rectangle dirtyRect;
};

// Makes sure every creatable sprite class of the toolkit is registered with
// lang::Class (call once from the program or a test; cheap to repeat).
// Returns the number of class names registered by the toolkit.
int registerSpriteClasses();

#endif
