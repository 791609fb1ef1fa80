/*
 * Converts SDL events into the game's InputEvent list and supplies the geometry that fits the
 * canvas into the window with bars. translate is the stateful entry point. Between calls it keeps
 * the modifier keys seen on key events, the repeat flag of the last key down, and the left stick
 * state of each controller. One SDL event can append nothing or up to three events: a key down may
 * add a Character and a Navigate. Text input becomes Character events in code page 1252, and pad
 * buttons and stick pushes become Navigate events.
 */
#include "platform/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/Cp1252.h"

namespace platform {

// Fits the canvas into the window at the smaller of the two axis scales and centres it. For
// example, a 1000×600 window with a 640×480 canvas gives sx 1.5625 and sy 1.25. The scale is 1.25,
// the box is 800×600, and offsetX is 100.
Letterbox letterbox(int ww, int wh, int cw, int ch) {
    Letterbox box;
    // Any empty or negative size skips the scaling and reports only the window size, clamped to
    // zero.
    if (ww <= 0 || wh <= 0 || cw <= 0 || ch <= 0) {
        box.width = std::max(ww, 0);
        box.height = std::max(wh, 0);
        return box;
    }
    const double sx = static_cast<double>(ww) / cw;
    const double sy = static_cast<double>(wh) / ch;
    if (sx <= sy) {
        box.scale = sx;
        box.width = ww;
        box.height = static_cast<int>(std::floor(ch * sx));
    } else {
        box.scale = sy;
        box.height = wh;
        box.width = static_cast<int>(std::floor(cw * sy));
    }
    box.offsetX = (ww - box.width) / 2;
    box.offsetY = (wh - box.height) / 2;
    return box;
}

// In the 1000×600 example, window x 100 gives (100.5 - 100) / 1.25 = 0.4, which is canvas 0, and x
// 101 gives 1.2, which is canvas 1. Points in the bars map outside the canvas, so x below 0 or at
// least cw.
Point2 windowToCanvas(int wx, int wy, int ww, int wh, int cw, int ch) {
    const Letterbox box = letterbox(ww, wh, cw, ch);
    // Pixel centres, so that each window pixel lands on the canvas pixel it mostly shows.
    return Point2{static_cast<int>(std::floor((wx + 0.5 - box.offsetX) / box.scale)),
                  static_cast<int>(std::floor((wy + 0.5 - box.offsetY) / box.scale))};
}

// Canvas x 0 gives 100 + floor(0.5 × 1.25) = 100, and windowToCanvas maps 100 back to 0.
Point2 canvasToWindow(int cx, int cy, int ww, int wh, int cw, int ch) {
    const Letterbox box = letterbox(ww, wh, cw, ch);
    // The centre of the canvas pixel, so that mapping back lands on it.
    return Point2{box.offsetX + static_cast<int>(std::floor((cx + 0.5) * box.scale)),
                  box.offsetY + static_cast<int>(std::floor((cy + 0.5) * box.scale))};
}

Nav navigationOfKey(int vk, bool ctrl, bool alt) {
    // With Ctrl or Alt held, no key steers, so shortcut combinations reach the game only as plain
    // key events.
    if (ctrl || alt) return Nav::None;
    switch (vk) {
    case keys::Up: return Nav::Up;
    case keys::Down: return Nav::Down;
    case keys::Left: return Nav::Left;
    case keys::Right: return Nav::Right;
    case keys::Enter:
    case keys::Space: return Nav::Confirm;
    case keys::Escape: return Nav::Cancel;
    // Letters are compared in upper case because virtualKeyOf maps SDLK_a..z to 'A'..'Z'.
    case 'S': return Nav::Shuffle;
    case 'C': return Nav::Collect;
    case 'P':
    case keys::F1:
    case keys::Pause: return Nav::Pause;
    case keys::PageUp: return Nav::PrevPage;
    case keys::PageDown: return Nav::NextPage;
    default: return Nav::None;
    }
}

// Only directions may keep firing while a key is held. Confirm, Cancel, Pause and the page keys
// act once per press.
bool navigationRepeats(Nav nav) {
    switch (nav) {
    case Nav::Up:
    case Nav::Down:
    case Nav::Left:
    case Nav::Right:
    case Nav::UpLeft:
    case Nav::UpRight:
    case Nav::DownLeft:
    case Nav::DownRight: return true;
    default: return false;
    }
}

Nav SdlInputTranslator::navigationOfPadButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Nav::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Nav::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Nav::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Nav::Right;
    case SDL_CONTROLLER_BUTTON_A: return Nav::Confirm;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return Nav::Cancel;
    case SDL_CONTROLLER_BUTTON_X: return Nav::Shuffle;
    case SDL_CONTROLLER_BUTTON_Y: return Nav::Collect;
    case SDL_CONTROLLER_BUTTON_START: return Nav::Pause;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Nav::PrevPage;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Nav::NextPage;
    default: return Nav::None;
    }
}

