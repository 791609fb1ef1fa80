// The game itself: the one canvas that holds every screen, the board, the
// thief race and the current player's progress.
//
// The render thread calls tick() every 40 ms; the input thread routes
// presses, moves and releases through the dialogs and then to the board, and
// hands commands to handleCommand(). Game work runs under the canvas monitor
// (recursive), so tick, commands and the board's press share never overlap.
//
//   MyFrame::setCanvasFactory([] { return new SkeletonCanvas(); });
//
// States: STATE_STARTUP while loading, STATE_MENU, STATE_PLAYING,
// STATE_PAUSED (exit dialog), STATE_LEVEL_WON, STATE_LEVEL_LOST (escape).
#ifndef BRISKLANE_GAME_CANVAS_SKELETONCANVAS_H
#define BRISKLANE_GAME_CANVAS_SKELETONCANVAS_H

#include <atomic>
#include <memory>
#include <vector>

#include "game/board/Board.h"
#include "game/flow/Race.h"
#include "lang/Random.h"
#include "lang/String.h"
#include "lang/Vector.h"
#include "shell/GameCanvas2.h"

namespace trophies {
class TrophyShelf;
}

class AnimateSprite;
class AudioClip;
class DialogSprite;
class Sprite;

class SkeletonCanvas : public GameCanvas2, public flow::RaceListener {
    LANG_CLASS(SkeletonCanvas, GameCanvas2)

    SkeletonCanvas();
    ~SkeletonCanvas() override;

    // --- canvas operations ---
    void windowDeactivated() override;
    void windowActivated() override;
    void setup(const lang::String& directory, User* settings, const lang::String& dataFile, int n) override;
    bool prepare() override;
    void tick() override;
    void resourcesLoaded(DataLoader* loader) override;
    void handleCommand(lang::Object* subject, const lang::String& name) override;
    bool routePress(Event* event, lang::Object*& receiver, lang::String& command) override;
    bool routeMove(Event* event, lang::Object*& receiver, lang::String& command) override;
    bool routeRelease(Event* event, lang::Object*& receiver, lang::String& command) override;
    bool routeKey(Event* event, lang::Object*& receiver, lang::String& command) override;
    // The instructions show the pad's buttons while a pad is plugged in.
    void padsChanged(int count) override { padCount_ = count; }

    // --- game flow ---
    void setGameState(int state);
    int gameState() const { return race_.gameState(); }
    int previousState() const { return race_.previousState(); }
    // Starts a level (or the detective screen before a vault level, or the
    // end of the game past the last level).
    void setupLevel(int level, bool retry);
    // The ghost meter follows the chain being built.
    void showMeterPreview();

    // --- keyboard and pad ---
    // The board cursor's cell (-1 none yet) and whether it shows; the mouse
    // hides it, the next key brings it back where it was.
    int cursorCell() const { return cursorCell_; }
    bool isCursorShown() const { return cursorShown_; }
    // The focused target (a button, a clue card, a trophy, a row, a grid
    // key): the screen (dialog name) and the target's name; empty while
    // nothing has focus.
    const lang::String& focusOwner() const { return focusOwner_; }
    const lang::String& focusName() const { return focusName_; }
    // The focus targets of the screen now taking keys, in focus order (the owner in
    // `owner`); empty on the board.
    std::vector<lang::String> focusOrder(lang::String& owner);

    // --- state for tests and tools ---
    board::Board& board() { return board_; }
    flow::Race& race() { return race_; }
    lang::Random& random() { return random_; }
    int level() const { return level_; }
    int score() const { return score_; }
    void setScore(int s) { score_ = s; }
    int levelStartScore() const { return levelStartScore_; }
    int hintAllowance() const { return hints_; }
    int shuffleAllowance() const { return shuffles_; }
    const lang::String& profileName() const { return profileName_; }
    int fxVolume() const { return fxVolume_; }
    int musicVolume() const { return musicVolume_; }
    bool isFullScreenSetting() const { return fullScreen_; }
    bool isPauseRequested() const { return pauseRequested_.load(); }
    AudioClip* musicClip() const { return music_; }
    // Name of the music resource loaded last ("" none).
    const lang::String& musicName() const { return musicName_; }
    const std::vector<int>& availableClues() const { return clues_; }
    int effectCount() const { return effects_.size(); }
    Sprite* effectAt(int i);
    // The trophy queue, pop-ups, score counter and rank picture (null until
    // the resources are loaded).
    trophies::TrophyShelf* trophyShelf() const { return trophies_.get(); }
    // Writes the settings of teardown now (volumes, full screen, normal exit).
    void saveSettings();

    // --- RaceListener ---
    void levelWon() override;
    void levelLost() override;
    void stateEntered(int state, int previous) override;
    void switchMusic(const char* name) override;
    void playSound(int index) override { GameCanvas2::playSound(index); }
    void meterDropIn() override;
    void introTutorial() override;
    void thiefMoved(int x) override;
    void alarm(int shakeFrames, int fadeFrames) override;
    void treasurePulse() override;
    void meterMoved(int y) override;
    void diamondMeter() override;
    void slowThiefStep(int frame) override;
    void slowThiefDone() override;
    void escapeStep(int countdown) override;

private:
    class Host;
    friend class Host;
    class TrophyHost;

