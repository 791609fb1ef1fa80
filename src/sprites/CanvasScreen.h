// A screen of the game: a dialog the game canvas hands itself, the settings
// store and the music clip once the resources are loaded. Each screen takes
// what it uses.
#ifndef BRISKLANE_SPRITES_CANVASSCREEN_H
#define BRISKLANE_SPRITES_CANVASSCREEN_H

class AudioClip;
class GameCanvas2;
class User;

class CanvasScreen {
public:
    // Each borrowed; the store and the music may be null.
    virtual void attach(GameCanvas2* canvas, User* store, AudioClip* music) = 0;

protected:
    CanvasScreen() = default;
    CanvasScreen(const CanvasScreen&) = default;
    CanvasScreen& operator=(const CanvasScreen&) = default;
    ~CanvasScreen() = default;
};

#endif
