/*
 * Runs one level on the canvas from its start to the move on to the next. setupLevel chooses from
 * the level and the saved guilty value among three paths: the detective screen, a return to the
 * menu after the game, or a full start that resets the race and the board and shows either the
 * vault set of named sprites or the normal set. The race calls the hook methods (thiefMoved,
 * alarm, meterMoved, escapeStep and others) to move sprites. Each tick the canvas calls
 * followThief, ambientFrame and stateFrame, and stateFrame branches on the race's state to the
 * playing or level-won frame. levelWon stores what was earned at once, levelWonFrame then opens
 * the level-complete screen, and continueLevel, raid and retry lead back into setupLevel, while
 * progress is written only when a store and a non-empty profile exist and setProfile succeeds.
 */
#include "game/canvas/LevelFlow.h"

#include <algorithm>

#include "game/board/Board.h"
#include "game/canvas/CanvasHost.h"
#include "game/canvas/CanvasSprites.h"
#include "game/canvas/EffectLayer.h"
#include "game/canvas/Screens.h"
#include "game/flow/LevelPlan.h"
#include "game/flow/Race.h"
#include "game/flow/SavedProgress.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Random.h"
#include "media/Image.h"
#include "settings/User.h"
#include "shell/GameCanvas2.h"
#include "sprites/AnimateSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

using lang::String;

namespace {

constexpr const char* DETECTIVE_MUSIC = "+musicFinger";
constexpr int SOUND_LEVEL_WON = 12;

}  // namespace

LevelFlow::LevelFlow(CanvasSprites& sprites, EffectLayer& effects, board::Board& board, CanvasHost& host,
                     flow::Race& race, lang::Random& random, Game& game)
    : sprites_(sprites), effects_(effects), board_(board), host_(host), race_(race), random_(random), game_(game) {}

// The canvas tick drives every "every Nth frame" test below, through tickCount() % N.
int LevelFlow::tickCount() const { return sprites_.canvas().getTickCount(); }

// ---------------------------------------------------------------- the run

void LevelFlow::grantAllowances(int amount) {
    // Hints are capped at 99. Shuffles are raised to at least 0 first, because -1 is the menu's
    // "none" value: with shuffles at -1, grantAllowances(3) gives 3, not 2.
    hints_ = std::min(hints_ + amount, 99);
    shuffles_ = std::min(std::max(shuffles_, 0) + amount, 99);
}

trophies::TrophyShelf* LevelFlow::trophies() {
    // Each call pushes the run's current score and level, with the race's vault state, to the
    // shelf before returning it, so callers never read stale numbers; null while the game has no
    // shelf.
    trophies::TrophyShelf* s = game_.trophyShelf();
    if (s) {
        s->setScore(score_);
        s->setLevel(level_, race_.isVault());
    }
    return s;
}

void LevelFlow::updateBestScore() {
    User* store = game_.store();
    const String& profile = game_.profileName();
    // Without a store or with an empty profile name nothing is written, and the score is handed on
    // only when setProfile succeeds.
    if (!store || profile.length() == 0) return;
    SavedProgress p(store);
    if (p.setProfile(profile)) p.raiseBestScore(score_, level_);
}

// ---------------------------------------------------------------- level start

