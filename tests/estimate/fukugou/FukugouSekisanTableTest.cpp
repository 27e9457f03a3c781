// The composite result rows: the rebuild's order (composites, totals, expenses with the last
// 現場経費 and 諸経費 at the end), the arithmetic (rate bases, the rate-expense step, discounts,
// the item-total adjustment, the repetition), kept rows back at their places, the row commands,
// and the .FSK and .FEX bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "common/KoujiFile.h"
#include "common/Money.h"
#include "estimate/fukugou/FukugouSekisanTable.h"
#include "estimate/keihi/KeihiHiroiRec.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

// Drives the composite result table without any user interface: a fixture owns the pick-up rows, a
// fake expense source and the item record, and the table reads them through a callback and
// pointers. A test fills these sources, calls BuildRows, then checks the result rows, which count
// from 1, and the running total. Changing a source does nothing by itself; the rows follow at the
// next rebuild or at a command that recomputes. Money, quantities and percentages are all integers
// in ten-thousandths, so kYen stands for 1 yen, a quantity of 1 or 1 %. The last tests go on to
// Save and Load and compare the files byte by byte.
constexpr const char* kJob = "JOB0000000001";

// Record texts are held in CP932 while the literals here are UTF-8. value() throws on a text that
// cannot be converted, so a bad literal stops the test.
std::string S(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A file that cannot be opened gives an empty string, not an error; the size checks in the tests
// catch that.
std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the lowest `bytes` bytes of v, least significant first: Le(5, 2) is 05 00. The cast to
// unsigned makes the shift well defined for negative values too.
std::string Le(std::int64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// Stands in for the expense pick-up sheet. The vector has its full size from the start and Put
// only overwrites slots, so the pointer handed out stays valid.
struct FakeKeihi : IKeihiHiroiSource {
    std::vector<KeihiHiroiRec> rows = std::vector<KeihiHiroiRec>(kKeihiHiroiRows);
    const KeihiHiroiRec* GetKeihiRows() const override { return rows.data(); }
    // An expense row in slot `slot`: attribute, rate (percent × 10,000), rate base, fixed amount.
    void Put(int slot, std::uint32_t key, const char* name, int attribute, std::int64_t rate, int base = 1,
             std::int64_t amount = 0)
    {
        KeihiHiroiRec& k = rows[static_cast<std::size_t>(slot)];
        // Clears what an earlier Put left in the slot, since tests reuse slots inside loops. The
        // one key then serves as both row key and master id.
        k = KeihiHiroiRec{};
        k.origin = kKeihiOriginList1;
        k.rowKey = key;
        k.master.id = key;
        CopySjisField(k.master.name, S(name));
        SetKeihiAttribute(k.master, attribute);
        k.master.rate = rate;
        SetKeihiBase(k.master, static_cast<std::uint16_t>(base));
        k.master.amount = amount;
    }
};

// Owns everything the table reads. The table is declared last and so is destroyed first, while the
// sources it points to still exist.
class FukugouSekisanTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        picks.resize(kFukugouHiroiRows);
        table.SetJob(kJob, kKoujiFolderMitsumori);
        // The callback asks for picks.data() at each call, so it holds no address of its own that
        // a later resize could make stale.
        table.SetSourceRows([this] { return picks.data(); }, &keihi);
        table.SetKoujiKoumoku(&koumoku);
        GoukeiSetteiRec off{};
        // Switches off the material and expense total lines, so the other tests count only
        // composites, expenses and the closing total.
        off.zairyouNashi = off.keihiNashi = 1;
        table.SetViewSettings(&off);
    }
    void Pick(int slot, std::int64_t key, const char* name, std::int64_t count, std::int64_t price, std::int64_t cost)
    {
        FukugouHiroiRec& r = picks[static_cast<std::size_t>(slot)];
        r = FukugouHiroiRec{};
        r.rowKey = key;
        // The composite key is made different from the row key (11 gives 1100), so a mix-up of the
        // two shows in the saved bytes.
        r.fukugouKey = key * 100;
        CopySjisField(r.hinmei, S(name));
        CopySjisField(r.tani, S("m"));
        r.suuryou = count;
        r.tanka = price;
        r.genka = cost;
    }
    // Sets the rounding steps: entry 0 for the item total, entry 2 for rate expenses. Mode 0
    // leaves the amounts alone, 1 is a step of 100 yen, 2 of 1,000 yen.
    void Steps(int itemMode, int rateMode)
    {
        KoujiJouhouRec h{};
        h.hasuuSettei[0].mode = itemMode;
        h.hasuuSettei[2].mode = rateMode;
        table.SetHeader(h);
    }
    // Converted back to UTF-8 so that it compares with plain literals and failure messages stay
    // readable.
    std::string Name(int row) const { return Cp932ToUtf8(SjisFieldText(table.Row(row).name)); }
    int Kind(int row) const { return Val(table.Row(row).kind); }
    std::int64_t Uri(int row) const { return Val(table.Row(row).uriKingaku); }
    std::int64_t Gen(int row) const { return Val(table.Row(row).genKingaku); }

    std::vector<FukugouHiroiRec> picks;
    FakeKeihi keihi;
    KoujiKouseiRec koumoku{};
    CFukugouSekisanTable table;
};

}  // namespace

