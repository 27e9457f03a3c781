#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"
#include "updater/MasterConvert.h"

namespace fs = std::filesystem;

namespace {

// A record of `length` bytes: the two codes, type letter at byte 13, and a marker at byte 66.
std::string Record(const std::string& code1, const std::string& code2, char type, std::size_t length)
{
    std::string r = code1 + code2 + " " + std::string(1, type);
    r.resize(length, '-');
    if (length > 66) r[66] = '#';
    return r;
}

}  // namespace

class MasterConvertTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        master = dataFolder() / "MASTER";
        fs::create_directories(master / "1");
        fs::create_directories(master / "21");
        ini = dataFolder() / "vesoro1.ini";
        WriteFileAtomic(ini, "[DIR]\r\nMASTER=MASTER\\\r\n");
    }
    fs::path master;
    fs::path ini;
};

TEST_F(MasterConvertTest, SizeRules)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Record("400400", "000107", 'A', 186), Record("400400", "000107", 'A', 186).erase(66, 1)},
        {Record("400400", "000107", 'A', 185), Record("400400", "000107", 'A', 185)},
        {Record("400400", "000111", 'A', 184), Record("400400", "000111", 'A', 184).erase(66, 1)},
        {Record("400401", "000107", 'A', 186), Record("400401", "000107", 'A', 186)},
        {Record("400400", "000108", 'A', 186), Record("400400", "000108", 'A', 186)},
        {Record("400400", "000107", 'A', 66), Record("400400", "000107", 'A', 66)},  // no byte 66
        {Record("400400", "000107", 'A', 67), Record("400400", "000107", 'A', 66)},
    };
    std::string scratch;
    for (const auto& [in, out] : cases) EXPECT_EQ(ConvertSizeLine(in, scratch), out) << in.size();
}

TEST_F(MasterConvertTest, TypeRules)
{
    std::string scratch;

    for (char c : {'A', 'B'}) EXPECT_EQ(ConvertTypeLine(Record("400400", "000107", c, 30), scratch), Record("400400", "000107", 'Z', 30));
    for (char c : {'C', 'Z', 'a'}) EXPECT_EQ(ConvertTypeLine(Record("400400", "000107", c, 30), scratch), Record("400400", "000107", c, 30));
    EXPECT_EQ(ConvertTypeLine("0123456789012", scratch), "0123456789012");  // shorter than 14 bytes
}

TEST_F(MasterConvertTest, FoldersConvertedThroughTempFileWithCrLfAndIdempotent)
{
    const std::string a = Record("400400", "000107", 'A', 186);
    const std::string b = Record("400400", "000111", 'B', 30);
    WriteFileAtomic(master / "1" / "zai001-3.mst", a + "\n" + b + "\r\n" + "short\n");
    WriteFileAtomic(master / "21" / "ZAI002-3.MST", b);  // no line end on the last line
    WriteFileAtomic(master / "1" / "zai001-2.mst", a + "\n");  // not a material file of the mask
    ASSERT_TRUE(ConvertMasterSizes(ini));
    ASSERT_TRUE(ConvertMasterTypes(ini));
    std::string a2 = a;
    a2.erase(66, 1);
    a2[13] = 'Z';
    std::string b2 = b;
    b2[13] = 'Z';
    const std::string first = a2 + "\r\n" + b2 + "\r\n" + "short\r\n";
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value(), first);
    EXPECT_EQ(ReadWholeFile(master / "21" / "ZAI002-3.MST").value(), b2 + "\r\n");
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-2.mst").value(), a + "\n");
    EXPECT_FALSE(fs::exists(master / "1" / "temp.mst"));
    // A second run changes nothing more.
    ASSERT_TRUE(ConvertMasterSizes(ini));
    ASSERT_TRUE(ConvertMasterTypes(ini));
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value(), first);
}

