// The sprite classes of the toolkit that resource lists create by name.
#include "lang/Class.h"
#include "sprites/AnimateSprite.h"
#include "sprites/FaderSprite.h"
#include "sprites/MagnifySprite.h"
#include "sprites/MessageSprite.h"
#include "sprites/ParticleSprites.h"
#include "sprites/RainSprite.h"
#include "sprites/RectSprite.h"
#include "sprites/SparkleSprite.h"
#include "sprites/Sprite.h"
#include "sprites/TiledSprite.h"

LANG_REGISTER_CLASS(Sprite);
LANG_REGISTER_CLASS(AnimateSprite);
LANG_REGISTER_CLASS(FaderSprite);
LANG_REGISTER_CLASS(RectSprite);
LANG_REGISTER_CLASS(TiledSprite);
LANG_REGISTER_CLASS(MagnifySprite);
LANG_REGISTER_CLASS(SparkleSprite);
LANG_REGISTER_CLASS(BonusSpark);
LANG_REGISTER_CLASS(PeeSpark);
LANG_REGISTER_CLASS(PooSpark);
LANG_REGISTER_CLASS(RainSprite);
LANG_REGISTER_CLASS(MessageSprite);

int registerSpriteClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that links the toolkit.
    const lang::Class* all[] = {&lang_class_Sprite,        &lang_class_AnimateSprite, &lang_class_FaderSprite,
                                &lang_class_RectSprite,    &lang_class_TiledSprite,   &lang_class_MagnifySprite,
                                &lang_class_SparkleSprite, &lang_class_BonusSpark,    &lang_class_PeeSpark,
                                &lang_class_PooSpark,      &lang_class_RainSprite,    &lang_class_MessageSprite};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
