#ifndef BRISKLANE_PLATFORM_DEFAULTFONTFACE_H
#define BRISKLANE_PLATFORM_DEFAULTFONTFACE_H

#include <string>

// The process-wide face name used for text made with the default face.
// "Arial" until a setting replaces it. Safe to use from any thread.
namespace platform {

std::string defaultFontFace();  // Windows-1252
void setDefaultFontFace(const std::string& face);

}  // namespace platform

#endif
