// The unit pick-up rows without a window: 算定数量, picks built from the unit master, the .TZH
// bytes, the row commands that differ from the labour-rated sheet's, sorting, price adjustment,
// the result sheet's write-backs, the import of another company's file, and the palettes'
// geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "estimate/tantai/PaletteGeometry.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "estimate/tantai/TantaiShousai.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"
#include "estimate/tantai/TantaiFixture.h"

namespace {

// The job the fixture's table writes under. Tests that read a file back open a second table on
// this same job and folder.
constexpr const char* kJob = "JOB0000000001";

// Binary mode keeps line-end bytes untouched. A file that cannot be opened gives an empty string,
// so callers check the size before they cut records out of it.
std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the low `bytes` bytes of v, lowest first: Le(42, 4) is 2A 00 00 00. The cast to unsigned
// makes the shifts well defined for negative values, so Le(-8, 8) is F8 followed by seven FF.
std::string Le(std::int64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// The smallest row that counts as used: a non-zero rowKey. A master row gets the unit key 500 +
// key, so key 9 refers to unit 509; a free row has unit key 0.
TantaiHiroiRec Used(std::int64_t key, std::int32_t sortOrder = 0, bool freeRow = false)
{
    TantaiHiroiRec r;
    r.rowKey = key;
    r.sortOrder = sortOrder;
    r.free = freeRow ? 1 : 0;
    r.tantaiKey = freeRow ? 0 : 500 + key;
    return r;
}

// Rows count from 1 and an empty row reads as key 0, so one vector shows both the order and the
// gaps.
std::vector<std::int64_t> KeysOf(const CTantaiHiroiTable& t, int upTo)
{
    std::vector<std::int64_t> k;
    for (int r = 1; r <= upTo; ++r) k.push_back(Val(t.Row(r).rowKey));
    return k;
}

// Gives each test a table bound to kJob and counts the rebuild callbacks in `rebuilds`. Put and
// MutableRow write straight into the rows, past the row commands, so a test that saves calls
// MarkModified itself.
class TantaiHiroiTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        table.SetJob(kJob, kKoujiFolderMitsumori);
        table.SetRebuild([this] { ++rebuilds; });
    }
    void Put(int row, const TantaiHiroiRec& r) { table.MutableRow(row) = r; }
    std::vector<std::int64_t> Keys(int upTo) const { return KeysOf(table, upTo); }

    CTantaiHiroiTable table;
    int rebuilds = 0;
};

}  // namespace

