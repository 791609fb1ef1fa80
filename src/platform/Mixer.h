// The game's sound mixer: samples decoded at load, Ogg Vorbis streams decoded
// while playing, tracker music, mixed on an SDL audio device (44.1 kHz stereo).
// Every call is serialised by one lock shared with the audio callback. While
// the mixer is not open every operation returns at once (silence).
#ifndef BRISKLANE_PLATFORM_MIXER_H
#define BRISKLANE_PLATFORM_MIXER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Mixer {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kChannels = 32;
    static constexpr int kDefaultPriority = 128;
    static constexpr int kPanStereo = -1;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process-wide mixer the game plays through.
    static Mixer& shared();

    // Opens an audio device. bufferMs sizes the device buffer (-1 default);
    // tryEveryDriver walks every audio driver SDL knows when the default one
    // fails. The silent drivers ("dummy", "disk") count only when
    // SDL_AUDIODRIVER names them. Returns whether sound is available; true at
    // once when open.
    bool open(int bufferMs = -1, bool tryEveryDriver = false);
    // How many output devices SDL lists: 0 when no audio driver starts (or
    // only a silent one nobody asked for), -1 when the driver cannot tell.
    static int outputDeviceCount();
    // SDL's reason for the last failure on this thread.
    static std::string lastError();

    // The output device went away: every open mixer playing on it closes it
    // and opens the default device again on a thread of its own (retrying
    // every 250 ms until it succeeds or the mixer closes), carrying on with
    // what was playing. The window's event loop calls this for SDL's removal
    // events.
    static void audioDeviceRemoved(uint32_t device);
    // Posts a removal event for the device into SDL's event queue, as SDL
    // does when the device is unplugged.
    static void simulateDeviceRemoved(uint32_t device);
    void deviceRemoved(uint32_t device);
    uint32_t deviceId() const;  // 0 without a device
    int reopenCount() const;  // devices opened again after a removal
    // Makes the mixer available without a device; render() then produces output.
    bool openOffline();
    // Stops everything, frees every sample, stream and song, closes the device.
    void close();
    bool isOpen() const;
    bool isOffline() const;

    // Offline only: mixes frames stereo frames into out (interleaved).
    std::size_t render(int16_t* out, std::size_t frames);
    std::size_t renderFloat(float* out, std::size_t frames);

    // Samples (0 = no handle). Data is WAV or Ogg Vorbis.
    int loadSample(const uint8_t* data, std::size_t size);
    int loadSampleFile(const std::string& path);
    void freeSample(int sample);
    int sampleRate(int sample) const;  // the sample's own rate, 0 if unknown
    std::size_t sampleFrames(int sample) const;  // length in frames at its own rate
    void setSampleLooping(int sample, bool loop);
    int playSample(int sample);  // channel or -1

    // Ogg Vorbis streams, decoded while they play (0 = no handle).
    int openStream(std::shared_ptr<const std::vector<uint8_t>> bytes);
    int openStreamFile(const std::string& path);
    void closeStream(int stream);
    int streamRate(int stream) const;
    void setStreamLooping(int stream, bool loop);
    int playStream(int stream);  // from the start; channel or -1
    void stopStream(int stream);

    // Channels: a handle from playSample/playStream. A stale handle (its sound
    // ended and the channel was reused) is ignored.
    void stopChannel(int channel);
    bool isPlaying(int channel) const;  // paused channels count as playing
    void setPaused(int channel, bool paused);
    bool isPaused(int channel) const;
    void setVolume(int channel, int volume);  // 0..255
    int volume(int channel) const;
    void setPan(int channel, int pan);  // 0 left .. 128 centre .. 255 right, -1 stereo
    void setPriority(int channel, int priority);  // 0..255
    void setFrequency(int channel, int hz);  // playback rate
    int frequency(int channel) const;

    // Tracker modules (.mod, .s3m, .xm), looping by default (0 = no handle).
    int loadMusic(const uint8_t* data, std::size_t size);
    int loadMusicFile(const std::string& path);
    void freeMusic(int song);
    void playMusic(int song);  // from the start
    void stopMusic(int song);
    bool isMusicPlaying(int song) const;  // paused songs count as playing
    void setMusicPaused(int song, bool paused);
    bool isMusicPaused(int song) const;
    void setMusicVolume(int song, int volume);  // 0..255
    void setMusicLooping(int song, bool loop);
    double musicDuration(int song) const;
    double musicPosition(int song) const;  // seconds mixed since playMusic

    // Master volumes, 0..255: effects (samples and streams) and music.
    void setEffectsVolume(int volume);
    int effectsVolume() const;
    void setMusicMasterVolume(int volume);
    int musicMasterVolume() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#endif
