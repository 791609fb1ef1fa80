// Small helpers shared by the game's dialog screens: typed look-ups of named
// children and the registration of the screen classes.
#ifndef BRISKLANE_GAME_DIALOGS_DIALOGPARTS_H
#define BRISKLANE_GAME_DIALOGS_DIALOGPARTS_H

#include "sprites/DialogSprite.h"

class AnimateSprite;
class ButtonSprite;

namespace dialogs {

// The child of that name when it is an instance of className (borrowed), or
// null: a list that names the wrong kind of sprite is treated as missing.
template <class T>
T* childAs(DialogSprite* dialog, const char* name, const char* className) {
    if (!dialog) return nullptr;
    Sprite* s = dialog->findChild(name);
    return s && s->isInstanceOf(className) ? static_cast<T*>(s) : nullptr;
}

// Shows or hides the child of that name, when there is one.
void showChild(DialogSprite* dialog, const char* name, bool visible);
// Sets the alpha of a sprite keeping its colour channels (null is ignored).
void setAlpha(Sprite* sprite, int alpha);
// Fades an animated sprite to alpha within ticks, keeping its colour; any
// other sprite takes the alpha at once.
void fadeAlpha(Sprite* sprite, int alpha, int ticks);
// Enables and shows, or disables and hides, the button of that name.
void enableButton(DialogSprite* dialog, const char* name, bool enabled);

}  // namespace dialogs

// Registers TutorialSprite, InstructDialog, ExitDlgSprite, GameOverDialog and
// TopTenSprite with lang::Class (cheap to repeat; the canvas calls it so the
// registrations link in). Returns how many it registers.
int registerDialogScreenClasses();

#endif
