/*
 * Tests how a job is carried from the quotation side to the invoice side, from single-row
 * arithmetic up to whole files on disk. Summary rows are built as raw bytes at fixed offsets, so
 * the checks do not lean on the record's own field definitions. The first tests run the
 * recalculation and the tax row insertion in memory, against figures worked by hand and against
 * the quotation's own totalling. The later ones write a small job and its ledger row into a test
 * folder, post it, and compare files, ledger row, number store and messages. Several of these make
 * the posting fail or kill it, and then check that the invoice side holds one consistent state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/GoukeiKingaku.h"
#include "common/KanriBangouFile.h"
#include "common/Keys.h"
#include "common/KoujiFile.h"
#include "common/Money.h"
#include "ledger/CabinetModel.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SeikyuuTenki.h"
#include "ledger/SeikyuuTenkiSousa.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"
#include "common/KagamiRireki.h"
#include "settings/ZeiSettei.h"
#include "ledger/KoujiUnit.h"
#include "support/KillLoop.h"
#include "support/LedgerAgreement.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Amounts are held in fractions of a yen, so expected values are written as yen times this factor.
// The 100-yen step in the table below is entered as 1,000,000, which makes one yen 10,000 units.
constexpr std::int64_t Y = kYen;

// The expected captions are typed here as UTF-8, while the records and ledger fields hold CP932
// bytes. The value() call throws if a text cannot be converted, so a bad literal stops the test.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// ---- rows written from the summary row's byte layout -----------------------------------------

struct RowSpec {
    // Whatever a builder leaves unset stays zero in the record. The pair lists exist because the
    // same bytes mean different things for each kind: offset 123 is a per-unit amount in an item
    // row, a rate base in an expense row and a fixed sum in a discount row.
    int kind = 0;
    std::int64_t amount[5] = {};  // +69 … +101
    std::vector<std::pair<int, std::int64_t>> p32;  // offset, int32 value
    std::vector<std::pair<int, std::int64_t>> p64;  // offset, int64 value
    std::vector<std::pair<int, std::int64_t>> p16;  // offset, int16 value
    std::string caption;
};

// Builds one 165-byte record as it stands in an .SSK file. The row number is part of the record,
// and LoadSummary places a record by that number and not by its position in the file.
std::string RowBytes(const RowSpec& s, int rowNumber)
{
    std::string b(165, '\0');
    // At most 47 bytes are copied into the zeroed buffer, so byte 47 stays zero and ends even an
    // overlong caption.
    std::memcpy(b.data(), s.caption.data(), std::min<std::size_t>(s.caption.size(), 47));
    for (int k = 0; k < 5; ++k) PutInt64(b.data() + 69 + 8 * k, s.amount[k]);
    PutInt16(b.data() + 109, static_cast<std::int16_t>(rowNumber));
    PutInt32(b.data() + 111, s.kind);
    // The pairs are written after the fixed fields, and 16-bit ones last, so a pair with an
    // overlapping offset wins. No offset is checked against the 165 bytes; a caller must keep
    // offset plus width within them.
    for (auto [o, v] : s.p32) PutInt32(b.data() + o, static_cast<std::int32_t>(v));
    for (auto [o, v] : s.p64) PutInt64(b.data() + o, v);
    for (auto [o, v] : s.p16) PutInt16(b.data() + o, static_cast<std::int16_t>(v));
    return b;
}

SoukatuGyouRec ToRec(const RowSpec& s)
{
    SoukatuGyouRec r;
    const std::string b = RowBytes(s, 0);
    // The copy takes sizeof r bytes out of a 165-byte string, so the record type must be packed
    // and no longer than that. Row number 0 does no harm here, because Load places rows by index.
    std::memcpy(&r, b.data(), sizeof r);
    return r;
}

// Kind 1: every per-unit amount `perUnit` yen (工数 too), `count` units.
RowSpec Item(std::int64_t perUnit, int count = 1)
{
    RowSpec s;
    s.kind = 1;
    // The five per-unit amounts lie at 123, 131, 139, 147 and 155, and the count follows at 163.
    // The row's own amounts at 69 onwards stay zero, so a correct product in a test can only have
    // come from the recalculation.
    for (int k = 0; k < 5; ++k) s.p64.push_back({123 + 8 * k, perUnit * Y});
    s.p16.push_back({163, count});
    return s;
}
// Kind 3: the expense attribute code, the rate base (4 = job items only), rate in percent ×
// 10,000 and, for codes without a rate, the entered amount.
RowSpec Expense(int code, std::int64_t rate, int base = 0, std::int64_t entered = 0)
{
    RowSpec s;
    s.kind = 3;
    // Four amounts are filled and the fifth, 工数, stays zero. A rate of 10 % is passed as 100000.
    for (int k = 0; k < 4; ++k) s.amount[k] = entered * Y;
    s.p32 = {{119, code}, {123, base}};
    s.p64 = {{127, rate}};
    return s;
}
// The sub-kind picks what the row sums: the table test below uses 0 and 5 for items, 1 for
// expenses, 3 for the current section, and 2, 4 and 6 for the grand total.
RowSpec Total(int sub)
{
    RowSpec s;
    s.kind = 5;
    s.p32 = {{115, sub}};
    return s;
}
// The sub-kind names the base (2 job items, 3 expenses, 4 everything) and the method names which
// of the last three values counts: 1 the fixed sum, 2 the percentage, 3 the rounding unit. All
// three are stored whatever the method, so a test can show that the others are ignored.
RowSpec Discount(int sub, int method, std::int64_t fixedYen, std::int64_t percent, std::int64_t unitYen)
{
    RowSpec s;
    s.kind = 6;
    s.p32 = {{115, sub}, {119, method}};
    s.p64 = {{123, fixedYen * Y}, {131, percent}, {139, unitYen * Y}};
    return s;
}
// The rate is a 64-bit value at offset 115, the start of the record's param area. The insertion
// tests read it back from there.
RowSpec Tax(std::int64_t rate)
{
    RowSpec s;
    s.kind = 7;
    s.p64 = {{115, rate}};
    return s;
}
RowSpec Repeat(int count)
{
    RowSpec s;
    s.kind = 8;
    s.p32 = {{115, count}};
    return s;
}
// Only the first amount is entered, yet the recalculation takes it off amounts 1 and 3 alike.
RowSpec Advance(std::int64_t yen)
{
    RowSpec s;
    s.kind = 9;
    s.amount[0] = yen * Y;
    return s;
}
RowSpec Plain(int kind, std::int64_t yen)
{
    RowSpec s;
    s.kind = kind;
    for (int k = 0; k < 4; ++k) s.amount[k] = yen * Y;
    return s;
}

void Load(CSeikyuuTenki& t, const std::vector<RowSpec>& rows, int firstRow = 1)
{
    // The whole table is cleared first, so one object can be loaded again without rows of the
    // previous case remaining. Rows count from 1, and firstRow leaves empty rows above the data
    // when it is greater than 1.
    t.Rows().assign(kSoukatuRows, SoukatuGyouRec{});
    for (std::size_t i = 0; i < rows.size(); ++i) t.Row(firstRow + static_cast<int>(i)) = ToRec(rows[i]);
}

// Here k counts from 0, while test messages and comments number the amounts from 1. The value is
// read through the byte pointer because offset 69 is not aligned for a 64-bit integer.
std::int64_t Amount(const SoukatuGyouRec& r, int k) { return GetInt64(reinterpret_cast<const char*>(&r) + 69 + 8 * k); }

}  // namespace

// ---- the one-row routines ----------------------------------------------------------------------

TEST(GoukeiKingaku, ItemRowAmountsAreThePerUnitAmountsTimesTheCount)
{
    RowSpec s = Item(0, -3);
    // Replacing the whole pair list gives each amount its own value, so a mix-up of two columns
    // would show. With a count of -3, 10 yen becomes -30 and -40 yen becomes 120.
    s.p64 = {{123, 10 * Y}, {131, 20 * Y}, {139, 30 * Y}, {147, -40 * Y}, {155, 5 * Y}};
    SoukatuGyouRec r = ToRec(s);
    RecalcItemRowAmounts(r);
    EXPECT_EQ(-30 * Y, Amount(r, 0));
    EXPECT_EQ(-60 * Y, Amount(r, 1));
    EXPECT_EQ(-90 * Y, Amount(r, 2));
    EXPECT_EQ(120 * Y, Amount(r, 3));
    EXPECT_EQ(-15 * Y, Amount(r, 4));

    // Other kinds keep their amounts; a product beyond 64 bits keeps its low 64 bits.
    SoukatuGyouRec expense = ToRec(Expense(1, 0, 0, 7));
    RecalcItemRowAmounts(expense);
    EXPECT_EQ(7 * Y, Amount(expense, 0));
    RowSpec big = Item(0, 2);
    big.p64 = {{123, INT64_MAX}};
    SoukatuGyouRec b = ToRec(big);
    RecalcItemRowAmounts(b);
    // INT64_MAX times 2 is 2^64 - 2, whose low 64 bits read as -2 when signed.
    EXPECT_EQ(-2, Amount(b, 0));

    GoukeiKingakuRec t;
    t.amount[0] = INT64_MIN;
    t.amount[1] = 5;
    SoukatuGyouRec one = ToRec(Plain(3, 0));
    one.amount[0] = 1;
    one.amount[1] = 2;
    SubtractRowAmounts(t, one);
    // Subtraction wraps in the same way: INT64_MIN minus 1 comes out as INT64_MAX.
    EXPECT_EQ(INT64_MAX, Val(t.amount[0]));
    EXPECT_EQ(3, Val(t.amount[1]));
    ClearAmounts(t);
    // The values are joined with OR, so one comparison is enough: the result is 0 only if all four
    // amounts are 0.
    EXPECT_EQ(0, Val(t.amount[0]) | Val(t.amount[1]) | Val(t.amount[2]) | Val(t.amount[3]));
}

// ---- RecalcSummary: expected values worked by hand from the rules ------------------------------

struct RecalcCase {
    const char* name;
    std::vector<RowSpec> rows;
    std::int64_t step;                       // 率計算経費 divisor of the header
    // Only the rows listed here are checked, and only in their first amount. The row numbers count
    // from 1 in the order of the rows list.
    std::vector<std::pair<int, std::int64_t>> rowAmount1;  // row number, amount 1 in yen
    std::int64_t grand1;                     // grand total amount 1, yen
};

// Rates apply to the running total at that row. In the chained case 10,000 yen gives 1,000, then
// 10 % of 11,000 gives 1,100, then 10 % of 12,100 gives 1,210, for 13,310 in all. Expense results
// round to the nearest yen, so 1 % of 1,050 is 10.5 and becomes 11, while tax drops the fraction:
// 5 % of 1,234,567 is 61,728.35 and stays 61,728.
TEST(SeikyuuTenkiRecalc, TableOfKindsAndSubKinds)
{
    // A section for sub-kind 3 begins at the first expense after items, not at the items. So 100
    // item, 10 expense, 5 item totals 15, leaving the first item out. The step is skipped while
    // the result is below it, which is why 30 yen survives a 100-yen step instead of becoming 0,
    // whereas 130 becomes 100 and 150 becomes 200.
    const std::vector<RecalcCase> cases = {
        {"item rows add up; total 0 is the item total", {Item(1000, 3), Item(250, 2), Total(0)}, 0,
         {{1, 3000}, {2, 500}, {3, 3500}}, 3500},
        {"code 2 on the grand total", {Item(10000), Expense(1, 0, 0, 500), Expense(2, 100000)}, 0,
         {{3, 1050}}, 11550},
        {"code 2 with base 4 takes the job items only", {Item(10000), Expense(1, 0, 0, 500), Expense(2, 100000, 4)}, 0,
         {{3, 1000}}, 11500},
        {"code 9 likewise", {Item(10000), Expense(1, 0, 0, 500), Expense(9, 100000)}, 0, {{3, 1050}}, 11550},
        {"chained 7, 6, 8", {Item(10000), Expense(7, 100000), Expense(6, 100000), Expense(8, 100000)}, 0,
         {{2, 1000}, {3, 1100}, {4, 1210}}, 13310},
        {"codes 3, 4, 5 keep the entered amount", {Item(1000), Expense(3, 500000, 0, 7), Expense(4, 500000, 0, 8),
                                                   Expense(5, 500000, 0, 9)},
         0, {{2, 7}, {3, 8}, {4, 9}}, 1024},
        {"half away from zero", {Item(1005), Expense(2, 10000)}, 0, {{2, 10}}, 1015},
        {"half rounds up", {Item(1050), Expense(2, 10000)}, 0, {{2, 11}}, 1061},
        {"30 yen stays under a 100-yen step", {Item(300), Expense(2, 100000)}, 1000000, {{2, 30}}, 330},
        {"130 yen steps to 100", {Item(1300), Expense(2, 100000)}, 1000000, {{2, 100}}, 1400},
        {"150 yen steps to 200", {Item(1500), Expense(2, 100000)}, 1000000, {{2, 200}}, 1700},
        {"total 1 expenses, 3 section, 4 and 6 grand, 5 items",
         {Item(1000), Expense(1, 0, 0, 200), Total(1), Item(50), Expense(1, 0, 0, 30), Total(3), Total(4), Total(5),
          Total(6)},
         0, {{3, 200}, {6, 30}, {7, 1280}, {8, 1050}, {9, 1280}}, 1280},
        {"an expense after items starts a new section", {Item(100), Expense(1, 0, 0, 10), Item(5), Total(3)}, 0,
         {{4, 15}}, 115},
        {"discount method 1, job items", {Item(1000), Discount(2, 1, 100, 0, 0), Total(0), Total(2)}, 0,
         {{2, 100}, {3, 900}, {4, 900}}, 900},
        {"discount method 2: 5 % of 1,000,000", {Item(1000000), Discount(2, 2, 0, 50000, 0), Total(2)}, 0,
         {{2, 50000}, {3, 950000}}, 950000},
        {"discount method 2 on expenses", {Item(1000), Expense(1, 0, 0, 2000), Discount(3, 2, 0, 100000, 0), Total(1)},
         0, {{3, 200}, {4, 1800}}, 2800},
        {"discount method 2 on everything", {Item(1000), Expense(1, 0, 0, 1000), Discount(4, 2, 0, 100000, 0)}, 0,
         {{3, 200}}, 1800},
        {"discount method 3: remainder of 1,234,567 below 1,000", {Item(1234567), Discount(4, 3, 0, 0, 1000)}, 0,
         {{2, 567}}, 1234000},
        {"discount method 3 with a unit below 10 yen", {Item(1234567), Discount(4, 3, 0, 0, 9)}, 0, {{2, 0}}, 1234567},
        {"discount method 3 on a base not above the unit", {Item(800), Discount(4, 3, 0, 0, 1000)}, 0, {{2, 0}}, 800},
        {"unknown method gives 0", {Item(800), Discount(4, 7, 100, 0, 0)}, 0, {{2, 0}}, 800},
        {"tax 5 % of 1,234,567 truncates", {Item(1234567), Tax(50000)}, 0, {{2, 61728}}, 1296295},
        {"repetition multiplies the job", {Item(1000), Item(500), Repeat(3), Total(0)}, 0, {{3, 4500}, {4, 4500}},
         4500},
        {"advance comes off the grand total", {Item(10000), Advance(2000), Total(2)}, 0, {{3, 8000}}, 8000},
        {"kinds 2 and 4 take no part", {Item(100), Plain(2, 999), Plain(4, 999), Total(2)}, 0, {{4, 100}}, 100},
    };
    for (const RecalcCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per case keeps the header, the totals and the change flags of one case
        // out of the next.
        CSeikyuuTenki t;
        KoujiJouhouRec h;
        // Entry 2 of the header's rounding settings is the one the rated expenses use. A step of 0
        // means rounding to whole yen only.
        h.hasuuSettei[2].step = c.step;
        t.SetHeader(h);
        Load(t, c.rows);
        t.RecalcSummary();
        for (auto [row, yen] : c.rowAmount1) EXPECT_EQ(yen * Y, Amount(t.Row(row), 0)) << "row " << row;
        EXPECT_EQ(c.grand1 * Y, Val(t.GrandTotal().amount[0]));
        // The recalculation must also carry its grand total into the header, since that is the
        // figure stored in the job's header file.
        EXPECT_EQ(Val(t.GrandTotal().amount[0]), Val(t.Header().mitsumoriGoukei1));
    }
}

TEST(SeikyuuTenkiRecalc, SecondAmountsAdvanceCaptionsAndTaxFlag)
{
    CSeikyuuTenki t;
    KoujiJouhouRec h;
    h.hasuuSettei[2].step = 1000000;
    h.zeiMode = kZeiYou;
    t.SetHeader(h);
    // 1300 yen in every amount: the step applies to amounts 1 and 3 only.
    Load(t, {Item(1300), Expense(2, 100000), Advance(100), Total(2)});
    t.RecalcSummary();
    EXPECT_EQ(100 * Y, Amount(t.Row(2), 0));
    EXPECT_EQ(130 * Y, Amount(t.Row(2), 1));
    EXPECT_EQ(100 * Y, Amount(t.Row(2), 2));
    EXPECT_EQ(130 * Y, Amount(t.Row(2), 3));
    // The advance comes off amounts 1 and 3 of the total row and the grand total.
    EXPECT_EQ(1300 * Y, Amount(t.Row(4), 0));
    EXPECT_EQ(1430 * Y, Amount(t.Row(4), 1));
    EXPECT_EQ(1300 * Y, Val(t.Header().mitsumoriGoukei2));
    EXPECT_EQ(1430 * Y, Val(t.Header().jikkouGoukei2));
    // No tax row: a tax flag of 1 falls to 0 and the grand-total caption is the plain one.
    EXPECT_EQ(kZeiFuyou, Val(t.Header().zeiMode));
    EXPECT_EQ(Sjis("合           計"), std::string(t.Row(4).name));

    h.zeiMode = kZeiUchizeikomi;
    t.SetHeader(h);
    // The same rows are recalculated a second time under a new header. Results are replaced rather
    // than added up, so running it again on its own output is allowed. The tax-included flag
    // survives without a tax row, unlike the flag 1 above.
    t.RecalcSummary();
    EXPECT_EQ(kZeiUchizeikomi, Val(t.Header().zeiMode));
    EXPECT_EQ(Sjis("合  計 (税込み)"), std::string(t.Row(4).name));
    EXPECT_TRUE(t.HeaderChanged());
    EXPECT_TRUE(t.SummaryChanged());
}

// The invoice side recomputes a posted summary with its own walk; the quotation's summary has
// another. A posted job must come out at the quotation's figures, row by row and in total, or
// the invoice would bill a different amount than was quoted.
TEST(SeikyuuTenkiRecalc, PostedSummaryComesOutAsTheQuotationsSummary)
{
    const struct {
        const char* name;
        std::vector<RowSpec> rows;
        std::int64_t step;
        int zeiMode;
    } cases[] = {
        {"items, chained expenses, totals, tax",
         {Item(123457, 2), Item(9870), Total(0), Expense(7, 83000), Expense(6, 45000), Expense(8, 120000),
          Expense(1, 0, 0, 5000), Total(1), Total(2), Tax(100000), Total(4)},
         1000000, kZeiYou},
        {"repetition, discounts of every kind, advance",
         {Item(250001, 3), Item(777), Repeat(4), Total(0), Expense(2, 50000, 4), Expense(9, 30000), Discount(2, 2, 0, 35000, 0),
          Discount(3, 1, 1234, 0, 0), Discount(4, 3, 0, 0, 1000), Total(3), Advance(50000), Total(2), Tax(80000), Total(6)},
         100000, kZeiYou},
        {"sections, expenses between items, tax included",
         {Item(1000), Expense(2, 100000), Item(5555, 7), Expense(1, 0, 0, 300), Total(3), Total(5), Item(12),
          Repeat(2), Total(2)},
         0, kZeiUchizeikomi},
        // Only a positive advance comes off: the 合計 row and the grand total agree.
        {"a negative advance", {Item(1000), Advance(-300), Total(2)}, 0, kZeiFuyou},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KoujiJouhouRec h;
        h.hasuuSettei[2].step = c.step;
        h.zeiMode = c.zeiMode;

        CSeikyuuTenki posted;
        posted.SetHeader(h);
        Load(posted, c.rows);
        posted.RecalcSummary();

        // The quotation object gets a pointer to its header, so the header is a separate copy
        // declared before it and outlives it. It also keeps this walk apart from the header the
        // posting object has already worked on.
        KoujiJouhouRec quoteHeader = h;
        SoukatuSekisan quote;
        quote.SetJobHeader(&quoteHeader);
        for (std::size_t i = 0; i < c.rows.size(); ++i) quote.MutableRow(static_cast<int>(i) + 1) = ToRec(c.rows[i]);
        // Both walks start from identical raw rows, and neither sees the other's results. A change
        // to rounding, order or bases in one walk has to be made in the other too, or this
        // comparison fails.
        quote.TotalRows();

        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(Amount(quote.Row(n), k), Amount(posted.Row(n), k)) << "row " << n << " amount " << k + 1;
            EXPECT_EQ(Val(quote.Row(n).kousuu), Val(posted.Row(n).kousuu)) << "row " << n;
        }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Val(quote.GrandTotal().amount[k]), Val(posted.GrandTotal().amount[k])) << k;
        // Two walks that both produced nothing would also agree, so the total must differ from
        // zero.
        EXPECT_NE(0, Val(posted.GrandTotal().amount[0]));
    }
}

// ---- InsertTaxRow: where the row goes ----------------------------------------------------------

TEST(SeikyuuTenkiTaxRow, PositionRules)
{
    struct Case {
        const char* name;
        std::vector<RowSpec> rows;
        int firstRow;
        int taxAt;                  // 0: no change
        std::vector<int> kindsAfter;  // kinds of rows firstRow.. after the insertion
    };
    // Rows from the tax position on move down by one, except where an empty row directly above can
    // be used: item, empty, total becomes item, tax, total with the total still in row 3. Kind 4
    // rows do not count as used, so the tax row goes above a trailing one, and a summary made only
    // of them gets no tax row.
    const std::vector<Case> cases = {
        {"before a remainder discount of everything",
         {Item(1000), Discount(4, 3, 0, 0, 100), Total(2)}, 1, 2, {1, 7, 6, 5}},
        {"before the advance", {Item(1000), Advance(10), Total(2)}, 1, 2, {1, 7, 9, 5}},
        {"before the grand total", {Item(1000), Total(0), Total(2)}, 1, 3, {1, 5, 7, 5}},
        {"after the last used row", {Item(1000), Item(10), Plain(4, 0)}, 1, 3, {1, 1, 7, 4}},
        {"an empty row above is taken", {Item(1000), Plain(0, 0), Total(2)}, 1, 2, {1, 7, 5}},
        {"only comments: nothing", {Plain(4, 0), Plain(4, 0)}, 1, 0, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeikyuuTenki t;
        ZeiSetteiRec zei = DefaultZeiSettei();
        zei.rate = 100000;
        t.SetZei(zei);
        Load(t, c.rows, c.firstRow);
        const bool changed = t.InsertTaxRow();
        EXPECT_EQ(c.taxAt != 0, changed);
        // The comparison starts at the upper of the first loaded row and the tax row, so a tax row
        // placed above the data would still be included. Without an insertion it starts at the
        // first loaded row.
        const int from = std::min(c.firstRow, c.taxAt == 0 ? c.firstRow : c.taxAt);
        for (std::size_t i = 0; i < c.kindsAfter.size(); ++i)
            EXPECT_EQ(c.kindsAfter[i], Val(t.Row(from + static_cast<int>(i)).kind)) << "row " << from + i;
        if (c.taxAt) {
            EXPECT_EQ(Sjis("消費税"), std::string(t.Row(c.taxAt).name));
            EXPECT_EQ(100000, GetInt64(t.Row(c.taxAt).param));
        }
    }
}

TEST(SeikyuuTenkiTaxRow, FullSummaryIsLeftAloneWithTheMessage)
{
    RecordingMessageService messages;
    CSeikyuuTenki t;
    // Every row is occupied, so there is no room to move the rows down for a tax row before the
    // grand total.
    std::vector<RowSpec> rows(kSoukatuRows, Item(1));
    rows[kSoukatuRows - 1] = Total(2);
    Load(t, rows);
    const std::vector<SoukatuGyouRec> before = t.Rows();
    EXPECT_FALSE(t.InsertTaxRow());
    ASSERT_EQ(1u, messages.Messages().size());
    EXPECT_EQ("データがいっぱいで、税を挿入できません", messages.Messages()[0].text);
    // The rows are compared byte by byte, because a refusal must not leave rows half shifted or
    // recalculated amounts behind.
    EXPECT_EQ(0, std::memcmp(before.data(), t.Rows().data(), before.size() * sizeof(SoukatuGyouRec)));
    EXPECT_FALSE(t.HeaderChanged());

    // An existing tax row takes the settings' name and rate.
    Load(t, {Item(1000), Tax(30000), Total(2)});
    ZeiSetteiRec zei = DefaultZeiSettei();
    zei.rate = 80000;
    t.SetZei(zei);
    EXPECT_TRUE(t.InsertTaxRow());
    EXPECT_EQ(7, Val(t.Row(2).kind));
    EXPECT_EQ(80 * Y, Amount(t.Row(2), 0));
    EXPECT_EQ(1080 * Y, Amount(t.Row(3), 0));
}

// ---- the posting on files ----------------------------------------------------------------------

namespace {

constexpr const char* kName = "1UH419050703R";

// Builds a 380-byte job header with the file name at 8, the quotation number at 29, the invoice
// number at 42, the side at 276 (0 quotation, 1 invoice) and the tax flag at 284. The texts are
// copied without a terminator and end at the buffer's zeros, so a quotation number must stay under
// 13 bytes.
std::string HeaderBytes(const char* mitsumoriNo, const char* seikyuuNo, int zeiMode)
{
    std::string b(380, '\0');
    PutInt64(b.data(), 0);
    std::memcpy(b.data() + 8, kName, std::strlen(kName));
    std::memcpy(b.data() + 29, mitsumoriNo, std::strlen(mitsumoriNo));
    std::memcpy(b.data() + 42, seikyuuNo, std::strlen(seikyuuNo));
    PutInt32(b.data() + 276, 0);
    PutInt32(b.data() + 284, zeiMode);
    // The last four bytes are the version mark. Tests that need a header to be refused overwrite
    // it with J011.
    std::memcpy(b.data() + 376, "J012", 4);
    return b;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that does not exist reads as an empty string, the same as an empty file. Tests therefore
// check the size before they read at an offset.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SeikyuuTenkiPostTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The clock is frozen before today's date is taken, so the date stamped by a posting
        // equals the expected one even if a run passes midnight.
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 3, 0, 0));
        today = TodayPackedDate();
        ZeiSetteiRec zei = DefaultZeiSettei();
        // 10 % tax, with the tax row switched on for invoices. The posting reads these saved
        // settings, so they must be in place before a test posts a job.
        zei.rate = 100000;
        zei.seikyuuAri = 1;
        ASSERT_TRUE(ZeiSettei().Save(zei));
    }
    void TearDown() override
    {
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }
    // A job on the quotation side: header, summary (item 10,000 yen, grand total) and take-off.
    std::int64_t AddJob(const char* seikyuuNo = "", int zeiMode = 0)
    {
        const fs::path m = Folders::Mitsumori();
        // The header, the summary and the opaque .BZH file share the job's base name, and the
        // posting finds a job's files by that name. The item's amounts are still zero in the file,
        // so later tests can tell a recalculated summary from a plain copy.
        WriteFile(m / (std::string(kName) + ".KJH"), HeaderBytes("M-0007", seikyuuNo, zeiMode));
        WriteFile(m / (std::string(kName) + ".SSK"), RowBytes(Item(10000), 1) + RowBytes(Total(2), 2));
        WriteFile(m / (std::string(kName) + ".BZH"), std::string(64, 'b'));
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        CopySjisField(r.fileName, kName);
        CopySjisField(r.kenmei1, Sjis("工場照明改修"));
        CopySjisField(r.mitsumoriNo, "M-0007");
        CopySjisField(r.seikyuuNo, seikyuuNo);
        r.nendo = 2026;
        r.mitsumoriSakusei = {2026, 11, 1};
        EXPECT_TRUE(db.WriteDaityou(r));
        // The key is taken from the record after the write. Nothing here sets it, and the tests
        // use it to post the job and to read the ledger row again.
        return r.key;
    }
    SekisanDaityouRec ReadRow(std::int64_t key) { return LedgerRowOf(key); }
    fs::path Invoice(const char* ext) const { return Folders::Seikyuu() / (std::string(kName) + ext); }

    PackedDate today;
};

}  // namespace

TEST_F(SeikyuuTenkiPostTest, PostsTheJobWithNumberDateCoverAndTaxRow)
{
    const std::int64_t key = AddJob();
    const std::string quotation = ReadFile(Folders::Mitsumori() / (std::string(kName) + ".SSK"));

    ASSERT_EQ(TenkiResult::Posted, PostJobToInvoice(key));

    // Header: side 1, the quotation number as invoice number, today's invoice date, tax flag 1,
    // the grand totals with the 10 % tax.
    const std::string h = ReadFile(Invoice(".KJH"));
    ASSERT_EQ(380u, h.size());
    EXPECT_EQ(1, GetInt32(h.data() + 276));
    EXPECT_EQ(std::string("M-0007"), std::string(h.data() + 42));
    EXPECT_EQ(today.year, static_cast<std::uint16_t>(GetInt16(h.data() + 296)));
    EXPECT_EQ(today.month, static_cast<std::uint8_t>(h[298]));
    EXPECT_EQ(1, GetInt32(h.data() + 284));
    // 10,000 yen plus 10 % tax. Both header totals carry it, as there is no advance and the item
    // has the same value in every amount.
    EXPECT_EQ(11000 * Y, GetInt64(h.data() + 170));
    EXPECT_EQ(11000 * Y, GetInt64(h.data() + 194));

    // Summary: item, tax row at 2, grand total moved to 3; each record carries its row number.
    const std::string s = ReadFile(Invoice(".SSK"));
    // The quotation had two records and the invoice has three, because the tax row was put in.
    // Unused rows of the table are not written.
    ASSERT_EQ(3u * 165, s.size());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(n, GetInt16(s.data() + 165 * (n - 1) + 109));
    EXPECT_EQ(7, GetInt32(s.data() + 165 + 111));
    EXPECT_EQ(Sjis("消費税"), std::string(s.data() + 165));
    EXPECT_EQ(100000, GetInt64(s.data() + 165 + 115));
    EXPECT_EQ(1000 * Y, GetInt64(s.data() + 165 + 69));
    EXPECT_EQ(5, GetInt32(s.data() + 330 + 111));
    EXPECT_EQ(11000 * Y, GetInt64(s.data() + 330 + 69));
    EXPECT_EQ(Sjis("合           計"), std::string(s.data() + 330));
    EXPECT_EQ(ReadFile(Folders::Mitsumori() / (std::string(kName) + ".BZH")), ReadFile(Invoice(".BZH")));
    // The quotation stays as it was.
    EXPECT_EQ(quotation, ReadFile(Folders::Mitsumori() / (std::string(kName) + ".SSK")));

    const SekisanDaityouRec row = ReadRow(key);
    EXPECT_EQ(std::string("M-0007"), std::string(row.seikyuuNo));
    EXPECT_TRUE(row.seikyuuSakusei == today);
    EXPECT_NE(std::string::npos, ReadFile(Folders::Master() / "管理番号.mas").find("M-0007"));

    // Just one message: with nothing of this job on the invoice side, the posting asks no question
    // before it starts.
    ASSERT_EQ(1u, messages.Messages().size());
    EXPECT_EQ("工場照明改修 を\n見積から請求へ転記しました。", messages.Messages()[0].text);
    EXPECT_EQ("ミトセ", messages.Messages()[0].caption);
}

TEST_F(SeikyuuTenkiPostTest, PostingAgainAsksAndTheCoverTakesTheInvoiceDescriptions)
{
    const std::int64_t key = AddJob("S-0100", kZeiUchizeikomi);
    // An invoice cover left by an earlier printing: its six lines are renewed, the rest kept.
    std::string cover(329, '\0');
    std::memcpy(cover.data(), "2026", 4);
    // The six cover lines start at byte 25 and take 50 bytes each, 13 for the title and 37 for the
    // body, so they end at 325 where a 32-bit value follows.
    for (int i = 0; i < 6; ++i) std::memcpy(cover.data() + 25 + 50 * i, "old", 3);
    PutInt32(cover.data() + 325, 1);
    WriteFile(Invoice(".SKM"), cover);
    // Only slot 2 gets a history entry. The old text must therefore vanish from slot 1 and be
    // replaced in slot 2, which tells the two cases apart.
    ASSERT_TRUE(CKagamiRireki::Write(KagamiRirekiKind::Koumoku, 1, 2, Sjis("工事場所"), {}));

    messages.QueueAnswer(IDNO);
    EXPECT_EQ(TenkiResult::Declined, PostJobToInvoice(key));
    ASSERT_EQ(1u, messages.Messages().size());
    EXPECT_EQ("工場照明改修\nはすでに請求側にあります。上書きしますか？", messages.Messages()[0].text);
    EXPECT_EQ(MsgButtons::YesNo, messages.Messages()[0].buttons);
    EXPECT_EQ(IDNO, messages.Messages()[0].defaultButton);  // Enter keeps the invoice
    // Declining must stop before any file is copied. The cover written above was the only file of
    // this job there, so no header may have appeared.
    EXPECT_FALSE(fs::exists(Invoice(".KJH")));

    messages.Clear();
    messages.QueueAnswer(IDYES);
    ASSERT_EQ(TenkiResult::Posted, PostJobToInvoice(key));
    const std::string c = ReadFile(Invoice(".SKM"));
    ASSERT_EQ(329u, c.size());
    EXPECT_EQ(0, std::memcmp(c.data(), "2026", 4));
    EXPECT_EQ(std::string(), std::string(c.data() + 25));                 // slot 1: no history
    EXPECT_EQ(Sjis("工事場所"), std::string(c.data() + 75));               // slot 2: last title
    EXPECT_EQ(std::string(), std::string(c.data() + 75 + 13));            // its body empty
    EXPECT_EQ(1, GetInt32(c.data() + 325));
    // Prices with tax included: no tax row, the summary is copied as it was.
    EXPECT_EQ(ReadFile(Folders::Mitsumori() / (std::string(kName) + ".SSK")), ReadFile(Invoice(".SSK")));
    // A job that already has an invoice number keeps it. The quotation number is used only when
    // that field is empty, as in the test before.
    EXPECT_EQ(std::string("S-0100"), std::string(ReadRow(key).seikyuuNo));
}

TEST_F(SeikyuuTenkiPostTest, AFailedCopyLeavesTheInvoiceFolderAsItWas)
{
    const std::int64_t key = AddJob();
    WriteFile(Invoice(".BZH"), "earlier invoice");
    // A link among the job's files is refused, so the copy fails after others were copied.
    fs::create_symlink(Folders::Mitsumori() / (std::string(kName) + ".BZH"),
                       Folders::Mitsumori() / (std::string(kName) + ".ZZZ"));
    // The snapshot is taken after the earlier invoice file is in place, so the comparison covers
    // both the restored old file and the removal of newly copied ones.
    const auto before = FolderSnapshot(Folders::Seikyuu());
    messages.QueueAnswer(IDYES);
    EXPECT_EQ(TenkiResult::Failed, PostJobToInvoice(key));
    EXPECT_EQ(before, FolderSnapshot(Folders::Seikyuu()));
    // The first message is the overwrite question, caused by the .BZH file already there, and the
    // second reports the failure.
    ASSERT_EQ(2u, messages.Messages().size());
    EXPECT_EQ("全部または一部のファイルのコピーができませんでした。", messages.Messages()[1].text);
    EXPECT_FALSE(IsValidLedgerDate(ReadRow(key).seikyuuSakusei));
}

TEST_F(SeikyuuTenkiPostTest, AnUnreadableHeaderStopsBeforeTheRowIsStamped)
{
    const std::int64_t key = AddJob();
    std::string h = HeaderBytes("M-0007", "", 0);
    std::memcpy(h.data() + 376, "J011", 4);
    WriteFile(Folders::Mitsumori() / (std::string(kName) + ".KJH"), h);
    EXPECT_EQ(TenkiResult::Failed, PostJobToInvoice(key));
    const SekisanDaityouRec row = ReadRow(key);
    EXPECT_FALSE(IsValidLedgerDate(row.seikyuuSakusei));
    EXPECT_EQ(std::string(), std::string(row.seikyuuNo));
    ASSERT_FALSE(messages.Messages().empty());
    // The number of messages is left open, but none of them may claim that the job was posted.
    for (const MessageRequest& m : messages.Messages()) EXPECT_EQ(std::string::npos, m.text.find("転記しました"));
}

TEST_F(SeikyuuTenkiPostTest, BadNamesAndDamagedSummaries)
{
    // A file name from a restored ledger row is checked before any path.
    EXPECT_EQ(0, CopyJobFilesToInvoice("../x"));
    EXPECT_EQ(0, CopyJobFilesToInvoice("NOFILES"));
    // Records with row numbers outside 1-1040 are passed over.
    WriteFile(Invoice(".SSK"), RowBytes(Item(5), 0) + RowBytes(Item(6), 1041) + RowBytes(Item(7), 1040));
    CSeikyuuTenki t;
    ASSERT_TRUE(t.LoadSummary(kName, kKoujiFolderSeikyuu));
    int used = 0;
    for (const SoukatuGyouRec& r : t.Rows()) used += r.kind != 0;
    EXPECT_EQ(1, used);
    EXPECT_EQ(1, Val(t.Row(1040).kind));
    // No header in the invoice folder: the message and nothing written.
    SekisanDaityouRec row;
    CopySjisField(row.fileName, kName);
    // The invoice folder holds a summary but no .KJH file. The single message that follows also
    // shows that the refused copies and the damaged records above were passed over silently.
    t.Run(row);
    ASSERT_EQ(1u, messages.Messages().size());
    EXPECT_EQ("転記した工事情報を読み込み出来ません。", messages.Messages()[0].text);
}

// A posted job totalled both ways, from its files: the summary's path (the estimate's summary
// opening the invoice-side job) and the posting's path give the same rows and the same totals,
// and the header the posting wrote carries that grand total.
TEST_F(SeikyuuTenkiPostTest, APostedJobRecomputesTheSameOnTheSummarysPathAndThePostingsPath)
{
    const std::int64_t key = AddJob();
    // Covers repetition, rated and entered expenses, two discounts and an advance in one summary.
    // The job part is (123,457 x 2 + 9,870) x 3 = 770,352 yen, and the expenses and discounts
    // build on it. No tax row is listed, since the posting has to insert it.
    const std::vector<RowSpec> rows = {Item(123457, 2), Item(9870), Repeat(3), Total(0), Expense(7, 83000),
                                       Expense(6, 45000), Expense(8, 120000), Expense(2, 50000, 4),
                                       Expense(1, 0, 0, 5000), Total(1), Discount(2, 2, 0, 35000, 0),
                                       Discount(4, 3, 0, 0, 1000), Total(3), Advance(50000), Total(2)};
    std::string ssk;
    for (std::size_t i = 0; i < rows.size(); ++i) ssk += RowBytes(rows[i], static_cast<int>(i) + 1);
    WriteFile(Folders::Mitsumori() / (std::string(kName) + ".SSK"), ssk);
    ASSERT_EQ(TenkiResult::Posted, PostJobToInvoice(key));

    KoujiJouhouRec header;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&header, kName, kKoujiFolderSeikyuu));
    ASSERT_EQ(kZeiYou, Val(header.zeiMode));

    CSeikyuuTenki posting;
    // The header as read back from the file goes in first, because the recalculation takes its
    // step and tax flag from it.
    posting.SetHeader(header);
    ASSERT_TRUE(posting.LoadSummary(kName, kKoujiFolderSeikyuu));
    posting.RecalcSummary();

    KoujiJouhouRec summaryHeader = header;
    SoukatuSekisan summary;
    summary.SetJobHeader(&summaryHeader);
    // Load gets no name or folder; it finds the job through the header set just before, so
    // SetJobHeader has to come first.
    ASSERT_TRUE(summary.Load());
    summary.TotalRows();

    int taxRows = 0;
    // Every row of the table is compared, used or not, so a stray row left by either path is found
    // as well.
    for (int n = 1; n <= kSoukatuRows; ++n) {
        const SoukatuGyouRec& a = summary.Row(n);
        const SoukatuGyouRec& b = posting.Row(n);
        ASSERT_EQ(Val(a.kind), Val(b.kind)) << "row " << n;
        taxRows += a.kind == kSoukatuRitsu;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Amount(a, k), Amount(b, k)) << "row " << n << " amount " << k + 1;
        EXPECT_EQ(Val(a.kousuu), Val(b.kousuu)) << "row " << n;
        EXPECT_EQ(std::string(a.name), std::string(b.name)) << "row " << n;
        EXPECT_EQ(0, std::memcmp(a.param, b.param, sizeof a.param)) << "row " << n;
    }
    // The posting inserted one tax row, and opening the posted job on either path must not add
    // another.
    EXPECT_EQ(1, taxRows);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Val(summary.GrandTotal().amount[k]), Val(posting.GrandTotal().amount[k])) << k;
        EXPECT_NE(0, Val(summary.GrandTotal().amount[k])) << k;
    }
    // These tie the recalculated totals to what the posting had stored in the header file: amount
    // 1 in the first total and amount 4 in the last.
    EXPECT_EQ(Val(summary.GrandTotal().amount[0]), Val(header.mitsumoriGoukei1));
    EXPECT_EQ(Val(summary.GrandTotal().amount[3]), Val(header.jikkouGoukei2));
    EXPECT_EQ(50000 * Y, summary.MaeukeAmount());
}

// A posting killed at any moment leaves the invoice side as one posting made it (each posting
// copies a quotation of its own generation), never files of two; no copy is left aside.
TEST_F(SeikyuuTenkiPostTest, APostingKilledAnywhereLeavesOnePostingsFiles)
{
    const std::int64_t key = AddJob();
    // After the first posting the job exists on the invoice side, so each later one asks whether
    // to overwrite. The fallback answers yes each time.
    messages.SetFallbackAnswer(IDYES);
    const fs::path m = Folders::Mitsumori();
    constexpr int kTag = 100;  // inside the header's name texts, which the posting keeps
    // Stamps one generation number into three files of the quotation. Each file is replaced
    // atomically and the posting starts only after all three are done, so a posting copies a
    // single generation even if an earlier round was killed between two files.
    const auto quotation = [&](int gen) {
        std::string header = HeaderBytes("M-0007", "", 0);
        PutInt32(header.data() + kTag, gen);
        std::string tag(4, '\0');
        PutInt32(tag.data(), gen);
        WriteFileAtomic(m / (std::string(kName) + ".KJH"), header);
        WriteFileAtomic(m / (std::string(kName) + ".BZH"), tag + std::string(70000, 'b'));
        WriteFileAtomic(m / (std::string(kName) + ".KKS"), tag + std::string(166 * 50, 'k'));
    };
    const auto generations = [&] {
        std::set<std::int64_t> gens;
        const std::string h = ReadFile(Invoice(".KJH"));
        // A missing or short file counts as generation -1. Next to complete files that makes two
        // entries in the set, so an incomplete posting is counted as mixed, just like one with
        // files of two generations.
        gens.insert(h.size() == 380 ? GetInt32(h.data() + kTag) : -1);
        for (const char* ext : {".BZH", ".KKS"}) {
            const std::string b = ReadFile(Invoice(ext));
            gens.insert(b.size() >= 4 ? GetInt32(b.data()) : -1);
        }
        return gens;
    };
    quotation(0);
    ASSERT_EQ(TenkiResult::Posted, PostJobToInvoice(key));
    ASSERT_EQ(generations(), std::set<std::int64_t>{0});
    // One full round is timed so that the time given to KillAtRandom follows the speed of the
    // machine. A round of 2,000 microseconds gives 5 x 2,000 + 5,000 = 15,000.
    const int took = MicrosOf([&] {
        quotation(0);
        PostJobToInvoice(key);
    });
    int mixed = 0;
    std::set<std::int64_t> seen;
    KillAtRandom(KillCount(), 5 * took + 5000,
                 [&](int gen) {
                     quotation(gen);
                     PostJobToInvoice(key);
                 },
                 [&](int) {
                     // Recovery has to run before the files are judged. A kill may leave a posting
                     // half applied on disk, and the promise tested is about the state after
                     // recovery, not at the moment of the kill.
                     RecoverKoujiUnits();
                     const auto gens = generations();
                     if (gens.size() != 1) ++mixed;
                     else seen.insert(*gens.begin());
                     const SekisanDaityouRec row = ReadRow(key);
                     // The first posting stored this number, and a killed one may neither lose it
                     // nor change it.
                     EXPECT_EQ(std::string("M-0007"), std::string(row.seikyuuNo));
                 });
    EXPECT_EQ(mixed, 0);
    RecordProperty("postings_seen", static_cast<int>(seen.size()));  // depends on the load: not asserted
    // Copies an older posting left aside go with the other temporaries at the next save there.
    WriteFile(Folders::Seikyuu() / ("." + std::string(kName) + ".BZH.tenki"), "stale");
    RemoveStaleTemporaries(Folders::Seikyuu());
    for (const auto& e : fs::directory_iterator(Folders::Seikyuu()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// A posting whose header cannot be marked is undone whole: the invoice side keeps the earlier
// posting's files and the ledger row its earlier date.
TEST_F(SeikyuuTenkiPostTest, APostingThatFailsHalfWayIsUndoneWhole)
{
    const std::int64_t key = AddJob();
    // An earlier file makes this different from posting into an empty folder: undoing must bring
    // back the old content as well as remove the new files.
    WriteFile(Invoice(".BZH"), "earlier invoice");
    const auto before = FolderSnapshot(Folders::Seikyuu());
    // The quotation's header is of another version: copied, then refused when marked.
    std::string h = HeaderBytes("M-0007", "", 0);
    std::memcpy(h.data() + 376, "J011", 4);
    WriteFile(Folders::Mitsumori() / (std::string(kName) + ".KJH"), h);
    messages.QueueAnswer(IDYES);
    EXPECT_EQ(TenkiResult::Failed, PostJobToInvoice(key));
    EXPECT_EQ(before, FolderSnapshot(Folders::Seikyuu()));
    EXPECT_FALSE(IsValidLedgerDate(ReadRow(key).seikyuuSakusei));
    // The record of the unit must be gone too, or a later recovery would find a posting of this
    // job still open.
    EXPECT_FALSE(fs::exists(KoujiUnitRecord(kName)));
}

// A posting that cannot be kept at its end (its unit's commit fails) takes no invoice number:
// neither the caller's store nor 管理番号.mas moves, so the next proposal skips nothing.
TEST_F(SeikyuuTenkiPostTest, APostingThatCannotBeKeptTakesNoNumber)
{
    const std::int64_t key = AddJob();
    const fs::path mark = FileUnit::LeftoverMark(KoujiUnitRecord(kName));
    fs::create_directories(mark);  // where the commit marks its clearing-up lies a folder
    {
        CKanriBangouFile numbers;
        // The caller's store is loaded before the posting and looked at afterwards without another
        // load, so this checks the object in memory. The stored file is checked separately through
        // a second object.
        numbers.Load();
        EXPECT_EQ(TenkiResult::Failed, PostJobToInvoice(key, &numbers));
        EXPECT_EQ("", numbers.LastNumber(1));
    }
    CKanriBangouFile stored;
    stored.Load();
    EXPECT_EQ("", stored.LastNumber(1));
    EXPECT_FALSE(IsValidLedgerDate(ReadRow(key).seikyuuSakusei));

    // With the folder removed the same job posts normally, so the failed attempt left nothing that
    // blocks a retry. The number is then taken, and the store must be loaded again to see it.
    fs::remove(mark);
    ASSERT_EQ(TenkiResult::Posted, PostJobToInvoice(key));
    stored.Load();
    EXPECT_EQ("M-0007", stored.LastNumber(1));
}
