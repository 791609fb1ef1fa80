#include "platform/Window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <array>
#include <vector>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Cp1252.h"
#include "platform/MessageWindow.h"
#include "platform/CursorArt.h"
#include "platform/Mixer.h"
#include "platform/SdlInput.h"
#include "platform/WebPage.h"
#include "platform/WindowSizing.h"

extern char** environ;

namespace platform {

namespace {

enum : Sint32 { kCodePresent = 1, kCodeCall = 2 };

Uint32 windowEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

std::mutex gHookMutex;
std::function<void(const std::string&, const std::string&)> gMessageHook;
std::atomic<SDL_Window*> gSdlWindow{nullptr};
// The thread that made the first window: the one that may open windows.
std::atomic<bool> gVideoThreadKnown{false};
std::thread::id gVideoThread;

}  // namespace

namespace {
class RendererProbe;
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // While a renderer probe is out, the renderer is made on the main thread
    // when it is first needed (ensureRenderer), so the game goes on starting
    // meanwhile.
    std::unique_ptr<RendererProbe> probe;
    bool chooseRenderer = true;
    bool rendererTried = false;
    std::thread::id mainThread;
    int cw = 0, ch = 0;
    int grip = 0;
    bool sharp = false, scaleModeSet = false;

    std::mutex mutex;  // guards the fields below
    std::vector<uint32_t> staging;
    std::vector<Rect> dirty;
    bool presentQueued = false;
    std::deque<std::function<void()>> calls;
    bool callQueued = false;

    SdlInputTranslator translator;
    std::deque<InputEvent> pending;
    // The game controllers plugged in, by joystick instance; all steer the game.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    bool padsStarted = false;

    void padAdded(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        if (id < 0 || pads.count(id)) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
            pads[id] = pad;
            padsChanged();
        }
    }
    void padRemoved(SDL_JoystickID id) {
        auto it = pads.find(id);
        if (it == pads.end()) return;
        SDL_GameControllerClose(it->second);
        pads.erase(it);
        padsChanged();
    }
    void padsChanged() {
        InputEvent e;
        e.kind = InputKind::PadsChanged;
        e.when = SDL_GetTicks();
        e.x = static_cast<int>(pads.size());
        pending.push_back(e);
    }
    std::array<SDL_Cursor*, 6> cursors{};
    bool cursorHidden = false;

    ~Impl();

    // Makes the renderer and its texture once (waiting for the probe's answer
    // if one is out); false when there is none.
    bool ensureRenderer();

    void pushWake(Sint32 code) {
        SDL_Event e{};
        e.type = windowEventType();
        e.user.code = code;
        SDL_PushEvent(&e);
    }

    // The size the renderer draws at; false when there is no renderer.
    bool outputSize(int& dw, int& dh) { return ensureRenderer() && SDL_GetRendererOutputSize(renderer, &dw, &dh) == 0; }

