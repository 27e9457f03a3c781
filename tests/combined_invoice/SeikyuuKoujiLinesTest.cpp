// The invoice lines' pass on small line tables: each row kind, the expense attributes and rate
// bases, discounts, tax, totals, repetition, advance, names, profit rate and the grids' limits;
// and the .SEI item as lines are read back.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "common/KoujiFile.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

// Amounts are held in ten-thousandths of a yen, so Y(1) is 10000, and the rates and labour figures
// here use the same scale. The helpers below build one row of each kind. Pass puts them on lines
// from 1 up, runs the recalculation, and keeps both the rewritten lines and the returned totals
// for the checks. The later tests drive the line commands and the tax setting directly on a table,
// or go through job files to see what survives a save and a load.
constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }

// Slots 0 and 2 of the amounts hold sales, 1 and 3 costs. Both pairs get the same values here, so
// a result does not depend on which calculation method is set.
SoukatuGyouRec Item(std::int64_t sale, std::int64_t cost, std::int64_t kousuu = 0)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuKoumoku;
    r.amount[0] = r.amount[2] = sale;
    r.amount[1] = r.amount[3] = cost;
    r.kousuu = kousuu;
    return r;
}

// The rate is a percentage times 10,000: 100000 means 10 %. The stored amount fills the whole
// array, so a test can tell an expense that keeps its amounts from one that is computed anew.
SoukatuGyouRec Expense(int attribute, int base, std::int64_t rate, std::int64_t stored = 0)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuKeihi;
    SetRowInt32(r, kSoukatuKeihiZokusei, attribute);
    SetRowInt32(r, kSoukatuKeihiBase, base);
    SetRowInt64(r, kSoukatuKeihiRate, rate);
    for (std::size_t k = 0; k < sizeof(r.amount) / sizeof(r.amount[0]); ++k) r.amount[k] = stored;
    return r;
}

// The sub-kind picks the accumulator shown: 0 and 5 direct work, 1 expenses, 2 and 4 the running
// total, 3 the subtotal and 6 the middle total. TotalSubKinds runs through them.
SoukatuGyouRec Total(int subKind)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuGoukei;
    SetRowInt32(r, kSoukatuGoukeiType, subKind);
    return r;
}

// Base 2 is the items, 3 the expenses, 4 the whole. Mode 1 takes the fixed amount, 2 the rate, and
// 3 the remainder over the unit.
SoukatuGyouRec Discount(int base, int mode, std::int64_t fixed, std::int64_t rate, std::int64_t unit)
{
    SoukatuGyouRec r;
    MakeNebikiRow("", base, mode, fixed, rate, unit, r);
    return r;
}

// The argument is scaled like the other rates, so 10 % is passed as 100000, not 10.
SoukatuGyouRec Tax(std::int64_t percent)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuRitsu;
    SetRowInt64(r, kSoukatuRate, percent);
    return r;
}

SoukatuGyouRec Repeat(int n)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuKurikaeshi;
    SetRowInt32(r, kSoukatuRepeatCount, n);
    return r;
}

// The advance is given in slot 0 alone, yet the pass takes it off both sale slots of the grand
// total.
SoukatuGyouRec Advance(std::int64_t amount)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuMaeuke;
    r.amount[0] = amount;
    return r;
}

// Lines 1 … n of a fresh table; the pass run.
struct Pass {
    SeikyuuKoujiLines lines;
    SeikyuuKoujiResult result;
    // Unit, tax mode and method have to be set before Recalculate, which works with them. Left at
    // 0 they give no rounding unit, tax mode 0 and the method that uses slots 0 and 1.
    Pass(const std::vector<SoukatuGyouRec>& rows, std::int64_t unit = 0, int zeiMode = 0, int method = 0)
    {
        lines.SetRoundingUnit(unit);
        lines.SetZeiMode(zeiMode);
        lines.SetCalcMethod(method);
        for (std::size_t i = 0; i < rows.size(); ++i) lines.Line(static_cast<int>(i + 1)) = rows[i];
        result = lines.Recalculate();
    }
    const SoukatuGyouRec& operator[](int n) const { return lines.Line(n); }
};

