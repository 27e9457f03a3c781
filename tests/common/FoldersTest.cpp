#include <gtest/gtest.h>

#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "support/TestEnv.h"

TEST(FoldersTest, ProgramFolderIsTheExecutablesOwn)
{
    Folders::SetProgramFolder({});
    TempDir elsewhere;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    EXPECT_EQ(Folders::Program(), std::filesystem::path(exe).parent_path());
    EXPECT_NE(Folders::Program(), elsewhere.path());
    std::filesystem::current_path(before);
    Folders::SetProgramFolder({});
}

TEST(FoldersTest, WithoutProcTheFolderIsStillTheExecutablesNotTheCurrentOne)
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    const std::filesystem::path expected = std::filesystem::path(exe).parent_path();
    TempDir elsewhere;
    // A child hides /proc in a mount namespace of its own, moves to another folder, then asks.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || chdir(elsewhere.path().c_str()) != 0)
            _exit(2);
        Folders::SetProgramFolder({});
        _exit(Folders::Program() == expected ? 0 : 1);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws));
    if (WEXITSTATUS(ws) == 2) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(ws), 0) << "the program folder became another folder";
}

TEST(FoldersTest, NineFoldersAreCreatedBesideTheProgram)
{
    TempDir root;
    Folders::SetProgramFolder(root.path());
    // One of them exists already as a file: it is passed over and the rest are made.
    std::filesystem::create_directory(root.path() / "DATA");
    { std::ofstream(root.path() / "WORK") << "x"; }
    Folders::CreateWorkFolders();
    const std::pair<std::filesystem::path, const char*> folders[] = {
        {Folders::Data(), "DATA"},
        {Folders::Mitsumori(), "DATA/見積"},
        {Folders::Seikyuu(), "DATA/請求"},
        {Folders::Master(), "MASTER"},
        {Folders::Tanpatu(), "TANPATU"},
        {Folders::TanpatuMitsumori(), "TANPATU/見積"},
        {Folders::TanpatuSeikyuu(), "TANPATU/請求"},
        {Folders::Zumen(), "図面"},
    };
    for (const auto& [path, rel] : folders) {
        EXPECT_EQ(path, root.path() / rel);
        EXPECT_TRUE(std::filesystem::is_directory(path)) << rel;
    }
    EXPECT_EQ(Folders::Work(), root.path() / "WORK");
    EXPECT_TRUE(std::filesystem::is_regular_file(Folders::Work()));
    Folders::SetProgramFolder({});
}
