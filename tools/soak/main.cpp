// brisklane-soak: plays the whole game in one process with the real render
// and input threads on the headless drivers. See SoakDriver.h.
#include <iostream>
#include <string>
#include <vector>

#include "SoakDriver.h"
#include "SoakOptions.h"

int main(int argc, char** argv) {
    soak::SoakOptions options;
    std::string error;
    if (!soak::parseSoakOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "brisklane-soak: " << error << "\n" << soak::soakUsage();
        return 2;
    }
    if (options.help) {
        std::cout << soak::soakUsage();
        return 0;
    }
    if (options.verbosity > 1) std::cout << std::unitbuf;
    soak::SoakDriver driver(options);
    return driver.run(std::cout);
}
