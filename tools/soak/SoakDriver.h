// Plays the whole game in one process, the way a player would: the game
// canvas runs its own render and input threads on the headless drivers, and
// the driver (the calling thread) reads the screen under the canvas monitor
// and posts mouse and key events for the input thread to route.
//
//   soak::SoakDriver driver(options);
//   int status = driver.run(std::cout);   // 0: the run reached its end cleanly
//
// Per level it prints won or lost, the ticks and the chains played; at the
// end the totals and the run time.
#ifndef BRISKLANE_TOOLS_SOAK_SOAKDRIVER_H
#define BRISKLANE_TOOLS_SOAK_SOAKDRIVER_H

#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SoakOptions.h"

class Frame;
class SkeletonCanvas;
class User;

namespace soak {

// What the driver saw of the game at one moment.
struct Button {
    std::string owner;  // the dialog, "" for the canvas's own buttons
    std::string name;
    int x = 0;
    int y = 0;
};

struct Snapshot {
    int tick = 0;
    int state = -1;
    int level = -1;
    int score = 0;
    int timeLeft = 0;
    int intro = 0;
    int chainLength = 0;
    bool settling = false;
    bool trophyPopup = false;
    std::vector<std::string> screens;  // visible dialogs, drawing order
    std::vector<Button> buttons;  // pressable buttons
    bool shows(const std::string& screen) const;
    const Button* button(const std::string& owner, const std::string& name) const;
    // A short line for stall reports and verbose output.
    std::string describe() const;
};

// One try at a level.
struct LevelResult {
    int level = 0;
    bool won = false;
    bool assisted = false;
    int ticks = 0;
    int chains = 0;  // chains the board took
    int refused = 0;  // chains clicked that the board did not take
    int shuffles = 0;
};

class SoakDriver {
public:
    explicit SoakDriver(const SoakOptions& options);
    ~SoakDriver();
    SoakDriver(const SoakDriver&) = delete;
    SoakDriver& operator=(const SoakDriver&) = delete;

    // Sets up the game, plays, tears down. 0 when the run reached its end
    // without an error; the reasons of a failure are printed.
    int run(std::ostream& out);

    const std::vector<LevelResult>& results() const { return results_; }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    bool setUp(std::ostream& out);
    void tearDown();
    bool play(std::ostream& out);
    Snapshot snapshot();
    // Picks and plays one step; false when the run is over (done or failed).
    bool step(const Snapshot& s, std::ostream& out);
    void track(const Snapshot& s, std::ostream& out);
    bool finished(const Snapshot& s, std::ostream& out);

    // Input.
    void click(int x, int y, int modifiers = 0);
    void key(int code);
    void press(const Button& b, std::ostream& out);
    void action(const char* command);
    // Waits until the canvas has run n more ticks (or the run is stopping).
    void waitTicks(int n);
    // Polls pred under the canvas monitor until it holds or maxTicks passed.
    bool waitUntil(const std::function<bool()>& pred, int maxTicks);

    // Play.
    void playChain(std::ostream& out);
    void shuffle(std::ostream& out);
    void assistWin(std::ostream& out);
    bool checkEnd(std::ostream& out);

    void fail(const std::string& why);
    double elapsed() const;
    uint32_t now() const;

    SoakOptions o_;
    std::chrono::steady_clock::time_point started_;
    std::string dataDir_;
    Frame* frame_ = nullptr;
    SkeletonCanvas* canvas_ = nullptr;
    User* store_ = nullptr;
    bool soundStarted_ = false;
    bool packAdded_ = false;

    std::mutex boxMutex_;
    std::vector<std::string> boxes_;

    // Progress.
    bool typedName_ = false;
    int chooserWaits_ = 0;
    bool gameStarted_ = false;
    bool attemptActive_ = false;
    LevelResult attempt_;
    int attemptStartTick_ = 0;
    int lossesInARow_ = 0;
    int lastLostLevel_ = -1;
    bool assistPending_ = false;
    bool reachedEnd_ = false;
    int lastWonLevel_ = -1;
    int tutorialWaits_ = 0;
    int metaPresses_ = 0;
    int stuckTries_ = 0;
    std::string lastSignature_;
    std::chrono::steady_clock::time_point lastChange_;
    std::vector<LevelResult> results_;
    std::vector<std::string> errors_;
    // How often each dialog came up, for the totals.
    std::vector<std::string> shownScreens_;
    std::map<std::string, int> screenOpenings_;
};

}  // namespace soak

#endif
