/*
 * Lays out and runs a small modal window of its own. wrapText breaks the message using a
 * caller-supplied width measure. showMessageWindow sizes the window from the wrapped line count,
 * paints panel, border, title, lines and an OK button straight into the window surface, then waits
 * on SDL events until the player dismisses it. Painting happens only while a flag marks the
 * surface stale: on the first pass, after an expose or resize, and when the button's hover state
 * changes. A quit that was pending before the window opened, or that arrives while it is open, is
 * pushed back after the window is destroyed.
 */
#include "platform/MessageWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/PixelBuffer.h"
#include "platform/Text.h"

namespace platform {

std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Using <= lets an empty text or one ending in a line feed yield a final empty line: "a\n"
    // gives "a" and "", and "" gives one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t pos = 0;
        // The same <= over words means consecutive spaces produce empty words, which are joined
        // with a space, so "a  b" keeps its two spaces.
        while (pos <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', pos);
            if (space == std::string_view::npos) space = paragraph.size();
            const std::string_view word = paragraph.substr(pos, space - pos);
            const std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
            // A word moves to a new line only when the current line already holds something, so a
            // word wider than width sits alone on its line rather than being split or looping.
            if (!line.empty() && measure(candidate) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            // After the last word, space is the paragraph size, so space + 1 passes the end and
            // ends the loop.
            pos = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

// Colours are 24-bit values without alpha; fill ORs 0xFF000000 into the top byte when writing.
constexpr std::uint32_t kPanel = 0x0E1633, kBorder = 0xF2C14E, kTitle = 0xF2C14E, kText = 0xFFF3D6, kButton = 0x1E2250,
                        kButtonHot = 0x2A3070;
constexpr int kWidth = 480, kMargin = 24, kButtonW = 120, kButtonH = 36;

// Fills a rectangle row by row; each row goes through forEachClippedSpan with a clip list covering
// the whole buffer, which hands back the span a..e to write.
void fill(const PixelBuffer& b, int x, int y, int w, int h, std::uint32_t rgb) {
    const ClipList clip = wholeBuffer(b);
    for (int row = y; row < y + h; ++row)
        forEachClippedSpan(b, clip, row, x, x + w, [&](int a, int e) {
            std::uint32_t* line = b.pixels + static_cast<std::ptrdiff_t>(row) * b.stride;
            std::fill(line + a, line + e, 0xFF000000u | rgb);
        });
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// A border of thickness t drawn inside the rectangle as four filled strips; the corners are
// painted twice.
void frame(const PixelBuffer& b, int x, int y, int w, int h, int t, std::uint32_t rgb) {
    fill(b, x, y, w, t, rgb);
    fill(b, x, y + h - t, w, t, rgb);
    fill(b, x, y, t, h, rgb);
    fill(b, x + w - t, y, t, h, rgb);
}

}  // namespace

bool showMessageWindow(const std::string& title, const std::string& text) {
    const auto titleFont = TextFont::open("Liberation Serif", TextFont::BOLD, 22);
    const auto textFont = TextFont::open("Liberation Sans", 0, 16);
    if (!titleFont || !textFont) return false;
    const int inner = kWidth - 2 * kMargin;
    const auto lines = wrapText(text, inner, [&](std::string_view s) { return textFont->textWidth(s); });
    const int lineH = textFont->height() + 4;
    const int textTop = kMargin + titleFont->height() + 14;
    // Height follows the line count: margin, title, 14-pixel gap, lines at text height + 4,
    // 18-pixel gap, button, margin. E.g. with a title height of 26 and a text height of 20,
    // textTop is 64, three lines end at 136, the button starts at 154, and the window is 214 tall.
    const int buttonY = textTop + int(lines.size()) * lineH + 18;
    const int height = buttonY + kButtonH + kMargin;
    // (480 - 120) / 2 puts the button at x 180.
    const int buttonX = (kWidth - kButtonW) / 2;

    // A quit already waiting (the game's last window has just closed) is the
    // caller's: it is put back afterwards, not taken as the player's answer.
    SDL_PumpEvents();
    // SDL_PumpEvents moves pending system events into the queue so the peek can see a quit that
    // has already happened. The flush then removes it, so the loop below does not end at once.
    bool quit = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    SDL_FlushEvent(SDL_QUIT);
    SDL_Window* window = SDL_CreateWindow(cp1252ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) {
        // The caller's quit is put back even when no window could be made.
        if (quit) pushQuit();
        return false;
    }
    bool hot = false, done = false, drawn = false;
    while (!done) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        // Drawing writes 32-bit pixels straight into the surface, so any other pixel size leaves
        // the loop without drawing, and the function still returns true.
        if (!surface || surface->format->BytesPerPixel != 4) break;
        if (!drawn) {
            SDL_LockSurface(surface);
            // pitch is in bytes; dividing by 4 gives the stride in pixels.
            const PixelBuffer b{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                                surface->pitch / 4};
            const ClipList clip = wholeBuffer(b);
            fill(b, 0, 0, b.width, b.height, kPanel);
            frame(b, 0, 0, b.width, b.height, 2, kBorder);
            const int titleW = titleFont->textWidth(title);
            // drawText takes a baseline y, hence the ascent added to the top margin.
            titleFont->drawText(b, clip, (kWidth - titleW) / 2, kMargin + titleFont->ascent(), title, kTitle);
            for (std::size_t i = 0; i < lines.size(); ++i)
                textFont->drawText(b, clip, kMargin, textTop + int(i) * lineH + textFont->ascent(), lines[i], kText);
            fill(b, buttonX, buttonY, kButtonW, kButtonH, hot ? kButtonHot : kButton);
            frame(b, buttonX, buttonY, kButtonW, kButtonH, 2, kBorder);
            const int okW = titleFont->textWidth("OK");
            titleFont->drawText(b, clip, buttonX + (kButtonW - okW) / 2,
                                buttonY + (kButtonH + titleFont->ascent() - titleFont->descent()) / 2, "OK", kTitle);
            SDL_UnlockSurface(surface);
            SDL_UpdateWindowSurface(window);
            drawn = true;
        }
        SDL_Event e;
        // Waiting at most 100 ms keeps the loop turning, fetching the window surface again on each
        // pass.
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        const Uint32 id = SDL_GetWindowID(window);
        auto onButton = [&](int x, int y) {
            return x >= buttonX && x < buttonX + kButtonW && y >= buttonY && y < buttonY + kButtonH;
        };
        switch (e.type) {
        // A quit closes the window and is also remembered, so it can be passed on once the window
        // is gone.
        case SDL_QUIT: done = quit = true; break;
        case SDL_WINDOWEVENT:
            // Events of other windows, such as the game's own, are ignored.
            if (e.window.windowID != id) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                drawn = false;
            break;
        case SDL_KEYDOWN:
            if (e.key.windowID == id &&
                (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                 e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_ESCAPE))
                done = true;
            break;
        case SDL_MOUSEMOTION:
            // Only a change of hover state repaints, so motion that stays on or off the button
            // draws nothing.
            if (e.motion.windowID == id && onButton(e.motion.x, e.motion.y) != hot) {
                hot = !hot;
                drawn = false;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Only a left-button release over the button counts, whatever button was pressed or
            // where.
            if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT && onButton(e.button.x, e.button.y))
                done = true;
            break;
        default: break;
        }
    }
    SDL_DestroyWindow(window);
    if (quit) pushQuit();  // the program's own loop still has to see it
    return true;
}

}  // namespace platform