TEST_F(FukugouSekisanTableTest, ThreeCompositesAndTheirTotal)
{
    Pick(0, 11, "配管", 25000, 1234 * kYen + 5000, 800 * kYen);  // 2.5 × 1,234.5 = 3,086.25 → 3,086
    // Slots 0, 3 and 9 are filled with gaps between them, yet the results must stand in rows 1 to
    // 3: empty pick-up slots are skipped.
    Pick(3, 12, "配線", 10000, 1000 * kYen, 600 * kYen);
    Pick(9, 13, "器具", 30000, 333 * kYen + 3000, 100 * kYen);  // 3 × 333.3 = 999.9 → 1,000
    table.BuildRows();
    EXPECT_EQ(Kind(1), kFukugouKekkaFukugou);
    EXPECT_EQ(Name(2), "配線");
    EXPECT_EQ(Val(KekkaFukugouHiroiKey(table.Row(3))), 13);
    EXPECT_EQ(Uri(1), 3086 * kYen);
    EXPECT_EQ(Gen(1), 2000 * kYen);
    EXPECT_EQ(Uri(3), 1000 * kYen);
    // Profit 1,086 of 3,086: 35.19… % → 35.2 %.
    EXPECT_EQ(Val(table.Row(1).rieki), 1086 * kYen);
    EXPECT_EQ(Val(table.Row(1).riekiRitsu), 352000);
    EXPECT_EQ(Name(4), "合　　　計");
    EXPECT_EQ(Uri(4), 5086 * kYen);
    // 2,000 + 600 + 300: the cost side is summed separately from the sale side.
    EXPECT_EQ(Gen(4), 2900 * kYen);
    EXPECT_FALSE(table.IsUsed(5));
    EXPECT_EQ(table.Totals().running.uri, 5086 * kYen);
    EXPECT_TRUE(table.Changed());
}

TEST_F(FukugouSekisanTableTest, ExpensesWithTheLastSiteAndOverheadRowsLastAndTheTotalLines)
{
    Pick(0, 11, "A", 10000, 10000 * kYen, 6000 * kYen);
    // Two overhead and two site rows are put in, but only the last of each kind is to appear. 諸経費1
    // and 現場1 are therefore missing from the expected names, and the site row comes before the
    // overhead row although its slot is later.
    keihi.Put(0, 501, "諸経費1", kKeihiShokeihi, 10 * kYen);
    keihi.Put(1, 502, "現場1", kKeihiGenba, 10 * kYen);
    keihi.Put(2, 503, "運搬費", kKeihiRitsu, 3 * kYen);          // 3 % of 10,000 = 300
    keihi.Put(3, 504, "諸経費2", kKeihiShokeihi, 5 * kYen, 3);   // 5 % of the running total
    keihi.Put(4, 505, "現場2", kKeihiGenba, 2 * kYen, 2);        // 材料費＋労務費: the material total
    keihi.Put(5, 506, "労務", kKeihiRitsu, 2 * kYen, 9);         // 労務費合計: nothing to take
    keihi.Put(6, 507, "固定", kKeihiKingaku, 0, 1, 700 * kYen);
    // Zeroed flags bring in the material and expense total lines, under the names given here.
    GoukeiSetteiRec on{};
    CopySjisField(on.zairyouName, S("材料計"));
    CopySjisField(on.keihiName, S("経費計"));
    table.SetViewSettings(&on);
    table.BuildRows();
    const char* names[] = {"A", "材料計", "運搬費", "労務", "固定", "現場2", "諸経費2", "経費計", "合　　　計"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Name(i + 1), names[i]) << i + 1;
    EXPECT_EQ(Uri(2), 10000 * kYen);
    EXPECT_EQ(Uri(3), 300 * kYen);
    // The same 3 % is applied to the cost side: 3 % of 6,000.
    EXPECT_EQ(Gen(3), 180 * kYen);
    EXPECT_EQ(Uri(4), 0);
    EXPECT_EQ(Uri(5), 700 * kYen);
    EXPECT_EQ(Uri(6), 200 * kYen);
    // 5 % of 10,000 + 300 + 0 + 700 + 200 = 11,200: 560.
    EXPECT_EQ(Uri(7), 560 * kYen);
    // 300 + 0 + 700 + 200 + 560, the expenses alone; the materials join them only in the closing
    // total.
    EXPECT_EQ(Uri(8), 1760 * kYen);
    EXPECT_EQ(Uri(9), 11760 * kYen);
}