    // Sharp at whole multiples of the canvas, smooth in between.
    void updateScaleMode(int dw, int dh) {
        const bool whole = scalesByWholeFactor(dw, dh, cw, ch);
        if (whole == sharp && scaleModeSet) return;
        SDL_SetTextureScaleMode(texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        sharp = whole;
        scaleModeSet = true;
    }

    void render() {
        if (!ensureRenderer()) return;
        int dw = 0, dh = 0;
        const bool sized = outputSize(dw, dh);
        if (sized) updateScaleMode(dw, dh);
        // Black bars only where the window's shape differs from the canvas's.
        if (!sized || static_cast<long long>(dw) * ch != static_cast<long long>(dh) * cw) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void upload() {
        const bool drawing = ensureRenderer();
        std::lock_guard<std::mutex> lock(mutex);
        for (const Rect& r : dirty) {
            if (!drawing) break;
            SDL_Rect sr{r.x, r.y, r.w, r.h};
            SDL_UpdateTexture(texture, &sr, staging.data() + static_cast<size_t>(r.y) * cw + r.x, cw * 4);
        }
        dirty.clear();
        presentQueued = false;
    }

    void runCalls() {
        std::deque<std::function<void()>> todo;
        {
            std::lock_guard<std::mutex> lock(mutex);
            todo.swap(calls);
            callQueued = false;
        }
        for (auto& call : todo) {
            call();
        }
    }

    SDL_Cursor* cursorFor(CursorShape shape) {
        const auto index = static_cast<size_t>(shape);
        if (index >= cursors.size()) return nullptr;
        if (cursors[index]) return cursors[index];
        SDL_Cursor* c = nullptr;
        switch (shape) {
        case CursorShape::Arrow: c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW); break;
        case CursorShape::Wait: c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT); break;
        case CursorShape::Cross: c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR); break;
        case CursorShape::IBeam: c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM); break;
        case CursorShape::Hand: {
            CursorPicture pic;
            if (parseCursorArt(handCursorArt(), pic)) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pic.pixels.data(), pic.width, pic.height, 32,
                                                                    pic.width * 4, SDL_PIXELFORMAT_ARGB8888);
                if (s) {
                    c = SDL_CreateColorCursor(s, pic.hotX, pic.hotY);
                    SDL_FreeSurface(s);
                }
            }
            if (!c) c = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
            break;
        }
        case CursorShape::Hidden: break;
        }
        cursors[index] = c;
        return c;
    }

    static SDL_HitTestResult hitTest(SDL_Window* win, const SDL_Point* p, void* data) {
        auto* self = static_cast<Impl*>(data);
        if (self->grip <= 0) return SDL_HITTEST_NORMAL;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        const Point2 c = windowToCanvas(p->x, p->y, ww, wh, self->cw, self->ch);
        if (c.x >= self->cw - self->grip && c.y >= self->ch - self->grip && c.x < self->cw && c.y < self->ch) {
            return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        }
        return SDL_HITTEST_NORMAL;
    }
};

namespace {

// An OpenGL renderer drawn by a software rasteriser (no graphics card, a
// virtual display): presenting through it costs several times what SDL's own
// software renderer does, for a game that composes its frames itself.
bool softwareGlName();

bool isSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    return softwareGlName();
}

// Whether the current OpenGL context is drawn by a software rasteriser.
bool softwareGlName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast"));
}

enum class GlProbe { Software, Other, Unknown };

// The threads of this process (from /proc; 0 when unknown).
int threadCount() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    int n = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "Threads: %d", &n) == 1) break;
    std::fclose(f);
    return n;
}

// Asks a child process whether OpenGL here is drawn by a software rasteriser,
// before this process starts its own video: such a rasteriser maps and
// touches tens of megabytes (its compiler, its threads' bins) that would stay
// in this process's peak memory even after its renderer is given up. The
// child answers through a pipe while this process opens its window and goes
// on starting (the renderer waits for the answer, see ensureRenderer); an
// answer that does not come within the time-out leaves the question open.
class RendererProbe {
public:
    RendererProbe() {
        // The child runs SDL and the GL driver: safe only when no other
        // thread could hold a lock at the fork. Otherwise the question stays
        // open and the renderer is checked once made.
        if (threadCount() != 1) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t game = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            // The child holds nothing of ours (the instance lock above all, which
            // a killed game would otherwise leave held) and ends with the game.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != fds[1]) close(fd);
#ifndef __EMSCRIPTEN__
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != game) _exit(0);
#endif
            char answer = 'o';  // no OpenGL at all: SDL picks something else
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
                if (w && SDL_GL_CreateContext(w)) answer = softwareGlName() ? 's' : 'o';
            }
            ssize_t ignored = write(fds[1], &answer, 1);
            (void)ignored;
            _exit(0);
        }
        close(fds[1]);
        fd_ = fds[0];
    }
    ~RendererProbe() { answer(); }
    RendererProbe(const RendererProbe&) = delete;
    RendererProbe& operator=(const RendererProbe&) = delete;

    // Waits for the child's answer (once) and reaps it.
    GlProbe answer() {
        if (fd_ < 0) return result_;
        char answer = 'u';
        pollfd pfd{fd_, POLLIN, 0};
        int ready;
        do {
            ready = poll(&pfd, 1, 5000);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0 || read(fd_, &answer, 1) != 1) answer = 'u';
        close(fd_);
        fd_ = -1;
        if (answer == 'u') kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
        result_ = answer == 's' ? GlProbe::Software : answer == 'o' ? GlProbe::Other : GlProbe::Unknown;
        return result_;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    GlProbe result_ = GlProbe::Unknown;
};

}  // namespace

