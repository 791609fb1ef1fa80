// The component the game is drawn on. It owns the two worker threads:
//
//   render thread  one tick every 40 ms under the canvas monitor: tick(),
//                  then present(): the dirty area of the sprite layer is
//                  painted into the off-screen image and handed to the main
//                  thread (Frame::present), which shows it.
//   input thread   takes the events the window posted (postEvent) one at a
//                  time, in order, and hands each to processEvent().
//
// Locks, outermost first: the canvas's own monitor (tick, present, game
// state); inside it the drawing lock (the dirty region's monitor: dirty
// rectangle and region, off-screen image, surfaces) and the sprite lists'
// monitors. The event queue's monitor is taken alone.
//
// Life: created → init(frame, bounds) → setup() → (loaded) → startThreads()
// → stopThreads() → freeResources() → released. startThreads and stopThreads
// may alternate. Events posted while not running or while stopping are dropped.
#ifndef BRISKLANE_SHELL_GAMECANVAS_H
#define BRISKLANE_SHELL_GAMECANVAS_H

#include <atomic>
#include <cstdint>

#include "lang/ObjectArray.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "lang/String.h"
#include "lang/Thread.h"
#include "lang/Vector.h"
#include "shell/Component.h"

class AudioClip;
class Event;
class GameCanvas;
class Graphics;
class GraphicsI;
class Image;
class User;

// Hands the canvas's queued events to processEvent(), one at a time.
class InputThread : public lang::Thread {
    LANG_CLASS(InputThread, lang::Thread)

    // How long one wait for an event lasts before the stop flag is looked at again.
    static constexpr int WAIT_MS = 3000;

    // Starts at once. The canvas is not owned: it outlives the thread.
    explicit InputThread(GameCanvas* canvas);
    void run() override;
    void requestStop();
    bool stopRequested() const { return stop_.load(); }

private:
    GameCanvas* canvas_;
    std::atomic<bool> stop_{false};
};

// Ticks the canvas at its tick time and presents the frames.
class RenderThread : public lang::Thread {
    LANG_CLASS(RenderThread, lang::Thread)

    // Starts at once. The canvas is not owned: it outlives the thread.
    explicit RenderThread(GameCanvas* canvas);
    void run() override;
    // Sets the stop flag and wakes the thread from its wait.
    void requestStop();
    bool stopRequested() const { return stop_.load(); }

private:
    GameCanvas* canvas_;
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

class GameCanvas : public Component {
    LANG_CLASS(GameCanvas, Component)

    GameCanvas();
    ~GameCanvas() override;

    // --- virtual operations ---
    // The window lost activation / got it back (main thread). Nothing here.
    virtual void windowDeactivated();
    // Holds (true) or releases every AnimateSprite of the sprite layer.
    virtual void setAnimationFlag(bool flag);
    virtual void setFlag(bool flag) { flag_ = flag; }
    // Keeps the program directory, the settings store (a reference is added)
    // and the name of the resource list; n is not used.
    virtual void setup(const lang::String& directory, User* settings, const lang::String& dataFile, int n);
    virtual bool getFlag() const { return flag_; }
    // Render thread, after each tick that is drawn: presentFrame().
    virtual void present();
    // Loader thread, before loading. True: go on loading.
    virtual bool prepare();
    // Stops and joins both threads; frees the surfaces. Not from those threads.
    virtual void stopThreads();
    // Stops the threads when needed, frees the sounds and the off-screen image.
    virtual void freeResources();
    // Starts both threads (when missing) and accepts events.
    virtual void startThreads();
    // Asks the frame to quit.
    virtual void requestClose();
    virtual void requestQuit();
    // Leaves full screen if the frame is in it.
    virtual void leaveFullScreen();
    // Makes a new off-screen image of that size (unless it has it already).
    virtual void resizeBackBuffer(int width, int height);
    // Off stops every sound of the table.
    virtual void setSoundOn(bool on);
    // Sound operations. Sound i is element i of the sound table; an index
    // outside the table or a missing clip does nothing. Playing and looping
    // also need the sound on.
    virtual void playClip(AudioClip* clip);
    virtual void playSound(int i);
    virtual void loopClip(AudioClip* clip);
    virtual void loopSound(int i);
    virtual void stopClip(AudioClip* clip);
    virtual void stopSound(int i);
    // Moves the playback-rate factor to `factor` over `ticks` ticks.
    virtual void fadeClip(AudioClip* clip, float factor, int ticks);
    virtual void fadeSound(int i, float factor, int ticks);
    // Moves the volume to `volume` over `ticks` ticks; stopAtEnd 1 stops the
    // clip when the change ends.
    virtual void changeClip(AudioClip* clip, int volume, int ticks, int stopAtEnd);
    virtual void changeSound(int i, int volume, int ticks, int stopAtEnd);
    // One frame of the game (render thread, canvas monitor held).
    virtual void tick();
    virtual void invalidateRect(const lang::Rectangle* rect);
    // Marks an area to redraw (null: the whole canvas; width 0: nothing). Any thread.
    virtual void invalidate(const lang::Rectangle* rect);
    // Handles the current event (input thread). True, nothing here.
    virtual bool processEvent();
    // Paints the dirty area of the sprites into the off-screen image.
    virtual void render();
    // Renders the dirty area and hands it to the main thread.
    virtual void presentFrame();
    // The window got activation back (main thread). Nothing here.
    virtual void windowActivated();

