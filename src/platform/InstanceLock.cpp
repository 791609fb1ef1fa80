/*
 * Keeps one running copy per data folder with a non-blocking exclusive flock, and writes the
 * winner's process id into the lock file so a later copy can read it. That later copy can then
 * send the holder SIGUSR1, whose handler only sets an atomic flag that the game polls through
 * takeFrontRequest. acquire installs the handler only after the lock is taken.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {

namespace {

std::atomic<bool> gFrontRequested{false};

void onFrontRequest(int) { gFrontRequested.store(true); }

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);  // releases the flock
}

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::string& folder, int* holder) {
    if (holder) *holder = 0;
    std::unique_ptr<InstanceLock> lock(new InstanceLock());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = folder + "/brisklane.lock";
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool onFile = fd >= 0;
    if (!onFile) fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // a read-only folder
    if (fd < 0) return lock;
    int rc;
    // flock is retried only when a signal interrupts it; LOCK_NB makes a held lock fail at once
    // instead of waiting.
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (rc != 0) {
        if (holder && onFile) {
            char buf[24] = {};
            // The holder wrote its id and a line feed, e.g. "4321\n", and atoi stops at the line
            // feed. At most 23 bytes are read so buf stays terminated, and an empty file leaves
            // holder at 0.
            const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
            if (n > 0) *holder = std::atoi(buf);
        }
        close(fd);
        return nullptr;
    }
    lock->fd_ = fd;
    if (onFile) {
        const std::string pid = std::to_string(getpid()) + "\n";
        // Truncating first keeps a shorter id from leaving digits of a longer earlier one behind.
        if (ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t n = pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = onFrontRequest;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by a front request resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
    return lock;
}

// Rejects 0, negative ids and this process's own id; kill with an id of 0 or below addresses
// process groups rather than one process.
bool InstanceLock::askToFront(int holder) { return holder > 0 && holder != getpid() && kill(holder, SIGUSR1) == 0; }

// Reading and clearing in one step means two requests arriving before one poll give a single true.
bool InstanceLock::takeFrontRequest() { return gFrontRequested.exchange(false); }

}  // namespace platform
