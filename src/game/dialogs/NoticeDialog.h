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
    // The notice about the save file: the pack's texts "IDS_SAVE" + kind + "TITLE"
    // and "IDS_SAVE" + kind, with "%1" the file's path and "%2" where a damaged
    // file went, each broken after a '/' where it would pass a line.
    void openSaveNotice(const lang::String& kind, const lang::String& path, const lang::String& movedTo);
    int takeCommand(lang::String& out) override;
};

#endif
