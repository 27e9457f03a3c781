#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/FileIo.h"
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
    // temp.mst cannot be made in the first folder: the file stays, the second folder is not touched.
    fs::create_directory(master / "1" / "temp.mst");
    EXPECT_FALSE(ConvertMasterSizes(ini));
    EXPECT_EQ(ReadWholeFile(master / "1" / "zai001-3.mst").value(), a);
    EXPECT_EQ(ReadWholeFile(master / "21" / "zai001-3.mst").value(), a);
    // An empty folder converts nothing and succeeds.
    fs::remove(master / "1" / "temp.mst");
    fs::remove(master / "1" / "zai001-3.mst");
    fs::remove(master / "21" / "zai001-3.mst");
    EXPECT_TRUE(ConvertMasterSizes(ini));
}

TEST_F(MasterConvertTest, ListFilesMatchesTheMask)
{
    for (const char* n : {"zai001-3.mst", "ZAI999-3.MST", "zai01-3.mst", "zai0011-3.mst", "zai001-3.mst.bak"})
        WriteFileAtomic(master / "1" / n, "x");
    fs::create_directory(master / "1" / "zai123-3.mst");  // a folder
    EXPECT_EQ(ListFiles(master / "1", "zai??" "?-3.mst"), (std::vector<std::string>{"ZAI999-3.MST", "zai001-3.mst"}));
}
