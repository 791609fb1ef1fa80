/*
 * The options dialog keeps each volume only as a knob's x offset from its left edge (0..255),
 * writes the volumes and the full-screen flag to the settings store under the profile's key, and
 * mirrors the frame's full-screen state in the check mark. attach wires in the canvas, store,
 * music clip, sample sound and frame, then refresh reads the stored values into the knobs.
 * onPress, onMove and onRelease drag a knob and apply its volume live. takeCommand saves when the
 * dialog closes. Changes happen under a lock on the canvas, with the store locked inside it while
 * it is read or written.
 */
#include "game/menu/OptionsSprite.h"

#include <algorithm>

#include "game/flow/SavedProgress.h"
#include "media/AudioClip.h"
#include "sprites/Event.h"
#include "shell/Frame.h"
#include "shell/GameCanvas2.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"

using lang::Rectangle;
using lang::String;

namespace {

// A resource list shorter than i + 1 entries yields the fallback, so missing knob positions become
// 0.
int numberAt(const lang::IntArray* numbers, int i, int fallback = 0) {
    return numbers && i < numbers->size() ? (*numbers)[i] : fallback;
}

// Keeps a volume in 0..255: -5 gives 0, 300 gives 255.
int clampVolume(int v) { return std::clamp(v, 0, OptionsSprite::KNOB_TRAVEL); }

}  // namespace

OptionsSprite::OptionsSprite() = default;

// Drops the reference that setSample keeps on the sample.
OptionsSprite::~OptionsSprite() {
    if (sample_) sample_->release();
}

void OptionsSprite::init(lang::ObjectArray* images, lang::IntArray* numbers) {
    DialogSprite::init(images, numbers);
    fxLeft_ = numberAt(numbers, 7);
    fxY_ = numberAt(numbers, 8);
    musicLeft_ = numberAt(numbers, 9);
    musicY_ = numberAt(numbers, 10);
}

// The knobs start at the defaults (effects 255, music 120) until refresh reads stored values over
// them.
void OptionsSprite::resourcesLoaded(DataLoader* loader) {
    DialogSprite::resourcesLoaded(loader);
    placeKnob(true, DEFAULT_FX);
    placeKnob(false, DEFAULT_MUSIC);
}

// The canvas must be non-null, and it is set first because setClip and setSample lock on it;
// refresh runs last so the knobs show the stored values only once the store and the frame are
// known.
void OptionsSprite::attach(GameCanvas2* canvas, User* store, AudioClip* music) {
    setCanvas(canvas);
    setStore(store);
    setClip(music);
    setSample(canvas->getSound(0));
    setFrame(canvas->getFrame());
    refresh();
}

// A null clip leaves the list empty, and then the music knob changes no clip.
void OptionsSprite::setClip(AudioClip* music) {
    lang::Synchronized guard(canvas_, true);
    clips_.removeAllElements();
    if (music) clips_.addElement(music);
}

void OptionsSprite::setSample(AudioClip* sound) {
    lang::Synchronized guard(canvas_, true);
    lang::assignRef(sample_, sound);
}

Sprite* OptionsSprite::knob(bool fx) { return findChild(fx ? "butfxknob" : "butmuknob"); }

// With musicLeft_ 300, a volume of 120 puts the knob at x 420, and a volume of 400 clamps to 255
// and puts it at x 555.
void OptionsSprite::placeKnob(bool fx, int volume) {
    Sprite* k = knob(fx);
    if (!k) return;
    const int nx = (fx ? fxLeft_ : musicLeft_) + clampVolume(volume);
    const int ny = fx ? fxY_ : musicY_;
    if (nx != k->getX() || ny != k->getY()) k->setLocation(nx, ny);
}

void OptionsSprite::applyVolume(bool fx, int volume) {
    volume = clampVolume(volume);
    if (fx) {
        setEffectsVolume(volume);
        return;
    }
    for (int i = 0; i < clips_.size(); ++i)
        if (AudioClip* clip = clips_.getAs<AudioClip>(i)) clip->setVolume(volume);
}

