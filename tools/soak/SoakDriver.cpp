/*
 * Runs the game without a visible screen and plays it automatically, failing on errors, message
 * boxes, stalls or a time limit. run calls setUp, which starts the game on dummy SDL drivers with
 * a temporary settings folder, then play, then tearDown, and prints a summary. Each pass of play
 * takes a snapshot of the visible state under the canvas lock, lets track record level tries, and
 * lets finished check the end condition. step then takes one action by posting mouse, key or
 * action events and waiting for ticks. Failures collect in errors_, and any entry fails the run.
 */
#include "SoakDriver.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <thread>

#include "PlayerModel.h"
#include "game/board/Board.h"
#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/Race.h"
#include "game/flow/SavedProgress.h"
#include "game/trophies/TrophyShelf.h"
#include "lang/Exception.h"
#include "lang/Hashtable.h"
#include "lang/Object.h"
#include "lang/Rectangle.h"
#include "lang/String.h"
#include "media/AudioClip.h"
#include "media/ResourceFile.h"
#include "platform/Window.h"
#include "sprites/Event.h"
#include "shell/Frame.h"
#include "shell/GameCanvas.h"
#include "settings/User.h"
#include "sprites/ButtonSprite.h"
#include "sprites/DialogSprite.h"

namespace soak {

namespace {

// Ctrl-C or a termination request ends the run through the ordinary teardown.
std::atomic<bool> gInterrupted{false};
// Only sets the atomic flag, which is all a signal handler may do here. play checks the flag at
// the top of every pass and fails with interrupted, so the normal teardown still runs.
extern "C" void onStopSignal(int) { gInterrupted = true; }

// Short words for describe. A state not listed prints as ?.
const char* stateName(int state) {
    switch (state) {
    case flow::STATE_PLAYING: return "playing";
    case flow::STATE_PAUSED: return "paused";
    case flow::STATE_LEVEL_WON: return "won";
    case flow::STATE_LEVEL_LOST: return "lost";
    case flow::STATE_MENU: return "menu";
    case flow::STATE_STARTUP: return "startup";
    default: return "?";
    }
}

// Keeps each visible, not disabled ButtonSprite in the name table and records its centre in canvas
// coordinates by adding the owner's offset. For example, a dialog at (100,50) with a button at x
// 20, y 10, size 40x20 gives (100+20+20, 50+10+10) = (140,70). Keys are treated as lang::String. A
// null table adds nothing.
void collectButtons(std::vector<Button>& out, const std::string& owner, lang::Hashtable* names, int dx, int dy) {
    if (!names) return;
    lang::ScopedRef<lang::Enumeration> keys(names->keys());
    while (lang::Object* key = keys->nextElement()) {
        lang::Object* o = names->get(key);
        if (!o || !o->isInstanceOf("ButtonSprite")) continue;
        auto* b = static_cast<ButtonSprite*>(o);
        if (!b->isVisible() || b->getState() == ButtonSprite::STATE_DISABLED) continue;
        // Plain fields only: getBounds() also writes the sprite's cached bounds.
        out.push_back({owner, static_cast<lang::String*>(key)->c_str(), dx + b->getX() + b->getWidth() / 2,
                       dy + b->getY() + b->getHeight() / 2});
    }
}

// Reads the Linux /proc/self/exe link to find the executable's folder, and falls back to "." when
// the link cannot be read.
std::string programDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

// ---------------------------------------------------------------- snapshot

bool Snapshot::shows(const std::string& screen) const {
    // Exact match against the names of the dialogs that were visible when the snapshot was taken.
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

// First button matching both owner and name. An owner of "" means the canvas's own name table. The
// pointer stays valid only while this snapshot lives.
const Button* Snapshot::button(const std::string& owner, const std::string& name) const {
    for (const Button& b : buttons)
        if (b.owner == owner && b.name == name) return &b;
    return nullptr;
}

// play compares this text from " state " onward as its progress signature, so the leading tick
// count never counts as a change by itself.
std::string Snapshot::describe() const {
    std::ostringstream s;
    s << "tick " << tick << " state " << stateName(state) << " level " << level << " score " << score << " time "
      << timeLeft << " intro " << intro << " chain " << chainLength << (settling ? " settling" : "")
      << (trophyPopup ? " trophy-popup" : "") << " screens [";
    for (size_t i = 0; i < screens.size(); ++i) s << (i ? " " : "") << screens[i];
    s << "] buttons [";
    for (size_t i = 0; i < buttons.size(); ++i) s << (i ? " " : "") << buttons[i].owner << "/" << buttons[i].name;
    s << "]";
    return s.str();
}

// ---------------------------------------------------------------- life

SoakDriver::SoakDriver(const SoakOptions& options) : o_(options) {}

// tearDown nulls or clears everything it frees, so running it again after run has already called
// it does nothing more.
SoakDriver::~SoakDriver() { tearDown(); }

// Errors only accumulate. play stops on the first one, and run reports them all and fails if any
// exist.
void SoakDriver::fail(const std::string& why) { errors_.push_back(why); }

// Seconds since started_, which run sets before setUp.
double SoakDriver::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

// Milliseconds on the steady clock, truncated to 32 bits, used only as event timestamps. The value
// wraps about every 49 days.
uint32_t SoakDriver::now() const {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Each step depends on the ones before it: environment, then pack, window, sound, canvas,
// resources, and threads last. Returns false with the reason in errors_. Whatever was built before
// the failure is undone by run's call to tearDown.
bool SoakDriver::setUp(std::ostream& out) {
    // NOLINTBEGIN(concurrency-mt-unsafe): setenv runs before any thread of the game starts
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // Without a message loop nobody would see SDL's quit event: the driver
    // takes the signals itself.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    // NOLINTEND(concurrency-mt-unsafe)
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    // mkdtemp replaces the XXXXXX in place, which is why the string's own writable buffer is
    // passed.
    std::string tmpl = (std::filesystem::temp_directory_path() / "brisklane-soak-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        fail("cannot make a temporary settings folder");
        return false;
    }
    dataDir_ = tmpl;
    // Points XDG_DATA_HOME at the new folder before any game code runs. The settings database
    // below is also opened there explicitly.
    setenv("XDG_DATA_HOME", dataDir_.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): no game thread runs yet
    if (o_.verbosity > 0) out << "settings in " << dataDir_ << "\n";

    // The hook may be called from a game thread, so boxes_ is guarded by boxMutex_, which play and
    // run also take. The boxes are recorded, not shown.
    platform::setMessageBoxHook([this](const std::string& title, const std::string& text) {
        std::lock_guard<std::mutex> lock(boxMutex_);
        boxes_.push_back(title + ": " + text);
    });

    // Without --pack, the data pack is expected next to the executable.
    const std::string pack = o_.pack.empty() ? programDir() + "/Brisklane.bin" : o_.pack;
    if (!std::filesystem::exists(pack)) {
        fail("no data pack at " + pack);
        return false;
    }
    try {
        // The game throws lang::Exception pointers, and each one caught must be released.
        ResourceFile::addResourceFile(lang::String(pack.c_str()));
        packAdded_ = true;
    } catch (lang::Exception* e) {
        fail(std::string("the data pack does not open: ") + e->getMessage().c_str());
        e->release();
        return false;
    }

    frame_ = new Frame();
    frame_->setClientSize(800, 600);
    if (!frame_->init(nullptr, lang::Rectangle(0, 0, 800, 600))) {
        fail("the window does not open");
        return false;
    }
    // Sound starts after the window, as in the game.
    soundStarted_ = initSound(-1, false, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    // A missing sound device is only reported, not failed. soundStarted_ stays false, so tearDown
    // skips stopSound.
    if (!soundStarted_ && o_.verbosity > 0) out << "no sound device: playing silent\n";
    // The settings database lives in the temporary folder, so it is deleted with it unless
    // keepData is set.
    store_ = new User((std::filesystem::path(dataDir_) / "settings.db").string());
    canvas_ = new SkeletonCanvas();
    if (!canvas_->init(frame_, lang::Rectangle(0, 0, 800, 600))) {
        fail("the canvas does not open");
        return false;
    }
    canvas_->setup(lang::String(programDir().c_str()), store_, lang::String("+datfile"), -1);
    bool loaded = false;
    try {
        // loadResources runs only if prepare succeeded.
        loaded = canvas_->prepare() && canvas_->loadResources();
    } catch (lang::Exception* e) {
        fail(std::string("loading failed: ") + e->getMessage().c_str());
        e->release();
        return false;
    }
    if (!loaded) {
        fail("the game's resources did not load");
        return false;
    }
    canvas_->setTickTime(o_.tickMs);
    canvas_->setFrameSkipping(o_.frameSkipping);
    static_cast<GameCanvas*>(canvas_)->show(true);
    // From here on, game threads run. Every read of canvas state below is taken under
    // lang::Synchronized on the canvas.
    canvas_->startThreads();
    return true;
}

// Threads are stopped before resources are freed, and the window is destroyed before the canvas is
// released. Each block checks its own flag or pointer, so a setUp that stopped partway is undone
// correctly. The temporary folder is removed unless keepData is set.
void SoakDriver::tearDown() {
    if (canvas_) {
        canvas_->stopThreads();
        canvas_->freeResources();
    }
    if (frame_) {
        frame_->destroyWindow();
        frame_->release();
        frame_ = nullptr;
    }
    if (canvas_) {
        canvas_->release();
        canvas_ = nullptr;
    }
    if (store_) {
        store_->release();
        store_ = nullptr;
    }
    if (packAdded_) {
        ResourceFile::releaseAll();
        packAdded_ = false;
    }
    if (soundStarted_) {
        stopSound();
        soundStarted_ = false;
    }
    platform::setMessageBoxHook(nullptr);
    if (!dataDir_.empty() && !o_.keepData) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    dataDir_.clear();
}

// clean is computed before teardown. Message boxes are copied into errors_ only after teardown, so
// boxes raised while shutting down also fail the run through the final errors_.empty() check.
int SoakDriver::run(std::ostream& out) {
    started_ = std::chrono::steady_clock::now();
    lastChange_ = started_;
    const bool ready = setUp(out);
    if (ready) play(out);
    const bool clean = ready && errors_.empty() && reachedEnd_;
    tearDown();
    {
        std::lock_guard<std::mutex> lock(boxMutex_);
        for (const std::string& b : boxes_) errors_.push_back("message box: " + b);
    }

    int won = 0, lost = 0, assisted = 0, chains = 0, refused = 0, shuffles = 0;
    long long ticks = 0;
    for (const LevelResult& r : results_) {
        (r.won ? won : lost) += 1;
        assisted += r.assisted;
        chains += r.chains;
        refused += r.refused;
        shuffles += r.shuffles;
        ticks += r.ticks;
    }
    out << "totals: " << results_.size() << " tries, " << won << " won (" << assisted << " assisted), " << lost
        << " lost, " << chains << " chains (" << refused << " more not taken), " << shuffles << " shuffles, " << ticks
        << " ticks\n";
    if (!screenOpenings_.empty()) {
        out << "screens opened:";
        for (const auto& [screen, count] : screenOpenings_) out << " " << screen << " " << count;
        out << "\n";
    }
    out << "run time: " << std::fixed << std::setprecision(1) << elapsed() << " s\n";
    for (const std::string& e : errors_) out << "error: " << e << "\n";
    const bool ok = clean && errors_.empty();
    out << (ok ? "soak passed" : "soak FAILED") << "\n";
    out.flush();  // a leak report at exit ends the process without flushing
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------- input

void SoakDriver::click(int x, int y, int modifiers) {
    // A press is a down followed by an up at the same point. modifiers pass through, as with the
    // Ctrl press in step.
    for (int id : {Event::MOUSE_DOWN, Event::MOUSE_UP}) {
        lang::ScopedRef<Event> e(new Event(id, x, y, modifiers, 0, 1, now(), nullptr, nullptr));
        canvas_->postEvent(e.get());
    }
}

void SoakDriver::key(int code) {
    // Only a key-down is posted, with the canvas as target. No key-up follows.
    lang::ScopedRef<Event> e(new Event(Event::KEY_DOWN, 0, 0, 0, code, 1, now(), canvas_, canvas_));
    canvas_->postEvent(e.get());
}

void SoakDriver::action(const char* command) {
    lang::ScopedRef<lang::String> name(new lang::String(command));
    // The command text travels as the event's argument. ScopedRef drops the local references once
    // postEvent has returned.
    lang::ScopedRef<Event> e(new Event(Event::ACTION, 0, 0, 0, 0, 0, now(), name.get(), nullptr));
    canvas_->postEvent(e.get());
}

void SoakDriver::press(const Button& b, std::ostream& out) {
    if (o_.verbosity > 1) out << "  press " << b.owner << "/" << b.name << " at " << b.x << "," << b.y << "\n";
    click(b.x, b.y);
}

// Waits until the canvas has advanced n ticks or 30 seconds have passed, polling once per tick
// length but at least every 2 ms. With tickMs 10 and n 5, that is about five polls.
void SoakDriver::waitTicks(int n) {
    const int until = canvas_->getTickCount() + n;
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (canvas_->getTickCount() < until && std::chrono::steady_clock::now() < give)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(o_.tickMs, 2)));
}

// The predicate runs under the canvas lock, so it may read game state directly. Returns false
// after maxTicks ticks or 60 seconds, and callers that only want to wait ignore the result.
bool SoakDriver::waitUntil(const std::function<bool()>& pred, int maxTicks) {
    const int until = canvas_->getTickCount() + maxTicks;
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        {
            lang::Synchronized guard(canvas_, true);
            if (pred()) return true;
        }
        if (canvas_->getTickCount() >= until || std::chrono::steady_clock::now() > give) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(o_.tickMs, 2)));
    }
}

// ---------------------------------------------------------------- reading

Snapshot SoakDriver::snapshot() {
    // Everything is read under one lock, so the fields agree with each other. Each visible
    // DialogSprite adds its name to screens and its buttons, offset by the dialog's position.
    Snapshot s;
    lang::Synchronized guard(canvas_, true);
    s.tick = canvas_->getTickCount();
    s.state = canvas_->gameState();
    s.level = canvas_->level();
    s.score = canvas_->score();
    s.timeLeft = canvas_->race().timeLeft();
    s.intro = canvas_->race().introCountdown();
    s.chainLength = canvas_->board().chainLength();
    s.settling = canvas_->board().isSettling();
    s.trophyPopup = canvas_->trophyShelf() && canvas_->trophyShelf()->isPopupVisible();
    collectButtons(s.buttons, "", canvas_->getNameTable(), 0, 0);
    lang::Vector* list = canvas_->getSpriteList();
    for (int i = 0; i < list->size(); ++i) {
        lang::Object* o = list->elementAt(i);
        if (!o->isInstanceOf("DialogSprite")) continue;
        auto* d = static_cast<DialogSprite*>(o);
        if (!d->isVisible()) continue;
        s.screens.push_back(d->getName().c_str());
        collectButtons(s.buttons, d->getName().c_str(), d->getNameTable(), d->getX(), d->getY());
    }
    return s;
}

// ---------------------------------------------------------------- playing

bool SoakDriver::play(std::ostream& out) {
    // Each pass checks, in order: interrupt, time limit, message boxes, then a fresh snapshot for
    // track and finished, then the stall check, and finally one step.
    for (;;) {
        if (gInterrupted) {
            fail("interrupted");
            return false;
        }
        if (o_.timeLimit > 0 && elapsed() > o_.timeLimit) {
            fail("time limit of " + std::to_string(static_cast<int>(o_.timeLimit)) + " s reached");
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(boxMutex_);
            if (!boxes_.empty()) {
                fail("the game showed a message box");
                return false;
            }
        }
        const Snapshot s = snapshot();
        track(s, out);
        if (!errors_.empty()) return false;
        if (finished(s, out)) return errors_.empty();

        // Anything that changes counts as progress; ticks alone do not.
        std::string sig = s.describe();
        // Drops the leading "tick N" so that only real changes in state, score, screens or buttons
        // reset the stall timer.
        sig.erase(0, sig.find(" state "));
        if (sig != lastSignature_) {
            lastSignature_ = sig;
            lastChange_ = std::chrono::steady_clock::now();
        } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - lastChange_).count() >
                   o_.stallLimit) {
            fail("nothing changed for " + std::to_string(static_cast<int>(o_.stallLimit)) + " s: " + s.describe());
            return false;
        }
        if (!step(s, out)) return errors_.empty() && reachedEnd_;
    }
}

