// Dimension, a value: width, height.

#ifndef BRISKLANE_LANG_DIMENSION_H
#define BRISKLANE_LANG_DIMENSION_H

#include "lang/Object.h"

namespace lang {

class Dimension : public Object {
    LANG_CLASS(Dimension, Object)

    constexpr Dimension() noexcept {}
    constexpr Dimension(int width_, int height_) noexcept : width(width_), height(height_) {}
    constexpr Dimension(const Dimension& d) noexcept : Object(d), width(d.width), height(d.height) {}
    // Assignment copies only width and height; the Object part of the target is left as it was.
    Dimension& operator=(const Dimension& d) noexcept {
        width = d.width;
        height = d.height;
        return *this;
    }

    // Zero by default; the fields are public and kept exactly as given, negative values included.
    int width = 0;
    int height = 0;
};

}  // namespace lang

#endif
