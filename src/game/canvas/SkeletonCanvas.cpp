/*
 * The game canvas, built on GameCanvas2, owns the board, sprites, effects, race, level flow, key
 * handling and notices, and ties them to the screens, the music clip and the saved settings.
 * Start-up runs through setup, prepare, which checks the level files, reads stored volumes and
 * starts the menu music, then resourcesLoaded, which picks the profile, builds the trophy shelf,
 * attaches the screens and enters the menu state. State changes go to the race, and stateEntered
 * adds the canvas's entry actions. Commands are matched against a static name table before
 * reaching the shell, and pointer and key events pass through the shell's routing first, then to
 * the board or the key handler.
 */
#include "game/canvas/SkeletonCanvas.h"

#include <algorithm>

#include "game/canvas/Screens.h"
#include "game/canvas/TrophyPopupHost.h"
#include "game/flow/LevelPlan.h"
#include "game/flow/SavedProgress.h"
#include "game/menu/MenuSprite.h"
#include "game/trophies/TrophyShelf.h"
#include "media/AudioClip.h"
#include "platform/Window.h"
#include "sprites/Event.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"

using lang::String;

namespace {

constexpr const char* MENU_MUSIC = "+musicMenu";
constexpr int SOUND_SHUFFLE = 3;
constexpr int SOUND_MENU_POINTER = 11;
// Alpha of the Dim layer over play; hideGameScreens and resourcesLoaded also reset the layer to
// this value, written there as the literal 80.
constexpr int PLAY_DIM_ALPHA = 80;
constexpr int MENU_DIM_ALPHA = 108;

}  // namespace

SkeletonCanvas::SkeletonCanvas()
    : board_(random_),
      sprites_(*this),
      effects_(*this),
      host_(board_, sprites_, effects_, race_, random_, *this),
      raceBoard_(board_),
      race_(raceBoard_, this),
      flow_(sprites_, effects_, board_, host_, race_, random_, *this),
      dump_(*this, board_),
      keys_(*this, sprites_, board_, dump_),
      notice_(sprites_) {
    // Classes are registered before any sprite loads, and the board gets its host only once host_
    // exists; the race starts in STARTUP, which lets the first menu entry tell it came from
    // start-up.
    registerGameClasses();
    board_.setHost(&host_);
    race_.setGameState(flow::STATE_STARTUP);
}

// The music clip is stopped and released first; saveSettings then writes the volumes, full-screen
// flag and normal-exit mark while the store is still reachable, and the effects and trophy shelf
// go last.
SkeletonCanvas::~SkeletonCanvas() {
    if (music_) {
        music_->stop();
        music_->release();
        music_ = nullptr;
    }
    saveSettings();
    effects_.releaseAll();
    trophies_.reset();
}

// ---------------------------------------------------------------- sprites

void SkeletonCanvas::showDim() {
    Sprite* dim = sprite("Dim");
    if (!dim) return;
    // Over the menu's bright scene a panel needs a darker layer than the
    // pause dialog over the board.
    dim->setColour(gameState() == flow::STATE_MENU ? MENU_DIM_ALPHA : PLAY_DIM_ALPHA, 128, 128, 128);
    dim->setVisible(true);
}

// ---------------------------------------------------------------- music

void SkeletonCanvas::loadMusic(const char* name) {
    // Until prepare creates the clip, every music call is a no-op. The name is kept for
    // switchMusic, and the volume is applied again after each load.
    if (!music_) return;
    musicName_ = String(name);
    music_->load(musicName_, AudioClip::KIND_STREAM);
    music_->setVolume(musicVolume_);
}

void SkeletonCanvas::stopMusic() {
    if (music_) music_->stop();
}

void SkeletonCanvas::resumeMusic() {
    if (music_) music_->loop();
}

void SkeletonCanvas::playMusicFromStart() {
    if (!music_) return;
    music_->stop();
    music_->loop();
}

void SkeletonCanvas::applyVolumes() {
    if (music_) music_->setVolume(musicVolume_);
    setEffectsVolume(fxVolume_);
}

void SkeletonCanvas::switchMusic(const char* name) {
    // Comparing names ignoring case keeps a loaded track from restarting: switching to
    // "+MUSICMENU" while "+musicMenu" plays does nothing.
    if (musicName_.equalsIgnoreCase(String(name))) return;
    loadMusic(name);
    resumeMusic();
}

// ---------------------------------------------------------------- settings

void SkeletonCanvas::selectRootKey() {
    if (store()) store()->open(String(User::GAME_KEY));
}