// Row names are CP932 fields. Converting them to UTF-8 lets them be compared with the literals in
// this source.
std::string Name(const SoukatuGyouRec& r)
{
    return Cp932ToUtf8(SjisFieldText(r.name));
}

TEST(SeikyuuKoujiLines, ItemLineAmountsFollowTheCount)
{
    SoukatuGyouRec r = Item(Y(999), Y(999), 99);
    // Five per-unit values lie 8 bytes apart: 100 to 103 yen for the four amounts, then 104 for
    // the labour. Different values show a slot read from the wrong offset.
    for (int k = 0; k < 5; ++k) SetRowInt64(r, kSoukatuPerUnit + 8 * k, Y(100 + k));
    // A count of 0 must clear the 999 yen and the labour of 99 set above, not leave them standing.
    SetRowInt16(r, kSoukatuCount, 0);
    RecalcItemRowAmountsHeld(r);
    for (std::size_t k = 0; k < sizeof(r.amount) / sizeof(r.amount[0]); ++k) EXPECT_EQ(Val(r.amount[k]), 0);
    EXPECT_EQ(Val(r.kousuu), 0);
    SetRowInt16(r, kSoukatuCount, 3);
    RecalcItemRowAmountsHeld(r);
    // 3 × 100 = 300 for the first slot, 3 × 103 = 309 for the fourth and 3 × 104 = 312 for the
    // labour.
    EXPECT_EQ(Val(r.amount[0]), Y(300));
    EXPECT_EQ(Val(r.amount[3]), Y(309));
    EXPECT_EQ(Val(r.kousuu), Y(312));
    // At the grid's limits the product is held at the range's end, never wrapped.
    SetRowInt64(r, kSoukatuPerUnit, std::numeric_limits<std::int64_t>::max() / 2);
    SetRowInt16(r, kSoukatuCount, 9999);
    RecalcItemRowAmountsHeld(r);
    EXPECT_EQ(Val(r.amount[0]), std::numeric_limits<std::int64_t>::max());
    // Other kinds are left alone.
    SoukatuGyouRec note;
    note.kind = kSoukatuChuushaku;
    note.amount[0] = 5;
    RecalcItemRowAmountsHeld(note);
    EXPECT_EQ(Val(note.amount[0]), 5);
}

TEST(SeikyuuKoujiLines, RateExpenseRoundsToYenThenToTheUnit)
{
    // The rate 25000 is 2.5 %. Each result is first rounded to a whole yen; the sale is then
    // rounded to the unit if it is larger than half of it. So 31 yen with a 100-yen unit stays 31
    // instead of dropping to 0, while 2,525 becomes 2,500, or 3,000 with a 1,000-yen unit.
    struct Case {
        std::int64_t base, rate, unit, sale, cost;
    } cases[] = {
        {Y(1234), 25000, 0, Y(31), Y(31)},              // 30.85 → 31
        {Y(1234), 25000, Y(100), Y(31), Y(31)},         // not above half the unit
        {Y(100000), 25000, Y(100), Y(2500), Y(2500)},
        {Y(101000), 25000, Y(100), Y(2500), Y(2525)},   // the unit rounds the sale alone
        {Y(101000), 25000, Y(1000), Y(3000), Y(2525)},
        {-Y(1234), 25000, 0, -Y(31), -Y(31)},           // -30.85: away from zero
        // -31.40: the nearest yen, as the job's own summary rounds the same expense (adding half a
        // yen and cutting toward zero would give -30, a yen and more away from it).
        {-Y(1256), 25000, 0, -Y(31), -Y(31)},
    };
    for (const Case& c : cases) {
        SeikyuuKoujiLines lines;
        lines.SetRoundingUnit(c.unit);
        GoukeiKingakuRec base, out;
        // Sale and cost start from the same base, so a difference between them in the result can
        // come from the unit alone.
        base.amount[0] = base.amount[2] = c.base;
        base.amount[1] = base.amount[3] = c.base;
        lines.ApplyRateToAmountPair(out, c.rate, base);
        EXPECT_EQ(Val(out.amount[0]), Val(c.sale)) << c.base << " " << c.unit;
        EXPECT_EQ(Val(out.amount[2]), Val(c.sale));
        EXPECT_EQ(Val(out.amount[1]), Val(c.cost));
        EXPECT_EQ(Val(out.amount[3]), Val(c.cost));
    }
}

