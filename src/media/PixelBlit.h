// The software pixel loops behind GraphicsI and FancyHelper: blits with alpha
// blending, colour modulation, additive mode and drop shadows, rectangle fills
// and single-pixel blends, on raw 0xAARRGGBB words (non-premultiplied, rows
// top-down). They know nothing of the object model.
//
// Modulators: 128 means x1 for every channel. The effective alpha of a source
// pixel is e = A * alphaMod; e >= 32640 is full, e < 128 invisible.
#ifndef BRISKLANE_MEDIA_PIXELBLIT_H
#define BRISKLANE_MEDIA_PIXELBLIT_H

#include <cstddef>
#include <cstdint>

namespace pixel {

// A block of pixels to draw into; stride is in pixels.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A block of pixels to draw from; stride is in pixels. added, when set, is
// the block's additive form (makeAdditiveForm) in the same layout; the plain
// additive blit then runs from it.
struct Source {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint32_t* added = nullptr;
};

// A rectangle in target pixels: x, y, width, height.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Modulators {
    int alpha = 128;
    int red = 128;
    int green = 128;
    int blue = 128;
};

// sat(v): v >> 7 below 32768, otherwise 255 (v is a channel times a modulator).
inline int sat(int v) { return v < 32768 ? (v < 0 ? 0 : v >> 7) : 255; }

// Intersects the box (x, y, width, height) with the clip and the target.
// Returns false when nothing is left.
bool clipBox(const Target& dst, const Box& clip, Box& box);

// The blit cases, one loop each. The case is chosen once per call.
enum class BlitCase {
    Nothing,  // alpha modulator gives nothing
    OpaqueBlend128,  // destination opaque, not modulated, alphaMod 128
    OpaqueBlend,  // destination opaque, not modulated, alphaMod != 128
    OpaqueModulated,  // destination opaque, modulated
    AlphaBlend128,  // destination has alpha, not modulated, alphaMod 128
    AlphaBlend,  // destination has alpha, not modulated, alphaMod != 128
    AlphaModulated,  // destination has alpha, modulated
};
BlitCase chooseBlitCase(const Modulators& m, bool destinationHasAlpha);

// Normal blit (mode 0) of the whole source at (x, y), clipped.
void blitNormal(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y, const Box& clip,
                const Modulators& m);

// Additive blit (mode 1). With every modulator at 128 and src.added set it
// adds the additive form with byte saturation, which gives the same words.
void blitAdditive(const Target& dst, bool destinationHasAlpha, const Source& src, int x, int y, const Box& clip,
                  const Modulators& m);

// Drop shadow of the source's alpha shape at (x, y).
void blitShadow(const Target& dst, const Source& src, int x, int y, const Box& clip, int alphaMod);

// Opaque fill of the box (clipped to the target) with one word.
void fillSolid(const Target& dst, const Box& box, std::uint32_t argb);

// Blended fill: D_c += (a * (colour_c - D_c)) >> 8, D_a = 255; a = 0 does nothing.
void fillBlend(const Target& dst, const Box& box, std::uint32_t argb);

// Single pixel blend; coordinates outside the target are ignored.
void blendPixel(const Target& dst, int x, int y, std::uint32_t argb);

// The row loops come in one form per instruction set; every form gives the
// same words. Blits use the best form
// the processor has (AVX2 chosen at run time, SSE2 on any x86-64, portable
// elsewhere). Exposed so tests can hold the forms against each other.
enum class RowIsa { Portable, Sse2, Avx2 };
bool rowIsaAvailable(RowIsa isa);
RowIsa bestRowIsa();

// Opaque destination (BlitCase::OpaqueBlend128). An unavailable isa runs the
// portable form.
void blendRow128(RowIsa isa, std::uint32_t* d, const std::uint32_t* s, int n);
void blendRow128(std::uint32_t* d, const std::uint32_t* s, int n);  // best form
void blendRow128Portable(std::uint32_t* d, const std::uint32_t* s, int n);

// Destination with alpha (BlitCase::AlphaBlend128).
void blendRowAlpha128(RowIsa isa, std::uint32_t* d, const std::uint32_t* s, int n);
void blendRowAlpha128Portable(std::uint32_t* d, const std::uint32_t* s, int n);

// One row of a blit case, of an additive blit or of a shadow in the given
// form; an unavailable isa runs the portable form. The blits above run the
// same rows in the best form. Modulators the vector forms cannot take (a
// colour outside 0..256, alpha above 256) use the portable rows in every form.
void blitRow(RowIsa isa, BlitCase which, const Modulators& m, std::uint32_t* d, const std::uint32_t* s, int n);
void additiveRow(RowIsa isa, bool destinationHasAlpha, const Modulators& m, std::uint32_t* d, const std::uint32_t* s,
                 int n);
void shadowRow(RowIsa isa, int alphaMod, std::uint32_t* d, const std::uint32_t* s, int n);
// One row of fillBlend in the given form.
void fillBlendRow(RowIsa isa, std::uint32_t* d, int n, std::uint32_t argb);

// The additive form of count pixels: for each, what the additive blit with
// every modulator at 128 adds to the destination (each colour scaled by the
// pixel's alpha as that blit scales it) with alpha 255, or 0 for a clear
// pixel.
void makeAdditiveForm(const std::uint32_t* pixels, std::size_t count, std::uint32_t* out);

// One additive row with every modulator at 128, from the source row s and
// its additive form a; the same words as additiveRow().
void additiveFormRow(RowIsa isa, bool destinationHasAlpha, std::uint32_t* d, const std::uint32_t* s,
                     const std::uint32_t* a, int n);

// Plain copy of the source at (x, y), clipped, ignoring alpha (images without
// an alpha channel).
void copyOpaque(const Target& dst, const Source& src, int x, int y, const Box& clip);

}  // namespace pixel

#endif
