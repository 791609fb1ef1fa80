// Drawing surfaces.
//
// A Graphics has a current colour, font, translation, clip and composite mode
// (0 normal, 1 additive). GraphicsW draws through a drawing context (CDC) onto
// a plain 0xAARRGGBB pixel buffer, such as the window surface the main thread
// presents; GraphicsI draws into an Image in software with the blends of
// FancyHelper. Text, ovals and polygons go through the platform layer into the
// same pixels.
//
// Coordinates passed to every operation are before translation; rectangles are
// x, y, width, height. A Graphics belongs to the thread that made it.
#ifndef BRISKLANE_MEDIA_GRAPHICS_H
#define BRISKLANE_MEDIA_GRAPHICS_H

#include <cstdint>
#include <vector>

#include "lang/Color.h"
#include "lang/Object.h"
#include "lang/Point.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "lang/String.h"

class FancyHelper;
class Font;
class Image;

// A drawing context: the pixel buffer that platform drawing writes into
// (absent for the screen context, which only measures text). The clip a
// context applies belongs to each Graphics on it, so a copy made by create()
// can narrow its clip without narrowing the one it came from.
class CDC : public lang::Object {
    LANG_CLASS(CDC, lang::Object)

    CDC() = default;
    CDC(std::uint32_t* pixels, int width, int height, int stride)
        : pixels_(pixels), width_(width), height_(height), stride_(stride) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    std::uint32_t* getPixels() const { return pixels_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getStride() const { return stride_; }  // in pixels
    // Re-points the context at other pixels.
    void setPixels(std::uint32_t* pixels, int width, int height, int stride) {
        pixels_ = pixels;
        width_ = width;
        height_ = height;
        stride_ = stride;
    }

    bool fontSelected = false;

private:
    std::uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

// The screen's context: no pixels of its own; used to measure text.
class CMainDC : public CDC {
    LANG_CLASS(CMainDC, CDC)
    CMainDC() = default;
};

// The context of a window surface being repainted.
class CPaintDC : public CDC {
    LANG_CLASS(CPaintDC, CDC)
    CPaintDC(std::uint32_t* pixels, int width, int height, int stride) : CDC(pixels, width, height, stride) {}
};

// A borrowed context: its owner keeps the pixels.
class CTempDC : public CDC {
    LANG_CLASS(CTempDC, CDC)
    CTempDC(std::uint32_t* pixels, int width, int height, int stride) : CDC(pixels, width, height, stride) {}
};

class Graphics : public lang::Object {
    LANG_CLASS(Graphics, lang::Object)

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics() override;

    // The process-wide lock taken by dispose and destruction.
    static lang::Object& drawingLock();

    // --- virtual operations ---
    virtual bool drawImage(Image* image, int x, int y) = 0;
    virtual bool drawShadow(Image* image, int x, int y) = 0;
    virtual void drawPixel(int x, int y) = 0;
    virtual void drawPixel(int x, int y, const lang::Color& colour) = 0;
    virtual int getPixel(int x, int y) = 0;
    virtual int setMode(int mode);
    virtual void clipRect(const lang::Rectangle& r) = 0;
    virtual void excludeClipRect(const lang::Rectangle& r) = 0;
    virtual void setClip(const lang::Region* region) = 0;
    virtual lang::Region getClip() = 0;
    virtual lang::Rectangle getClipBounds() = 0;
    virtual Graphics* create() = 0;
    virtual void dispose();
    virtual void fillOval(const lang::Rectangle& r);
    virtual void fillRect(const lang::Rectangle& r) = 0;
    virtual void fillRect(const lang::Rectangle& r, const lang::Color& colour) = 0;
    virtual void setColor(const lang::Color& colour) { color = colour; }
    virtual void drawString(const lang::String& text, int x, int y);
    virtual void drawChars(const char* chars, int offset, int count, int x, int y);
    virtual void drawLine(int x1, int y1, int x2, int y2);
    // Polygons as parallel coordinate arrays of count points.
    virtual void drawPolygon(const int* xPoints, const int* yPoints, int count);
    virtual void fillPolygon(const int* xPoints, const int* yPoints, int count);
    virtual void drawString(const lang::String& text, const lang::Rectangle& r);
    virtual void setFont(Font* font);
    // points: count (x, y) pairs, the control points of a Bezier curve.
    virtual void drawCurve(const int* points, int count, int x, int y, double scale);
    virtual void fillCurve(const int* points, int count, double scale);
    virtual void getTranslation(int& x, int& y) const {
        x = translateX;
        y = translateY;
    }
    virtual void translate(int dx, int dy) {
        translateX += dx;
        translateY += dy;
    }
    virtual CDC* getScratchDC();
    virtual CDC* getDC();
    virtual FancyHelper* getFancyHelper() { return nullptr; }
    virtual void prepare() {}

    // --- helpers ---
    const lang::Color& getColor() const { return color; }
    Font* getFont() const { return font; }
    int getMode() const { return mode; }

    // The polyline of drawCurve in target coordinates (translation included).
    static std::vector<lang::Point> curvePoints(const int* points, int count, int x, int y, double scale, int tx,
                                                int ty);

protected:
    Graphics() = default;
    // Takes a reference to the context.
    void attach(CDC* context);
    // Lets go of the context and forgets its clip.
    void detach();

    // The context's clip as this surface sees it (none: the whole buffer),
    // only the parts inside `within` when one is given.
    std::vector<lang::Rectangle> contextClipRects(const lang::Rectangle* within = nullptr) const;
    void intersectContextClip(const lang::Rectangle& r);
    void excludeContextClip(const lang::Rectangle& r);
    void selectContextClip(const lang::Region* region);
    bool hasContextClip = false;
    std::vector<lang::Rectangle> contextClip;
    // Text, shapes: the font to draw with (the default one when none is set).
    Font* textFont();

    lang::Color color{0xFF000000u};
    CDC* dc = nullptr;
    int savedState = 0;
    void* palette = nullptr;
    void* scratchPreviousBitmap = nullptr;
    Font* font = nullptr;
    CDC* scratchDC = nullptr;
    int scratchSavedState = 0;
    int translateX = 0;
    int translateY = 0;
    int mode = 0;
};

// Draws through a context onto a pixel buffer.
class GraphicsW : public Graphics {
    LANG_CLASS(GraphicsW, Graphics)

    // On an existing context (a reference is added).
    explicit GraphicsW(CDC* context);
    // On a window surface: a plain pixel buffer owned by the caller.
    GraphicsW(std::uint32_t* pixels, int width, int height, int stride);

    bool drawImage(Image* image, int x, int y) override;
    bool drawShadow(Image* image, int x, int y) override;
    void drawPixel(int x, int y) override;
    void drawPixel(int x, int y, const lang::Color& colour) override;
    int getPixel(int x, int y) override;
    void clipRect(const lang::Rectangle& r) override;
    void excludeClipRect(const lang::Rectangle& r) override;
    void setClip(const lang::Region* region) override;
    lang::Region getClip() override;
    lang::Rectangle getClipBounds() override;
    Graphics* create() override;
    void fillRect(const lang::Rectangle& r) override;
    void fillRect(const lang::Rectangle& r, const lang::Color& colour) override;

protected:
    GraphicsW() = default;
};

// Draws into an Image in software.
class GraphicsI : public GraphicsW {
    LANG_CLASS(GraphicsI, GraphicsW)

    // On the image, with a FancyHelper of its own or the one given (shared).
    explicit GraphicsI(Image* image, FancyHelper* fancy = nullptr);
    ~GraphicsI() override;

    bool drawImage(Image* image, int x, int y) override;
    bool drawShadow(Image* image, int x, int y) override;
    void drawPixel(int x, int y) override;
    void drawPixel(int x, int y, const lang::Color& colour) override;
    int getPixel(int x, int y) override;
    void clipRect(const lang::Rectangle& r) override;
    void excludeClipRect(const lang::Rectangle& r) override;
    void setClip(const lang::Region* region) override;
    lang::Region getClip() override;
    lang::Rectangle getClipBounds() override;
    Graphics* create() override;
    void fillRect(const lang::Rectangle& r) override;
    void fillRect(const lang::Rectangle& r, const lang::Color& colour) override;
    FancyHelper* getFancyHelper() override;
    void prepare() override;

    virtual Image* getImage() const { return image; }
    const lang::Rectangle& getClipRect() const { return clip; }

private:
    // The rectangles a software operation is clipped to, in image pixels,
    // only the parts inside `within` when one is given.
    std::vector<lang::Rectangle> softwareClip(const lang::Rectangle* within = nullptr);
    bool inClip(int x, int y) const;

    Image* image = nullptr;
    FancyHelper* fancy = nullptr;
    lang::Rectangle clip;
};

#endif
