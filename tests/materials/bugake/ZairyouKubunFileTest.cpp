/*
 * Checks how the chosen table kind and division are stored as a file in the data folder: the exact
 * bytes written, the values read back, and the contents that fall back to kind 0, division 0. Two
 * raw byte helpers go around the reader and the writer, so each is held against known bytes and
 * not merely against the other. The display names are checked at the edges of their number ranges.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "materials/bugake/ZairyouKubunFile.h"
#include "support/TestEnv.h"

namespace {

class ZairyouKubunFileTest : public DataFolderTest {
protected:
    void Plant(const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the next read.
        std::ofstream(ZairyouKubunFilePath(), std::ios::binary) << bytes;
    }
    static std::string Bytes()
    {
        std::ifstream in(ZairyouKubunFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(ZairyouKubunFileTest, WritesKindThenDivisionAsTwoLittleEndianInts)
{
    ASSERT_TRUE(WriteZairyouKubunFile({2, 4}));
    EXPECT_EQ(BytesToHex(Bytes()), BytesToHex(HexToBytes("02000000 04000000")));
    EXPECT_EQ(ZairyouKubunFilePath(), dataFolder() / "材料区分.INF");
    const ZairyouKubunChoice back = ReadZairyouKubunFile();
    EXPECT_EQ(back.tableKind, 2);
    EXPECT_EQ(back.division, 4);
}

TEST_F(ZairyouKubunFileTest, MissingShortOrOutOfRangeFilesGiveTheStandardTable)
{
    struct Case {
        const char* hex;  // nullptr: no file
        int kind, division;
    };
    const Case cases[] = {
        {nullptr, 0, 0},
        {"01000000 0300", 0, 0},            // short
        {"05000000 01000000", 0, 0},        // no such table
        {"ffffffff 01000000", 0, 0},        // negative kind
        {"01000000 07000000", 0, 0},        // no such division
        {"03000000 00000000", 3, 0},        // 旧ネカ stays even without its table file
        {"04000000 06000000 ffff", 4, 6},   // longer files are read by their first 8 bytes
    };
    for (const Case& c : cases) {
        // Removed before each case, so the nullptr row really meets a missing file and nothing of
        // the previous row is left.
        std::filesystem::remove(ZairyouKubunFilePath());
        if (c.hex) Plant(HexToBytes(c.hex));
        const ZairyouKubunChoice got = ReadZairyouKubunFile();
        EXPECT_EQ(got.tableKind, c.kind) << (c.hex ? c.hex : "missing");
        EXPECT_EQ(got.division, c.division) << (c.hex ? c.hex : "missing");
    }
}

TEST_F(ZairyouKubunFileTest, NamesOfTablesAndDivisions)
{
    EXPECT_EQ(ZairyouTableName(0), "標準");
    EXPECT_EQ(ZairyouTableName(3), "旧ネカ");
    EXPECT_EQ(ZairyouTableName(4), "複合単価");
    EXPECT_EQ(ZairyouTableName(5), "");
    EXPECT_EQ(ZairyouKubunName(0), "");
    EXPECT_EQ(ZairyouKubunName(1), "電気設備");
    EXPECT_EQ(ZairyouKubunName(6), "その他");
    EXPECT_EQ(ZairyouKubunName(7), "");
}

}  // namespace
