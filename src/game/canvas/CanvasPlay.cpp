// The level's life on the canvas: starting a level, the race's sprites, the
// playing and level-won frames, the escape, and the ambient effects.
#include <algorithm>

#include "game/canvas/CanvasHost.h"
#include "game/canvas/Screens.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/LevelPlan.h"
#include "game/flow/SavedProgress.h"
#include "lang/Integer.h"
#include "media/AudioClip.h"
#include "media/Image.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/NumberSprite.h"
#include "sprites/SparkleSprite.h"

using lang::String;

namespace {

// Sound index played as the level-complete screen opens.
constexpr int SOUND_LEVEL_WON = 12;

}  // namespace

// ---------------------------------------------------------------- effects

void SkeletonCanvas::addEffect(Sprite* s, int depth) {
    addSprite(String(), s, depth);
    // Recorded in effects_ as well, so clearEffects and updateAmbientEffects can take it off the
    // canvas later.
    effects_.addElement(s);
}

Sprite* SkeletonCanvas::effectAt(int i) { return static_cast<Sprite*>(effects_.elementAt(i)); }

void SkeletonCanvas::clearEffects() {
    // Effects come off from the last one backwards, small diamonds from the front; both lists end
    // empty.
    while (effects_.size() > 0) {
        auto* s = static_cast<Sprite*>(effects_.elementAt(effects_.size() - 1));
        removeSprite(s);
        effects_.removeElementAt(effects_.size() - 1);
    }
    while (smallDiamonds_.size() > 0) {
        removeSprite(static_cast<Sprite*>(smallDiamonds_.elementAt(0)));
        smallDiamonds_.removeElementAt(0);
    }
}

void SkeletonCanvas::cloneSparkleBurst(int x, int y, int count) {
    Sprite* base = sprite("TrophySparks");
    Sprite* score = sprite("Score");
    if (!base || !base->isInstanceOf("SparkleSprite")) return;
    for (int i = 0; i < count; ++i) {
        lang::ScopedRef<Sprite> c(base->clone());
        auto* s = static_cast<SparkleSprite*>(c.get());
        // Each spark is launched from (x, y) and added just below "Score".
        s->launch(x, y, 10, true, 30.0, 0.6);
        addEffect(s, score ? depthOf(score) : -1);
    }
}

// ---------------------------------------------------------------- level start

void SkeletonCanvas::rebuildAvailableClues() {
    // Rebuilds the clue list that storeEarnedProgress takes from, using the store, profile name
    // and random source.
    clues_ = screens::availableClues(store(), profileName_, random_);
}