Window::Impl::~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    pads.clear();
    if (padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    for (SDL_Cursor*& c : cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

bool Window::Impl::ensureRenderer() {
    if (texture) return true;
    if (rendererTried) return false;
    rendererTried = true;
    const bool deferred = probe != nullptr;
    const bool softwareGl = probe && probe->answer() == GlProbe::Software;
    probe.reset();
    if (softwareGl) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && chooseRenderer && !softwareGl && isSoftwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer) {
        SDL_RenderSetLogicalSize(renderer, cw, ch);
        // The canvas's frames are opaque: a texture without alpha is copied
        // to the window rather than blended onto it.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, cw, ch);
    }
    if (!texture) {
        // Made at start-up, Window::create reports this; later the window
        // stays empty.
        if (deferred) std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    SDL_UpdateTexture(texture, nullptr, staging.data(), cw * 4);
    return true;
}

bool isInvisibleDriver(const std::string& driver) {
    return SDL_strcasecmp(driver.c_str(), "offscreen") == 0 || SDL_strcasecmp(driver.c_str(), "dummy") == 0;
}

bool videoDriverRequested(const std::string& driver, const char* request) {
    if (!request) return false;
    // SDL_VIDEODRIVER may list several drivers, separated by commas.
    const std::string list = request;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Window> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (o.canvasWidth <= 0 || o.canvasHeight <= 0 || o.canvasWidth > 8192 || o.canvasHeight > 8192) {
        if (error) *error = "canvas size out of range";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL holds the screensaver off for the whole run; the game does so only
    // while a level is played (setScreenSaverAllowed).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // An OpenGL renderer on a software rasteriser gives way to SDL's software
    // renderer with a plain framebuffer; a choice made by SDL_RENDER_DRIVER
    // stands. Known beforehand, the GL renderer is never made here.
    const bool chooseRenderer = !std::getenv("SDL_RENDER_DRIVER");
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    const bool headless = videoDriver && std::strcmp(videoDriver, "dummy") == 0;  // no OpenGL to ask about
    std::unique_ptr<RendererProbe> probe;
    if (chooseRenderer && !headless && !inWebPage()) probe = std::make_unique<RendererProbe>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("cannot start video");
    }
    // With no usable display SDL may fall back to a driver that shows nothing; a game nobody can
    // see would hold the player's store until killed. Those drivers serve only when asked for.
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string fallback = current ? current : "";
    if (isInvisibleDriver(fallback) && !videoDriverRequested(fallback, std::getenv("SDL_VIDEODRIVER"))) {
        // A display that is named but could not be used at once (a server still starting or
        // very busy) gets two more tries with its own driver, which also tells why it fails.
        const char* desktop = std::getenv("WAYLAND_DISPLAY") ? "wayland" : std::getenv("DISPLAY") ? "x11" : nullptr;
        bool up = true;
        std::string why;
        for (int attempt = 1; desktop && attempt <= 2; ++attempt) {
            if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Delay(250 * attempt);
            SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop);
            up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!up) why = std::string(" (") + desktop + ": " + SDL_GetError() + ")";
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            if (up) break;
        }
        if (!up || !desktop) {
            if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (error) {
                *error = std::string("no display to show the game on") + why + " (SDL fell back to its \"" + fallback +
                    "\" video driver, which shows nothing); start the game on a desktop, or set "
                    "SDL_VIDEODRIVER=" +
                    fallback + " to run it unseen";
            }
            return nullptr;
        }
        std::fprintf(stderr, "the display could be used on a second try\n");
    }
    auto impl = std::make_unique<Impl>();
    impl->mainThread = std::this_thread::get_id();
    if (!gVideoThreadKnown.exchange(true)) gVideoThread = impl->mainThread;
    impl->cw = o.canvasWidth;
    impl->ch = o.canvasHeight;
    // In a page the canvas keeps the picture's size and the page scales it.
    Uint32 flags = inWebPage() ? 0u : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!o.visible) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullScreen && !inWebPage()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.borderless) flags |= SDL_WINDOW_BORDERLESS;
    int ww = o.windowWidth > 0 ? o.windowWidth : o.canvasWidth;
    int wh = o.windowHeight > 0 ? o.windowHeight : o.canvasHeight;
    if (o.fitToDisplay && !o.fullScreen && !o.borderless) {
        SDL_Rect usable{};
        float ddpi = 0;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const double scale = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0
                ? std::clamp(ddpi / 96.0, 1.0, 4.0)
                : 1.0;
            const WindowSize fit = initialWindowSize(o.canvasWidth, o.canvasHeight, usable.w, usable.h, scale);
            ww = fit.width;
            wh = fit.height;
        }
    }
    impl->window =
        SDL_CreateWindow(cp1252ToUtf8(o.title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (!impl->window) {
        impl.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open the window");
    }
    impl->staging.assign(static_cast<size_t>(o.canvasWidth) * o.canvasHeight, 0xFF000000u);
    impl->chooseRenderer = chooseRenderer;
    SDL_SetWindowMinimumSize(impl->window, std::min(kMinWindowWidth, o.canvasWidth),
                             std::min(kMinWindowHeight, o.canvasHeight));
    if (probe) {
        impl->probe = std::move(probe);
    } else if (!impl->ensureRenderer()) {
        std::string why = std::string("cannot draw into the window: ") + SDL_GetError();
        impl.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = why;
        return nullptr;
    }
    SDL_SetWindowHitTest(impl->window, &Impl::hitTest, impl.get());
    SDL_StartTextInput();
    // Pads are welcome but not needed: without the subsystem the keyboard and mouse still play.
    // Pads present now announce themselves with a device-added event.
    impl->padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    (void)windowEventType();
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->canvasWidth_ = o.canvasWidth;
    w->canvasHeight_ = o.canvasHeight;
    if (w->impl_->renderer) w->impl_->render();
    gSdlWindow.store(w->impl_->window);
    return w;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    SDL_Window* mine = impl_->window;
    gSdlWindow.compare_exchange_strong(mine, nullptr);
    SDL_StopTextInput();
    impl_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::padCount() const { return static_cast<int>(impl_->pads.size()); }

bool Window::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

bool Window::waitEvent(InputEvent& out, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::vector<InputEvent> made;
    for (;;) {
        if (!impl_->pending.empty()) {
            out = impl_->pending.front();
            impl_->pending.pop_front();
            return true;
        }
        SDL_Event e;
        int got;
#ifdef __EMSCRIPTEN__
        // The page's events arrive only while the browser has the thread:
        // the wait hands it back in short naps.
        got = SDL_PollEvent(&e);
        if (!got) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (timeoutMs >= 0 && left <= 0) return false;
            emscripten_sleep(static_cast<unsigned>(timeoutMs < 0 ? 4 : std::clamp<long long>(left, 1, 4)));
            continue;
        }
#else
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            got = left > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>(left)) : SDL_PollEvent(&e);
        }
#endif
        if (!got) {
            return false;
        }
        if (e.type == windowEventType()) {
            if (e.user.code == kCodePresent) {
                presentNow();
            } else if (e.user.code == kCodeCall) {
                impl_->runCalls();
            }
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            impl_->padAdded(e.cdevice.which);
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            impl_->padRemoved(e.cdevice.which);
        }
        if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture) {
            Mixer::audioDeviceRemoved(e.adevice.which);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            impl_->render();
        }
        made.clear();
        impl_->translator.translate(e, made);
        impl_->pending.insert(impl_->pending.end(), made.begin(), made.end());
    }
}

