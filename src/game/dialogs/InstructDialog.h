// The instructions: a book of pages turned with "next" and "back".
//
// Children (its own list): "pg1", "pg2", ... (the pages, counted at set-up:
// the count stops at the first missing number), "bInstructionsNext",
// "bInstructionsBack", "bInstructionsClose" (buttons) and "version" (a
// TextSprite showing "v1.00"). A page may bring companions: children named
// "pg" + n + "_" + anything (a picture, a caption) fade with page n.
//
// Buttons: next and back turn the page (the outgoing page fades out while
// the new one fades in, 10 frames); "bInstructionsClose" closes the dialog,
// fading out, and reports "CLOSED".
//
// Companions named "pg" + n + "_pad" (the pad's buttons) show only while
// setPadShown(true) says a pad is plugged in.
#ifndef BRISKLANE_GAME_DIALOGS_INSTRUCTDIALOG_H
#define BRISKLANE_GAME_DIALOGS_INSTRUCTDIALOG_H

#include <vector>

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class User;

class InstructDialog : public DialogSprite, public CanvasScreen {
    LANG_CLASS(InstructDialog, DialogSprite)

    static constexpr int PAGE_FADE = 10;
    // The version label: the default font at this size and colour.
    static constexpr int VERSION_FONT_SIZE = 10;
    static constexpr int VERSION_RED = 25;
    static constexpr int VERSION_GREEN = 25;
    static constexpr int VERSION_BLUE = 0;
    static constexpr const char* VERSION = "1.00";

    InstructDialog() = default;

    // Takes the name table, then set-up.
    void resourcesLoaded(DataLoader* loader) override;
    // Next and back are handled here (dropped, 3); close reports "CLOSED"
    // (2); anything else goes on to the canvas (1).
    int takeCommand(lang::String& out) override;

    void attach(GameCanvas2* canvas, User*, AudioClip*) override { setCanvas(canvas); }
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }

    // The version text; the pages counted; page 1 at full alpha and every
    // other page at 0; current page 1; back disabled; next enabled when there
    // is more than one page.
    void setup();
    // Turn one page; false when there is no page that way.
    bool nextPage();
    bool previousPage();

    // Shows or hides the pad companions of every page.
    void setPadShown(bool shown);
    bool isPadShown() const { return padShown_; }

    int getPage() const { return page_; }
    int getPageCount() const { return pageCount_; }

private:
    // The page and its companions (borrowed; empty when the page is missing).
    std::vector<Sprite*> pageParts(int n);
    void setPageAlpha(int n, int alpha);
    void fadePage(int n, int alpha);
    void turnTo(int n);
    void updateButtons();
    // Page companions show, but a pad's only while a pad is plugged in.
    void showPart(Sprite* s);

    GameCanvas2* canvas_ = nullptr;
    int page_ = 1;
    int pageCount_ = 0;
    bool padShown_ = false;
};

#endif
