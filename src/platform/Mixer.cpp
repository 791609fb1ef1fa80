/*
 * Mixes sound effects, Vorbis streams and tracker music into 16-bit stereo, either for an SDL
 * audio callback or, offline, on request through render. A fixed table of voices plays samples and
 * streams. Each playing sound is named by a channel id that packs a generation counter above the
 * voice index, so an id kept after its voice ended or was reused stops matching. Most public calls
 * and the audio callback take Impl::lock, while reopening a removed device runs on its own thread
 * under Impl::control. Loads fail until open or openOffline; close stops the reopener, shuts the
 * device and drops every sample, stream and song.
 */
#include "platform/Mixer.h"

#include "platform/MixMath.h"
#include "platform/SoundDecoders.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {

constexpr std::size_t kSourceChunk = 512;  // frames pulled from a source at a time
constexpr std::size_t kMixChunk = 1024;  // frames mixed per pass
constexpr int kIndexBits = 5;  // 32 channels
// Generations run from 1 to 2^25 - 1, so (generation << 5) | index stays at most 2^30 - 1 and
// channel ids are always positive ints.
constexpr uint32_t kMaxGeneration = (1u << 25) - 1;

// Decoded PCM shared by the samples map and any voices playing it. loop is read at each refill, so
// setSampleLooping also affects voices already playing.
struct SampleData {
    Pcm pcm;
    bool loop = false;
};

struct StreamData {
    std::unique_ptr<VorbisStream> decoder;
    // Channel id of the voice now playing this stream, or -1; endVoice clears it.
    int channel = -1;
};

struct Song {
    std::unique_ptr<ModuleSong> module;
    bool playing = false;
    bool paused = false;
    int volume = 255;
    uint64_t playedFrames = 0;  // since the last playMusic
};

struct Voice {
    bool active = false;
    bool paused = false;
    // Bumped at every start; the voice's current channel id carries it in its upper bits.
    uint32_t generation = 0;
    // Order of starts, used to steal the earliest-started voice among equal priorities.
    uint64_t startedAt = 0;
    int volume = 255;
    int pan = mixmath::kPanCentre;
    int priority = Mixer::kDefaultPriority;
    double frequency = 0.0;
    int streamHandle = 0;
    std::shared_ptr<SampleData> sample;
    // Next source frame of the sample to copy into buf.
    std::size_t samplePos = 0;
    std::shared_ptr<StreamData> stream;
    // resampler state: interpolating between frames a and b
    float a[2] = {0, 0};
    float b[2] = {0, 0};
    double frac = 0.0;
    bool primed = false;
    bool exhausted = false;
    // Up to kSourceChunk interleaved stereo frames; bufPos is the next frame to hand out and
    // bufLen the number filled.
    std::vector<float> buf;
    std::size_t bufPos = 0;
    std::size_t bufLen = 0;

    // Back to idle; the generation and the buffer's memory are kept.
    void reset() {
        // Keeping the generation lets start count on from it, so an id handed out earlier no
        // longer matches. Keeping buf lets a restart reuse its allocation.
        const uint32_t keepGeneration = generation;
        std::vector<float> keepBuf = std::move(buf);
        *this = Voice{};
        generation = keepGeneration;
        buf = std::move(keepBuf);
    }
};

}  // namespace

struct Mixer::Impl {
    mutable std::mutex lock;
    bool open = false;
    // True after openOffline: there is no device, and output is pulled through render or
    // renderFloat.
    bool offline = false;
    SDL_AudioDeviceID device = 0;
    // Set when the device came from SDL_AudioInit on a named driver, so close undoes it with
    // SDL_AudioQuit rather than by quitting the subsystem.
    bool driverInitDirect = false;
    int nextHandle = 1;
    uint64_t startCounter = 0;
    int effectsVolume = 255;
    int musicVolume = 255;
    std::map<int, std::shared_ptr<SampleData>> samples;
    std::map<int, std::shared_ptr<StreamData>> streams;
    std::map<int, std::unique_ptr<Song>> songs;
    Voice voices[kChannels];
    std::vector<float> mixBuf;
    std::vector<float> scratch;
    // Kept so a reopened device asks for the same buffer size.
    int bufferMs = -1;

