// A notice for the player about something outside the game that matters to
// them (the save file cannot be written, was damaged, has no folder): a
// heading, a text and "NoticeClose", which hides the dialog.
#ifndef BRISKLANE_GAME_DIALOGS_NOTICEDIALOG_H
#define BRISKLANE_GAME_DIALOGS_NOTICEDIALOG_H

#include "sprites/DialogSprite.h"

class NoticeDialog : public DialogSprite {
    LANG_CLASS(NoticeDialog, DialogSprite)

    NoticeDialog() = default;

    // Sets "NoticeTitle" and "NoticeText" and shows the dialog.
    void open(const lang::String& title, const lang::String& text);
    int takeCommand(lang::String& out) override;
};

#endif
