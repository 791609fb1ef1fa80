// A picture: a block of 32-bit pixels with its size, an alpha flag and the
// name it was loaded from, so it can drop its pixels and reload them later.
//
// Pixel layout (shared by everything that touches pixels):
//   one uint32_t per pixel, 0xAARRGGBB (bytes B, G, R, A in memory),
//   rows top-down and packed: stride = width * 4 bytes, pixel (x, y) is
//   getPixels()[y * getWidth() + x]. Alpha 255 is opaque, 0 transparent.
//   Colours are not premultiplied.
//
// Names: "+item" is an item of the data pack, anything else a loose file.
// "colour|mask" loads the colour image and takes its alpha from the mask:
// alpha = 255 - blue byte of the mask pixel, the mask tiled from the top left.
//
// Loading never throws: an image that cannot be decoded has no pixels and
// loadFailed() is true; getPixels() then returns null without retrying.
//
// Deferred pictures (Image::deferred) know their size at once and decode on
// first use, or earlier when decodeDeferred() is called from another thread:
// every accessor of the pixels or the alpha flag finishes a pending decode
// first, so a deferred picture reads exactly like one decoded at once.
//
// Ownership follows the object model: new Image(...) has count 1; release()
// destroys. Apart from the deferred decode, Image takes no locks of its own:
// callers keep drawing and unload() apart (sprite and canvas locks).
#ifndef BRISKLANE_MEDIA_IMAGE_H
#define BRISKLANE_MEDIA_IMAGE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lang/Object.h"
#include "lang/String.h"

class GraphicsI;

class Image : public lang::Object {
    LANG_CLASS(Image, lang::Object)

    // Stores the name and loads it.
    explicit Image(const lang::String& name);
    explicit Image(const char* name);
    // Decodes GIF, PNG or JPEG bytes; the name stays empty (cannot reload).
    Image(const void* bytes, int length);
    // A blank image of width x height. fill == 1 clears to 0 (transparent
    // black); other values leave the pixels for the caller to overwrite.
    // inBitmap marks the image as a drawing target of the platform layer.
    Image(int width, int height, int fill, bool inBitmap = false);
    ~Image() override;
    // A PNG picture (with or without a mask) whose pixels are decoded when
    // first asked for; only its header is read now. Other formats, and
    // pictures that cannot be read, load at once as Image(name) does.
    static Image* deferred(const lang::String& name);

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // --- virtual operations ---
    // A new drawing surface on this image (owned by the caller). Defined
    // with GraphicsI.
    virtual GraphicsI* getGraphics();
    virtual int getStride() const { return width_ * 4; }
    // Loads the pixels first if they are absent; may still return null.
    virtual std::uint32_t* getPixels();
    virtual lang::String getName() const;
    // A copy with the same size, pixels, alpha flag and name (owned).
    virtual Image* clone();

    // --- loading ---
    // Loads the named pixels when they are absent, the name is not empty and
    // no earlier attempt failed.
    void load();
    // Drops the pixels (and the alpha flag); the name stays, so getPixels()
    // reloads them.
    void unload();
    // unload() then load(), forgetting an earlier failure.
    void reload();
    // Replaces the contents with the decoded bytes; on failure the image has
    // no pixels and loadFailed() is true. Fewer than 7 bytes never decode.
    bool decode(const void* bytes, int length);
    // True while a deferred picture is not decoded yet.
    bool isDeferred() const { return deferred_.load(std::memory_order_acquire); }
    // Decodes a deferred picture now; nothing otherwise. Any thread: a reader
    // on another thread waits for this picture or finds it done.
    void decodeDeferred();
    // Makes a named PNG picture without pixels deferred again (its bytes are
    // read now, decoded by decodeDeferred() or on first use). False, and
    // nothing changed, when it has pixels, is already deferred, or is not a
    // named PNG picture that can be read.
    bool redefer();

    // --- masks ---
    // alpha = 255 - mask blue, mask tiled; sets hasAlpha when pixels exist.
    void applyMask(Image* mask);
    // Records the mask's name after "|" in our name, then applyMask().
    void setMask(Image* mask);

    // --- state ---
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The pixels without loading (null when absent). Handing out a writable
    // pointer marks the additive form out of date.
    std::uint32_t* pixelData() const {
        settle();
        addedStale_ = true;
        return pixels_;
    }
    // The pixels for reading only, without loading (null when absent).
    const std::uint32_t* pixelsToRead() const {
        settle();
        return pixels_;
    }
    // The pixels in their additive form (pixel::makeAdditiveForm), built on
    // first use and again after a writable pointer to the pixels was handed
    // out; null without pixels. Released with the pixels.
    const std::uint32_t* additiveForm();
    bool hasPixels() const {
        settle();
        return pixels_ != nullptr;
    }
    bool hasAlpha() const {
        settle();
        return hasAlpha_;
    }
    void setHasAlpha(bool value);
    bool loadFailed() const { return loadFailed_; }
    const lang::String& name() const { return name_; }

    // Sets the pixels of the rectangle, clipped to the image, to 0.
    void clearRect(int x, int y, int width, int height);

    // Marks the image as a target that the platform layer draws into (text,
    // shapes). Pixels stay where they are, in our own memory.
    void toDIB() { inBitmap_ = true; }
    bool isInBitmap() const { return inBitmap_; }

private:
    Image() = default;
    // Finishes a pending deferred decode (the pixels are logically there).
    void settle() const {
        if (isDeferred()) const_cast<Image*>(this)->decodeDeferred();
    }
    void reset();
    void dropDeferred();
    void dropAdditiveForm();
    // alpha = 255 - mask blue over width x height pixels, the mask tiled;
    // false (nothing changed) without pixels or mask pixels.
    static bool maskPixels(std::uint32_t* pixels, int width, int height, Image* mask);
    bool loadOne(const char* name, std::size_t length);

    std::uint32_t* pixels_ = nullptr;
    std::uint32_t* added_ = nullptr;
    // Set from whichever thread asks for a writable pointer.
    mutable std::atomic<bool> addedStale_{true};
    int height_ = 0;
    int width_ = 0;
    bool hasAlpha_ = false;
    bool loadFailed_ = false;
    bool inBitmap_ = false;
    lang::String name_;
    // A deferred picture's encoded colour bytes, kept until it is decoded.
    std::vector<std::uint8_t> encoded_;
    std::atomic<bool> deferred_{false};
    std::mutex decodeMutex_;
};

#endif
