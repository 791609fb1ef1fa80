// The dialog shown when the thief escapes: "retry" and "OverMenu" each hide
// the dialog and go to the canvas.
#ifndef BRISKLANE_GAME_DIALOGS_GAMEOVERDIALOG_H
#define BRISKLANE_GAME_DIALOGS_GAMEOVERDIALOG_H

#include "sprites/DialogSprite.h"

class GameCanvas2;

class GameOverDialog : public DialogSprite {
    LANG_CLASS(GameOverDialog, DialogSprite)

    GameOverDialog() = default;

    int takeCommand(lang::String& out) override;
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }

private:
    GameCanvas2* canvas_ = nullptr;
};

#endif