// Level tries: begin on entering play, end on a win or a loss.
void SoakDriver::track(const Snapshot& s, std::ostream& out) {
    // Counts a screen each time it goes from not shown to shown, not every pass it stays visible.
    for (const std::string& screen : s.screens)
        if (std::find(shownScreens_.begin(), shownScreens_.end(), screen) == shownScreens_.end())
            ++screenOpenings_[screen];
    shownScreens_ = s.screens;
    // A try begins on the first playing snapshot with a level of 0 or more. The loss streak resets
    // when the level differs from the last one lost. With assist on, the driver finishes the level
    // itself after three losses in a row.
    if (!attemptActive_ && s.state == flow::STATE_PLAYING && s.level >= 0) {
        attemptActive_ = true;
        attempt_ = LevelResult();
        attempt_.level = s.level;
        attemptStartTick_ = s.tick;
        if (s.level != lastLostLevel_) lossesInARow_ = 0;
        assistPending_ = o_.assist && lossesInARow_ >= 3;
    }
    if (!attemptActive_) return;
    // A try ends on a win, a loss or the menu. Reaching the menu mid-level is a failure and is not
    // counted as a try.
    if (s.state != flow::STATE_LEVEL_WON && s.state != flow::STATE_LEVEL_LOST && s.state != flow::STATE_MENU) return;
    attemptActive_ = false;
    attempt_.won = s.state == flow::STATE_LEVEL_WON;
    attempt_.ticks = s.tick - attemptStartTick_;
    if (s.state == flow::STATE_MENU) {
        fail("back in the menu while playing level " + std::to_string(attempt_.level) + ": " + s.describe());
        return;
    }
    if (attempt_.won) {
        lastWonLevel_ = attempt_.level;
        lossesInARow_ = 0;
    } else {
        // Losing level 7 three times in a row gives 1, 2, 3, so the next try at level 7 gets the
        // assist.
        lossesInARow_ = attempt_.level == lastLostLevel_ ? lossesInARow_ + 1 : 1;
        lastLostLevel_ = attempt_.level;
    }
    results_.push_back(attempt_);
    if (o_.verbosity > 0) {
        out << "level " << std::setw(2) << attempt_.level << (attempt_.won ? " won " : " lost") << "  ticks "
            << std::setw(5) << attempt_.ticks << "  chains " << std::setw(3) << attempt_.chains;
        if (attempt_.refused) out << "  not taken " << attempt_.refused;
        if (attempt_.shuffles) out << "  shuffles " << attempt_.shuffles;
        if (attempt_.assisted) out << "  (meter filled by the driver after three losses)";
        out << "  [" << std::fixed << std::setprecision(1) << elapsed() << " s]\n";
        out.flush();
    }
}