TEST(SeikyuuKoujiLines, ExpenseAttributesAndRateBases)
{
    const std::int64_t ten = 100000;  // 10 %
    // Items 10,000; a fixed expense of 1,000 (attribute 1 keeps its amounts); then the computed ones.
    Pass p({Item(Y(10000), Y(8000)), Expense(1, 0, 0, Y(1000)),
            Expense(2, 4, ten),   // of the direct-work total: 1,000
            Expense(2, 3, ten),   // of the running total 12,000: 1,200
            Expense(9, 4, ten),   // 1,000
            Expense(9, 1, ten),   // running 14,200: 1,420
            Expense(7, 0, ten),   // 共通仮設費 of direct 10,000: 1,000
            Expense(6, 0, ten),   // 現場経費 of 10,000 + 1,000: 1,100
            Expense(8, 0, ten),   // 一般管理費等 of 10,000 + 1,000 + 1,100: 1,210
            Expense(4, 0, ten, Y(7))});
    // The expected sales by line. The last expense has attribute 4 and keeps its stored 7 yen
    // although it carries a 10 % rate.
    const std::int64_t sales[] = {10000, 1000, 1000, 1200, 1000, 1420, 1000, 1100, 1210, 7};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Val(p[n].amount[0]), Y(sales[n - 1])) << n;
    EXPECT_EQ(Val(p[2].amount[1]), Y(1000));
    EXPECT_EQ(Val(p[3].amount[1]), Y(800));  // the cost pair from the cost base
    // The grand total is the sum of the ten sales above, the two expenses that keep their stored
    // amounts included.
    EXPECT_EQ(Val(p.result.grand.amount[0]), Y(18937));

    // 現場経費 with no 共通仮設費 above it is a rate of the direct-work total alone.
    Pass q({Item(Y(10000), 0), Expense(6, 0, ten)});
    EXPECT_EQ(Val(q[2].amount[0]), Y(1000));
}

TEST(SeikyuuKoujiLines, DiscountModesOnTheirBases)
{
    // The line is the discount's own line number, and the sale is the positive amount expected
    // there. A negative fixed amount or a negative base gives 0, so a discount cannot turn into a
    // surcharge. With a 5-yen unit 123,456 would leave 1 yen, but 0 is expected; with 1,000 it
    // leaves 456.
    struct Case {
        const char* what;
        std::vector<SoukatuGyouRec> lines;
        int line;
        std::int64_t sale;
    } cases[] = {
        {"fixed", {Item(Y(10000), 0), Discount(2, 1, Y(300), 0, 0)}, 2, Y(300)},
        {"fixed negative", {Item(Y(10000), 0), Discount(2, 1, -Y(300), 0, 0)}, 2, 0},
        {"rate of items", {Item(Y(10000), 0), Expense(1, 0, 0, Y(5000)), Discount(2, 2, 0, 100000, 0)}, 3, Y(1000)},
        {"rate of expenses", {Item(Y(10000), 0), Expense(1, 0, 0, Y(5000)), Discount(3, 2, 0, 100000, 0)}, 3, Y(500)},
        {"rate of the whole", {Item(Y(10000), 0), Expense(1, 0, 0, Y(5000)), Discount(4, 2, 0, 100000, 0)}, 3, Y(1500)},
        {"rate truncated", {Item(Y(10005), 0), Discount(2, 2, 0, 100000, 0)}, 2, Y(1000)},
        {"rate of a negative base", {Item(-Y(10000), 0), Discount(2, 2, 0, 100000, 0)}, 2, 0},
        {"remainder, 5-yen unit", {Item(Y(123456), 0), Discount(4, 3, 0, 0, Y(5))}, 2, 0},
        {"remainder, 1,000-yen unit", {Item(Y(123456), 0), Discount(4, 3, 0, 0, Y(1000))}, 2, Y(456)},
        {"remainder, exactly the unit", {Item(Y(1000), 0), Discount(4, 3, 0, 0, Y(1000))}, 2, 0},
        {"remainder of items", {Item(Y(1234), 0), Expense(1, 0, 0, Y(10)), Discount(2, 3, 0, 0, Y(100))}, 3, Y(34)},
        {"remainder of expenses", {Item(Y(1234), 0), Expense(1, 0, 0, Y(510)), Discount(3, 3, 0, 0, Y(100))}, 3, Y(10)},
        {"unknown mode", {Item(Y(1234), 0), Discount(2, 7, Y(5), 0, 0)}, 2, 0},
    };
    for (const Case& c : cases) {
        Pass p(c.lines);
        EXPECT_EQ(Val(p[c.line].amount[0]), Val(c.sale)) << c.what;
        EXPECT_EQ(Val(p[c.line].amount[2]), Val(c.sale)) << c.what;
    }
    // A 工事費 discount lowers the direct-work total; the costs stay as stored.
    SoukatuGyouRec d = Discount(2, 1, Y(300), 0, 0);
    // A cost put in by hand is not recomputed but does count: 9,000 − 7 leaves the 8,993 checked
    // on the direct-work total.
    d.amount[1] = Y(7);
    Pass p({Item(Y(10000), Y(9000)), d, Total(0), Total(1)});
    EXPECT_EQ(Val(p[3].amount[0]), Y(9700));
    EXPECT_EQ(Val(p[3].amount[1]), Y(8993));
    EXPECT_EQ(Val(p.result.grand.amount[0]), Y(9700));
}

