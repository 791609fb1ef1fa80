#include "game/dialogs/NoticeDialog.h"

#include "sprites/NewFontSprite.h"

using lang::String;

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
