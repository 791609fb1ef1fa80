// The picture families of brisklane-art. Each family draws a set of pack
// items; every item is one 8-bit RGBA PNG named after its pack item.
#ifndef BRISKLANE_TOOLS_ART_ART_H
#define BRISKLANE_TOOLS_ART_ART_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// A finished picture: straight-alpha 0xAARRGGBB words, row by row.
struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

Picture picture(const std::string& name, Surface& s);

struct Family {
    std::string name;
    std::string about;
    std::vector<std::string> items;  // the pack items it writes
    std::function<std::vector<Picture>()> make;
};

Family fontsFamily();
Family jewelsFamily();
Family tilesFamily();
Family effectsFamily();
Family iconsFamily();

// The screen pictures (HUD, menu, dialogs, portraits, trophies, comics; Screens.cpp).
std::vector<Family> screenFamilies();

inline std::vector<Family> allFamilies() {
    std::vector<Family> all{fontsFamily(), jewelsFamily(), tilesFamily(), effectsFamily(), iconsFamily()};
    for (auto& f : screenFamilies()) all.push_back(std::move(f));
    return all;
}

// Board cell: the frame size of the tile strip (W x H) and of every jewel frame.
constexpr int kCellW = 39;
constexpr int kCellH = 50;

}  // namespace art

#endif
