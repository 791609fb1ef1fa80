// Image lists and a recording listener for the sprite tests, with the shared
// pictures and int arrays.
#ifndef BRISKLANE_TESTS_SPRITES_SPRITETESTUTIL_H
#define BRISKLANE_TESTS_SPRITES_SPRITETESTUTIL_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "IntArrays.h"
#include "Pictures.h"
#include "SpriteInit.h"
#include "lang/ObjectArray.h"
#include "lang/Rectangle.h"
#include "media/Image.h"
#include "sprites/CommandListener.h"

namespace lang {
inline void PrintTo(const Rectangle& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace lang

namespace spritetest {

using testsupport::intArray;
using testsupport::pixelAt;
using testsupport::solidPicture;
using Canvas = testsupport::DrawTarget;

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
