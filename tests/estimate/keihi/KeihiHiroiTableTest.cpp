/*
 * Checks the cost-row tables of the different sheet members against exact stored bytes and against
 * their editing rules. The fixture freezes the clock and resets the key counters, so the row keys
 * come out the same on each run and can stand in the expected hex. Storage tests save one table
 * and load a second one from the file, or start from records planted by hand to feed in rows with
 * odd numbers or names. The other tests work on a table in memory: picks and typed rows fill it
 * first, then the row commands change it. Many rules differ by member, hence the tables of cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "estimate/keihi/KeihiHiroiTable.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

constexpr const char* kJob = "JOB0000000001";

// Gives n zero bytes as hex text. Each byte brings its own leading space, so Z(2) is " 00 00" and
// can be joined to other hex as it stands.
std::string Z(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += " 00";
    return s;
}

// The literals here are UTF-8 while the records hold CP932, where 運搬費 takes six bytes: 89 5e 94 c0
// 94 ef.
std::string Sjis(const char* utf8)
{
    return Utf8ToCp932(utf8).value();
}

// Binary mode keeps each byte as stored. A file that cannot be opened reads as an empty string, so
// a comparison with expected bytes then fails.
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Amounts and rates are passed as stored, in ten-thousandths: a rate of 75000 is 7.5. Starting
// from a zeroed record keeps the unused bytes of the name at 0, which the byte comparisons rely
// on.
KeihiRec Master(std::uint32_t id, const char* name, int attribute, std::int64_t amount, std::int64_t rate, int base,
                int row)
{
    KeihiRec m{};
    m.id = id;
    SetKeihiName(m, Sjis(name));
    SetKeihiAttribute(m, attribute);
    m.amount = amount;
    m.rate = rate;
    SetKeihiBase(m, static_cast<std::uint16_t>(base));
    m.row = static_cast<std::int16_t>(row);
    return m;
}

// A record as another program would have written it: any bytes, any row number.
KeihiHiroiRec Stored(std::uint32_t key, const char* name, int attribute, int row)
{
    KeihiHiroiRec rec{};
    rec.origin = kKeihiOriginTyped;
    rec.rowKey = key;
    rec.master = Master(kKeihiTypedMasterId, name, attribute, 0, 0, 0, row);
    return rec;
}

// Writes the records of one item through the file class and so around the table, which lets a test
// plant rows that no table produced. The item is selected before its records are written, and the
// commit ends it. A failed ASSERT leaves only this helper, and the calling test goes on.
void WriteItem(KoujiFileKind kind, std::int32_t key, const std::vector<KeihiHiroiRec>& recs,
               const char* job = kJob)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(kind, kKoujiUpdate, job, 0));
    f.SelectItem(key);
    for (const KeihiHiroiRec& r : recs) ASSERT_TRUE(f.WriteKeihiRec(&r));
    ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
    ASSERT_TRUE(f.Close());
}

std::string Name(const CKeihiHiroiTable& t, int r)
{
    return Cp932ToUtf8(SjisFieldText(t.Row(r).master.name));
}

// Attributes of rows 1 … n, 0 for an empty row.
std::vector<int> Attributes(const CKeihiHiroiTable& t, int n)
{
    std::vector<int> out;
    for (int r = 1; r <= n; ++r) out.push_back(t.IsUsed(r) ? t.Attribute(r) : 0);
    return out;
}

class KeihiHiroiTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // At this moment the first key of a sheet class is 177dcf7e, which appears as 7e cf 7d 17
        // in the expected bytes.
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 5, 6, 7, 890));
        // The last key is shared by the tables of a class and outlives them. Without the reset, a
        // test would count on from the keys of the one before it, and the expected bytes would
        // depend on the order of the tests.
        CKeihiHiroiTable::ResetLastKeys();
    }
    void TearDown() override
    {
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }
    static std::filesystem::path PathOf(KoujiFileKind kind, const char* job = kJob)
    {
        return MakeKoujiFilePath(kind, job, 0);
    }
    // Rows 1, 2 and 5 of the labour-rated sheet: a list row, a typed amount and a typed rate.
    static void FillThreeRows(CKeihiHiroiTable& t)
    {
        // The master carries row 2, but the pick lands in row 1, the first empty one, and is
        // stored with that number. Keys are handed out as rows are made, so the three rows end in
        // 7e, 7f and 80.
        ASSERT_EQ(t.TakeFromList(Master(0x11223344, "現場経費", kKeihiGenba, 0, 50000, 3, 2)), 1);
        ASSERT_TRUE(t.ReadBack(2, Sjis("運搬費"), "", ""));
        // The attribute is set before the value, because choosing it clears the amount or the rate
        // that does not belong to it.
        ASSERT_TRUE(t.SetAttribute(2, kKeihiKingaku));
        ASSERT_TRUE(t.SetValue(kKeihiColAmount, 2, 123450000));
        ASSERT_TRUE(t.ReadBack(5, Sjis("諸経費"), "", ""));
        ASSERT_TRUE(t.SetAttribute(5, kKeihiRitsu));
        ASSERT_TRUE(t.SetValue(kKeihiColRate, 5, 125000));
        ASSERT_TRUE(t.SetBase(5, kTaishouRoumu));
    }
};

// One stored row of 69 bytes, low byte first: origin, row key, master id, 31 bytes of name,
// attribute, amount, rate, base and row number. The name takes 8 bytes here and 23 zeros follow;
// the rate 50000 is hex c350.
const std::string kRow1 = "01 00 00 00  7e cf 7d 17  44 33 22 11  8c bb 8f ea 8c 6f 94 ef" + Z(23) +
                          " 06 00 00 00" + Z(8) + " 50 c3 00 00 00 00 00 00  03 00 00 00  01 00";
// Origin 4 and an id of four ff bytes belong to a typed row. The amount 123450000 is hex 075bb290
// and so reads 90 b2 5b 07.
const std::string kRow2 = "04 00 00 00  7f cf 7d 17  ff ff ff ff  89 5e 94 c0 94 ef" + Z(25) +
                          " 01 00 00 00  90 b2 5b 07 00 00 00 00" + Z(8) + " 00 00 00 00  02 00";
// The third key made, hence 80. The rate 125000 is hex 01e848.
const std::string kRow5 = "04 00 00 00  80 cf 7d 17  ff ff ff ff  8f 94 8c 6f 94 ef" + Z(25) +
                          " 02 00 00 00" + Z(8) + " 48 e8 01 00 00 00 00 00  09 00 00 00  05 00";

}  // namespace

// The empty rows 3 and 4 are not written. Slots are filled without gaps, and only the row number
// at the end of each record brings row 5 back to its place.
TEST_F(KeihiHiroiTableTest, ItemRowsAreStoredWithTheirRowNumbersAndComeBackWithTheGaps)
{
    CKeihiHiroiTable t(KeihiMember::Bugake);
    t.Load(kJob, 0, 7);
    FillThreeRows(t);
    ASSERT_TRUE(t.Save(kJob, 0));
    EXPECT_FALSE(t.IsChanged());

    // Head (next free 4, no free list), the item's entry, then three slots linked 1 → 2 → 3.
    const std::string expected = "04 00 00 00 00 00 00 00  07 00 00 00 01 00 00 00 00 00 00 00" + Z(999 * 12) +
                                 " 02 00 00 00 " + kRow1 + " 03 00 00 00 " + kRow2 + " 00 00 00 00 " + kRow5;
    // Both sides are turned into hex text, so a mismatch prints readable bytes. The directory has
    // 1000 places of 12 bytes, one used and 999 zero.
    EXPECT_EQ(BytesToHex(ReadAll(PathOf(KoujiFileKind::BKH))), BytesToHex(HexToBytes(expected)));

    CKeihiHiroiTable back(KeihiMember::Bugake);
    back.Load(kJob, 0, 7);
    EXPECT_EQ(back.ItemKey(), 7);
    EXPECT_EQ(Attributes(back, 6), (std::vector<int>{6, 1, 0, 0, 2, 0}));
    for (int r : {1, 2, 5}) {
        KeihiHiroiRec rec{};
        ASSERT_TRUE(back.GetRow(r, rec));
        KeihiHiroiRec orig{};
        ASSERT_TRUE(t.GetRow(r, orig));
        // The whole record is compared, keys and name padding included, so loading must not hand
        // out new keys.
        EXPECT_EQ(std::memcmp(&rec, &orig, sizeof rec), 0) << r;
    }
    // Unchanged: nothing is written.
    const auto before = std::filesystem::last_write_time(PathOf(KoujiFileKind::BKH));
    // True also means that there was nothing to save; the file time below is what shows that no
    // write took place.
    EXPECT_TRUE(back.Save(kJob, 0));
    EXPECT_EQ(std::filesystem::last_write_time(PathOf(KoujiFileKind::BKH)), before);
}

// Three odd records come first, then 47 good ones, then one too many. The two with bad row numbers
// count towards the fifty although they get no row, so 3 + 47 reaches the limit and the next
// record is left out.
TEST_F(KeihiHiroiTableTest, LoadingSkipsBadRowNumbersRecordsPastTheFiftiethAndBoundsNames)
{
    std::vector<KeihiHiroiRec> recs;
    recs.push_back(Stored(1, "範囲外", 1, 0));
    recs.push_back(Stored(2, "範囲外", 1, 51));
    KeihiHiroiRec unbounded = Stored(3, "", 1, 4);
    // Fills the field to its last byte, so that no terminator is left in it.
    std::memset(unbounded.master.name, 'A', sizeof unbounded.master.name);
    recs.push_back(unbounded);
    // Keys 110 to 156 for rows 1 to 47.
    for (int r = 10; r < 57; ++r) recs.push_back(Stored(static_cast<std::uint32_t>(100 + r), "行", 1, r - 9));
    // The 51st record would overwrite row 1.
    recs.push_back(Stored(999, "遅い", 1, 1));
    WriteItem(KoujiFileKind::TKH, 3, recs);

    CKeihiHiroiTable t(KeihiMember::Tantai);
    t.Load(kJob, 0, 3);
    EXPECT_EQ(Val(t.Row(1).rowKey), 110u);
    EXPECT_EQ(Val(t.Row(4).rowKey), 113u);  // a later record at the same row wins
    EXPECT_EQ(t.LastUsed(), 47);
    EXPECT_FALSE(t.IsUsed(48));

    // In the first table key 113 has replaced the unbounded name at row 4, so a second item holds
    // that record alone.
    CKeihiHiroiTable u(KeihiMember::Tantai);
    WriteItem(KoujiFileKind::TKH, 4, {unbounded});
    u.Load(kJob, 0, 4);
    // Loading ends the name within its 31 bytes, which leaves 30 characters.
    EXPECT_EQ(std::string(u.Row(4).master.name), std::string(30, 'A'));
}

// The same one-row save and reload for the three members that store rows by item. They differ in
// the file kind, in the origin given to a list row and in what loading item 0 does: it empties the
// labour-rated table, while the other two keep the rows they had.
TEST_F(KeihiHiroiTableTest, EachItemMemberUsesItsFileKindAndKeyZeroRule)
{
    struct Case {
        KeihiMember member;
        KoujiFileKind kind;
        const char* ext;
        bool keyZeroEmpties;
    } cases[] = {{KeihiMember::Bugake, KoujiFileKind::BKH, ".BKH", true},
                 {KeihiMember::Tantai, KoujiFileKind::TKH, ".TKH", false},
                 {KeihiMember::Fukugou, KoujiFileKind::FukugouTKH, ".TKH", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.member));
        // Starting without a file makes the saved record slot 1, which is the number the expected
        // entry holds.
        std::filesystem::remove(PathOf(c.kind));
        CKeihiHiroiTable t(c.member);
        t.Load(kJob, 0, 21);
        ASSERT_EQ(t.TakeFromList(Master(5, "現場経費", kKeihiGenba, 0, 10000, 3, 1)), 1);
        ASSERT_TRUE(t.Save(kJob, 0));
        EXPECT_EQ(PathOf(c.kind).extension().string(), c.ext);
        // Entry of item 21, then record 1: no link, the row with its origin and row number.
        const std::string origin = KeihiMemberOf(c.member).listOrigin == 1 ? "01" : "02";
        // Item 21 is hex 15. The key is 177dcf7e in each case, as each member counts its own keys,
        // and the rate 10000 is hex 2710.
        const std::string expected = "15 00 00 00 01 00 00 00 00 00 00 00" + Z(999 * 12) + " 00 00 00 00 " + origin +
                                     " 00 00 00  7e cf 7d 17  05 00 00 00  8c bb 8f ea 8c 6f 94 ef" + Z(23) +
                                     " 06 00 00 00" + Z(8) + " 10 27 00 00 00 00 00 00  03 00 00 00  01 00";
        // Skips the 8 bytes of the file's head, so the comparison starts at the item entries.
        EXPECT_EQ(BytesToHex(ReadAll(PathOf(c.kind)).substr(8)), BytesToHex(HexToBytes(expected)));

        CKeihiHiroiTable back(c.member);
        back.Load(kJob, 0, 21);
        EXPECT_EQ(Val(back.Row(1).origin), KeihiMemberOf(c.member).listOrigin);
        // Item 0 is loaded over item 21, so a row 1 still in use afterwards comes from item 21.
        back.Load(kJob, 0, 0);
        EXPECT_EQ(back.IsUsed(1), !c.keyZeroEmpties);
        // The other items of the file are untouched by a save of this one.
        back.Load(kJob, 0, 22);
        EXPECT_FALSE(back.IsUsed(1));
    }
}

// Both saves meet a directory where their file should be. In both the changed flag stays up, so
// the rows still count as unsaved, and the user gets one message naming the file.
TEST_F(KeihiHiroiTableTest, AFailedSaveKeepsTheEditsAndSaysSo)
{
    std::filesystem::create_directories(PathOf(KoujiFileKind::BKH));  // the file cannot be opened
    CKeihiHiroiTable t(KeihiMember::Bugake);
    t.Load(kJob, 0, 7);
    FillThreeRows(t);
    EXPECT_FALSE(t.Save(kJob, 0));
    EXPECT_TRUE(t.IsChanged());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "JOB0000000001.BKH の書き込みでエラーしました。");

    // The summary's flat file is replaced whole at the end; when that fails the flag stays.
    CKeihiHiroiTable s(KeihiMember::Soukatu);
    s.LoadFlat(kJob, 0);
    ASSERT_EQ(s.TakeFromList(Master(5, "共通仮設費", kKeihiKyoutsuuKasetsu, 0, 10000, 4, 1)), 1);
    // Made after LoadFlat, which therefore found no such path. The entry x keeps the directory
    // from being empty, so a file cannot take its place.
    std::filesystem::create_directories(PathOf(KoujiFileKind::SKH) / "x");
    EXPECT_FALSE(s.SaveFlat(kJob, 0));
    EXPECT_TRUE(s.IsChanged());
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "JOB0000000001.SKH の書き込みでエラーしました。");
}

// The summary belongs to the job and not to an item, so its file is bare 69-byte records one after
// another, with no head, entries or links.
TEST_F(KeihiHiroiTableTest, SummaryRowsAreAFlatFileInGridOrder)
{
    CKeihiHiroiTable s(KeihiMember::Soukatu);
    s.LoadFlat(kJob, 0);
    ASSERT_EQ(s.TakeFromList(Master(0x11223344, "現場経費", kKeihiGenba, 0, 50000, 3, 2)), 1);
    // The amount may hold a comma: 12,345 is stored as 123450000.
    ASSERT_TRUE(s.ReadBack(3, Sjis("運搬費"), "12,345", ""));
    EXPECT_EQ(s.Attribute(3), kKeihiKingaku);  // a typed summary row starts as a fixed amount
    ASSERT_TRUE(s.SaveFlat(kJob, 0));
    const std::string row3 = "04 00 00 00  7f cf 7d 17  ff ff ff ff  89 5e 94 c0 94 ef" + Z(25) +
                             " 01 00 00 00  90 b2 5b 07 00 00 00 00" + Z(8) + " 00 00 00 00  03 00";
    EXPECT_EQ(BytesToHex(ReadAll(PathOf(KoujiFileKind::SKH))), BytesToHex(HexToBytes(kRow1 + row3)));

    // Records go to their row numbers; others are skipped.
    std::string bytes = HexToBytes(row3);
    std::string outOfRange = bytes;
    // Byte 67 is the low byte of the row number, the last field of the record; 51 is one past the
    // last row.
    outOfRange[67] = 51;
    WriteAll(PathOf(KoujiFileKind::SKH), outOfRange + bytes);
    CKeihiHiroiTable back(KeihiMember::Soukatu);
    back.LoadFlat(kJob, 0);
    // By its place in the file the good record would be row 2; its own number puts it in row 3.
    EXPECT_EQ(back.LastUsed(), 3);
    EXPECT_FALSE(back.IsUsed(1));
    KeihiHiroiRec rec{};
    EXPECT_TRUE(back.GetRow(3, rec));
    EXPECT_FALSE(back.GetRow(2, rec));
    EXPECT_FALSE(back.GetRow(51, rec));
}

// A pick searches from the top: it fills row 1, steps over the typed row 2 and goes on at row 3,
// whatever row the master carries. With all 50 rows in use it returns 0 instead of a row number.
TEST_F(KeihiHiroiTableTest, PicksFillTheFirstEmptyRowUntilTheSheetIsFull)
{
    CKeihiHiroiTable t(KeihiMember::Fukugou);
    const KeihiRec m = Master(9, "現場経費", kKeihiGenba, 0, 10000, 3, 7);
    ASSERT_TRUE(t.ReadBack(2, Sjis("運搬費"), "", ""));
    EXPECT_EQ(t.TakeFromList(m), 1);
    EXPECT_EQ(t.TakeFromList(m), 3);
    EXPECT_EQ(Val(t.Row(3).origin), 2);
    EXPECT_EQ(Val(t.Row(3).master.id), 9u);
    // One master picked twice makes two rows, told apart by their keys.
    EXPECT_NE(Val(t.Row(3).rowKey), Val(t.Row(1).rowKey));
    for (int r = 4; r <= 50; ++r) ASSERT_EQ(t.TakeFromList(m), r);
    EXPECT_EQ(t.TakeFromList(m), 0);
}

TEST_F(KeihiHiroiTableTest, CellRulesFollowTheRowsAttributeAndTheMember)
{
    // Columns 3 and 4 by attribute; 0 = a typed row whose attribute is not chosen yet.
    struct Case {
        KeihiMember member;
        int attribute;
        bool amount, rate;
    } cases[] = {
        {KeihiMember::Bugake, 0, false, false},  {KeihiMember::Bugake, 1, true, false},
        {KeihiMember::Bugake, 2, false, true},   {KeihiMember::Bugake, 6, false, true},
        {KeihiMember::Tantai, 0, false, false},  {KeihiMember::Fukugou, 0, false, true},
        {KeihiMember::Fukugou, 1, true, false},  {KeihiMember::Soukatu, 0, false, true},
        {KeihiMember::Soukatu, 9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.member)) + "/" + std::to_string(c.attribute));
        CKeihiHiroiTable t(c.member);
        // A pick carries its attribute straight into row 1, even 0, so each case can be set up in
        // the same way.
        ASSERT_EQ(t.TakeFromList(Master(1, "経費", c.attribute, 0, 0, 3, 1)), 1);
        EXPECT_TRUE(t.CanEditCell(kKeihiColName, 1));
        EXPECT_EQ(t.CanEditCell(kKeihiColAmount, 1), c.amount);
        EXPECT_EQ(t.CanEditCell(kKeihiColRate, 1), c.rate);
        EXPECT_FALSE(t.CanEditCell(kKeihiColZokusei, 1));
        EXPECT_FALSE(t.CanEditCell(kKeihiColTaishou, 1));
        // An empty row takes a name but no amount or rate yet.
        EXPECT_TRUE(t.CanEditCell(kKeihiColName, 2));
        EXPECT_FALSE(t.CanEditCell(kKeihiColAmount, 2));
        EXPECT_FALSE(t.CanEditCell(kKeihiColRate, 2));
    }
}

TEST_F(KeihiHiroiTableTest, TypedRowsAndTheirPickers)
{
    CKeihiHiroiTable t(KeihiMember::Bugake);
    ASSERT_TRUE(t.ReadBack(4, Sjis("あいうえおかきくけこさしすせそたちつてと"), "", ""));
    const KeihiHiroiRec& rec = t.Row(4);
    EXPECT_EQ(Val(rec.origin), kKeihiOriginTyped);
    EXPECT_EQ(Val(rec.master.id), kKeihiTypedMasterId);
    EXPECT_EQ(t.Attribute(4), 0);
    // The 20 characters need 40 bytes at two each; the 30 that are kept hold the first 15.
    EXPECT_EQ(Name(t, 4), "あいうえおかきくけこさしすせそ");  // 30 bytes, cut between characters
    EXPECT_TRUE(t.IsChanged());

    // Attribute 1 drops rate and base; another drops the amount. A bad number keeps the value.
    ASSERT_TRUE(t.SetAttribute(4, kKeihiRitsu));
    ASSERT_TRUE(t.SetBase(4, kTaishouZairyouRoumu));
    // The cells are read as text, and 7.5 becomes 75000.
    ASSERT_TRUE(t.ReadBack(4, Sjis("運搬費"), "", "7.5"));
    EXPECT_EQ(Val(t.Row(4).master.rate), 75000);
    // A number that cannot be read does not make the call fail.
    ASSERT_TRUE(t.ReadBack(4, Sjis("運搬費"), "", "abc"));
    EXPECT_EQ(Val(t.Row(4).master.rate), 75000);
    // Choosing the attribute the row already has returns false.
    EXPECT_FALSE(t.SetAttribute(4, kKeihiRitsu));
    ASSERT_TRUE(t.SetAttribute(4, kKeihiKingaku));
    EXPECT_EQ(Val(t.Row(4).master.rate), 0);
    EXPECT_EQ(Val(t.Row(4).master.base), 0);
    EXPECT_FALSE(t.CanChooseBase(4));
    ASSERT_TRUE(t.SetValue(kKeihiColAmount, 4, 10000));
    ASSERT_TRUE(t.SetAttribute(4, kKeihiRitsu));
    EXPECT_EQ(Val(t.Row(4).master.amount), 0);

    // Rows from a list keep their attribute and base.
    ASSERT_EQ(t.TakeFromList(Master(1, "経費", kKeihiRitsu, 0, 0, 3, 1)), 1);
    EXPECT_FALSE(t.CanChooseAttribute(1));
    EXPECT_FALSE(t.CanChooseBase(1));
    EXPECT_FALSE(t.SetBase(1, kTaishouZairyou));

    // The unit sheet opens the attribute picker only for attributes 0 to 2; the summary sheet
    // presets none for a row without a name.
    CKeihiHiroiTable u(KeihiMember::Tantai);
    ASSERT_TRUE(u.ReadBack(1, Sjis("経費"), "", ""));
    EXPECT_TRUE(u.CanChooseAttribute(1));
    ASSERT_TRUE(u.SetAttribute(1, kKeihiGenba));
    EXPECT_FALSE(u.CanChooseAttribute(1));
    CKeihiHiroiTable s(KeihiMember::Soukatu);
    // Three empty texts are accepted too, but the row gets no preset before it has a name.
    ASSERT_TRUE(s.ReadBack(1, "", "", ""));
    EXPECT_EQ(s.AttributePreset(1), 0);
    ASSERT_TRUE(s.ReadBack(1, Sjis("経費"), "", ""));
    EXPECT_EQ(s.AttributePreset(1), kKeihiKingaku);
}

// On an item sheet an insert uses up an empty row below the active one. With the gap at 30, rows
// 10 to 29 move to 11 to 30, while rows 31 to 50 stay where they are.
TEST_F(KeihiHiroiTableTest, InsertTakesOutTheLastEmptyRowBelowTheActiveOne)
{
    CKeihiHiroiTable t(KeihiMember::Bugake);
    for (int r = 1; r <= 50; ++r) ASSERT_EQ(t.TakeFromList(Master(static_cast<std::uint32_t>(r), "経費", 1, 0, 0, 0, r)), r);
    EXPECT_FALSE(t.CanInsert(10));
    t.Erase(30, 30);
    ASSERT_TRUE(t.Insert(10));
    EXPECT_FALSE(t.IsUsed(10));
    for (int r = 11; r <= 30; ++r) EXPECT_EQ(Val(t.Row(r).master.id), static_cast<std::uint32_t>(r - 1)) << r;
    for (int r = 31; r <= 50; ++r) EXPECT_EQ(Val(t.Row(r).master.id), static_cast<std::uint32_t>(r)) << r;
    EXPECT_FALSE(t.CanRestore());  // the insert forgot the erased row
    // Row 10 is empty now, but an insert at row 50 has no row below it to use.
    EXPECT_FALSE(t.CanInsert(50));

    // The summary sheet inserts only while row 50 is empty.
    CKeihiHiroiTable s(KeihiMember::Soukatu);
    for (int r = 1; r <= 50; ++r) s.TakeFromList(Master(static_cast<std::uint32_t>(r), "経費", 1, 0, 0, 0, r));
    s.Erase(30, 30);
    // The gap at row 30 does not help here, because row 50 is still in use.
    EXPECT_FALSE(s.CanInsert(10));
    s.Erase(50, 50);
    ASSERT_TRUE(s.Insert(10));
    EXPECT_FALSE(s.IsUsed(10));
    EXPECT_FALSE(s.IsUsed(31));  // the gap moved down with its rows
    // Rows 10 to 49 have moved to 11 to 50, so the former row 49 is now the last.
    EXPECT_EQ(Val(s.Row(50).master.id), 49u);
}

// Erase empties rows in place, while delete also moves the rows below up. Both keep what they took
// out, and one restore puts it back where it was.
TEST_F(KeihiHiroiTableTest, EraseDeleteAndRestore)
{
    CKeihiHiroiTable t(KeihiMember::Bugake);
    for (int r = 1; r <= 6; ++r) t.TakeFromList(Master(static_cast<std::uint32_t>(r), "経費", 1, 0, 0, 0, r));

    t.Erase(2, 3);
    EXPECT_FALSE(t.IsUsed(2));
    EXPECT_FALSE(t.IsUsed(3));
    ASSERT_TRUE(t.Restore());
    EXPECT_EQ(Val(t.Row(3).master.id), 3u);
    EXPECT_FALSE(t.Restore());  // restoring twice in a row is not possible

    // The bounds may come in either order. Rows 2 and 3 go, so master 4 moves up to row 2 and four
    // rows remain.
    EXPECT_TRUE(t.Delete(3, 2));
    EXPECT_EQ(Val(t.Row(2).master.id), 4u);
    EXPECT_EQ(t.LastUsed(), 4);
    EXPECT_TRUE(t.SavedWereDeleted());
    ASSERT_TRUE(t.Restore());
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(Val(t.Row(r).master.id), static_cast<std::uint32_t>(r));

    EXPECT_FALSE(t.Delete(10, 12));  // only empty rows
    // The picks and commands above have raised the flag already; it is lowered so that the delete
    // can be seen to raise it.
    t.SetChanged(false);
    t.Delete(1, 1);
    EXPECT_TRUE(t.IsChanged());
    t.Sort();  // any other command forgets the kept rows
    EXPECT_FALSE(t.CanRestore());
}

// Moved onto a used row, a row takes that place and the rows between shift by one towards the gap
// it left. Moved onto an empty row, it changes place alone and its old row stays empty.
TEST_F(KeihiHiroiTableTest, MoveShiftsTheRowsBetweenOrFillsAnEmptyTarget)
{
    CKeihiHiroiTable t(KeihiMember::Bugake);
    for (int r = 1; r <= 5; ++r) t.TakeFromList(Master(static_cast<std::uint32_t>(r), "経費", 1, 0, 0, 0, r));
    // Master ids of rows 1 to 7, with 0 for an empty row; the ids used here start at 1.
    auto ids = [&] {
        std::vector<std::uint32_t> v;
        for (int r = 1; r <= 7; ++r) v.push_back(t.IsUsed(r) ? t.Row(r).master.id : 0u);
        return v;
    };
    ASSERT_TRUE(t.Move(1, 4));
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 3, 4, 1, 5, 0, 0}));
    ASSERT_TRUE(t.Move(5, 2));
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{2, 5, 3, 4, 1, 0, 0}));
    ASSERT_TRUE(t.Move(1, 7));
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{0, 5, 3, 4, 1, 0, 2}));
    EXPECT_FALSE(t.Move(1, 3));  // nothing to move
}

// Each member has its own order of attributes, and empty rows go to the end: on the unit sheet 6,
// 0, 5, 3, 2 becomes 5, 2, 6, 3, 0.
TEST_F(KeihiHiroiTableTest, SortByTheMembersAttributeRanks)
{
    struct Case {
        KeihiMember member;
        std::vector<int> in, out;  // 0 = an empty row
    } cases[] = {
        {KeihiMember::Bugake, {3, 1, 4, 6, 1}, {4, 1, 1, 6, 3}},
        {KeihiMember::Tantai, {6, 0, 5, 3, 2}, {5, 2, 6, 3, 0}},
        {KeihiMember::Fukugou, {3, 4, 6, 1}, {4, 1, 6, 3}},
        {KeihiMember::Soukatu, {9, 6, 8, 7, 1}, {1, 7, 6, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.member));
        CKeihiHiroiTable t(c.member);
        for (std::size_t i = 0; i < c.in.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            // All rows are filled before one is erased. A pick takes the first empty row, so
            // erasing inside this loop would send the next pick into the gap instead of to row r.
            ASSERT_EQ(t.TakeFromList(Master(static_cast<std::uint32_t>(r), "経費", c.in[i], 0, 0, 0, r)), r);
        }
        for (std::size_t i = 0; i < c.in.size(); ++i)
            if (c.in[i] == 0) t.Erase(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
        ASSERT_TRUE(t.Sort());
        EXPECT_EQ(Attributes(t, static_cast<int>(c.out.size())), c.out);
    }
    // Equal ranks keep their order.
    CKeihiHiroiTable t(KeihiMember::Bugake);
    t.TakeFromList(Master(1, "経費", 1, 0, 0, 0, 1));
    t.TakeFromList(Master(2, "経費", 3, 0, 0, 0, 2));
    t.TakeFromList(Master(3, "経費", 2, 0, 0, 0, 3));
    t.Sort();
    EXPECT_EQ(Val(t.Row(1).master.id), 1u);
    EXPECT_EQ(Val(t.Row(2).master.id), 3u);
    CKeihiHiroiTable one(KeihiMember::Bugake);
    one.TakeFromList(Master(1, "経費", 3, 0, 0, 0, 1));
    // A single used row leaves nothing to put in order.
    EXPECT_FALSE(one.CanSort());
}

// A key counts the clock in steps of 100 ms but is at least one above the last key of its class,
// so keys stay distinct even while the clock stands still.
TEST_F(KeihiHiroiTableTest, RowKeysFollowTheClockAndEachSheetClassCountsOnItsOwn)
{
    CKeihiHiroiTable a(KeihiMember::Bugake), b(KeihiMember::Bugake), c(KeihiMember::Tantai);
    EXPECT_EQ(a.NewKey(), 0x177dcf7eu);
    EXPECT_EQ(b.NewKey(), 0x177dcf7fu);  // same class, same moment: one above the last
    EXPECT_EQ(c.NewKey(), 0x177dcf7eu);  // another class keeps its own last key
    Clock::Advance(100);
    // After 100 ms the clock gives 7f, which b has already taken, so the key becomes 80.
    EXPECT_EQ(a.NewKey(), 0x177dcf80u);
    Clock::Advance(1000);
    // 1100 ms from the start make 11 steps. That is above the last key, so the clock decides
    // again.
    EXPECT_EQ(a.NewKey(), 0x177dcf7eu + 11);
}

// The import writes into the job's file, so the result is read through a second table. Records
// keep their own keys, as key 50 in item 12 shows, and the item marked as deleted is left out.
TEST_F(KeihiHiroiTableTest, ImportCopiesTheLiveItemsOfAnotherJob)
{
    constexpr const char* kSource = "SRC0000000001";
    KeihiHiroiRec named = Stored(41, "", 1, 2);
    std::memset(named.master.name, 'B', sizeof named.master.name);
    WriteItem(KoujiFileKind::BKH, 11, {Stored(40, "運搬費", 1, 1), named}, kSource);
    WriteItem(KoujiFileKind::BKH, 12, {Stored(50, "諸経費", 2, 3)}, kSource);
    WriteItem(KoujiFileKind::BKH, 13, {Stored(60, "消える", 2, 1)}, kSource);
    const int gone = 13;
    CKoujiFile::MarkItemsDeleted(&gone, 1, kSource, 0);

    // The caller supplies the room for a full item directory; the later calls use the same buffer.
    std::vector<KoujiDirEntry> dir(kKoujiDirEntryCount);
    CKeihiHiroiTable t(KeihiMember::Bugake);
    const std::filesystem::path source = KoujiFolder(0) / kSource;
    EXPECT_EQ(t.ImportFromFileSet(source, dir.data(), kJob, 0), 1);

    CKeihiHiroiTable back(KeihiMember::Bugake);
    back.Load(kJob, 0, 11);
    EXPECT_EQ(Name(back, 1), "運搬費");
    EXPECT_EQ(std::string(back.Row(2).master.name), std::string(30, 'B'));
    back.Load(kJob, 0, 12);
    EXPECT_EQ(Val(back.Row(3).rowKey), 50u);
    back.Load(kJob, 0, 13);
    EXPECT_EQ(back.LastUsed(), 0);

    // Without such a file: the labour-rated sheet has nothing to do, the others report it.
    const std::filesystem::path none = KoujiFolder(0) / "NONE000000001";
    EXPECT_EQ(t.ImportFromFileSet(none, dir.data(), kJob, 0), 1);
    CKeihiHiroiTable u(KeihiMember::Tantai);
    EXPECT_EQ(u.ImportFromFileSet(none, dir.data(), kJob, 0), 0);
}