// The dead zone is a circle: a magnitude below threshold gives None. SDL's y axis grows downwards,
// so it is flipped to make up positive.
Nav SdlInputTranslator::stickDirection(int x, int y, int threshold) {
    const double dx = x, dy = static_cast<double>(-y);  // an int negation: no minus zero
    if (dx * dx + dy * dy < static_cast<double>(threshold) * threshold) return Nav::None;
    // Six sectors of 60 degrees; straight up and down lie in the middle of theirs.
    const double deg = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    if (deg >= 120) return Nav::UpLeft;
    // For example, x 1000 and y -20000 gives about 87 degrees, which is Up.
    if (deg >= 60) return Nav::Up;
    if (deg >= 0) return Nav::UpRight;
    if (deg >= -60) return Nav::DownRight;
    if (deg >= -120) return Nav::Down;
    return Nav::DownLeft;
}

// Returns 0 for keys the game has no code for, and translate drops those.
int SdlInputTranslator::virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        // SDL's digit keycodes are their ASCII characters, so they pass through unchanged.
        return key;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return keys::F1 + (key - SDLK_F1);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        // Only keypad 1..9 are taken as a range here. Keypad 0 is mapped by its own case below.
        return keys::Numpad0 + 1 + (key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_BACKSPACE: return keys::Backspace;
    case SDLK_TAB: return keys::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keys::Enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keys::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return keys::Control;
    case SDLK_LALT:
    case SDLK_RALT: return keys::Alt;
    case SDLK_PAUSE: return keys::Pause;
    case SDLK_CAPSLOCK: return keys::CapsLock;
    case SDLK_ESCAPE: return keys::Escape;
    case SDLK_SPACE: return keys::Space;
    case SDLK_PAGEUP: return keys::PageUp;
    case SDLK_PAGEDOWN: return keys::PageDown;
    case SDLK_END: return keys::End;
    case SDLK_HOME: return keys::Home;
    case SDLK_LEFT: return keys::Left;
    case SDLK_UP: return keys::Up;
    case SDLK_RIGHT: return keys::Right;
    case SDLK_DOWN: return keys::Down;
    case SDLK_INSERT: return keys::Insert;
    case SDLK_DELETE: return keys::Delete;
    case SDLK_KP_0: return keys::Numpad0;
    case SDLK_KP_MULTIPLY: return keys::NumpadMultiply;
    case SDLK_KP_PLUS: return keys::NumpadAdd;
    case SDLK_KP_MINUS: return keys::NumpadSubtract;
    case SDLK_KP_PERIOD: return keys::NumpadDecimal;
    case SDLK_KP_DIVIDE: return keys::NumpadDivide;
    case SDLK_NUMLOCKCLEAR: return keys::NumLock;
    case SDLK_SCROLLLOCK: return keys::ScrollLock;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
    }
}