void SkeletonCanvas::setupLevel(int level, bool retry) {
    lang::Synchronized guard(this, true);
    board_.refillJewelBag();
    rebuildAvailableClues();
    // The last level's effects go before anything new is added.
    clearEffects();

    SavedProgress progress(store());
    // Saved values are read only when a store and a non-empty profile name exist and the profile
    // can be opened.
    const bool hasProfile = store() && profileName_.length() > 0 && progress.setProfile(profileName_);
    const flow::LevelStart start = flow::levelStartKind(level, hasProfile ? progress.getSavedGuilty() : -1);
    if (start == flow::LevelStart::Detective) {
        // The case of the level before the vault is taken up again: the
        // raid starts from there.
        level_ = level - 1;
        vaultFlag_ = true;
        loadMusic("+musicFinger");
        resumeMusic();
        screens::detectivePrepare(dialog("MetaDialog"), level, profileName_);
        show("MetaDialog", true);
        return;
    }
    if (start == flow::LevelStart::GameEnd) {
        level_ = 0;
        // After the last level the saved progress is reset and the main menu shows.
        if (hasProfile) progress.resetAfterGame();
        setGameState(flow::STATE_MENU);
        show("MainMenu", true);
        return;
    }

    const int beatGame = hasProfile ? progress.getBeatGame() : 0;
    level_ = level;
    // The level's own score is later taken as score_ - levelStartScore_.
    levelStartScore_ = score_;
    vaultFlag_ = flow::isVaultLevel(level);
    // The first meter sparkle burst waits 70 calls of meterSparkles.
    sparkleTimer_ = 70;
    screens::trophiesLevelStart(*this);
    race_.startLevel(level, beatGame);

    // Empties the host's reveal, fire-blast and escape lists before the board sets up the new
    // level.
    host_->prepareLevel();
    board_.setupLevel(level, retry);

    // Background, race and HUD sprites.
    if (AnimateSprite* bg = anim("bgOverlay")) {
        lang::ScopedRef<Image> img(new Image(String(flow::backgroundImage(level).c_str())));
        // The loaded background replaces the overlay's grid only when it has a width; otherwise
        // the previous picture stays.
        if (img->getWidth() > 0) bg->setImageGrid(img.get(), 1, 1);
        bg->setFrame(0);
        bg->setVisible(true);
    }
    if (AnimateSprite* thief = anim("Thief")) {
        thief->setFrame(0);
        thief->setVisible(true);
        thief->setLocation(flow::THIEF_START_X, flow::THIEF_LANE_Y);
        // Moving to the point it already stands on replaces any move left over from before.
        thief->moveTo(flow::THIEF_START_X, flow::THIEF_LANE_Y, 10);
    }
    for (const char* name : {"TreasureMeter", "TreasureMeterGhost"})
        if (Sprite* s = sprite(name)) s->setLocation(s->getX(), flow::METER_TOP);
    show("SlowThief", false);
    if (Sprite* p = sprite("TreasurePulse")) {
        p->setColour(0, 128, 128, 128);
        p->setVisible(true);
    }
    setButton("TrophyClose", false);
    show("TrophyClose", false);
    setButton("enterButton", false);
    show("enterButton", true);
    if (Sprite* b = sprite("TreasureBack")) b->setColour(110, 128, 128, 128);
    show("MainMenu", false);
    setButton("Quit", true);
    show("Quit", true);
    if (Sprite* s = sprite("Level"); s && s->isInstanceOf("NumberSprite")) {
        static_cast<NumberSprite*>(s)->setValue(flow::displayedLevel(level));
        s->setVisible(true);
    }
    show("LevelCompleteBlack", false);
    setButton("Shuffle", true);
    show("Shuffle", true);
    if (Sprite* r = sprite("RollOver")) {
        r->setVisible(true);
        // "RollOver" stays visible but is parked off-screen.
        r->setLocation(-900, -900);
    }
    for (const char* name : {"FootPrintsRed", "bgBlackOut", "LightningPulse", "DiamondMeter"}) show(name, false);
    show("LengthNumber", true);
    if (Sprite* f = sprite("FootPrints")) {
        // A zero-size clip at the sprite's own position draws none of the footprints.
        lang::Rectangle none(f->getX(), f->getY(), 0, 0);
        f->setClip(&none);
    }
    screens::trophiesRefreshRank(*this);

    // Level 0 starts with the board hidden.
    if (level == 0) host_->hideBoard();

    const char* vaultOnly[] = {"Vault", "vault_door", "Thief", "FootPrints", "WantedPoster"};
    const char* normalOnly[] = {"sidebar", "TreasureMeter", "TreasureMeterGhost", "TreasureBack", "Level", "level_tab"};
    // Vault levels show the vault, thief and poster and hide the meter, sidebar and level tab;
    // normal levels do the opposite.
    if (vaultFlag_) {
        for (const char* n : vaultOnly) show(n, true);
        for (const char* n : normalOnly) show(n, false);
        screens::trophiesShowRankImage(*this, false);
        if (AnimateSprite* poster = anim("WantedPoster")) {
            const int suspect = hasProfile ? progress.getLastPastSuspect() : -1;
            // The poster's name ends with the last suspect number, or -1 without a profile.
            lang::ScopedRef<Image> img(new Image(String("+iWanted") + String(suspect)));
            if (img->getWidth() > 0) poster->setImageGrid(img.get(), 1, 1);
            poster->setFrame(0);
        }
    } else {
        show("WantedPoster", false);
        show("TreasureMeterGhost", false);
        for (const char* n : {"level_tab", "Vault", "TreasureMeter", "TreasureBack", "sidebar", "Level"}) show(n, true);
        screens::trophiesShowRankImage(*this, true);
    }

    show("RollOver", true);
    loadMusic(flow::levelMusic(level).c_str());
    playMusicFromStart();
    // The playing state is set last, after the whole screen is ready.
    setGameState(flow::STATE_PLAYING);
}

// ---------------------------------------------------------------- race hooks

void SkeletonCanvas::meterDropIn() {
    for (const char* name : {"TreasureMeterGhost", "TreasureMeter"})
        if (AnimateSprite* s = anim(name)) {
            s->setLocation(s->getX(), flow::METER_TOP);
            // Each meter falls from the top to the empty line over 40 ticks.
            s->moveTo(s->getX(), flow::METER_EMPTY, 40);
        }
    for (const char* name :
         {"sidebar", "vault_door", "Vault", "Thief", "TreasureMeter", "TreasureMeterGhost", "FootPrints", "TreasureBack"})
        show(name, true);
}

