#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
#include "platform/Spawn.h"
#include "support/TestEnv.h"

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old) saved_ = old;
        hadOld_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    auto first = std::make_unique<InstanceLock>();
    EXPECT_EQ(first->FilePath(), dir_.path() / "HOBARUMITSE_MUTEX");
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->TryAcquire());  // holding it already

    InstanceLock second;
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Held());

    first.reset();  // released on destruction
    EXPECT_TRUE(second.TryAcquire());
}

TEST_F(InstanceLockTest, AnotherProcessCannotTakeAHeldLock)
{
    InstanceLock lock;
    ASSERT_TRUE(lock.TryAcquire());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstanceLock other;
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
        InstanceLock other;
        _exit(other.TryAcquire() ? 0 : 1);
    }
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_EQ(WEXITSTATUS(ws), 0) << "the lock stayed taken after release";
}

TEST_F(InstanceLockTest, FallsBackToTheTemporaryFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceLock::Folder(), std::filesystem::temp_directory_path());
    // The temporary folder is shared by all users: each user locks a file of their own, so a
    // lock file another user left there (readable by them alone) never keeps this user out.
    EXPECT_EQ(InstanceLock().FilePath(),
              std::filesystem::temp_directory_path() / ("HOBARUMITSE_MUTEX-" + std::to_string(getuid())));
    setenv("XDG_RUNTIME_DIR", (dir_.path() / "gone").c_str(), 1);
    EXPECT_EQ(InstanceLock::Folder(), std::filesystem::temp_directory_path());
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
        auto* lock = new InstanceLock;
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
    InstanceLock next;
    EXPECT_TRUE(next.TryAcquire()) << "the started program inherited the lock";
    kill(started, SIGKILL);
}
