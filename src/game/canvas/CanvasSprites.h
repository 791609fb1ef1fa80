// The game canvas's sprites by name, as the canvas's parts look them up:
// each call finds the sprite in the canvas's name table and does nothing
// when it is missing or of another class. The drawing order itself is the
// canvas's (addSprite, removeSprite, depthOf).
#ifndef BRISKLANE_GAME_CANVAS_CANVASSPRITES_H
#define BRISKLANE_GAME_CANVAS_CANVASSPRITES_H

class AnimateSprite;
class DialogSprite;
class GameCanvas2;
class Sprite;

class CanvasSprites {
public:
    explicit CanvasSprites(GameCanvas2& canvas) : canvas_(canvas) {}
    CanvasSprites(const CanvasSprites&) = delete;
    CanvasSprites& operator=(const CanvasSprites&) = delete;

    // Borrowed; null when the lists lack the name or it names another class.
    Sprite* sprite(const char* name);
    AnimateSprite* anim(const char* name);
    DialogSprite* dialog(const char* name);
    void show(const char* name, bool visible);
    bool visible(const char* name);
    void setButton(const char* name, bool enabled);

    GameCanvas2& canvas() const { return canvas_; }

private:
    GameCanvas2& canvas_;
};

#endif
