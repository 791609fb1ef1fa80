// Per-draw settings of a GraphicsI and the blits that use them: four
// modulators (alpha, red, green, blue; 128 means unchanged) and a drop shadow.
// A sprite sets them before it draws; copies of a GraphicsI share one helper.
//
// The pixel loops themselves live in PixelBlit.h; each case there is a loop
// of its own, chosen once per blit.
#ifndef BRISKLANE_MEDIA_FANCYHELPER_H
#define BRISKLANE_MEDIA_FANCYHELPER_H

#include <cstdint>

#include "lang/Object.h"
#include "media/PixelBlit.h"

class FancyHelper : public lang::Object {
    LANG_CLASS(FancyHelper, lang::Object)

    FancyHelper() = default;

    // Stores the four modulators; true when any of them changed.
    bool setModulation(int alpha, int red, int green, int blue);
    // Modulators back to 128, shadow off at offset (0, 0).
    void reset();
    // Copies modulators and shadow fields.
    void copyFrom(const FancyHelper& other);
    // 0xFF000000 | sat(r * redMod) << 16 | sat(g * greenMod) << 8 | sat(b * blueMod).
    std::uint32_t modulate(int r, int g, int b) const;

    void setShadow(bool on, int dx, int dy) {
        shadow = on ? 1 : 0;
        shadowDX = dx;
        shadowDY = dy;
    }

    // The image drawn by the next blit (set by GraphicsI::drawImage), with
    // its additive form when it has one (see pixel::Source).
    void setSource(const std::uint32_t* pixels, int width, int height, int rowLength,
                   const std::uint32_t* added = nullptr);

    // Blits the source at (x, y) into the target, clipped to clip: mode 1 is
    // additive, every other mode the normal blend. Runs the shadow pass first
    // when the shadow flag is set.
    void blit(const pixel::Target& target, bool targetHasAlpha, int x, int y, const pixel::Box& clip, int mode) const;
    // The shadow pass alone at (x, y).
    void blitShadow(const pixel::Target& target, int x, int y, const pixel::Box& clip) const;

    pixel::Modulators modulators() const { return pixel::Modulators{alphaMod, redMod, greenMod, blueMod}; }
    pixel::Source source() const { return pixel::Source{srcPixels, srcWidth, srcHeight, srcRowLength, srcAdded}; }

    int reserved = 32;
    int redMod = 128;
    int greenMod = 128;
    int blueMod = 128;
    int alphaMod = 128;
    int shadow = 0;
    int shadowDX = 0;
    int shadowDY = 0;
    const std::uint32_t* srcPixels = nullptr;
    int srcWidth = 0;
    int srcHeight = 0;
    int srcRowLength = 0;
    const std::uint32_t* srcAdded = nullptr;
};

#endif
