/*
 * Runs the data folder check against real directories and permissions, and judges it by its return
 * value and the message it shows. The environment variable points the check at the folder under
 * test. Because root is not held back by permission bits, the write tests run the check in a
 * forked child that gives up root and sends its message to the parent through a pipe. A snapshot
 * before and after shows whether the check changed the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "shell/DataFolderCheck.h"
#include "support/TestEnv.h"

namespace {

class DataFolderCheckTest : public DataFolderTest {};

TEST_F(DataFolderCheckTest, AFreshFolderIsMadeAndAnUnmakeableOneIsSaid)
{
    const auto fresh = dataFolder() / "office" / "hobarumitse";
    setenv("HOBARUMITSE_HOME", fresh.c_str(), 1);
    EXPECT_TRUE(CheckDataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    EXPECT_TRUE(messages.Messages().empty());

    // A plain file in the middle of the path makes creating the folder fail for root as well, so
    // this case needs no child process.
    std::ofstream(dataFolder() / "file") << "x";
    setenv("HOBARUMITSE_HOME", (dataFolder() / "file" / "hobarumitse").c_str(), 1);
    EXPECT_FALSE(CheckDataFolder());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // rfind from position 0 giving 0 means the text starts with this; what follows the first
    // sentence is left open.
    EXPECT_EQ(messages.Messages()[0].text.rfind("データフォルダー「" + (dataFolder() / "file" / "hobarumitse").string() +
                                                 "」を作成できません。", 0),
              0u);
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
}

// Runs the check in a child process as a user who is not root (root writes everything), and
// returns the one message it showed ("" when it passed, "?" when it showed another count).
std::string CheckAsOrdinaryUser(const std::filesystem::path& home)
{
    // After the fork the child has its own copy of memory, so a message recorded there reaches the
    // parent only through this pipe.
    int fds[2];
    if (pipe(fds) != 0) return "pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Groups are dropped before the user: once setuid has given up root, the process may no
        // longer change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        setenv("HOBARUMITSE_HOME", home.c_str(), 1);
        RecordingMessageService recorder;
        ScopedMessageService scope(&recorder);
        const bool ok = CheckDataFolder();
        const std::string text = ok ? "" : recorder.Messages().size() == 1 ? recorder.Messages()[0].text : "?";
        (void)!write(fds[1], text.data(), text.size());
        // _exit ends the child at once, without running exit handlers or flushing output buffers
        // copied from the parent.
        _exit(ok ? 0 : 1);
    }
    // The parent's write end must be closed, or read would never report the end and the loop would
    // hang. Reading comes before waitpid so that a child blocked on a full pipe is not waited for.
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    return text;
}

TEST_F(DataFolderCheckTest, AFolderThisUserCannotWriteIsSaidAndLeftAsItWas)
{
    using std::filesystem::perms;
    // Another user's folder as root sees it (the child drops to an ordinary user), or this
    // user's folder made read-only.
    const bool root = geteuid() == 0;
    // Both files are made while the folders can still be written.
    std::ofstream(dataFolder() / "背景.inf") << "x";
    std::ofstream(Folders::Master() / "単位表.mas") << "x";
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    std::filesystem::permissions(dataFolder(), readOnly);
    if (root) std::filesystem::permissions(Folders::Master(), readOnly);
    // Taken after the permissions were changed, so a difference later can only come from the
    // check.
    const auto before = FolderSnapshot(dataFolder());

    const std::string text = CheckAsOrdinaryUser(dataFolder());
    EXPECT_EQ(text, "データフォルダー「" + dataFolder().string() +
                        "」に書き込めません。\n"
                        "書き込めるようにしてから、もう一度起動してください。\n"
                        "別のフォルダーを使うときは、環境変数 HOBARUMITSE_HOME にそのフォルダーを指定してください。");
    EXPECT_EQ(FolderSnapshot(dataFolder()), before);

    // A writable folder with one file in it that cannot be written: the file is named.
    std::filesystem::permissions(dataFolder(), perms::owner_all | perms::others_all);
    std::filesystem::permissions(Folders::Master(), perms::owner_all | perms::others_all);
    std::filesystem::permissions(Folders::Master() / "単位表.mas", perms::owner_read | perms::others_read);
    if (root) {
        // The child of a root run counts as others here, so it needs their bits on the folders and
        // on the background file. The units file gets none and stays read-only.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dataFolder()))
            if (e.is_directory()) std::filesystem::permissions(e.path(), perms::others_all, std::filesystem::perm_options::add);
        std::filesystem::permissions(dataFolder() / "背景.inf", perms::others_all, std::filesystem::perm_options::add);
    }
    EXPECT_NE(CheckAsOrdinaryUser(dataFolder()).find("書き込めないもの: " + (Folders::Master() / "単位表.mas").string()),
              std::string::npos);
    std::filesystem::permissions(dataFolder(), perms::owner_all);
}

}  // namespace