TEST_F(FukugouSekisanTableTest, RateExpenseStepOnlyAboveHalfOfIt)
{
    struct Case {
        int mode;  // 率計算経費: 1 100 yen, 2 1,000 yen
        std::int64_t rate, expected;
    } cases[] = {
        {1, 3 * kYen, 300 * kYen},     // 300 is a multiple of 100
        {2, 3 * kYen, 300 * kYen},     // not above 500: unchanged
        {1, 3 * kYen + 4500, 300 * kYen},  // 345 → 300
        {1, 3 * kYen + 5000, 400 * kYen},  // 350 → 400
        {2, 6 * kYen, 1000 * kYen},    // 600 → 1,000
    };
    Pick(0, 11, "A", 10000, 10000 * kYen, 0);
    for (const Case& c : cases) {
        // The item-total step stays 0 here; otherwise its adjustment would also land on this rate
        // row and hide the rounding under test.
        Steps(0, c.mode);
        keihi.Put(0, 501, "率", kKeihiRitsu, c.rate);
        table.BuildRows();
        EXPECT_EQ(Uri(2), c.expected) << c.mode << " " << c.rate;
    }
}

TEST_F(FukugouSekisanTableTest, ItemTotalAdjustmentLandsOnTheChosenOrLastRateExpense)
{
    // Both rates are 0, so any amount seen on these rows can only be the adjustment.
    keihi.Put(0, 501, "率A", kKeihiRitsu, 0);
    keihi.Put(1, 502, "率B", kKeihiRitsu, 0);
    struct Case {
        // The total is raised to the next multiple of 1,000: 12,345 + 655 = 13,000. An exact
        // multiple needs nothing, and a total below one step, such as 800, is left as it is.
        std::int64_t total, rise;
    } cases[] = {{12345, 655}, {12000, 0}, {800, 0}};
    Steps(2, 0);  // 1,000 yen
    for (const Case& c : cases) {
        Pick(0, 11, "A", 10000, c.total * kYen, 0);
        table.BuildRows();
        EXPECT_EQ(Uri(3), c.rise * kYen) << c.total;
        EXPECT_EQ(Name(4), "合　　　計");
        EXPECT_EQ(Uri(4), (c.total + c.rise) * kYen) << c.total;
        EXPECT_EQ(table.Totals().running.uri, (c.total + c.rise) * kYen);
    }
    // The chosen expense row takes it instead.
    Pick(0, 11, "A", 10000, 12345 * kYen, 0);
    table.BuildRows();
    // Choosing the row recomputes at once: the checks below follow without a rebuild, and the 655
    // leaves row 3 for row 2.
    EXPECT_TRUE(table.SetChouseiKey(501));
    EXPECT_EQ(Uri(2), 655 * kYen);
    EXPECT_EQ(Uri(3), 0);
    // The adjustment raises only the sale side, so all of it is profit.
    EXPECT_EQ(Val(table.Row(2).rieki), 655 * kYen);
}

