/*
 * Checks how three fixed-length settings lists for composite materials are stored and reloaded,
 * and how their codes turn into texts. The file tests run Load into an array, then Save, then
 * compare the raw bytes on disk, so a changed record layout, byte order or default shows up as a
 * hex difference. Records of 82, 86 and 41 bytes stand end to end with no header, numbers are
 * little-endian, and rates count in units of 1/10000. Other tests plant damaged files or a write
 * fault first. The final test looks up names and touches no file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "materials/composite/FukugouSetteiFiles.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// The length is passed explicitly because a plain literal of NUL characters would end at the first
// one.
std::string Zeros(std::size_t n) { return std::string(n, '\0'); }
std::string ReadAll(const std::filesystem::path& p) { return ReadWholeFile(p).value_or("<none>"); }
// Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
// statement, so the file is complete before the next Load reads it.
void WriteRaw(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

class FukugouSetteiFilesTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        // Faults go first, so that one left over from a failed test cannot disturb the base
        // class's cleanup or a later test.
        ClearFileFaults();
        DataFolderTest::TearDown();
    }
};

TEST_F(FukugouSetteiFilesTest, DefaultsAreWrittenByteForByte)
{
    FuzokuZatsuzaiRec fuzoku[kFuzokuZatsuzaiEntries];
    // Nothing has been saved yet, so Load supplies the built-in defaults. Save then writes the
    // unused entries too: 50 records of 82 bytes make 4100.
    CFuzokuZatsuzaiFile().Load(fuzoku, kFuzokuZatsuzaiEntries);
    ASSERT_EQ(CFuzokuZatsuzaiFile().Save(fuzoku, kFuzokuZatsuzaiEntries), 1);
    const std::string f = ReadAll(CFuzokuZatsuzaiFile::Path());
    ASSERT_EQ(f.size(), 4100u);
    // Line 1: "付属品", "材料単価×0.1", rate 0.1, method 1004.
    EXPECT_EQ(BytesToHex(f.substr(0, 82)),
              BytesToHex(HexToBytes("95 74 91 ae 95 69") + Zeros(27) +
                         HexToBytes("8d de 97 bf 92 50 89 bf 81 7e 30 2e 31") + Zeros(24) +
                         HexToBytes("e8 03 00 00 00 00 00 00  ec 03 00 00")));
    // Line 5 is 雑材料 with method 1002; lines 6 to 50 are empty (method 0).
    EXPECT_EQ(BytesToHex(f.substr(4 * 82 + 70, 12)), BytesToHex(HexToBytes("64 00 00 00 00 00 00 00 ea 03 00 00")));
    // The method is at offset 78 of a record, behind 33 bytes of name, 37 of the second text and 8
    // of rate.
    for (int i = 5; i < 50; ++i) EXPECT_EQ(GetInt32(f.data() + i * 82 + 78), 0) << i;

    FukugouSonotaRec sonota[kFukugouSonotaEntries];
    CFukugouSonotaFile().Load(sonota, kFukugouSonotaEntries);
    ASSERT_EQ(CFukugouSonotaFile().Save(sonota, kFukugouSonotaEntries), 1);
    const std::string s = ReadAll(CFukugouSonotaFile::Path());
    // These records have the same first 82 bytes as the previous list plus a 4-byte kind at offset
    // 82, so 50 of them take 4300 bytes. The rate bytes 20 03 below read as 800, which is 0.08.
    ASSERT_EQ(s.size(), 4300u);
    // Line 1 はつり補修: rate 0.08, method 1003, kind 2002; line 7: rate 0.12, 1006, 2001.
    EXPECT_EQ(BytesToHex(s.substr(70, 16)), BytesToHex(HexToBytes("20 03 00 00 00 00 00 00 eb 03 00 00 d2 07 00 00")));
    EXPECT_EQ(BytesToHex(s.substr(6 * 86 + 70, 16)),
              BytesToHex(HexToBytes("b0 04 00 00 00 00 00 00 ee 03 00 00 d1 07 00 00")));
    EXPECT_EQ(GetInt32(s.data() + 7 * 86 + 78), 0);

    FukugouGoukeiRec goukei[kFukugouGoukeiEntries];
    CFukugouGoukeiFile().Load(goukei, kFukugouGoukeiEntries);
    ASSERT_EQ(CFukugouGoukeiFile().Save(goukei, kFukugouGoukeiEntries), 1);
    const std::string g = ReadAll(CFukugouGoukeiFile::Path());
    ASSERT_EQ(g.size(), 820u);
    // Line 1 "計" 1009 / 3001; line 6 "計" 1009 / 3006; line 7 "材料費計" 1010 / 3001.
    EXPECT_EQ(BytesToHex(g.substr(0, 41)), BytesToHex(HexToBytes("8c 76") + Zeros(31) + HexToBytes("f1 03 00 00 b9 0b 00 00")));
    EXPECT_EQ(BytesToHex(g.substr(5 * 41 + 33, 8)), BytesToHex(HexToBytes("f1 03 00 00 be 0b 00 00")));
    EXPECT_EQ(BytesToHex(g.substr(6 * 41, 41)),
              BytesToHex(HexToBytes("8d de 97 bf 94 ef 8c 76") + Zeros(25) + HexToBytes("f2 03 00 00 b9 0b 00 00")));
    // A record here is a 33-byte name, the method at 33 and the rounding code at 37. Index 8 is
    // the first empty one, after eight defaults.
    EXPECT_EQ(GetInt32(g.data() + 8 * 41 + 33), 0);
}

TEST_F(FukugouSetteiFilesTest, EditedListIsWrittenWholeAndReadBack)
{
    FukugouGoukeiRec goukei[kFukugouGoukeiEntries];
    CFukugouGoukeiFile().Load(goukei, kFukugouGoukeiEntries);
    // An emptied line is saved in place as 41 zero bytes. The lines after it do not move up.
    goukei[1] = FukugouGoukeiRec{};  // line 2 emptied
    // Index 19 is the last record, bytes 779 to 819, so this edit also proves that the list is
    // written to its end.
    CopySjisField(goukei[19].name, "END");
    goukei[19].method = 1010;
    goukei[19].rounding = 3004;
    ASSERT_EQ(CFukugouGoukeiFile().Save(goukei, kFukugouGoukeiEntries), 1);
    const std::string g = ReadAll(CFukugouGoukeiFile::Path());
    EXPECT_EQ(BytesToHex(g.substr(41, 41)), BytesToHex(Zeros(41)));
    EXPECT_EQ(BytesToHex(g.substr(19 * 41, 41)), BytesToHex("END" + Zeros(30) + HexToBytes("f2 03 00 00 bc 0b 00 00")));

    FukugouGoukeiRec again[kFukugouGoukeiEntries];
    CFukugouGoukeiFile().Load(again, kFukugouGoukeiEntries);
    EXPECT_EQ(Val(again[1].method), 0);
    EXPECT_EQ(Val(again[19].rounding), 3004);
    EXPECT_STREQ(again[19].name, "END");
}

// Load: the defaults only when nothing whole can be read; whatever is read is the list.
TEST_F(FukugouSetteiFilesTest, LoadRuleForMissingPartialAndEmptyFiles)
{
    FukugouGoukeiRec g[kFukugouGoukeiEntries];
    std::memset(static_cast<void*>(g), 0x55, sizeof g);  // stale methods must be cleared

    // No file: the eight defaults, the rest empty.
    CFukugouGoukeiFile().Load(g, kFukugouGoukeiEntries);
    EXPECT_EQ(Val(g[7].method), 1009);
    for (int i = 8; i < 20; ++i) EXPECT_EQ(Val(g[i].method), 0) << i;

    // Three whole records and a partial fourth: three items, seventeen empty, no defaults.
    std::string three;
    // Each record is 1 + 32 + 4 + 4 = 41 bytes, with method 1010 and rounding 3002. With the three
    // stray bytes added below, the file is 126 bytes long and 126 / 41 leaves three whole records.
    for (int i = 0; i < 3; ++i)
        three += "X" + Zeros(32) + HexToBytes("f2 03 00 00 ba 0b 00 00");
    WriteRaw(CFukugouGoukeiFile::Path(), three + HexToBytes("41 42 43"));
    // Filled again so that results of the previous Load cannot satisfy the checks.
    std::memset(static_cast<void*>(g), 0x55, sizeof g);
    CFukugouGoukeiFile().Load(g, kFukugouGoukeiEntries);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Val(g[i].method), 1010) << i;
    for (int i = 3; i < 20; ++i) EXPECT_EQ(Val(g[i].method), 0) << i;

    // Twenty empty records: an empty list.
    WriteRaw(CFukugouGoukeiFile::Path(), Zeros(820));
    // Entries 0 to 2 still hold 1010 from the step before, so the zeros must come from the file. A
    // whole record that is empty counts as data and does not bring the defaults back.
    CFukugouGoukeiFile().Load(g, kFukugouGoukeiEntries);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Val(g[i].method), 0) << i;

    // Shorter than one record: the defaults.
    WriteRaw(CFukugouGoukeiFile::Path(), "short");
    CFukugouGoukeiFile().Load(g, kFukugouGoukeiEntries);
    EXPECT_EQ(Val(g[0].method), 1009);

    // A name without its NUL from a damaged file stays inside its field.
    WriteRaw(CFuzokuZatsuzaiFile::Path(), std::string(82, 'A'));
    FuzokuZatsuzaiRec f[kFuzokuZatsuzaiEntries];
    CFuzokuZatsuzaiFile().Load(f, kFuzokuZatsuzaiEntries);
    // The fields are 33 and 37 bytes wide, and the last byte of each is given up for the NUL,
    // which leaves 32 and 36 characters.
    EXPECT_EQ(std::strlen(f[0].name), 32u);
    EXPECT_EQ(std::strlen(f[0].spec), 36u);
}

TEST_F(FukugouSetteiFilesTest, FailedSaveKeepsTheOldFile)
{
    FukugouSonotaRec s[kFukugouSonotaEntries];
    CFukugouSonotaFile().Load(s, kFukugouSonotaEntries);
    ASSERT_EQ(CFukugouSonotaFile().Save(s, kFukugouSonotaEntries), 1);
    const std::string before = ReadAll(CFukugouSonotaFile::Path());
    // The list must differ from what is on disk, otherwise a save that did go through would leave
    // identical bytes and pass unnoticed.
    s[0] = FukugouSonotaRec{};
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_EQ(CFukugouSonotaFile().Save(s, kFukugouSonotaEntries), 0);
    EXPECT_EQ(ReadAll(CFukugouSonotaFile::Path()), before);
}

TEST(FukugouSetteiNames, CodesAndTheirNames)
{
    // The codes just outside a range, such as 1000 and 1011 around 1001 to 1010, give an empty
    // text and no error.
    const struct { std::string got, want; } cases[] = {
        {KeisanHouhouName(1001), "主要材料価格×率"},
        {KeisanHouhouName(1007), "(材料合計＋労務費)×率"},
        {KeisanHouhouName(1010), "材料合計"},
        {KeisanHouhouName(1000), ""},
        {KeisanHouhouName(1011), ""},
        {ZokuseiName(2002), "補修費"},
        {ZokuseiName(2000), ""},
        {ZokuseiName(2005), ""},
        {ShishaGonyuuName(3001), "小数以下を四捨五入"},
        {ShishaGonyuuName(3006), "10000の位で四捨五入"},
        {ShishaGonyuuName(0), ""},
        {ShishaGonyuuName(3007), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Val(c.got), Val(c.want));
}