// Gives the fallback with no store, no current profile name, or a profile the store no longer has;
// otherwise the value is read with the whole int range allowed.
int SkeletonCanvas::profileInt(const char* key, int fallback) {
    if (!store() || profileName_.length() == 0) return fallback;
    SavedProgress p(store());
    if (!p.setProfile(profileName_)) return fallback;
    return p.readInt(key, fallback, true, INT32_MIN, INT32_MAX);
}

// Like profileInt, writes nothing without a store, a current name and a profile the store accepts.
void SkeletonCanvas::setProfileInt(const char* key, int value) {
    if (!store() || profileName_.length() == 0) return;
    SavedProgress p(store());
    if (p.setProfile(profileName_)) p.writeInt(key, value, true);
}

void SkeletonCanvas::setProfileString(const char* key, const String& value) {
    if (!store() || profileName_.length() == 0) return;
    SavedProgress p(store());
    if (p.setProfile(profileName_)) p.writeString(key, value, true);
}

void SkeletonCanvas::awardTrophy(int number, const char* key, const String& letters, int score, int level) {
    if (trophies::TrophyShelf* s = flow_.trophies()) s->awardTrophy(number, key, letters, score, level);
}

// Profile values are written only for a current profile the store still has; the global volumes,
// full-screen flag and normal-exit mark are written whenever a store exists, so a run with no
// profile still records them.
void SkeletonCanvas::saveSettings() {
    if (!store()) return;
    SavedProgress p(store());
    if (profileName_.length() > 0 && p.setProfile(profileName_)) {
        p.setProfileVolumeFx(fxVolume_);
        p.setProfileVolumeMusic(musicVolume_);
        p.setProfileFullScreen(fullScreen_);
        p.setProfileNormalExit(1);
    }
    p.setNormalExit(1);
    p.setVolumeFx(fxVolume_);
    p.setVolumeMusic(musicVolume_);
    p.setFullScreen(fullScreen_);
}

// The profile's stored volumes replace the canvas's before applyVolumes, and the options screen
// rereads them; the name becomes current even without a store. Ends on the main menu with the
// chooser and dim layer hidden.
void SkeletonCanvas::makeCurrentProfile(const String& name) {
    if (store()) {
        SavedProgress p(store());
        p.makeProfileCurrent(name);
        // The volumes are the player's own from now on, in the canvas and
        // on the options screen alike.
        if (p.setProfile(name)) {
            fxVolume_ = p.getProfileVolumeFx();
            musicVolume_ = p.getProfileVolumeMusic();
        }
    }
    profileName_ = name;
    applyVolumes();
    screens::optionsReread(dialog("Options"), profileName_);
    if (trophies_) trophies_->setProfile(name);
    show("ChoosePlayer", false);
    show("Dim", false);
    show("MainMenu", true);
    screens::menuSetProfile(dialog("MainMenu"), profileName_);
}

// The chooser deleted a profile; when it was the one being played, the
// player the chooser selected in its place becomes current at once, so
// nothing is written under the deleted name again.
void SkeletonCanvas::leaveDeletedProfile() {
    // A current name still listed means another profile went, and nothing changes. Example: "Ann"
    // is current, the chooser deletes her and selects "Bob"; "Ann" is not listed, so "Bob" becomes
    // current in the store, the trophy shelf and the menu. With no selection, or if the store
    // refuses it, the name is cleared, so the profile reads and writes above do nothing.
    if (!store() || profileName_.length() == 0) return;
    SavedProgress p(store());
    for (const String& s : p.listProfiles())
        if (s.equals(profileName_)) return;
    const String next = chooserSelectedName();
    if (next.length() == 0 || !p.makeProfileCurrent(next)) {
        profileName_ = String();
        return;
    }
    profileName_ = next;
    if (trophies_) trophies_->setProfile(next);
    screens::menuSetProfile(dialog("MainMenu"), profileName_);
}

String SkeletonCanvas::chooserSelectedName() { return screens::chooserSelectedName(dialog("ChoosePlayer")); }

// ---------------------------------------------------------------- start-up

void SkeletonCanvas::setup(const String& directory, User* settings, const String& dataFile, int n) {
    // An empty data file name after the shell's setup is replaced by the GAMENAME text plus
    // ".dat", and setup runs again with it.
    GameCanvas2::setup(directory, settings, dataFile, n);
    if (getDataFile().length() == 0) GameCanvas2::setup(directory, settings, String::getText("GAMENAME") + ".dat", n);
}