TEST_F(FukugouSekisanTableTest, RepetitionTriplesTheReportedTotal)
{
    Pick(0, 11, "A", 10000, 1000 * kYen, 400 * kYen);
    koumoku.kurikaeshi.count = 3;
    CopySjisField(koumoku.kurikaeshi.name, S("3系統"));
    CopySjisField(koumoku.kurikaeshi.unit, S("式"));
    table.BuildRows();
    // With a repetition the closing total becomes the total of one set, and the row after it
    // multiplies that: 3 × 1,000 on the sale side, 3 × 400 on the cost side.
    EXPECT_EQ(Name(2), "１式当り合計");
    EXPECT_EQ(Uri(2), 1000 * kYen);
    EXPECT_EQ(Kind(3), kFukugouKekkaKurikaeshi);
    EXPECT_EQ(Val(table.Row(3).suuryou), 3 * kYen);
    EXPECT_EQ(Uri(3), 3000 * kYen);
    EXPECT_EQ(Gen(3), 1200 * kYen);
    EXPECT_EQ(table.Totals().running.uri, 3000 * kYen);

    // Switched off: both rows go; on again: they come back after the last row.
    koumoku.kurikaeshi.count = 0;
    // Works on the rows already built; no BuildRows is needed between the changes of the count.
    table.ApplyKurikaeshi();
    EXPECT_FALSE(table.IsUsed(2));
    EXPECT_EQ(table.Totals().running.uri, 1000 * kYen);
    koumoku.kurikaeshi.count = 2;
    table.ApplyKurikaeshi();
    EXPECT_EQ(Name(2), "１式当り合計");
    EXPECT_EQ(Kind(3), kFukugouKekkaKurikaeshi);
    EXPECT_EQ(table.Totals().running.uri, 2000 * kYen);
}

TEST_F(FukugouSekisanTableTest, DiscountsOfEachTargetAndMethod)
{
    Pick(0, 11, "A", 10000, 25400 * kYen, 0);
    keihi.Put(0, 501, "固定", kKeihiKingaku, 0, 1, 1000 * kYen);
    table.BuildRows();  // A, 固定, 合計
    ASSERT_EQ(Name(3), "合　　　計");
    struct Case {
        int target, method;
        std::int64_t amount, rate, unit, expected;
    } cases[] = {
        {kFukugouNebikiSougou, 3, 0, 0, 1000 * kYen, 400 * kYen},  // 26,400 below 1,000
        {kFukugouNebikiSougou, 3, 0, 0, 5 * kYen, 0},              // a step below 10 yen
        {kFukugouNebikiSougou, 2, 0, 10 * kYen, 0, 2640 * kYen},   // 10 % of 26,400
        {kFukugouNebikiSougou, 1, 123 * kYen, 0, 0, 123 * kYen},
        {kFukugouNebikiKeihi, 2, 0, 10 * kYen, 0, 100 * kYen},     // 10 % of the expenses
        {kFukugouNebikiKeihi, 3, 0, 0, 300 * kYen, 100 * kYen},    // 1,000 mod 300
    };
    for (const Case& c : cases) {
        // Starts each case from a table without a discount, since the previous one was deleted at
        // the end of its round.
        table.BuildRows();
        NebikiRec n;
        n.kind = c.target;
        n.method = c.method;
        n.amount = c.amount;
        n.rate = c.rate;
        n.unit = c.unit;
        ASSERT_TRUE(table.InsertNebiki(3, S("値引き"), n));
        EXPECT_EQ(Kind(3), kFukugouKekkaNebiki);
        EXPECT_EQ(Uri(3), c.expected) << c.target << "/" << c.method;
        // The discount row holds a positive amount and the total subtracts it: in the first case
        // 26,400 - 400 = 26,000.
        EXPECT_EQ(Uri(4), 26400 * kYen - c.expected);  // the total after it
        // Rebuilt: the discount stays at its place.
        table.BuildRows();
        EXPECT_EQ(Kind(3), kFukugouKekkaNebiki);
        // Needed because a discount is a kept row: left in place, it would survive the next
        // rebuild and be counted in the next case.
        table.DeleteRows(3, 3);
    }
    // A material discount brings 計 before and 小計 after it; 10 % of the materials.
    table.BuildRows();
    NebikiRec n;
    n.kind = kFukugouNebikiZairyou;
    n.method = 2;
    n.rate = 10 * kYen;
    // The proposed target depends on the place: directly after the materials it is the materials,
    // after the expense row the expenses.
    EXPECT_EQ(table.ProposeNebiki(2).target, kFukugouNebikiZairyou);
    EXPECT_EQ(table.ProposeNebiki(3).target, kFukugouNebikiKeihi);
    // One insertion makes three rows, 2 to 4, and pushes 固定 to 5 and the total to 6.
    ASSERT_TRUE(table.InsertNebiki(2, S("材料値引き"), n));
    EXPECT_EQ(Name(2), "計");
    EXPECT_EQ(Uri(2), 25400 * kYen);
    EXPECT_EQ(Uri(3), 2540 * kYen);
    EXPECT_EQ(Name(4), "小       計");
    EXPECT_EQ(Uri(4), 22860 * kYen);
    EXPECT_EQ(Uri(6), (25400 - 2540 + 1000) * kYen);
}

