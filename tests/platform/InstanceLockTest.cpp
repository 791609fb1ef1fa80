// One copy per data folder: the second is refused and learns the first's
// process id; a copy that was killed leaves nothing that blocks the next.
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"

namespace fs = std::filesystem;
using platform::InstanceLock;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    testsupport::TempDir tmp_{"brisklane-lock"};
    const fs::path dir_ = tmp_.path();
    const std::string folder_ = (dir_ / "brisklane").string();
};

TEST_F(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstEnds) {
    auto first = InstanceLock::acquire(folder_);
    ASSERT_NE(first, nullptr);
    int holder = -1;
    EXPECT_EQ(InstanceLock::acquire(folder_, &holder), nullptr);
    EXPECT_EQ(holder, getpid());
    // The holder hears the request to come to the front, once.
    InstanceLock::takeFrontRequest();
    ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
    EXPECT_TRUE(InstanceLock::takeFrontRequest());
    EXPECT_FALSE(InstanceLock::takeFrontRequest());
    first.reset();
    EXPECT_NE(InstanceLock::acquire(folder_), nullptr);
}

TEST_F(InstanceLockTest, LockOfAKilledCopyNeverBlocks) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = InstanceLock::acquire(folder_);
        const char c = lock ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    int holder = 0;
    EXPECT_EQ(InstanceLock::acquire(folder_, &holder), nullptr);
    EXPECT_EQ(holder, child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(fs::path(folder_) / "brisklane.lock"));  // left behind, and harmless
    EXPECT_NE(InstanceLock::acquire(folder_), nullptr);
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
