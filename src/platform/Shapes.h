// Filled ovals and polygons and polygon outlines, drawn with a small scanline
// rasteriser into a PixelBuffer. Shapes are not anti-aliased: a pixel is inside
// when its centre is. Colours are 0xRRGGBB; the pixels written are opaque.
#ifndef BRISKLANE_PLATFORM_SHAPES_H
#define BRISKLANE_PLATFORM_SHAPES_H

#include <cstdint>
#include <vector>

#include "platform/PixelBuffer.h"

namespace platform {

struct ShapePoint {
    int x = 0;
    int y = 0;
};

// The oval inscribed in the rectangle (x, y, width, height).
void fillOval(const PixelBuffer& buffer, const ClipList& clip, int x, int y, int width, int height, std::uint32_t rgb);

// The polygon's inside by the even-odd rule; the edges run between
// consecutive points and from the last back to the first.
void fillPolygon(const PixelBuffer& buffer, const ClipList& clip, const std::vector<ShapePoint>& points,
                 std::uint32_t rgb);

// The closed outline with a one-pixel pen.
void drawPolygon(const PixelBuffer& buffer, const ClipList& clip, const std::vector<ShapePoint>& points,
                 std::uint32_t rgb);

}  // namespace platform

#endif