TEST(SeikyuuKoujiLines, TaxLines)
{
    const std::int64_t ten = 100000;
    Pass top({Tax(ten), Item(Y(10000), Y(5000))});
    for (std::size_t k = 0; k < sizeof(top[1].amount) / sizeof(top[1].amount[0]); ++k) EXPECT_EQ(Val(top[1].amount[k]), 0);
    EXPECT_FALSE(Pass({Item(1, 1)}).result.hasTaxLine);

    Pass twice({Item(Y(10000), Y(5000)), Tax(ten), Tax(ten)});
    EXPECT_EQ(Val(twice[2].amount[0]), Y(1000));
    EXPECT_EQ(Val(twice[2].amount[1]), Y(500));
    EXPECT_EQ(Val(twice[3].amount[0]), Y(1100));  // includes the first
    // 10,000 + 1,000 + 1,100: the second tax line is taken on 11,000.
    EXPECT_EQ(Val(twice.result.grand.amount[0]), Y(12100));
    EXPECT_TRUE(twice.result.hasTaxLine);
    // Truncated to whole yen.
    Pass odd({Item(Y(999), 0), Tax(ten)});
    // 10 % of 999 is 99.9. Tax cuts the fraction off, where a rate expense would round to 100.
    EXPECT_EQ(Val(odd[2].amount[0]), Y(99));
}

TEST(SeikyuuKoujiLines, TotalSubKinds)
{
    Pass p({Item(Y(1000), Y(800), 20000), Item(Y(2000), Y(1500), 30000),
            Total(3),                        // 3 小計: 3,000
            Expense(1, 0, 0, Y(100)),        // the subtotal restarted at the total line
            Total(3),                        // 5: 100
            Total(0),                        // 6: direct 3,000, labour 5
            Total(1),                        // 7: expenses 100
            Total(4),                        // 8: running 3,100
            Total(5),                        // 9: direct 3,000
            Total(6),                        // 10: middle 3,100, which restarts
            Item(Y(50), 0), Total(6),        // 12: 50
            Total(2)});                      // 13: running 3,150
    // Indexed by line number less one. The zeros stand for item and expense lines, which the loop
    // leaves out.
    const std::int64_t expect[] = {0, 0, 3000, 0, 100, 3000, 100, 3100, 3000, 3100, 0, 50, 3150};
    for (int n : {3, 5, 6, 7, 8, 9, 10, 12, 13}) EXPECT_EQ(Val(p[n].amount[0]), Y(expect[n - 1])) << n;
    EXPECT_EQ(Val(p[6].kousuu), 50000);
    EXPECT_EQ(Name(p[13]), "合           計");

    // An expense right after items restarts the subtotal; after expenses it does not.
    Pass s({Item(Y(1000), 0), Expense(1, 0, 0, Y(10)), Expense(1, 0, 0, Y(20)), Total(3)});
    // 10 + 20. The first expense drops the 1,000 of the item from the subtotal, and the second
    // adds to it.
    EXPECT_EQ(Val(s[4].amount[0]), Y(30));

    // Fresh lines from MakeTotalRow: names and the accumulators of the last pass.
    SoukatuGyouRec fresh;
    p.lines.MakeTotalRow(0, fresh);
    EXPECT_EQ(Name(fresh), "直接工事費計");
    EXPECT_EQ(Val(fresh.amount[0]), Y(3050));
    EXPECT_EQ(Val(fresh.kousuu), 50000);
    p.lines.MakeTotalRow(6, fresh);
    EXPECT_EQ(Name(fresh), "中           計");
    EXPECT_EQ(Val(fresh.amount[0]), 0);
    p.lines.MakeTotalRow(1, fresh);
    EXPECT_EQ(Name(fresh), "経    費    計");
}

