#include <gtest/gtest.h>

#include "support/TestEnv.h"
#include "updater/LhaExtract.h"
#include "updater/LzhWriter.h"
#include "platform/FileIo.h"

namespace fs = std::filesystem;

class LhaExtractTest : public DataFolderTest {};

TEST_F(LhaExtractTest, ExtractsStoredEntriesIntoFoldersWithShiftJisNames)
{
    TempDir dir;
    const fs::path target = dir.path() / "out";
    fs::create_directory(target);
    // "音声\表.DAT": 表 is 0x95 0x5C, its trail byte a backslash that separates nothing.
    WriteLzh(dir.path() / "a.lzh", {{"PROG.DAT", "program"}, {"SUB\\\x89\xb9\x90\xba\\\x95\x5c.DAT", "voice"}});
    std::string message;
    ASSERT_TRUE(ExtractLzhArchive(dir.path() / "a.lzh", target, &message)) << message;
    EXPECT_EQ(ReadWholeFile(target / "PROG.DAT").value_or(""), "program");
    EXPECT_EQ(ReadWholeFile(target / "SUB" / "音声" / "表.DAT").value_or(""), "voice");
}

TEST_F(LhaExtractTest, HostileNamesRefuseTheWholeArchive)
{
    for (const char* name : {"../x", "/abs", "C:\\x", "C:x", "SUB\\..\\..\\x", "..", "\\abs"}) {
        TempDir dir;
        const fs::path target = dir.path() / "in" / "out";
        fs::create_directories(target);
        WriteLzh(dir.path() / "a.lzh", {{"FIRST.DAT", "first"}, {name, "evil"}});
        const auto before = FolderSnapshot(dir.path() / "in");
        std::string message;
        EXPECT_FALSE(ExtractLzhArchive(dir.path() / "a.lzh", target, &message)) << name;
        EXPECT_NE(message.find("外を指している"), std::string::npos) << name << ": " << message;
        EXPECT_EQ(FolderSnapshot(dir.path() / "in"), before) << name;
    }
}

// A folder of the target that is a link out (or a file) refuses the archive before any entry is
// written, the harmless ones before it included.
TEST_F(LhaExtractTest, AFolderOnTheWayThatIsALinkOrAFileRefusesTheWholeArchive)
{
    for (const char* name : {"LNK\\z.txt", "lnk\\SUB\\z.txt", "FILE\\z.txt"}) {
        TempDir dir;
        const fs::path target = dir.path() / "out";
        const fs::path outside = dir.path() / "outside";
        fs::create_directories(target);
        fs::create_directories(outside);
        fs::create_directory_symlink(outside, target / "LNK");
        WriteFileAtomic(target / "FILE", "a file");
        WriteLzh(dir.path() / "a.lzh", {{"FIRST.DAT", "first"}, {name, "evil"}});
        const auto before = FolderSnapshot(target);
        std::string message;
        EXPECT_FALSE(ExtractLzhArchive(dir.path() / "a.lzh", target, &message)) << name;
        EXPECT_NE(message.find("フォルダではない"), std::string::npos) << name << ": " << message;
        EXPECT_EQ(FolderSnapshot(target), before) << name;
        EXPECT_TRUE(fs::is_empty(outside)) << name;
    }
}

TEST_F(LhaExtractTest, ReplacesTheFileOfTheSameNameInAnotherCase)
{
    TempDir dir;
    const fs::path target = dir.path() / "out";
    fs::create_directories(target / "Sub");
    WriteFileAtomic(target / "VERSION.TXT", "old");
    WriteFileAtomic(target / "Sub" / "A.DAT", "old");
    WriteLzh(dir.path() / "a.lzh", {{"version.txt", "new"}, {"SUB\\a.dat", "new"}});
    std::string message;
    ASSERT_TRUE(ExtractLzhArchive(dir.path() / "a.lzh", target, &message)) << message;
    EXPECT_EQ(ReadWholeFile(target / "VERSION.TXT").value_or(""), "new");
    EXPECT_EQ(ReadWholeFile(target / "Sub" / "A.DAT").value_or(""), "new");
    EXPECT_EQ(FolderSnapshot(target).size(), 3u);
}
