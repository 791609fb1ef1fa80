/*
 * Looks up canvas sprites by name through the canvas's name table. Each typed lookup checks the
 * class with isInstanceOf before casting. When the name is missing or the class differs, it
 * returns null or false, or does nothing.
 */
#include "game/canvas/CanvasSprites.h"

#include "shell/GameCanvas2.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

Sprite* CanvasSprites::sprite(const char* name) { return canvas_.findSprite(lang::String(name)); }

AnimateSprite* CanvasSprites::anim(const char* name) {
    Sprite* s = sprite(name);
    // A sprite of another class gives null rather than a wrong cast, so callers only need a null
    // check.
    return s && s->isInstanceOf("AnimateSprite") ? static_cast<AnimateSprite*>(s) : nullptr;
}

DialogSprite* CanvasSprites::dialog(const char* name) {
    Sprite* s = sprite(name);
    return s && s->isInstanceOf("DialogSprite") ? static_cast<DialogSprite*>(s) : nullptr;
}

void CanvasSprites::show(const char* name, bool on) {
    if (Sprite* s = sprite(name)) s->setVisible(on);
}

bool CanvasSprites::visible(const char* name) {
    Sprite* s = sprite(name);
    return s && s->isVisible();
}

void CanvasSprites::setButton(const char* name, bool enabled) {
    Sprite* s = sprite(name);
    // A name that belongs to some other kind of sprite is ignored, just as a missing one is.
    if (s && s->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(s)->setEnabled(enabled);
}
