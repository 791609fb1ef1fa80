/*
 * Wraps the shared platform mixer: the free functions open and close it and set global volumes,
 * and AudioClip objects load one sample, stream or music item from a pack entry named "+name" or
 * from a file, then play, loop, pause and stop it. Every mixer call runs under one process-wide
 * lock, and soundAvailable records whether the mixer is open, so clip calls do nothing or return
 * false while it is closed. A clip keeps its name, so later() can defer loading to ensureLoaded,
 * which does not retry a failed load. Volume and frequency fades advance one step per tick() call.
 */
#include "media/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "media/ResourceFile.h"
#include "platform/Cp1252.h"
#include "platform/Mixer.h"

namespace {

// Priority given to each stream channel as it starts.
constexpr int kStreamPriority = 255;

// Written under the lock but atomic, so isSoundAvailable can read it without the lock.
std::atomic<bool> soundAvailable{false};

// Held around every call into the mixer; innermost of the program's locks.
// Never destroyed, so clips released during exit can still take it.
lang::Object& soundLock() {
    static lang::Object* lock = new lang::Object();
    return *lock;
}

platform::Mixer& mixer() { return platform::Mixer::shared(); }

}  // namespace

// ---- start-up and shutdown ----

bool startSound(int mixBufferMs, bool forceOutput) {
    lang::Synchronized guard(soundLock(), true);
    // An already open mixer is reported as available without reopening it.
    if (soundAvailable) return true;
    soundAvailable = mixer().open(mixBufferMs, forceOutput);
    return soundAvailable;
}

bool initSound(int mixBufferMs, bool forceOutput, const std::function<void(int)>& waitMs,
               const std::function<bool(int, bool)>& start, const std::function<int()>& countDevices) {
    // The start, wait and device-count functions may be supplied by the caller; empty ones fall
    // back to startSound, a real sleep and the mixer's device count.
    const std::function<bool(int, bool)> tryStart = start ? start : startSound;
    // Up to three tries: as asked, again after a 3000 ms wait when a device exists, then with
    // forceOutput set; with no devices the wait is skipped.
    if (tryStart(mixBufferMs, forceOutput)) return true;
    // Waiting for a device only helps when there is one (it may be busy).
    const int devices = countDevices ? countDevices() : platform::Mixer::outputDeviceCount();
    if (devices != 0) {
        if (waitMs) waitMs(3000);
        else std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        if (tryStart(mixBufferMs, forceOutput)) return true;
    }
    if (tryStart(mixBufferMs, true)) return true;
    // exchange lets only the first caller that reaches this point print the notice, however often
    // initSound fails.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
        const std::string why = platform::Mixer::lastError();
        std::fprintf(stderr, "Brisklane: no sound output could be opened%s%s%s; the game runs silent.\n",
                     why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
    }
    return false;
}

bool startSoundOffline() {
    lang::Synchronized guard(soundLock(), true);
    // When the mixer is already open this reports whether it is the offline one rather than
    // reopening it.
    if (soundAvailable) return mixer().isOffline();
    soundAvailable = mixer().openOffline();
    return soundAvailable;
}

void stopSound() {
    lang::Synchronized guard(soundLock(), true);
    // The flag is cleared even when nothing was open.
    if (soundAvailable) mixer().close();
    soundAvailable = false;
}

bool isSoundAvailable() { return soundAvailable; }

void setEffectsVolume(int volume) {
    lang::Synchronized guard(soundLock(), true);
    // With sound closed the volume is dropped, not remembered for a later open.
    if (soundAvailable) mixer().setEffectsVolume(volume);
}

void setMusicVolume(int volume) {
    lang::Synchronized guard(soundLock(), true);
    if (soundAvailable) mixer().setMusicMasterVolume(volume);
}

// ---- AudioClip ----

AudioClip::AudioClip(const lang::String& name, int kind) : kind_(kind) { load(name, kind); }

AudioClip* AudioClip::later(const lang::String& name, int kind) {
    // Builds a clip without touching the mixer; the first preload, play or loop loads it.
    auto* clip = new AudioClip();
    clip->name_ = name;
    clip->kind_ = kind;
    return clip;
}

