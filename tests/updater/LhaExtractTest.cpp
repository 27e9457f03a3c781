#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TestEnv.h"
#include "platform/FileIo.h"
#include "updater/LhaExtract.h"
#include "updater/LzhWriter.h"
#include "updater/UpdateStage.h"

namespace fs = std::filesystem;

namespace {

// An archive read through into a staging folder of the target, then put in place.
bool ExtractLzhArchive(const fs::path& archive, const fs::path& target, std::string* message)
{
    CUpdateStage stage;
    stage.AddRoot(target, target / ".update-stage");
    return stage.StageArchive(archive, target, message) && stage.Install(message);
}

}  // namespace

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
    for (const std::string& name : {std::string("../x"), std::string("/abs"), std::string("C:\\x"), std::string("C:x"),
                                    std::string("SUB\\..\\..\\x"), std::string(".."), std::string("\\abs"),
                                    // a separator or a NUL after a lead byte
                                    std::string("\x81/..\x81/x"), std::string("A\x81\0B", 4)}) {
        TempDir dir;
        const fs::path target = dir.path() / "in" / "out";
        fs::create_directories(target);
        WriteLzh(dir.path() / "a.lzh", {{"FIRST.DAT", "first"}, {name, "evil"}});
        const auto before = FolderSnapshot(dir.path() / "in");
        std::string message;
        EXPECT_FALSE(ExtractLzhArchive(dir.path() / "a.lzh", target, &message)) << BytesToHex(name);
        EXPECT_NE(message.find("外を指している"), std::string::npos) << BytesToHex(name) << ": " << message;
        EXPECT_EQ(FolderSnapshot(dir.path() / "in"), before) << BytesToHex(name);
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

// Entries are limited by the room left on the disk: one entry larger than it, or all of them
// together, refuse the archive before any of its data is read.
TEST_F(LhaExtractTest, AnArchiveLargerThanTheRoomLeftIsRefusedWhole)
{
    TempDir dir;
    const fs::path target = dir.path() / "out";
    fs::create_directory(target);
    WriteLzh(dir.path() / "one.lzh", {{"SMALL.DAT", "s"}, {"HUGE.DAT", "h", false, 4000}});
    WriteLzh(dir.path() / "all.lzh", {{"F.DAT", std::string(600, 'f')}, {"G.DAT", std::string(600, 'g')}});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"one.lzh", "one.lzh の「HUGE.DAT」は展開するとディスクの空きを超えるため、この書庫は展開しません。"},
        {"all.lzh", "all.lzh は展開するとディスクの空きを超えるため、この書庫は展開しません。"},
    };
    for (const auto& [archive, expected] : cases) {
        CUpdateStage stage;
        stage.AddRoot(target, target / ".update-stage");
        stage.LimitSpace(1000);
        std::string message;
        EXPECT_FALSE(stage.StageArchive(dir.path() / archive, target, &message));
        EXPECT_EQ(message, expected);
        EXPECT_TRUE(fs::is_empty(target)) << archive;
    }
}

// An entry whose packed size runs far beyond the end of the file (a damaged or cut-off archive)
// refuses the archive at once, the entries before it included; passing over the missing data
// must not take as long as the size claims. Run in a child that an alarm ends.
TEST_F(LhaExtractTest, AnEntryThatRunsPastTheEndRefusesTheArchiveAtOnce)
{
    TempDir dir;
    const fs::path target = dir.path() / "out";
    fs::create_directory(target);
    std::string bytes = LzhArchiveBytes({{"A.DAT", "a"}, {"B.DAT", "b"}, {"C.DAT", "c"}});
    const std::size_t second = 2 + 20 + 5 + 2 + 1;  // after the first header (its name and CRC) and its data
    ASSERT_EQ(bytes.substr(second + 2, 5), "-lh0-");
    bytes.replace(second + 7, 4, "\xf0\xff\xff\xff");  // its packed size, and the header's checksum to match
    unsigned sum = 0;
    for (std::size_t i = second + 2; i < second + 2 + static_cast<unsigned char>(bytes[second]); ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    bytes[second + 1] = static_cast<char>(sum & 0xFF);
    WriteFileAtomic(dir.path() / "cut.lzh", bytes);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        std::string message;
        const bool extracted = ExtractLzhArchive(dir.path() / "cut.lzh", target, &message);
        ::_exit(!extracted && message == "cut.lzh は LHA 書庫ではないか、壊れています。" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fs::is_empty(target));
}

// A header whose checksum is wrong in the middle of an archive is damage, not the archive's end:
// the entries before it are not installed as if they were all.
TEST_F(LhaExtractTest, ADamagedHeaderInTheMiddleRefusesTheArchive)
{
    TempDir dir;
    const fs::path target = dir.path() / "out";
    fs::create_directory(target);
    std::string bytes = LzhArchiveBytes({{"A.DAT", "a"}, {"B.DAT", "b"}, {"C.DAT", "c"}});
    const std::size_t second = 2 + 20 + 5 + 2 + 1;
    ASSERT_EQ(bytes.substr(second + 2, 5), "-lh0-");
    bytes[second + 1] = static_cast<char>(bytes[second + 1] ^ 0x5A);
    WriteFileAtomic(dir.path() / "bad.lzh", bytes);
    std::string message;
    EXPECT_FALSE(ExtractLzhArchive(dir.path() / "bad.lzh", target, &message));
    EXPECT_EQ(message, "bad.lzh は LHA 書庫ではないか、壊れています。");
    EXPECT_TRUE(fs::is_empty(target));
}
