/*
 * Turns a picture's name into pixels. The name is split at the first "|", and the colour part is
 * read through readImageSource and decoded by imagecodec::decodeAny; a mask part, if any, is
 * loaded as a second image whose blue bytes become the alpha. A deferred picture keeps only its
 * PNG bytes and header size, and decodeDeferred, under decodeMutex_, turns them into pixels when
 * load() or settle() first needs them. unload, reset and dropDeferred free the pixels, the encoded
 * bytes and the additive form but keep the name, so load() can rebuild them. The additive form is
 * a cache, marked stale whenever a writable pointer is handed out or pixels are cleared.
 */
#include "media/Image.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "media/ImageDecoder.h"
#include "media/ImageSource.h"
#include "media/PixelBlit.h"

// Image::getGraphics is defined with GraphicsI (Graphics.cpp).

Image::Image(const lang::String& name) : name_(name) { load(); }

// A null name becomes empty, and load() returns at once on an empty name, so the image has no
// pixels but loadFailed_ stays false.
Image::Image(const char* name) : name_(name ? name : "") { load(); }

// The name stays empty, so after unload() these pixels cannot be loaded again.
Image::Image(const void* bytes, int length) { decode(bytes, length); }

Image::Image(int width, int height, int fill, bool inBitmap) {
    // A rejected size leaves a 0 x 0 image with no pixels and loadFailed_ false.
    if (!imagecodec::sizeAllowed(width, height)) return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    pixels_ = new (std::nothrow) std::uint32_t[count];
    if (!pixels_) return;
    if (fill == 1) std::memset(pixels_, 0, count * 4);
    // The size is set only after the allocation succeeds, so a failed allocation also leaves 0 x
    // 0.
    width_ = width;
    height_ = height;
    inBitmap_ = inBitmap;
}

namespace {

// The encoded colour picture of a name ("colour|mask") and its size, when it
// is a PNG picture that can be read.
bool readPngOf(const lang::String& name, std::vector<std::uint8_t>& bytes, int& width, int& height) {
    const char* text = name.c_str();
    const char* bar = std::strchr(text, '|');
    // For "a.png|m.png" the colour part is "a.png"; a name with no bar is used whole.
    const std::string colour(text, bar ? std::size_t(bar - text) : std::strlen(text));
    return !colour.empty() && readImageSource(colour.c_str(), bytes) &&
        imagecodec::pngSize(bytes.data(), bytes.size(), width, height);
}

}  // namespace

Image* Image::deferred(const lang::String& name) {
    std::vector<std::uint8_t> bytes;
    int width = 0, height = 0;
    // A name that is not a readable PNG falls back to the loading constructor, which decodes at
    // once.
    if (!readPngOf(name, bytes, width, height)) return new Image(name);
    auto* image = new Image();
    image->name_ = name;
    image->width_ = width;
    image->height_ = height;
    image->encoded_ = std::move(bytes);
    // This is stored last with release order, so a thread whose acquire in isDeferred sees true
    // also sees the size and the encoded bytes.
    image->deferred_.store(true, std::memory_order_release);
    return image;
}

bool Image::redefer() {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    if (deferred_.load(std::memory_order_relaxed) || pixels_ || loadFailed_ || name_.length() == 0) return false;
    std::vector<std::uint8_t> bytes;
    int width = 0, height = 0;
    if (!readPngOf(name_, bytes, width, height)) return false;
    width_ = width;
    height_ = height;
    encoded_ = std::move(bytes);
    deferred_.store(true, std::memory_order_release);
    return true;
}

void Image::decodeDeferred() {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    // A second caller that was waiting on the mutex finds the flag already cleared and returns
    // without decoding twice.
    if (!deferred_.load(std::memory_order_relaxed)) return;
    imagecodec::DecodedImage decoded;
    // A decoded size that differs from the header counts as a failure, so the width and height
    // already handed out stay correct.
    const bool ok = imagecodec::decodeAny(encoded_.data(), encoded_.size(), decoded) && decoded.width == width_ &&
        decoded.height == height_;
    // Swapping with an empty vector frees the encoded bytes' capacity, whether or not the decode
    // succeeded.
    std::vector<std::uint8_t>().swap(encoded_);
    if (ok) {
        if (const char* bar = std::strchr(name_.c_str(), '|')) {
            auto* mask = new Image(bar + 1);
            if (maskPixels(decoded.pixels.get(), width_, height_, mask)) decoded.hasAlpha = true;
            mask->release();
        }
        pixels_ = decoded.pixels.release();
        hasAlpha_ = decoded.hasAlpha;
    } else {
        // Width and height keep the header's values, but there are no pixels, and loadFailed_
        // stops load() from retrying.
        loadFailed_ = true;
        std::fprintf(stderr, "brisklane: the picture \"%s\" is damaged\n", name_.c_str());
    }
    // Cleared only after pixels_ and hasAlpha_ are set, so readers that see false find the
    // finished state.
    deferred_.store(false, std::memory_order_release);
}

Image::~Image() {
    delete[] pixels_;
    delete[] added_;
}

void Image::dropAdditiveForm() {
    delete[] added_;
    added_ = nullptr;
    addedStale_ = true;
}

const std::uint32_t* Image::additiveForm() {
    load();
    if (!pixels_) return nullptr;
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    if (!added_) {
        added_ = new (std::nothrow) std::uint32_t[count];
        if (!added_) return nullptr;
        // A fresh buffer holds no data yet, so it is always filled below.
        addedStale_ = true;
    }
    if (addedStale_) {
        pixel::makeAdditiveForm(pixels_, count, added_);
        addedStale_ = false;
    }
    return added_;
}