TEST(SeikyuuKoujiLines, RepetitionReplacesTheGrandTotal)
{
    Pass p({Item(Y(6000), Y(3000), 10000), Item(Y(4000), Y(2000), 5000), Expense(1, 0, 0, Y(900)), Repeat(3),
            Total(2)});
    EXPECT_EQ(Val(p[4].amount[0]), Y(30000));
    EXPECT_EQ(Val(p[4].amount[1]), Y(15000));
    EXPECT_EQ(Val(p[4].kousuu), 45000);
    EXPECT_EQ(Val(p[5].amount[0]), Y(30000));
    EXPECT_EQ(Val(p.result.grand.amount[0]), Y(30000));
    EXPECT_EQ(Val(p.result.kousuu), 45000);
}

TEST(SeikyuuKoujiLines, AdvanceLowersOnlyTheSales)
{
    // An advance of zero or less is ignored; a negative one must not raise the total.
    EXPECT_EQ(Pass({Item(Y(100000), Y(60000)), Advance(0)}).result.grand.amount[0], Y(100000));
    EXPECT_EQ(Pass({Item(Y(100000), Y(60000)), Advance(-Y(5))}).result.grand.amount[0], Y(100000));
    Pass p({Item(Y(100000), Y(60000)), Advance(Y(50000))});
    EXPECT_EQ(Val(p.result.grand.amount[0]), Y(50000));
    EXPECT_EQ(Val(p.result.grand.amount[2]), Y(50000));
    EXPECT_EQ(Val(p.result.grand.amount[1]), Y(60000));
    EXPECT_EQ(Val(p.result.grand.amount[3]), Y(60000));
}

TEST(SeikyuuKoujiLines, LastGoukeiNamedByTaxMode)
{
    for (int mode : {0, 1, 2}) {
        Pass p({Item(Y(1), 0), Total(2), Item(Y(1), 0), Total(2)}, 0, mode);
        // The pass names the last 合計 line alone. An earlier one keeps the empty name it came with,
        // and tax mode 2 changes the wording of the last.
        EXPECT_EQ(Name(p[2]), "");
        EXPECT_EQ(Name(p[4]), mode == 2 ? "合  計 (税込み)" : "合           計") << mode;
    }
}

TEST(SeikyuuKoujiLines, ProfitAndRate)
{
    // Without a sale there is nothing to divide by, and the rate is 0 instead of a division by
    // zero.
    EXPECT_EQ(ProfitRateOf(0, Y(5)), 0);
    EXPECT_EQ(ProfitRateOf(Y(1000), Y(877)), 123000);   // 12.3 %
    // 247 / 2,000 is 12.35 %, and the rate is kept to a tenth of a percent, so it becomes 12.4.
    EXPECT_EQ(ProfitRateOf(Y(2000), Y(1753)), 124000);  // 12.35 % rounds up
    EXPECT_EQ(ProfitRateOf(Y(5000), Y(4383)), 123000);  // 12.34 % rounds down
    EXPECT_EQ(ProfitRateOf(Y(1000), Y(1000)), 0);
    EXPECT_EQ(ProfitOf(Y(1000), Y(877)), Y(123));
    // One below the smallest 64-bit value would wrap to a large profit; the result is held at the
    // minimum instead.
    EXPECT_EQ(ProfitOf(std::numeric_limits<std::int64_t>::min(), 1), std::numeric_limits<std::int64_t>::min());
}

