// Waiting on other threads.
#ifndef BRISKLANE_TESTS_SUPPORT_WAITFOR_H
#define BRISKLANE_TESTS_SUPPORT_WAITFOR_H

#include <functional>

namespace testsupport {

// Asks `done` every millisecond or so until it answers true (gives true) or
// `ms` milliseconds have passed (gives false).
bool waitFor(const std::function<bool()>& done, int ms = 5000);

}  // namespace testsupport

#endif