AudioClip::~AudioClip() { free(); }

bool AudioClip::load(const lang::String& name, int kind) {
    lang::Synchronized guard(soundLock(), true);
    // The name is kept even while sound is closed, and loadFailed_ is left as it was, so
    // ensureLoaded can still load it later.
    if (!(name == name_)) name_ = name;
    if (!soundAvailable) return false;
    // The old handle is freed before kind_ changes, so free() uses the mixer call for the kind it
    // was loaded as.
    free();
    kind_ = kind;
    platform::Mixer& m = mixer();
    if (name_.startsWith("+")) {
        // After the "+" the name is looked up as an item of the first resource file; the item is
        // released once loaded.
        ResourceItem* item = ResourceFile::findItem(ResourceFile::getFirst(), name_.substring(1), false);
        if (item) {
            const auto* data = static_cast<const uint8_t*>(item->getData());
            // A negative item size counts as zero, which loads nothing.
            const std::size_t size = item->getSize() > 0 ? std::size_t(item->getSize()) : 0;
            if (data && size > 0) {
                switch (kind_) {
                case KIND_SAMPLE:
                    handle_ = m.loadSample(data, size);
                    // The mixer's own rate becomes the base that frequencyFactor_ scales.
                    defaultFrequency_ = m.sampleRate(handle_);
                    break;
                case KIND_MUSIC:
                    handle_ = m.loadMusic(data, size);
                    defaultFrequency_ = 0;
                    break;
                case KIND_STREAM:
                    // The stream reads its own copy; the pack item goes now.
                    memoryCopy_ = std::make_shared<const std::vector<uint8_t>>(data, data + size);
                    handle_ = m.openStream(memoryCopy_);
                    defaultFrequency_ = m.streamRate(handle_);
                    // A failed stream open drops the copy at once.
                    if (handle_ == 0) memoryCopy_.reset();
                    break;
                default: break;
                }
            }
            item->release();
        }
    } else if (name_.length() > 0) {
        // File names are converted from Windows-1252 to UTF-8 before reaching the mixer.
        const std::string path = platform::cp1252ToUtf8(name_.c_str());
        switch (kind_) {
        case KIND_SAMPLE:
            handle_ = m.loadSampleFile(path);
            defaultFrequency_ = m.sampleRate(handle_);
            break;
        case KIND_STREAM:
            handle_ = m.openStreamFile(path);
            defaultFrequency_ = m.streamRate(handle_);
            break;
        case KIND_MUSIC:
            handle_ = m.loadMusicFile(path);
            defaultFrequency_ = 0;
            break;
        default: break;
        }
    }
    // An empty name, unknown kind or mixer failure leaves handle 0 and marks the clip failed;
    // ensureLoaded then never retries, though an explicit load() does.
    loadFailed_ = handle_ == 0;
    return handle_ != 0;
}

void AudioClip::free() {
    lang::Synchronized guard(soundLock(), true);
    if (soundAvailable && handle_ != 0) {
        switch (kind_) {
        case KIND_SAMPLE: mixer().freeSample(handle_); break;
        case KIND_STREAM: mixer().closeStream(handle_); break;
        case KIND_MUSIC: mixer().freeMusic(handle_); break;
        default: break;
        }
    }
    // Without sound the mixer has already dropped everything it held.
    memoryCopy_.reset();
    handle_ = 0;
}

void AudioClip::preload() {
    lang::Synchronized guard(soundLock(), true);
    ensureLoaded();
}

bool AudioClip::ensureLoaded() {
    if (!soundAvailable) return false;
    // Callers hold the lock; loading happens only for a named clip with no handle that has not
    // failed.
    if (handle_ == 0 && name_.length() > 0 && !loadFailed_) load(name_, kind_);
    return handle_ != 0;
}

void AudioClip::pause() { pauseImpl(); }
void AudioClip::play() { playImpl(); }
void AudioClip::loop() { loopImpl(); }
void AudioClip::stop() { stopImpl(); }