TEST(SeikyuuKoujiLines, InputsAtTheLimitsDoNotOverflow)
{
    const std::int64_t big = Y(999999999999);  // the largest amount a cell takes
    // The rows are chained so that each computation takes in the large results above it. The 999 %
    // rate alone takes amount times rate to about 10^23, well beyond 64 bits, before it is scaled
    // back.
    Pass p({Item(big, big, big), Expense(2, 4, Y(999)), Discount(4, 2, 0, Y(999), 0), Tax(Y(999)), Repeat(9999),
            Discount(4, 3, 0, 0, Y(999999999)), Total(2)}, Y(10000));
    EXPECT_GT(Val(p[2].amount[0]), 0);
    // About 10^16 × 9,999 is near 10^20, above the 64-bit maximum of about 9.2 × 10^18, so the
    // repeated amount stops at the maximum. The labour does the same.
    EXPECT_EQ(Val(p[5].amount[0]), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Val(p[5].kousuu), std::numeric_limits<std::int64_t>::max());
}

TEST(SeikyuuKoujiLines, PairInUseFollowsTheMethod)
{
    SoukatuGyouRec item = Item(0, 0);
    item.amount[0] = Y(1);
    item.amount[1] = Y(2);
    item.amount[2] = Y(3);
    item.amount[3] = Y(4);
    // The last argument is the method: 0 reads sale and cost from slots 0 and 1, 2 from slots 2
    // and 3. Four different amounts show which pair was taken.
    Pass bugake({item}, 0, 0, 0), tantai({item}, 0, 0, 2);
    EXPECT_EQ(bugake.lines.Sale(bugake.result.grand), Y(1));
    EXPECT_EQ(bugake.lines.Cost(bugake.result.grand), Y(2));
    EXPECT_EQ(tantai.lines.Sale(tantai.result.grand), Y(3));
    EXPECT_EQ(tantai.lines.Cost(tantai.result.grand), Y(4));
}

class SeikyuuKoujiFileTest : public DataFolderTest {};

TEST_F(SeikyuuKoujiFileTest, ReadsTheItemSkippingLinesOutOfRange)
{
    CKoujiFile file;
    ASSERT_TRUE(file.Open(KoujiFileKind::SEI, kKoujiUpdate, "SOUGOU0000001", kKoujiFolderSeikyuu));
    // The lines are stored under an item key within the file, and the load below must ask for the
    // same key, 77.
    file.SelectItem(77);
    // Valid line numbers are 1 to 1040. 0, 1041 and -2 lie outside the table and must be skipped
    // without ending the load, which still has to reach 1040 after 1041.
    for (int n : {0, 3, 1041, 1040, -2}) {
        SoukatuGyouRec r = Item(Y(n), 0);
        r.rowNumber = static_cast<std::int16_t>(n);
        std::memset(r.name, 'A', sizeof r.name);  // no NUL: bounded on reading
        ASSERT_TRUE(file.WriteSeikyuuKoujiRec(&r));
    }
    ASSERT_EQ(file.CommitItem(), KoujiCommitResult::Ok);
    ASSERT_TRUE(file.Close());

    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load("SOUGOU0000001", 77));
    EXPECT_EQ(Val(lines.Line(3).amount[0]), Y(3));
    EXPECT_EQ(Val(lines.Line(1040).amount[0]), Y(1040));
    EXPECT_EQ(lines.LastLine(), 1040);
    int used = 0;
    // Counting over the whole table shows that the three skipped records did not land on some
    // other line.
    for (int n = 1; n <= kSeikyuuLines; ++n) used += lines.Line(n).kind != kSoukatuEmpty;
    EXPECT_EQ(used, 2);
    // The file held an 'A' in this byte. Loading puts a NUL there, so reading the name as text
    // stops inside the field.
    EXPECT_EQ(Val(lines.Line(3).name[47]), '\0');

    // Written back: the non-empty lines alone, in order, numbers stamped.
    lines.Line(5) = Item(Y(5), 0);
    ASSERT_TRUE(lines.Save("SOUGOU0000001", 77));
    SeikyuuKoujiLines again;
    ASSERT_TRUE(again.Load("SOUGOU0000001", 77));
    EXPECT_EQ(Val(again.Line(5).amount[0]), Y(5));
    EXPECT_EQ(Val(again.Line(5).rowNumber), 5);
    // An invoice without a file makes the load report failure.
    EXPECT_FALSE(again.Load("SOUGOU0000002", 77));
}

}  // namespace

