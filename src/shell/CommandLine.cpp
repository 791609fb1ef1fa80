/*
 * Reads the game's options from argv and produces the usage and version texts. Arguments are
 * handled left to right. The first --help, --version, unknown option or display conflict ends
 * parsing and sets the action.
 */
#include "shell/CommandLine.h"

#include <cstring>

#ifndef BRISKLANE_VERSION
#define BRISKLANE_VERSION "unknown"
#endif

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine cl;
    // A null entry ends the scan early even when argc counts further entries.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* a = argv[i];
        // Help or version wins only when reached before any bad option, e.g. "--bogus --help"
        // gives BAD.
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            cl.action = HELP;
            return cl;
        }
        if (std::strcmp(a, "--version") == 0) {
            cl.action = VERSION;
            return cl;
        }
        // 1 for --fullscreen, 0 for --window, -1 for anything else.
        const int want = std::strcmp(a, "--fullscreen") == 0 ? 1 : std::strcmp(a, "--window") == 0 ? 0 : -1;
        if (want < 0) {
            cl.action = BAD;
            cl.error = std::string("unknown option '") + a + "'";
            return cl;
        }
        // Repeating the same choice is accepted, while "--window --fullscreen" in either order
        // gives BAD.
        if (cl.fullScreen >= 0 && cl.fullScreen != want) {
            cl.action = BAD;
            cl.error = "--fullscreen and --window exclude each other";
            return cl;
        }
        cl.fullScreen = want;
    }
    return cl;
}

std::string CommandLine::usage(const std::string& program) {
    return "Usage: " + program +
        " [--fullscreen | --window]\n"
        "Link jewels into chains and race a thief to the vault.\n"
        "\n"
        "  --fullscreen  start in full screen this time (the saved choice is kept)\n"
        "  --window      start in a window this time (the saved choice is kept)\n"
        "  --help        show this text and exit\n"
        "  --version     show the version and exit\n"
        "\n"
        "Settings and saved games: $XDG_DATA_HOME/brisklane/ (~/.local/share/brisklane/).\n";
}

std::string CommandLine::version() { return std::string("Brisklane ") + BRISKLANE_VERSION; }
