#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/InstanceLock.h"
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
    setenv("XDG_RUNTIME_DIR", (dir_.path() / "gone").c_str(), 1);
    EXPECT_EQ(InstanceLock::Folder(), std::filesystem::temp_directory_path());
}
