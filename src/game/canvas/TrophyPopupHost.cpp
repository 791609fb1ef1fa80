/*
 * Answers the trophy shelf's host calls: an opening pop-up hides the tutorial and stops the main
 * menu's ambience, closing resumes it, a shown trophy ends the board's chain, and sparkles go to
 * the effect layer.
 */
#include "game/canvas/TrophyPopupHost.h"

#include "game/board/Board.h"
#include "game/canvas/CanvasSprites.h"
#include "game/canvas/EffectLayer.h"
#include "game/canvas/Screens.h"

void TrophyPopupHost::popupOpening(bool promotion) {
    (void)promotion;
    sprites_.show("Tutorial", false);
    screens::menuAmbient(sprites_.dialog("MainMenu"), false);
}

void TrophyPopupHost::trophyPopupShown() { board_.endChain(false); }

void TrophyPopupHost::popupClosed() { screens::menuAmbient(sprites_.dialog("MainMenu"), true); }

bool TrophyPopupHost::effectAdded(Sprite* sparkle) {
    effects_.track(sparkle);
    return true;
}
