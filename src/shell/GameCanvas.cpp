/*
 * Runs a game canvas on two threads and draws it into its frame. The input thread takes queued
 * mouse events one at a time and routes them while holding the canvas monitor. The render thread
 * ticks the sprites on the schedule a FramePacer keeps, then presents the frame when the pacer
 * says to draw. Drawing goes into an offscreen Image: render() paints only the dirty region, and
 * deliverFrame hands the pixels to Frame::present. The sprite list, the dirty rectangle and the
 * dirty region are shared under the drawing lock; code that takes both locks takes the canvas
 * monitor first. startThreads sets running_, and events are queued only while running_ is set;
 * stopThreads sets stopping_, joins both threads and then clears running_.
 */
#include "shell/GameCanvas.h"

#include <chrono>
#include <exception>
#include <vector>

#include "lang/Exception.h"
#include "media/AudioClip.h"
#include "media/Graphics.h"
#include "media/Image.h"
#include "sprites/Event.h"
#include "shell/FramePacer.h"
#include "shell/Frame.h"
#include "settings/User.h"
#include "sprites/AnimateSprite.h"
#include "sprites/Sprite.h"

using lang::Rectangle;
using lang::Synchronized;

namespace {

// Milliseconds of the steady clock since its own epoch; the render loop turns these back into
// steady-clock deadlines, so both must use this one clock.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// --- InputThread ---

InputThread::InputThread(GameCanvas* canvas) : canvas_(canvas) { start(); }

// The flag is set before the queue monitor is taken, so waitForEvent's loop condition already sees
// it when the notify wakes the waiter.
void InputThread::requestStop() {
    stop_ = true;
    // Wake a thread waiting for events so that it sees the flag now.
    Synchronized guard(canvas_->eventQueue_, true);
    canvas_->eventQueue_.notify();
}

void InputThread::run() {
    while (!stop_.load()) {
        try {
            // The result is not checked: with an empty queue, currentEvent_ is null here, because
            // the previous turn dropped its event.
            canvas_->takeNextEvent();
            {
                // Routing changes the sprites the render thread ticks and
                // paints under the same monitor (which it takes before the
                // drawing lock, as the render thread does). Once stopping is
                // asked for, queued events are dropped so the stop gets the
                // monitor at once.
                Synchronized guard(canvas_, true);
                if (!canvas_->isStopping()) canvas_->processEvent();
            }
            canvas_->dropCurrentEvent();
            // Blocks in WAIT_MS slices until an event is queued or a stop is requested.
            canvas_->waitForEvent(this);
        } catch (lang::Exception* e) {
            // The failing event is released and not retried; the loop goes on with the next one.
            canvas_->dropCurrentEvent();
            e->release();
        } catch (const std::exception&) {
            canvas_->dropCurrentEvent();
        }
    }
    // Events still queued when the thread stops are removed here.
    canvas_->clearEventQueue();
}

// --- RenderThread ---

RenderThread::RenderThread(GameCanvas* canvas) : canvas_(canvas) { start(); }

void RenderThread::requestStop() {
    {
        // The flag is set under wakeMutex_ so that wait_until's predicate cannot read it between
        // its check and going to sleep.
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void RenderThread::run() {
    using Clock = std::chrono::steady_clock;
    // The period is read once, when the thread starts; FramePacer turns a non-positive value into
    // 1 ms.
    FramePacer pacer(canvas_->getTickTime());
    // The schedule is kept in steady-clock milliseconds; sleeping until the
    // due time of the next tick gives a periodic wake-up without drift.
    pacer.begin(nowMs());
    while (!stop_.load()) {
        try {
            {
                // The monitor is held across tick and present, so event routing never runs halfway
                // through a frame.
                Synchronized guard(canvas_);
                const Clock::time_point began = Clock::now();
                canvas_->tick();
                // Example: period 40, start 1000. The third tick ends at 1125, so slack = 120 +
                // 1000 - 1125 = -5 and the frame is drawn. Ending at 1170 gives -50 <= -40, so the
                // frame is skipped unless two frames in a row were already skipped.
                const FramePacer::Decision d = pacer.afterTick(nowMs(), canvas_->getFrameSkipping());
                if (d.draw) canvas_->present();
                // Receives whether the frame was drawn and the microseconds spent, including
                // present() when it ran.
                canvas_->countFrame(
                    d.draw, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began).count());
            }
            // The sleep happens outside the monitor, so the input thread can route events
            // meanwhile.
            const int64_t due = pacer.nextDue();
            if (due > nowMs()) {
                // due is in nowMs()'s steady-clock milliseconds, so it converts directly to an
                // absolute deadline.
                const Clock::time_point until{std::chrono::milliseconds(due)};
                std::unique_lock<std::mutex> lock(wakeMutex_);
                // Returns at the deadline, or early once requestStop sets stop_.
                wake_.wait_until(lock, until, [this] { return stop_.load(); });
            }
        } catch (lang::Exception* e) {
            // After a failure the loop waits one tick period. The pacer keeps its schedule, so if
            // this leaves it more than 200 ms behind, the next afterTick restarts it from now.
            lang::Thread::sleep(canvas_->getTickTime());
            e->release();
        } catch (const std::exception&) {
            lang::Thread::sleep(canvas_->getTickTime());
        }
    }
}

// --- GameCanvas ---

GameCanvas::GameCanvas() = default;

GameCanvas::~GameCanvas() {
    // Threads normally stopped before: a canvas never dies under its threads.
    if (inputThread_ || renderThread_) stopThreads();
    clearEventQueue();
    if (currentEvent_) currentEvent_->release();
    releaseSurfaces();
    if (offscreen_) offscreen_->release();
    clearSpriteLayer();
    fading_.removeAllElements();
    releaseSounds();
    if (settings_) settings_->release();
}

void GameCanvas::windowDeactivated() {}
void GameCanvas::windowActivated() {}

// Only AnimateSprite instances are changed; other objects and null slots are skipped.
void GameCanvas::setAnimationFlag(bool flag) {
    Synchronized guard(sprites_, true);
    for (int i = 0; i < sprites_.size(); ++i) {
        lang::Object* o = sprites_[i];
        if (o && o->isInstanceOf("AnimateSprite")) static_cast<AnimateSprite*>(o)->setHeld(flag);
    }
}

void GameCanvas::setup(const lang::String& directory, User* settings, const lang::String& dataFile, int) {
    directory_ = directory;
    dataFile_ = dataFile;
    // The trailing int parameter is ignored.
    lang::assignRef(settings_, settings);
}

void GameCanvas::present() { presentFrame(); }

bool GameCanvas::prepare() { return true; }

void GameCanvas::startThreads() {
    Synchronized guard(this, true);
    // running_ is set first so that postEvent accepts events; threads that already exist are kept,
    // so a second call creates no duplicates.
    running_ = true;
    if (!inputThread_) inputThread_ = new InputThread(this);
    if (!renderThread_) renderThread_ = new RenderThread(this);
    stopping_ = false;
    repaint();
}

// Works in two phases: it detaches and signals the threads while holding the monitor, then joins
// them after releasing it.
void GameCanvas::stopThreads() {
    InputThread* input;
    RenderThread* render;
    // Said before waiting for the monitor, which the input thread would
    // otherwise take again for every queued event.
    stopping_ = true;
    {
        Synchronized guard(this, true);
        input = inputThread_;
        render = renderThread_;
        inputThread_ = nullptr;
        renderThread_ = nullptr;
        stopping_ = true;
        if (input) input->requestStop();
        if (render) render->requestStop();
        for (int i = 0; i < sounds_.size(); ++i) stopClip(getSound(i));
    }
    // The monitor is free again: a thread waiting for it finishes its turn
    // and then sees its stop flag.
    if (input) {
        input->join(0);
        input->release();
    }
    if (render) {
        render->join(0);
        render->release();
    }
    // Cleared only after both threads have finished; from here on the mouse handlers refuse
    // events.
    running_ = false;
    // The drawing lock keeps repaint and resize on other threads away while the surfaces are
    // released.
    Synchronized guard(drawingLock(), true);
    releaseSurfaces();
}

void GameCanvas::freeResources() {
    // A stop already in progress or finished is not repeated.
    if (!stopping_) stopThreads();
    for (int i = 0; i < sounds_.size(); ++i) {
        if (AudioClip* clip = getSound(i)) clip->free();
    }
    Synchronized guard(drawingLock(), true);
    if (backSurface_) {
        backSurface_->dispose();
        backSurface_->release();
        backSurface_ = nullptr;
    }
    if (offscreen_) {
        offscreen_->unload();
        offscreen_->release();
        offscreen_ = nullptr;
    }
    frameReady_ = false;
}

void GameCanvas::requestClose() {
    // Acts only when the canvas sits inside a separate frame, which quits after its current event.
    if (Frame* frame = getFrame(); frame && frame != static_cast<Component*>(this)) frame->quit();
}

void GameCanvas::requestQuit() { requestClose(); }

void GameCanvas::leaveFullScreen() {
    Frame* frame = getFrame();
    // force is false, so leaving full screen depends on the frame allowing mode switches.
    if (frame && frame->isFullScreen()) frame->setFullScreen(false, false);
}

// Non-positive sizes are ignored. Nothing is created before repaint() has set windowSurface_. An
// offscreen image that already has the requested size is kept.
void GameCanvas::resizeBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Synchronized guard(drawingLock(), true);
    if (!windowSurface_) return;
    if (offscreen_ && offscreen_->getWidth() == width && offscreen_->getHeight() == height) return;
    if (backSurface_) {
        backSurface_->dispose();
        backSurface_->release();
        backSurface_ = nullptr;
    }
    if (offscreen_) {
        offscreen_->unload();
        offscreen_->release();
        offscreen_ = nullptr;
    }
    frameReady_ = false;
    // The back graphics are not made here: backSurface() creates them from this image when first
    // needed.
    offscreen_ = new Image(width, height, 1, true);
}

void GameCanvas::setSoundOn(bool on) {
    soundOn_ = on;
    // Turning sound off stops every clip; turning it back on restarts none of them.
    if (!on) {
        for (int i = 0; i < sounds_.size(); ++i) stopClip(getSound(i));
    }
}

AudioClip* GameCanvas::getSound(int i) const {
    // An out-of-range index gives null, so every *Sound(i) wrapper does nothing for a bad index.
    if (i < 0 || i >= sounds_.size()) return nullptr;
    return sounds_.getAs<AudioClip>(i);
}

void GameCanvas::playClip(AudioClip* clip) {
    if (clip && soundOn_) clip->play();
}
void GameCanvas::playSound(int i) { playClip(getSound(i)); }
void GameCanvas::loopClip(AudioClip* clip) {
    if (clip && soundOn_) clip->loop();
}
void GameCanvas::loopSound(int i) { loopClip(getSound(i)); }
void GameCanvas::stopClip(AudioClip* clip) {
    if (clip) clip->stop();
}
void GameCanvas::stopSound(int i) { stopClip(getSound(i)); }

void GameCanvas::fadeClip(AudioClip* clip, float factor, int ticks) {
    if (!clip) return;
    clip->fadeFrequency(factor, ticks);
    // Registering the clip lets stepFadingSounds advance its fade on each tick.
    addFading(clip);
}
void GameCanvas::fadeSound(int i, float factor, int ticks) { fadeClip(getSound(i), factor, ticks); }

void GameCanvas::changeClip(AudioClip* clip, int volume, int ticks, int stopAtEnd) {
    if (!clip) return;
    clip->fadeVolume(volume, ticks, stopAtEnd);
    addFading(clip);
}
void GameCanvas::changeSound(int i, int volume, int ticks, int stopAtEnd) {
    changeClip(getSound(i), volume, ticks, stopAtEnd);
}

void GameCanvas::addFading(AudioClip* clip) {
    Synchronized guard(fading_, true);
    // Each clip is held at most once, so fading it again does not step it twice per tick.
    if (fading_.indexOf(clip) < 0) fading_.addElement(clip);
}

void GameCanvas::stepFadingSounds() {
    Synchronized guard(fading_, true);
    const int tick = tickCounter_.load();
    // The loop runs backwards so that removeElementAt does not skip the element after a removed
    // one; a clip leaves the list once its tick() returns false.
    for (int i = fading_.size() - 1; i >= 0; --i) {
        AudioClip* clip = fading_.getAs<AudioClip>(i);
        if (!clip || !clip->tick(tick)) fading_.removeElementAt(i);
    }
}

void GameCanvas::setSounds(const lang::ObjectArray& clips) {
    // The old clips and the fading list are released first; each new non-null clip gains a
    // reference.
    releaseSounds();
    Synchronized guard(sounds_, true);
    sounds_.setSize(clips.size());
    for (int i = 0; i < clips.size(); ++i) {
        sounds_[i] = clips[i];
        if (clips[i]) clips[i]->addRef();
    }
}

void GameCanvas::releaseSounds() {
    {
        Synchronized guard(fading_, true);
        // fading_ is emptied before the clips are released, so stepFadingSounds cannot reach a
        // released clip.
        fading_.removeAllElements();
    }
    Synchronized guard(sounds_, true);
    for (int i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i]) sounds_[i]->release();
        sounds_[i] = nullptr;
    }
    sounds_.setSize(0);
}