void SkeletonCanvas::introTutorial() { screens::tutorialShow(dialog("Tutorial"), 0); }

void SkeletonCanvas::thiefMoved(int x) {
    if (AnimateSprite* thief = anim("Thief")) thief->moveTo(x, flow::THIEF_LANE_Y, 5);
}

void SkeletonCanvas::alarm(int shakeFrames, int fadeFrames) {
    AnimateSprite* red = anim("FootPrintsRed");
    if (!red) return;
    // A count of zero or less only hides the red footprints.
    if (shakeFrames <= 0) {
        red->setVisible(false);
        return;
    }
    board_.startShake(shakeFrames);
    if (Sprite* f = sprite("FootPrints")) {
        lang::ScopedRef<lang::Rectangle> clip(f->getClip());
        // The red overlay takes the footprints' current clip so it covers the same stretch.
        if (clip.get()) red->setClip(clip.get());
    }
    red->setColour(128, 128, 128, 128);
    red->fadeTo(0, fadeFrames);
    red->setVisible(true);
}

void SkeletonCanvas::treasurePulse() {
    if (AnimateSprite* p = anim("TreasurePulse")) {
        p->setColour(128, 128, 128, 128);
        p->fadeTo(0, 15);
    }
}

void SkeletonCanvas::meterMoved(int y) {
    if (AnimateSprite* m = anim("TreasureMeter")) m->moveTo(m->getX(), y, 5);
}

void SkeletonCanvas::diamondMeter() {
    Sprite* meter = sprite("DiamondMeter");
    Sprite* thief = sprite("Thief");
    Sprite* feet = sprite("FootPrints");
    if (!meter || !thief || !feet) return;
    const int endX = race_.diamondMeterEndX(meter->getWidth());
    // The diamond meter shows from 10 px right of the thief to endX, and never gets a negative
    // width.
    lang::Rectangle clip(thief->getX() + 10, feet->getY(), std::max(endX - thief->getX(), 0), meter->getHeight());
    meter->setClip(&clip);
    // On every 6th tick while the level-complete screen is up, a diamond is taken as long as endX
    // is more than 20 px short of the meter's right edge.
    if (getTickCount() % 6 == 0 && visible("LevelComplete") && endX < meter->getX() + meter->getWidth() - 20)
        screens::levelCompleteTakeDiamond(dialog("LevelComplete"), endX, feet->getY() - 10);
}

void SkeletonCanvas::slowThiefStep(int frame) {
    AnimateSprite* clock = anim("SlowThief");
    Sprite* thief = sprite("Thief");
    if (!clock || !thief) return;
    // The clock is re-aimed only when the thief has moved away from its target.
    if (clock->getTargetX() != thief->getX() - 18) clock->moveTo(thief->getX() - 18, thief->getY() - 8, 15);
    clock->setFrame(frame);
}

void SkeletonCanvas::slowThiefDone() {
    if (AnimateSprite* clock = anim("SlowThief")) clock->fadeTo(0, 25);
}

// ---------------------------------------------------------------- ghost meter

void SkeletonCanvas::showMeterPreview() {
    AnimateSprite* ghost = anim("TreasureMeterGhost");
    Sprite* meter = sprite("TreasureMeter");
    if (!ghost || !meter) return;
    const int n = board_.chainLength();
    // A single jewel or none leaves the ghost where it is.
    if (n <= 1) return;
    if (host_->chainValid()) {
        const int gain = host_->meterGain(n);
        // A valid chain sends the ghost, faint at alpha 30, toward the level the meter would reach
        // with this chain's gain (6 px lower). An invalid chain snaps it back onto the meter.
        const int y = race_.meterTargetY(board_.meterValue() + gain);
        ghost->setColour(30, 128, 128, 128);
        ghost->moveTo(ghost->getX(), y + 6, 5);
    } else {
        ghost->setLocation(meter->getX(), meter->getY());
    }
}

// ---------------------------------------------------------------- frames

