// The text sprite classes that resource lists create by name.
#include "sprites/TextSpriteClasses.h"

#include "lang/Class.h"
#include "sprites/NewFontSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/TextSprite.h"

LANG_REGISTER_CLASS(NewFontSprite);
LANG_REGISTER_CLASS(TextSprite);
LANG_REGISTER_CLASS(NumberSprite);

int registerTextSpriteClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that links the toolkit.
    const lang::Class* all[] = {&lang_class_NewFontSprite, &lang_class_TextSprite, &lang_class_NumberSprite};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