void AudioClip::applyVolume() {
    // -1 means no volume was ever set, and the mixer's default is left alone.
    if (volume_ == -1) return;
    // Music volume is set per handle, other kinds per channel, and nothing happens without a
    // channel.
    if (kind_ == KIND_MUSIC) mixer().setMusicVolume(handle_, volume_);
    else if (channel_ >= 0) mixer().setVolume(channel_, volume_);
}

void AudioClip::applyFrequency() {
    if (kind_ == KIND_MUSIC || channel_ < 0) return;
    // A 22050 default rate with factor 1.5 gives 33075; NaN or negative results become 0 and the
    // rate is capped at 1e7.
    double rate = double(defaultFrequency_) * double(frequencyFactor_);
    if (!(rate >= 0.0)) rate = 0.0;  // NaN or negative
    mixer().setFrequency(channel_, int(std::min(rate, 1.0e7)));
}

void AudioClip::startStreamChannel() {
    channel_ = mixer().playStream(handle_);
    // playStream gives a negative channel on failure; priority and pan are set only on success.
    if (channel_ >= 0) {
        mixer().setPriority(channel_, kStreamPriority);
        mixer().setPan(channel_, platform::Mixer::kPanStereo);
    }
}

void AudioClip::playImpl() {
    lang::Synchronized guard(soundLock(), true);
    if (!ensureLoaded()) return;
    // Stopping first makes play restart from the beginning, and samples and streams get a fresh
    // channel.
    stopImpl();
    platform::Mixer& m = mixer();
    switch (kind_) {
    case KIND_SAMPLE:
        // Looping set by an earlier loop() is turned off for a one-shot play.
        m.setSampleLooping(handle_, false);
        channel_ = m.playSample(handle_);
        applyVolume();
        break;
    case KIND_STREAM:
        m.setStreamLooping(handle_, false);
        startStreamChannel();
        applyVolume();
        break;
    case KIND_MUSIC:
        m.playMusic(handle_);
        applyVolume();
        break;
    default: return;
    }
    // A new channel plays at the default rate, so only a factor other than 1 needs setting.
    if (kind_ != KIND_MUSIC && frequencyFactor_ != 1.0f) applyFrequency();
}

void AudioClip::loopImpl() {
    lang::Synchronized guard(soundLock(), true);
    if (!ensureLoaded()) return;
    platform::Mixer& m = mixer();
    switch (kind_) {
    case KIND_SAMPLE:
        m.setSampleLooping(handle_, true);
        // Loop resumes a paused channel, starts one when nothing is playing, and otherwise lets
        // the playing channel continue with looping now on.
        if (channel_ >= 0 && m.isPaused(channel_)) {
            m.setPaused(channel_, false);
        } else if (!isPlaying()) {
            // A finished one-shot leaves a stale channel: forget it and start now.
            channel_ = m.playSample(handle_);
        }
        break;
    case KIND_STREAM:
        m.setStreamLooping(handle_, true);
        if (channel_ >= 0 && m.isPaused(channel_)) m.setPaused(channel_, false);
        else if (!isPlaying()) startStreamChannel();
        break;
    case KIND_MUSIC:
        m.setMusicLooping(handle_, true);
        if (m.isMusicPaused(handle_)) m.setMusicPaused(handle_, false);
        else if (!m.isMusicPlaying(handle_)) m.playMusic(handle_);
        break;
    default: return;
    }
    // Volume and frequency are reapplied on each loop call, including a resumed channel.
    applyVolume();
    if (kind_ != KIND_MUSIC && frequencyFactor_ != 1.0f) applyFrequency();
}

void AudioClip::stopImpl() {
    lang::Synchronized guard(soundLock(), true);
    if (!soundAvailable || handle_ == 0) return;
    platform::Mixer& m = mixer();
    switch (kind_) {
    case KIND_SAMPLE:
        // The channel is forgotten after stopping so later calls do not touch it.
        m.stopChannel(channel_);
        channel_ = -1;
        break;
    case KIND_STREAM:
        m.stopStream(handle_);
        m.stopChannel(channel_);
        channel_ = -1;
        break;
    case KIND_MUSIC:
        // Music is stopped only while it is playing, and its handle stays loaded.
        if (m.isMusicPlaying(handle_)) m.stopMusic(handle_);
        break;
    default: break;
    }
}

