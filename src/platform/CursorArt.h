// Cursor pictures drawn as text: a palette of one-character names and rows of
// those characters (see assets/cursors/hand.txt for the format).
#ifndef BRISKLANE_PLATFORM_CURSORART_H
#define BRISKLANE_PLATFORM_CURSORART_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CursorPicture {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top-down
};

// Reads a cursor drawing. Returns false with a message naming the line when
// the text is not a well-formed drawing.
bool parseCursorArt(std::string_view text, CursorPicture& out, std::string* error = nullptr);

// The hand cursor's drawing, built into the program.
std::string_view handCursorArt();

}  // namespace platform

#endif
