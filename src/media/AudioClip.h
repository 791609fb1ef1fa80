// Sounds: a sample held in memory, a stream decoded while it plays, or a
// tracker module. Clips play through the platform mixer; while sound is not
// started every operation returns at once and the game stays silent.
//
//   initSound(mixBufferMs, useWaveOut);          // loader thread, at start-up
//   AudioClip* click = new AudioClip("+click.wav", AudioClip::KIND_SAMPLE);
//   click->play();
//   music->fadeVolume(0, 10, 1);                 // then music->tick(frame) every tick
//   click->release();
//   stopSound();                                 // at shutdown
#ifndef BRISKLANE_MEDIA_AUDIOCLIP_H
#define BRISKLANE_MEDIA_AUDIOCLIP_H

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lang/Object.h"
#include "lang/String.h"

class AudioClip : public lang::Object {
    LANG_CLASS(AudioClip, lang::Object)

    enum Kind { KIND_SAMPLE = 0, KIND_STREAM = 1, KIND_MUSIC = 2 };

    AudioClip() = default;
    // Loads at once (see load).
    AudioClip(const lang::String& name, int kind);
    // A clip that loads when it is first played or preloaded, not now.
    static AudioClip* later(const lang::String& name, int kind);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The public four, each forwarding to its implementation.
    virtual void pause();
    virtual void play();
    virtual void loop();
    virtual void stop();

protected:
    virtual void loopImpl();
    virtual void pauseImpl();
    virtual void playImpl();
    virtual void stopImpl();

public:
    // 0..255, kept and applied at once to the playing channel or song.
    virtual void setVolume(int volume);
    // Playback rate = the sound's own rate × factor; applied at once.
    virtual void setFrequencyFactor(float factor);
    // Moves the volume to target over ticks ticks (at once when ticks <= 0);
    // with pauseAtEnd 1 the clip pauses when the fade ends.
    virtual void fadeVolume(int target, int ticks, int pauseAtEnd);
    // Moves the rate factor to target over ticks ticks (at once when ticks <= 0).
    virtual void fadeFrequency(float target, int ticks);
    // One step of the running fades, once per game tick; true while a fade runs.
    virtual bool tick(int frame = 0);

    // "+name" is a data pack item; any other name is a file path. Stores the
    // name, frees what the clip held and loads; false (loadFailed set) when
    // nothing could be loaded, false without touching loadFailed while sound
    // is not started.
    bool load(const lang::String& name, int kind);
    // Stops and releases the sound; the name stays so the clip can load again.
    void free();
    // Loads now what has not been loaded (or failed) yet.
    void preload();
    bool isPlaying();
    // Playing but held by pause().
    bool isPaused();

    bool hasHandle() const { return handle_ != 0; }
    bool isLoadFailed() const { return loadFailed_; }
    int getKind() const { return kind_; }
    int getChannel() const { return channel_; }
    int getVolume() const { return volume_; }
    float getFrequencyFactor() const { return frequencyFactor_; }
    int getDefaultFrequency() const { return defaultFrequency_; }
    const lang::String& getName() const { return name_; }
    bool isFading() const { return volumeTicks_ > 0 || frequencyTicks_ > 0; }

private:
    bool ensureLoaded();
    void applyVolume();
    void applyFrequency();
    void startStreamChannel();

    int handle_ = 0;
    std::shared_ptr<const std::vector<uint8_t>> memoryCopy_;
    int channel_ = -1;
    int volume_ = -1;
    int volumeTarget_ = 0;
    int volumeStep_ = 0;
    int volumeTicks_ = 0;
    int pauseAfterFade_ = 0;
    int kind_ = KIND_SAMPLE;
    int defaultFrequency_ = 0;
    float frequencyFactor_ = 1.0f;
    float frequencyTarget_ = 1.0f;
    float frequencyStep_ = 0.0f;
    int frequencyTicks_ = 0;
    lang::String name_;
    bool loadFailed_ = false;
};

// Starts the mixer on an audio device: mixBufferMs sizes its buffer (-1 the
// default), forceOutput tries every audio driver. True at once when sound is
// already available.
bool startSound(int mixBufferMs, bool forceOutput);
// Start-up policy: try; on failure wait 3000 ms and try again (neither when
// no output device is listed); then once more with the output forced. When
// all fail, says once on standard error that the game runs silent. waitMs
// defaults to sleeping, start to startSound, countDevices to the mixer's
// outputDeviceCount. May block for seconds: not for the window's thread.
bool initSound(int mixBufferMs, bool forceOutput, const std::function<void(int)>& waitMs = {},
               const std::function<bool(int, bool)>& start = {}, const std::function<int()>& countDevices = {});
// Makes sound available without a device; the mixer is then rendered on
// demand through platform::Mixer::shared().render() (tests and tools).
bool startSoundOffline();
// Closes the mixer (every clip's sound is gone); sound becomes unavailable.
void stopSound();
bool isSoundAvailable();
// Master volume of the effects (samples and streams), 0..255.
void setEffectsVolume(int volume);
// Master volume of the tracker music, 0..255.
void setMusicVolume(int volume);

#endif