void Window::submitFrame(const uint32_t* pixels, int width, int height, int stride, const Rect* rects, size_t count) {
    if (!pixels || width <= 0 || height <= 0 || stride < width) {
        return;
    }
    const Rect whole{0, 0, width, height};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    Impl& d = *impl_;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        for (size_t i = 0; i < count; ++i) {
            const int x0 = std::max({rects[i].x, 0}), y0 = std::max(rects[i].y, 0);
            const long x1 = std::min<long>({static_cast<long>(rects[i].x) + rects[i].w, width, d.cw});
            const long y1 = std::min<long>({static_cast<long>(rects[i].y) + rects[i].h, height, d.ch});
            if (x1 <= x0 || y1 <= y0) continue;
            const int w = static_cast<int>(x1) - x0;
            for (long y = y0; y < y1; ++y) {
                std::memcpy(d.staging.data() + y * d.cw + x0, pixels + y * stride + x0, static_cast<size_t>(w) * 4);
            }
            d.dirty.push_back(Rect{x0, y0, w, static_cast<int>(y1) - y0});
        }
        if (d.dirty.size() > 32) {
            // Too many pieces: one bounding box uploads faster.
            Rect box = d.dirty.front();
            int bx1 = box.x + box.w, by1 = box.y + box.h;
            for (const Rect& r : d.dirty) {
                box.x = std::min(box.x, r.x);
                box.y = std::min(box.y, r.y);
                bx1 = std::max(bx1, r.x + r.w);
                by1 = std::max(by1, r.y + r.h);
            }
            box.w = bx1 - box.x;
            box.h = by1 - box.y;
            d.dirty.assign(1, box);
        }
        if (!d.dirty.empty() && !d.presentQueued) {
            d.presentQueued = true;
            wake = true;
        }
    }
    if (wake) {
        d.pushWake(kCodePresent);
    }
}

