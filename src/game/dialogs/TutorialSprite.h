// The tutorial over the board: the opening comic on the first level, the
// second comic on the next one, and the commissioner's tips that introduce
// special pieces on later levels.
//
// Children (its own list): "Bubble" (AnimateSprite, the tip's speech bubble),
// "Commish" (MagnifySprite, pinned to the screen's top-right corner),
// "TutorialText" (NewFontSprite), "SpecialPieces" (AnimateSprite, five
// frames), "CloseTutorial" (ButtonSprite), "ComicStrip1", "ComicStrip2",
// "ComicStrip3" (the comic pages) and "bgBlackOut" (the dark layer behind a
// comic). A missing child is skipped.
//
// Steps: 0 opening comic (ComicStrip1, then ComicStrip3), 25 second comic
// (ComicStrip2), any other a tip: the commissioner zooms in, and 30 frames
// later the bubble fades in with the text "IDS_TUTORIAL" + step (and, for
// steps 6, 9, 10, 11 and 12, a picture of the piece).
//
//   tutorial->show(TutorialSprite::STEP_OPENING);     // level 0, intro countdown 10
//   if (tutorial->isVisible() && tutorial->isTipStep() && inside) tutorial->closeTip();
//   tutorial->showCrystalTip(&progress, popupShowing); // the first crystal
#ifndef BRISKLANE_GAME_DIALOGS_TUTORIALSPRITE_H
#define BRISKLANE_GAME_DIALOGS_TUTORIALSPRITE_H

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class User;
class SavedProgress;

class TutorialSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(TutorialSprite, DialogSprite)

    static constexpr int STEP_NONE = -1;
    static constexpr int STEP_OPENING = 0;  // first level: the opening comic
    static constexpr int STEP_FIRST_CHAIN = 5;  // after the first chain of the first level
    static constexpr int STEP_CRYSTAL = 6;  // the first crystal (once per profile)
    static constexpr int STEP_SECOND_COMIC = 25;
    // Frames between show() and the tip's bubble opening.
    static constexpr int TIP_DELAY = 30;
    // Where the commissioner starts at set-up.
    static constexpr int COMMISH_X = 622;
    static constexpr int COMMISH_Y = 0;
    static constexpr int SCREEN_RIGHT = 800;
    // The bubble's width given up to the text's margins, with and without a
    // picture of the piece.
    static constexpr int WRAP_MARGIN_PICTURE = 80;
    static constexpr int WRAP_MARGIN_TEXT = 40;
    // Alpha of the dark layer behind a comic.
    static constexpr int BLACKOUT_ALPHA = 60;

    TutorialSprite() = default;

    // Takes the name table, then set-up: the commissioner at (622, 0), shown.
    void resourcesLoaded(DataLoader* loader) override;
    // Pins the commissioner to the top-right corner and counts down to the
    // tip's opening, then the base update.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // Presses inside the tutorial (see the rules in the .cpp); presses
    // outside go on (0).
    int onPress(Event* event) override;

    void attach(GameCanvas2* canvas, User*, AudioClip*) override { setCanvas(canvas); }
    // Borrowed; the canvas sets it in its resourcesLoaded.
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    GameCanvas2* getCanvas() const { return canvas_; }

    // The commissioner at its start place, shown.
    void setup();
    // Shows the tutorial at a step (see above).
    void show(int step);
    // The tip fades out without a command (the board's press inside a tip).
    void closeTip();
    // The crystal tip, once per profile: when "TUTORIAL6" is 0, the tutorial
    // is hidden and no trophy pop-up is showing, "TUTORIAL6" becomes 1 and
    // the tip is shown. True when it was shown.
    bool showCrystalTip(SavedProgress* progress, bool popupShowing);

    int getStep() const { return step_; }
    int getCountdown() const { return countdown_; }
    // Step 0 or 25.
    bool isComicStep() const { return step_ == STEP_OPENING || step_ == STEP_SECOND_COMIC; }
    // Steps 1..13: a tip the board closes when pressed inside.
    bool isTipStep() const { return step_ >= 1 && step_ <= 13; }
    // The bubble is shown at full alpha.
    bool isTipOpen();

    // "SpecialPieces" frame of a step, or -1 for steps without a picture.
    static int pictureFrame(int step);

private:
    // The bubble, the piece's picture and the text of the current step.
    void openTip();
    // Moves a visible commissioner's centre to (800 - w / 2, h / 2) on the
    // screen; true when it moved.
    bool pinCommissioner();

    GameCanvas2* canvas_ = nullptr;
    int step_ = STEP_NONE;
    int countdown_ = 0;
};

#endif