    // Reopening after the device went away; guarded by control, not lock
    // (the audio callback takes lock while a device is closed).
    std::mutex control;
    std::condition_variable wake;
    std::thread reopener;
    bool reopening = false;
    bool stopReopen = false;
    // Atomic because reopenCount reads it without taking either mutex.
    std::atomic<int> reopens{0};

    int newHandle() {
        const int h = nextHandle++;
        // Keeps handles positive; 0 is what the loaders return on failure.
        if (nextHandle <= 0) nextHandle = 1;
        return h;
    }

    Voice* voiceOf(int channel) {
        if (channel <= 0) return nullptr;
        // Masking with kChannels - 1 takes the index bits, and the rest must match the voice's
        // generation. E.g. channel 67 (0b1000011) is voice 3 at generation 2.
        Voice& v = voices[channel & (kChannels - 1)];
        if (!v.active || v.generation != (uint32_t(channel) >> kIndexBits)) return nullptr;
        return &v;
    }
    const Voice* voiceOf(int channel) const { return const_cast<Impl*>(this)->voiceOf(channel); }

    void endVoice(Voice& v) {
        // Clears the stream's stored channel so it does not outlive the voice.
        if (v.stream && v.stream->channel >= 0) v.stream->channel = -1;
        v.reset();
    }

    // Picks a free channel, or steals the quietest-priority one that is not
    // more important than the new sound. Returns its index or -1.
    int allocate(int priority) {
        for (int i = 0; i < kChannels; ++i)
            if (!voices[i].active) return i;
        // With no free voice, the candidate is the lowest priority not above the new one, ties
        // going to the earliest start. E.g. priorities 50, 20 (started 7) and 20 (started 3) with
        // a new sound at 40 steal the 20 started at 3.
        int best = -1;
        for (int i = 0; i < kChannels; ++i) {
            const Voice& v = voices[i];
            if (v.priority > priority) continue;
            if (best < 0 || v.priority < voices[best].priority ||
                (v.priority == voices[best].priority && v.startedAt < voices[best].startedAt))
                best = i;
        }
        // The stolen voice is ended here so start gets it idle; -1 means every voice outranks the
        // new sound.
        if (best >= 0) endVoice(voices[best]);
        return best;
    }

    int start(int index, double rate) {
        Voice& v = voices[index];
        // Counts on from the voice's previous generation and wraps to 1 past kMaxGeneration, so a
        // live generation is never 0 and the new id differs from the voice's previous one.
        uint32_t gen = v.generation + 1;
        if (gen > kMaxGeneration) gen = 1;
        v.reset();
        v.generation = gen;
        v.active = true;
        v.startedAt = ++startCounter;
        v.frequency = rate;
        v.buf.resize(kSourceChunk * 2);
        // E.g. index 3 at generation 2 returns 67.
        return int((gen << kIndexBits) | uint32_t(index));
    }

