// The game as the journey test drives it, in two roles.
//
//   brisklane-journey store FILE STEP...   writes a prepared settings store
//       through the game's own saved-value code. Steps, applied in order:
//         profile NAME       make NAME the current (and last) profile
//         last N             "LastCompletedLevel"
//         best SCORE LEVEL   "BestScore" and "BestScoreLevel"
//         clues "1;2;"       "PASTCLUES"
//         suspects "1;2;"    "PASTSUSPECTS"
//         case "1;2;3;4;5;" "2;4;6;8;10;13;" GUILTY   an open case
//   brisklane-journey                      the real game, with one addition:
//       with BRISKLANE_CUE_FILE set, a file of that name holding "win" ends
//       the level being played as won, and "timeout" runs its time out, so
//       the screens after a win or a loss come without minutes of play. The
//       file is removed once the cue is taken.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/canvas/SkeletonCanvas.h"
#include "game/flow/SavedProgress.h"
#include "shell/GameMain.h"
#include "shell/MyFrame.h"
#include "settings/User.h"

namespace {

class JourneyCanvas : public SkeletonCanvas {
public:
    void tick() override {
        static const char* cueFile = std::getenv("BRISKLANE_CUE_FILE");
        if (cueFile && *cueFile && getTickCount() % 5 == 0) takeCue(cueFile);
        SkeletonCanvas::tick();
    }

private:
    void takeCue(const char* path) {
        FILE* f = std::fopen(path, "r");
        if (!f) return;
        char cue[32] = {};
        const bool read = std::fgets(cue, sizeof cue, f) != nullptr;
        std::fclose(f);
        if (!read) return;
        lang::Synchronized guard(this, true);
        if (gameState() != flow::STATE_PLAYING) return;  // kept until play runs
        if (std::strncmp(cue, "win", 3) == 0) board().setLevelWonCountdown(1);
        if (std::strncmp(cue, "timeout", 7) == 0) race().setTimeLeft(0);
        std::remove(path);
    }
};

std::vector<int> listOf(const char* text) {
    std::vector<int> v;
    if (!saved::parseList(lang::String(text), v)) {
        std::fprintf(stderr, "not a list of numbers each followed by ';': %s\n", text);
        std::exit(2);
    }
    return v;
}

int writeStore(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s store FILE STEP...\n", argv[0]);
        return 2;
    }
    lang::ScopedRef<User> user(new User(std::string(argv[2])));
    SavedProgress p(user.get());
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        auto need = [&](int n) {
            if (i + n >= argc) {
                std::fprintf(stderr, "%s needs %d value(s)\n", step.c_str(), n);
                std::exit(2);
            }
        };
        if (step == "profile") {
            need(1);
            if (!p.makeProfileCurrent(lang::String(argv[++i]))) return 2;
        } else if (step == "last") {
            need(1);
            p.setLastCompletedLevel(std::atoi(argv[++i]));
        } else if (step == "best") {
            need(2);
            p.setBestScore(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
            i += 2;
        } else if (step == "clues") {
            need(1);
            for (int c : listOf(argv[++i])) p.appendPastClue(c);
        } else if (step == "suspects") {
            need(1);
            for (int s : listOf(argv[++i])) p.appendPastSuspect(s);
        } else if (step == "case") {
            need(3);
            p.saveCase(listOf(argv[i + 1]), listOf(argv[i + 2]), std::atoi(argv[i + 3]));
            i += 3;
        } else {
            std::fprintf(stderr, "unknown step: %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "store") == 0) return writeStore(argc, argv);
    MyFrame::setCanvasFactory([] { return new JourneyCanvas(); });
    return gameMain("Brisklane.bin");
}
