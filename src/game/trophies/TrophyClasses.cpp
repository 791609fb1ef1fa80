// The screens of this library that resource lists create by name.
#include "game/trophies/TrophyClasses.h"

#include "game/trophies/LevelComplete.h"
#include "game/trophies/TrophyRoom.h"
#include "lang/Class.h"

LANG_REGISTER_CLASS(TrophyRoom);
LANG_REGISTER_CLASS(LevelComplete);

int registerTrophyClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that calls it.
    const lang::Class* all[] = {&lang_class_TrophyRoom, &lang_class_LevelComplete};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
