// Cost of the game's frames on the real data pack, without threads: the
// canvas sits on a frame of the headless video driver (which gives it its
// 800 x 600 back buffer) and is ticked and rendered directly, as the render
// thread does 25 times a second.
//
//   Menu/Frame            tick + render of the idle main menu
//   Playing/Tick          one tick of play: board settled, thief running
//   Playing/RenderFull    the whole 800 x 600 picture of play after a few
//                         chains (sparkles, glows, meter effects)
//   Playing/Frame         tick + render as in play: a chain every 3 s, the
//                         dirty area only; reports render time on its own
//   Playing/Present       render + hand-over of the dirty area to the window
//   Load/Resources        setup, prepare and loadResources of a new canvas
//   Screens/OpenWorstFrame/N  the worst frame while a screen opens from the
//                         menu: 0 the level (start command and intro frames),
//                         1 the options, 2 the instructions, 3 the trophy room
//
// Benchmarks with manual time (Tick, Load) time the calling thread's CPU,
// as does render_us, so that other work on the machine does not count;
// Load leaves out the loader's helpers (SDL, fontconfig threads).
//
// Counters: effects = effect sprites alive, dirty_px = pixels drawn per frame,
// render_us = the render share of a Frame iteration.
//
// Needs Brisklane.bin in the build directory (target `pack`).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/board/BoardGeometry.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "lang/Object.h"
#include "lang/Rectangle.h"
#include "lang/Region.h"
#include "media/PictureDecoder.h"
#include "media/ResourceFile.h"
#include "sprites/Event.h"
#include "shell/Frame.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"
#include "sprites/Sprite.h"