    // Refills buf from the voice's source and returns false when nothing came. Sample frames are
    // copied as stereo, a mono sample feeding its one channel to both sides. A looping sample
    // wraps to frame 0 within the same chunk.
    bool refill(Voice& v) {
        v.bufPos = 0;
        v.bufLen = 0;
        if (v.sample) {
            const Pcm& pcm = v.sample->pcm;
            const std::size_t total = pcm.frames();
            // Without this, a looping empty sample would spin here forever, since n would stay 0.
            if (total == 0) return false;
            while (v.bufLen < kSourceChunk) {
                if (v.samplePos >= total) {
                    if (!v.sample->loop) break;
                    v.samplePos = 0;
                }
                const std::size_t n = std::min(kSourceChunk - v.bufLen, total - v.samplePos);
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t s = (v.samplePos + i) * std::size_t(pcm.channels);
                    v.buf[2 * (v.bufLen + i)] = pcm.samples[s];
                    v.buf[2 * (v.bufLen + i) + 1] = pcm.samples[s + (pcm.channels > 1 ? 1 : 0)];
                }
                v.bufLen += n;
                v.samplePos += n;
            }
        } else if (v.stream && v.stream->decoder) {
            // read's result is taken as the number of stereo frames now in buf.
            v.bufLen = v.stream->decoder->read(v.buf.data(), kSourceChunk);
        }
        return v.bufLen > 0;
    }

    // Hands out one stereo frame, refilling when buf is used up; false once the source yields
    // nothing more.
    bool next(Voice& v, float* frame) {
        if (v.bufPos >= v.bufLen && !refill(v)) return false;
        frame[0] = v.buf[2 * v.bufPos];
        frame[1] = v.buf[2 * v.bufPos + 1];
        ++v.bufPos;
        return true;
    }

    // Resamples by linear interpolation between source frames a and b, with frac the position
    // between them and step the source frames per output frame. E.g. step 0.5 emits each source
    // frame twice, the second halfway to the next; step 2.0 skips every other source frame.
    void mixVoice(Voice& v, float* out, std::size_t frames) {
        const mixmath::StereoGain g = mixmath::channelGain(v.volume, v.pan, effectsVolume);
        const double step = mixmath::rateStep(v.frequency, kOutputRate);
        for (std::size_t i = 0; i < frames; ++i) {
            // Priming loads the first two frames. A one-frame source pairs its frame with silence
            // and ends after fading to it.
            if (!v.primed) {
                if (!next(v, v.a)) {
                    // A source with no frames ends the voice before anything is written.
                    endVoice(v);
                    return;
                }
                if (!next(v, v.b)) {
                    v.b[0] = v.b[1] = 0.0f;
                    v.exhausted = true;
                }
                v.primed = true;
                v.frac = 0.0;
            }
            const float t = float(v.frac);
            out[2 * i] += mixmath::lerp(v.a[0], v.b[0], t) * g.left;
            out[2 * i + 1] += mixmath::lerp(v.a[1], v.b[1], t) * g.right;
            v.frac += step;
            // A loop rather than an if, so steps above 1 can pass several source frames per output
            // frame.
            while (v.frac >= 1.0) {
                v.frac -= 1.0;
                // Once b is the silence after the last frame, passing it ends the voice; the rest
                // of this pass gets nothing more from it.
                if (v.exhausted) {
                    endVoice(v);
                    return;
                }
                v.a[0] = v.b[0];
                v.a[1] = v.b[1];
                if (!next(v, v.b)) {
                    v.b[0] = v.b[1] = 0.0f;
                    v.exhausted = true;
                }
            }
        }
    }

    // Sums every active, unpaused voice and playing song into out, then clips each sample to [-1,
    // 1]. Voices are scaled by effectsVolume through channelGain; songs by their own volume times
    // musicVolume, equally on both sides.
    void mix(float* out, std::size_t frames) {
        std::fill(out, out + frames * 2, 0.0f);
        for (Voice& v : voices)
            if (v.active && !v.paused) mixVoice(v, out, frames);
        scratch.resize(frames * 2);
        for (auto& [handle, song] : songs) {
            if (!song->playing || song->paused) continue;
            // A read shorter than frames means the song has ended; playing is cleared so later
            // passes skip it.
            const std::size_t n = song->module->read(kOutputRate, frames, scratch.data());
            song->playedFrames += n;
            if (n < frames) song->playing = false;
            const float gain = mixmath::volumeFactor(song->volume) * mixmath::volumeFactor(musicVolume);
            mixmath::accumulateStereo(out, scratch.data(), n, {gain, gain});
        }
        for (std::size_t i = 0; i < frames * 2; ++i) out[i] = mixmath::clipSample(out[i]);
    }

    void mixS16(int16_t* out, std::size_t frames) {
        // Works in chunks of at most kMixChunk frames so mixBuf is sized once; e.g. 2500 frames go
        // as 1024, 1024 and 452.
        mixBuf.resize(kMixChunk * 2);
        while (frames > 0) {
            const std::size_t n = std::min(frames, kMixChunk);
            mix(mixBuf.data(), n);
            mixmath::convertToS16(mixBuf.data(), out, n * 2);
            out += n * 2;
            frames -= n;
        }
    }

    void clearAll() {
        for (Voice& v : voices) endVoice(v);
        samples.clear();
        streams.clear();
        songs.clear();
    }
};