// Returning false ends start-up after the message box. The clip is created only once; stored
// global volumes and full-screen flag are read before any sound plays, and the menu track starts
// here, which is why the first menu entry from STARTUP does not reload it.
bool SkeletonCanvas::prepare() {
    // A level that cannot be played is told now, by name, not met as a frozen board later.
    if (const String bad = board::firstUnplayableLevelFile(); bad.length() > 0) {
        platform::showMessageBox("Error",
                                 std::string("The data pack item \"") + bad.c_str() +
                                     "\" is missing or damaged, so the levels cannot be played. "
                                     "Please install the game again.");
        return false;
    }
    if (!music_) music_ = new AudioClip();
    if (store()) {
        SavedProgress p(store());
        fxVolume_ = p.getVolumeFx();
        musicVolume_ = p.getVolumeMusic();
        fullScreen_ = p.isFullScreen();
    }
    applyVolumes();
    loadMusic(MENU_MUSIC);
    resumeMusic();
    race_.setGameState(flow::STATE_STARTUP);
    return true;
}

// Runs under the canvas lock after the shell's own handling. A last profile the store no longer
// lists becomes empty, which later makes the menu entry open the chooser. The popup host is built
// before the shelf that is given it. resourcesReady_ is set before the menu state is entered, so
// tick and the pointer routing start their work from here.
void SkeletonCanvas::resourcesLoaded(DataLoader* loader) {
    GameCanvas2::resourcesLoaded(loader);
    lang::Synchronized guard(this, true);
    selectRootKey();
    if (store()) {
        SavedProgress p(store());
        profileName_ = p.getLastProfile();
        // A stored name that no longer has a profile starts the chooser.
        bool known = false;
        for (const String& s : p.listProfiles()) known = known || s.equals(profileName_);
        if (!known) profileName_ = String();
    }
    board_.loadLevelTables();

    trophyHost_.reset(new TrophyPopupHost(sprites_, board_, effects_));
    trophies_.reset(new trophies::TrophyShelf(this, store()));
    trophies_->setHost(trophyHost_.get());
    trophies_->setProfile(profileName_);
    screens::attach(*this, store(), music_);
    if (Sprite* s = sprite("Score"); s && s->isInstanceOf("NumberSprite")) static_cast<NumberSprite*>(s)->setValue(0);
    host_.buildBoard();
    show("LightningGlow", false);
    show("Lightning", false);
    if (Sprite* dim = sprite("Dim")) dim->setColour(80, 128, 128, 128);
    // The meter shows only inside the side bar's window, never below it.
    if (Sprite* bar = sprite("sidebar")) {
        // The clip spans the meter's travel plus 4 pixels above and below: it starts at METER_TOP
        // - 4, is METER_TRAVEL + 8 tall and as wide as the side bar.
        const lang::Rectangle window(0, flow::METER_TOP - 4, bar->getWidth(), flow::METER_TRAVEL + 8);
        for (const char* name : {"TreasureMeter", "TreasureMeterGhost", "TreasurePulse"})
            if (Sprite* s = sprite(name)) s->setClip(&window);
    }
    resourcesReady_ = true;
    setGameState(flow::STATE_MENU);
}

// ---------------------------------------------------------------- state

void SkeletonCanvas::hideGameScreens() {
    for (const char* name : {"ExitDialog", "Instructions", "Options", "RollOver", "MainMenu", "LevelComplete",
                             "GameOver", "TrophyRoom", "bgBlackOut2", "Tutorial", "bgOverlay", "MetaDialog", "TopTen"})
        show(name, false);
    // The dim layer is put back to the play alpha as well as hidden, so a showDim over the pause
    // dialog starts from the play colour.
    if (Sprite* dim = sprite("Dim")) {
        dim->setColour(80, 128, 128, 128);
        dim->setVisible(false);
    }
    show("Quit", false);
    setButton("Shuffle", false);
    show("Shuffle", false);
    for (const char* name : {"bgBlackOut", "Level", "LightningPulse", "FireBlast", "LightningGlow", "TrophySparks",
                             "LevelCompleteBlack", "NewTrophyGlow", "NewTrophy", "TrophyDescription", "TrophyName",
                             "NewPromotion", "NewPromotionGlow", "RankStripEmpty", "RankStripFull"})
        show(name, false);
    setButton("TrophyClose", false);
    show("TrophyClose", false);
    // The race and the board are not part of the menu.
    for (const char* name : {"Thief", "SlowThief", "FootPrints", "FootPrintsRed", "DiamondMeter", "TreasureMeter",
                             "TreasureMeterGhost", "TreasureBack", "TreasurePulse", "Vault", "vault_door", "sidebar",
                             "level_tab", "WantedPoster", "enterButton", "LengthNumber"})
        show(name, false);
    host_.hideBoard();
    effects_.clear();
    if (trophies::TrophyShelf* s = flow_.trophies()) {
        s->hidePopupSprites();
        s->setRankImageVisible(false);
    }
}