void GameCanvas::addLayerSprite(lang::Object* sprite) {
    if (!sprite) return;
    Synchronized guard(sprites_, true);
    const int n = sprites_.size();
    // The sprite is appended, and painting follows list order, so it is drawn after the sprites
    // added before it.
    sprites_.setSize(n + 1);
    sprite->addRef();
    sprites_[n] = sprite;
}

void GameCanvas::clearSpriteLayer() {
    Synchronized guard(sprites_, true);
    for (int i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i]) sprites_[i]->release();
        sprites_[i] = nullptr;
    }
    sprites_.setSize(0);
}

void GameCanvas::addDirtyRect(const Rectangle& rect) {
    // A zero width means the rectangle is empty, so the first rectangle replaces it instead of
    // being joined to it.
    dirty_ = true;
    if (dirtyRect_.width == 0) dirtyRect_ = rect;
    else dirtyRect_.unionWith(rect);
}

void GameCanvas::tick() {
    {
        // Drawing lock before the sprite list, the same order render() uses through paintLayer.
        Synchronized draw(drawingLock(), true);
        Synchronized list(sprites_, true);
        const int tickNo = tickCounter_.load();
        for (int i = 0; i < sprites_.size(); ++i) {
            lang::Object* o = sprites_[i];
            if (!o) continue;
            // Reset for each sprite, so a sprite that reports a change adds only its own
            // rectangle.
            updateRect_ = Rectangle();
            if (static_cast<SpriteBase*>(o)->update(tickNo, updateRect_, &dirtyRegion_)) addDirtyRect(updateRect_);
        }
    }
    // Fading and tick counting run after both locks are released.
    stepFadingSounds();
    countTick();
}

