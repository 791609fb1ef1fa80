// Input and window notifications as the window layer reports them, free of
// any windowing library's types.
#ifndef BRISKLANE_PLATFORM_INPUT_H
#define BRISKLANE_PLATFORM_INPUT_H

#include <cstdint>
#include <string>

namespace platform {

// The character a Character event carries for a typed character that
// Windows-1252 cannot hold (ASCII SUB), so the receiver can refuse it visibly.
inline constexpr int kUnrepresentable = 0x1A;

enum class InputKind {
    None,
    MouseDown,  // button, x, y
    MouseUp,  // button, x, y
    MouseMove,  // x, y
    KeyDown,  // virtualKey, character, scancode, repeat, ctrl/shift/alt
    KeyUp,  // virtualKey, scancode
    Character,  // character: one typed Windows-1252 character (1..255), repeat, ctrl/shift/alt;
                // kUnrepresentable for a typed character the code page cannot hold
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Maximized,
    Moved,
    Resized,
    Exposed,
    CloseRequested,
    Quit,
    Navigate,  // nav, fromPad, repeat: a key or pad button that steers the game
    PadsChanged,  // x: the game controllers plugged in now (one came or went)
};

// What a navigation key or pad button asks for. The six board directions are
// Up, Down and the four diagonals; Left and Right step to the next column.
enum class Nav {
    None = 0,
    Up,
    Down,
    Left,
    Right,
    UpLeft,
    UpRight,
    DownLeft,
    DownRight,
    Confirm,
    Cancel,
    Pause,
    NextPage,
    PrevPage,
    Shuffle,
    Collect,
};
inline constexpr int kNavCount = static_cast<int>(Nav::Collect) + 1;

// The step of a direction on screen (x to the right, y downwards), each -1,
// 0 or 1; false (and no step) for the navigations that are no direction.
inline bool navDelta(Nav nav, int& dx, int& dy) {
    static constexpr int kDelta[][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const int i = static_cast<int>(nav) - static_cast<int>(Nav::Up);
    if (i < 0 || i >= 8) return false;
    dx = kDelta[i][0];
    dy = kDelta[i][1];
    return true;
}

// The fixed keyboard keys: arrows, Return/Space, Escape, S, C, P/F1/Pause,
// Page Up/Down. Nothing with Control or Alt held.
Nav navigationOfKey(int virtualKey, bool ctrl, bool alt);
// Whether a held key's repeats steer too (directions only).
bool navigationRepeats(Nav nav);

enum class MouseButton { None = 0, Left = 1, Right = 2 };

struct InputEvent {
    InputKind kind = InputKind::None;
    uint32_t when = 0;  // milliseconds
    int x = 0, y = 0;  // canvas pixels (may lie outside the canvas)
    MouseButton button = MouseButton::None;
    int virtualKey = 0;  // see Keys below
    int character = 0;  // KeyDown: what the key types without Control (0: nothing)
    int scancode = 0;
    bool repeat = false;
    bool ctrl = false, shift = false, alt = false;
    Nav nav = Nav::None;  // Navigate
    bool fromPad = false;  // Navigate: from a game controller
};

// Virtual-key codes reported in InputEvent::virtualKey. Letters are their
// upper-case character, digits their character.
namespace keys {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18, Pause = 19, CapsLock = 20,
              Escape = 27, Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, NumpadMultiply = 106, NumpadAdd = 107,
              NumpadSubtract = 109, NumpadDecimal = 110, NumpadDivide = 111, F1 = 112, F2 = 113, F3 = 114, F4 = 115,
              F5 = 116, F11 = 122, F12 = 123, NumLock = 144, ScrollLock = 145;
}

// Maps a point of a window of ww x wh pixels showing a canvas of cw x ch
// pixels scaled to fit with letterbox bars to canvas pixels, and back.
// Points in the bars map outside 0..cw-1 / 0..ch-1.
struct Point2 {
    int x = 0, y = 0;
    bool operator==(const Point2&) const = default;
};
struct Letterbox {
    double scale = 1.0;
    int offsetX = 0, offsetY = 0;  // window pixels of the picture's top-left corner
    int width = 0, height = 0;  // window pixels covered by the picture
};
Letterbox letterbox(int ww, int wh, int cw, int ch);
Point2 windowToCanvas(int wx, int wy, int ww, int wh, int cw, int ch);
Point2 canvasToWindow(int cx, int cy, int ww, int wh, int cw, int ch);

}  // namespace platform

#endif
