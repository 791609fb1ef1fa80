// The in-game pause dialog: "ExitClose" resumes play (closes, fading out,
// and reports "CLOSED"), "EndGame" closes it and goes to the canvas (back to
// the menu), "bMenuOptions" and "bMenuInstructions" go to the canvas while
// the dialog stays open.
#ifndef BRISKLANE_GAME_DIALOGS_EXITDLGSPRITE_H
#define BRISKLANE_GAME_DIALOGS_EXITDLGSPRITE_H

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class User;

class ExitDlgSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(ExitDlgSprite, DialogSprite)

    ExitDlgSprite() = default;

    int takeCommand(lang::String& out) override;
    void attach(GameCanvas2* canvas, User*, AudioClip*) override { setCanvas(canvas); }
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }

private:
    GameCanvas2* canvas_ = nullptr;
};

#endif