TEST_F(FukugouSekisanTableTest, KeptRowsReturnToTheirPlacesAndRemarksFollowExpenseRows)
{
    Pick(0, 11, "A", 10000, 100 * kYen, 0);
    Pick(1, 12, "B", 10000, 200 * kYen, 0);
    keihi.Put(0, 501, "率", kKeihiRitsu, 10 * kYen);
    table.BuildRows();  // A, B, 率, 合計
    EXPECT_TRUE(table.InsertChuushaku(2, S("注釈")));
    // Column 7 is the remark. One goes on a composite row and one on an expense row, because the
    // rebuild treats them differently.
    table.SetText(1, 7, S("備考A"));
    table.SetText(4, 7, S("備考経費"));
    ASSERT_EQ(Name(4), "率");
    // Typing into an empty row below the total makes it a typed row; quantity 2 at 50 gives its
    // 100.
    table.SetText(7, 1, S("入力"));
    table.SetNumber(7, 3, 2 * kYen);
    table.SetNumber(7, 5, 50 * kYen);
    EXPECT_EQ(Kind(7), kFukugouKekkaNyuuryoku);
    EXPECT_TRUE(table.InsertShoukei(4, kFukugouGoukeiShoukei));

    table.BuildRows();
    EXPECT_EQ(Name(1), "A");
    EXPECT_EQ(Name(2), "注釈");
    EXPECT_EQ(Name(3), "B");
    EXPECT_EQ(Name(4), "小       計");
    EXPECT_EQ(Uri(4), 300 * kYen);
    EXPECT_EQ(Name(5), "率");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(table.Row(5).bikou)), "備考経費");
    // The remark of a composite row does not survive the rebuild, while the expense row above kept
    // its own.
    EXPECT_EQ(SjisFieldText(table.Row(1).bikou), "");
    // Row 7 moved down with the 小計 to 8, after the rebuilt rows: kept there.
    EXPECT_FALSE(table.IsUsed(7));
    EXPECT_EQ(Name(8), "入力");
    EXPECT_EQ(Uri(8), 100 * kYen);
    // The typed row counts in the running total even though it stands after the total row. It is
    // not in the rate base: 10 % is taken of 300, not of 400.
    EXPECT_EQ(table.Totals().running.uri, (300 + 30 + 100) * kYen);
}

TEST_F(FukugouSekisanTableTest, RowCommandsAndTheNotice)
{
    Pick(0, 11, "A", 10000, 100 * kYen, 0);
    Pick(1, 12, "B", 10000, 200 * kYen, 0);
    table.BuildRows();  // A, B, 合計
    EXPECT_FALSE(table.Notice());
    // DeleteRows closes the gap, so B moves up to row 1 and the total to row 2; Restore puts A
    // back in its old place.
    EXPECT_TRUE(table.DeleteRows(1, 1));
    EXPECT_TRUE(table.Notice());
    EXPECT_EQ(Name(1), "B");
    EXPECT_EQ(Uri(2), 200 * kYen);
    EXPECT_TRUE(table.Restore());
    EXPECT_EQ(Name(1), "A");
    EXPECT_EQ(Uri(3), 300 * kYen);
    EXPECT_TRUE(table.InsertBlank(2));
    EXPECT_FALSE(table.IsUsed(2));
    EXPECT_EQ(Name(3), "B");
    // Moving onto a used row pushes that row down: B takes row 1 and A goes to 2, into the blank.
    // The total stays at row 4.
    EXPECT_TRUE(table.MoveRow(3, 1));
    EXPECT_EQ(Name(1), "B");
    EXPECT_EQ(Name(2), "A");
    // Unlike DeleteRows, this leaves the gap: the total is still in row 4, now with B alone.
    EXPECT_TRUE(table.EraseRows(2, 2));
    EXPECT_EQ(Uri(4), 200 * kYen);
    EXPECT_EQ(table.RestoreCount(), 1);
    // Which cells may be edited.
    EXPECT_TRUE(table.CanEdit(1, 3));
    // The price of a composite row is not editable here, its quantity is.
    EXPECT_FALSE(table.CanEdit(1, 5));
    EXPECT_FALSE(table.CanEdit(4, 3));  // a total
    // An empty row accepts a name first; a remark is refused until then.
    EXPECT_TRUE(table.CanEdit(10, 1));
    EXPECT_FALSE(table.CanEdit(10, 7));
    table.Load(0);
    EXPECT_FALSE(table.Notice());
}

