// The board's host on the game canvas: the cell sprites (through BoardView),
// the services the board asks for, and the effects of chains, crystals,
// thaws and fire blasts. It reaches the canvas's sprites by name, the effect
// layer, the race and the random numbers it is given; the rest of the game
// through its Game interface.
#ifndef BRISKLANE_GAME_CANVAS_CANVASHOST_H
#define BRISKLANE_GAME_CANVAS_CANVASHOST_H

#include <vector>

#include "game/board/BoardView.h"
#include "lang/String.h"

namespace flow {
class Race;
}
namespace lang {
class Random;
}
namespace trophies {
class TrophyShelf;
}

class AnimateSprite;
class CanvasSprites;
class EffectLayer;
class Image;
class MagnifySprite;
class User;

class CanvasHost : public board::BoardView {
public:
    // What the board's play changes in the rest of the game.
    class Game {
    public:
        // The current profile's values (the fallback, or nothing, without one).
        virtual int profileInt(const char* key, int fallback) = 0;
        virtual void setProfileInt(const char* key, int value) = 0;
        virtual void setProfileString(const char* key, const lang::String& value) = 0;
        virtual User* store() const = 0;
        virtual const lang::String& profileName() const = 0;
        virtual void addScore(int points) = 0;
        // Hints and shuffles both grow by amount (99 at most).
        virtual void grantAllowances(int amount) = 0;
        // Null until the resources are loaded.
        virtual trophies::TrophyShelf* trophyShelf() const = 0;
        virtual void awardTrophy(int number, const char* key, const lang::String& letters, int score, int level) = 0;
        // The ghost meter follows the chain being built.
        virtual void meterPreview() = 0;
        // The meter's next sparkle burst comes within ticks.
        virtual void sparklesIn(int ticks) = 0;

    protected:
        ~Game() = default;
    };

    CanvasHost(board::Board& board, CanvasSprites& sprites, EffectLayer& effects, flow::Race& race,
               lang::Random& random, Game& game);
    ~CanvasHost() override;

    // Makes the cell sprites from the loaded templates and puts them into the
    // canvas's drawing order (tiles above "gameTile", jewels above
    // "letter", arrows above "Arrows").
    void buildBoard();
    // Every tile, jewel and arrow hidden.
    void hideBoard();
    // Before the board's level start.
    void prepareLevel();
    // Level 0: a tile is still hidden while the opening comic shows.
    bool anyTileHidden();
    bool chainValid();
    int meterGain(int length);
    // Every tile and jewel fades to alpha within ticks.
    void fadeBoard(int alpha, int ticks);
    // The escape: the cells with a tile, stirred; then n of them per frame
    // fly into the thief's bag.
    void gatherEscape(lang::Random& random);
    void escapeFlight(int n);
    // Fire-blast animations advance on even ticks and hide after their last
    // frame.
    void stepFireBlasts(int tick);

    // --- services ---
    void playSound(int index, double pitch) override;
    int profileInt(const char* key, int fallback) override;
    void setProfileInt(const char* key, int value) override;
    void setProfileString(const char* key, const lang::String& value) override;
    void awardTrophy(int number, const char* key, const lang::String& letters, int score, int level) override;
    void addScore(int points) override;
    int timeLeft() override;
    bool isLevelWon() override;
    void showTutorial(int step) override;
    void offerCrystalTip() override;
    void chainScored(int score, const lang::String& letters) override;
    void grantAllowances(int amount) override;
    void slowThiefBonus(int cell) override;

    // The level-start reveal: a picture of the tile grows on it after the delay.
    void tileRevealStarted(int cell, int delay) override;
    // Every playing tick: grown reveal pictures fade out and leave.
    void stepReveals();

    // The board's exchange, and the effects that follow either jewel re-pointed.
    void jewelsExchanged(int from, int to, int ticks) override;

    // --- chain feedback and effects ---
    void enterButton(bool enabled) override;
    void meterPreview() override;
    void meterGhostReset() override;
    void chainAccepted() override;
    void diamondGlow(int cell, int arrowFrame) override;
    void meterFullPreview() override;
    void crystalBonus(int cell) override;
    void colourJoin(int lastCell) override;
    void longChain(int lastCell, int length) override;
    void jewelShattered(int cell) override;
    void tileThawed(int cell) override;
    void crystalMade(int cell, int timer) override;
    void fireBlast(int cell) override;

private:
    // Centre of a cell's tile on screen.
    int centreX(int cell) const;
    int centreY(int cell) const;
    // A clone of a named template (owned by the caller), or null.
    AnimateSprite* cloneOf(const char* name);
    // A picture of the jewel as it is drawn now (owned by the caller).
    Image* jewelSnapshot(int cell);
    // A picture of the tile of that code (owned by the caller), or null.
    Image* tileSnapshot(int kind);
    // A clone shown at full colour, placed centred on (cx, cy), fading to 0
    // and gliding `rise` pixels up within ticks; on top of every sprite.
    void floatUp(const char* name, int cx, int cy, int ticks, int rise);

    // A trophy pop-up is up or waiting.
    bool trophyPending();

    CanvasSprites& sprites_;
    EffectLayer& effects_;
    flow::Race& race_;
    lang::Random& random_;
    Game& game_;
    std::vector<int> escapeCells_;
    std::vector<AnimateSprite*> fireBlasts_;
    std::vector<MagnifySprite*> reveals_;  // references held

    static constexpr int REVEAL_START_SCALE = 20;
    static constexpr int REVEAL_GROW_TICKS = 8;
    static constexpr int REVEAL_FADE_TICKS = 8;
};

#endif
