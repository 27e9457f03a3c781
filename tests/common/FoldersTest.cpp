#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "support/AsOrdinaryUser.h"
#include "support/Environment.h"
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
    if (WEXITSTATUS(ws) == 2) HB_SKIP_OUTSIDE_CI("no private mount namespace here");
    EXPECT_EQ(WEXITSTATUS(ws), 0) << "the program folder became another folder";
}

TEST(FoldersTest, DataFolderComesFromTheEnvironmentNeverFromTheProgram)
{
    const auto cwd = std::filesystem::current_path();
    const struct {
        const char* home;  // $HOBARUMITSE_HOME
        const char* xdg;   // $XDG_DATA_HOME
        std::filesystem::path expected;
    } cases[] = {
        {"/srv/office", "/xdg", "/srv/office"},
        {"office", nullptr, cwd / "office"},  // relative: from the folder the program started in
        {"", "/xdg", "/xdg/hobarumitse"},
        {nullptr, "/xdg", "/xdg/hobarumitse"},
        {nullptr, "relative/xdg", "/home/u/.local/share/hobarumitse"},  // ignored, as the base-directory rules ask
        {nullptr, nullptr, "/home/u/.local/share/hobarumitse"},
    };
    ScopedEnv home("HOME", "/home/u");
    TempDir build;
    for (const auto& c : cases) {
        ScopedEnv h("HOBARUMITSE_HOME", c.home);
        ScopedEnv x("XDG_DATA_HOME", c.xdg);
        // Wherever the program runs from (a build folder that is later deleted), the data stays.
        Folders::SetProgramFolder(build.path());
        EXPECT_EQ(Folders::Home(), c.expected) << (c.home ? c.home : "-") << " " << (c.xdg ? c.xdg : "-");
        EXPECT_EQ(Folders::Master(), c.expected / "MASTER");
    }
    Folders::SetProgramFolder({});
}

TEST(FoldersTest, AFreshDataFolderGetsTheNineFoldersAndOutlivesTheBuild)
{
    TempDir base;
    const auto home = base.path() / "new" / "hobarumitse";
    ScopedEnv h("HOBARUMITSE_HOME", home.c_str());
    {
        // A build folder with the program in it, deleted after the first run.
        TempDir build;
        Folders::SetProgramFolder(build.path());
        ASSERT_TRUE(Folders::CreateHome());
        Folders::CreateWorkFolders();
        std::ofstream(Folders::Mitsumori() / "0000000000001.HED") << "job";
        EXPECT_TRUE(std::filesystem::is_empty(build.path()));
    }
    struct stat st {};
    ASSERT_EQ(stat(home.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // the business is the user's alone
    TempDir rebuilt;
    Folders::SetProgramFolder(rebuilt.path());
    std::ifstream job(Folders::Mitsumori() / "0000000000001.HED");
    std::string text;
    job >> text;
    EXPECT_EQ(text, "job");
    EXPECT_TRUE(Folders::CreateHome());  // an existing folder is kept as it is
    Folders::SetProgramFolder({});

    // A file where the folder should be is no data folder.
    ScopedEnv f("HOBARUMITSE_HOME", (Folders::Mitsumori() / "0000000000001.HED").c_str());
    EXPECT_FALSE(Folders::CreateHome());
}

TEST(FoldersTest, NineFoldersAreCreatedInTheDataFolder)
{
    TempDir root;
    ScopedEnv h("HOBARUMITSE_HOME", root.path().c_str());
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
}

TEST(FoldersTest, FirstUnwritableNamesWhatCannotBeWritten)
{
    HB_RUN_AS_ORDINARY_USER();  // root writes everything
    TempDir root;
    ScopedEnv h("HOBARUMITSE_HOME", root.path().c_str());
    Folders::CreateWorkFolders();
    std::ofstream(root.path() / "背景.inf") << "x";
    std::ofstream(Folders::Master() / "単位表.mas") << "x";
    std::filesystem::create_directories(Folders::Zumen() / "a" / "b");
    EXPECT_EQ(Folders::FirstUnwritable(), std::nullopt);
    using std::filesystem::perms;
    const struct {
        std::filesystem::path path;
        perms mode;
    } cases[] = {
        {Folders::Master() / "単位表.mas", perms::owner_read},
        {root.path() / "背景.inf", perms::owner_read},
        {Folders::Mitsumori(), perms::owner_read | perms::owner_exec},
        {root.path(), perms::owner_read | perms::owner_exec},
    };
    for (const auto& c : cases) {
        const auto old = std::filesystem::status(c.path).permissions();
        std::filesystem::permissions(c.path, c.mode);
        EXPECT_EQ(Folders::FirstUnwritable(), c.path);
        std::filesystem::permissions(c.path, old);
    }
    // A document is not visited at start (a large data folder holds tens of thousands): its own
    // save reports it.
    std::ofstream(Folders::Mitsumori() / "J0001.KJH") << "x";
    std::filesystem::permissions(Folders::Mitsumori() / "J0001.KJH", perms::owner_read);
    EXPECT_EQ(Folders::FirstUnwritable(), std::nullopt);
    // Deeper than the nine folders' own entries is the user's own business.
    std::filesystem::permissions(Folders::Zumen() / "a" / "b", perms::owner_read | perms::owner_exec);
    EXPECT_EQ(Folders::FirstUnwritable(), std::nullopt);
    std::filesystem::permissions(Folders::Zumen() / "a" / "b", perms::owner_all);
}
