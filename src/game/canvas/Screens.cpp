#include "game/canvas/Screens.h"

#include "game/board/BoardClasses.h"
#include "game/canvas/SkeletonCanvas.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/Sprite.h"
#include "sprites/TextSpriteClasses.h"

using lang::String;

void registerGameClasses() {
    registerSpriteClasses();
    registerDialogClasses();
    registerTextSpriteClasses();
    registerBoardClasses();
}

namespace screens {

void attach(SkeletonCanvas& canvas, User* store, AudioClip* music) {
    (void)canvas;
    (void)store;
    (void)music;
}

void menuSetProfile(DialogSprite*, const String&) {}
void menuAddSnow(DialogSprite*) {}
void menuAmbient(DialogSprite*, bool) {}

String chooserSelectedName(DialogSprite*) { return String("PLAYER"); }
void chooserFirstPlayer(DialogSprite*) {}
void chooserList(DialogSprite*, const String&) {}
bool chooserInListMode(DialogSprite*) { return true; }

void optionsReread(DialogSprite*) {}
void optionsOpen(DialogSprite*, bool, const String&) {}
void optionsCopyBack(DialogSprite*, bool&, int&, int&) {}

void openExitDialog(DialogSprite* exit) {
    if (exit) exit->setVisible(true);
}
void gameOverShow(DialogSprite*) {}

int tutorialStep(DialogSprite*) { return -1; }
void tutorialShow(DialogSprite*, int) {}
void tutorialClose(DialogSprite* tutorial) {
    if (tutorial) tutorial->setVisible(false);
}

std::vector<int> availableClues(User*, const String&) { return {}; }
void detectivePrepare(DialogSprite*, int) {}
bool detectiveClosing(DialogSprite*) { return false; }
void detectiveSaveAndClose(DialogSprite* meta) {
    if (meta) meta->setVisible(false);
}
void capturePrepare(DialogSprite*, int) {}

void levelCompleteStart(DialogSprite*, const String&, const String&, int, int, int, int, int, int, int) {}
int levelCompleteFinalScore(DialogSprite*, int fallback) { return fallback; }
int levelCompleteTimeLeft(DialogSprite*, int fallback) { return fallback; }
void levelCompleteTakeDiamond(DialogSprite*, int, int) {}

void trophyRoomOpen(DialogSprite*, const String&) {}
void trophiesLevelStart(SkeletonCanvas&) {}
void trophiesHide(SkeletonCanvas&) {}
void trophiesTick(SkeletonCanvas&) {}
void trophiesShowNext(SkeletonCanvas&) {}
void trophiesUpdateScore(SkeletonCanvas& canvas, int score, bool) {
    Sprite* s = canvas.findSprite(String("Score"));
    if (s && s->isInstanceOf("NumberSprite") && static_cast<NumberSprite*>(s)->getTarget() != score)
        static_cast<NumberSprite*>(s)->countTo(score);
}
void trophiesRefreshRank(SkeletonCanvas&) {}
void trophiesShowRankImage(SkeletonCanvas&, bool) {}
bool trophyPopupImageVisible(SkeletonCanvas&) { return false; }
bool trophyPending(SkeletonCanvas&) { return false; }
int trophyCountdown(SkeletonCanvas&) { return -1; }
void trophyClose(SkeletonCanvas&) {}
void trophyQueue(SkeletonCanvas&, int) {}
void trophyAward(SkeletonCanvas&, int, const String&, int, int) {}

}  // namespace screens