void SkeletonCanvas::updateAmbientEffects() {
    const long long frame = getTickCount();
    if (AnimateSprite* clock = anim("SlowThief"); clock && clock->isVisible())
        race_.updateSlowThief(frame, clock->getFrameCount());

    // One finished sparkle leaves per frame.
    for (int i = effects_.size() - 1; i >= 0; --i) {
        auto* s = static_cast<Sprite*>(effects_.elementAt(i));
        // Other effects stay until clearEffects.
        if (s->isInstanceOf("SparkleSprite") && !s->isVisible()) {
            removeSprite(s);
            effects_.removeElementAt(i);
            break;
        }
    }

    for (int i = smallDiamonds_.size() - 1; i >= 0; --i) {
        auto* d = static_cast<AnimateSprite*>(smallDiamonds_.elementAt(i));
        // Frames wrap around; the max keeps a zero frame count from dividing by zero.
        d->setFrame((d->getFrame() + 1) % std::max(d->getFrameCount(), 1));
        // A small diamond that has faded to alpha 10 or less leaves.
        if (d->getAlpha() <= 10) {
            removeSprite(d);
            smallDiamonds_.removeElementAt(i);
        }
    }

    // Meter sparkles run only while playing a normal level, after the intro countdown.
    if (gameState() == flow::STATE_PLAYING && !vaultFlag_ && race_.introCountdown() <= 0) meterSparkles();
}

void SkeletonCanvas::meterSparkles() {
    // The timer drops on every call, even when no meter sprite exists.
    --sparkleTimer_;
    Sprite* meter = sprite("TreasureMeter");
    if (!meter) return;
    const long long frame = getTickCount();
    // While the meter shows full, a small diamond is launched every 5th tick.
    if (board_.isMeterFullPreview() && frame % 5 == 0) {
        String name = String("SmallDiamond") + String(random_.nextInt(2) + 1);
        if (Sprite* base = sprite(name.c_str()); base && base->isInstanceOf("AnimateSprite")) {
            lang::ScopedRef<Sprite> c(base->clone());
            auto* d = static_cast<AnimateSprite*>(c.get());
            const int x = meter->getX() + random_.nextInt(meter->getWidth()) - 25;
            const int y = meter->getY() - 10;
            d->setVisible(true);
            d->setLocation(x, y);
            // It drifts up to 5 px sideways and rises 55–204 px over 20–39 ticks while fading over
            // 20–39.
            d->moveTo(x + random_.nextInt(10) - 5, y - 55 - random_.nextInt(150), random_.nextInt(20) + 20);
            d->setColour(128, 128, 128, 128);
            d->fadeTo(0, random_.nextInt(20) + 20);
            d->setFrame(random_.nextInt(std::max(d->getFrameCount() - 1, 0)));
            addSprite(String(), d, -1);
            smallDiamonds_.addElement(d);
        }
    }
    if (sparkleTimer_ > 0) return;
    // 1 to 3 sparks per burst, plus 75 more while the meter shows full.
    int bursts = board_.isMeterFullPreview() ? 75 : 0;
    bursts += random_.nextInt(3) + 1;
    Sprite* base = sprite("TrophySparks");
    Sprite* score = sprite("Score");
    // filled is the meter's filled height; with none filled, no sparks are launched but the timer
    // is still reset.
    const int filled = flow::METER_EMPTY - meter->getY();
    if (base && base->isInstanceOf("SparkleSprite") && filled >= 1) {
        for (int i = 0; i < bursts; ++i) {
            lang::ScopedRef<Sprite> c(base->clone());
            auto* s = static_cast<SparkleSprite*>(c.get());
            s->launch(random_.nextInt(meter->getX()) + 25, meter->getY() + random_.nextInt(filled), 40, true, 0.0, 0.0);
            addEffect(s, score ? depthOf(score) : -1);
        }
    }
    // The next burst waits 50–69 calls.
    sparkleTimer_ = 50 + random_.nextInt(20);
}

void SkeletonCanvas::playingFrame() {
    const int tick = getTickCount();
    // Reveals and the win countdown run in every state; everything after the state check runs only
    // while playing.
    board_.revealStep();
    host_->stepReveals();
    race_.stepWinCountdown(screens::trophyPopupImageVisible(*this));
    if (gameState() != flow::STATE_PLAYING) return;
    screens::trophiesShowNext(*this);
    updateScoreDisplay();
    board_.settleStep(tick);
    board_.updateCrystalTimers();
    board_.updateFireBlasts();
    board_.shakeStep();
    host_->stepFireBlasts(tick);
    // The level-end check comes last, after this frame's board and effect steps.
    race_.checkLevelEnd();
}

void SkeletonCanvas::updateScoreDisplay() { screens::trophiesUpdateScore(*this, score_, vaultFlag_); }

