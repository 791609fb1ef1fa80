// The game itself: the one canvas that holds every screen, the board, the
// thief race and the current player's progress. It coordinates the parts
// that do the work: the level flow (LevelFlow), the board's host
// (CanvasHost), the key navigation (KeyNavigator), the effects
// (EffectLayer), the trophy pop-ups (TrophyPopupHost), the save notices
// (StoreNotice) and the state dump for scripts (StateDump); the screens are
// reached through Screens.h. Commands are looked up in a table.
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
#include "game/canvas/CanvasHost.h"
#include "game/canvas/CanvasSprites.h"
#include "game/canvas/EffectLayer.h"
#include "game/canvas/KeyNavigator.h"
#include "game/canvas/LevelFlow.h"
#include "game/canvas/StateDump.h"
#include "game/canvas/StoreNotice.h"
#include "game/flow/Race.h"
#include "lang/Random.h"
#include "lang/String.h"
#include "shell/GameCanvas2.h"

namespace trophies {
class TrophyShelf;
}

class AudioClip;
class Sprite;
class TrophyPopupHost;

class SkeletonCanvas : public GameCanvas2,
                       public flow::RaceListener,
                       private CanvasHost::Game,
                       private LevelFlow::Game {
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
    void setGameState(int state) override;
    int gameState() const { return race_.gameState(); }
    int previousState() const { return race_.previousState(); }
    // Starts a level (or the detective screen before a vault level, or the
    // end of the game past the last level).
    void setupLevel(int level, bool retry);

    // --- keyboard and pad ---
    // The board cursor's cell (-1 none yet) and whether it shows; the mouse
    // hides it, the next key brings it back where it was.
    int cursorCell() const { return keys_.cursorCell(); }
    bool isCursorShown() const { return keys_.isCursorShown(); }
    // The focused target (a button, a clue card, a trophy, a row, a grid
    // key): the screen (dialog name) and the target's name; empty while
    // nothing has focus.
    const lang::String& focusOwner() const { return keys_.focusOwner(); }
    const lang::String& focusName() const { return keys_.focusName(); }
    // The focus ring is drawn now.
    bool isFocusRingShown() const { return keys_.isRingShown(); }
    // The focus targets of the screen now taking keys, in focus order (the owner
    // in `owner`); empty on the board.
    std::vector<lang::String> focusOrder(lang::String& owner) { return keys_.focusOrder(owner); }

    // --- state for tests and tools ---
    board::Board& board() { return board_; }
    flow::Race& race() { return race_; }
    const flow::Race& race() const { return race_; }
    lang::Random& random() { return random_; }
    int level() const { return flow_.level(); }
    int score() const { return flow_.score(); }
    void setScore(int s) { flow_.setScore(s); }
    int levelStartScore() const { return flow_.levelStartScore(); }
    int hintAllowance() const { return flow_.hints(); }
    int shuffleAllowance() const { return flow_.shuffles(); }
    const lang::String& profileName() const override { return profileName_; }
    int fxVolume() const { return fxVolume_; }
    int musicVolume() const { return musicVolume_; }
    bool isFullScreenSetting() const { return fullScreen_; }
    bool isPauseRequested() const { return pauseRequested_.load(); }
    AudioClip* musicClip() const { return music_; }
    // Name of the music resource loaded last ("" none).
    const lang::String& musicName() const { return musicName_; }
    const std::vector<int>& availableClues() const { return flow_.availableClues(); }
    int effectCount() const { return effects_.count(); }
    Sprite* effectAt(int i) { return effects_.at(i); }
    // The trophy queue, pop-ups, score counter and rank picture (null until
    // the resources are loaded).
    trophies::TrophyShelf* trophyShelf() const override { return trophies_.get(); }
    // Writes the settings of teardown now (volumes, full screen, normal exit).
    void saveSettings();

    // --- RaceListener ---
    void levelWon() override { flow_.levelWon(); }
    void levelLost() override { flow_.levelLost(); }
    void stateEntered(int state, int previous) override;
    void switchMusic(const char* name) override;
    void playSound(int index) override { GameCanvas2::playSound(index); }
    void meterDropIn() override { flow_.meterDropIn(); }
    void introTutorial() override { flow_.introTutorial(); }
    void thiefMoved(int x) override { flow_.thiefMoved(x); }
    void alarm(int shakeFrames, int fadeFrames) override { flow_.alarm(shakeFrames, fadeFrames); }
    void treasurePulse() override { flow_.treasurePulse(); }
    void meterMoved(int y) override { flow_.meterMoved(y); }
    void diamondMeter() override { flow_.diamondMeter(); }
    void slowThiefStep(int frame) override { flow_.slowThiefStep(frame); }
    void slowThiefDone() override { flow_.slowThiefDone(); }
    void escapeStep(int countdown) override { flow_.escapeStep(countdown); }

private:
    // --- CanvasHost::Game and LevelFlow::Game ---
    User* store() const override { return getSettings(); }
    int profileInt(const char* key, int fallback) override;
    void setProfileInt(const char* key, int value) override;
    void setProfileString(const char* key, const lang::String& value) override;
    void addScore(int points) override { flow_.addScore(points); }
    void grantAllowances(int amount) override { flow_.grantAllowances(amount); }
    void awardTrophy(int number, const char* key, const lang::String& letters, int score, int level) override;
    void meterPreview() override { flow_.showMeterPreview(); }
    void sparklesIn(int ticks) override { flow_.sparklesIn(ticks); }
    void loadMusic(const char* name) override;
    void resumeMusic() override;
    void playMusicFromStart() override;
    void stopMusic() override;

    // Sprites by name.
    DialogSprite* dialog(const char* name) { return sprites_.dialog(name); }
    Sprite* sprite(const char* name) { return sprites_.sprite(name); }
    void show(const char* name, bool visible) { sprites_.show(name, visible); }
    bool visible(const char* name) { return sprites_.visible(name); }
    void setButton(const char* name, bool enabled) { sprites_.setButton(name, enabled); }
    // "Dim" behind a modal panel: darker over the menu than over the board.
    void showDim();

    // Music.
    void applyVolumes();

    // Settings and profile.
    void selectRootKey();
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
    void cancelChoose(lang::Object* subject, const lang::String& name);
    void closedDialog();

    // Screens and states.
    void hideGameScreens();
    void handlePause();
    void prefetchScreens(int frame);
    bool popupShowing();

    // Board presses (the board's share of routePress).
    void onBoardPress(Event* event);
    board::PointerEvent pointerOf(Event* event) const;

    // Model and parts (in construction order).
    lang::Random random_;
    board::Board board_;
    CanvasSprites sprites_;
    EffectLayer effects_;
    CanvasHost host_;
    flow::BoardOf<board::Board> raceBoard_;
    flow::Race race_;
    LevelFlow flow_;
    StateDump dump_;
    KeyNavigator keys_;
    StoreNotice notice_;
    std::unique_ptr<TrophyPopupHost> trophyHost_;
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
    bool resourcesReady_ = false;
    std::atomic<int> padCount_{0};  // game controllers plugged in (main thread sets)
};

// Registers every class the game's resource lists create (screens, board
// sprites, dialogs, text sprites). Cheap to repeat.
void registerGameClasses();

#endif
