// The options: two volume knobs and the full-screen check mark.
//
// Children: "butfxknob" and "butmuknob" (knobs dragged along 255 pixels to
// the right of their left x; the offset is the volume 0..255), "bFullScreen"
// (the check mark, shown while the window is full screen), the hot spot
// "fullscreenhotspot" (toggles like the check mark) and "bOptionsClose"
// (saves, fades out and reports "CLOSED"). Numbers after the dialog's seven:
// the effects knob's left x and y, the music knob's left x and y.
//
// Dragging the effects knob sets the effects volume and plays the sample
// sound; dragging the music knob sets the volume of the music clip at once.
#ifndef BRISKLANE_GAME_MENU_OPTIONSSPRITE_H
#define BRISKLANE_GAME_MENU_OPTIONSSPRITE_H

#include "lang/Vector.h"
#include "sprites/CanvasScreen.h"
#include "sprites/DialogSprite.h"

class AudioClip;
class Frame;
class GameCanvas2;
class User;

class OptionsSprite : public DialogSprite, public CanvasScreen {
    LANG_CLASS(OptionsSprite, DialogSprite)

    static constexpr int KNOB_TRAVEL = 255;
    static constexpr int DEFAULT_FX = 255;
    static constexpr int DEFAULT_MUSIC = 120;

    OptionsSprite();
    ~OptionsSprite() override;

    // Dialog numbers, then fx left x, fx y, music left x, music y ([7]..[10]).
    void init(lang::ObjectArray* images, lang::IntArray* numbers) override;
    void resourcesLoaded(DataLoader* loader) override;
    // The check mark follows the frame's full-screen state.
    bool update(int tick, lang::Rectangle& area, lang::Region* region) override;
    // A press on a visible knob starts dragging it.
    int onPress(Event* event) override;
    // Drags the knob.
    bool onMove(Event* event) override;
    // Ends a drag.
    int onRelease(Event* event) override;
    // "bOptionsClose": save, close, "CLOSED"; the check mark and the hot spot
    // toggle full screen (dropped); others pass.
    int takeCommand(lang::String& out) override;

    // --- operations the canvas calls ---
    // The canvas, the store, the music clip, the canvas's first sound as the
    // sample and its window; then the knobs are read again.
    void attach(GameCanvas2* canvas, User* store, AudioClip* music) override;
    void setCanvas(GameCanvas2* canvas) { canvas_ = canvas; }
    // Borrowed; the canvas's settings store.
    void setStore(User* store) { store_ = store; }
    // The music clip whose volume the music knob sets (a reference is kept).
    void setClip(AudioClip* music);
    // The sound played while the effects knob moves (a reference is kept).
    void setSample(AudioClip* sound);
    // Borrowed; the window whose full-screen state the check mark shows.
    void setFrame(Frame* frame) { frame_ = frame; }
    // Knobs from "VOLUMEMUSIC" (default 120) and "VOLUMEFX" (default 255) of
    // the profile (the store's current key when none was given); the check
    // mark from the frame.
    void refresh();
    void setInGame(bool inGame) { inGame_ = inGame; }
    // The profile the values belong to; reads them again.
    void setProfile(const lang::String& name);
    // The check mark's state and the knobs' offsets.
    bool fullScreen();
    int musicVolume();
    int fxVolume();

    // Writes "FULLSCREEN", "VOLUMEFX" and "VOLUMEMUSIC" for the profile and
    // applies both volumes.
    void save();
    // What a press on the check mark does.
    void toggleFullScreen();

    // --- state, for tests ---
    bool isInGame() const { return inGame_; }
    const lang::String& getProfile() const { return profileName_; }
    // "butfxknob", "butmuknob" or null.
    Sprite* getDragged() const { return dragged_; }
    int getFxLeft() const { return fxLeft_; }
    int getMusicLeft() const { return musicLeft_; }

protected:
    Sprite* knob(bool fx);
    // Places the knob at left + volume (clamped to the travel).
    void placeKnob(bool fx, int volume);
    // Applies the knob's volume: the effects master volume, or the music clips.
    void applyVolume(bool fx, int volume);
    void showCheck(bool on);
    bool frameFullScreen() const;

    GameCanvas2* canvas_ = nullptr;
    User* store_ = nullptr;
    Frame* frame_ = nullptr;
    lang::Vector clips_{2};
    AudioClip* sample_ = nullptr;
    lang::String profileName_;
    bool inGame_ = false;
    int fxLeft_ = 0, fxY_ = 0;
    int musicLeft_ = 0, musicY_ = 0;
    Sprite* dragged_ = nullptr;  // borrowed child
    int grabOffset_ = 0;
    int rangeLeft_ = 0;
    int rangeRight_ = 0;
};

#endif