void LevelFlow::setupLevel(int level, bool retry) {
    User* store = game_.store();
    const String& profile = game_.profileName();
    // The jewel bag, the clue pool and the effects are reset before the start kind is chosen, so
    // the detective and game-end paths get them too.
    board_.refillJewelBag();
    clues_ = screens::availableClues(store, profile, random_);
    effects_.clear();

    SavedProgress progress(store);
    const bool hasProfile = store && profile.length() > 0 && progress.setProfile(profile);
    // -1 stands in for the saved guilty value when there is no usable profile.
    const flow::LevelStart start = flow::levelStartKind(level, hasProfile ? progress.getSavedGuilty() : -1);
    if (start == flow::LevelStart::Detective) {
        // The case of the level before the vault is taken up again: the
        // raid starts from there.
        level_ = level - 1;
        // level_ is left one below the requested level, so raid() (setupLevel(level_ + 1)) later
        // starts this same level: setupLevel(6) on this path sets level_ to 5 and raid starts 6.
        vaultFlag_ = true;
        game_.loadMusic(DETECTIVE_MUSIC);
        game_.resumeMusic();
        screens::detectivePrepare(sprites_.dialog("MetaDialog"), level, profile);
        sprites_.show("MetaDialog", true);
        return;
    }
    if (start == flow::LevelStart::GameEnd) {
        level_ = 0;
        // Only a profile's saved progress is reset; level_ is always back at 0 for the next game.
        if (hasProfile) progress.resetAfterGame();
        game_.setGameState(flow::STATE_MENU);
        sprites_.show("MainMenu", true);
        return;
    }

    const int beatGame = hasProfile ? progress.getBeatGame() : 0;
    level_ = level;
    // The score at the level's start is kept so the level's own points are score_ -
    // levelStartScore_, as the level-complete screen and storeEarnedProgress use them.
    levelStartScore_ = score_;
    vaultFlag_ = flow::isVaultLevel(level);
    sparkleTimer_ = 70;
    // The pop-up is reset before the race starts the level.
    if (trophies::TrophyShelf* s = trophies()) s->resetPopup();
    race_.startLevel(level, beatGame);

    host_.prepareLevel();
    board_.setupLevel(level, retry);

    // Background, race and HUD sprites.
    if (AnimateSprite* bg = sprites_.anim("bgOverlay")) {
        lang::ScopedRef<Image> img(new Image(String(flow::backgroundImage(level).c_str())));
        // A zero-width image leaves the previous grid in place; the frame and visibility are set
        // in either case.
        if (img->getWidth() > 0) bg->setImageGrid(img.get(), 1, 1);
        bg->setFrame(0);
        bg->setVisible(true);
    }
    if (AnimateSprite* thief = sprites_.anim("Thief")) {
        thief->setFrame(0);
        thief->setVisible(true);
        thief->setLocation(flow::THIEF_START_X, flow::THIEF_LANE_Y);
        // Both the position and the move target are set to the start of the lane.
        thief->moveTo(flow::THIEF_START_X, flow::THIEF_LANE_Y, 10);
    }
    // The meters are parked at METER_TOP; meterDropIn later slides them down from there.
    for (const char* name : {"TreasureMeter", "TreasureMeterGhost"})
        if (Sprite* s = sprites_.sprite(name)) s->setLocation(s->getX(), flow::METER_TOP);
    sprites_.show("SlowThief", false);
    if (Sprite* p = sprites_.sprite("TreasurePulse")) {
        p->setColour(0, 128, 128, 128);
        p->setVisible(true);
    }
    sprites_.setButton("TrophyClose", false);
    sprites_.show("TrophyClose", false);
    sprites_.setButton("enterButton", false);
    sprites_.show("enterButton", true);
    if (Sprite* b = sprites_.sprite("TreasureBack")) b->setColour(110, 128, 128, 128);
    sprites_.show("MainMenu", false);
    sprites_.setButton("Quit", true);
    sprites_.show("Quit", true);
    if (Sprite* s = sprites_.sprite("Level"); s && s->isInstanceOf("NumberSprite")) {
        static_cast<NumberSprite*>(s)->setValue(flow::displayedLevel(level));
        s->setVisible(true);
    }
    sprites_.show("LevelCompleteBlack", false);
    sprites_.setButton("Shuffle", true);
    sprites_.show("Shuffle", true);
    if (Sprite* r = sprites_.sprite("RollOver")) {
        r->setVisible(true);
        // RollOver stays visible but off the board.
        r->setLocation(-900, -900);
    }
    for (const char* name : {"FootPrintsRed", "bgBlackOut", "LightningPulse", "DiamondMeter"})
        sprites_.show(name, false);
    sprites_.show("LengthNumber", true);
    if (Sprite* f = sprites_.sprite("FootPrints")) {
        lang::Rectangle none(f->getX(), f->getY(), 0, 0);
        // A zero-size clip hides the footprints; followThief widens it as the thief walks.
        f->setClip(&none);
    }
    if (trophies::TrophyShelf* s = trophies()) s->refreshRankImage();

    // Level 0 starts with the board hidden.
    if (level == 0) host_.hideBoard();

    const char* vaultOnly[] = {"Vault", "vault_door", "Thief", "FootPrints", "WantedPoster"};
    const char* normalOnly[] = {"sidebar", "TreasureMeter", "TreasureMeterGhost", "TreasureBack", "Level", "level_tab"};
    // The vault set and the normal set are exclusive: each branch shows one and hides the other,
    // and the rank image follows the normal set.
    if (vaultFlag_) {
        for (const char* n : vaultOnly) sprites_.show(n, true);
        for (const char* n : normalOnly) sprites_.show(n, false);
        if (trophies::TrophyShelf* s = trophies()) s->setRankImageVisible(false);
        if (AnimateSprite* poster = sprites_.anim("WantedPoster")) {
            const int suspect = hasProfile ? progress.getLastPastSuspect() : -1;
            // The suspect number is appended to the image name; it is -1 without a profile, and a
            // zero-width image is not applied.
            lang::ScopedRef<Image> img(new Image(String("+iWanted") + String(suspect)));
            if (img->getWidth() > 0) poster->setImageGrid(img.get(), 1, 1);
            poster->setFrame(0);
        }
    } else {
        sprites_.show("WantedPoster", false);
        // The ghost meter starts hidden on normal levels; meterDropIn shows it with the rest of
        // the race sprites.
        sprites_.show("TreasureMeterGhost", false);
        for (const char* n : {"level_tab", "Vault", "TreasureMeter", "TreasureBack", "sidebar", "Level"})
            sprites_.show(n, true);
        if (trophies::TrophyShelf* s = trophies()) s->setRankImageVisible(true);
    }

    sprites_.show("RollOver", true);
    game_.loadMusic(flow::levelMusic(level).c_str());
    game_.playMusicFromStart();
    // The state turns to playing only after all the sprites and the music are set.
    game_.setGameState(flow::STATE_PLAYING);
}

