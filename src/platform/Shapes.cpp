/*
 * Fills ovals and polygons and draws polygon outlines by walking buffer rows and turning each
 * row's coverage into horizontal spans. Every pixel goes through fillSpan, which passes the span
 * and the clip list to forEachClippedSpan and fills only the sub-spans it hands back, so all three
 * shapes obey the same clip. Row ranges are cut to the buffer by rowRange, and span ends are
 * clamped to just past the buffer edges before they become int, so huge coordinates cannot
 * overflow.
 */
#include "platform/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

void fillSpan(const PixelBuffer& buffer, const ClipList& clip, int y, int x0, int x1, std::uint32_t rgb) {
    // The top byte of rgb is replaced by 0xFF, so 0x12345678 is written as the opaque word
    // 0xFF345678.
    const std::uint32_t word = 0xFF000000u | (rgb & 0xFFFFFFu);
    forEachClippedSpan(buffer, clip, y, x0, x1, [&](int a, int b) {
        // The row offset is computed in ptrdiff_t so that y times stride cannot overflow int on a
        // tall buffer.
        std::uint32_t* line = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride;
        std::fill(line + a, line + b, word);
    });
}

// Rows a shape may touch, limited to the buffer.
void rowRange(const PixelBuffer& buffer, long long top, long long bottom, int& y0, int& y1) {
    // The bounds arrive as long long so that y + height may pass the int range. Rows run from y0
    // up to but not including y1, and a shape wholly above or below the buffer gives y0 >= y1, so
    // the caller's row loop does nothing.
    y0 = static_cast<int>(std::max<long long>(top, 0));
    y1 = static_cast<int>(std::min<long long>(bottom, buffer.height));
}

}  // namespace

void fillOval(const PixelBuffer& buffer, const ClipList& clip, int x, int y, int width, int height, std::uint32_t rgb) {
    if (width <= 0 || height <= 0 || !buffer.pixels || clip.empty()) return;
    const double rx = width / 2.0, ry = height / 2.0;
    const double cx = x + rx, cy = y + ry;
    int y0, y1;
    rowRange(buffer, y, static_cast<long long>(y) + height, y0, y1);
    for (int row = y0; row < y1; ++row) {
        // dy is the row centre's distance from the oval's centre in units of the vertical radius;
        // a row whose dy squared is at least 1 lies outside the oval.
        const double dy = (row + 0.5 - cy) / ry;
        if (dy * dy >= 1.0) continue;
        // half is the oval's half-width on this row. With x = 0, width = 4 on the middle row: half
        // = 2, a = ceil(-0.5) = 0, b = floor(3.5) + 1 = 4, so pixels 0 to 3 are filled.
        const double half = rx * std::sqrt(1.0 - dy * dy);
        // Pixels whose centre lies within [cx - half, cx + half].
        const long long a = static_cast<long long>(std::ceil(cx - half - 0.5));
        const long long b = static_cast<long long>(std::floor(cx + half - 0.5)) + 1;
        // Clamping to -1 and width + 1 keeps both ends in int range while they still lie beyond
        // the buffer's edges.
        fillSpan(buffer, clip, row, static_cast<int>(std::max<long long>(a, -1)),
                 static_cast<int>(std::min<long long>(b, buffer.width + 1)), rgb);
    }
}

void fillPolygon(const PixelBuffer& buffer, const ClipList& clip, const std::vector<ShapePoint>& points,
                 std::uint32_t rgb) {
    if (points.size() < 3 || !buffer.pixels || clip.empty()) return;
    long long top = points[0].y, bottom = points[0].y;
    for (const ShapePoint& p : points) {
        top = std::min<long long>(top, p.y);
        bottom = std::max<long long>(bottom, p.y);
    }
    int y0, y1;
    rowRange(buffer, top, bottom + 1, y0, y1);
    std::vector<double> xs;
    const size_t n = points.size();
    for (int row = y0; row < y1; ++row) {
        const double py = row + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const ShapePoint& a = points[i];
            const ShapePoint& b = points[(i + 1) % n];
            // A horizontal edge adds no crossing and would divide by zero below.
            if (a.y == b.y) continue;
            const bool up = a.y < b.y;
            const double ya = up ? a.y : b.y, yb = up ? b.y : a.y;
            // Each edge covers the half-open band [ya, yb), so a vertex shared by two edges counts
            // once or not at all, and the number of crossings on a row stays even.
            if (py < ya || py >= yb) continue;
            // Example: the edge (0,0) to (10,10) on row 4 has py = 4.5, t = 0.45 and crosses at x
            // = 4.5.
            const double t = (py - a.y) / static_cast<double>(b.y - a.y);
            xs.push_back(a.x + t * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as enter and leave, which gives the even-odd rule.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixels whose centre lies in [xs[i], xs[i + 1]).
            const double l = std::max(xs[i], -2.0), r = std::min(xs[i + 1], buffer.width + 2.0);
            // With l = 4.5 and r = 8.5, a = 4 and b = 8: pixels 4 to 7, whose centres 4.5 to 7.5
            // lie in [4.5, 8.5). The clamps to -2 and width + 2 keep this conversion in int range.
            const int a = static_cast<int>(std::ceil(l - 0.5));
            const int b = static_cast<int>(std::ceil(r - 0.5));
            if (b > a) fillSpan(buffer, clip, row, a, b, rgb);
        }
    }
}

void drawPolygon(const PixelBuffer& buffer, const ClipList& clip, const std::vector<ShapePoint>& points,
                 std::uint32_t rgb) {
    if (points.empty() || !buffer.pixels || clip.empty()) return;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        long long x = points[i].x, y = points[i].y;
        const long long x1 = points[(i + 1) % n].x, y1 = points[(i + 1) % n].y;
        // Bresenham's line walk: dy is kept negative and err starts at dx + dy; each step moves x,
        // y or both by comparing 2 * err with dy and dx, and lands exactly on (x1, y1).
        const long long dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        long long err = dx + dy;
        // Lines far outside the buffer are not walked pixel by pixel.
        if (std::max(dx, -dy) > 1'000'000) continue;
        for (;;) {
            // Both ends of every edge are plotted, so each vertex is drawn twice in the same
            // colour; a single point forms an edge to itself and draws one pixel.
            if (x >= 0 && y >= 0 && x < buffer.width && y < buffer.height)
                fillSpan(buffer, clip, static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1, rgb);
            if (x == x1 && y == y1) break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

}  // namespace platform