namespace {

// The thread's own CPU time: other work on the machine does not count.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

const std::string kPack = std::string(BRISKLANE_BUILD_DIR) + "/Brisklane.bin";

// The level played: past the opening comic of the first level.
constexpr int kLevel = 2;

long long regionArea(const lang::Region& r) {
    long long a = 0;
    for (const lang::Rectangle& rect : r.getRects()) a += static_cast<long long>(rect.width) * rect.height;
    return a;
}

// Settings in a temporary XDG_DATA_HOME and the pack registered once.
struct Environment {
    Environment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = std::filesystem::temp_directory_path() / ("brisklane-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ok = std::filesystem::exists(kPack);
        if (ok) ResourceFile::addResourceFile(kPack.c_str());
    }
    // Called from main: at exit the libraries' own statics may be gone.
    void close() {
        if (ok) ResourceFile::releaseAll();
        ok = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    bool ok = false;
};

Environment& environment() {
    static Environment env;
    return env;
}

// One loaded game: a frame, the canvas on it, a profile that has finished
// the first levels.
class Game {
public:
    Game() {
        Environment& env = environment();
        static int serial = 0;
        store_ = new User((env.dir / ("settings" + std::to_string(++serial) + ".db")).string());
        {
            SavedProgress p(store_);
            p.makeProfileCurrent(lang::String("BENCH"));
            p.setLastProfile(lang::String("BENCH"));
            p.setProfile(lang::String("BENCH"));
            p.setLastCompletedLevel(kLevel);
        }
        frame_ = new Frame();
        frame_->setClientSize(800, 600);
        frame_->init(nullptr, lang::Rectangle(0, 0, 800, 600));
        canvas_ = new SkeletonCanvas();
        canvas_->init(frame_, lang::Rectangle(0, 0, 800, 600));
        canvas_->setup(lang::String(BRISKLANE_BUILD_DIR), store_, lang::String("+datfile"), -1);
        loaded_ = canvas_->prepare() && canvas_->loadResources();
        // The game's loader thread decodes the pictures left for later once it runs.
        if (loaded_) canvas_->finishDeferredLoading([] { return false; });
        static_cast<Component*>(canvas_)->show(true);  // makes the back buffer
        canvas_->random().setSeed(7);
    }
    ~Game() {
        canvas_->stopThreads();
        canvas_->freeResources();
        frame_->destroyWindow();
        frame_->release();
        canvas_->release();
        store_->release();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool loaded() const { return loaded_ && canvas_->getOffscreenImage(); }
    SkeletonCanvas& canvas() { return *canvas_; }
    Frame& frame() { return *frame_; }

    void tick() { canvas_->tick(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    void render() { canvas_->render(); }
    // Tick and render, as one frame of the render thread.
    void frameStep() {
        tick();
        render();
    }
    void command(const char* name) { canvas_->handleCommand(nullptr, lang::String(name)); }
    bool shown(const char* name) {
        Sprite* s = canvas_->findSprite(lang::String(name));
        return s && s->isVisible();
    }
    // The pointer over a button, as the menu's move handling marks it.
    void pointAt(const char* name) {
        auto* menu = static_cast<DialogSprite*>(canvas_->findSprite(lang::String("MainMenu")));
        Sprite* s = menu ? menu->findChild(name) : nullptr;
        if (s && s->isInstanceOf("ButtonSprite")) static_cast<ButtonSprite*>(s)->setState(ButtonSprite::STATE_HOVER);
    }
    void hideTips() {
        if (Sprite* t = canvas_->findSprite(lang::String("Tutorial")); t && t->isVisible()) t->setVisible(false);
    }
    // Keeps the thief running without ever catching up with the vault, and
    // the meter below its goal.
    void keepRacing() {
        flow::Race& race = canvas_->race();
        if (race.timeLeft() < race.timeTotal() / 2) race.setTimeLeft(race.timeTotal() * 3 / 4);
        board::Board& b = canvas_->board();
        if (b.meterValue() >= b.meterGoal() / 2) b.setMeterValue(b.meterGoal() / 4);
    }
    void settle(int limit = 400) {
        for (int i = 0; i < limit && canvas_->board().isSettling(); ++i) {
            keepRacing();
            hideTips();
            frameStep();
        }
    }
    // Starts the level from the menu and plays its intro to a settled board.
    bool startPlaying() {
        command("bStart1");
        if (canvas_->gameState() != flow::STATE_PLAYING) return false;
        for (int i = 0; i < 120; ++i) {
            hideTips();
            frameStep();
        }
        settle();
        return canvas_->gameState() == flow::STATE_PLAYING && canvas_->level() == kLevel;
    }
    // Plays the longest chain the board offers (5 down to 2 jewels), as the
    // player's presses would build it. False when none was found.
    bool playChain() {
        board::Board& b = canvas_->board();
        keepRacing();
        for (int length : {5, 4, 3, 2}) {
            if (!b.searchBoard(length)) continue;
            const std::vector<int> cells = b.foundChain();
            b.clearSearch();
            for (int cell : cells) b.addToChain(board::cellRow(cell), board::cellCol(cell));
            b.submitChain();
            keepRacing();
            return true;
        }
        b.clearSearch();
        return false;
    }
    // Set once the full-frame scene (a few chains) has been played.
    bool chainsPlayed = false;
    int effects() const { return canvas_->effectCount(); }
    long long dirtyArea() const { return regionArea(canvas_->getDirtyRegion()); }

private:
    User* store_ = nullptr;
    Frame* frame_ = nullptr;
    SkeletonCanvas* canvas_ = nullptr;
    bool loaded_ = false;
};

enum class Scene { Menu, Playing };

// The game of the current scene; released before main returns, while the
// libraries it uses are still alive.
std::unique_ptr<Game> gCurrent;

// One game at a time, made on first use and kept for the next benchmark of
// the same scene.
Game* scene(Scene want, benchmark::State& state) {
    std::unique_ptr<Game>& game = gCurrent;
    static Scene current = Scene::Menu;
    if (!environment().ok) {
        state.SkipWithError(("no pack at " + kPack).c_str());
        return nullptr;
    }
    if (!game || current != want) {
        game.reset();
        game = std::make_unique<Game>();
        current = want;
        if (!game->loaded()) {
            game.reset();
            state.SkipWithError("the canvas did not load");
            return nullptr;
        }
        if (want == Scene::Playing && !game->startPlaying()) {
            game.reset();
            state.SkipWithError("the level did not start");
            return nullptr;
        }
    }
    return game.get();
}

// A few chains with the board settling in between; leaves the effects of
// the last ones alive (sparkles, glows, meter).
void playSomeChains(Game& g, int chains) {
    for (int i = 0; i < chains; ++i) {
        g.settle();
        g.playChain();
        for (int t = 0; t < 6; ++t) {
            g.hideTips();
            g.frameStep();
        }
    }
}

// ------------------------------------------------------------------ menu

void Menu_Frame(benchmark::State& state) {
    Game* g = scene(Scene::Menu, state);
    if (!g) return;
    g->ticks(100);
    g->render();
    long long area = 0;
    for (auto _ : state) {
        g->tick();
        area += g->dirtyArea();
        g->render();
    }
    state.counters["dirty_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Menu_Frame)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ screens

// The worst frame while a screen opens: from the loaded menu, the pointer
// resting on the button for a frame (the screen's pictures start decoding
// in the background; the run waits for that as a player's pointer would
// rest), the button's command (the start command builds the level and its
// screen; the input thread runs it) and then every frame (tick + render) of
// the opening. Reported as the worst frame's CPU time on the frame's thread;
// command_us is the command's, worst_frame_us the worst frame over all
// iterations.
void Screens_OpenWorstFrame(benchmark::State& state) {
    // The menu's buttons: the level, the options, the instructions, the trophy room.
    static const char* const kOpen[] = {"bStart1", "bMenuOptions", "bMenuInstructions", "bMenuTrophy"};
    const char* open = kOpen[state.range(0)];
    state.SetLabel(open);
    if (!environment().ok) {
        state.SkipWithError(("no pack at " + kPack).c_str());
        return;
    }
    double worstOfAll = 0, command = 0;
    for (auto _ : state) {
        gCurrent.reset();
        auto g = std::make_unique<Game>();
        if (!g->loaded()) {
            state.SkipWithError("the canvas did not load");
            return;
        }
        g->ticks(50);
        g->render();
        g->pointAt(open);
        g->frameStep();
        PictureDecoder::shared().drain();
        double t0 = cpuSeconds();
        g->command(open);
        command = std::max(command, cpuSeconds() - t0);
        double worst = 0;
        for (int i = 0; i < 120; ++i) {
            g->hideTips();
            t0 = cpuSeconds();
            g->frameStep();
            worst = std::max(worst, cpuSeconds() - t0);
        }
        state.SetIterationTime(worst);
        worstOfAll = std::max(worstOfAll, worst);
    }
    state.counters["worst_frame_us"] = worstOfAll * 1e6;
    state.counters["command_us"] = command * 1e6;
}
BENCHMARK(Screens_OpenWorstFrame)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

// ------------------------------------------------------------------ play

void Playing_Tick(benchmark::State& state) {
    Game* g = scene(Scene::Playing, state);
    if (!g) return;
    g->settle();
    g->render();
    for (auto _ : state) {
        const double t0 = cpuSeconds();
        g->tick();
        state.SetIterationTime(cpuSeconds() - t0);
        // Untimed: what a real frame does after the tick, so the dirty
        // region does not grow from one tick to the next.
        g->render();
        g->keepRacing();
        g->hideTips();
        if (g->canvas().gameState() != flow::STATE_PLAYING) {
            state.SkipWithError("play ended");
            break;
        }
    }
    state.counters["effects"] = g->effects();
}
BENCHMARK(Playing_Tick)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Playing_RenderFull(benchmark::State& state) {
    Game* g = scene(Scene::Playing, state);
    if (!g) return;
    // The same picture for every repetition: the chains are played once.
    if (!g->chainsPlayed) playSomeChains(*g, 4);
    g->chainsPlayed = true;
    g->render();
    const int effects = g->effects();
    for (auto _ : state) {
        g->canvas().invalidate(nullptr);
        g->render();
    }
    state.counters["effects"] = effects;
    state.counters["sprites"] = g->canvas().getSpriteList()->size();
}
BENCHMARK(Playing_RenderFull)->Unit(benchmark::kMicrosecond);

void Playing_Frame(benchmark::State& state) {
    Game* g = scene(Scene::Playing, state);
    if (!g) return;
    g->settle();
    g->render();
    long long area = 0;
    double renderSeconds = 0;
    int n = 0;
    for (auto _ : state) {
        // A chain every 75 ticks (3 s): sparkles, glows and falling jewels
        // come and go as in play.
        if (++n % 75 == 0) {
            state.PauseTiming();
            g->keepRacing();
            g->hideTips();
            if (!g->canvas().board().isSettling() && g->canvas().board().chainLength() == 0) g->playChain();
            state.ResumeTiming();
        }
        g->tick();
        area += g->dirtyArea();
        const double t0 = cpuSeconds();
        g->render();
        renderSeconds += cpuSeconds() - t0;
    }
    state.counters["dirty_px"] = benchmark::Counter(static_cast<double>(area), benchmark::Counter::kAvgIterations);
    state.counters["render_us"] = benchmark::Counter(renderSeconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Playing_Frame)->Unit(benchmark::kMicrosecond);

void Playing_Present(benchmark::State& state) {
    Game* g = scene(Scene::Playing, state);
    if (!g) return;
    g->settle();
    g->render();
    for (auto _ : state) {
        state.PauseTiming();
        g->tick();
        g->keepRacing();
        g->hideTips();
        // The main thread's share (upload) is not timed here.
        g->frame().processEvents(0);
        state.ResumeTiming();
        g->canvas().presentFrame();
    }
}
BENCHMARK(Playing_Present)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------ loading

void Load_Resources(benchmark::State& state) {
    if (!environment().ok) {
        state.SkipWithError(("no pack at " + kPack).c_str());
        return;
    }
    for (auto _ : state) {
        // Timed: the frame, the canvas and its loading; not the teardown.
        const double t0 = cpuSeconds();
        auto g = std::make_unique<Game>();
        state.SetIterationTime(cpuSeconds() - t0);
        if (!g->loaded()) {
            state.SkipWithError("the canvas did not load");
            break;
        }
    }
}
BENCHMARK(Load_Resources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gCurrent.reset();
    environment().close();
    return 0;
}
