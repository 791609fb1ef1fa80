// The capture screen after a vault level: ten slots for the thieves of the
// gang, those caught so far (the profile's "PASTSUSPECTS") shown with a
// "Busted" stamp, the rest as dark unknown figures; after the last level the
// first press on "ContinueLevel" shows the final picture.
//
// Children (its own list): "Thief1" .. "Thief10" (MagnifySprite, held at
// 80 %), "Busted1" .. "Busted10" (stamps), "ContinueLevel" (button) and
// "BackGroundWin" (the final picture).
//
//   topTen->setStore(store);  topTen->setProfile(profileName);
//   topTen->prepare(level);   topTen->setVisible(true);
#ifndef BRISKLANE_GAME_DIALOGS_TOPTENSPRITE_H
#define BRISKLANE_GAME_DIALOGS_TOPTENSPRITE_H

#include <vector>

#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class User;

class TopTenSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(TopTenSprite, DialogSprite)

    static constexpr int SLOTS = 10;
    static constexpr int LAST_LEVEL = 59;
    // Size of a caught thief's picture, in percent.
    static constexpr int THIEF_SCALE = 80;
    // Colour of an empty slot: (alpha, red, green, blue).
    static constexpr int UNKNOWN_ALPHA = 128;
    static constexpr int UNKNOWN_SHADE = 40;
    // Suspect numbers that have a picture ("+iThief" + n).
    static constexpr int FIRST_SUSPECT = 1;
    static constexpr int LAST_SUSPECT = 20;

    TopTenSprite() = default;
    ~TopTenSprite() override;

    // "ContinueLevel": after the last level the first press shows the final
    // picture (dropped, 3); otherwise the screen closes, fading out, and the
    // command goes to the canvas (1).
    int takeCommand(lang::String& out) override;

    void attach(GameCanvas2* canvas, User* store, AudioClip*) override {
        setCanvas(canvas);
        setStore(store);
    }
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // The settings store (a reference is kept) and the current profile. With
    // no profile name the thieves are read from the store's current key.
    void setStore(User* store);
    void setProfile(const lang::String& name) { profile_ = name; }
    User* getStore() const { return store_; }

    // Sets the screen up for the level just won (see above).
    void prepare(int level);
    int getLevel() const { return level_; }
    // The suspects shown as caught by the last prepare, slot by slot.
    const std::vector<int>& getCaught() const { return caught_; }

private:
    // The caught thieves, oldest first (at most SLOTS; damaged entries and
    // numbers without a picture are left out).
    std::vector<int> readCaught();

    GameCanvas2* canvas_ = nullptr;
    User* store_ = nullptr;
    lang::String profile_;
    int level_ = -1;
    std::vector<int> caught_;
};

#endif
