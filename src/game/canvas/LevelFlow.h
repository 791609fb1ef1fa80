// A level's life on the canvas: starting it (or the detective screen before
// a vault level, or the end of the game), the race's sprites, the playing
// and level-won frames, the level-complete screen and the way on to the next
// level, the escape when the time runs out, and the ambient effects of play.
// It keeps the run's level, score and allowances.
//
// It works the canvas's sprites by name, the effect layer, the board and its
// host, and the race it is given; the rest of the game through its Game
// interface. The canvas calls it under the canvas monitor.
#ifndef BRISKLANE_GAME_CANVAS_LEVELFLOW_H
#define BRISKLANE_GAME_CANVAS_LEVELFLOW_H

#include <vector>

#include "lang/String.h"

namespace board {
class Board;
}
namespace flow {
class Race;
}
namespace lang {
class Random;
}
namespace trophies {
class TrophyShelf;
}

class CanvasHost;
class CanvasSprites;
class EffectLayer;
class User;

class LevelFlow {
public:
    // What a level needs of the rest of the game.
    class Game {
    public:
        virtual void setGameState(int state) = 0;
        virtual User* store() const = 0;
        virtual const lang::String& profileName() const = 0;
        // The current profile's value (the fallback without one).
        virtual int profileInt(const char* key, int fallback) = 0;
        // Null until the resources are loaded.
        virtual trophies::TrophyShelf* trophyShelf() const = 0;
        virtual void loadMusic(const char* name) = 0;
        virtual void resumeMusic() = 0;
        virtual void playMusicFromStart() = 0;
        virtual void stopMusic() = 0;

    protected:
        ~Game() = default;
    };

    LevelFlow(CanvasSprites& sprites, EffectLayer& effects, board::Board& board, CanvasHost& host, flow::Race& race,
              lang::Random& random, Game& game);
    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    // --- the run ---
    int level() const { return level_; }
    int score() const { return score_; }
    void setScore(int s) { score_ = s; }
    void addScore(int points) { score_ += points; }
    int levelStartScore() const { return levelStartScore_; }
    int hints() const { return hints_; }
    int shuffles() const { return shuffles_; }
    // Hints and shuffles both grow by amount (99 at most).
    void grantAllowances(int amount);
    const std::vector<int>& availableClues() const { return clues_; }
    // Another profile was chosen: its game starts from the first level.
    void profileChosen() { level_ = 0; }
    // Back in the menu: no shuffles until a level starts.
    void menuEntered() { shuffles_ = -1; }
    // The trophies, told the run's level and score first (null until loaded).
    trophies::TrophyShelf* trophies();
    // The profile's best score rises to the run's score.
    void updateBestScore();

    // --- starting levels ---
    // Starts a level (or the detective screen before a vault level, or the
    // end of the game past the last level).
    void setupLevel(int level, bool retry);
    // "bStart1": the profile's game goes on where it was left.
    void startFromMenu();
    // "retry": the level again, from the best score stored.
    void retry();
    // "MetaRaid": the case is closed, the vault level starts.
    void raid();
    // "ContinueLevel": on from the level-complete screen to the detective
    // screen, the capture screen or the next level.
    void continueLevel();

    // --- frames, under the canvas monitor ---
    // The trail grows behind the thief once the race runs.
    void followThief();
    // The slow-thief clock, the effects' own steps and the meter's sparkles.
    void ambientFrame();
    // The frame of the state now: playing, level won or escaping.
    void stateFrame();
    // The ghost meter follows the chain being built.
    void showMeterPreview();
    // The meter's next sparkle burst comes within ticks.
    void sparklesIn(int ticks) { sparkleTimer_ = ticks; }

    // --- the race ---
    void levelWon();
    void levelLost();
    void meterDropIn();
    void introTutorial();
    void thiefMoved(int x);
    void alarm(int shakeFrames, int fadeFrames);
    void treasurePulse();
    void meterMoved(int y);
    void diamondMeter();
    void slowThiefStep(int frame);
    void slowThiefDone();
    void escapeStep(int countdown);

private:
    void playingFrame();
    void levelWonFrame();
    void storeEarnedProgress();
    void meterSparkles();
    int tickCount() const;

    CanvasSprites& sprites_;
    EffectLayer& effects_;
    board::Board& board_;
    CanvasHost& host_;
    flow::Race& race_;
    lang::Random& random_;
    Game& game_;

    int level_ = 0;
    bool vaultFlag_ = false;
    int score_ = 0;
    int levelStartScore_ = 0;
    int hints_ = 5;
    int shuffles_ = -1;
    int sparkleTimer_ = 70;
    std::vector<int> clues_;
    int wonClue_ = -1;  // the clue the level just won added (-1 none)
};

#endif
