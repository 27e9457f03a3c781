#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(JobFileNameTest, OnlyShortAlphanumericNamesPass)
{
    for (const char* ok : {"1UH419050703R", "a", "ABCDEFGHIJKLMNOP", "z09"}) EXPECT_TRUE(IsValidJobFileName(ok)) << ok;
    for (const char* bad : {"", "ABCDEFGHIJKLMNOPQ", "../x", "a.b", "a b", "見積", "a/b", "..", "a\\b", "-x"})
        EXPECT_FALSE(IsValidJobFileName(bad)) << bad;
    EXPECT_FALSE(IsValidJobFileName(std::string_view("ab\0c", 4)));
}