bool SoakDriver::finished(const Snapshot& s, std::ostream& out) {
    // Nothing counts as the end before bStart1 was pressed. A partial run ends as soon as play
    // starts on a level above endLevel. A full run ends on the main menu, which is correct only
    // after level 59 was won.
    if (!gameStarted_) return false;
    if (!o_.fullGame()) {
        if (s.state == flow::STATE_PLAYING && s.level > o_.endLevel) {
            reachedEnd_ = true;
            return true;
        }
        return false;
    }
    if (s.state == flow::STATE_MENU && s.shows("MainMenu")) {
        if (lastWonLevel_ != 59) {
            fail("back in the menu before the last level was won: " + s.describe());
            return true;
        }
        reachedEnd_ = checkEnd(out);
        return true;
    }
    return false;
}

// Reads the saved progress of the current profile. After beating the game, it expects
// LastCompletedLevel 0 and BEATGAME 1, and each mismatch adds its own error.
bool SoakDriver::checkEnd(std::ostream& out) {
    lang::Synchronized guard(canvas_, true);
    SavedProgress p(store_);
    if (!p.setProfile(canvas_->profileName())) {
        fail("the profile is gone at the end of the game");
        return false;
    }
    const int last = p.getLastCompletedLevel();
    const int beat = p.getBeatGame();
    if (o_.verbosity > 0) out << "end of the game: LastCompletedLevel " << last << ", BEATGAME " << beat << "\n";
    bool ok = true;
    if (last != 0) {
        fail("LastCompletedLevel is " + std::to_string(last) + " after the game, not 0");
        ok = false;
    }
    if (beat != 1) {
        fail("BEATGAME is " + std::to_string(beat) + " after the game, not 1");
        ok = false;
    }
    return ok;
}

