// Small pictures and a recording listener for the sprite tests.
#ifndef BRISKLANE_TESTS_SPRITES_SPRITETESTUTIL_H
#define BRISKLANE_TESTS_SPRITES_SPRITETESTUTIL_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "lang/IntArray.h"
#include "lang/ObjectArray.h"
#include "lang/Rectangle.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "sprites/CommandListener.h"

namespace lang {
inline void PrintTo(const Rectangle& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace lang

namespace spritetest {

// A w x h picture filled with one word; alpha flag set.
inline Image* solid(int w, int h, std::uint32_t argb) {
    Image* img = new Image(w, h, 0);
    for (int i = 0; i < w * h; ++i) img->pixelData()[i] = argb;
    img->setHasAlpha(true);
    return img;
}

inline std::uint32_t& px(Image* img, int x, int y) { return img->pixelData()[y * img->getWidth() + x]; }

// An opaque black canvas with a GraphicsI on it.
struct Canvas {
    explicit Canvas(int w = 64, int h = 64) : image(solid(w, h, 0xFF000000u)), g(new GraphicsI(image)) {
        image->setHasAlpha(false);
    }
    ~Canvas() {
        g->release();
        image->release();
    }
    std::uint32_t at(int x, int y) const { return image->pixelData()[y * image->getWidth() + x]; }
    Image* image;
    GraphicsI* g;
};

// numbers for init()
inline lang::IntArray* numbers(std::initializer_list<int> values) {
    lang::IntArray* a = new lang::IntArray(static_cast<int>(values.size()));
    int i = 0;
    for (int v : values) (*a)[i++] = v;
    return a;
}

// An image list that holds one reference per slot (released with it).
struct Images {
    explicit Images(std::initializer_list<Image*> list) {
        array.setSize(static_cast<int>(list.size()));
        int i = 0;
        for (Image* img : list) {
            if (img) img->addRef();
            array[i++] = img;
        }
    }
    ~Images() {
        for (int i = 0; i < array.size(); ++i)
            if (array[i]) array[i]->release();
    }
    lang::ObjectArray array;
};

struct RecordingListener : CommandListener {
    void handleCommand(lang::Object* source, const lang::String& command) override {
        sources.push_back(source);
        commands.emplace_back(command.c_str());
    }
    std::vector<lang::Object*> sources;
    std::vector<std::string> commands;
};

}  // namespace spritetest

#endif