// Returns early when nothing changes, so the button is re-enabled only when it goes from hidden to
// shown.
void OptionsSprite::showCheck(bool on) {
    Sprite* check = findChild("bFullScreen");
    if (!check || check->isVisible() == on) return;
    check->setVisible(on);
    // A hidden button is disabled; a shown one must take presses again.
    if (on && check->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(check)->setEnabled(true);
}

bool OptionsSprite::frameFullScreen() const { return frame_ && frame_->isFullScreen(); }

// The knob's offset is the volume: at x 420 with a left x of 300 the volume is 120; with no knob
// the default is returned.
int OptionsSprite::fxVolume() {
    Sprite* k = knob(true);
    return k ? clampVolume(k->getX() - fxLeft_) : DEFAULT_FX;
}

int OptionsSprite::musicVolume() {
    Sprite* k = knob(false);
    return k ? clampVolume(k->getX() - musicLeft_) : DEFAULT_MUSIC;
}

// The check mark's visibility is the state; with no such child the frame decides.
bool OptionsSprite::fullScreen() {
    Sprite* check = findChild("bFullScreen");
    return check ? check->isVisible() : frameFullScreen();
}

// The profile key is opened only for a valid name; otherwise the store's current key supplies the
// values. Without a frame the check mark is hidden.
void OptionsSprite::refresh() {
    lang::Synchronized guard(canvas_, true);
    if (store_) {
        lang::Synchronized sync(store_, true);
        if (saved::isValidProfileName(profileName_)) store_->open(String(User::GAME_KEY) + profileName_);
        placeKnob(false, store_->getInt(String(saved::VOLUMEMUSIC), DEFAULT_MUSIC));
        placeKnob(true, store_->getInt(String(saved::VOLUMEFX), DEFAULT_FX));
    }
    showCheck(frameFullScreen());
}

void OptionsSprite::setProfile(const String& name) {
    profileName_ = name;
    refresh();
}

void OptionsSprite::save() {
    lang::Synchronized guard(canvas_, true);
    // The frame is taken over the check mark because the check mark follows the frame only once
    // per update.
    const bool full = frame_ ? frameFullScreen() : fullScreen();
    const int fx = fxVolume();
    const int music = musicVolume();
    if (store_) {
        lang::Synchronized sync(store_, true);
        const bool profile = saved::isValidProfileName(profileName_);
        // An invalid or empty profile name writes under the bare game key.
        store_->open(profile ? String(User::GAME_KEY) + profileName_ : String(User::GAME_KEY));
        store_->setInt(String(saved::FULLSCREEN), full ? 1 : 0);
        store_->setInt(String(saved::VOLUMEFX), fx);
        store_->setInt(String(saved::VOLUMEMUSIC), music);
    }
    // Both volumes are applied even with no store.
    applyVolume(true, fx);
    applyVolume(false, music);
}

void OptionsSprite::toggleFullScreen() {
    lang::Synchronized guard(canvas_, true);
    // The old state is read from the check mark before anything changes, and the store gets the
    // inverted value.
    const bool wasOn = fullScreen();
    if (store_) {
        lang::Synchronized sync(store_, true);
        if (saved::isValidProfileName(profileName_)) store_->open(String(User::GAME_KEY) + profileName_);
        store_->setInt(String(saved::FULLSCREEN), wasOn ? 0 : 1);
    }
    showCheck(!wasOn);
    if (!frame_) return;
    // The frame is switched only when it is not already in the new state.
    if (wasOn && frame_->isFullScreen()) frame_->setFullScreen(false, false);
    else if (!wasOn && !frame_->isFullScreen()) frame_->setFullScreen(true, false);
}

bool OptionsSprite::update(int tick, Rectangle& area, lang::Region* region) {
    // Full-screen changes made outside the dialog reach the check mark here, once per tick.
    if (frame_) showCheck(frame_->isFullScreen());
    return DialogSprite::update(tick, area, region);
}

int OptionsSprite::onPress(Event* e) {
    if (e && isVisible()) {
        lang::Synchronized guard(canvas_, true);
        // Coordinates become relative to the dialog, where the knobs' bounds are. The effects knob
        // is tested first, so it wins where the two overlap.
        const int lx = e->x - x, ly = e->y - y;
        for (bool fx : {true, false}) {
            Sprite* k = knob(fx);
            if (!k || !k->isVisible() || !k->getBounds().contains(lx, ly)) continue;
            lastX = e->x;
            lastY = e->y;
            // The command is cleared so that a press on a knob is not reported as a button
            // command.
            command = String();
            pending = String();
            dragged_ = k;
            // The grab offset keeps the knob from jumping so that its left edge sits under the
            // pointer.
            grabOffset_ = lx - k->getX();
            rangeLeft_ = fx ? fxLeft_ : musicLeft_;
            rangeRight_ = rangeLeft_ + KNOB_TRAVEL;
            if (fx) {
                // The sample starts only when it is not already playing, through the canvas when
                // there is one.
                if (sample_ && !sample_->isPlaying()) {
                    if (canvas_) canvas_->playClip(sample_);
                    else sample_->play();
                }
            } else {
                // The music clips loop while the knob is held, so the new volume can be heard.
                for (int i = 0; i < clips_.size(); ++i)
                    if (AudioClip* clip = clips_.getAs<AudioClip>(i)) clip->loop();
            }
            return ROUTE_SWALLOWED;
        }
    }
    return DialogSprite::onPress(e);
}

bool OptionsSprite::onMove(Event* e) {
    if (!e) return false;
    if (!dragged_) return DialogSprite::onMove(e);
    lang::Synchronized guard(canvas_, true);
    const bool fx = dragged_ == knob(true);
    // With a left x of 300, a grab offset of 5 and the pointer at local x 600, nx = 595 clamps to
    // 555, which is volume 255.
    const int nx = std::clamp(e->x - x - grabOffset_, rangeLeft_, rangeRight_);
    if (nx != dragged_->getX()) dragged_->setLocation(nx, dragged_->getY());
    applyVolume(fx, nx - rangeLeft_);
    if (fx && sample_ && !sample_->isPlaying()) {
        if (canvas_) canvas_->playClip(sample_);
        else sample_->play();
    }
    return true;
}

int OptionsSprite::onRelease(Event* e) {
    if (!dragged_) return DialogSprite::onRelease(e);
    lang::Synchronized guard(canvas_, true);
    const bool fx = dragged_ == knob(true);
    // A null event still ends the drag, at the knob's current x.
    if (e) {
        const int nx = std::clamp(e->x - x - grabOffset_, rangeLeft_, rangeRight_);
        if (nx != dragged_->getX()) dragged_->setLocation(nx, dragged_->getY());
    }
    applyVolume(fx, dragged_->getX() - rangeLeft_);
    if (fx) {
        if (sample_) sample_->stop();
    } else if (inGame_) {
        for (int i = 0; i < clips_.size(); ++i)
            if (AudioClip* clip = clips_.getAs<AudioClip>(i)) clip->pause();
    }
    dragged_ = nullptr;
    command = String();
    return ROUTE_SWALLOWED;
}

// An empty command is swallowed. The close command saves before closing. Knob names are dropped so
// that a knob never leaks out as a command. Any other command is copied to out.
int OptionsSprite::takeCommand(String& out) {
    if (command.length() == 0) return ROUTE_SWALLOWED;
    if (command.equalsIgnoreCase("bOptionsClose")) {
        save();
        close();
        command = String();
        return ROUTE_CLOSED;
    }
    if (command.equalsIgnoreCase("bFullScreen") || command.equalsIgnoreCase("fullscreenhotspot")) {
        toggleFullScreen();
        command = String();
        return ROUTE_SWALLOWED;
    }
    if (command.equalsIgnoreCase("butfxknob") || command.equalsIgnoreCase("butmuknob")) {
        command = String();
        return ROUTE_SWALLOWED;
    }
    out = command;
    return ROUTE_COMMAND;
}