// ---------------------------------------------------------------- race hooks

void LevelFlow::meterDropIn() {
    for (const char* name : {"TreasureMeterGhost", "TreasureMeter"})
        if (AnimateSprite* s = sprites_.anim(name)) {
            s->setLocation(s->getX(), flow::METER_TOP);
            // Both meters restart at METER_TOP before the slide, so a second drop-in replays from
            // the top.
            s->moveTo(s->getX(), flow::METER_EMPTY, 40);
        }
    for (const char* name : {"sidebar", "vault_door", "Vault", "Thief", "TreasureMeter", "TreasureMeterGhost",
                             "FootPrints", "TreasureBack"})
        sprites_.show(name, true);
}

void LevelFlow::introTutorial() { screens::tutorialShow(sprites_.dialog("Tutorial"), 0); }

void LevelFlow::thiefMoved(int x) {
    if (AnimateSprite* thief = sprites_.anim("Thief")) thief->moveTo(x, flow::THIEF_LANE_Y, 5);
}

void LevelFlow::alarm(int shakeFrames, int fadeFrames) {
    AnimateSprite* red = sprites_.anim("FootPrintsRed");
    if (!red) return;
    // Zero or negative shake frames only hide the red trail; no shake starts.
    if (shakeFrames <= 0) {
        red->setVisible(false);
        return;
    }
    board_.startShake(shakeFrames);
    if (Sprite* f = sprites_.sprite("FootPrints")) {
        lang::ScopedRef<lang::Rectangle> clip(f->getClip());
        // The red trail takes the footprints' clip, so it covers only the trail walked so far.
        if (clip.get()) red->setClip(clip.get());
    }
    red->setColour(128, 128, 128, 128);
    red->fadeTo(0, fadeFrames);
    red->setVisible(true);
}

void LevelFlow::treasurePulse() {
    if (AnimateSprite* p = sprites_.anim("TreasurePulse")) {
        p->setColour(128, 128, 128, 128);
        p->fadeTo(0, 15);
    }
}

void LevelFlow::meterMoved(int y) {
    if (AnimateSprite* m = sprites_.anim("TreasureMeter")) m->moveTo(m->getX(), y, 5);
}

