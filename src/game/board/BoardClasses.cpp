// The board's sprite classes that resource lists and the canvas create by name.
#include "game/board/BoardClasses.h"

#include "game/board/JewelSprite.h"
#include "game/board/TileSprite.h"
#include "lang/Class.h"

LANG_REGISTER_CLASS(TileSprite);
LANG_REGISTER_CLASS(JewelSprite);

int registerBoardClasses() {
    const lang::Class* all[] = {&lang_class_TileSprite, &lang_class_JewelSprite};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