namespace {

void audioCallback(void* user, Uint8* stream, int len) {
    auto* m = static_cast<Mixer::Impl*>(user);
    // len counts bytes of interleaved 16-bit stereo, 4 per frame, so 4096 bytes is 1024 frames.
    const std::size_t frames = std::size_t(len) / (2 * sizeof(int16_t));
    std::lock_guard<std::mutex> guard(m->lock);
    // While the mixer is not open, the callback writes silence without mixing.
    if (!m->open) {
        std::fill(stream, stream + len, Uint8(0));
        return;
    }
    m->mixS16(reinterpret_cast<int16_t*>(stream), frames);
}

// Rounds the wanted frame count up to a power of two from 256 to 8192; e.g. wanting 2205 frames
// gives 4096, and wanting 100 gives 256. A buffer time of 0 or less takes 1024.
int bufferFrames(int bufferMs) {
    if (bufferMs <= 0) return 1024;
    const long wanted = long(bufferMs) * Mixer::kOutputRate / 1000;
    int frames = 256;
    while (frames < wanted && frames < 8192) frames *= 2;
    return frames;
}

// Mixers with a device, told when SDL reports a device gone.
std::mutex gOpenMixersLock;
std::set<Mixer*> gOpenMixers;

// The silent drivers count as sound only when SDL_AUDIODRIVER names them.
bool silentDriverUnasked(const char* name) {
    // True for dummy or disk unless SDL_AUDIODRIVER names that same driver, ignoring case.
    if (!name || (SDL_strcmp(name, "dummy") != 0 && SDL_strcmp(name, "disk") != 0)) return false;
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    return !asked || SDL_strcasecmp(asked, name) != 0;
}

SDL_AudioDeviceID openDevice(Mixer::Impl* impl, int bufferMs) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = Mixer::kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = Uint16(bufferFrames(bufferMs));
    want.callback = audioCallback;
    want.userdata = impl;
    // No allowed changes are passed, so SDL converts to the wanted rate, format and channel count,
    // and have needs no checking.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}

Mixer::~Mixer() { close(); }

Mixer& Mixer::shared() {
    // Built on first use and destroyed at program exit, when its destructor closes it.
    static Mixer mixer;
    return mixer;
}

// Tries the default driver through SDL_InitSubSystem first, rejecting a silent driver nobody asked
// for. With tryEveryDriver it then tries each listed driver through SDL_AudioInit. The device is
// unpaused only after its state is stored under lock.
bool Mixer::open(int bufferMs, bool tryEveryDriver) {
#ifdef __EMSCRIPTEN__
    // In a page the audio device belongs to the page's own thread.
    if (!emscripten_is_main_runtime_thread()) {
        struct Call {
            Mixer* mixer;
            int bufferMs;
            bool every;
        } call{this, bufferMs, tryEveryDriver};
        // The unary + turns the lambda into a plain function pointer; call lives on this stack
        // while the main thread runs it synchronously.
        auto run = +[](int arg) -> int {
            auto* c = reinterpret_cast<Call*>(arg);
            return c->mixer->open(c->bufferMs, c->every) ? 1 : 0;
        };
        return emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_II, run, reinterpret_cast<int>(&call)) != 0;
    }
#endif
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        // Already open, with a device or offline, gives true without opening a second device.
        if (impl_->open) return true;
    }
    SDL_AudioDeviceID dev = 0;
    bool direct = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        dev = openDevice(impl_.get(), bufferMs);
        // Quitting the subsystem on failure balances the init just made.
        if (dev == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (dev != 0 && silentDriverUnasked(SDL_GetCurrentAudioDriver())) {
        SDL_CloseAudioDevice(dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("only a silent audio driver is available");
        dev = 0;
    }
    if (dev == 0 && tryEveryDriver) {
        const int count = SDL_GetNumAudioDrivers();
        for (int i = 0; i < count && dev == 0; ++i) {
            const char* name = SDL_GetAudioDriver(i);
            // The disk driver writes a file into the current directory and the
            // dummy one plays nothing: neither by chance.
            if (!name || silentDriverUnasked(name) || SDL_AudioInit(name) != 0) continue;
            dev = openDevice(impl_.get(), bufferMs);
            if (dev == 0) SDL_AudioQuit();
            else direct = true;
        }
    }
    if (dev == 0) return false;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        impl_->device = dev;
        impl_->driverInitDirect = direct;
        impl_->bufferMs = bufferMs;
        impl_->open = true;
        impl_->offline = false;
    }
    {
        std::lock_guard<std::mutex> guard(gOpenMixersLock);
        // Registered only once a device is open, so removal notices reach only mixers that have a
        // device.
        gOpenMixers.insert(this);
    }
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

int Mixer::outputDeviceCount() {
    // Starts the audio subsystem just for the count when it was not running, and stops it again
    // afterwards; a silent default driver counts as no devices.
    const bool wasInit = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!wasInit && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    int count = SDL_GetNumAudioDevices(0);
    if (count > 0 && silentDriverUnasked(SDL_GetCurrentAudioDriver())) count = 0;
    if (!wasInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return count;
}

std::string Mixer::lastError() {
    const char* e = SDL_GetError();
    return e ? e : "";
}

// Takes the id from an SDL_AUDIODEVICEREMOVED event. close erases its mixer under the same mutex,
// so it waits for this loop to finish.
void Mixer::audioDeviceRemoved(uint32_t device) {
    std::lock_guard<std::mutex> guard(gOpenMixersLock);
    for (Mixer* m : gOpenMixers) m->deviceRemoved(device);
}

// Pushes a fake removal through SDL's queue, so it takes the same path as a real one.
void Mixer::simulateDeviceRemoved(uint32_t device) {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = device;
    e.adevice.iscapture = 0;
    SDL_PushEvent(&e);
}

uint32_t Mixer::deviceId() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->device;
}

int Mixer::reopenCount() const { return impl_->reopens.load(); }

// Ignores closed or offline mixers, id 0, other devices' ids and a removal already being handled.
// Otherwise it starts one thread that closes the old device and tries a new one every 250 ms,
// until one opens or close asks it to stop.
void Mixer::deviceRemoved(uint32_t device) {
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->open || impl_->offline || device == 0 || impl_->device != device) return;
    }
    std::lock_guard<std::mutex> control(impl_->control);
    if (impl_->reopening || impl_->stopReopen) return;
    if (impl_->reopener.joinable()) impl_->reopener.join();  // an earlier reopen, finished
    impl_->reopening = true;
    // The thread captures Impl rather than the Mixer; close joins it before anything is cleared.
    Impl* d = impl_.get();
    impl_->reopener = std::thread([d] {
        SDL_AudioDeviceID old = 0;
        int bufferMs = -1;
        {
            std::lock_guard<std::mutex> guard(d->lock);
            old = d->device;
            bufferMs = d->bufferMs;
        }
        // The mixer's voices and songs stay as they are: the new device's
        // callback carries on from where the old one stopped.
        if (old != 0) SDL_CloseAudioDevice(old);
        // Each attempt opens the default device with the saved buffer size; the new device's
        // callback works on the same Impl.
        for (;;) {
            const SDL_AudioDeviceID dev = openDevice(d, bufferMs);
            if (dev != 0) {
                {
                    std::lock_guard<std::mutex> guard(d->lock);
                    d->device = dev;
                }
                SDL_PauseAudioDevice(dev, 0);
                ++d->reopens;
                break;
            }
            std::unique_lock<std::mutex> control(d->control);
            // wait_for with a predicate returns true at once if stopReopen is set, otherwise after
            // 250 ms or a notify; true ends the retries.
            if (d->wake.wait_for(control, std::chrono::milliseconds(250), [d] { return d->stopReopen; })) break;
        }
        std::lock_guard<std::mutex> control(d->control);
        // Cleared so a later removal can start a new thread, which first joins this finished one.
        d->reopening = false;
    });
}

