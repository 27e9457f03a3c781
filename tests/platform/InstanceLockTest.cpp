#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "platform/Spawn.h"
#include "support/TestEnv.h"

class InstanceLockTest : public ::testing::Test {
protected:
    TempDir dir_;  // the data folder the lock guards
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    auto first = std::make_unique<InstanceLock>(dir_.path());
    EXPECT_EQ(first->FilePath(), dir_.path() / "HOBARUMITSE_MUTEX");
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->TryAcquire());  // holding it already

    InstanceLock second(dir_.path());
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Held());

    first.reset();  // released on destruction
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceLockTest, AnotherProcessCannotTakeAHeldLock)
{
    InstanceLock lock(dir_.path());
    ASSERT_TRUE(lock.TryAcquire());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstanceLock other(dir_.path());
        _exit(other.TryAcquire() ? 1 : 0);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), 0) << "the second process got the lock";

    lock.Release();
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstanceLock other(dir_.path());
        _exit(other.TryAcquire() ? 0 : 1);
    }
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_EQ(WEXITSTATUS(ws), 0) << "the lock stayed taken after release";
}

TEST_F(InstanceLockTest, EachFolderHasItsOwnLockWhateverTheEnvironment)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    InstanceLock first(dir_.path());
    ASSERT_TRUE(first.TryAcquire());
    InstanceLock same(dir_.path());
    EXPECT_FALSE(same.TryAcquire());
    TempDir other;
    InstanceLock elsewhere(other.path());
    EXPECT_TRUE(elsewhere.TryAcquire());  // another user's (or another office's) data folder
    // A folder that is not there cannot be locked (the program makes it first).
    InstanceLock missing(other.path() / "missing");
    EXPECT_FALSE(missing.TryAcquire());
    if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(InstanceLockTest, ProgramsStartedWhileHoldingItDoNotKeepIt)
{
    // A process takes the lock, starts a program and dies without releasing anything (as in a
    // crash). The program it started runs on, and must not hold the lock for it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto* lock = new InstanceLock(dir_.path());
        pid_t started = -1;
        ChildProcess child;
        if (lock->TryAcquire() && child.Start("/bin/sh", {"-c", "exec sleep 30"})) started = child.Pid();
        (void)!write(fds[1], &started, sizeof started);
        _exit(0);
    }
    close(fds[1]);
    pid_t started = -1;
    ASSERT_EQ(read(fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    ASSERT_GT(started, 0);
    // The start returns once the program's exec has begun, a moment before the exec closes the
    // close-on-exec descriptors: wait until "sleep" runs (two execs later) before asking.
    std::string comm;
    for (int i = 0; i < 500 && comm != "sleep"; ++i) {
        std::ifstream in("/proc/" + std::to_string(started) + "/comm");
        if (!std::getline(in, comm) || comm != "sleep") usleep(10000);
    }
    ASSERT_EQ(comm, "sleep") << "the started program never ran";
    InstanceLock next(dir_.path());
    EXPECT_TRUE(next.TryAcquire()) << "the started program inherited the lock";
    kill(started, SIGKILL);
}
