#include "game/menu/MenuClasses.h"

#include "game/menu/ChoosePlayer.h"
#include "game/menu/MenuSprite.h"
#include "game/menu/OptionsSprite.h"
#include "lang/Class.h"

LANG_REGISTER_CLASS(MenuSprite);
LANG_REGISTER_CLASS(ChoosePlayer);
LANG_REGISTER_CLASS(OptionsSprite);

int registerMenuClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that links the menu library.
    const lang::Class* all[] = {&lang_class_MenuSprite, &lang_class_ChoosePlayer, &lang_class_OptionsSprite};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