// Marks the mixer open with no device, for render and renderFloat. On a mixer that is already
// open, it reports whether that one is offline.
bool Mixer::openOffline() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->open) return impl_->offline;
    impl_->open = true;
    impl_->offline = true;
    return true;
}

void Mixer::close() {
#ifdef __EMSCRIPTEN__
    if (!emscripten_is_main_runtime_thread()) {
        auto run = +[](int arg) { reinterpret_cast<Mixer*>(arg)->close(); };
        emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, run, reinterpret_cast<int>(this));
        return;
    }
#endif
    {
        std::lock_guard<std::mutex> guard(gOpenMixersLock);
        gOpenMixers.erase(this);
    }
    {
        std::lock_guard<std::mutex> control(impl_->control);
        // Set under control so the reopener's wait predicate sees it; the notify then wakes a
        // reopener waiting between attempts.
        impl_->stopReopen = true;
    }
    impl_->wake.notify_all();
    if (impl_->reopener.joinable()) impl_->reopener.join();
    {
        std::lock_guard<std::mutex> control(impl_->control);
        // Reset so a removal after a later open can reopen again.
        impl_->stopReopen = false;
    }
    SDL_AudioDeviceID dev = 0;
    bool direct = false;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        // A second close finds open false and stops here, after only the reopener steps above.
        if (!impl_->open) return;
        impl_->open = false;
        dev = impl_->device;
        direct = impl_->driverInitDirect;
        impl_->device = 0;
    }
    if (dev != 0) {
        SDL_CloseAudioDevice(dev);  // waits for the callback; our lock is not held
        // Undoes whichever init open used: SDL_AudioQuit after a named driver, otherwise the
        // subsystem.
        if (direct) SDL_AudioQuit();
        else SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Every handle from before close is dropped, and both master volumes go back to 255.
    impl_->clearAll();
    impl_->offline = false;
    impl_->effectsVolume = 255;
    impl_->musicVolume = 255;
}