void LevelFlow::diamondMeter() {
    Sprite* meter = sprites_.sprite("DiamondMeter");
    Sprite* thief = sprites_.sprite("Thief");
    Sprite* feet = sprites_.sprite("FootPrints");
    if (!meter || !thief || !feet) return;
    const int endX = race_.diamondMeterEndX(meter->getWidth());
    // The clip begins 10 pixels right of the thief and reaches endX, with its width never below 0.
    lang::Rectangle clip(thief->getX() + 10, feet->getY(), std::max(endX - thief->getX(), 0), meter->getHeight());
    meter->setClip(&clip);
    // Every sixth tick while the level-complete screen shows, a diamond is taken until endX comes
    // within 20 pixels of the meter's right edge: for a meter at x 100 and 200 wide the cut-off is
    // 280, so an endX of 285 takes no more.
    if (tickCount() % 6 == 0 && sprites_.visible("LevelComplete") && endX < meter->getX() + meter->getWidth() - 20)
        screens::levelCompleteTakeDiamond(sprites_.dialog("LevelComplete"), endX, feet->getY() - 10);
}

void LevelFlow::slowThiefStep(int frame) {
    AnimateSprite* clock = sprites_.anim("SlowThief");
    Sprite* thief = sprites_.sprite("Thief");
    if (!clock || !thief) return;
    // The clock sits 18 left of and 8 above the thief; moveTo is reissued only when its target X
    // differs, so an ongoing move is not restarted each step.
    if (clock->getTargetX() != thief->getX() - 18) clock->moveTo(thief->getX() - 18, thief->getY() - 8, 15);
    clock->setFrame(frame);
}

void LevelFlow::slowThiefDone() {
    if (AnimateSprite* clock = sprites_.anim("SlowThief")) clock->fadeTo(0, 25);
}

// ---------------------------------------------------------------- ghost meter

void LevelFlow::showMeterPreview() {
    AnimateSprite* ghost = sprites_.anim("TreasureMeterGhost");
    Sprite* meter = sprites_.sprite("TreasureMeter");
    if (!ghost || !meter) return;
    const int n = board_.chainLength();
    // A chain of one jewel or none leaves the ghost where it is.
    if (n <= 1) return;
    if (host_.chainValid()) {
        const int gain = host_.meterGain(n);
        const int y = race_.meterTargetY(board_.meterValue() + gain);
        ghost->setColour(30, 128, 128, 128);
        // The ghost moves to where the meter would stand with this chain's gain added, drawn 6
        // pixels lower.
        ghost->moveTo(ghost->getX(), y + 6, 5);
    } else {
        // An invalid chain snaps the ghost back onto the real meter.
        ghost->setLocation(meter->getX(), meter->getY());
    }
}

// ---------------------------------------------------------------- frames

void LevelFlow::followThief() {
    const int state = race_.gameState();
    // The trail stays as it is outside playing and paused, and during the intro countdown.
    if ((state != flow::STATE_PLAYING && state != flow::STATE_PAUSED) || race_.introCountdown() > 0) return;
    Sprite* feet = sprites_.sprite("FootPrints");
    Sprite* thief = sprites_.sprite("Thief");
    if (!feet || !thief) return;
    // The clip spans from the lane start to 10 pixels past the thief: a thief 50 pixels along
    // gives a width of 60.
    lang::Rectangle clip(flow::THIEF_START_X, feet->getY(), thief->getX() - flow::THIEF_START_X + 10,
                         feet->getHeight());
    feet->setClip(&clip);
}

void LevelFlow::ambientFrame() {
    const long long frame = tickCount();
    if (AnimateSprite* clock = sprites_.anim("SlowThief"); clock && clock->isVisible())
        race_.updateSlowThief(frame, clock->getFrameCount());
    effects_.step();
    // Sparkles run only in normal (non-vault) play after the intro.
    if (race_.gameState() == flow::STATE_PLAYING && !vaultFlag_ && race_.introCountdown() <= 0) meterSparkles();
}

void LevelFlow::stateFrame() {
    switch (race_.gameState()) {
    case flow::STATE_PLAYING:
        // Play stops advancing while the exit or detective screen is open.
        if (!sprites_.visible("ExitDialog") && !sprites_.visible("MetaDialog")) playingFrame();
        break;
    case flow::STATE_LEVEL_WON: {
        trophies::TrophyShelf* shelf = game_.trophyShelf();
        const bool pending = shelf && shelf->isPopupPending();
        // The level-won frame waits until no trophy pop-up is pending and the trophy room is
        // closed.
        if (!pending && !sprites_.visible("TrophyRoom")) levelWonFrame();
        break;
    }
    case flow::STATE_LEVEL_LOST: race_.escapeFrame(); break;
    default: break;
    }
}

