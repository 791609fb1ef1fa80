// One copy of the game per data folder. The lock is an flock on a file in
// the folder (or on the folder itself when no file can be made there), so the
// kernel lets go of it when the holder ends in any way: a killed copy never
// blocks the next start.
#ifndef BRISKLANE_PLATFORM_INSTANCELOCK_H
#define BRISKLANE_PLATFORM_INSTANCELOCK_H

#include <memory>
#include <string>

namespace platform {

class InstanceLock {
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `folder` (created when missing). Null when another
    // process holds it; `holder` is then its process id, or 0 when unknown.
    // A folder that cannot be reached at all gives a lock that holds nothing.
    static std::unique_ptr<InstanceLock> acquire(const std::string& folder, int* holder = nullptr);

    // Asks the copy holding the lock to come to the front (SIGUSR1).
    static bool askToFront(int holder);
    // True once for each time a later copy asked this one to come to the front.
    static bool takeFrontRequest();

private:
    InstanceLock() = default;
    int fd_ = -1;
};

}  // namespace platform

#endif
