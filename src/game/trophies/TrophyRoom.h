// The trophy room: the nine trophies (earned ones drawn at full alpha), the
// ranks reached by the best score, the best score and the longest chain,
// and one line that names whatever the pointer is over.
//
// Children looked up by name: "Trophy1".."Trophy9", "RankSmall1"..
// "RankSmall10", "BestScore", "BestWord", "TrophyName" (the line) and the
// close button "CloseTrophy", whose command goes to the canvas.
#ifndef BRISKLANE_GAME_TROPHIES_TROPHYROOM_H
#define BRISKLANE_GAME_TROPHIES_TROPHYROOM_H

#include <memory>

#include "game/trophies/Ranks.h"
#include "lang/String.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class GameCanvas2;
class SavedProgress;
class User;

class TrophyRoom : public DialogSprite, public CanvasScreen {
    LANG_CLASS(TrophyRoom, DialogSprite)

    TrophyRoom();
    ~TrophyRoom() override;

    void attach(GameCanvas2* canvas, User* store, AudioClip*) override {
        setCanvas(canvas);
        setStore(store);
    }
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // The settings store (a reference is kept).
    void setStore(User* store);

    // Looks the children up and reads the names and descriptions.
    void resourcesLoaded(DataLoader* loader) override;
    // Fills the room from the profile's values and shows it.
    virtual void show(const lang::String& profileName);
    // The line names what the pointer is over; then the dialog's own handling.
    bool onMove(Event* event) override;

    // The line for a point in dialog coordinates ("" over nothing).
    lang::String hoverText(int x, int y);
    // The line shows what is at a point in dialog coordinates, as when the pointer is there.
    void hoverAt(int x, int y);
    // Trophy n (0-based, borrowed), or null.
    Sprite* getTrophy(int n) const { return n >= 0 && n < trophies::TROPHY_COUNT ? trophy_[n] : nullptr; }
    // The current text of the line.
    lang::String lineText();

private:
    Sprite* trophy_[trophies::TROPHY_COUNT] = {};
    Sprite* rank_[trophies::RANK_COUNT] = {};
    lang::String trophyLine_[trophies::TROPHY_COUNT];
    lang::String rankName_[trophies::RANK_COUNT];
    Sprite* bestScore_ = nullptr;
    Sprite* bestWord_ = nullptr;
    Sprite* line_ = nullptr;
    GameCanvas2* canvas_ = nullptr;
    std::unique_ptr<SavedProgress> progress_;
};

#endif
