// What the game canvas asks of its screens, in one place: each call finds
// the screen's own class behind the named dialog and does nothing when the
// dialog is missing or of another class. The screens attach themselves
// (CanvasScreen).
#ifndef BRISKLANE_GAME_CANVAS_SCREENS_H
#define BRISKLANE_GAME_CANVAS_SCREENS_H

#include <vector>

#include "lang/Rectangle.h"
#include "lang/String.h"
#include "platform/Input.h"

class AudioClip;
class DialogSprite;
class SkeletonCanvas;
class User;
namespace lang {
class Random;
}

namespace screens {

// Hands the store, the canvas and the music clip to every screen.
void attach(SkeletonCanvas& canvas, User* store, AudioClip* music);

// Main menu.
void menuSetProfile(DialogSprite* menu, const lang::String& name);
void menuAddSnow(DialogSprite* menu);
void menuAmbient(DialogSprite* menu, bool on);

// Profile chooser.
lang::String chooserSelectedName(DialogSprite* chooser);
void chooserFirstPlayer(DialogSprite* chooser);
void chooserList(DialogSprite* chooser, const lang::String& current);
bool chooserInListMode(DialogSprite* chooser);

// Options.
// The knobs show the profile's volumes.
void optionsReread(DialogSprite* options, const lang::String& profile);
void optionsOpen(DialogSprite* options, bool fromGame, const lang::String& profile);
void optionsCopyBack(DialogSprite* options, bool& fullScreen, int& musicVolume, int& fxVolume);

// Instructions: the pad's column of the key list shows while a pad is plugged in.
void instructionsShowPad(DialogSprite* instructions, bool shown);

// Small dialogs.
void openExitDialog(DialogSprite* exit);
void gameOverShow(DialogSprite* gameOver);

// Tutorial.
int tutorialStep(DialogSprite* tutorial);
void tutorialShow(DialogSprite* tutorial, int step);
void tutorialClose(DialogSprite* tutorial);
// The crystal tip, once per profile (see TutorialSprite::showCrystalTip).
void tutorialCrystalTip(DialogSprite* tutorial, User* store, const lang::String& profile, bool popupShowing);

// Detective screen and capture screen.
std::vector<int> availableClues(User* store, const lang::String& profile, lang::Random& random);
void detectivePrepare(DialogSprite* meta, int level, const lang::String& profile);
bool detectiveClosing(DialogSprite* meta);
void detectiveSaveAndClose(DialogSprite* meta);
void capturePrepare(DialogSprite* capture, int level, const lang::String& profile);

// Level complete.
void levelCompleteStart(DialogSprite* complete, const lang::String& profile, const lang::String& longest,
                        int levelScore, int jewels, int crystals, int score, int timeLeft, int level, int clue);
int levelCompleteFinalScore(DialogSprite* complete, int fallback);
// The score a showing of these results will end on (the time converted).
int levelCompleteFinalScoreFor(DialogSprite* complete, const lang::String& longest, int levelScore, int jewels,
                               int crystals, int timeLeft, int fallback);
int levelCompleteTimeLeft(DialogSprite* complete, int fallback);
void levelCompleteTakeDiamond(DialogSprite* complete, int x, int y);

// Trophy room.
void trophyRoomOpen(DialogSprite* room, const lang::String& profile);

// Keys and pads: what a screen offers the focus beside its buttons.
struct FocusTarget {
    lang::String name;
    lang::Rectangle bounds;  // in the dialog's coordinates
};
// Adds the screen's own focus targets: the detective's clue cards
// ("Card1".."Card5"), the trophies ("Trophy1".."Trophy9"), the chooser's
// rows ("Row1".."Row5", when there are two or more) and letter grid
// ("KeyA"...). False when these are the only targets (a panel over the
// rest: "Oops" offers "CloseOops" alone).
bool focusTargets(DialogSprite* d, std::vector<FocusTarget>& out);
// A navigation key for a screen with its own key play (the detective's
// carried card, the chooser's rows and letter grid); `focus` names the
// focused target and may change; `press` may name a button to press then.
// True when the screen used the key.
bool focusKey(DialogSprite* d, platform::Nav nav, lang::String& focus, lang::String& press);
// Whether directions walk the screen's targets by their place (the trophy
// room, the letter grid) rather than along the focus order.
bool walksByPlace(DialogSprite* d);
// The chooser's letter grid shows while a pad is used, hides for the keyboard.
void chooserPadTyping(DialogSprite* chooser, bool pad);
// The focus shows on a target centred at (x, y) in the dialog's
// coordinates: the trophy room names it on its line as under the pointer.
void focusMoved(DialogSprite* d, int x, int y);

}  // namespace screens

#endif
