// Color, a value: one 32-bit 0xAARRGGBB word.

#ifndef BRISKLANE_LANG_COLOR_H
#define BRISKLANE_LANG_COLOR_H

#include "lang/Object.h"

#include <cstdint>

namespace lang {

class Color : public Object {
    LANG_CLASS(Color, Object)

    constexpr Color() noexcept {}
    // Opaque colour from components 0..255: 0xFF000000 + r*65536 + g*256 + b.
    constexpr Color(int red, int green, int blue) noexcept
        : value_(0xFF000000u + static_cast<std::uint32_t>(red) * 65536u + static_cast<std::uint32_t>(green) * 256u +
                 static_cast<std::uint32_t>(blue)) {}
    // From a 0xAARRGGBB word as it is.
    constexpr explicit Color(std::uint32_t argb) noexcept : value_(argb) {}
    constexpr Color(const Color& c) noexcept : Object(c), value_(c.value_) {}
    // Copies only the word; the Object part of the target, its count and monitor, stays as it was.
    Color& operator=(const Color& c) noexcept {
        value_ = c.value_;
        return *this;
    }

    std::uint32_t getValue() const { return value_; }
    // No mask is needed: shifting the unsigned word right by 24 leaves only the top byte, so
    // 0xFFFF8000 gives 255.
    int getAlpha() const { return static_cast<int>(value_ >> 24); }
    int getRed() const { return static_cast<int>((value_ >> 16) & 0xFF); }
    int getGreen() const { return static_cast<int>((value_ >> 8) & 0xFF); }
    int getBlue() const { return static_cast<int>(value_ & 0xFF); }

    // Equal to any object that answers isInstanceOf("Color") and holds the same word, alpha
    // included.
    bool equals(const Object* other) const override {
        return other && other->isInstanceOf("Color") && static_cast<const Color*>(other)->value_ == value_;
    }
    bool operator==(const Color& c) const { return value_ == c.value_; }

    // Both are opaque: black is 0xFF000000 and white is 0xFFFFFFFF.
    static const Color black;
    static const Color white;

private:
    // Zero by default, so a default-constructed colour has alpha 0 and every component 0.
    std::uint32_t value_ = 0;
};

}  // namespace lang

#endif
