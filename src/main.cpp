// Brisklane: reads the command line, registers the data pack beside the
// program and runs the game.
#include <cstdio>

#include "game/canvas/SkeletonCanvas.h"
#include "shell/CommandLine.h"
#include "shell/GameMain.h"
#include "shell/MyFrame.h"

// Parses the command line, prints usage or the version to standard output for help and version
// requests, and reports a bad command line with usage on standard error and exit status 2. Only a
// run request continues: it applies the full-screen choice, installs a factory that creates
// SkeletonCanvas objects and returns gameMain's result for the data pack.
int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::parse(argc, argv);
    const char* program = argc > 0 && argv[0] ? argv[0] : "brisklane";
    switch (cl.action) {
    case CommandLine::HELP: std::fputs(CommandLine::usage(program).c_str(), stdout); return 0;
    case CommandLine::VERSION: std::printf("%s\n", CommandLine::version().c_str()); return 0;
    case CommandLine::BAD:
        std::fprintf(stderr, "%s: %s\n%s", program, cl.error.c_str(), CommandLine::usage(program).c_str());
        return 2;
    case CommandLine::RUN: break;
    }
    LoaderFrame2::setFullScreenOverride(cl.fullScreen);
    MyFrame::setCanvasFactory([] { return new SkeletonCanvas(); });
    return gameMain("Brisklane.bin");
}