void SkeletonCanvas::levelWon() {
    // The level's effects go first: the trophy pop-ups below bring their own.
    clearEffects();
    board_.startShake(-1);
    board_.stopFireBlasts();
    if (music_) music_->stop();
    show("Tutorial", false);
    if (Sprite* m = sprite("DiamondMeter")) {
        lang::Rectangle none(m->getX(), m->getY(), 0, 0);
        m->setClip(&none);
        m->setVisible(true);
    }
    const bool last = race_.isLastLevel();
    screens::trophyLevelWon(*this, race_.timeLeft(), race_.timeTotal(), board_.lastChainScore(), last);
    SavedProgress progress(store());
    // Progress is saved only with a store, a profile name and a profile that opens. The next level
    // becomes the last completed one.
    if (store() && profileName_.length() > 0 && progress.setProfile(profileName_)) {
        progress.setLastCompletedLevel(level_ + 1);
        progress.setTilesTurned(board_.tilesTurned());
        // A negative shuffle count is saved as 0.
        progress.setAllowances(hints_, std::max(shuffles_, 0));
    }
    storeEarnedProgress();
    show("FireBlast", false);
    if (Sprite* b = sprite("bgBlackOut")) {
        b->setColour(0, 128, 128, 128);
        b->setVisible(true);
        // The black-out starts transparent and fades to 65 over 30 ticks while the board fades
        // out.
        fadeSprite(b, 65, 30);
    }
    show("RollOver", false);
    host_->fadeBoard(0, 40);
}

// What the level earned is stored as it is won, so a game that is quit or
// killed before "ContinueLevel" (on the level-complete screen, under a trophy
// pop-up) keeps it all: the clue, the score with the level's bonus counted
// in, and the case the coming vault level opens with.
void SkeletonCanvas::storeEarnedProgress() {
    SavedProgress progress(store());
    const bool hasProfile = store() && profileName_.length() > 0 && progress.setProfile(profileName_);
    // -1 means no clue was won: either a vault level or no clues left.
    wonClue_ = -1;
    if (!vaultFlag_) {
        if (!clues_.empty()) {
            // The clue at the front of the list is won and removed from it.
            wonClue_ = clues_.front();
            clues_.erase(clues_.begin());
            if (hasProfile) progress.appendPastClue(wonClue_);
        }
    } else if (hasProfile) {
        progress.clearPastClues();
    }
    // Computes the level's final worth and raises the profile's best score with it.
    const int worth = screens::levelCompleteFinalScoreFor(dialog("LevelComplete"), board_.longestChain(),
                                                          score_ - levelStartScore_, board_.jewelsUsed(),
                                                          board_.crystalsUsed(), race_.timeLeft(), score_);
    if (hasProfile) progress.raiseBestScore(worth, level_);
    // When the next level is a vault, its case dialog is prepared now, with this level's number.
    if (flow::isVaultLevel(level_ + 1)) screens::detectivePrepare(dialog("MetaDialog"), level_, profileName_);
}

void SkeletonCanvas::levelWonFrame() {
    race_.updateRace(getTickCount(), false);
    DialogSprite* complete = dialog("LevelComplete");
    // The level-complete screen starts on any frame where it, the case dialog and the top-ten
    // screen are all hidden.
    if (!visible("LevelComplete") && !visible("MetaDialog") && !visible("TopTen")) {
        const int clue = wonClue_;
        show("bgBlackOut", false);
        show("LightningPulse", false);
        if (Sprite* b = sprite("LevelCompleteBlack")) {
            b->setColour(70, 128, 128, 128);
            b->setVisible(true);
        }
        screens::levelCompleteStart(complete, profileName_, board_.longestChain(), score_ - levelStartScore_,
                                    board_.jewelsUsed(), board_.crystalsUsed(), score_, race_.timeLeft(), level_, clue);
        show("LevelComplete", true);
        host_->fadeBoard(0, 20);
        GameCanvas2::playSound(SOUND_LEVEL_WON);
    } else if (complete && complete->isVisible()) {
        // While the level-complete screen shows, the race's time left follows what the dialog
        // reports.
        race_.setTimeLeft(screens::levelCompleteTimeLeft(complete, race_.timeLeft()));
    }
}

void SkeletonCanvas::escapeStep(int countdown) {
    if (countdown == flow::ESCAPE_GATHER) {
        clearEffects();
        host_->gatherEscape(random_);
    }
    // Between ESCAPE_LAST_FLIGHT and just below ESCAPE_GATHER, three cells fly to the thief each
    // frame.
    if (countdown > flow::ESCAPE_LAST_FLIGHT - 1 && countdown < flow::ESCAPE_GATHER) host_->escapeFlight(3);
    if (countdown == flow::ESCAPE_TURN) {
        // The thief drops 70 px over 10 ticks as the game-over dialog appears.
        if (AnimateSprite* thief = anim("Thief")) thief->moveTo(thief->getX(), thief->getY() + 70, 10);
        screens::gameOverShow(dialog("GameOver"));
        show("GameOver", true);
    }
}