    // --- Component ---
    bool mouseDown(Event* event, int x, int y) override;
    bool mouseUp(Event* event, int x, int y) override;
    bool mouseMove(Event* event, int x, int y) override;
    bool mouseDrag(Event* event, int x, int y) override;
    void setSize(int width, int height) override;
    // Shown: the canvas's part of the window must be drawn afresh.
    void show(bool visible) override;
    void repaint() override;

    // Queues an event for the input thread (adds a reference). Any thread.
    void postEvent(Event* event);
    // The event being processed (borrowed; input thread).
    Event* getCurrentEvent() const { return currentEvent_; }

    // --- state ---
    bool isRunning() const { return running_.load(); }
    // Whether the worker threads exist (a subclass's destructor stops them
    // before its own parts go).
    bool hasThreads() {
        lang::Synchronized guard(this, true);
        return inputThread_ || renderThread_;
    }
    bool isStopping() const { return stopping_.load(); }
    bool isLoaded() const { return loaded_.load(); }
    void setLoaded(bool loaded) { loaded_ = loaded; }
    bool isFrameReady() const { return frameReady_.load(); }
    bool isDirty() const { return dirty_.load(); }
    int getTickCount() const { return tickCounter_.load(); }
    int getTickTime() const { return tickTime_; }
    void setTickTime(int ms) { tickTime_ = ms > 0 ? ms : 1; }
    bool getFrameSkipping() const { return frameSkipping_.load(); }
    // The render thread's own counters: ticks run, frames drawn, and the time
    // a tick with its drawing took (microseconds, total and the longest).
    struct FrameCounters {
        int64_t ticks = 0;
        int64_t drawn = 0;
        int64_t busyMicros = 0;
        int64_t longestMicros = 0;
    };
    FrameCounters frameCounters() const {
        return {countedTicks_.load(), countedFrames_.load(), busyMicros_.load(), longestMicros_.load()};
    }
    void countFrame(bool drawn, int64_t micros) {
        countedTicks_.fetch_add(1);
        if (drawn) countedFrames_.fetch_add(1);
        busyMicros_.fetch_add(micros);
        if (micros > longestMicros_.load()) longestMicros_.store(micros);
    }
    void setFrameSkipping(bool on) { frameSkipping_ = on; }
    bool isSoundOn() const { return soundOn_.load(); }

    // Loading progress (loader thread writes, the loading screen reads).
    std::atomic<int> progressTotal{0};
    std::atomic<int> progressDone{0};

    const lang::String& getWebAddress() const { return webAddress_; }
    void setWebAddress(const lang::String& address) { webAddress_ = address; }
    const lang::String& getDirectory() const { return directory_; }
    const lang::String& getDataFile() const { return dataFile_; }
    // The settings store from setup() (borrowed, may be null).
    User* getSettings() const { return settings_; }

