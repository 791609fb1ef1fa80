/*
 * Animates a left-to-right wipe of a source image inside a private working copy. start copies the
 * source into that copy, clearing alpha for a reveal. Each visible update then advances progress
 * by speed, and redrawColumns rewrites only the columns that moved. The sprite shows the working
 * copy while the wipe runs. Progress -1 means idle; init and setSource both return to it.
 */
#include "sprites/FaderSprite.h"

#include <algorithm>
#include <cstring>

#include "media/Image.h"

using lang::Rectangle;

FaderSprite::~FaderSprite() {
    if (work) work->release();
    if (source) source->release();
}

void FaderSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    if (images && images->size() > 0 && images->elementAt(0) && images->elementAt(0)->isInstanceOf("Image"))
        setSource(images->getAs<Image>(0));
    if (numbers && numbers->size() >= 2) setLocation((*numbers)[0], (*numbers)[1]);
    // Idle until start is called, even when a source was given.
    progress = -1;
}

void FaderSprite::setSource(Image* img) {
    lang::assignRef(source, img);
    progress = -1;
    // A new source is shown unchanged until the next start.
    setImage(source);
}

void FaderSprite::start(int sp, bool rev, int ed, bool rep) {
    // Without decoded source pixels there is nothing to copy, so no wipe begins.
    if (!source || !source->getPixels()) return;
    const int w = source->getWidth(), h = source->getHeight();
    speed = sp > 0 ? sp : 1;
    reveal = rev;
    repeat = rep;
    // For example, a 60-pixel-wide source gives an edge of 20; a 9-pixel one gives the minimum of
    // 5.
    edge = ed == -1 ? std::max(5, w / 3) : std::max(1, ed);
    progress = 0;
    // The copy is reused when its size still matches; otherwise a new one is made.
    if (!work || !work->hasPixels() || work->getWidth() != w || work->getHeight() != h) {
        if (work) work->release();
        work = new Image(w, h, 0);
    }
    std::uint32_t* dst = work->pixelData();
    const std::uint32_t* src = source->pixelData();
    // The source rows may be padded, so its stride is read in pixels. The working copy is packed
    // at w pixels per row.
    const int stride = source->getStride() / 4;
    for (int row = 0; row < h; ++row) {
        std::uint32_t* d = dst + static_cast<long>(row) * w;
        std::memcpy(d, src + static_cast<long>(row) * stride, static_cast<std::size_t>(w) * 4);
        if (reveal)
            for (int col = 0; col < w; ++col) d[col] &= 0x00FFFFFFu;
    }
    work->setHasAlpha(true);
    setImage(work);
}

void FaderSprite::redrawColumns() {
    const std::uint32_t* src = source ? source->getPixels() : nullptr;
    if (!src || !work || !work->hasPixels()) return;
    std::uint32_t* dst = work->pixelData();
    const int w = work->getWidth(), h = work->getHeight(), stride = source->getStride() / 4;
    // The solid band is the speed columns that left the soft edge this tick. Earlier columns were
    // finished on earlier ticks.
    const int solidFrom = std::max(0, progress - edge - speed), solidTo = std::min(w, progress - edge);
    const int softFrom = std::max(0, progress - edge), softTo = std::min(w, progress);
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* s = src + static_cast<long>(row) * stride;
        std::uint32_t* d = dst + static_cast<long>(row) * w;
        for (int col = solidFrom; col < solidTo; ++col) d[col] = reveal ? s[col] : 0;
        for (int col = softFrom; col < softTo; ++col) {
            // Example: edge 20, progress 50, column 40 gives weight 10 in both directions, so half
            // the source alpha.
            const int weight = reveal ? progress - col : edge + col - progress;
            const std::uint32_t a = (s[col] >> 24) * static_cast<std::uint32_t>(std::clamp(weight, 0, edge)) / edge;
            d[col] = (s[col] & 0x00FFFFFFu) | (a << 24);
        }
    }
}

bool FaderSprite::update(int tick, Rectangle& area, lang::Region* region) {
    if (!visible) {
        // The working copy is rebuilt by the next start.
        if (work && work->hasPixels()) work->unload();
    } else if (progress >= 0 && source) {
        // The wipe ends once the soft edge has passed the right border.
        if (progress > source->getWidth() + edge) {
            if (reveal && repeat) {
                reveal = false;
                progress = 0;
            } else if (!reveal) {
                progress = -1;
                setVisible(false);
            } else {
                // A finished plain reveal stays idle, leaving the full copy on screen.
                progress = -1;
            }
        }
        if (progress >= 0) {
            progress += speed;
            redrawColumns();
            repaint();
        }
    }
    return Sprite::update(tick, area, region);
}
