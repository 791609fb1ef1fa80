// The container, dialog and button classes that resource lists create by name.
#include "lang/Class.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/FancyContainer.h"

LANG_REGISTER_CLASS(FancyContainer);
LANG_REGISTER_CLASS(DialogSprite);
LANG_REGISTER_CLASS(ButtonSprite);
LANG_REGISTER_CLASS(RectButtonSprite);
LANG_REGISTER_CLASS(LayoutPreview);

int registerDialogClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that links the loader.
    const lang::Class* all[] = {&lang_class_FancyContainer, &lang_class_DialogSprite, &lang_class_ButtonSprite,
                                &lang_class_RectButtonSprite, &lang_class_LayoutPreview};
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}
