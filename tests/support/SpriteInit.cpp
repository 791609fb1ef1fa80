/*
 * Feeds Sprite::init the way the loader does: the numbers become an IntArray held for the call,
 * and any picture sits in a one-slot array that is emptied afterwards.
 */
#include "SpriteInit.h"

#include "IntArrays.h"
#include "lang/ObjectArray.h"

namespace testsupport {

void initSprite(Sprite* s, Image* picture, std::initializer_list<int> numbers) {
    lang::ScopedRef<lang::IntArray> n(intArray(numbers));
    if (!picture) {
        s->init(nullptr, n.get());
        return;
    }
    lang::ObjectArray images;
    images.setSize(1);
    images[0] = picture;
    s->init(&images, n.get());
    images[0] = nullptr;
}

}  // namespace testsupport
