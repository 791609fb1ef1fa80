// The main menu: a night scene over the city with the game's buttons, the
// current player's name, drifting clouds, neighbours showing up in their
// windows one at a time, the thief blinking on his chimney, sparks from his
// lantern, an animated start sign and an occasional ambient city sound.
//
// Children (from the menu's own resource list): the buttons "bStart1",
// "bMenuOptions", "bMenuInstructions", "bMenuTrophy", "ibMenuScores1",
// "bMenuExit", "bUser", "ibuttonwyndcraft1"; "thief_in_corner",
// "ProfileName" (NewFontSprite), "thief_blink", "WindowPerson1".."3",
// "cloud11", "cloud21", "cloud31", "StartAnimation" and "snow" (a particle
// sprite, hidden until addSnow()). Numbers after the dialog's seven: the
// position of "ProfileName".
//
// The per-frame work runs in update(), which the canvas calls every tick
// whether the menu is shown or not: the ambient sounds keep playing while
// ambientOn is set, the rest only while the menu is visible.
#ifndef BRISKLANE_GAME_MENU_MENUSPRITE_H
#define BRISKLANE_GAME_MENU_MENUSPRITE_H

#include "lang/Random.h"
#include "lang/Vector.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AnimateSprite;
class AudioClip;
class GameCanvas2;
class User;

class MenuSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(MenuSprite, DialogSprite)

    static constexpr int AMBIENT_COUNT = 7;
    static constexpr int SPARK_PERIOD = 40;  // frames between two lantern sparks
    static constexpr int SCREEN_RIGHT = 800;  // clouds restart once past it

    MenuSprite();
    ~MenuSprite() override;

    // Dialog numbers, then the position of "ProfileName" ([7], [8]).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    // Set-up: children looked up, clouds placed, countdowns started, the
    // ambient clips and the sign's sound loaded.
    void resourcesLoaded(DataLoader* loader) override;
    // One frame of the menu, then the dialog's own update.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // A press inside "ProfileName" gives "ChangeProfile".
    int onPress(Event* event) override;
    // Remembers the pointer (for the start sign); also true over "ProfileName".
    bool onMove(Event* event) override;

    void attach(GameCanvas2* canvas, User* store, AudioClip*) override {
        setCanvas(canvas);
        setStore(store);
    }
    // --- operations the canvas calls ---
    // Borrowed; used for "TrophySparks" and the sound switch.
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // Borrowed; the canvas's settings store.
    void setStore(User* store) { store_ = store; }
    // "ProfileName" shows "Playing as " + the name in upper case (hidden
    // with no name); the logo button shows when "SHOWLINK" is 1 and
    // "VISITURL" holds a web address; the profile's key becomes current.
    void setProfile(const lang::String& name);
    // Off stops the ambient clips; on lets the next countdown play one.
    void setAmbient(bool on);
    // Shows the "snow" child on top of the menu (once).
    void addSnow();
    // The profile names that bring snow: "SNOW" and "XMAS", in any case.
    static bool isSnowName(const lang::String& name);

    // --- state, for the canvas and tests ---
    bool isAmbientOn() const { return ambientOn_; }
    bool hasSnow() const { return snowShown_; }
    int getSparkCount() { return sparks_.size(); }
    lang::Vector& getSparks() { return sparks_; }
    int getAmbientCountdown() const { return ambientCountdown_; }
    int getBlinkCountdown() const { return blinkCountdown_; }
    int getWindowCountdown() const { return windowCountdown_; }
    int getWindowGap() const { return windowGap_; }
    bool isSignArmed() const { return signArmed_; }
    double getCloudX(int i) const { return i >= 0 && i < 3 ? clouds_[i].x : 0; }
    double getCloudY(int i) const { return i >= 0 && i < 3 ? clouds_[i].y : 0; }
    double getCloudSpeed(int i) const { return i >= 0 && i < 3 ? clouds_[i].speed : 0; }
    // The ambient clip i (borrowed, may be null).
    AudioClip* getAmbientClip(int i) const { return i >= 0 && i < AMBIENT_COUNT ? ambient_[i] : nullptr; }
    // Reseeds the menu's generator (tests).
    void setSeed(int seed) { random_.setSeed(seed); }
    const lang::String& getProfile() const { return profile_; }

protected:
    struct Cloud {
        double x = 0, y = 0, speed = 0;
    };
    // Countdowns and the clouds' start; the persons hidden.
    void setUp();
    void stepAmbient();
    void stepBlink();
    void stepWindows();
    void stepSign();
    void stepClouds();
    void stepSparks(int tick);
    // Drops every spark (the menu hides, or goes away).
    void clearSparks();
    // 0.5 + 1 / rand(1000) pixels a frame; a draw of 0 makes the cloud
    // restart at its next move.
    double cloudSpeed();
    void placeCloud(int i);
    void playClip(AudioClip* clip);
    AnimateSprite* animated(const char* name);

    GameCanvas2* canvas_ = nullptr;
    User* store_ = nullptr;
    lang::Random random_;
    lang::Vector sparks_{10};
    AudioClip* ambient_[AMBIENT_COUNT] = {};
    AudioClip* signClip_ = nullptr;
    lang::String profile_;
    bool ambientOn_ = true;
    bool snowShown_ = false;
    int profileX_ = 0;
    int profileY_ = 0;
    int ambientCountdown_ = 0;
    int blinkCountdown_ = 0;
    int windowCountdown_ = 0;
    int windowGap_ = 0;
    bool signArmed_ = true;
    int pointerX_ = -1;
    int pointerY_ = -1;
    Cloud clouds_[3];
};

#endif