void GameCanvas::invalidateRect(const Rectangle* rect) { invalidate(rect); }

void GameCanvas::invalidate(const Rectangle* rect) {
    // A zero-width rectangle is ignored. Null marks the whole canvas: on 640x480 the region
    // becomes the single rectangle (0,0,640,480).
    if (rect && rect->width == 0) return;
    Synchronized guard(drawingLock(), true);
    dirty_ = true;
    if (rect) {
        if (dirtyRect_.width == 0) dirtyRect_ = *rect;
        else dirtyRect_.unionWith(*rect);
        dirtyRegion_.addRect(*rect);
    } else {
        const lang::Dimension s = size();
        dirtyRect_ = Rectangle(0, 0, s.width, s.height);
        dirtyRegion_.clear();
        dirtyRegion_.addRect(dirtyRect_);
    }
}

bool GameCanvas::processEvent() { return true; }

GraphicsI* GameCanvas::backSurface() {
    // Created from the offscreen image on first use and cached until a release, resize or free
    // disposes of it.
    if (!backSurface_ && offscreen_) backSurface_ = offscreen_->getGraphics();
    return backSurface_;
}

void GameCanvas::paintLayer(Graphics* g, bool visibleOnly) {
    Synchronized list(sprites_, true);
    for (int i = 0; i < sprites_.size(); ++i) {
        SpriteBase* s = static_cast<SpriteBase*>(sprites_[i]);
        if (!s || (visibleOnly && !s->isVisible())) continue;
        // Sprites whose bounds miss the dirty region are not painted.
        if (dirtyRegion_.intersects(s->getBounds())) s->paint(g);
    }
}

