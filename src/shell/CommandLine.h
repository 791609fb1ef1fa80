// The game's command line: --help, --version, and --fullscreen / --window,
// which override the saved display choice for one run without saving it.
#ifndef BRISKLANE_SHELL_COMMANDLINE_H
#define BRISKLANE_SHELL_COMMANDLINE_H

#include <string>

struct CommandLine {
    enum Action { RUN, HELP, VERSION, BAD };
    Action action = RUN;
    int fullScreen = -1;  // -1 the saved choice, 0 windowed, 1 full screen
    std::string error;  // for BAD: what was wrong

    static CommandLine parse(int argc, const char* const* argv);
    static std::string usage(const std::string& program);
    static std::string version();
};

#endif