namespace {

SoukatuGyouRec Note(int id)
{
    SoukatuGyouRec r;
    r.kind = kSoukatuChuushaku;
    r.kousuu = id;  // a mark to follow the line
    return r;
}

// Both ends are included. An empty line gives 0, so the marks themselves have to be non-zero.
std::vector<int> Marks(const SeikyuuKoujiLines& l, int from, int to)
{
    std::vector<int> out;
    for (int n = from; n <= to; ++n) out.push_back(l.Line(n).kind ? static_cast<int>(l.Line(n).kousuu) : 0);
    return out;
}

TEST(SeikyuuKoujiLineCommands, DeleteEraseRestoreAndInsert)
{
    SeikyuuKoujiLines l;
    for (int n = 1; n <= 9; ++n) l.Line(n) = Note(n);
    l.Rows().DeleteRows(5, 7);
    EXPECT_EQ(Marks(l, 4, 7), (std::vector<int>{4, 8, 9, 0}));
    ASSERT_TRUE(l.Rows().Restore());
    EXPECT_EQ(Marks(l, 4, 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 0}));
    // A restore uses up what was kept, so the same rows cannot be put back twice.
    EXPECT_FALSE(l.Rows().CanRestore());
    l.Rows().EraseRows(5, 7);
    EXPECT_EQ(Marks(l, 4, 8), (std::vector<int>{4, 0, 0, 0, 8}));
    ASSERT_TRUE(l.Rows().Restore());
    EXPECT_EQ(Marks(l, 4, 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 0}));
    // A command between the two forgets what could be restored.
    l.Rows().EraseRows(5, 5);
    EXPECT_TRUE(l.InsertTotal(2, kSeikyuuShoukei));
    EXPECT_FALSE(l.Rows().CanRestore());
    EXPECT_EQ(Val(l.Line(2).kind), kSoukatuGoukei);
    EXPECT_EQ(Marks(l, 3, 4), (std::vector<int>{2, 3}));
    // No room below: nothing moves.
    for (int n = 1; n <= kSeikyuuLines; ++n) l.Line(n) = Note(n);
    EXPECT_FALSE(l.InsertNote(1040, "x"));
    EXPECT_FALSE(l.Rows().PushDown(3));
    EXPECT_EQ(Val(l.Line(3).kousuu), 3);
}

TEST(SeikyuuKoujiLineCommands, OfferedDiscounts)
{
    struct Case {
        const char* what;
        std::vector<SoukatuGyouRec> lines;
        int at;
        int bits;
    } cases[] = {
        {"nothing above", {Item(1, 1)}, 1, 0},
        {"items above, more below", {Item(1, 1), SoukatuGyouRec{}, Item(1, 1)}, 2, kOfferLineKoujihi},
        {"items above, none below", {Item(1, 1)}, 2, kOfferLineKoujihi | kOfferLineZentai},
        {"items and expenses", {Item(1, 1), Expense(1, 0, 0)}, 3, kOfferLineKeihi | kOfferLineZentai},
        {"after 直接工事費計", {Item(1, 1), Total(0)}, 3, kOfferLineZentai},
        {"after 経費計", {Item(1, 1), Expense(1, 0, 0), Total(1)}, 4, kOfferLineZentai},
        {"after a whole discount", {Item(1, 1), Discount(4, 1, 1, 0, 0)}, 3, kOfferLineZentai},
        {"item discount below", {Item(1, 1), SoukatuGyouRec{}, Discount(2, 1, 1, 0, 0)}, 2, kOfferLineKoujihi},
    };
    for (const Case& c : cases) {
        SeikyuuKoujiLines l;
        for (std::size_t i = 0; i < c.lines.size(); ++i) l.Line(static_cast<int>(i + 1)) = c.lines[i];
        EXPECT_EQ(l.OfferedDiscounts(c.at), Val(c.bits)) << c.what;
    }
}

