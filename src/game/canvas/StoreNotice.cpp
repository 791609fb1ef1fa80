/*
 * Once the Notice dialog is a hidden NoticeDialog and no level is playing or starting up, one
 * queued save problem is taken from the store and opened over a dimmed screen.
 */
#include "game/canvas/StoreNotice.h"

#include "game/canvas/CanvasSprites.h"
#include "game/dialogs/NoticeDialog.h"
#include "game/flow/Race.h"
#include "settings/User.h"

void StoreNotice::step(User* store, int gameState) {
    if (!store || gameState == flow::STATE_PLAYING || gameState == flow::STATE_STARTUP) return;
    DialogSprite* d = sprites_.dialog("Notice");
    if (!d || !d->isInstanceOf("NoticeDialog")) return;
    if (d->isVisible()) return;
    // The dialog is hidden by this point, so a dim that still shows is left over from the last
    // notice.
    if (sprites_.visible("NoticeDim")) sprites_.show("NoticeDim", false);
    const auto notice = store->takeNotice();
    if (!notice) return;
    if (Sprite* dim = sprites_.sprite("NoticeDim")) {
        // The screen behind the notice steps back.
        dim->setColour(85, 128, 128, 128);
        dim->setVisible(true);
    }
    static_cast<NoticeDialog*>(d)->openSaveNotice(notice->kind, notice->path, notice->movedTo);
}
