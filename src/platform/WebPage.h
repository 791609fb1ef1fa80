// The page around the game when it runs in a browser. On the desktop every
// call does nothing (and pageWantsState says no).
#ifndef BRISKLANE_PLATFORM_WEBPAGE_H
#define BRISKLANE_PLATFORM_WEBPAGE_H

#include <string>

namespace platform {

// True when the program runs in a web page.
bool inWebPage();

// Whether the page asked for the game's state (for scripted play), and hands
// it the latest picture of it (window.brisklaneState). Any thread.
bool pageWantsState();
void publishPageState(const std::string& text);

// Copies the saved files to the browser's persistent storage soon; calls
// that come while a copy runs are folded into one more copy. Any thread.
void persistStorage();

// A message shown over the page until the player dismisses it (UTF-8). Any thread.
void showPageMessage(const std::string& title, const std::string& text);

// Opens an address in a new browser tab. Any thread.
void openPageAddress(const std::string& utf8Address);

// The browser's full screen for the game's stage. Main thread. Entering it
// may have to wait for the player's next click or key press.
void setPageFullScreen(bool on);
bool isPageFullScreen();

}  // namespace platform

#endif