void LevelFlow::meterSparkles() {
    // The burst timer counts down on every call, also on ticks with no meter sprite.
    --sparkleTimer_;
    Sprite* meter = sprites_.sprite("TreasureMeter");
    if (!meter) return;
    const long long frame = tickCount();
    // While the board previews a full meter, a small diamond rises from the meter every fifth
    // tick.
    if (board_.isMeterFullPreview() && frame % 5 == 0) {
        String name = String("SmallDiamond") + String(random_.nextInt(2) + 1);
        if (Sprite* base = sprites_.sprite(name.c_str()); base && base->isInstanceOf("AnimateSprite")) {
            lang::ScopedRef<Sprite> c(base->clone());
            auto* d = static_cast<AnimateSprite*>(c.get());
            const int x = meter->getX() + random_.nextInt(meter->getWidth()) - 25;
            const int y = meter->getY() - 10;
            d->setVisible(true);
            d->setLocation(x, y);
            d->moveTo(x + random_.nextInt(10) - 5, y - 55 - random_.nextInt(150), random_.nextInt(20) + 20);
            d->setColour(128, 128, 128, 128);
            d->fadeTo(0, random_.nextInt(20) + 20);
            d->setFrame(random_.nextInt(std::max(d->getFrameCount() - 1, 0)));
            effects_.addDiamond(d);
        }
    }
    // Bursts fire only when the timer has run out; a full-meter preview adds 75 sparkles to the
    // one to three of a normal burst.
    if (sparkleTimer_ > 0) return;
    int bursts = board_.isMeterFullPreview() ? 75 : 0;
    bursts += random_.nextInt(3) + 1;
    Sprite* base = sprites_.sprite("TrophySparks");
    Sprite* score = sprites_.sprite("Score");
    // filled is the meter's height above METER_EMPTY and serves as the random range for a
    // sparkle's y, so no burst fires below 1.
    const int filled = flow::METER_EMPTY - meter->getY();
    if (base && base->isInstanceOf("SparkleSprite") && filled >= 1) {
        for (int i = 0; i < bursts; ++i) {
            lang::ScopedRef<Sprite> c(base->clone());
            auto* s = static_cast<SparkleSprite*>(c.get());
            s->launch(random_.nextInt(meter->getX()) + 25, meter->getY() + random_.nextInt(filled), 40, true, 0.0, 0.0);
            // Sparkles go at the score sprite's depth, or -1 when there is no score sprite.
            effects_.add(s, score ? sprites_.canvas().depthOf(score) : -1);
        }
    }
    // The next burst comes 50 ticks later plus a random part.
    sparkleTimer_ = 50 + random_.nextInt(20);
}

void LevelFlow::playingFrame() {
    const int tick = tickCount();
    board_.revealStep();
    host_.stepReveals();
    trophies::TrophyShelf* shelf = game_.trophyShelf();
    race_.stepWinCountdown(shelf && shelf->isPopupVisible());
    // When the win countdown has ended play, the rest is skipped, so the board does not settle,
    // burn or shake after the level is over.
    if (race_.gameState() != flow::STATE_PLAYING) return;
    if (trophies::TrophyShelf* s = trophies()) s->showNextTrophy();
    if (trophies::TrophyShelf* s = trophies()) s->updateScoreDisplay();
    board_.settleStep(tick);
    board_.updateCrystalTimers();
    board_.updateFireBlasts();
    board_.shakeStep();
    host_.stepFireBlasts(tick);
    race_.checkLevelEnd();
}

void LevelFlow::levelLost() {
    sprites_.show("RollOver", false);
    // The chain under way is ended with false when the level is lost.
    board_.endChain(false);
}

