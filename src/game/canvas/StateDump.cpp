/*
 * Builds the dump at the end of a tick, only when a state file path or the web page asks for it
 * and a write is due. It writes a state line and frame counters, then the saved progress of the
 * current profile if it loads. Next come the enabled, visible buttons of the canvas and of each
 * visible dialog, then the focus, the board cursor and one chain the board can make. The text goes
 * to the page and/or is written to a side file that is then renamed onto the path.
 */
#include "game/canvas/StateDump.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "platform/WebPage.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

using lang::String;

namespace {

// Writes the centre of each visible, enabled button, shifted by the owner's origin: a button at x
// 100, width 40, in a dialog at x 200 gives 200 + 100 + 20 = 320. A null table adds nothing.
void dumpButtons(std::string& out, const char* owner, lang::Hashtable* names, int dx, int dy) {
    if (!names) return;
    lang::ScopedRef<lang::Enumeration> keys(names->keys());
    while (lang::Object* key = keys->nextElement()) {
        lang::Object* o = names->get(key);
        if (!o || !o->isInstanceOf("ButtonSprite")) continue;
        auto* b = static_cast<ButtonSprite*>(o);
        if (!b->isVisible() || b->getState() == ButtonSprite::STATE_DISABLED) continue;
        const lang::Rectangle r = b->getBounds();
        out += "button " + std::string(owner) + "/" + static_cast<String*>(key)->c_str() + " " +
            std::to_string(dx + r.x + r.width / 2) + " " + std::to_string(dy + r.y + r.height / 2) + "\n";
    }
}

}  // namespace

void StateDump::tickDone() {
    // Both statics are read on the first call only, so setting the variable or the page's wish
    // later has no effect.
    static const char* path = std::getenv("BRISKLANE_STATE_FILE");
    static const bool toPage = platform::pageWantsState();
    if ((!path || !*path) && !toPage) return;
    const SkeletonCanvas& c = canvas_;
    const int state = c.gameState();
    // Due on every tenth tick, when writeSoon set the flag, or when the state differs from the
    // last write; on a tenth tick the flag is not consumed and triggers a later tick too.
    if (c.getTickCount() % 10 != 0 && !soon_.exchange(false) && state == writtenState_) return;
    writtenState_ = state;
    const lang::String& profile = c.profileName();
    std::string out = "state " + std::to_string(state) + " level " + std::to_string(c.level()) + " score " +
        std::to_string(c.score()) + " time " + std::to_string(c.race().timeLeft()) + " intro " +
        std::to_string(c.race().introCountdown()) + " profile " + profile.c_str() + "\n";
    const GameCanvas::FrameCounters fc = c.frameCounters();
    out += "frames ticks " + std::to_string(fc.ticks) + " drawn " + std::to_string(fc.drawn) + " busy_us " +
        std::to_string(fc.busyMicros) + " longest_us " + std::to_string(fc.longestMicros) + "\n";
    // Without a profile name or settings store, the saved line is left out.
    if (c.getSettings() && profile.length() > 0) {
        SavedProgress p(c.getSettings());
        if (p.setProfile(profile))
            out += "saved best " + std::to_string(p.getBestScore()) + " last " +
                std::to_string(p.getLastCompletedLevel()) + " clues " + std::to_string(p.getPastClues().size()) +
                " guilty " + std::to_string(p.getSavedGuilty()) + "\n";
    }
    // Top-level buttons use an empty owner and no offset, so their line reads "button /name x y".
    dumpButtons(out, "", c.getNameTable(), 0, 0);
    lang::Vector* list = c.getSpriteList();
    for (int i = 0; i < list->size(); ++i) {
        lang::Object* o = list->elementAt(i);
        if (!o->isInstanceOf("DialogSprite")) continue;
        auto* d = static_cast<DialogSprite*>(o);
        if (!d->isVisible()) continue;
        out += "screen " + std::string(d->getName().c_str()) + "\n";
        dumpButtons(out, d->getName().c_str(), d->getNameTable(), d->getX(), d->getY());
    }
    if (c.isFocusRingShown() && c.focusName().length() > 0)
        out += "focus " + std::string(c.focusOwner().c_str()) + "/" + c.focusName().c_str() + "\n";
    const int cursor = c.cursorCell();
    // The cursor is reported only while playing, the key cursor is shown and a cell has been
    // chosen.
    if (c.isCursorShown() && cursor >= 0 && state == flow::STATE_PLAYING) {
        const board::BoardGeometry& g = board_.geometry();
        const int r = board::cellRow(cursor), col = board::cellCol(cursor);
        out += "cursor " + std::to_string(g.cellX(r, col) + g.tileWidth / 2) + " " +
            std::to_string(g.cellY(r, col) + g.tileHeight / 2) + " chain " + std::to_string(board_.chainLength()) +
            "\n";
    }
    // A chain is offered only while the board is still and the player has no chain under way.
    if (state == flow::STATE_PLAYING && !board_.isSettling() && board_.chainLength() == 0) {
        // Longest first; the first length that finds a chain is written and the rest are skipped.
        for (int length : {5, 4, 3, 2}) {
            if (!board_.searchBoard(length)) continue;
            out += "chain";
            const board::BoardGeometry& g = board_.geometry();
            for (int cell : board_.foundChain())
                out += " " + std::to_string(g.cellX(board::cellRow(cell), board::cellCol(cell)) + g.tileWidth / 2) +
                    " " + std::to_string(g.cellY(board::cellRow(cell), board::cellCol(cell)) + g.tileHeight / 2);
            out += "\n";
            break;
        }
        // The search is cleared whether or not any length found a chain.
        board_.clearSearch();
    }
    if (toPage) platform::publishPageState(out);
    if (!path || !*path) return;
    // The whole text goes to the side file first, and the path is replaced only after that file is
    // closed.
    const std::string tmp = std::string(path) + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fputs(out.c_str(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), path);
    }
}