    // The drawing lock (the dirty region's monitor).
    lang::Object& drawingLock() { return dirtyRegion_; }
    // Dirty rectangle and region: read under the drawing lock.
    const lang::Rectangle& getDirtyRect() const { return dirtyRect_; }
    const lang::Region& getDirtyRegion() const { return dirtyRegion_; }
    // The off-screen picture (borrowed, may be null).
    Image* getOffscreenImage() const { return offscreen_; }

    // The sprite layer, drawn below everything else, index 0 at the bottom.
    // The array's monitor guards it; the canvas holds one reference per sprite.
    lang::SpriteArray& getSpriteLayer() { return sprites_; }
    // Appends a sprite to the layer (a reference is added).
    void addLayerSprite(lang::Object* sprite);
    // Releases every sprite of the layer.
    void clearSpriteLayer();

    // The sound table (AudioClips; the canvas holds one reference to each).
    lang::ObjectArray& getSoundTable() { return sounds_; }
    // Replaces the table with the clips of `clips`, adding a reference to each.
    void setSounds(const lang::ObjectArray& clips);
    AudioClip* getSound(int i) const;
    // Number of clips whose volume or rate is changing.
    int getFadingCount() { return fading_.size(); }

protected:
    // Hands finished pixels to the window (render thread, both locks held).
    // rects/count: the parts that changed (the whole picture when rects is null).
    virtual void deliverFrame(const uint32_t* pixels, int width, int height, int stride, const lang::Rectangle* rects,
                              int count);
    // Each sprite's update adds to the dirty rectangle; rect in canvas pixels.
    void addDirtyRect(const lang::Rectangle& rect);
    // The fading-sound step of a tick.
    void stepFadingSounds();
    void countTick() { tickCounter_.fetch_add(1); }
    void setDirty(bool dirty) { dirty_ = dirty; }
    lang::Rectangle& updateRect() { return updateRect_; }
    // Paints the sprites of the layer that meet the dirty region.
    void paintLayer(Graphics* g, bool visibleOnly);
    // What render() paints through the dirty clip (drawing lock held).
    virtual void paintSprites(Graphics* g);
    // The dirty region sprites add to in update() (drawing lock held).
    lang::Region* updateRegion() { return &dirtyRegion_; }
    // The render surface on the off-screen image (created on first use).
    GraphicsI* backSurface();

    friend class InputThread;
    friend class RenderThread;

    // Input thread: takes the first queued event as the current one.
    bool takeNextEvent();
    void dropCurrentEvent();
    // Waits until an event is queued or `thread` is told to stop.
    void waitForEvent(InputThread* thread);
    void clearEventQueue();

private:
    void releaseSounds();
    void releaseSurfaces();
    void addFading(AudioClip* clip);

    lang::String webAddress_;
    lang::Vector eventQueue_{10};
    Event* currentEvent_ = nullptr;
    lang::Rectangle updateRect_;
    bool windowSurface_ = false;  // the canvas's part of the window is shown
    GraphicsI* backSurface_ = nullptr;
    int tickTime_ = 40;
    std::atomic<bool> frameSkipping_{true};
    std::atomic<bool> soundOn_{true};
    std::atomic<bool> dirty_{false};
    Image* offscreen_ = nullptr;
    lang::SpriteArray sprites_;
    lang::Rectangle dirtyRect_;
    lang::Region dirtyRegion_;
    std::atomic<int> tickCounter_{0};
    std::atomic<int64_t> countedTicks_{0}, countedFrames_{0}, busyMicros_{0}, longestMicros_{0};
    InputThread* inputThread_ = nullptr;
    RenderThread* renderThread_ = nullptr;
    std::atomic<bool> running_{false};
    std::atomic<bool> frameReady_{false};
    std::atomic<bool> stopping_{false};
    lang::ObjectArray sounds_;
    lang::String directory_;
    lang::String dataFile_;
    User* settings_ = nullptr;
    std::atomic<bool> loaded_{false};
    lang::Vector fading_{10};
    bool flag_ = false;
};

#endif
