// Rectangle, a value: x, y, width, height.

#ifndef BRISKLANE_LANG_RECTANGLE_H
#define BRISKLANE_LANG_RECTANGLE_H

#include "lang/Object.h"

namespace lang {

class Rectangle : public Object {
    LANG_CLASS(Rectangle, Object)

    constexpr Rectangle() noexcept {}
    constexpr Rectangle(int x_, int y_, int width_, int height_) noexcept
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rectangle(const Rectangle& r) noexcept : Object(r), x(r.x), y(r.y), width(r.width), height(r.height) {}
    Rectangle& operator=(const Rectangle& r) noexcept {
        x = r.x;
        y = r.y;
        width = r.width;
        height = r.height;
        return *this;
    }

    // (x << 24) + (y << 16) + (width << 8) + height in 32-bit arithmetic.
    int hashCode() const override;
    bool equals(const Object* other) const override;

    // Bounding box of both, in place. No special case for empty rectangles.
    void unionWith(const Rectangle& r);
    // Common part, in place; all zero when nothing is left.
    void intersectWith(const Rectangle& r);

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool intersects(const Rectangle& r) const {
        return !isEmpty() && !r.isEmpty() && r.x < x + width && x < r.x + r.width && r.y < y + height &&
            y < r.y + r.height;
    }
    bool operator==(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

}  // namespace lang

#endif
