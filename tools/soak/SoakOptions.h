// Command line of the soak player.
//
//   SoakOptions o;
//   std::string error;
//   if (!parseSoakOptions(args, o, error)) { print usage and error }
#ifndef BRISKLANE_TOOLS_SOAK_SOAKOPTIONS_H
#define BRISKLANE_TOOLS_SOAK_SOAKOPTIONS_H

#include <string>
#include <vector>

namespace soak {

struct SoakOptions {
    int startLevel = 0;  // the first level played (saved as reached before "bStart1")
    int endLevel = 59;  // the last level; 59 plays on to the end of the game
    double timeLimit = 0;  // seconds of wall time, 0 none
    double stallLimit = 120;  // seconds without any change of the game before giving up
    int tickMs = 2;  // the canvas tick time
    int thinkTicks = 75;  // ticks the player looks at a resting board before a chain
    int ticksPerJewel = 10;  // ticks between two jewels of a chain
    int verbosity = 1;  // 0 totals only, 1 one line per level, 2 every action
    bool assist = true;  // after three losses of a level, fill the meter on the next try
    bool keepData = false;  // keep the temporary settings folder
    bool frameSkipping = false;  // let the render thread skip drawing when behind
    std::string pack;  // the data pack; empty: Brisklane.bin beside the program
    std::string name = "SOAK";
    bool help = false;

    // Whether the run goes on to the end of the game (final picture, menu).
    bool fullGame() const { return endLevel >= 59; }
};

// Parses args (without the program name). False with a message on a bad or
// unknown option; the values already read stay set.
bool parseSoakOptions(const std::vector<std::string>& args, SoakOptions& out, std::string& error);

const char* soakUsage();

}  // namespace soak

#endif