TEST_F(FukugouSekisanTableTest, SavedRowsAndAdjustmentKeyMatchTheirBytes)
{
    Pick(0, 11, "A", 10000, 100 * kYen, 40 * kYen);
    table.Load(42);
    table.BuildRows();  // A, 合計
    // Leaves rows 2 to 4 empty, to show that gaps survive saving and loading.
    table.MoveRow(2, 5);
    // Four different bytes, so a wrong byte order cannot pass unnoticed.
    table.SetChouseiKey(0x0A0B0C0D);
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error)) << error;
    // The number of the last used row, not the count of saved rows, which is 2.
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(table.Changed());

    // The expected record: 100 bytes of text fields, then quantity 1, 100 yen twice, 40 yen twice,
    // profit 60 and its rate 60 % as 600000. At offset 156 follow the row number, the kind, and
    // the two keys 11 and 1100.
    std::string row = S("A") + std::string(32, '\0') + std::string(37, '\0') + "m" + std::string(8, '\0') +
                      std::string(21, '\0') +
                      Le(kYen, 8) + Le(100 * kYen, 8) + Le(100 * kYen, 8) + Le(40 * kYen, 8) + Le(40 * kYen, 8) +
                      Le(60 * kYen, 8) + Le(600000, 8) + Le(1, 2) + Le(1, 4) + Le(11, 8) + Le(1100, 8) +
                      std::string(12, '\0') + std::string(4, '\0');
    ASSERT_EQ(row.size(), 194u);
    const std::string fsk = ReadBytes(MakeKoujiFilePath(KoujiFileKind::FSK, kJob, kKoujiFolderMitsumori));
    // Only the two used rows are stored, each as 4 bytes followed by the 194 of the record; the
    // empty rows between them take no space.
    ASSERT_EQ(fsk.size(), 12008u + 2 * 198);
    EXPECT_EQ(BytesToHex(fsk.substr(12008 + 4, 194)), BytesToHex(row));
    // The total moved to row 5 keeps its place: row number 5 at +156.
    EXPECT_EQ(BytesToHex(fsk.substr(12008 + 198 + 4 + 156, 6)), BytesToHex(Le(5, 2) + Le(3, 4)));
    const std::string fex = ReadBytes(MakeKoujiFilePath(KoujiFileKind::FEX, kJob, kKoujiFolderMitsumori));
    EXPECT_EQ(BytesToHex(fex.substr(fex.size() - 32)), BytesToHex(Le(0x0A0B0C0D, 4) + std::string(28, '\0')));

    // This table gets no source rows, so what it shows can only have come from the files.
    CFukugouSekisanTable back;
    back.SetJob(kJob, kKoujiFolderMitsumori);
    back.Load(42);
    EXPECT_EQ(std::memcmp(&back.Row(1), &table.Row(1), sizeof(SekisanKekkaRec)), 0);
    EXPECT_EQ(Val(back.Row(5).kind), kFukugouKekkaGoukei);
    EXPECT_FALSE(back.IsUsed(2));
    EXPECT_EQ(back.ChouseiKey(), 0x0A0B0C0D);
}

TEST_F(FukugouSekisanTableTest, AFailedSaveSaysSoAndKeepsTheRows)
{
    Pick(0, 11, "A", 10000, 100 * kYen, 0);
    table.Load(42);
    table.BuildRows();
    // The job's folder is a file: nothing can be written there.
    const auto path = MakeKoujiFilePath(KoujiFileKind::FSK, kJob, kKoujiFolderMitsumori);
    std::filesystem::remove_all(path.parent_path());
    // The temporary stream closes at the end of the statement, so the blocking file exists before
    // Save runs.
    std::ofstream(path.parent_path()).put('x');
    int last = 0;
    std::string error;
    EXPECT_FALSE(table.Save(last, error));
    EXPECT_NE(error.find("の書き込みでエラーしました。"), std::string::npos);
    // The change mark must outlast the failure, so that the rows still count as unsaved.
    EXPECT_TRUE(table.Changed());
    EXPECT_TRUE(table.IsUsed(1));
}
