// The player hears about a save file that cannot be written, was damaged or
// has no folder: the store queues each problem once, the canvas shows it in
// the notice dialog when no level is being played.
#include "game/canvas/SkeletonCanvas.h"
#include "game/dialogs/NoticeDialog.h"
#include "shell/User.h"

using lang::String;

namespace {

// The text with "%1" replaced by `first` and "%2" by `second`.
String fill(const String& text, const String& first, const String& second) {
    String out;
    for (int i = 0; i < text.length(); ++i) {
        if (text.charAt(i) == '%' && i + 1 < text.length() && (text.charAt(i + 1) == '1' || text.charAt(i + 1) == '2')) {
            out += text.charAt(i + 1) == '1' ? first : second;
            ++i;
        } else {
            out += text.charAt(i);
        }
    }
    return out;
}

// A file name broken after a '/' wherever a line would pass `width` characters,
// so a long one stays inside the panel.
String breakPath(const String& path, int width = 64) {
    String out;
    int line = 0, lastCut = -1;
    for (int i = 0; i < path.length(); ++i) {
        if (line >= width && lastCut >= 0) {
            // Move what follows the last '/' to a new line.
            const String head = out.substring(0, lastCut + 1);
            const String tail = out.substring(lastCut + 1);
            out = head + "\n" + tail;
            line = tail.length();
            lastCut = -1;
        }
        out += path.charAt(i);
        ++line;
        if (path.charAt(i) == '/') lastCut = out.length() - 1;
    }
    return out;
}

}  // namespace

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
    const String key = String("IDS_SAVE") + notice->kind;
    static_cast<NoticeDialog*>(d)->open(String::getText(key + "TITLE"),
                                        fill(String::getText(key), breakPath(notice->path), breakPath(notice->movedTo)));
}