void LevelFlow::levelWon() {
    // The level's effects go first: the trophy pop-ups below bring their own.
    effects_.clear();
    board_.startShake(-1);
    board_.stopFireBlasts();
    game_.stopMusic();
    sprites_.show("Tutorial", false);
    if (Sprite* m = sprites_.sprite("DiamondMeter")) {
        lang::Rectangle none(m->getX(), m->getY(), 0, 0);
        m->setClip(&none);
        m->setVisible(true);
    }
    const bool last = race_.isLastLevel();
    if (trophies::TrophyShelf* s = trophies()) {
        s->awardLevelTrophies(race_.timeLeft(), race_.timeTotal(), board_.lastChainScore());
        s->showNextTrophy();
        s->raiseBestScore();
        // A completed game is recorded only on the race's last level.
        if (last) s->recordCompletedGame(board_.lastChainScore());
    }
    User* store = game_.store();
    const String& profile = game_.profileName();
    SavedProgress progress(store);
    if (store && profile.length() > 0 && progress.setProfile(profile)) {
        // The saved level is the next one, so startFromMenu resumes past the level just won.
        progress.setLastCompletedLevel(level_ + 1);
        progress.setTilesTurned(board_.tilesTurned());
        // Shuffles are never stored below 0, though the menu keeps them at -1.
        progress.setAllowances(hints_, std::max(shuffles_, 0));
    }
    // This runs before the level-complete screen opens, so quitting on that screen keeps the
    // progress.
    storeEarnedProgress();
    sprites_.show("FireBlast", false);
    if (Sprite* b = sprites_.sprite("bgBlackOut")) {
        b->setColour(0, 128, 128, 128);
        b->setVisible(true);
        effects_.fade(b, 65, 30);
    }
    sprites_.show("RollOver", false);
    host_.fadeBoard(0, 40);
}

// What the level earned is stored as it is won, so a game that is quit or
// killed before "ContinueLevel" (on the level-complete screen, under a trophy
// pop-up) keeps it all: the clue, the score with the level's bonus counted
// in, and the case the coming vault level opens with.
void LevelFlow::storeEarnedProgress() {
    User* store = game_.store();
    const String& profile = game_.profileName();
    SavedProgress progress(store);
    const bool hasProfile = store && profile.length() > 0 && progress.setProfile(profile);
    // wonClue_ is reset on each win, so a vault level or an empty clue pool shows no clue.
    wonClue_ = -1;
    if (!vaultFlag_) {
        if (!clues_.empty()) {
            wonClue_ = clues_.front();
            // A normal level takes the first remaining clue and removes it from the pool, so no
            // clue is won twice in a run.
            clues_.erase(clues_.begin());
            if (hasProfile) progress.appendPastClue(wonClue_);
        }
    } else if (hasProfile) {
        // Winning a vault level clears the stored past clues.
        progress.clearPastClues();
    }
    const int worth = screens::levelCompleteFinalScoreFor(sprites_.dialog("LevelComplete"), board_.longestChain(),
                                                          score_ - levelStartScore_, board_.jewelsUsed(),
                                                          board_.crystalsUsed(), race_.timeLeft(), score_);
    // The best score is raised with the level's final worth, bonus included, before the player
    // continues.
    if (hasProfile) progress.raiseBestScore(worth, level_);
    // When the next level is a vault level, the detective screen is prepared now, so a restart
    // finds the case ready.
    if (flow::isVaultLevel(level_ + 1)) screens::detectivePrepare(sprites_.dialog("MetaDialog"), level_, profile);
}

void LevelFlow::levelWonFrame() {
    race_.updateRace(tickCount(), false);
    DialogSprite* complete = sprites_.dialog("LevelComplete");
    // The level-complete screen opens once: once it shows, this branch stops matching on later
    // ticks.
    if (!sprites_.visible("LevelComplete") && !sprites_.visible("MetaDialog") && !sprites_.visible("TopTen")) {
        const int clue = wonClue_;
        sprites_.show("bgBlackOut", false);
        sprites_.show("LightningPulse", false);
        if (Sprite* b = sprites_.sprite("LevelCompleteBlack")) {
            b->setColour(70, 128, 128, 128);
            b->setVisible(true);
        }
        screens::levelCompleteStart(complete, game_.profileName(), board_.longestChain(), score_ - levelStartScore_,
                                    board_.jewelsUsed(), board_.crystalsUsed(), score_, race_.timeLeft(), level_, clue);
        sprites_.show("LevelComplete", true);
        host_.fadeBoard(0, 20);
        sprites_.canvas().playSound(SOUND_LEVEL_WON);
    } else if (complete && complete->isVisible()) {
        // While the screen counts down, the race's time left follows the screen's value each tick.
        race_.setTimeLeft(screens::levelCompleteTimeLeft(complete, race_.timeLeft()));
    }
}