TEST_F(MasterConvertTest, FailedWriteLeavesTheOriginalAndStops)
{
    const std::string a = Record("400400", "000107", 'A', 186) + "\r\n";
    WriteFileAtomic(master / "1" / "zai001-3.mst", a);
    WriteFileAtomic(master / "21" / "zai001-3.mst", a);
    // The first file's new content cannot be written: it stays, the second folder is not touched.
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(ConvertMasterSizes(ini));
    ClearFileFaults();
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value(), a);
    EXPECT_EQ(ReadWholeFile(master / "21" / "zai001-3.mst").value(), a);
    EXPECT_EQ(FolderSnapshot(master / "1").size(), 1u);  // no temporary left
    // An empty folder converts nothing and succeeds.
    fs::remove(master / "1" / "zai001-3.mst");
    fs::remove(master / "21" / "zai001-3.mst");
    EXPECT_TRUE(ConvertMasterSizes(ini));
}

// Whatever stands in a material folder under the old temporary's name (a FIFO, which a blocking
// open would wait on for ever, or a link out) is left alone: the new content goes under a fresh
// name.
TEST_F(MasterConvertTest, ATemporaryOfTheOldNameIsNeitherOpenedNorReplaced)
{
    TempDir outside;
    const std::string a = Record("400400", "000107", 'A', 186);
    WriteFileAtomic(master / "1" / "zai001-3.mst", a + "\r\n");
    ASSERT_EQ(::mkfifo((master / "1" / "temp.mst").c_str(), 0600), 0);
    fs::create_symlink(outside.path() / "planted", master / "21" / "temp.mst");
    WriteFileAtomic(master / "21" / "zai001-3.mst", a + "\r\n");
    ASSERT_TRUE(ConvertMasterSizes(ini));
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value(), a.substr(0, 66) + a.substr(67) + "\r\n");
    EXPECT_EQ(ReadWholeFile(master / "21" / "zai001-3.mst").value(), a.substr(0, 66) + a.substr(67) + "\r\n");
    EXPECT_EQ(fs::status(master / "1" / "temp.mst").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

// The settings file's [DIR] MASTER is taken only below the install folder (the settings file's)
// or the data folder: a folder elsewhere, named outright or through a link, is not converted,
// and the conversion says it failed.
TEST_F(MasterConvertTest, AMasterFolderOutsideTheInstallAndDataFoldersIsRefused)
{
    TempDir outside;
    fs::create_directories(outside.path() / "1");
    const std::string a = Record("400400", "000107", 'A', 186) + "\r\n";
    WriteFileAtomic(outside.path() / "1" / "zai001-3.mst", a);
    ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "O", "fixed:" + outside.path().string()));
    fs::create_directory_symlink(outside.path(), dataFolder() / "LNK");
    for (const std::string& value : {outside.path().string() + "/", std::string("O:\\"), std::string("LNK\\")}) {
        WriteFileAtomic(ini, "[DIR]\r\nMASTER=" + value + "\r\n");
        EXPECT_FALSE(ConvertMasterSizes(ini)) << value;
        EXPECT_FALSE(ConvertMasterTypes(ini)) << value;
        EXPECT_EQ(ReadWholeFile(outside.path() / "1" / "zai001-3.mst").value(), a) << value;
    }
    // Inside the data folder, also written as a whole path, it is converted.
    WriteFileAtomic(master / "1" / "zai001-3.mst", a);
    WriteFileAtomic(ini, "[DIR]\r\nMASTER=" + master.string() + "/\r\n");
    EXPECT_TRUE(ConvertMasterTypes(ini));
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value()[13], 'Z');
}

TEST_F(MasterConvertTest, ListFilesMatchesTheMask)
{
    for (const char* n : {"zai001-3.mst", "ZAI999-3.MST", "zai01-3.mst", "zai0011-3.mst", "zai001-3.mst.bak"})
        WriteFileAtomic(master / "1" / n, "x");
    fs::create_directory(master / "1" / "zai123-3.mst");  // a folder
    EXPECT_EQ(ListFiles(master / "1", "zai??" "?-3.mst"), (std::vector<std::string>{"ZAI999-3.MST", "zai001-3.mst"}));
}
