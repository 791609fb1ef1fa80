/*
 * Rectangle's hash, equality and in-place union and intersection, all computed from the four int
 * fields.
 */
#include "lang/Rectangle.h"

#include <algorithm>

namespace lang {

int Rectangle::hashCode() const {
    // Unsigned arithmetic lets the shifted fields overlap and wrap without signed overflow; (1, 2,
    // 3, 4) hashes to 0x01020304.
    const unsigned int h = (static_cast<unsigned int>(x) << 24) + (static_cast<unsigned int>(y) << 16) +
        (static_cast<unsigned int>(width) << 8) + static_cast<unsigned int>(height);
    return static_cast<int>(h);
}

bool Rectangle::equals(const Object* other) const {
    if (other == this) return true;
    // isInstanceOf also answers true for classes derived from Rectangle, and only their four
    // fields are compared.
    if (!other || !other->isInstanceOf("Rectangle")) return false;
    return *this == *static_cast<const Rectangle*>(other);
}

void Rectangle::unionWith(const Rectangle& r) {
    const int nx = std::min(x, r.x), ny = std::min(y, r.y);
    // Works with right and bottom edges. For example, (0,0,2,2) united with (5,5,1,1) gives
    // (0,0,6,6).
    const int right = std::max(x + width, r.x + r.width), bottom = std::max(y + height, r.y + r.height);
    x = nx;
    y = ny;
    width = right - nx;
    height = bottom - ny;
}

void Rectangle::intersectWith(const Rectangle& r) {
    const int nx = std::max(x, r.x), ny = std::max(y, r.y);
    const int right = std::min(x + width, r.x + r.width), bottom = std::min(y + height, r.y + r.height);
    x = nx;
    y = ny;
    width = right - nx;
    height = bottom - ny;
    // For example, (0,0,10,10) with (20,0,5,5) gives nx = 20 and right = 10, so width is -10 and
    // all four fields become 0.
    if (width <= 0 || height <= 0) x = y = width = height = 0;
}

}  // namespace lang
