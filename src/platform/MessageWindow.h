// A message window of the game's own, for desktops where SDL can show no
// system message box (no zenity, no X core fonts): the title, the text
// wrapped to the window and an OK button, in the game's colours.
#ifndef BRISKLANE_PLATFORM_MESSAGEWINDOW_H
#define BRISKLANE_PLATFORM_MESSAGEWINDOW_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Shows the window and returns once the player presses OK, Return, Space or
// Escape or closes it. Texts are Windows-1252. Main thread, with video started
// on a driver that shows windows; false when the window cannot be opened.
bool showMessageWindow(const std::string& title, const std::string& text);

// The text broken into lines no wider than width: at line feeds, and at
// spaces where a line would grow too wide. A word wider than the width stands
// alone on its line.
std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure);

}  // namespace platform

#endif