bool Mixer::isOpen() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->open;
}

bool Mixer::isOffline() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->open && impl_->offline;
}

std::size_t Mixer::render(int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Only an offline mixer renders on demand; a device-backed one is driven by its callback.
    if (!impl_->open || !impl_->offline || !out) return 0;
    impl_->mixS16(out, frames);
    return frames;
}

std::size_t Mixer::renderFloat(float* out, std::size_t frames) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open || !impl_->offline || !out) return 0;
    // out must hold 2 * frames floats; chunks are mixed straight into it, with no conversion.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(frames - done, kMixChunk);
        impl_->mix(out + 2 * done, n);
        done += n;
    }
    return frames;
}

// ---- samples ----

int Mixer::loadSample(const uint8_t* data, std::size_t size) {
    // Decoding runs outside the lock so the callback is not held up; open is checked again under
    // the lock because close may have run meanwhile.
    if (!isOpen() || !data) return 0;
    auto sample = std::make_shared<SampleData>();
    if (!decodeSample(data, size, sample->pcm)) return 0;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open) return 0;
    const int h = impl_->newHandle();
    impl_->samples[h] = std::move(sample);
    return h;
}

int Mixer::loadSampleFile(const std::string& path) {
    if (!isOpen()) return 0;
    ByteBuffer bytes;
    if (!readWholeFile(path, bytes)) return 0;
    return loadSample(bytes.data(), bytes.size());
}

