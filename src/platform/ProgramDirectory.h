// The folder the running program was started from.
#ifndef BRISKLANE_PLATFORM_PROGRAMDIRECTORY_H
#define BRISKLANE_PLATFORM_PROGRAMDIRECTORY_H

#include <string>

namespace platform {

// The folder holding the running executable (UTF-8); empty when the system
// cannot tell (no /proc, or in a browser).
std::string programDirectory();

}  // namespace platform

#endif