void Window::presentNow() {
    impl_->upload();
    impl_->render();
}

void Window::post(std::function<void()> call) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->calls.push_back(std::move(call));
        if (!impl_->callQueued) {
            impl_->callQueued = true;
            wake = true;
        }
    }
    if (wake) impl_->pushWake(kCodeCall);
}

bool Window::setFullScreen(bool on) {
    if (inWebPage()) {
        setPageFullScreen(on);
        return true;
    }
    return SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::isFullScreen() const {
    if (inWebPage()) return isPageFullScreen();
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::minimize() { SDL_MinimizeWindow(impl_->window); }
void Window::restore() { SDL_RestoreWindow(impl_->window); }
void Window::raise() { SDL_RaiseWindow(impl_->window); }

void Window::show(bool visible) {
    if (visible) SDL_ShowWindow(impl_->window);
    else SDL_HideWindow(impl_->window);
}

bool Window::isVisible() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_SHOWN) != 0; }
bool Window::isMinimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::setTitle(const std::string& cp1252Title) {
    SDL_SetWindowTitle(impl_->window, cp1252ToUtf8(cp1252Title).c_str());
}

void Window::setIcon(const uint32_t* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0) return;
    std::vector<uint32_t> copy(argb, argb + static_cast<size_t>(width) * height);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(impl_->window, icon);
    SDL_FreeSurface(icon);
}

void Window::setWindowSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(impl_->window, width, height);
}

void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(impl_->window, &width, &height); }

void Window::drawableSize(int& width, int& height) const {
    if (!impl_->outputSize(width, height)) width = height = 0;
}

bool Window::isScaledSharp() {
    int dw = 0, dh = 0;
    if (impl_->outputSize(dw, dh)) impl_->updateScaleMode(dw, dh);
    return impl_->sharp;
}

void Window::setPosition(int x, int y) { SDL_SetWindowPosition(impl_->window, x, y); }

