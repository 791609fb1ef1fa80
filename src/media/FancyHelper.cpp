/*
 * Holds the four modulators, the drop-shadow settings and the image to draw, and hands them to the
 * pixel blit functions. setSource must be called before blit or blitShadow, which do nothing while
 * no pixels are set.
 */
#include "media/FancyHelper.h"

bool FancyHelper::setModulation(int alpha, int red, int green, int blue) {
    const bool changed = alpha != alphaMod || red != redMod || green != greenMod || blue != blueMod;
    alphaMod = alpha;
    redMod = red;
    greenMod = green;
    blueMod = blue;
    return changed;
}

void FancyHelper::reset() {
    // reset leaves the source fields and reserved untouched, and copyFrom also skips them.
    alphaMod = redMod = greenMod = blueMod = 128;
    shadow = shadowDX = shadowDY = 0;
}

void FancyHelper::copyFrom(const FancyHelper& other) {
    alphaMod = other.alphaMod;
    redMod = other.redMod;
    greenMod = other.greenMod;
    blueMod = other.blueMod;
    shadow = other.shadow;
    shadowDX = other.shadowDX;
    shadowDY = other.shadowDY;
}

std::uint32_t FancyHelper::modulate(int r, int g, int b) const {
    return 0xFF000000u | static_cast<std::uint32_t>(pixel::sat(r * redMod)) << 16 |
        static_cast<std::uint32_t>(pixel::sat(g * greenMod)) << 8 | static_cast<std::uint32_t>(pixel::sat(b * blueMod));
}

void FancyHelper::setSource(const std::uint32_t* pixels, int width, int height, int rowLength,
                            const std::uint32_t* added) {
    srcPixels = pixels;
    srcAdded = added;
    srcWidth = width;
    srcHeight = height;
    srcRowLength = rowLength;
}

void FancyHelper::blit(const pixel::Target& target, bool targetHasAlpha, int x, int y, const pixel::Box& clip,
                       int mode) const {
    // A non-positive alpha modulator draws nothing, not even the shadow.
    if (alphaMod <= 0 || !srcPixels) return;
    // The shadow is drawn first so that the image lands over it.
    if (shadow) blitShadow(target, x + shadowDX, y + shadowDY, clip);
    if (mode == 1) pixel::blitAdditive(target, targetHasAlpha, source(), x, y, clip, modulators());
    else pixel::blitNormal(target, targetHasAlpha, source(), x, y, clip, modulators());
}

void FancyHelper::blitShadow(const pixel::Target& target, int x, int y, const pixel::Box& clip) const {
    if (!srcPixels) return;
    // Of the four modulators, the shadow pass uses only alpha.
    pixel::blitShadow(target, source(), x, y, clip, alphaMod);
}