void GameCanvas::paintSprites(Graphics* g) { paintLayer(g, false); }

void GameCanvas::render() {
    Synchronized guard(drawingLock(), true);
    GraphicsI* back = backSurface();
    if (!back) return;
    // Cleared before painting, and the dirty rectangle and region are emptied afterwards, so the
    // next tick starts with no dirty area.
    dirty_ = false;
    lang::ScopedRef<Graphics> g(back->create());
    g->setColor(getBackground());
    if (dirtyRect_.width > 0) {
        g->clipRect(dirtyRect_);
        g->setClip(&dirtyRegion_);
        // Areas no sprite covers show the background, not an old frame; the
        // clip is the dirty region, so one fill of its bounds covers it.
        g->fillRect(dirtyRegion_.getBounds());
    }
    paintSprites(g.get());
    dirtyRect_ = Rectangle();
    dirtyRegion_.clear();
    g->dispose();
}

void GameCanvas::presentFrame() {
    if (dirty_) {
        Synchronized canvas(this, true);
        Synchronized draw(drawingLock(), true);
        // With no offscreen image the frame is only marked ready, and nothing is drawn.
        if (!offscreen_) {
            frameReady_ = true;
            return;
        }
        if (!windowSurface_) return;
        // The parts are copied before render(), because render() empties dirtyRegion_.
        const std::vector<Rectangle> parts = dirtyRegion_.getRects();
        render();
        if (std::uint32_t* px = offscreen_->getPixels()) {
            // getStride() is in bytes; dividing by 4 gives words per row, the unit Frame::present
            // takes.
            deliverFrame(px, offscreen_->getWidth(), offscreen_->getHeight(), offscreen_->getStride() / 4, parts.data(),
                         static_cast<int>(parts.size()));
        }
    }
    // Set even when nothing was dirty and nothing was drawn.
    frameReady_ = true;
}