void AudioClip::pauseImpl() {
    lang::Synchronized guard(soundLock(), true);
    if (!soundAvailable || handle_ == 0) return;
    if (kind_ == KIND_MUSIC) {
        // Music pauses by handle only while playing; other kinds pause their channel, if they have
        // one.
        if (mixer().isMusicPlaying(handle_)) mixer().setMusicPaused(handle_, true);
    } else if (channel_ >= 0) {
        mixer().setPaused(channel_, true);
    }
}

bool AudioClip::isPlaying() {
    lang::Synchronized guard(soundLock(), true);
    if (!soundAvailable || handle_ == 0) return false;
    if (kind_ == KIND_MUSIC) return mixer().isMusicPlaying(handle_);
    // A finished one-shot may leave channel_ set, so the mixer decides whether it still plays.
    return channel_ >= 0 && mixer().isPlaying(channel_);
}

bool AudioClip::isPaused() {
    lang::Synchronized guard(soundLock(), true);
    if (!soundAvailable || handle_ == 0) return false;
    if (kind_ == KIND_MUSIC) return mixer().isMusicPaused(handle_);
    return channel_ >= 0 && mixer().isPaused(channel_);
}

void AudioClip::setVolume(int volume) {
    lang::Synchronized guard(soundLock(), true);
    // Clamped and stored even without a handle, so applyVolume uses it at the next play; 300
    // becomes 255 and -5 becomes 0.
    volume_ = std::clamp(volume, 0, 255);
    if (!soundAvailable || handle_ == 0) return;
    if (kind_ == KIND_MUSIC) {
        // Music not playing keeps the stored volume until the next play or loop.
        if (mixer().isMusicPlaying(handle_)) mixer().setMusicVolume(handle_, volume_);
    } else if (channel_ >= 0) {
        mixer().setVolume(channel_, volume_);
    }
}

void AudioClip::setFrequencyFactor(float factor) {
    lang::Synchronized guard(soundLock(), true);
    frequencyFactor_ = factor;
    // The factor is stored either way and applied on the next play or loop.
    if (soundAvailable && handle_ != 0) applyFrequency();
}

void AudioClip::fadeVolume(int target, int ticks, int pauseAtEnd) {
    if (ticks > 0) {
        // An unset volume (-1) is the mixer's default, full volume.
        const int current = volume_ < 0 ? 255 : volume_;
        volumeTarget_ = target;
        // Integer step: current 255, target 0 over 10 ticks gives -25, reaching 30 after nine
        // ticks before the last one sets 0.
        volumeStep_ = (target - current) / ticks;
        volumeTicks_ = ticks;
        pauseAfterFade_ = pauseAtEnd;
        // Fixes the starting value so tick steps from a real volume.
        if (volume_ < 0) volume_ = current;
    } else {
        // A tick count of zero or less cancels any running volume fade and sets the target at
        // once.
        volumeTicks_ = 0;
        setVolume(target);
    }
}

void AudioClip::fadeFrequency(float target, int ticks) {
    if (ticks > 0) {
        frequencyTarget_ = target;
        // Factor 1.0 to 2.0 over 4 ticks gives 0.25 per tick.
        frequencyStep_ = (target - frequencyFactor_) / float(ticks);
        frequencyTicks_ = ticks;
    } else {
        frequencyTicks_ = 0;
        setFrequencyFactor(target);
    }
}

bool AudioClip::tick(int) {
    if (volumeTicks_ > 0) {
        // The last tick sets the exact target, absorbing step rounding, and pauses only when
        // pauseAtEnd is 1.
        if (--volumeTicks_ == 0) {
            setVolume(volumeTarget_);
            if (pauseAfterFade_ == 1) pause();
        } else {
            setVolume(volume_ + volumeStep_);
        }
    }
    if (frequencyTicks_ > 0) {
        if (--frequencyTicks_ == 0) setFrequencyFactor(frequencyTarget_);
        else setFrequencyFactor(frequencyFactor_ + frequencyStep_);
    }
    return isFading();
}