// Returns 0 when the key types nothing the game uses.
int SdlInputTranslator::characterOf(SDL_Keycode key, bool shift, bool numLock) {
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_DIVIDE: return '/';
    default: break;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        // Keypad digits and the decimal point type only with NumLock on. Without it they act as
        // navigation keys.
        return numLock ? '1' + (key - SDLK_KP_1) : 0;
    }
    if (key == SDLK_KP_0) {
        return numLock ? '0' : 0;
    }
    if (key == SDLK_KP_PERIOD) {
        return numLock ? '.' : 0;
    }
    if (key >= 32 && key <= 126) {
        // Shift changes only letters: Shift+1 still gives '1'.
        if (shift && key >= 'a' && key <= 'z') {
            return key - 'a' + 'A';
        }
        return key;
    }
    return 0;
}

// Says whether SDL will also deliver an SDL_TEXTINPUT for this key. The keys listed type a control
// code but get no text event, and they are the only keys for which translate adds a Character of
// its own.
bool SdlInputTranslator::textFollows(SDL_Keycode key, bool numLock) {
    switch (key) {
    case SDLK_BACKSPACE:
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE: return false;
    default: return characterOf(key, false, numLock) != 0;
    }
}

void SdlInputTranslator::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    InputEvent ev;
    ev.when = e.common.timestamp;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        ev.kind = InputKind::MouseMove;
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        // Mouse events carry the modifiers last seen on a key event, because mouse events are not
        // read for them here.
        ev.ctrl = ctrl_;
        ev.shift = shift_;
        ev.alt = alt_;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            ev.button = MouseButton::Left;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            ev.button = MouseButton::Right;
        } else {
            // Middle and extra buttons are dropped.
            return;
        }
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::MouseDown : InputKind::MouseUp;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.ctrl = ctrl_;
        ev.shift = shift_;
        ev.alt = alt_;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const Uint16 mod = e.key.keysym.mod;
        // Modifier state is refreshed on every key down and up, including keys that are then
        // dropped, so a lone Shift or Ctrl still updates it.
        ctrl_ = (mod & KMOD_CTRL) != 0;
        shift_ = (mod & KMOD_SHIFT) != 0;
        alt_ = (mod & KMOD_ALT) != 0;
        const bool numLock = (mod & KMOD_NUM) != 0;
        const SDL_Keycode sym = e.key.keysym.sym;
        ev.virtualKey = virtualKeyOf(sym);
        // Read as a plain number: a damaged event may hold any value here.
        Sint32 scancode = 0;
        static_assert(sizeof(scancode) == sizeof(e.key.keysym.scancode));
        std::memcpy(&scancode, &e.key.keysym.scancode, sizeof(scancode));
        ev.scancode = scancode;
        ev.repeat = e.key.repeat != 0;
        if (e.type == SDL_KEYDOWN) {
            // Text input that follows this key down takes its repeat flag from here.
            lastRepeat_ = ev.repeat;
        }
        if (ev.virtualKey == 0) {
            return;
        }
        ev.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        ev.ctrl = ctrl_;
        ev.shift = shift_;
        ev.alt = alt_;
        // A key down appends KeyDown, then perhaps a Character, then perhaps a Navigate, in that
        // order, and returns. A key up goes on to the common push below with character left unset.
        if (e.type == SDL_KEYDOWN) {
            ev.character = characterOf(sym, shift_, numLock);
            out.push_back(ev);
            // These keys type a character of their own, for which no text arrives.
            if (!ctrl_ && !alt_ && ev.character != 0 && !textFollows(sym, numLock)) {
                InputEvent typed = ev;
                typed.kind = InputKind::Character;
                out.push_back(typed);
            }
            const Nav nav = navigationOfKey(ev.virtualKey, ctrl_, alt_);
            // A held key repeats navigation only for directions. The Navigate event copies shift
            // but not Ctrl or Alt, which are never set when nav is not None.
            if (nav != Nav::None && (!ev.repeat || navigationRepeats(nav))) {
                InputEvent steer;
                steer.kind = InputKind::Navigate;
                steer.when = ev.when;
                steer.nav = nav;
                steer.repeat = ev.repeat;
                steer.shift = shift_;
                out.push_back(steer);
            }
            return;
        }
        break;
    }
    case SDL_TEXTINPUT: {
        // strnlen is bounded by the buffer size, so text that fills the buffer without a
        // terminator is not read past its end.
        const std::string_view text(e.text.text, strnlen(e.text.text, sizeof(e.text.text)));
        size_t pos = 0;
        while (pos < text.size()) {
            char32_t cp = 0;
            if (!decodeUtf8(text, pos, cp)) {
                continue;
            }
            // Each code point becomes one Character. A negative result means the code page has no
            // byte for it.
            int byte = unicodeToCp1252(cp);
            // A printable character the code page lacks still produces an event, so typing is not
            // silently lost. Control characters, whether or not they map, are dropped.
            if (byte < 0 && cp >= 32) {
                byte = kUnrepresentable;  // typed, but the code page cannot hold it
            } else if (byte < 32 || byte == 127) {
                continue;  // a control character
            }
            InputEvent typed;
            typed.kind = InputKind::Character;
            typed.when = ev.when;
            typed.character = byte;
            typed.repeat = lastRepeat_;
            typed.ctrl = ctrl_;
            typed.shift = shift_;
            typed.alt = alt_;
            out.push_back(typed);
        }
        return;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = InputKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.kind = InputKind::FocusLost;
            // Modifiers are cleared on focus loss: a key released while another window had focus
            // sends no key up here and would otherwise stay held.
            ctrl_ = shift_ = alt_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: ev.kind = InputKind::Minimized; break;
        case SDL_WINDOWEVENT_RESTORED: ev.kind = InputKind::Restored; break;
        case SDL_WINDOWEVENT_MAXIMIZED: ev.kind = InputKind::Maximized; break;
        case SDL_WINDOWEVENT_MOVED:
            ev.kind = InputKind::Moved;
            // Moved and Resized carry the new position or size in x and y.
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.kind = InputKind::Resized;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_EXPOSED: ev.kind = InputKind::Exposed; break;
        case SDL_WINDOWEVENT_CLOSE: ev.kind = InputKind::CloseRequested; break;
        default: return;
        }
        break;
    case SDL_QUIT: ev.kind = InputKind::Quit; break;
    case SDL_CONTROLLERBUTTONDOWN:
        // Only unmapped buttons are dropped. Button releases are not handled, so each press steers
        // once.
        ev.nav = navigationOfPadButton(e.cbutton.button);
        if (ev.nav == Nav::None) return;
        ev.kind = InputKind::Navigate;
        ev.fromPad = true;
        break;
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        // State is kept per controller instance, so two pads do not mix their axes. The first
        // event for a pad creates its entry at rest.
        Stick& stick = sticks_[e.caxis.which];
        (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = e.caxis.value;
        const Nav pushed = stickDirection(stick.x, stick.y, kStickPush);
        if (pushed == Nav::None) {
            // Between rest and push the stick keeps the direction it gave.
            if (stickDirection(stick.x, stick.y, kStickRest) == Nav::None) stick.held = Nav::None;
            return;
        }
        // One step per push: the axes report one at a time, so a stick let go
        // from a diagonal passes through a straight direction on its way back.
        if (stick.held != Nav::None) return;
        stick.held = pushed;
        ev.kind = InputKind::Navigate;
        ev.nav = pushed;
        ev.fromPad = true;
        break;
    }
    // The entry is erased so that a controller reusing the id starts at rest.
    case SDL_CONTROLLERDEVICEREMOVED: sticks_.erase(e.cdevice.which); return;
    default: return;
    }
    out.push_back(ev);
}

}  // namespace platform
