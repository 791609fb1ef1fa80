/*
 * Registers the dialog screen classes with lang::Class and supplies helpers that take null without
 * harm, which dialogs use on their named children: show or hide one, change or fade alpha keeping
 * colour, switch a button fully on or off.
 */
#include "game/dialogs/DialogParts.h"

#include "game/dialogs/ExitDlgSprite.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/InstructDialog.h"
#include "game/dialogs/NoticeDialog.h"
#include "game/dialogs/TopTenSprite.h"
#include "game/dialogs/TutorialSprite.h"
#include "lang/Class.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"

LANG_REGISTER_CLASS(TutorialSprite);
LANG_REGISTER_CLASS(InstructDialog);
LANG_REGISTER_CLASS(ExitDlgSprite);
LANG_REGISTER_CLASS(GameOverDialog);
LANG_REGISTER_CLASS(TopTenSprite);
LANG_REGISTER_CLASS(NoticeDialog);

int registerDialogScreenClasses() {
    // Referencing the descriptors keeps this file, and so the registrations,
    // in every program that calls this.
    const lang::Class* all[] = {&lang_class_TutorialSprite, &lang_class_InstructDialog, &lang_class_ExitDlgSprite,
                                &lang_class_GameOverDialog, &lang_class_TopTenSprite,   &lang_class_NoticeDialog};
    // Counts the descriptors in the array, so the six entries above give 6.
    return static_cast<int>(sizeof(all) / sizeof(all[0]));
}

namespace dialogs {

void showChild(DialogSprite* dialog, const char* name, bool visible) {
    if (!dialog) return;
    if (Sprite* s = dialog->findChild(name)) s->setVisible(visible);
}

void setAlpha(Sprite* sprite, int alpha) {
    if (!sprite) return;
    // setColour takes alpha first, then red, green and blue, so passing the sprite's own channels
    // changes only its alpha.
    sprite->setColour(alpha, sprite->getRed(), sprite->getGreen(), sprite->getBlue());
}

void fadeAlpha(Sprite* sprite, int alpha, int ticks) {
    if (!sprite) return;
    // Only an AnimateSprite fades over ticks; any other sprite jumps to the alpha and ticks is
    // ignored.
    if (sprite->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(sprite)->fadeTo(alpha, ticks);
    else setAlpha(sprite, alpha);
}

void enableButton(DialogSprite* dialog, const char* name, bool enabled) {
    // A missing child, or one that is not a ButtonSprite, leaves everything as it was.
    auto* b = childAs<ButtonSprite>(dialog, name, "ButtonSprite");
    if (!b) return;
    if (enabled) {
        b->setEnabled(true);
        b->setVisible(true);
    } else {
        b->setEnabled(false);
        b->setVisible(false);
    }
}

}  // namespace dialogs
