// Sprites set up in code the way the data loader sets them up.
#ifndef BRISKLANE_TESTS_SUPPORT_SPRITEINIT_H
#define BRISKLANE_TESTS_SUPPORT_SPRITEINIT_H

#include <initializer_list>

#include "media/Image.h"
#include "sprites/Sprite.h"

namespace testsupport {

// Calls s->init() with these numbers and one picture (borrowed), or none.
void initSprite(Sprite* s, Image* picture, std::initializer_list<int> numbers);

// A new T set up by initSprite; takes over the picture's reference.
template <class T>
T* makeSprite(Image* picture, std::initializer_list<int> numbers) {
    T* s = new T();
    initSprite(s, picture, numbers);
    if (picture) picture->release();
    return s;
}

}  // namespace testsupport

#endif
