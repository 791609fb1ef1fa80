// The player hears about a save file that cannot be written, was damaged or
// has no folder: the store queues each problem once, the canvas shows it in
// the notice dialog when no level is being played.
#include "game/canvas/SkeletonCanvas.h"
#include "game/dialogs/NoticeDialog.h"
#include "settings/User.h"

void SkeletonCanvas::showStoreNotice() {
    if (!store() || gameState() == flow::STATE_PLAYING || gameState() == flow::STATE_STARTUP) return;
    DialogSprite* d = dialog("Notice");
    if (!d || !d->isInstanceOf("NoticeDialog")) return;
    if (d->isVisible()) return;
    if (visible("NoticeDim")) show("NoticeDim", false);
    const auto notice = store()->takeNotice();
    if (!notice) return;
    if (Sprite* dim = sprite("NoticeDim")) {
        // The screen behind the notice steps back.
        dim->setColour(85, 128, 128, 128);
        dim->setVisible(true);
    }
    static_cast<NoticeDialog*>(d)->openSaveNotice(notice->kind, notice->path, notice->movedTo);
}
