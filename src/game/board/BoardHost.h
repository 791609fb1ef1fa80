#ifndef BRISKLANE_GAME_BOARD_BOARDHOST_H
#define BRISKLANE_GAME_BOARD_BOARDHOST_H

// What the board needs from the game around it: sounds, profile values,
// trophies, the race and the tutorial, and a hook for every change the
// sprites on screen must follow. Every operation has a do-nothing default,
// so a plain BoardHost runs the board headless (tests, the level checker).
// The game canvas derives from it, plays the sounds, keeps the profile and
// drives TileSprite / JewelSprite from the hooks.

#include "lang/String.h"

namespace board {

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // --- services ---
    // Plays entry `index` of the pack's sound list at `pitch` times its rate.
    virtual void playSound(int index, double pitch) {
        (void)index;
        (void)pitch;
    }
    // Profile values of the current player.
    virtual int profileInt(const char* key, int fallback) {
        (void)key;
        return fallback;
    }
    virtual void setProfileInt(const char* key, int value) {
        (void)key;
        (void)value;
    }
    virtual void setProfileString(const char* key, const lang::String& value) {
        (void)key;
        (void)value;
    }
    // Awards trophy `number`; `key` is its profile value, recorded with the
    // chain letters, score and level.
    virtual void awardTrophy(int number, const char* key, const lang::String& letters, int score, int level) {
        (void)number;
        (void)key;
        (void)letters;
        (void)score;
        (void)level;
    }
    // Adds a finished chain's points to the score.
    virtual void addScore(int points) { (void)points; }
    // Race state: time units left, and whether the level is already won
    // (no new jewels drop in then).
    virtual int timeLeft() { return 450; }
    virtual bool isLevelWon() { return false; }
    // Tutorial: shows step `step`.
    virtual void showTutorial(int step) { (void)step; }
    // A crystal was made: the crystal tip shows, once per profile, when no
    // other tip and no trophy pop-up is up.
    virtual void offerCrystalTip() {}
    // A resolved chain: it becomes the profile's best chain when its score
    // beats the best one.
    virtual void chainScored(int score, const lang::String& letters) {
        (void)score;
        (void)letters;
    }
    // Every fifth level (not on a retry) the hint and shuffle allowances grow.
    virtual void grantAllowances(int amount) { (void)amount; }
    // A slow-thief jewel was used: time + 10, slow-thief counter + 59 and its
    // clock shown at the jewel (the sound is played by the board).
    virtual void slowThiefBonus(int cell) { (void)cell; }

    // --- hooks for the sprites (cell = row * 17 + column) ---
    // A tile's code changed (the tile sprite plays the transition).
    virtual void tileChanged(int cell, int oldKind, int newKind) {
        (void)cell;
        (void)oldKind;
        (void)newKind;
    }
    // A level's board file set the tile anew: reset, shown at once, visible
    // exactly when it has a tile.
    virtual void tileLoaded(int cell, int kind) {
        (void)cell;
        (void)kind;
    }
    // Cells are laid out for a new level: every tile and jewel placed at its
    // cell, jewels emptied at alpha 0 with no overlay, tiles hidden at alpha 0.
    virtual void boardLaidOut() {}
    // Level 0 keeps its board hidden until the opening comic is closed:
    // every tile and jewel sprite is hidden.
    virtual void boardHidden() {}
    // Level-start effect of one tile after `delay` ticks.
    virtual void tileRevealStarted(int cell, int delay) {
        (void)cell;
        (void)delay;
    }
    // The tile shows (fading to 128 in 15 ticks); its jewel fades to
    // `jewelAlpha` within `jewelTicks` ticks.
    virtual void tileRevealed(int cell, int jewelAlpha, int jewelTicks) {
        (void)cell;
        (void)jewelAlpha;
        (void)jewelTicks;
    }
    // The jewel's code, overlay or visibility changed (no animation).
    virtual void jewelChanged(int cell) { (void)cell; }
    // The jewel's look: selected (a new random row) or resting.
    virtual void jewelSelected(int cell, bool selected) {
        (void)cell;
        (void)selected;
    }
    // The contents of two jewels were exchanged: `to` glides in from where
    // `from` is and `from` from where `to` was, both within `ticks`; each
    // fades to the alpha it now heads for.
    virtual void jewelsExchanged(int from, int to, int ticks) {
        (void)from;
        (void)to;
        (void)ticks;
    }
    // A new jewel drops in: 25 pixels above its cell onto it within 5 ticks,
    // alpha 0 to 128 within 10.
    virtual void jewelSpawned(int cell) { (void)cell; }
    // The jewel fades to alpha within ticks.
    virtual void jewelFade(int cell, int alpha, int ticks) {
        (void)cell;
        (void)alpha;
        (void)ticks;
    }
    // The pointer is over this cell's tile (-1: over none); its jewel glints.
    virtual void rollOver(int cell) { (void)cell; }
    // The arrows (visibility, frame, fail image, alpha) changed.
    virtual void arrowsChanged() {}
    // The enter button goes to state 0 (false) or is enabled.
    virtual void enterButton(bool enabled) { (void)enabled; }
    // The chain changed: the ghost meter shows its gain.
    virtual void meterPreview() {}
    // The chain was cancelled: the ghost meter goes back onto the meter.
    virtual void meterGhostReset() {}
    // A resolved chain: the ghost meter fades out.
    virtual void chainAccepted() {}
    // The chain reached a crystal-making length: a diamond glow between the
    // cell and the next one in direction `arrowFrame`.
    virtual void diamondGlow(int cell, int arrowFrame) {
        (void)cell;
        (void)arrowFrame;
    }
    // The chain would fill the meter: sparkles, preview flag set.
    virtual void meterFullPreview() {}
    // Effects of a resolved chain.
    virtual void crystalBonus(int cell) { (void)cell; }  // +250 per crystal used
    virtual void colourJoin(int lastCell) { (void)lastCell; }  // +1000, coloured god rays
    virtual void longChain(int lastCell, int length) {
        (void)lastCell;
        (void)length;
    }
    virtual void jewelShattered(int cell) { (void)cell; }  // before the jewel empties
    virtual void tileThawed(int cell) { (void)cell; }  // before the tile turns plain
    // A tile on its way back was chained again: full colour (128, 128, 128, 128).
    virtual void tileColourReset(int cell) { (void)cell; }
    // Crystal timer `timer` turned the cell's jewel into a crystal.
    virtual void crystalMade(int cell, int timer) {
        (void)cell;
        (void)timer;
    }
    virtual void fireBlast(int cell) { (void)cell; }
    // Board shake: every tile and jewel placed at its cell moved by (dx, dy).
    virtual void boardShifted(int dx, int dy) {
        (void)dx;
        (void)dy;
    }
};

}  // namespace board

#endif
