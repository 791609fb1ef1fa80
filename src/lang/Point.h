// Point, a value: x, y.

#ifndef BRISKLANE_LANG_POINT_H
#define BRISKLANE_LANG_POINT_H

#include "lang/Object.h"

namespace lang {

class Point : public Object {
    LANG_CLASS(Point, Object)

    constexpr Point() noexcept {}
    constexpr Point(int x_, int y_) noexcept : x(x_), y(y_) {}
    // Object(p) gives the copy its own count of 1 and no monitor; only x and y come from p.
    constexpr Point(const Point& p) noexcept : Object(p), x(p.x), y(p.y) {}
    // Assignment copies just the coordinates; the target keeps its own count and monitor.
    Point& operator=(const Point& p) noexcept {
        x = p.x;
        y = p.y;
        return *this;
    }

    int x = 0;
    int y = 0;
};

}  // namespace lang

#endif