bool SoakDriver::step(const Snapshot& s, std::ostream& out) {
    // Presses a button only if the snapshot shows it, then waits settle ticks so the next snapshot
    // sees the result.
    auto tryPress = [&](const char* owner, const char* name, int settle) {
        if (const Button* b = s.button(owner, name)) {
            press(*b, out);
            waitTicks(settle);
            return true;
        }
        return false;
    };

    // The first player's name.
    if (s.shows("ChoosePlayer")) {
        if (!typedName_) {
            if (o_.verbosity > 1) out << "  typing the name " << o_.name << "\n";
            for (char c : o_.name) key(static_cast<unsigned char>(c));
            key(13);
            typedName_ = true;
            waitTicks(10);
            return true;
        }
        // If the chooser is still open after more than 20 further passes, bEnterNewName is pressed
        // instead.
        if (++chooserWaits_ > 20 && tryPress("ChoosePlayer", "bEnterNewName", 10)) return true;
        waitTicks(5);
        return true;
    }
    if (s.trophyPopup) {
        if (tryPress("", "TrophyClose", 10)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("GameOver")) {
        if (tryPress("GameOver", "retry", 20)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("MetaDialog")) {
        // The case: take the hint until the thief is left, then the raid.
        if (tryPress("MetaDialog", "CloseOops", 15) || tryPress("MetaDialog", "MetaRaid", 20)) return true;
        // The counter is incremented before the test, so every 40th press (the 40th, 80th, ...) is
        // MetaSkip and all the others are MetaHint.
        if (tryPress("MetaDialog", ++metaPresses_ % 40 == 0 ? "MetaSkip" : "MetaHint", 15)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("TopTen")) {
        if (tryPress("TopTen", "ContinueLevel", 20)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("LevelComplete")) {
        if (tryPress("LevelComplete", "ContinueLevel", 20)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("ExitDialog")) {
        if (tryPress("ExitDialog", "ExitClose", 15)) return true;
        waitTicks(5);
        return true;
    }
    if (s.shows("Tutorial")) {
        if (tryPress("Tutorial", "CloseTutorial", 15)) return true;
        // A tip closes with a press on it; wait a moment for it to settle.
        if (++tutorialWaits_ % 20 == 0) {
            lang::Rectangle r;
            {
                lang::Synchronized guard(canvas_, true);
                if (Sprite* t = canvas_->findSprite(lang::String("Tutorial")))
                    r = lang::Rectangle(t->getX(), t->getY(), t->getWidth(), t->getHeight());
            }
            if (o_.verbosity > 1) out << "  closing a tip\n";
            click(r.x + r.width / 2, r.y + r.height / 2);
            waitTicks(10);
            return true;
        }
        waitTicks(5);
        return true;
    }
    if (s.shows("MainMenu")) {
        if (gameStarted_) {
            waitTicks(5);
            return true;
        }
        // The jump is written to saved progress before bStart1 is pressed, so the game starts from
        // startLevel.
        if (o_.startLevel > 0) {
            lang::Synchronized guard(canvas_, true);
            SavedProgress p(store_);
            // A deliberate jump, also below kept progress (--keep-data).
            if (p.setProfile(canvas_->profileName())) p.writeInt(saved::LAST_COMPLETED_LEVEL, o_.startLevel, true);
        }
        if (tryPress("MainMenu", "bStart1", 20)) {
            gameStarted_ = true;
            if (o_.verbosity > 0) out << "profile " << o_.name << ": starting at level " << o_.startLevel << "\n";
        } else {
            waitTicks(5);
        }
        return true;
    }
    if (s.state == flow::STATE_PLAYING) {
        // Up to 300 ticks for the intro countdown and board settling to finish, or for play to
        // end.
        if (s.intro > 0 || s.settling) {
            waitUntil(
                [&] {
                    return canvas_->gameState() != flow::STATE_PLAYING ||
                        (canvas_->race().introCountdown() <= 0 && !canvas_->board().isSettling());
                },
                300);
            return true;
        }
        if (s.chainLength > 0) {
            // A stray press left a chain started: a press with Ctrl drops it.
            click(400, 300, Event::CTRL_MASK);
            waitTicks(3);
            return true;
        }
        if (assistPending_) {
            assistWin(out);
            return true;
        }
        playChain(out);
        return true;
    }
    waitTicks(2);
    return true;
}

// Sets the meter to its goal, when there is one, and a win countdown of 1, all under the canvas
// lock.
void SoakDriver::assistWin(std::ostream& out) {
    assistPending_ = false;
    attempt_.assisted = true;
    if (o_.verbosity > 1) out << "  filling the meter of level " << attempt_.level << "\n";
    lang::Synchronized guard(canvas_, true);
    board::Board& b = canvas_->board();
    if (b.meterGoal() > 0) b.setMeterValue(b.meterGoal());
    b.setLevelWonCountdown(1);
}

// Uses the visible Shuffle button when there is one, otherwise posts a Shuffle action. It then
// waits at least 20 ticks and up to 500 more for the board to settle.
void SoakDriver::shuffle(std::ostream& out) {
    ++attempt_.shuffles;
    if (o_.verbosity > 1) out << "  stuck: shuffling\n";
    const Snapshot s = snapshot();
    if (const Button* b = s.button("", "Shuffle")) press(*b, out);
    else action("Shuffle");
    waitTicks(20);
    waitUntil([&] { return !canvas_->board().isSettling(); }, 500);
}

// The player model picks cells under the lock, and they become tile centres in canvas coordinates.
// Fewer than two cells means no move: the third such pass in a row shuffles, and earlier ones wait
// 10 ticks.
void SoakDriver::playChain(std::ostream& out) {
    // The player looks at the resting board first.
    waitTicks(o_.thinkTicks);
    std::vector<std::pair<int, int>> points;
    int scoreBefore = 0;
    int usedBefore = 0;
    {
        lang::Synchronized guard(canvas_, true);
        if (canvas_->gameState() != flow::STATE_PLAYING || canvas_->board().isSettling() ||
            canvas_->board().chainLength() > 0)
            return;
        levelcheck::PlayerParams params;
        params.thinkTicks = o_.thinkTicks;
        params.ticksPerJewel = o_.ticksPerJewel;
        levelcheck::PlayerModel model(params);
        const board::Board& b = canvas_->board();
        const std::vector<int> cells = model.chooseMove(b);
        const board::BoardGeometry& g = b.geometry();
        for (int cell : cells)
            points.emplace_back(g.cellX(board::cellRow(cell), board::cellCol(cell)) + g.tileWidth / 2,
                                g.cellY(board::cellRow(cell), board::cellCol(cell)) + g.tileHeight / 2);
        scoreBefore = canvas_->score();
        usedBefore = canvas_->board().jewelsUsed();
    }
    if (points.size() < 2) {
        if (++stuckTries_ >= 3) {
            stuckTries_ = 0;
            shuffle(out);
        } else {
            waitTicks(10);
        }
        return;
    }
    stuckTries_ = 0;
    if (o_.verbosity > 1) out << "  chain of " << points.size() << "\n";
    int firstMissed = -1;
    // Clicks each jewel in order. In verbose runs, it waits up to 30 ticks for the chain to grow
    // and notes the first jewel that did not count.
    for (size_t i = 0; i < points.size(); ++i) {
        click(points[i].first, points[i].second);
        if (o_.ticksPerJewel > 0) waitTicks(o_.ticksPerJewel);
        // Verbose runs also say which jewel the board did not take.
        const int want = static_cast<int>(i) + 1;
        if (o_.verbosity > 1 && firstMissed < 0 &&
            !waitUntil([&] { return canvas_->board().chainLength() >= want; }, 30))
            firstMissed = want - 1;
    }
    if (firstMissed >= 0) out << "    jewel " << firstMissed << " of the chain was not taken\n";
    click(points.back().first, points.back().second);  // the last jewel again submits
    // Waits for the chain to clear, then for the board to settle. Either wait also ends if play
    // stops.
    waitUntil([&] { return canvas_->board().chainLength() == 0 || canvas_->gameState() != flow::STATE_PLAYING; }, 100);
    waitTicks(2);
    waitUntil([&] { return !canvas_->board().isSettling() || canvas_->gameState() != flow::STATE_PLAYING; }, 1000);
    lang::Synchronized guard(canvas_, true);
    // A chain counts as taken only if the board's used-jewel count rose. Otherwise it counts as
    // refused.
    const bool taken = canvas_->board().jewelsUsed() > usedBefore;
    ++(taken ? attempt_.chains : attempt_.refused);
    if (o_.verbosity > 1)
        out << "    " << (taken ? "taken" : "not taken") << ", score " << scoreBefore << " -> " << canvas_->score()
            << "\n";
}

}  // namespace soak
