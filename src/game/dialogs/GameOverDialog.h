// The dialog shown when the thief escapes: "retry" and "OverMenu" each hide
// the dialog and go to the canvas.
#ifndef BRISKLANE_GAME_DIALOGS_GAMEOVERDIALOG_H
#define BRISKLANE_GAME_DIALOGS_GAMEOVERDIALOG_H

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class User;

class GameOverDialog : public DialogSprite, public CanvasScreen {
    LANG_CLASS(GameOverDialog, DialogSprite)

    GameOverDialog() = default;

    int takeCommand(lang::String& out) override;
    void attach(GameCanvas2* canvas, User*, AudioClip*) override { setCanvas(canvas); }
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }

private:
    GameCanvas2* canvas_ = nullptr;
};

#endif
