// The player hears about a save file that cannot be written, was damaged or
// has no folder: the store queues each problem once, and the notice dialog
// shows it when no level is being played.
#ifndef BRISKLANE_GAME_CANVAS_STORENOTICE_H
#define BRISKLANE_GAME_CANVAS_STORENOTICE_H

class CanvasSprites;
class User;

class StoreNotice {
public:
    explicit StoreNotice(CanvasSprites& sprites) : sprites_(sprites) {}

    // Once a tick: the next queued problem opens the notice dialog, unless
    // it shows already or a level plays (or the game starts up).
    void step(User* store, int gameState);

private:
    CanvasSprites& sprites_;
};

#endif
