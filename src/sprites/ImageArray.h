// The images of one sprite entry, handed to Sprite::init. Like every
// ObjectArray it holds no references of its own: whoever fills it adds and
// releases them.
#ifndef BRISKLANE_SPRITES_IMAGEARRAY_H
#define BRISKLANE_SPRITES_IMAGEARRAY_H

#include "lang/ObjectArray.h"

class ImageArray : public lang::ObjectArray {
    LANG_CLASS(ImageArray, lang::ObjectArray)
};

#endif