void GameCanvas::deliverFrame(const uint32_t* pixels, int width, int height, int stride, const Rectangle* rects,
                              int count) {
    Frame* frame = getFrame();
    if (!frame || frame == static_cast<Component*>(this)) return;
    const Rectangle& b = getBounds();
    // A canvas at the frame's origin passes its picture through unchanged.
    if (b.x == 0 && b.y == 0) {
        frame->present(pixels, width, height, stride, rects, count);
        return;
    }
    // The frame takes pictures of its client size: place ours at the canvas's spot.
    const int fw = frame->getClientWidth(), fh = frame->getClientHeight();
    // Example: with the canvas at (10,20), source pixel (0,0) lands in shifted[20*fw+10]. Pixels
    // past the client area are dropped, and areas the canvas does not cover stay 0.
    std::vector<uint32_t> shifted(static_cast<size_t>(fw) * fh);
    for (int y = 0; y < height; ++y) {
        const int ty = y + b.y;
        if (ty < 0 || ty >= fh) continue;
        for (int x = 0; x < width; ++x) {
            const int tx = x + b.x;
            if (tx >= 0 && tx < fw)
                shifted[static_cast<size_t>(ty) * fw + tx] = pixels[static_cast<size_t>(y) * stride + x];
        }
    }
    // The rectangles move by the same offset but are not clipped to the client area.
    std::vector<Rectangle> moved(rects, rects + count);
    for (Rectangle& r : moved) {
        r.x += b.x;
        r.y += b.y;
    }
    frame->present(shifted.data(), fw, fh, fw, moved.data(), count);
}