void Mixer::freeSample(int sample) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->samples.find(sample);
    if (it == impl_->samples.end()) return;
    for (Voice& v : impl_->voices)
        if (v.active && v.sample == it->second) impl_->endVoice(v);
    impl_->samples.erase(it);
}

int Mixer::sampleRate(int sample) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->samples.find(sample);
    return it == impl_->samples.end() ? 0 : it->second->pcm.rate;
}

std::size_t Mixer::sampleFrames(int sample) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->samples.find(sample);
    return it == impl_->samples.end() ? 0 : it->second->pcm.frames();
}

void Mixer::setSampleLooping(int sample, bool loop) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->samples.find(sample);
    if (it != impl_->samples.end()) it->second->loop = loop;
}

int Mixer::playSample(int sample) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open) return -1;
    auto it = impl_->samples.find(sample);
    if (it == impl_->samples.end()) return -1;
    const int index = impl_->allocate(kDefaultPriority);
    if (index < 0) return -1;
    // The voice plays at the sample's own rate until setFrequency changes it.
    const int channel = impl_->start(index, it->second->pcm.rate);
    impl_->voices[index].sample = it->second;
    return channel;
}

// ---- streams ----

int Mixer::openStream(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    if (!isOpen() || !bytes) return 0;
    auto stream = std::make_shared<StreamData>();
    stream->decoder = VorbisStream::open(std::move(bytes));
    if (!stream->decoder) return 0;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open) return 0;
    const int h = impl_->newHandle();
    impl_->streams[h] = std::move(stream);
    return h;
}

int Mixer::openStreamFile(const std::string& path) {
    if (!isOpen()) return 0;
    auto bytes = std::make_shared<ByteBuffer>();
    if (!readWholeFile(path, *bytes)) return 0;
    return openStream(std::move(bytes));
}

void Mixer::closeStream(int stream) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->streams.find(stream);
    if (it == impl_->streams.end()) return;
    // voiceOf rejects a stored channel whose voice has since been reused.
    if (Voice* v = impl_->voiceOf(it->second->channel)) impl_->endVoice(*v);
    impl_->streams.erase(it);
}

int Mixer::streamRate(int stream) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->streams.find(stream);
    return it == impl_->streams.end() ? 0 : it->second->decoder->rate();
}

void Mixer::setStreamLooping(int stream, bool loop) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->streams.find(stream);
    if (it != impl_->streams.end()) it->second->decoder->setLooping(loop);
}

int Mixer::playStream(int stream) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open) return -1;
    auto it = impl_->streams.find(stream);
    if (it == impl_->streams.end()) return -1;
    StreamData& s = *it->second;
    // A stream plays on at most one voice: a voice still playing it is ended and the decoder
    // rewound before a new voice starts.
    if (Voice* v = impl_->voiceOf(s.channel)) impl_->endVoice(*v);
    s.channel = -1;
    // A failed rewind leaves the stream with no channel and gives -1.
    if (!s.decoder->rewind()) return -1;
    const int index = impl_->allocate(kDefaultPriority);
    if (index < 0) return -1;
    const int channel = impl_->start(index, s.decoder->rate());
    impl_->voices[index].stream = it->second;
    s.channel = channel;
    return channel;
}

void Mixer::stopStream(int stream) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->streams.find(stream);
    if (it == impl_->streams.end()) return;
    if (Voice* v = impl_->voiceOf(it->second->channel)) impl_->endVoice(*v);
    it->second->channel = -1;
    // Leaves the decoder at its start.
    it->second->decoder->rewind();
}

// ---- channels ----

void Mixer::stopChannel(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (Voice* v = impl_->voiceOf(channel)) impl_->endVoice(*v);
}

bool Mixer::isPlaying(int channel) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->voiceOf(channel) != nullptr;
}

void Mixer::setPaused(int channel, bool paused) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (Voice* v = impl_->voiceOf(channel)) v->paused = paused;
}

bool Mixer::isPaused(int channel) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    const Voice* v = impl_->voiceOf(channel);
    return v && v->paused;
}

