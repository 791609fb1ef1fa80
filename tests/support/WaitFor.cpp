/*
 * Polls `done` before checking the clock, so a condition that is already true succeeds even with
 * ms 0, and false comes only once the deadline has passed.
 */
#include "WaitFor.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool waitFor(const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
