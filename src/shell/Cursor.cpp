#include "shell/Cursor.h"

namespace {

// Hands out one Cursor per shape, made on first request by function-local statics that C++
// initializes once even across threads. A shape not listed gives null.
Cursor* shared(platform::CursorShape shape) {
    // Made on first use and kept until the process ends.
    switch (shape) {
    case platform::CursorShape::Hand: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    case platform::CursorShape::Hidden: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    case platform::CursorShape::Arrow: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    case platform::CursorShape::Wait: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    case platform::CursorShape::Cross: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    case platform::CursorShape::IBeam: {
        static Cursor* c = new Cursor(shape);
        return c;
    }
    }
    return nullptr;
}

}  // namespace

Cursor* Cursor::handCursor() { return shared(platform::CursorShape::Hand); }
// This "open hand" is deliberately the Hidden shape, so no pointer is shown.
Cursor* Cursor::openHandCursor() { return shared(platform::CursorShape::Hidden); }
Cursor* Cursor::arrowCursor() { return shared(platform::CursorShape::Arrow); }
Cursor* Cursor::waitCursor() { return shared(platform::CursorShape::Wait); }
Cursor* Cursor::crossCursor() { return shared(platform::CursorShape::Cross); }
Cursor* Cursor::textCursor() { return shared(platform::CursorShape::IBeam); }
