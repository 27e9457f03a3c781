/*
 * Checks the expense masters, files of 61-byte records of which the first 40 are used, one file
 * for each of the kinds 1, 2, 3 and 6. Opening a missing master creates it with default items
 * whose ids come from the clock, so the fixture freezes the clock and resets the last id before
 * each test. Lists are loaded and saved whole: on loading, the row number inside a record decides
 * its place, and on saving, the place decides the row number. Expected files are built as hex by
 * RecordHex, without using the record type.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/Folders.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/KeihiFile.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// 2026-12-14 03:04:05.678 UTC: ((((2026*12+12)*31+14)*24+3)*60+4+2871424)*60+5)*10+6 in
// unsigned 32-bit arithmetic is 394,047,864 = 0x177CB178.
constexpr std::uint32_t kFrozenId = 0x177CB178u;

// One record written out from the layout: id (4, LE), name (31, NUL-padded), attribute (4),
// amount (8), rate (8), base (4), row (2).
std::string RecordHex(std::uint32_t id, const std::string& nameHex, std::uint32_t attribute, std::uint64_t amount,
                      std::uint64_t rate, std::uint32_t base, std::uint16_t row)
{
    auto le = [](std::uint64_t v, int bytes) {
        std::string s;
        char b[4];
        for (int i = 0; i < bytes; ++i) {
            std::snprintf(b, sizeof b, "%02x", static_cast<unsigned>((v >> (8 * i)) & 0xFF));
            s += b;
        }
        return s;
    };
    std::string name;
    for (char c : nameHex)
        if (c != ' ') name += c;
    // 31 bytes are 62 hex digits, so the added '0' digits fill the name with NUL bytes. The whole
    // record comes to 61 bytes or 122 digits.
    name.resize(62, '0');
    return le(id, 4) + name + le(attribute, 4) + le(amount, 8) + le(rate, 8) + le(base, 4) + le(row, 2);
}

const char* const kZatsuzai = "8e47 8dde 8fc1 96d5 9569";  // 雑材消耗品
const char* const kGenba = "8cbb 8fea 8c6f 94ef";          // 現場経費
const char* const kShokeihi = "8f94 8c6f 94ef";            // 諸経費
const char* const kKasetsu = "8ba4 92ca 89bc 90dd 94ef";   // 共通仮設費
const char* const kIppan = "88ea 94ca 8ac7 979d 94ef 9399"; // 一般管理費等

class KeihiFileTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 4, 5, 678));
        // The last id issued outlives a test, and a new id must exceed it, so without the reset
        // the first id could lie above kFrozenId.
        ResetLastKeihiId();
    }
    void TearDown() override
    {
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }
    static std::filesystem::path MasterFile(const char* name) { return Folders::Master() / name; }
    static std::string FileHex(const char* name)
    {
        return BytesToHex(ReadWholeFile(MasterFile(name)).value_or(""));
    }
    static std::string Hex(const std::string& hex) { return BytesToHex(HexToBytes(hex)); }
};

TEST_F(KeihiFileTest, EachMissingMasterIsCreatedWithItsDefaultItems)
{
    struct Case {
        int kind;
        const char* file;
        std::string hex;
    };
    // One clock value serves all four files, so the ids run on from i to i + 10 across them, and
    // the cases must stay in this order.
    const std::uint32_t i = kFrozenId;
    const Case cases[] = {
        {1, "歩掛経費.mas",
         RecordHex(i, kZatsuzai, 4, 0, 0, 1, 1) + RecordHex(i + 1, kGenba, 6, 0, 0, 3, 2) +
             RecordHex(i + 2, kShokeihi, 3, 0, 0, 3, 3)},
        {2, "単体経費.mas",
         RecordHex(i + 3, kZatsuzai, 4, 0, 0, 7, 1) + RecordHex(i + 4, kGenba, 6, 0, 0, 3, 2) +
             RecordHex(i + 5, kShokeihi, 3, 0, 0, 3, 3)},
        {6, "複合経費.mas", RecordHex(i + 6, kGenba, 6, 0, 0, 3, 1) + RecordHex(i + 7, kShokeihi, 3, 0, 0, 3, 2)},
        {3, "総括経費.mas",
         RecordHex(i + 8, kKasetsu, 7, 0, 0, 4, 1) + RecordHex(i + 9, kGenba, 6, 0, 0, 5, 2) +
             RecordHex(i + 10, kIppan, 8, 0, 0, 6, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CKeihiFile f;
        ASSERT_TRUE(f.Open(c.kind, false));
        KeihiRec r{};
        int n = 0;
        while (f.ReadRecord(r)) ++n;
        f.Close();
        EXPECT_EQ(n, c.kind == 6 ? 2 : 3);
        EXPECT_EQ(FileHex(c.file), Hex(c.hex));
    }
}

TEST_F(KeihiFileTest, OnlyTheFourKindsOpen)
{
    for (int kind : {0, 4, 5, 7, -1, 256}) {
        CKeihiFile f;
        EXPECT_FALSE(f.Open(kind, false)) << kind;
        EXPECT_FALSE(f.Open(kind, true)) << kind;
    }
    // A refused kind must not leave a file behind, whichever flag it was opened with.
    EXPECT_TRUE(std::filesystem::is_empty(Folders::Master()));
}

// An id is the larger of the clock value, which rises by one each tenth of a second, and the last
// id plus one.
TEST_F(KeihiFileTest, NewIdFollowsTheClockAndRisesWithinATenthOfASecond)
{
    EXPECT_EQ(NewKeihiId(), kFrozenId);
    EXPECT_EQ(NewKeihiId(), kFrozenId + 1);
    Clock::Advance(21);  // 699 ms: still the same tenth
    EXPECT_EQ(NewKeihiId(), kFrozenId + 2);
    Clock::Advance(1);   // 700 ms: the next tenth, already issued
    EXPECT_EQ(NewKeihiId(), kFrozenId + 3);
    Clock::Advance(1000);
    // 6.7 s is 11 tenths after 5.6 s. That is above the last id plus one, which would be kFrozenId
    // + 4, so the clock decides again.
    EXPECT_EQ(NewKeihiId(), kFrozenId + 11);
    // A clock set back never repeats an id.
    Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 0, 0, 0));
    EXPECT_EQ(NewKeihiId(), kFrozenId + 12);
}

TEST_F(KeihiFileTest, RateBaseAndAttributeAreStoredSignExtended)
{
    KeihiList rows{};
    KeihiRec& r = rows[0];
    r.id = 0x01020304;
    SetKeihiName(r, "A");
    SetKeihiAttribute(r, 5);
    // 0x8008 is negative as a signed 16-bit value, so widening it to 4 bytes fills the upper half
    // with ff.
    SetKeihiBase(r, 0x8008);  // base 8 with class H
    r.rate = 125000;
    ASSERT_TRUE(SaveKeihiList(2, rows));
    const std::string bytes = ReadWholeFile(MasterFile("単体経費.mas")).value();
    ASSERT_EQ(bytes.size(), 2440u);
    // The base lies behind id, name, attribute, amount and rate: 4 + 31 + 4 + 8 + 8 = 55 bytes.
    EXPECT_EQ(BytesToHex(bytes.substr(55, 4)), Hex("08 80 ff ff"));
    EXPECT_EQ(BytesToHex(bytes.substr(0, 61)), Hex(RecordHex(0x01020304, "41", 5, 0, 125000, 0xFFFF8008u, 1)));

    KeihiList back{};
    ASSERT_TRUE(LoadKeihiList(2, back));
    EXPECT_EQ(KeihiBase(back[0]), 0x8008);
    // The low byte is the code and the high byte the set of classes.
    EXPECT_EQ(KeihiBaseCode(KeihiBase(back[0])), 8);
    EXPECT_EQ(KeihiBaseClasses(KeihiBase(back[0])), 0x8000);
    EXPECT_EQ(KeihiAttribute(back[0]), 5);
}

TEST_F(KeihiFileTest, SavedListIsFortyRecordsWithEmptyRowsZeroAndTheOldTailKept)
{
    // An old file of 42 records: the two beyond the list stay as they were.
    std::string old;
    for (int k = 0; k < 42; ++k) old += HexToBytes(RecordHex(1000 + k, "58", 1, 0, 0, 0, static_cast<std::uint16_t>(k + 1)));
    ASSERT_TRUE(WriteFileAtomic(MasterFile("総括経費.mas"), old));

    KeihiList rows{};
    rows[0].id = 7;
    SetKeihiName(rows[0], "B");
    SetKeihiAttribute(rows[0], 1);
    rows[0].amount = -1200000000;  // -120,000 yen
    rows[0].row = 9;               // the place counts, not the stale row
    rows[4].id = 8;
    SetKeihiName(rows[4], "C");
    SetKeihiAttribute(rows[4], 8);
    SetKeihiBase(rows[4], 6);
    rows[4].rate = 55000;
    ASSERT_TRUE(SaveKeihiList(3, rows));

    // The casts keep the 64-bit two's complement pattern of the negative amount, which RecordHex
    // then takes apart byte by byte.
    std::string want = RecordHex(7, "42", 1, static_cast<std::uint64_t>(std::int64_t{-1200000000}), 0, 0, 1);
    // Rows without an item are written as 61 zero bytes, so the item in row 5 stays at its offset
    // of 4 x 61 = 244.
    for (int k = 2; k <= 4; ++k) want += std::string(122, '0');
    want += RecordHex(8, "43", 8, 0, 55000, 6, 5);
    for (int k = 6; k <= 40; ++k) want += std::string(122, '0');
    // The 40 rows cover the file up to byte 2440; the last 122 bytes of the old file follow
    // unchanged.
    want += BytesToHex(old.substr(40 * 61));
    EXPECT_EQ(FileHex("総括経費.mas"), Hex(want));
}

TEST_F(KeihiFileTest, ReadersTakeTheFirstFortyRecordsAndSkipEmptyOrMisplacedOnes)
{
    std::string bytes;
    // Counted from 0, record k has id 100 + k and names row 40 - k. The file runs against the row
    // order, so a reader that went by place would be caught.
    for (int k = 0; k < 41; ++k) bytes += HexToBytes(RecordHex(100 + k, "59", 1, 0, 0, 0, static_cast<std::uint16_t>(40 - k)));
    // Record 3 is empty, record 4 has row 0, record 5 row 41, record 6 an unterminated name.
    const std::string empty = HexToBytes(RecordHex(0, "5a", 1, 0, 0, 0, 3));
    bytes.replace(2 * 61, 61, empty);
    bytes.replace(3 * 61, 61, HexToBytes(RecordHex(200, "5a", 1, 0, 0, 0, 0)));
    bytes.replace(4 * 61, 61, HexToBytes(RecordHex(201, "5a", 1, 0, 0, 0, 41)));
    // All 31 name bytes are filled, so there is no terminator to find, and the reader has to stop
    // at 30 bytes.
    std::string unterminated = HexToBytes(RecordHex(300, std::string(62, '4') + "", 1, 0, 0, 0, 35));
    bytes.replace(5 * 61, 61, unterminated);
    bytes += "xyz";  // a partial record at the end
    ASSERT_TRUE(WriteFileAtomic(MasterFile("歩掛経費.mas"), bytes));

    std::vector<KeihiRec> records;
    ASSERT_TRUE(ReadKeihiRecords(1, records));
    // Empty and misplaced records still count here; LoadKeihiList is what sorts them out. The 41st
    // record and the 3 stray bytes are not returned.
    ASSERT_EQ(records.size(), 40u);
    EXPECT_EQ(Val(records[39].id), 139u);
    EXPECT_EQ(SjisFieldText(records[5].name).size(), 30u);

    KeihiList rows{};
    ASSERT_TRUE(LoadKeihiList(1, rows));
    int items = 0;
    for (const KeihiRec& r : rows) items += r.id != 0;
    EXPECT_EQ(items, 37);  // 40 read, less the empty one and the rows 0 and 41
    EXPECT_EQ(Val(rows[39].id), 100u);  // record 1 names row 40
    EXPECT_EQ(Val(rows[0].id), 139u);
    EXPECT_EQ(Val(rows[37].id), 0u);    // row 38 was the empty record's place
}

TEST_F(KeihiFileTest, ANameIsCutAtACharacterBoundary)
{
    KeihiRec r{};
    // 15 double-byte characters and one more byte would be 31: the last character goes whole.
    SetKeihiName(r, "X" + Utf8ToCp932("あいうえおかきくけこさしすせそ").value());
    // 30 bytes fit beside the terminator, and a cut there would halve the last character, so 1 +
    // 14 x 2 = 29 remain.
    EXPECT_EQ(SjisFieldText(r.name).size(), 29u);
}

TEST_F(KeihiFileTest, FailuresKeepTheOldFileOrShowNothing)
{
    // No MASTER folder: nothing can be created, the reader sees an empty list.
    std::filesystem::remove_all(Folders::Master());
    KeihiList rows{};
    // A leftover id shows whether a failed load clears the caller's list.
    rows[0].id = 5;
    EXPECT_FALSE(LoadKeihiList(6, rows));
    EXPECT_EQ(Val(rows[0].id), 0u);
    EXPECT_FALSE(SaveKeihiList(6, rows));

    // A master that cannot be replaced (a folder in its place) is left as it is.
    std::filesystem::create_directories(MasterFile("複合経費.mas"));
    rows[0].id = 5;
    EXPECT_FALSE(SaveKeihiList(6, rows));
    EXPECT_TRUE(std::filesystem::is_directory(MasterFile("複合経費.mas")));
    CKeihiFile f;
    EXPECT_FALSE(f.Open(6, false));
}

TEST(KeihiNames, AttributeAndBaseNames)
{
    EXPECT_EQ(KeihiZokuseiName(1), "金額指定");
    EXPECT_EQ(KeihiZokuseiName(9), "総括諸経費");
    EXPECT_EQ(KeihiZokuseiName(0), "");
    EXPECT_EQ(KeihiZokuseiName(10), "");

    // The high byte is a bit set with A as its lowest bit: in 0x2408 it is 0x24, bits 2 and 5, so
    // C+F. The low byte picks the name, and 0x0100 has code 0 and therefore no name.
    const struct {
        int base;
        const char* name;
    } cases[] = {
        {0x0001, "材料費合計"},
        {0x0006, "直接工事費＋共通仮設費＋現場経費"},
        {0x000A, "複合材料費合計"},
        {0x0008, "区分別材料合計()"},
        {0x2408, "区分別材料合計(C+F)"},
        {0x0108, "区分別材料合計(A)"},
        {0x8108, "区分別材料合計(A+H)"},
        {0xFF08, "区分別材料合計(A+B+C+D+E+F+G+H)"},
        {0x0501, "材料費合計"},  // classes count only for base 8
        {0x0000, ""},
        {0x000B, ""},
        {0x0100, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KeihiTaishouName(c.base), c.name) << std::hex << c.base;
}

}  // namespace