    // Sprites by name (borrowed; null when the list lacks them).
    Sprite* sprite(const char* name);
    AnimateSprite* anim(const char* name);
    DialogSprite* dialog(const char* name);
    void show(const char* name, bool visible);
    // "Dim" behind a modal panel: darker over the menu than over the board.
    void showDim();
    bool visible(const char* name);
    void setButton(const char* name, bool enabled);
    // A fade for any sprite: animated sprites fade themselves, plain ones
    // are stepped by the canvas.
    void fadeSprite(Sprite* s, int alpha, int ticks);
    void stepPlainFades();

    // Music.
    void loadMusic(const char* name);
    void resumeMusic();
    void playMusicFromStart();
    void applyVolumes();

    // Settings and profile.
    User* store() const { return getSettings(); }
    void selectRootKey();
    void selectProfileKey();
    int profileInt(const char* key, int fallback);
    void setProfileInt(const char* key, int value);
    lang::String profileString(const char* key, const lang::String& fallback);
    void setProfileString(const char* key, const lang::String& value);
    void makeCurrentProfile(const lang::String& name);
    void leaveDeletedProfile();
    lang::String chooserSelectedName();

    // Commands: one line each in a table, looked up by name in order.
    struct Command {
        const char* name;
        bool exactCase;  // "ShowFalse" alone; the others match ignoring case
        // False: not taken here, the shell's handling follows.
        bool (*run)(SkeletonCanvas& canvas, lang::Object* subject, const lang::String& name);
    };
    static const std::vector<Command>& commands();
    bool openChooser();
    bool openTrophyRoom();
    bool shuffleCommand();
    bool chooseProfile();
    bool backToMenu();
    bool quitCommand();

    // Screens.
    void hideGameScreens();
    void startLevelFromMenu();
    void continueLevel();
    void cancelChoose(lang::Object* subject, const lang::String& name);
    void closedDialog();
    void openExitDialog();
    void updateBestScore();
    void rebuildAvailableClues();
    void prepareDetective(int level);

    // Tick pieces.
    void updateAmbientEffects();
    void playingFrame();
    void levelWonFrame();
    void storeEarnedProgress();
    void updateScoreDisplay();
    void addEffect(Sprite* s, int depth = -1);
    void clearEffects();
    void cloneSparkleBurst(int x, int y, int count);
    void meterSparkles();
    void handlePause();
    void writeStateDump();
    // Tells the player, in the notice dialog, what the settings store could
    // not do (each problem once), outside play.
    void showStoreNotice();
    void followThief();

    // Keyboard and pad: one navigation key (Nav number), from a pad or not.
    // Returns a command for handleCommand ("" none).
    lang::String navigate(int nav, bool fromPad, uint32_t when);
    lang::String navigateBoard(int nav, uint32_t when);
    lang::String navigateFocus(int nav, bool fromPad, uint32_t when);
    // A press and release at (x, y) through the routing a mouse click takes.
    void clickAt(int x, int y, uint32_t when, int dragX = 0);
    // The dialog taking keys now (null: the board or nothing).
    DialogSprite* keyDialog();
    void updateBoardCursor();
    void updateFocusRing();
    void hideBoardCursor();

    // Board presses (the board's share of routePress).
    void onBoardPress(Event* event);
    board::PointerEvent pointerOf(Event* event) const;
    bool popupShowing();
    bool tutorialBlocksBoard();

    // Model.
    lang::Random random_;
    board::Board board_;
    std::unique_ptr<Host> host_;
    flow::BoardOf<board::Board> raceBoard_;
    flow::Race race_;
    std::unique_ptr<TrophyHost> trophyHost_;
    std::unique_ptr<trophies::TrophyShelf> trophies_;

    AudioClip* music_ = nullptr;
    lang::String musicName_;

    int fxVolume_ = 255;
    int musicVolume_ = 125;
    bool fullScreen_ = true;
    lang::String profileName_;
    std::atomic<bool> pauseRequested_{false};
    // The window is in the background; the music was paused for it.
    std::atomic<bool> windowInactive_{false};
    bool musicPausedInactive_ = false;
    // The last press went to a trophy pop-up; its release fires nothing.
    std::atomic<bool> pressTakenByPopup_{false};

    int level_ = 0;
    bool vaultFlag_ = false;
    int score_ = 0;
    int levelStartScore_ = 0;
    int hints_ = 5;
    int shuffles_ = -1;
    int sparkleTimer_ = 70;
    std::vector<int> clues_;
    int wonClue_ = -1;  // the clue the level just won added (-1 none)
    bool resourcesReady_ = false;

    lang::Vector effects_{16};
    lang::Vector smallDiamonds_{16};
    struct PlainFade {
        Sprite* sprite;
        int from;
        int to;
        int ticks;
        int done;
    };
    std::vector<PlainFade> plainFades_;

    int cursorCell_ = -1;
    std::atomic<bool> cursorShown_{false};  // the mouse (input thread) hides it
    bool synthetic_ = false;  // a click made by clickAt is under way
    std::atomic<bool> focusShown_{false};
    std::atomic<int> padCount_{0};  // game controllers plugged in (main thread sets)
    bool ringShown_ = false;  // the focus ring is drawn now
    bool keyActed_ = false;   // the last key (not navigation) gave a command
    std::atomic<bool> dumpSoon_{false};  // write the state file on the next tick
    lang::String focusOwner_;
    lang::String focusName_;
};

// Registers every class the game's resource lists create (screens, board
// sprites, dialogs, text sprites). Cheap to repeat.
void registerGameClasses();

#endif