void LevelFlow::escapeStep(int countdown) {
    // At ESCAPE_GATHER the effects clear and the board's pieces gather for the escape.
    if (countdown == flow::ESCAPE_GATHER) {
        effects_.clear();
        host_.gatherEscape(random_);
    }
    // The flight steps on every count from ESCAPE_LAST_FLIGHT up to one below ESCAPE_GATHER.
    if (countdown > flow::ESCAPE_LAST_FLIGHT - 1 && countdown < flow::ESCAPE_GATHER) host_.escapeFlight(3);
    if (countdown == flow::ESCAPE_TURN) {
        // At ESCAPE_TURN the thief drops 70 pixels and the game-over screen opens.
        if (AnimateSprite* thief = sprites_.anim("Thief")) thief->moveTo(thief->getX(), thief->getY() + 70, 10);
        screens::gameOverShow(sprites_.dialog("GameOver"));
        sprites_.show("GameOver", true);
    }
}

// ---------------------------------------------------------------- on to a
// level

void LevelFlow::startFromMenu() {
    User* store = game_.store();
    const String& profile = game_.profileName();
    sprites_.show("MainMenu", false);
    vaultFlag_ = false;
    // The store is opened under GAME_KEY followed by the profile name before any saved value is
    // read.
    if (store) store->open(String(User::GAME_KEY) + profile);
    score_ = game_.profileInt(saved::BEST_SCORE, 0);
    int start = 0;
    if (store && profile.length() > 0) {
        SavedProgress p(store);
        p.setProfile(profile);
        hints_ = p.getLastHints();
        shuffles_ = p.getLastShuffles();
        start = p.getLastCompletedLevel();
        // A profile with no level completed and no game completed starts from a score of 0, not
        // from its best score.
        if (start == 0 && p.getCompletedGame() == 0) score_ = 0;
    } else {
        // Without a store or a profile name the run starts with 5 hints, 5 shuffles and a score of
        // 0.
        hints_ = shuffles_ = 5;
        score_ = 0;
    }
    if (Sprite* s = sprites_.sprite("Score"); s && s->isInstanceOf("NumberSprite"))
        static_cast<NumberSprite*>(s)->setValue(score_);
    setupLevel(start, true);
}

void LevelFlow::retry() {
    // A retry gives at least 5 hints and restarts from the stored best score.
    hints_ = std::max(hints_, 5);
    score_ = game_.profileInt(saved::BEST_SCORE, 0);
    setupLevel(level_, true);
}

void LevelFlow::raid() {
    // The level-complete bonus was added when the case opened.
    sprites_.show("LevelComplete", false);
    // After a detective start level_ is one below the vault level, so level_ + 1 starts that
    // level.
    setupLevel(level_ + 1, false);
}

void LevelFlow::continueLevel() {
    const int n = level_;
    const String& profile = game_.profileName();
    DialogSprite* meta = sprites_.dialog("MetaDialog");
    DialogSprite* capture = sprites_.dialog("TopTen");
    // (n + 2) % 6 == 0 chooses the detective screen (n = 4, 10, ...) and (n + 1) % 6 == 0 the
    // capture screen (n = 5, 11, ...). When that screen is already open or closing, the call goes
    // on to the next level.
    if ((n + 2) % 6 == 0 && meta && !meta->isVisible() && !screens::detectiveClosing(meta)) {
        // The level's score is final now; stored, a case taken up after a
        // restart goes on with it.
        score_ = screens::levelCompleteFinalScore(sprites_.dialog("LevelComplete"), score_);
        updateBestScore();
        sprites_.show("LevelComplete", false);
        sprites_.show("TopTen", false);
        game_.loadMusic(DETECTIVE_MUSIC);
        game_.resumeMusic();
        screens::detectivePrepare(meta, n, profile);
        meta->setVisible(true);
        vaultFlag_ = true;
        return;
    }
    if ((n + 1) % 6 == 0 && capture && !capture->isVisible() && !screens::detectiveClosing(meta)) {
        sprites_.show("LevelComplete", false);
        sprites_.show("MetaDialog", false);
        screens::capturePrepare(capture, n, profile);
        capture->setVisible(true);
        vaultFlag_ = false;
        return;
    }
    sprites_.show("LevelComplete", false);
    sprites_.show("TopTen", false);
    // The final score, bonus included, is set before setupLevel, so the next level's start score
    // already counts it.
    score_ = screens::levelCompleteFinalScore(sprites_.dialog("LevelComplete"), score_);
    setupLevel(n + 1, false);
}