// All figures carry four decimals, so 10000 is one unit. With a division count the quantity is
// first cut to whole groups and then multiplied: 7 units per 3 make 2 groups, times 1 gives 20000.
// In the last case the raw product is 10^20, beyond the 64-bit limit of about 9.2 × 10^18,
// although the result 10^16 fits.
TEST(TantaiSanteiTest, WholeGroupsOfTheDivisionCount)
{
    struct Case {
        std::int64_t perUnit;
        std::int16_t bunkatsu;
        std::int64_t suuryou;
        std::int64_t expected;
    } cases[] = {
        {10000, 0, 30000, 30000},      // no division: per unit × quantity
        {15000, -1, 25000, 37500},     // negative counts as none: 1.5 × 2.5
        {10000, 2, 10000, 0},          // 1, 2, 3, 4 units share per 2: 0, 1, 1, 2
        {10000, 2, 20000, 10000},
        {10000, 2, 30000, 10000},
        {10000, 2, 40000, 20000},
        {10000, 3, 70000, 20000},      // 7 per 3: 2 groups
        {10000, 3, 25000, 0},          // 2.5 per 3: none
        {25000, 2, -50000, -50000},    // cut toward zero on the negative side: −2 groups
        {33333, 0, 3333, 11109},       // 3.3333 × 0.3333 = 1.11098889, cut to 1.1109
        // 1,000,000 × 1,000,000 units overflow 64 bits before the division.
        {10000000000, 0, 10000000000, 10000000000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TantaiSanteiSuuryou(c.perUnit, c.bunkatsu, c.suuryou), c.expected)
            << c.perUnit << " " << c.bunkatsu << " " << c.suuryou;
}

// Follows one unit from the master through LoadTantaiShousai, NewTantaiPick and ChooseKousei into
// a stored row. The seed must be written before the load, and the expected figures are the ones
// SeedTantaiMaster sets.
TEST_F(TantaiHiroiTableTest, PickFromTheMasterTakesRankPriceFirstRowsAndTheUnitsMaterialClass)
{
    const TantaiSeed seed = SeedTantaiMaster();
    TantaiPickUnit unit;
    LoadTantaiShousai(seed.symbol, unit);
    ASSERT_EQ(unit.detail.key, seed.symbol);
    EXPECT_EQ(SjisFieldText(unit.kousei.categoryNames[1]), SeedSjis("配線"));
    // Materials from table 0, else table 1; one in neither stays zero.
    EXPECT_EQ(Val(unit.Material(0, 1, 0).key), seed.c);
    // The arguments are composition, category and master row, with five rows to a category: (0, 1,
    // 0) above is umekomi[5], and (1, 0, 1) is roshutsu[1], whose key 987654321 is in neither
    // table.
    EXPECT_EQ(Val(unit.Material(1, 0, 1).key), 0);

    const TantaiHiroiRec r = NewTantaiPick(unit, 2);
    EXPECT_EQ(Val(r.uriTanka), 8000 * 10000);  // 売価（B）
    EXPECT_EQ(Val(r.genka), 5000 * 10000);
    EXPECT_EQ(Val(r.suuryou), 10000);
    EXPECT_EQ(Val(r.sekou), kSekouUmekomi);
    EXPECT_EQ(Val(r.kubun), 5);  // A's class, not the detail's 1
    // The seeded symbol has frame 3 and its group has slot 0.
    EXPECT_EQ(Val(r.sortOrder), 3);
    EXPECT_EQ(Val(r.tantaiKey), seed.symbol);
    EXPECT_EQ(Val(r.groupKey), seed.group);
    EXPECT_EQ(SjisFieldText(r.tani), SeedSjis("台"));
    // Tells the two seeded figures apart: byte 1 of lineFigure is 0x11 × 1, while byte 1 of the
    // symbol's other figure is 0x00. The pick carries the line figure.
    EXPECT_EQ(Val(r.figure[1]), 0x11);
    EXPECT_EQ(Val(r.umekomi[0].materialKey), seed.a);
    EXPECT_EQ(Val(r.umekomi[0].santei), 10000);
    EXPECT_EQ(Val(r.umekomi[1].materialKey), seed.c);  // 1 unit of a pair: 0
    EXPECT_EQ(Val(r.umekomi[1].santei), 0);
    EXPECT_EQ(Val(r.umekomi[2].materialKey), 0);  // first master row empty: not used
    EXPECT_EQ(Val(r.roshutsu[0].materialKey), seed.e);
    // The exposed composition is worked out too, although the row's method is kSekouUmekomi: E × 2
    // for one unit.
    EXPECT_EQ(Val(r.roshutsu[0].santei), 20000);

    // Standard rank takes 標準売価.
    EXPECT_EQ(Val(NewTantaiPick(unit, 0).uriTanka), 10000 * 10000);

    // Dialog 195's choices.
    TantaiHiroiRec w = r;
    // The last argument counts master rows from 1, with 0 for none, while the stored choice counts
    // from 0. Category 2 with 2 therefore takes umekomi[11], which is D, and stores choice 1.
    ChooseKousei(w, unit, 0, 2, 2);
    EXPECT_EQ(Val(w.umekomi[2].materialKey), seed.d);
    EXPECT_EQ(Val(w.umekomi[2].choice), 1);
    // A non-zero correction, so that the next choice has something to clear.
    w.umekomi[0].hosei = 5000;
    ChooseKousei(w, unit, 0, 0, 2);  // chosen anew: B, correction cleared
    EXPECT_EQ(Val(w.umekomi[0].materialKey), seed.b);
    EXPECT_EQ(Val(w.umekomi[0].hosei), 0);
    ChooseKousei(w, unit, 0, 0, 0);
    EXPECT_EQ(Val(w.umekomi[0].materialKey), 0);
    // A refused choice leaves the row as it was: E from the first master row stays, rather than
    // being emptied.
    ChooseKousei(w, unit, 1, 0, 2);  // the material in neither table cannot be chosen
    EXPECT_EQ(Val(w.roshutsu[0].materialKey), seed.e);

    // Stored in the first empty row, even with rows after it used; a quantity change keeps 補正数量.
    for (int i = 1; i <= 60; ++i) Put(i, Used(i));
    // The gap lies below used rows 58 to 60, so a search that went on from the last used row would
    // answer 61 instead of 57.
    table.MutableRow(57) = TantaiHiroiRec{};
    TantaiHiroiRec pick = r;
    pick.umekomi[1].hosei = 7000;
    // Set only to show that StorePick puts the supply kind back to 0.
    pick.kyoukyuu = 2;
    ASSERT_EQ(table.StorePick(pick), 57);
    EXPECT_NE(Val(table.Row(57).rowKey), 0);
    EXPECT_EQ(Val(table.Row(57).kyoukyuu), 0);
    // Four units recompute every component from its own figures: C has 4 ÷ 2 = 2 groups × 2.5 = 5,
    // A has 4 × 1 = 4.
    table.SetSuuryou(57, 40000);
    EXPECT_EQ(Val(table.Row(57).umekomi[1].santei), 50000);  // 2 pairs × 2.5
    EXPECT_EQ(Val(table.Row(57).umekomi[1].hosei), 7000);
    EXPECT_EQ(Val(table.Row(57).umekomi[0].santei), 40000);

    // A change replaces the row only when a byte differs.
    TantaiHiroiRec same = table.Row(57);
    // Cleared here because the commands above may have called the callback. The single count after
    // both ReplaceRow calls then shows that the unchanged row caused no rebuild.
    rebuilds = 0;
    EXPECT_FALSE(table.ReplaceRow(57, same));
    same.sekou = kSekouRoshutsu;
    EXPECT_TRUE(table.ReplaceRow(57, same));
    EXPECT_EQ(rebuilds, 1);

    // With every row used a pick finds no place.
    table.MutableRow(57) = Used(57);
    // Fills the remaining rows up to the table's limit. Row numbers start at 1, which leaves 0
    // free to mean that no row was found.
    for (int i = 61; i <= kTantaiHiroiRows; ++i) Put(i, Used(i));
    EXPECT_EQ(table.StorePick(r), 0);
}

// No seed is written here, so the loaders meet a data folder without a unit master. They report it
// through 0 or false, and a pick made from the empty unit has zero prices, no materials and an
// empty name.
TEST_F(TantaiHiroiTableTest, AMasterThatDoesNotOpenGivesAnEmptyUnit)
{
    TantaiPickUnit unit;
    LoadTantaiShousai(12345, unit);
    const TantaiHiroiRec r = NewTantaiPick(unit, 1);
    EXPECT_EQ(Val(r.uriTanka), 0);
    EXPECT_EQ(Val(r.umekomi[0].materialKey), 0);
    EXPECT_EQ(SjisFieldText(r.name), "");
    TantaiShousaiRec d;
    EXPECT_EQ(LoadTantaiRecord(12345, d), 0);
    KoujiBunyaList list;
    EXPECT_FALSE(LoadKoujiBunyaList(list));
}

TEST_F(TantaiHiroiTableTest, SaveWritesTheLayoutsBytesAndKeepsTheGaps)
{
    // Eight different bytes, so a wrong byte order shows. The other fields mostly get values of
    // their own, so that two exchanged fields show as well.
    TantaiHiroiRec a = Used(0x0102030405060708);
    CopySjisField(a.name, SeedSjis("照明"));
    CopySjisField(a.kikaku, "LED");
    CopySjisField(a.tani, SeedSjis("台"));
    a.tantaiKey = 0x1111;
    a.groupKey = 0x2222;
    a.suuryou = 30000;
    a.uriTanka = 123450000;
    a.genka = 5;
    a.uriBase = 6;
    a.genkaBase = 7;
    a.uriPercent = 100000;
    a.genkaPercent = -8;
    a.sekou = 1;
    // Negative values in the last field here and in the division count of roshutsu[9] check that
    // signs survive at both widths, 8 and 2 bytes.
    a.umekomi[0] = TantaiHiroiKouseiRec{0x33, 4, 10000, 2, 10000, -1};
    a.roshutsu[9] = TantaiHiroiKouseiRec{0x44, 1, 1, -3, 2, 3};
    a.sortOrder = 199;
    a.kubun = 7;
    a.kyoukyuu = 2;
    a.figure[0] = 0xAB;
    // Marks the last of the figure's 32 bytes, as index 0 marks the first, so a shifted or
    // shortened figure is noticed.
    a.figure[31] = 0xCD;
    a.cad = 1;
    // Load comes before the rows are put: it fills the table from the stored item, and it sets the
    // item key that Save files the rows under.
    table.Load(42);
    Put(1, Used(9));
    Put(2, Used(10));
    Put(7, a);
    table.MarkModified();
    ASSERT_TRUE(table.Save());
    EXPECT_FALSE(table.Modified());

    // One component is 8 + 2 + 8 + 2 + 8 + 8 = 36 bytes without padding, which gives the 9 × 36
    // zero bytes for the unused ones below.
    auto kousei = [](std::int64_t key, int choice, std::int64_t per, int bunkatsu, std::int64_t santei, std::int64_t hosei) {
        return Le(key, 8) + Le(choice, 2) + Le(per, 8) + Le(bunkatsu, 2) + Le(santei, 8) + Le(hosei, 8);
    };
    // Text fields are filled with zeros to their full width: 33 bytes for the name, 37 for kikaku,
    // 9 for tani. After the sort order a 7 appears twice: one is kubun, the other is the row
    // number, which the test never sets and Save supplies.
    std::string row = Le(0x0102030405060708, 8) + SeedSjis("照明") + std::string(33 - 4, '\0') + "LED" +
                      std::string(34, '\0') + SeedSjis("台") + std::string(7, '\0') + Le(0x1111, 8) + Le(0x2222, 8) +
                      Le(30000, 8) + Le(123450000, 8) + Le(5, 8) + Le(6, 8) + Le(7, 8) + Le(100000, 8) + Le(-8, 8) +
                      Le(1, 4) + kousei(0x33, 4, 10000, 2, 10000, -1) + std::string(9 * 36, '\0') +
                      std::string(9 * 36, '\0') + kousei(0x44, 1, 1, -3, 2, 3) + Le(199, 4) + Le(7, 4) + Le(0, 4) +
                      "\x07\x02" + "\xAB" + std::string(30, '\0') + "\xCD" + "\x01";
    ASSERT_EQ(row.size(), 930u);
    const std::string tzh = ReadBytes(MakeKoujiFilePath(KoujiFileKind::TZH, kJob, kKoujiFolderMitsumori));
    // Only the three used rows are stored. Each record takes 934 bytes, the 930 of the row and 4
    // in front of it, after the first 12008 bytes of the file.
    ASSERT_EQ(tzh.size(), 12008u + 3 * 934);
    // Directory: item 42 from record 1; the third record is row 7's.
    EXPECT_EQ(BytesToHex(tzh.substr(8, 8)), BytesToHex(Le(42, 4) + Le(1, 4)));
    // Skips two records and the third one's 4 leading bytes: 12008 + 1868 + 4 = 13880.
    EXPECT_EQ(BytesToHex(tzh.substr(12008 + 2 * 934 + 4, 930)), BytesToHex(row));

    CTantaiHiroiTable back;
    back.SetJob(kJob, kKoujiFolderMitsumori);
    back.Load(42);
    // Row 7 was the third record, so its place comes back from the stored row number and not from
    // the record order.
    EXPECT_EQ(KeysOf(back, 8), std::vector<std::int64_t>({9, 10, 0, 0, 0, 0, 0x0102030405060708, 0}));
    // Compares whole records, so a field not named above would also show a difference.
    EXPECT_EQ(std::memcmp(&back.Row(7), &table.Row(7), sizeof(TantaiHiroiRec)), 0);
    EXPECT_EQ(back.FirstEmptyRow(), 3);
}

TEST_F(TantaiHiroiTableTest, AFailedSaveSaysSoAndStaysModified)
{
    // A folder where the file should be: the store cannot open it.
    std::filesystem::create_directories(MakeKoujiFilePath(KoujiFileKind::TZH, kJob, kKoujiFolderMitsumori));
    table.Load(3);
    Put(1, Used(1));
    table.MarkModified();
    EXPECT_FALSE(table.Save());
    EXPECT_TRUE(table.Modified());
    ASSERT_FALSE(messages.Messages().empty());
    // Looks only for the fixed part of the message, so that whatever surrounds it does not matter.
    EXPECT_NE(messages.Messages().back().text.find("の書き込みでエラーしました。"), std::string::npos);
    EXPECT_EQ(messages.Messages().back().icon, MsgIcon::Error);
    // The rows stay in memory after the failure, so the save can be tried again.
    EXPECT_TRUE(table.IsUsed(1));
}

TEST_F(TantaiHiroiTableTest, RowCommandsAndTheRestoreBuffer)
{
    for (int i = 1; i <= 8; ++i) Put(i, Used(i));
    // Erase 3-5, restore: back in place.
    ASSERT_TRUE(table.EraseRows(3, 5));
    // Erasing leaves the gap open, unlike DeleteRows further down, which closes it. Restore has to
    // undo each in its own way.
    EXPECT_EQ(Keys(6), std::vector<std::int64_t>({1, 2, 0, 0, 0, 6}));
    ASSERT_TRUE(table.Restore());
    EXPECT_EQ(Keys(8), std::vector<std::int64_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(table.Restore());  // emptied
    // Delete 3-5, restore: the rows below move down again.
    ASSERT_TRUE(table.DeleteRows(3, 5));
    EXPECT_EQ(Keys(6), std::vector<std::int64_t>({1, 2, 6, 7, 8, 0}));
    ASSERT_TRUE(table.Restore());
    EXPECT_EQ(Keys(8), std::vector<std::int64_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    // Any other change in between ends the chance.
    ASSERT_TRUE(table.EraseRows(1, 1));
    // Even an adjustment of 0 % empties the restore buffer. Row 1 therefore has to be put back by
    // hand below.
    table.AdjustPrices(0, 0, 0, 0);
    EXPECT_EQ(table.UndoCount(), 0);
    table.MutableRow(1) = Used(1);

    // Copy and insert near the end.
    Put(199, Used(199));
    Put(200, Used(200));
    // Copying puts the new row below and pushes the rest down, so a used row 200 would be lost.
    // That blocks copying and inserting anywhere above it, and row 200 itself has no row below to
    // copy into.
    EXPECT_FALSE(table.CanCopy(199));
    EXPECT_FALSE(table.CanCopy(200));
    EXPECT_FALSE(table.CanInsert(5));
    table.MutableRow(200) = TantaiHiroiRec{};
    EXPECT_TRUE(table.CanCopy(199));
    ASSERT_TRUE(table.Copy(2));
    EXPECT_EQ(Val(table.Row(3).tantaiKey), Val(table.Row(2).tantaiKey));
    // The copy gets a key of its own, since write-backs from the result sheet find a row by its
    // key.
    EXPECT_NE(Val(table.Row(3).rowKey), 2);
    EXPECT_EQ(Val(table.Row(4).rowKey), 3);

    // Moves onto an empty and onto a used row.
    for (int i = 1; i <= 200; ++i) table.MutableRow(i) = i <= 10 ? Used(i) : TantaiHiroiRec{};
    // Onto an empty row only the moved row changes place, and row 10 is left empty without closing
    // up.
    ASSERT_TRUE(table.Move(10, 40));
    EXPECT_EQ(Val(table.Row(40).rowKey), 10);
    EXPECT_FALSE(table.IsUsed(10));
    table.MutableRow(10) = table.Row(40);
    table.MutableRow(40) = TantaiHiroiRec{};
    // Onto a used row the moved row is inserted there: old rows 4 to 9 each go down by one, which
    // fills the place left at 10.
    ASSERT_TRUE(table.Move(10, 4));
    EXPECT_EQ(Keys(10), std::vector<std::int64_t>({1, 2, 3, 10, 4, 5, 6, 7, 8, 9}));
}

TEST_F(TantaiHiroiTableTest, SortPutsMasterRowsBySortOrderThenFreeRowsPacked)
{
    Put(1, Used(1, 0, true));
    Put(3, Used(2, 30));
    Put(4, Used(3, 10));
    Put(6, Used(4, 0, true));
    Put(7, Used(5, 10));
    Put(8, Used(6, 5));
    ASSERT_TRUE(table.Sort());
    // Key 6 has order 5. Keys 3 and 5 share order 10 and keep their table order, then comes key 2
    // with 30. Free rows 1 and 4 follow in table order although their sortOrder is 0, and the gaps
    // at rows 2 and 5 disappear.
    EXPECT_EQ(Keys(8), std::vector<std::int64_t>({6, 3, 5, 2, 1, 4, 0, 0}));
    CTantaiHiroiTable one;
    one.MutableRow(1) = Used(1);
    // A single row leaves nothing to reorder, and false tells the caller so.
    EXPECT_FALSE(one.Sort());
}

TEST_F(TantaiHiroiTableTest, PriceAdjustmentStartsFromTheSavedPrice)
{
    Put(1, Used(1));
    table.MutableRow(1).uriTanka = 12345600;  // 1,234.56
    table.MutableRow(1).genka = 10000000;
    ASSERT_TRUE(table.AdjustPrices(100000, 0, 0, 0));
    EXPECT_EQ(Val(table.Row(1).uriTanka), 13580000);  // 1,358.0
    EXPECT_EQ(Val(table.Row(1).genka), 10000000);
    table.AdjustPrices(-100000, 0, 0, 0);
    // Worked from the saved price: 1,234.56 × 0.9 = 1,111.104, giving 1,111.1. Starting from the
    // adjusted 1,358.0 would have given 1,222.2.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 11111000);  // 1,111.1 from 1,234.56
    // The calculator keeps the adjustment: 0 % gives the saved price back.
    table.SetUriTanka(1, 50000000, true);
    table.AdjustPrices(0, 0, 0, 0);
    // The saved price returns with both its decimals, although adjusted prices come out with one.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 12345600);
    // A typed price forgets it: 0 % keeps the typed price.
    table.AdjustPrices(100000, 0, 0, 0);
    table.SetUriTanka(1, 50000000, false);
    table.AdjustPrices(0, 0, 0, 0);
    EXPECT_EQ(Val(table.Row(1).uriTanka), 50000000);
    // Starting at -1 shows that the call really wrote the 0.
    std::int64_t sale = -1, cost = -1;
    table.StartingPercents(0, 0, sale, cost);
    EXPECT_EQ(sale, 0);
}

TEST_F(TantaiHiroiTableTest, FreeRowsAndTextsCutAtACharacterBoundary)
{
    // MakeFreeRow works only on an empty row, which is why the second call on row 4 is refused.
    ASSERT_TRUE(table.MakeFreeRow(4, SeedSjis("手入力")));
    EXPECT_EQ(Val(table.Row(4).free), 1);
    EXPECT_EQ(Val(table.Row(4).suuryou), 0);
    EXPECT_FALSE(table.MakeFreeRow(4, "X"));
    // 17 two-byte characters are 34 bytes: the name keeps 16 (32 bytes).
    std::string long17;
    for (int i = 0; i < 17; ++i) long17 += SeedSjis("あ");
    table.SetName(4, long17);
    // The name field has 33 bytes including the closing NUL. A plain cut of the 34 bytes at 32 or
    // 33 must not leave half a character, and 16 whole ones make exactly 32.
    EXPECT_EQ(SjisFieldText(table.Row(4).name).size(), 32u);
    table.SetTani(4, SeedSjis("あいうえお"));
    // Five characters are 10 bytes, and the 9-byte field holds four of them and the NUL.
    EXPECT_EQ(SjisFieldText(table.Row(4).tani), SeedSjis("あいうえ").substr(0, 8));
}

TEST_F(TantaiHiroiTableTest, WriteBacksFromTheResultSheet)
{
    TantaiHiroiRec r = Used(77);
    r.umekomi[0] = TantaiHiroiKouseiRec{5, 0, 10000, 2, 0, 300};
    Put(9, r);
    // 6 units per 2 are 3 groups × 1 = 30000, while the correction of 300 stays. The call answers
    // with the row number, or 0 when no row has the key.
    EXPECT_EQ(table.SetQuantityFromResult(77, 60000), 9);
    EXPECT_EQ(Val(table.Row(9).umekomi[0].santei), 30000);
    EXPECT_EQ(Val(table.Row(9).umekomi[0].hosei), 300);
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.SetQuantityFromResult(78, 1), 0);

    TantaiKekkaRec k;
    k.kind = kTantaiZairyou;
    CopySjisField(k.name, "NEW");
    CopySjisField(k.kikaku, "SPEC");
    CopySjisField(k.tani, "U");
    // The key of the pick-up row that the result row came from; UpdateNamesFromResult matches it
    // against rowKey.
    PutInt64(k.part + (kTantaiHiroiKey - 162), 77);
    EXPECT_EQ(table.UpdateNamesFromResult(k), 9);
    EXPECT_EQ(SjisFieldText(table.Row(9).name), "NEW");
    EXPECT_EQ(SjisFieldText(table.Row(9).tani), "U");
    // The key bytes still say 77, so it is the kind alone that stops an expense row from renaming
    // a pick-up row.
    k.kind = kTantaiKeihi;
    EXPECT_EQ(table.UpdateNamesFromResult(k), 0);
}

TEST_F(TantaiHiroiTableTest, ImportTakesAnotherJobsRowsBoundedAndSkippingBadRowNumbers)
{
    constexpr const char* kOther = "JOB0000000009";
    {
        // The inner block writes the other job's file and closes it before the import opens it.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TZH, kKoujiUpdate, kOther, kKoujiFolderWork));
        f.SelectItem(31);
        TantaiHiroiRec good = Used(1);
        // Fills the whole field, so reading it as a string would run on into the next one. The
        // import must end it itself, which the check of name[32] below confirms.
        std::memset(good.name, 'N', sizeof good.name);  // no NUL inside the field
        good.rowNumber = 5;
        TantaiHiroiRec bad = Used(2);
        // One past the last row, 200. With row number 0 further down, both ends of the range are
        // tried; neither record may be placed.
        bad.rowNumber = 201;
        TantaiHiroiRec zero = Used(3);
        zero.rowNumber = 0;
        ASSERT_TRUE(f.WriteTantaiZairyouRec(&good));
        ASSERT_TRUE(f.WriteTantaiZairyouRec(&bad));
        ASSERT_TRUE(f.WriteTantaiZairyouRec(&zero));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
    }
    std::vector<KoujiDirEntry> dir(kKoujiDirEntryCount);
    // The import takes the path of the file set without an extension.
    const auto source = MakeKoujiFilePath(KoujiFileKind::TZH, kOther, kKoujiFolderWork).replace_extension();
    ASSERT_EQ(table.ImportFromFileSet(source, dir.data()), 1);
    EXPECT_EQ(table.ItemKey(), 31);
    // A second table reads the job's own file. No Save is called here, so finding the row shows
    // that the import has already stored it.
    CTantaiHiroiTable back;
    back.SetJob(kJob, kKoujiFolderMitsumori);
    back.Load(31);
    EXPECT_EQ(KeysOf(back, 6), std::vector<std::int64_t>({0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(back.LastUsedRow(), 5);
    EXPECT_EQ(Val(back.Row(5).name[32]), '\0');
    EXPECT_EQ(table.ImportFromFileSet(source, nullptr), 0);
}

// Columns are what remains of the width, divided by 49 and cut, but at least one; rows are the
// figures divided by the columns, rounded up. For symbols, (500 − 75) ÷ 49 gives 8 columns and 200
// ÷ 8 = 25 rows; with 3 visible the top row goes up to 22. When all rows fit, maxTopRow is -1,
// even at 6 of 6.
TEST(PaletteGeometryTest, ColumnsRowsVisibleRowsAndScrollRange)
{
    struct Case {
        bool symbols;
        int width, height;
        int columns, rows, visible, maxTop, windowWidth;
    } cases[] = {
        {false, 300, 400, 5, 20, 6, 14, 266},   // (300 − 16 − 5) ÷ 49 = 5
        {false, 1000, 3000, 19, 6, 6, -1, 952},  // all rows fit: the bar ends with them
        {false, 40, 300, 1, 100, 4, 96, 70},    // too narrow: one column all the same
        {true, 500, 200, 8, 25, 3, 22, 467},    // bar 196 high: 3 rows, range 0 … 22
        {true, 1200, 700, 22, 10, 11, -1, 1153},
    };
    for (const Case& c : cases) {
        const PaletteGeometry g = c.symbols ? SymbolPaletteGeometry(c.width, c.height)
                                            : GroupPaletteGeometry(c.width, c.height, 16);
        EXPECT_EQ(g.columns, c.columns) << c.width;
        EXPECT_EQ(g.rows, c.rows) << c.width;
        EXPECT_EQ(g.visibleRows, c.visible) << c.width;
        EXPECT_EQ(g.maxTopRow, c.maxTop) << c.width;
        EXPECT_EQ(g.windowWidth, c.windowWidth) << c.width;
    }
    // Group rows that end above the bottom end the grid and the bar there.
    const PaletteGeometry all = GroupPaletteGeometry(1000, 3000, 16);
    // Six rows of 61 below the top margin of 2, and one pixel for the closing line: 369. The bar
    // is 367 high.
    EXPECT_EQ(all.gridBottom, 2 + 6 * 61 + 1);
    EXPECT_EQ(all.scrollHeight, all.gridBottom - 2);
}

TEST(PaletteGeometryTest, HitTestFindsTheFigureNotTheGridLines)
{
    const PaletteGeometry g = SymbolPaletteGeometry(500, 200);  // grid from (56, 2), 8 columns
    EXPECT_EQ(g.HitTest(56 + 10, 2 + 10, 0), 0);
    // Second column and second row: 1 × 8 + 1 = 9.
    EXPECT_EQ(g.HitTest(56 + 49 + 10, 2 + 61 + 10, 0), 9);
    EXPECT_EQ(g.HitTest(56, 2 + 10, 0), -1);        // on the vertical line
    EXPECT_EQ(g.HitTest(56 + 48, 2 + 10, 0), -1);   // the pixel before the next line
    EXPECT_EQ(g.HitTest(56 + 10, 2 + 1, 0), -1);    // on the top line
    EXPECT_EQ(g.HitTest(56 + 10, 2 + 10, 4), 32);   // scrolled: row 4 at the top
    EXPECT_EQ(g.HitTest(56 + 8 * 49 + 10, 12, 0), -1);  // past the columns
    // Row 24 is the last of 25, so its first figure is 24 × 8 = 192. One row lower would be index
    // 200, past the last figure 199, and gives -1.
    EXPECT_EQ(g.HitTest(56 + 10, 2 + 10, 24), 192);
    EXPECT_EQ(g.HitTest(56 + 10, 2 + 61 + 10, 24), -1);  // below the last row
}