void Image::dropDeferred() {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    std::vector<std::uint8_t>().swap(encoded_);
    deferred_.store(false, std::memory_order_release);
}

void Image::reset() {
    dropDeferred();
    dropAdditiveForm();
    delete[] pixels_;
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    hasAlpha_ = false;
    loadFailed_ = false;
    inBitmap_ = false;
}

std::uint32_t* Image::getPixels() {
    load();
    // Stale even when the caller only reads, because the pointer allows writes.
    addedStale_ = true;
    return pixels_;
}

lang::String Image::getName() const { return name_; }

Image* Image::clone() {
    load();
    auto* copy = new Image(width_, height_, 0, inBitmap_);
    if (pixels_ && copy->pixels_) std::memcpy(copy->pixels_, pixels_, std::size_t(width_) * std::size_t(height_) * 4);
    // The alpha flag is kept only when the copy actually got pixels.
    copy->hasAlpha_ = hasAlpha_ && copy->pixels_;
    copy->name_ = name_;
    return copy;
}

void Image::load() {
    // Finishing the deferred decode first means that a deferred picture returns below with its
    // pixels already set.
    if (isDeferred()) decodeDeferred();
    if (pixels_ || loadFailed_ || name_.length() == 0) return;
    const char* text = name_.c_str();
    const char* bar = std::strchr(text, '|');
    const std::size_t colourLength = bar ? std::size_t(bar - text) : std::strlen(text);
    // On failure loadFailed_ is already set, and the mask is not read.
    if (!loadOne(text, colourLength)) return;
    if (bar) {
        auto* mask = new Image(bar + 1);
        applyMask(mask);
        mask->release();
    }
}

bool Image::loadOne(const char* name, std::size_t length) {
    std::vector<std::uint8_t> bytes;
    const std::string part(name, length);
    if (!readImageSource(part.c_str(), bytes)) {
        // reset() clears loadFailed_, so the flag must be set after it.
        reset();
        loadFailed_ = true;
        return false;
    }
    return decode(bytes.data(), int(bytes.size()));
}

// Unlike reset(), this keeps the size and loadFailed_.
void Image::unload() {
    dropDeferred();
    dropAdditiveForm();
    delete[] pixels_;
    pixels_ = nullptr;
    hasAlpha_ = false;
    inBitmap_ = false;
}

void Image::reload() {
    unload();
    // Clearing the failure between unload() and load() lets a name that failed earlier be tried
    // again.
    loadFailed_ = false;
    load();
}

bool Image::decode(const void* bytes, int length) {
    reset();
    imagecodec::DecodedImage decoded;
    if (bytes && length >= 7 &&
        imagecodec::decodeAny(static_cast<const std::uint8_t*>(bytes), std::size_t(length), decoded)) {
        pixels_ = decoded.pixels.release();
        width_ = decoded.width;
        height_ = decoded.height;
        hasAlpha_ = decoded.hasAlpha;
        return true;
    }
    loadFailed_ = true;
    return false;
}

bool Image::maskPixels(std::uint32_t* pixels, int width, int height, Image* mask) {
    const std::uint32_t* maskPixels = mask ? mask->getPixels() : nullptr;
    if (!pixels || !maskPixels) return false;
    const int mw = mask->getWidth();
    const int mh = mask->getHeight();
    for (int y = 0; y < height; ++y) {
        // The mask is tiled. For a 2 x 2 mask over a 5 x 3 image, row 2 uses mask row 0, and
        // columns 0 to 4 use mask columns 0, 1, 0, 1, 0.
        const std::uint32_t* maskRow = maskPixels + std::size_t(y % mh) * mw;
        std::uint32_t* row = pixels + std::size_t(y) * width;
        for (int x = 0, mx = 0; x < width; ++x) {
            // The blue byte is the low byte of 0xAARRGGBB: mask blue 0 gives alpha 255 (opaque),
            // and blue 255 gives alpha 0.
            const std::uint32_t alpha = 255u - (maskRow[mx] & 0xFFu);
            row[x] = (row[x] & 0x00FFFFFFu) | alpha << 24;
            if (++mx == mw) mx = 0;
        }
    }
    return true;
}

void Image::applyMask(Image* mask) {
    if (!mask) return;
    // getPixels() loads the pixels if needed and marks the additive form stale, since the alpha is
    // about to change.
    std::uint32_t* pixels = getPixels();
    if (maskPixels(pixels, width_, height_, mask)) hasAlpha_ = true;
}

void Image::setMask(Image* mask) {
    if (!mask) return;
    const lang::String& maskName = mask->name();
    if (maskName.length() > 0) {
        // Any earlier mask part is replaced: "a|old" with a mask named "new" becomes "a|new". A
        // mask without a name is still applied, and the name stays as it was.
        const int bar = name_.indexOf('|');
        lang::String base = bar >= 0 ? name_.substring(0, bar) : name_;
        name_ = base + "|" + maskName;
    }
    applyMask(mask);
}

void Image::setHasAlpha(bool value) {
    if (pixels_) hasAlpha_ = value;
}

void Image::clearRect(int x, int y, int width, int height) {
    if (!pixels_) return;
    // 64-bit ends keep x + width from overflowing. For example, x = -3 and width = 10 on a 5-wide
    // image clip to columns 0 to 5.
    long long x0 = x, y0 = y;
    long long x1 = x0 + width, y1 = y0 + height;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width_) x1 = width_;
    if (y1 > height_) y1 = height_;
    // An empty or outside rectangle changes nothing and leaves the additive form valid.
    if (x0 >= x1 || y0 >= y1) return;
    addedStale_ = true;
    for (long long row = y0; row < y1; ++row) std::memset(pixels_ + row * width_ + x0, 0, std::size_t(x1 - x0) * 4);
}