void Window::position(int& x, int& y) const { SDL_GetWindowPosition(impl_->window, &x, &y); }

bool Window::placeIsOnADisplay(int x, int y) {
    const SDL_Point corner{x + 40, y + 10};
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&corner, &r)) return true;
    }
    return false;
}

void Window::setAlwaysOnTop(bool on) { SDL_SetWindowAlwaysOnTop(impl_->window, on ? SDL_TRUE : SDL_FALSE); }

Point2 Window::mousePosition(bool* overWindow) const {
    int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(impl_->window, &wx, &wy);
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const int lx = gx - wx, ly = gy - wy;
    if (overWindow) *overWindow = lx >= 0 && ly >= 0 && lx < ww && ly < wh;
    return windowToCanvas(lx, ly, ww, wh, impl_->cw, impl_->ch);
}

void Window::warpMouse(int canvasX, int canvasY) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const Point2 p = canvasToWindow(canvasX, canvasY, ww, wh, impl_->cw, impl_->ch);
    SDL_WarpMouseInWindow(impl_->window, p.x, p.y);
}

void Window::setCursor(CursorShape shape) {
    if (shape == CursorShape::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        impl_->cursorHidden = true;
        return;
    }
    if (SDL_Cursor* c = impl_->cursorFor(shape)) SDL_SetCursor(c);
    if (impl_->cursorHidden) {
        SDL_ShowCursor(SDL_ENABLE);
        impl_->cursorHidden = false;
    }
}

void Window::setResizeGrip(int size) { impl_->grip = std::max(size, 0); }

void releaseThreadState() { SDL_TLSCleanup(); }

void setScreenSaverAllowed(bool allowed) {
    if (allowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

bool isScreenSaverAllowed() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void setMessageBoxHook(std::function<void(const std::string&, const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(gHookMutex);
    gMessageHook = std::move(hook);
}

namespace {

// Messages of other threads, shown by showPendingMessages on the main thread.
std::mutex gPendingMutex;
std::vector<std::pair<std::string, std::string>> gPending;

// The system's message box where SDL has one, else a window of our own.
void showNow(const std::string& title, const std::string& text) {
    const std::string t = cp1252ToUtf8(title), m = cp1252ToUtf8(text);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), gSdlWindow.load()) == 0) return;
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !isInvisibleDriver(driver))
        showMessageWindow(title, text);
    if (!started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(gHookMutex);
        if (gMessageHook) {
            gMessageHook(title, text);
            return;
        }
    }
    // Always on stderr too: a terminal or a log keeps what the box said.
    std::fprintf(stderr, "%s: %s\n", cp1252ToUtf8(title).c_str(), cp1252ToUtf8(text).c_str());
    if (inWebPage()) {
        showPageMessage(cp1252ToUtf8(title), cp1252ToUtf8(text));
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver && isInvisibleDriver(driver);
    const bool noDisplay = !driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (headless || noDisplay) return;
    if (gVideoThreadKnown.load() && std::this_thread::get_id() != gVideoThread) {
        // Windows belong to the main thread: the box waits for it.
        std::lock_guard<std::mutex> lock(gPendingMutex);
        gPending.emplace_back(title, text);
        return;
    }
    showNow(title, text);
}

void showPendingMessages() {
    std::vector<std::pair<std::string, std::string>> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingMutex);
        pending.swap(gPending);
    }
    for (const auto& [title, text] : pending) showNow(title, text);
}

bool openWebAddress(const std::string& address) {
    if (address.empty() || address.front() == '-') {
        return false;
    }
    for (unsigned char c : address) {
        if (c < 32 || c == 127) return false;
    }
    const std::string utf8 = cp1252ToUtf8(address);
#ifdef __EMSCRIPTEN__
    openPageAddress(utf8);
    return true;
#else
    char program[] = "xdg-open";
    std::vector<char> arg(utf8.begin(), utf8.end());
    arg.push_back('\0');
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
#endif
}

}  // namespace platform
