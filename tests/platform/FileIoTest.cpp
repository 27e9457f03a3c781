#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "support/TestEnv.h"

TEST(FileIoTest, WholeFileReplacedAtomicallyKeepingItsMode)
{
    TempDir dir;
    const auto path = dir.path() / Utf8Path("見積.dat");
    ASSERT_TRUE(WriteFileAtomic(path, std::string_view("first version")));
    EXPECT_EQ(ReadWholeFile(path), "first version");
    chmod(path.c_str(), 0640);
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(WriteFileAtomic(path, binary));
    EXPECT_EQ(ReadWholeFile(path), binary);
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(FileIoTest, FailedWritesLeaveTheOldFileAndSayWhy)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir.path() / "no folder" / "x.dat", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    // The target is a folder: the rename fails, the folder is untouched.
    std::filesystem::create_directory(dir.path() / "sub");
    EXPECT_FALSE(WriteFileAtomic(dir.path() / "sub", std::string_view("x"), &error));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "sub"));
    EXPECT_FALSE(ReadWholeFile(dir.path() / "missing"));
}

// Whole-file reads take only regular files up to their use's limit; a FIFO (nobody writing) and
// a device answer at once instead of blocking or reading without end.
TEST(FileIoTest, WholeFileReadsRefuseWhatIsNotAFileOrTooLarge)
{
    TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "ten", std::string_view("0123456789")));
    std::filesystem::create_symlink(dir.path() / "ten", dir.path() / "link");
    struct Case {
        std::filesystem::path path;
        std::size_t limit;
        ReadResult result;
    } cases[] = {
        {dir.path() / "ten", 10, ReadResult::Ok},
        {dir.path() / "link", 10, ReadResult::Ok},  // reading may follow a link
        {dir.path() / "ten", 9, ReadResult::TooLarge},
        {dir.path() / "none", 10, ReadResult::Missing},
        {dir.path(), 10, ReadResult::NotAFile},
        {fifo, 10, ReadResult::NotAFile},
        {"/dev/zero", kSettingsFileLimit, ReadResult::NotAFile},
        // Longer than its length says, as a file that grows while it is read.
        {"/proc/self/status", 1 << 16, ReadResult::Ok},
        {"/proc/self/status", 5, ReadResult::TooLarge},
    };
    for (const Case& c : cases) {
        ReadResult result = ReadResult::Failed;
        auto content = ReadWholeFile(c.path, c.limit, &result);
        EXPECT_EQ(result, c.result) << c.path;
        EXPECT_EQ(content.has_value(), c.result == ReadResult::Ok) << c.path;
    }
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 1 << 16).value_or("").rfind("Name:", 0), 0u);
}

// Temporaries of killed saves are removed by the next save into the folder in a new process; one
// that a live save holds, and files of other shapes, stay.
TEST(FileIoTest, StaleTemporariesAreRemovedLiveOnesKept)
{
    TempDir dir;
    const auto stale = dir.path() / ".a.dat.tmpAbC123";
    const auto live = dir.path() / ".b.dat.tmpXyZ789";
    const auto other = dir.path() / ".c.dat.tmp";
    for (const auto& p : {stale, live, other}) ASSERT_TRUE(WriteFileAtomic(p, std::string_view("x")));
    int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    RemoveStaleTemporaries(dir.path());
    ::close(held);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// A link standing where a file is written is replaced, never written through.
TEST(FileIoTest, WholeFileWritesReplaceALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "target", std::string_view("kept")));
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "f");
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "g");
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "f", std::string_view("new")));
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "g", std::string_view("new")));
    EXPECT_EQ(ReadWholeFile(dir.path() / "target"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "f"));
    EXPECT_EQ(ReadWholeFile(dir.path() / "f"), "new");
}

TEST(JobFileNameTest, OnlyShortAlphanumericNamesPass)
{
    for (const char* ok : {"1UH419050703R", "a", "ABCDEFGHIJKLMNOP", "z09"}) EXPECT_TRUE(IsValidJobFileName(ok)) << ok;
    for (const char* bad : {"", "ABCDEFGHIJKLMNOPQ", "../x", "a.b", "a b", "見積", "a/b", "..", "a\\b", "-x"})
        EXPECT_FALSE(IsValidJobFileName(bad)) << bad;
    EXPECT_FALSE(IsValidJobFileName(std::string_view("ab\0c", 4)));
}
