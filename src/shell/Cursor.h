// A mouse pointer shape. The shapes are shared process-wide and never freed.

#ifndef BRISKLANE_SHELL_CURSOR_H
#define BRISKLANE_SHELL_CURSOR_H

#include "lang/Object.h"
#include "platform/Window.h"

class Cursor : public lang::Object {
    LANG_CLASS(Cursor, lang::Object)

    explicit Cursor(platform::CursorShape shape) : shape_(shape) {}
    platform::CursorShape getShape() const { return shape_; }

    // The program's cursors (borrowed; they live as long as the program).
    static Cursor* handCursor();  // "handCursor": the gloved hand
    static Cursor* openHandCursor();  // "openHandCursor": no picture, so no pointer shows
    static Cursor* arrowCursor();  // "normalCursor"
    static Cursor* waitCursor();
    static Cursor* crossCursor();
    static Cursor* textCursor();

private:
    platform::CursorShape shape_;
};

#endif