// Taking the lock keeps a state change from landing in the middle of a tick, which runs under the
// same lock.
void SkeletonCanvas::setGameState(int state) {
    lang::Synchronized guard(this, true);
    race_.setGameState(state);
}

void SkeletonCanvas::setupLevel(int level, bool retry) {
    lang::Synchronized guard(this, true);
    flow_.setupLevel(level, retry);
}

// Entry actions of the states the race does not own.
void SkeletonCanvas::stateEntered(int state, int previous) {
    switch (state) {
    case flow::STATE_PLAYING:
        resumeMusic();
        show("Dim", false);
        setButton("Quit", true);
        setButton("Shuffle", flow_.shuffles() > 0);
        break;
    case flow::STATE_PAUSED:
        if (music_) music_->pause();
        break;
    case flow::STATE_MENU: {
        hideGameScreens();
        flow_.menuEntered();
        if (profileName_.length() == 0) {
            String name = chooserSelectedName();
            if (name.length() > 0) {
                makeCurrentProfile(name);
            } else {
                show("MainMenu", true);
            }
            screens::chooserFirstPlayer(dialog("ChoosePlayer"));
            showDim();
            show("ChoosePlayer", true);
        } else {
            show("MainMenu", true);
        }
        screens::menuSetProfile(dialog("MainMenu"), profileName_);
        if (previous != flow::STATE_STARTUP) {
            loadMusic(MENU_MUSIC);
            resumeMusic();
        }
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- activation

void SkeletonCanvas::windowDeactivated() {
    // Only flags are set here; handlePause acts on them in the next tick, under the canvas lock.
    GameCanvas2::windowDeactivated();
    windowInactive_ = true;
    pauseRequested_ = true;
}

void SkeletonCanvas::windowActivated() {
    GameCanvas2::windowActivated();
    windowInactive_ = false;
    pauseRequested_ = false;
}

// A pending request pauses a playing level under the exit dialog, or else pauses whatever music
// plays and marks it. In STATE_LEVEL_WON the request is kept, so each tick checks again until the
// state moves on. Back in front, a paused level whose exit dialog has closed plays on, and music
// the background paused resumes unless the level is still paused.
void SkeletonCanvas::handlePause() {
    const int state = gameState();
    if (pauseRequested_) {
        if (state == flow::STATE_PLAYING) {
            setGameState(flow::STATE_PAUSED);
            showDim();
            screens::openExitDialog(dialog("ExitDialog"));
        } else if (music_ && music_->isPlaying() && !music_->isPaused()) {
            music_->pause();
            musicPausedInactive_ = true;
        }
        if (gameState() != flow::STATE_LEVEL_WON) pauseRequested_ = false;
    } else if (windowInactive_) {
        // Nothing plays while the window is in the background, whatever
        // screen started the music meanwhile.
        if (music_ && music_->isPlaying() && !music_->isPaused()) {
            music_->pause();
            musicPausedInactive_ = true;
        }
    } else {
        if (state == flow::STATE_PAUSED && !visible("ExitDialog")) setGameState(flow::STATE_PLAYING);
        else if (state == flow::STATE_MENU) resumeMusic();
        // Back in front: what the background paused plays on (the exit
        // dialog keeps a level's music paused until it closes).
        if (musicPausedInactive_) {
            musicPausedInactive_ = false;
            if (gameState() != flow::STATE_PAUSED) resumeMusic();
        }
    }
}

// ---------------------------------------------------------------- tick

void SkeletonCanvas::tick() {
    {
        lang::Synchronized guard(this, true);
        // Until resources are ready only the shell's tick runs. The frozen flag, set while the
        // game-over, main menu or tutorial screen or a trophy pop-up shows, is passed to the race
        // and skips the thief follow, while ambient frames, fades and music still step.
        if (resourcesReady_) {
            const long long frame = getTickCount();
            const bool frozen = visible("GameOver") || visible("MainMenu") || visible("Tutorial") || popupShowing();
            race_.updateRace(frame, frozen);
            // The screensaver waits only while the player races the thief.
            keepScreenAwake(gameState() == flow::STATE_PLAYING && !frozen);
            if (!frozen) flow_.followThief();
            flow_.ambientFrame();
            handlePause();
            notice_.step(store(), gameState());
            if (trophies::TrophyShelf* s = flow_.trophies()) s->popupCountdownStep();
            flow_.stateFrame();
            effects_.stepFades();
            if (music_) music_->tick(static_cast<int>(frame));
            keys_.updateBoardCursor();
            keys_.updateFocusRing();
            prefetchScreens(static_cast<int>(frame));
            screens::instructionsShowPad(dialog("Instructions"), padCount_ > 0);
            dump_.tickDone();
        }
    }
    // The shell's tick runs after the canvas lock is released.
    GameCanvas2::tick();
}

// The screens a menu button opens start decoding their pictures while the
// pointer or the focus rests on the button, so that they open without
// decoding in their first frame; unopened, they free them after 5 s.
void SkeletonCanvas::prefetchScreens(int frame) {
    // Both bMenuTrophy and ibMenuScores1 prefetch the trophy room, and the exit dialog repeats the
    // options and instructions openers. A button counts when hovered or pressed, selected or not,
    // or when the focus ring shows on it in its owner; hovering bMenuOptions on a visible main
    // menu calls Options' prefetchImages with this frame and a keep time of 125 ticks.
    struct Opener {
        const char* owner;
        const char* button;
        const char* screen;
    };
    static constexpr Opener kOpeners[] = {
        {"MainMenu", "bMenuOptions", "Options"},   {"MainMenu", "bMenuInstructions", "Instructions"},
        {"MainMenu", "bMenuTrophy", "TrophyRoom"}, {"MainMenu", "ibMenuScores1", "TrophyRoom"},
        {"ExitDialog", "bMenuOptions", "Options"}, {"ExitDialog", "bMenuInstructions", "Instructions"}};
    constexpr int kKeepTicks = 125;
    for (const Opener& o : kOpeners) {
        DialogSprite* owner = dialog(o.owner);
        if (!owner || !owner->isVisible()) continue;
        Sprite* s = owner->findChild(o.button);
        if (!s || !s->isVisible() || !s->isInstanceOf("ButtonSprite")) continue;
        const int state = static_cast<ButtonSprite*>(s)->getState();
        const bool pointed = state == ButtonSprite::STATE_HOVER || state == ButtonSprite::STATE_SELECTED_HOVER ||
            state == ButtonSprite::STATE_PRESSED || state == ButtonSprite::STATE_SELECTED_PRESSED;
        const bool focused = isFocusRingShown() && focusOwner().equals(lang::String(o.owner)) &&
            focusName().equals(lang::String(o.button));
        if (!pointed && !focused) continue;
        if (DialogSprite* d = dialog(o.screen)) d->prefetchImages(frame, kKeepTicks);
    }
}

// ---------------------------------------------------------------- commands

void SkeletonCanvas::handleCommand(lang::Object* subject, const String& name) {
    // Only the first entry whose name matches, exactly or ignoring case as the entry says, is
    // tried: true ends handling, while false or no match passes the command to GameCanvas2.
    lang::Synchronized guard(this, true);
    for (const Command& c : commands()) {
        const String key(c.name);
        if (!(c.exactCase ? name.equals(key) : name.equalsIgnoreCase(key))) continue;
        if (c.run(*this, subject, name)) return;
        break;
    }
    GameCanvas2::handleCommand(subject, name);
}

// Every name is matched ignoring case but "ShowFalse"; no two names match
// the same command. A handler that returns false leaves the command to the
// shell's handling.
const std::vector<SkeletonCanvas::Command>& SkeletonCanvas::commands() {
    using C = SkeletonCanvas;
    using O = lang::Object*;
    using S = const String&;
    // Built once on first use and searched in this order.
    static const std::vector<Command> table = {
        {"bMenuExit", false,
         [](C& c, O, S) {
             c.setCursorByName(String("waitCursor"));
             c.requestClose();
             return true;
         }},
        {"TrophyClose", false,
         [](C& c, O, S) {
             if (trophies::TrophyShelf* s = c.flow_.trophies()) s->closePopup();
             return true;
         }},
        {"ShowFalse", true,
         [](C&, O subject, S) {
             // A subject that is not a Sprite is left alone, yet the command still counts as
             // handled.
             if (subject && subject->isInstanceOf("Sprite")) {
                 static_cast<Sprite*>(subject)->setVisible(false);
                 if (subject->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(subject)->setCommand(String());
             }
             return true;
         }},
        {"CloseTutorial", false,
         [](C& c, O, S) {
             // Only closing step 0 on level 0 reveals the board and ends its chain; any other
             // close just lets the tutorial go.
             if (screens::tutorialStep(c.dialog("Tutorial")) == 0 && c.flow_.level() == 0) {
                 c.board_.revealBoard();
                 c.board_.endChain(false);
             }
             return true;
         }},
        {"ibuttonwyndcraft1", false,
         [](C& c, O, S) {
             // Without a stored visit address nothing happens; otherwise full screen is left
             // before the page opens.
             const String address = c.store() ? SavedProgress(c.store()).getVisitUrl() : String();
             if (address.length() == 0) return true;
             c.leaveFullScreen();
             c.openWebPage(address);
             return true;
         }},
        {"MetaMenu", false,
         [](C& c, O, S) {
             // The menu state comes first, which hides every game screen; the detective then saves
             // its case and closes, and the main menu is shown.
             c.setGameState(flow::STATE_MENU);
             screens::detectiveSaveAndClose(c.dialog("MetaDialog"));
             c.show("LevelComplete", false);
             c.show("MainMenu", true);
             return true;
         }},
        {"PlayerDeleted", false,
         [](C& c, O, S) {
             c.leaveDeletedProfile();
             return true;
         }},
        {"ChangeProfile", false, [](C& c, O, S) { return c.openChooser(); }},
        {"bUser", false, [](C& c, O, S) { return c.openChooser(); }},
        {"MetaRaid", false,
         [](C& c, O, S) {
             c.flow_.raid();
             return true;
         }},
        {"ContinueLevel", false,
         [](C& c, O, S) {
             c.flow_.continueLevel();
             return true;
         }},
        {"bbacktomainmenu", false, [](C&, O, S) { return true; }},
        {"CloseTrophy", false,
         [](C& c, O, S) {
             c.show("TrophyRoom", false);
             c.show("Dim", false);
             return true;
         }},
        {"bMenuTrophy", false, [](C& c, O, S) { return c.openTrophyRoom(); }},
        {"ibMenuScores1", false, [](C& c, O, S) { return c.openTrophyRoom(); }},
        {"Shuffle", false, [](C& c, O, S) { return c.shuffleCommand(); }},
        {"CancelChoose", false,
         [](C& c, O subject, S name) {
             c.cancelChoose(subject, name);
             return true;
         }},
        {"bChangeProfile", false, [](C& c, O, S) { return c.chooseProfile(); }},
        {"bEnterNewName", false, [](C& c, O, S) { return c.chooseProfile(); }},
        {"bMenuInstructions", false,
         [](C& c, O, S) {
             c.showDim();
             c.show("Instructions", true);
             return true;
         }},
        {"bMenuOptions", false,
         [](C& c, O, S) {
             c.showDim();
             screens::optionsOpen(c.dialog("Options"), c.gameState() != flow::STATE_MENU, c.profileName_);
             c.show("Options", true);
             return true;
         }},
        {"bStart1", false,
         [](C& c, O, S) {
             c.flow_.startFromMenu();
             return true;
         }},
        {"EndGame", false, [](C& c, O, S) { return c.backToMenu(); }},
        {"OverMenu", false, [](C& c, O, S) { return c.backToMenu(); }},
        {"retry", false,
         [](C& c, O, S) {
             c.flow_.retry();
             return true;
         }},
        {"Quit", false, [](C& c, O, S) { return c.quitCommand(); }},
        {"crossCursor", false,
         [](C& c, O, S) {
             c.setCursorByName(String("crossCursor"));
             return true;
         }},
        {"CLOSED", false,
         [](C& c, O, S) {
             c.closedDialog();
             return true;
         }},
        // The menu's pointer sound; the shell still sets the cursor.
        {"handCursor", false,
         [](C& c, O subject, S) {
             // The sound plays only when the subject is the main menu sprite itself.
             if (subject == c.sprite("MainMenu")) c.GameCanvas2::playSound(SOUND_MENU_POINTER);
             return false;
         }},
    };
    return table;
}

bool SkeletonCanvas::openChooser() {
    showDim();
    // List mode is given the current name before the chooser shows over the dim layer.
    screens::chooserList(dialog("ChoosePlayer"), profileName_);
    show("ChoosePlayer", true);
    return true;
}

bool SkeletonCanvas::openTrophyRoom() {
    // The best score is updated before the room is filled for the profile.
    flow_.updateBestScore();
    screens::trophyRoomOpen(dialog("TrophyRoom"), profileName_);
    showDim();
    show("TrophyRoom", true);
    return true;
}

// Taken only while a level plays and its intro is nearly over; otherwise the
// shell's handling follows.
bool SkeletonCanvas::shuffleCommand() {
    // Example: with an intro countdown of 31 the command goes to the shell; at 30 or below it is
    // swallowed while tutorial step 0 or 25 shows, while the board settles, or on level 0 while a
    // tile is hidden. Otherwise the shuffle costs SHUFFLE_COST of race time and closes the
    // tutorial.
    if (gameState() != flow::STATE_PLAYING || race_.introCountdown() > 30) return false;
    const int step = screens::tutorialStep(dialog("Tutorial"));
    if (visible("Tutorial") && (step == 0 || step == 25)) return true;
    if (board_.isSettling()) return true;
    if (flow_.level() == 0 && host_.anyTileHidden()) return true;
    GameCanvas2::playSound(SOUND_SHUFFLE);
    race_.spendTime(flow::SHUFFLE_COST);
    show("Tutorial", false);
    setButton("Shuffle", true);
    board_.shuffleBoard();
    return true;
}

bool SkeletonCanvas::chooseProfile() {
    // The chooser's selection becomes current, and a name MenuSprite counts as a snow name adds
    // snow to the menu.
    makeCurrentProfile(chooserSelectedName());
    flow_.profileChosen();
    if (MenuSprite::isSnowName(profileName_)) screens::menuAddSnow(dialog("MainMenu"));
    return true;
}

bool SkeletonCanvas::backToMenu() {
    setGameState(flow::STATE_MENU);
    return true;
}

// Pauses a level under the exit dialog.
bool SkeletonCanvas::quitCommand() {
    // Outside play the command is swallowed with no effect; inside it, the menu ambience is turned
    // off and the best score recorded along with the pause.
    if (gameState() != flow::STATE_PLAYING) return true;
    setButton("Quit", false);
    setButton("Shuffle", false);
    setGameState(flow::STATE_PAUSED);
    showDim();
    screens::menuAmbient(dialog("MainMenu"), false);
    screens::openExitDialog(dialog("ExitDialog"));
    flow_.updateBestScore();
    return true;
}

void SkeletonCanvas::closedDialog() {
    // Runs on every CLOSED command. Example: options opened from the exit dialog close while the
    // exit dialog stays open, so the dim layer and the pause remain; once the exit dialog is no
    // longer open, the dim layer goes and, when the pause came from play, the menu ambience
    // returns and play resumes.
    screens::optionsCopyBack(dialog("Options"), fullScreen_, musicVolume_, fxVolume_);
    DialogSprite* exit = dialog("ExitDialog");
    if (!exit || !exit->isVisible() || !exit->isOpen()) {
        show("Dim", false);
        if (previousState() == flow::STATE_PLAYING && gameState() == flow::STATE_PAUSED) {
            screens::menuAmbient(dialog("MainMenu"), true);
            setGameState(flow::STATE_PLAYING);
        }
    }
}

void SkeletonCanvas::cancelChoose(lang::Object* subject, const String& name) {
    DialogSprite* chooser = dialog("ChoosePlayer");
    // Outside list mode the shell handles the cancel. In list mode the menu returns when the
    // current name still names a stored profile; otherwise the chooser's selection becomes
    // current, so a deleted name is never left current.
    if (!screens::chooserInListMode(chooser)) {
        GameCanvas2::handleCommand(subject, name);
        return;
    }
    bool known = false;
    if (store())
        for (const String& s : SavedProgress(store()).listProfiles()) known = known || s.equals(profileName_);
    if (known && profileName_.length() > 0) {
        show("Dim", false);
        show("ChoosePlayer", false);
        show("MainMenu", true);
        screens::menuSetProfile(dialog("MainMenu"), profileName_);
    } else {
        makeCurrentProfile(chooserSelectedName());
    }
}

// ---------------------------------------------------------------- routing

board::PointerEvent SkeletonCanvas::pointerOf(Event* event) const {
    board::PointerEvent p;
    p.x = event->x;
    p.y = event->y;
    // Control is set only when the Ctrl modifier bit is present.
    p.control = (event->modifiers & Event::CTRL_MASK) != 0;
    p.time = event->when;
    return p;
}

bool SkeletonCanvas::popupShowing() {
    trophies::TrophyShelf* s = trophyShelf();
    return s && s->isPopupVisible();
}

bool SkeletonCanvas::routePress(Event* event, lang::Object*& receiver, String& command) {
    // A press while a pop-up is up belongs to the pop-up, also when it
    // closes it: the button beneath fires neither now nor on the release.
    // The mouse is in use: the key cursor and the focus ring wait for the next key.
    keys_.pointerUsed();
    const bool popup = popupShowing();
    // pressTakenByPopup_ carries the before-routing check to routeRelease; the board is still told
    // of the press, and onBoardPress makes its own pop-up check.
    pressTakenByPopup_ = popup;
    const bool produced = GameCanvas2::routePress(event, receiver, command);
    onBoardPress(event);
    if (popup || popupShowing()) return false;
    return produced;
}

void SkeletonCanvas::onBoardPress(Event* event) {
    // The press time is recorded, and a tutorial tip at steps 1 to 13 is closed by a press inside
    // it, before any other gate. The board then gets nothing when the press closes a pop-up,
    // outside play, under the detective screen, while level 0's intro countdown is above 10, or at
    // tutorial step 0 or 25. Without Ctrl, a full meter blocks the press, and a press inside
    // enterButtonRect while enterButton is in a non-zero state submits the chain instead.
    board_.recordPressTime(event->when);
    DialogSprite* tutorial = dialog("Tutorial");
    if (tutorial && tutorial->isVisible()) {
        const int step = screens::tutorialStep(tutorial);
        if (step >= 1 && step <= 13 && tutorial->contains(event->x, event->y)) screens::tutorialClose(tutorial);
    }
    if (trophies::TrophyShelf* s = trophyShelf(); s && s->pressClosesPopup()) return;
    if (gameState() != flow::STATE_PLAYING || visible("MetaDialog")) return;
    lang::Synchronized guard(this, true);
    if (flow_.level() == 0 && race_.introCountdown() > 10) return;
    if (tutorial && tutorial->isVisible()) {
        const int step = screens::tutorialStep(tutorial);
        if (step == 0 || step == 25) return;
    }
    const board::PointerEvent p = pointerOf(event);
    if (!p.control) {
        if (board_.meterGoal() > 0 && board_.meterValue() >= board_.meterGoal()) return;
        Sprite* enter = sprite("enterButton");
        Sprite* hot = sprite("enterButtonRect");
        if (enter && enter->isInstanceOf("ButtonSprite") && static_cast<ButtonSprite*>(enter)->getState() != 0 && hot &&
            hot->getBounds().contains(p.x, p.y)) {
            board_.submitChain();
            return;
        }
    }
    board_.onBoardPress(p);
}

bool SkeletonCanvas::routeMove(Event* event, lang::Object*& receiver, String& command) {
    keys_.pointerUsed();
    const bool produced = GameCanvas2::routeMove(event, receiver, command);
    // The board follows the pointer only when no sprite produced a command, during play, with no
    // pop-up, and unless the tutorial shows step 25.
    if (resourcesReady_ && !produced && gameState() == flow::STATE_PLAYING && !popupShowing()) {
        DialogSprite* tutorial = dialog("Tutorial");
        if (!(tutorial && tutorial->isVisible() && screens::tutorialStep(tutorial) == 25)) {
            lang::Synchronized guard(this, true);
            board_.onBoardMove(pointerOf(event));
        }
    }
    return produced;
}

bool SkeletonCanvas::routeRelease(Event* event, lang::Object*& receiver, String& command) {
    bool produced = GameCanvas2::routeRelease(event, receiver, command);
    // exchange clears the flag as it reads it, so only the release after a pop-up press is
    // dropped. The board gets every release during play, even when a sprite produced a command.
    if (pressTakenByPopup_.exchange(false)) produced = false;
    if (resourcesReady_ && gameState() == flow::STATE_PLAYING) {
        lang::Synchronized guard(this, true);
        board_.onBoardRelease(pointerOf(event));
    }
    return produced;
}

bool SkeletonCanvas::routeKey(Event* event, lang::Object*& receiver, String& command) {
    const bool produced = GameCanvas2::routeKey(event, receiver, command);
    // The key handler gets the shell's result and decides the final one, also before resources are
    // ready.
    return keys_.keyRouted(event, produced, resourcesReady_, receiver, command);
}