void GameCanvas::releaseSurfaces() {
    // Until the next repaint, presentFrame and resizeBackBuffer do nothing; the offscreen image is
    // kept.
    windowSurface_ = false;
    if (backSurface_) {
        backSurface_->dispose();
        backSurface_->release();
        backSurface_ = nullptr;
    }
}

// --- events ---

bool GameCanvas::mouseDown(Event* event, int, int) {
    // Queues the event for the input thread and reports it handled; while not running it is
    // refused.
    if (!running_) return false;
    postEvent(event);
    return true;
}
bool GameCanvas::mouseUp(Event* event, int, int) {
    if (!running_) return false;
    postEvent(event);
    return true;
}
bool GameCanvas::mouseMove(Event* event, int, int) {
    if (!running_) return false;
    postEvent(event);
    return true;
}
bool GameCanvas::mouseDrag(Event* event, int, int) {
    if (!running_) return false;
    postEvent(event);
    return true;
}

void GameCanvas::postEvent(Event* event) {
    if (!event || !running_ || stopping_) return;
    Synchronized guard(eventQueue_, true);
    // stopping_ is checked again after the queue monitor is taken; the notify wakes the input
    // thread in waitForEvent.
    if (stopping_) return;
    eventQueue_.addElement(event);
    eventQueue_.notify();
}

bool GameCanvas::takeNextEvent() {
    Synchronized guard(eventQueue_);
    if (eventQueue_.isEmpty()) return false;
    // Takes the oldest event first; currentEvent_ takes a reference through assignRef before the
    // event is removed from the queue.
    Event* e = static_cast<Event*>(eventQueue_.elementAt(0));
    lang::assignRef(currentEvent_, e);
    eventQueue_.removeElementAt(0);
    return true;
}

void GameCanvas::dropCurrentEvent() {
    Event* e = currentEvent_;
    // The field is cleared before the release.
    currentEvent_ = nullptr;
    if (e) e->release();
}

void GameCanvas::waitForEvent(InputThread* thread) {
    Synchronized guard(eventQueue_);
    while (eventQueue_.isEmpty() && !thread->stopRequested()) eventQueue_.wait(InputThread::WAIT_MS);
}

void GameCanvas::clearEventQueue() { eventQueue_.removeAllElements(); }

// --- window ---

void GameCanvas::setSize(int width, int height) {
    Component::setSize(width, height);
    // The offscreen image follows the component's size once drawing has been enabled.
    resizeBackBuffer(width, height);
}

void GameCanvas::show(bool visible) {
    Component::show(visible);
    if (visible) repaint();
}

void GameCanvas::repaint() {
    // repaint is what enables drawing: it marks the window surface, creates a missing offscreen
    // image at the canvas size, and marks the whole canvas dirty.
    if (!isCreated() || !isVisible()) return;
    Synchronized guard(drawingLock(), true);
    windowSurface_ = true;
    if (!offscreen_) {
        const lang::Dimension s = size();
        resizeBackBuffer(s.width, s.height);
    }
    invalidate(nullptr);
}