void Mixer::setVolume(int channel, int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (Voice* v = impl_->voiceOf(channel)) v->volume = mixmath::clampInt(volume, 0, 255);
}

int Mixer::volume(int channel) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    const Voice* v = impl_->voiceOf(channel);
    return v ? v->volume : 0;
}

void Mixer::setPan(int channel, int pan) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // kPanStereo bypasses the clamp, which would otherwise turn -1 into 0, hard left.
    if (Voice* v = impl_->voiceOf(channel)) v->pan = pan == kPanStereo ? kPanStereo : mixmath::clampInt(pan, 0, 255);
}

void Mixer::setPriority(int channel, int priority) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (Voice* v = impl_->voiceOf(channel)) v->priority = mixmath::clampInt(priority, 0, 255);
}

void Mixer::setFrequency(int channel, int hz) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Stored as a double but set in whole Hz; frequency() truncates it back to an int.
    if (Voice* v = impl_->voiceOf(channel)) v->frequency = mixmath::clampInt(hz, 100, 705600);
}

int Mixer::frequency(int channel) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    const Voice* v = impl_->voiceOf(channel);
    return v ? int(v->frequency) : 0;
}

// ---- music ----

int Mixer::loadMusic(const uint8_t* data, std::size_t size) {
    if (!isOpen() || !data) return 0;
    auto song = std::make_unique<Song>();
    song->module = ModuleSong::open(data, size);
    if (!song->module) return 0;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->open) return 0;
    const int h = impl_->newHandle();
    impl_->songs[h] = std::move(song);
    return h;
}

int Mixer::loadMusicFile(const std::string& path) {
    if (!isOpen()) return 0;
    ByteBuffer bytes;
    if (!readWholeFile(path, bytes)) return 0;
    return loadMusic(bytes.data(), bytes.size());
}

void Mixer::freeMusic(int song) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Erasing under lock means the callback never reads a song while it is being freed.
    impl_->songs.erase(song);
}

void Mixer::playMusic(int song) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    if (!impl_->open || it == impl_->songs.end()) return;
    // Restarts from the beginning and resets playedFrames, so musicPosition counts from 0 again.
    it->second->module->restart();
    it->second->playedFrames = 0;
    it->second->playing = true;
    it->second->paused = false;
}

void Mixer::stopMusic(int song) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    if (it == impl_->songs.end()) return;
    it->second->playing = false;
    it->second->paused = false;
}

bool Mixer::isMusicPlaying(int song) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    return it != impl_->songs.end() && it->second->playing;
}

void Mixer::setMusicPaused(int song, bool paused) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    if (it != impl_->songs.end()) it->second->paused = paused;
}

bool Mixer::isMusicPaused(int song) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    return it != impl_->songs.end() && it->second->paused;
}

void Mixer::setMusicVolume(int song, int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    if (it != impl_->songs.end()) it->second->volume = mixmath::clampInt(volume, 0, 255);
}

void Mixer::setMusicLooping(int song, bool loop) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    if (it != impl_->songs.end()) it->second->module->setLooping(loop);
}

double Mixer::musicPosition(int song) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    // Counts frames actually mixed, divided by the output rate, so it stops growing while the song
    // is paused or stopped.
    return it == impl_->songs.end() ? 0.0 : double(it->second->playedFrames) / kOutputRate;
}

double Mixer::musicDuration(int song) const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    auto it = impl_->songs.find(song);
    return it == impl_->songs.end() ? 0.0 : it->second->module->durationSeconds();
}

// ---- master volumes ----

void Mixer::setEffectsVolume(int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Ignored while closed, since close resets both master volumes to 255.
    if (impl_->open) impl_->effectsVolume = mixmath::clampInt(volume, 0, 255);
}

int Mixer::effectsVolume() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->effectsVolume;
}

void Mixer::setMusicMasterVolume(int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->open) impl_->musicVolume = mixmath::clampInt(volume, 0, 255);
}

int Mixer::musicMasterVolume() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->musicVolume;
}

}  // namespace platform
