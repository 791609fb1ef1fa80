#include "game/dialogs/NoticeDialog.h"

#include "sprites/NewFontSprite.h"

using lang::String;

namespace {

// The text with "%1" replaced by `first` and "%2" by `second`.
String fill(const String& text, const String& first, const String& second) {
    String out;
    for (int i = 0; i < text.length(); ++i) {
        if (text.charAt(i) == '%' && i + 1 < text.length() &&
            (text.charAt(i + 1) == '1' || text.charAt(i + 1) == '2')) {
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

void NoticeDialog::open(const String& title, const String& text) {
    for (auto [name, value] : {std::pair<const char*, const String*>{"NoticeTitle", &title}, {"NoticeText", &text}}) {
        Sprite* s = findChild(name);
        if (s && s->isInstanceOf("NewFontSprite")) static_cast<NewFontSprite*>(s)->setText(*value);
    }
    setVisible(true);
}

int NoticeDialog::takeCommand(String& out) {
    out = command;
    if (command.equals("NoticeClose")) setVisible(false);
    return ROUTE_COMMAND;
}

void NoticeDialog::openSaveNotice(const String& kind, const String& path, const String& movedTo) {
    const String key = String("IDS_SAVE") + kind;
    open(String::getText(key + "TITLE"), fill(String::getText(key), breakPath(path), breakPath(movedTo)));
}