class SeikyuuKoujiTaxTest : public DataFolderTest {};

TEST_F(SeikyuuKoujiTaxTest, TaxLinePlacedRefreshedAndRemoved)
{
    SeikyuuKoujiLines l;
    for (int n = 1; n <= 18; ++n) l.Line(n) = Item(Y(1), 0);
    l.Line(20) = Total(2);
    ASSERT_TRUE(l.ApplyTaxSetting(1, "T", 100000));
    EXPECT_EQ(Val(l.Line(19).kind), kSoukatuRitsu);  // the empty line above 合計
    EXPECT_EQ(RowInt64(l.Line(19), kSoukatuRate), 100000);
    // A second call updates the tax line already there. Adding another would tax the first tax.
    ASSERT_TRUE(l.ApplyTaxSetting(1, "U", 80000));
    EXPECT_EQ(RowInt64(l.Line(19), kSoukatuRate), 80000);
    EXPECT_EQ(SjisFieldText(l.Line(19).name), "U");
    ASSERT_TRUE(l.ApplyTaxSetting(2, "U", 80000));
    EXPECT_EQ(Val(l.Line(19).kind), kSoukatuGoukei);

    l.Line(19) = Item(Y(1), 0);
    l.Line(20) = Total(2);
    ASSERT_TRUE(l.ApplyTaxSetting(1, "T", 100000));
    EXPECT_EQ(Val(l.Line(20).kind), kSoukatuRitsu);
    EXPECT_EQ(Val(l.Line(21).kind), kSoukatuGoukei);
    l.Recalculate();
    // 10 % of 19 yen is 1.9. Dividing by kYen and multiplying back cuts that to the whole yen
    // expected, 1.
    EXPECT_EQ(Val(l.Line(20).amount[0]), Y(1) * 19 / 10 / kYen * kYen);

    // No free line: said so, nothing changed.
    SeikyuuKoujiLines full;
    for (int n = 1; n < kSeikyuuLines; ++n) full.Line(n) = Item(1, 1);
    full.Line(kSeikyuuLines) = Total(2);
    EXPECT_FALSE(full.ApplyTaxSetting(1, "T", 1));
    EXPECT_EQ(Val(full.Line(kSeikyuuLines).kind), kSoukatuGoukei);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kSeikyuuTaxFull);
}

TEST_F(SeikyuuKoujiTaxTest, RetakeReadsFirstAndKeepsTheLinesWhenItCannot)
{
    SeikyuuKoujiLines l;
    l.Line(3) = Note(3);
    EXPECT_FALSE(l.RetakeFromEstimate("NOSUCHESTIMATE"));
    EXPECT_FALSE(l.RetakeFromEstimate("../x"));
    EXPECT_EQ(Val(l.Line(3).kousuu), 3);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kSeikyuuEstimateUnreadable);

    CKoujiFile ssk;
    ASSERT_TRUE(ssk.Open(KoujiFileKind::SSK, kKoujiRewrite, "EST0000000001", kKoujiFolderMitsumori));
    for (int n : {7, 0, 1041}) {
        SoukatuGyouRec r = Item(Y(n), 0);
        r.rowNumber = static_cast<std::int16_t>(n);
        ASSERT_TRUE(ssk.WriteRaw165(&r));
    }
    ASSERT_TRUE(ssk.Close());
    ASSERT_TRUE(l.RetakeFromEstimate("EST0000000001"));
    EXPECT_EQ(Val(l.Line(3).kind), kSoukatuEmpty);
    EXPECT_EQ(Val(l.Line(7).amount[0]), Y(7));
    EXPECT_EQ(l.LastLine(), 7);
}

}  // namespace
