/*
 * Checks the arithmetic on summary rows, whose four amounts are integers in ten-thousandths of a
 * yen. The first tests take the helpers one at a time: adding a row, repeating, applying a rate,
 * counting characters, clearing, and building a discount row. The last two run RecomputeSummary
 * over a whole array of rows; it carries a running total from row to row, writes computed amounts
 * back into the rows and returns the totals. Rate, count and sub-kind are written into a row
 * through the SetRow functions with an offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/SjisChars.h"
#include "common/SoukatuGyou.h"
#include "estimate/KoujiKousei.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"

namespace {

constexpr std::int64_t Y = 10000;  // one yen

SoukatuGyouRec RowOf(int kind, std::int64_t a0, std::int64_t a1, std::int64_t a2, std::int64_t a3)
{
    SoukatuGyouRec row;
    row.kind = kind;
    row.amount[0] = a0;
    row.amount[1] = a1;
    row.amount[2] = a2;
    row.amount[3] = a3;
    return row;
}

GoukeiKingakuRec Total(std::int64_t a0, std::int64_t a1, std::int64_t a2, std::int64_t a3)
{
    GoukeiKingakuRec t;
    t.amount[0] = a0;
    t.amount[1] = a1;
    t.amount[2] = a2;
    t.amount[3] = a3;
    return t;
}

void ExpectTotal(const GoukeiKingakuRec& t, std::int64_t a0, std::int64_t a1, std::int64_t a2, std::int64_t a3)
{
    EXPECT_EQ(Val(t.amount[0]), a0);
    EXPECT_EQ(Val(t.amount[1]), a1);
    EXPECT_EQ(Val(t.amount[2]), a2);
    EXPECT_EQ(Val(t.amount[3]), a3);
}

}  // namespace

TEST(SoukatuGyouTest, AddRowAmountsSkipsOnlyTheRepetitionRow)
{
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 9}) {
        GoukeiKingakuRec t = Total(1, 2, 3, 4);
        AddRowAmounts(t, RowOf(kind, 10, -20, 30, 0));
        ExpectTotal(t, 11, -18, 33, 4);
    }
    GoukeiKingakuRec t = Total(1, 2, 3, 4);
    AddRowAmounts(t, RowOf(kSoukatuKurikaeshi, 10, 20, 30, 40));
    ExpectTotal(t, 1, 2, 3, 4);

    GoukeiKingakuRec target = Total(1, 1, 1, 1);
    EXPECT_EQ(&AddAmounts(target, Total(5, -6, 7, 0)), &target);
    ExpectTotal(target, 6, -5, 8, 1);
}

TEST(SoukatuGyouTest, RepetitionTakesOrScalesTheTotal)
{
    SoukatuGyouRec rep = RowOf(kSoukatuKurikaeshi, 7, 8, 9, 10);
    GoukeiKingakuRec t = Total(1, 2, 3, 4);
    TakeRepeatAmounts(t, rep);
    ExpectTotal(t, 7, 8, 9, 10);
    GoukeiKingakuRec u = Total(1, 2, 3, 4);
    TakeRepeatAmounts(u, RowOf(kSoukatuKoumoku, 7, 8, 9, 10));
    ExpectTotal(u, 1, 2, 3, 4);

    struct Case {
        int kind;
        std::int32_t count;
        std::int64_t expect0;
    } cases[] = {
        {kSoukatuKurikaeshi, 3, 300 * Y},
        {kSoukatuKurikaeshi, 0, 0},
        {kSoukatuKurikaeshi, -2, -200 * Y},
        {kSoukatuKoumoku, 3, 100 * Y},  // other kinds leave the total alone
    };
    for (const Case& c : cases) {
        SoukatuGyouRec row;
        row.kind = c.kind;
        SetRowInt32(row, kSoukatuRepeatCount, c.count);
        GoukeiKingakuRec v = Total(100 * Y, -5 * Y, 0, 1);
        ApplyRepeatRow(v, row);
        EXPECT_EQ(Val(v.amount[0]), c.expect0) << c.count;
        if (c.kind == kSoukatuKurikaeshi) {
            EXPECT_EQ(Val(v.amount[1]), -5 * Y * c.count);
            // The fourth amount starts at one ten-thousandth of a yen and ends at exactly the
            // count, so scaling does not round to whole yen as a rate row does.
            EXPECT_EQ(Val(v.amount[3]), c.count);
        }
    }
    // A product beyond 64 bits is held at the end of the range instead of wrapping.
    SoukatuGyouRec big;
    big.kind = kSoukatuKurikaeshi;
    SetRowInt32(big, kSoukatuRepeatCount, 9999);
    GoukeiKingakuRec huge = Total(std::numeric_limits<std::int64_t>::max() / 2, 0, 0, 0);
    ApplyRepeatRow(huge, big);
    EXPECT_EQ(Val(huge.amount[0]), std::numeric_limits<std::int64_t>::max());
}

TEST(SoukatuGyouTest, RateRowTruncatesTowardZeroToWholeYen)
{
    // Rates count in millionths: 50000 is 5 %, and 12345 yen × 0.05 = 617.25 yen, cut to 617. In
    // the last case 10^16 units × 100000 gives 10^21, while a 64-bit integer ends near 9.2 ×
    // 10^18.
    struct Case {
        std::int64_t running, rate, expect;
    } cases[] = {
        {12345 * Y, 50000, 617 * Y},         // 617.25 yen
        {-12345 * Y, 50000, -617 * Y},       // toward zero
        {12345 * Y, 0, 0},                   // zero rate
        {19999 * Y, 50000, 999 * Y},         // 999.95 yen stays 999
        {1000000000000 * Y, 100000, 100000000000 * Y},  // 10 % of 1e12 yen: the product needs 128 bits
    };
    for (const Case& c : cases) {
        // The amounts start at 1 so that the zero-rate case proves the row is overwritten with 0
        // and not skipped.
        SoukatuGyouRec row = RowOf(kSoukatuRitsu, 1, 1, 1, 1);
        SetRowInt64(row, kSoukatuRate, c.rate);
        ApplyRateRow(Total(c.running, c.running, c.running, c.running), row);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Val(row.amount[k]), c.expect) << c.running << " " << c.rate;
    }
    SoukatuGyouRec other = RowOf(kSoukatuKeihi, 1, 2, 3, 4);
    SetRowInt64(other, kSoukatuRate, 50000);
    ApplyRateRow(Total(12345 * Y, 0, 0, 0), other);
    EXPECT_EQ(Val(other.amount[0]), 1);
    EXPECT_EQ(Val(other.amount[3]), 4);
}

TEST(SoukatuGyouTest, CountsHyphensAndNonBlankCharacters)
{
    // The explicit length 6 keeps the NUL inside the string; counting ends there, so the second
    // hyphen is not seen and the result is 1.
    struct Case {
        std::string text;
        int hyphens;
    } cases[] = {{"", 0}, {"1", 0}, {"1-2", 1}, {"1-2-3", 2}, {std::string("1-2\0-3", 6), 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CountHyphens(c.text), c.hyphens) << c.text;
        char field[9] = {};
        CopySjisField(field, c.text);
        EXPECT_EQ(KouseiLevel(field, sizeof field), c.hyphens) << "the composition's level is the same count";
    }
    const std::string sj = Utf8ToCp932("　合 計").value();  // double-byte blank, 合, blank, 計
    // The single-byte blank is skipped but the double-byte blank counts as a character, hence 3 of
    // the 4.
    EXPECT_EQ(CountNonBlankChars(sj), 3);
    EXPECT_EQ(CountNonBlankChars(""), 0);
    EXPECT_EQ(CountNonBlankChars(std::string("a \x82", 3)), 2) << "a lead byte at the end counts one";
    // A lead byte right before the terminator ends the count there; the bytes behind the NUL
    // are no part of the text.
    EXPECT_EQ(CountNonBlankChars(std::string("a\x82\0bcd", 6)), 2);
}

TEST(SoukatuGyouTest, ClearingKeepsCaptionsAndAmounts)
{
    EXPECT_EQ(ClearSoukatuRows(nullptr), nullptr);
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    rows[0] = RowOf(kSoukatuKoumoku, 5, 6, 7, 8);
    CopySjisField(rows[0].name, "A");
    rows[1039].kind = kSoukatuMaeuke;
    EXPECT_EQ(ClearSoukatuRows(rows.data()), rows.data());
    // Clearing resets the kind but not the rest checked here, so a row taken into use again still
    // carries its old caption and amounts until they are overwritten.
    EXPECT_EQ(Val(rows[0].kind), 0);
    EXPECT_EQ(Val(rows[1039].kind), 0);
    EXPECT_STREQ(rows[0].name, "A");
    EXPECT_EQ(Val(rows[0].amount[3]), 8);
}

TEST(SoukatuGyouTest, DiscountRowBytesFollowTheLayout)
{
    SoukatuGyouRec row = RowOf(kSoukatuKoumoku, 9, 9, 9, 9);
    // Old content goes in first: the byte loops below pass only if MakeNebikiRow leaves none of it
    // behind.
    std::memset(row.bikou, 'x', sizeof row.bikou);
    const std::string name = Utf8ToCp932("値引き").value();
    MakeNebikiRow(name, 4, 2, 0x0102030405060708, 50000, 0x1122334455667788, row);
    const auto* b = reinterpret_cast<const unsigned char*>(&row);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), name.size()), name);
    for (std::size_t i = name.size(); i < 111; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;
    // The numbers follow each other without padding from the odd offset 111 up to 147, least
    // significant byte first. The amount and the unit have distinct bytes, so a swapped order or
    // field shows. 50000 is 0xC350, stored as 50 C3.
    const unsigned char tail[] = {
        0x06, 0x00, 0x00, 0x00,                          // +111 kind 6
        0x04, 0x00, 0x00, 0x00,                          // +115 type 4
        0x02, 0x00, 0x00, 0x00,                          // +119 method 2
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // +123 amount
        0x50, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // +131 rate 50000
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // +139 unit
    };
    EXPECT_EQ(std::memcmp(b + 111, tail, sizeof tail), 0);
    for (std::size_t i = 147; i < sizeof row; ++i) ASSERT_EQ(b[i], 0) << "byte " << i;

    // A long name is cut at 47 bytes on a character boundary.
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += Utf8ToCp932("値").value();
    MakeNebikiRow(longName, 2, 1, 0, 0, 0, row);
    // Thirty double-byte characters make 60 bytes. The 47th byte would be the first half of the
    // 24th character, so 23 whole ones stay, 46 bytes, followed by the terminator.
    EXPECT_EQ(std::strlen(row.name), 46u);
    EXPECT_EQ(row.name[47], 0);
}

// The options a document that taxes several jobs per rate uses: each tax row's base and tax are
// collected, and with the tax kept out of the rows the grand total is before tax.
TEST(SoukatuGyouTest, RecomputeTaxesTheRunningTotalInTheRows)
{
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    rows[0] = RowOf(kSoukatuKeihi, 1000 * Y, 800 * Y, 1000 * Y, 800 * Y);  // a fixed expense
    rows[1].kind = kSoukatuRitsu;
    SetRowInt64(rows[1], kSoukatuRate, 100000);  // 10 %
    rows[2].kind = kSoukatuGoukei;
    SetRowInt32(rows[2], kSoukatuGoukeiType, kGoukeiGoukei);
    const KoujiJouhouRec header{};

    // The rate row takes 10 % of the total reached so far: 1000 gives 100 and 800 gives 80. Both
    // join the total before the last row reads it as 1100 and 880.
    const SoukatuTotals a = RecomputeSummary(rows.data(), header);
    EXPECT_TRUE(a.zeiRow);
    // Rows are numbered from 1 here, so the total at index 2 is row 3.
    EXPECT_EQ(a.lastGoukeiRow, 3);
    ExpectTotal(a.grand, 1100 * Y, 880 * Y, 1100 * Y, 880 * Y);
    ExpectTotal(Total(rows[1].amount[0], rows[1].amount[1], rows[1].amount[2], rows[1].amount[3]), 100 * Y, 80 * Y,
                100 * Y, 80 * Y);
    EXPECT_EQ(Val(rows[2].amount[0]), 1100 * Y);
}

// The one pass under the summary's rules and under the invoice lines' rules, on the same rows:
// they part only at item amounts, 中計, 合計 beside an advance, a discount's percentage base and
// a total of an unknown sub-kind.
TEST(SoukatuGyouTest, SummaryAndInvoiceRulesPartWhereTheyShould)
{
    std::vector<SoukatuGyouRec> rows(kSoukatuRows);
    // An item of 2 × 100 yen whose amounts were edited to 150 yen.
    SoukatuGyouRec item = RowOf(kSoukatuKoumoku, 150 * Y, 120 * Y, 150 * Y, 120 * Y);
    // The per-unit amounts are four 64-bit values side by side, sales at even and costs at odd
    // places. Two units make 200 and 160 yen, which differ from the edited 150 and 120.
    for (int k = 0; k < 4; ++k) SetRowInt64(item, kSoukatuPerUnit + 8 * k, k % 2 ? 80 * Y : 100 * Y);
    SetRowInt16(item, kSoukatuCount, 2);
    auto total = [](int subKind) {
        // The 7 yen is a marker: afterwards it tells a row that was left alone from one set to
        // zero.
        SoukatuGyouRec r = RowOf(kSoukatuGoukei, 7 * Y, 7 * Y, 7 * Y, 7 * Y);
        SetRowInt32(r, kSoukatuGoukeiType, subKind);
        return r;
    };
    SoukatuGyouRec tenPercentOff;
    MakeNebikiRow("", kNebikiKoujihi, 2, 0, 100000, 0, tenPercentOff);
    rows[0] = item;
    rows[1] = total(kGoukeiChuukei);
    rows[2] = item;
    rows[3] = tenPercentOff;
    rows[4] = tenPercentOff;
    rows[5] = total(kGoukeiChuukei);
    rows[6] = RowOf(kSoukatuMaeuke, 50 * Y, 0, 0, 0);
    rows[7] = total(kGoukeiGoukei);
    rows[8] = total(99);

    // RecomputeSummary writes into the rows it is given, so the copy must be taken before the
    // first pass for both to start from the same input.
    std::vector<SoukatuGyouRec> invoice = rows;
    // Sales in yen: 200 + 200 = 400, the first discount takes 40, the second finds its base
    // restarted and takes 0, leaving 360; the advance of 50 gives 310.
    const SoukatuTotals s = RecomputeSummary(rows.data(), 0, SoukatuRules::Summary);
    // Sales in yen: 150 + 150 = 300, and both discounts take 30 from the same base, leaving 240.
    // The second 中計 covers what follows the first: 150 - 30 - 30 = 90.
    const SoukatuTotals i = RecomputeSummary(invoice.data(), 0, SoukatuRules::InvoiceLines);

    struct Case { int row; std::int64_t summary, invoice; const char* what; };
    const Case cases[] = {
        {1, 200 * Y, 150 * Y, "item: per-unit × count, or as edited"},
        {2, 200 * Y, 150 * Y, "中計: the grand total, or the sum since the top"},
        {4, 40 * Y, 30 * Y, "10 % of the items"},
        {5, 0, 30 * Y, "the second 10 %: the base restarted, or still from the top"},
        {6, 360 * Y, 90 * Y, "中計: the grand total, or the sum since the last 中計"},
        {8, 310 * Y, 240 * Y, "合計: less the advance, or the grand total as it runs"},
        {9, 0, 7 * Y, "unknown sub-kind: zero, or kept"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Val(rows[c.row - 1].amount[0]), c.summary) << "summary row " << c.row << ": " << c.what;
        EXPECT_EQ(Val(invoice[c.row - 1].amount[0]), c.invoice) << "invoice row " << c.row << ": " << c.what;
    }
    // Discounts take only the sales: the costs are the items' alone.
    EXPECT_EQ(Val(rows[7].amount[1]), 320 * Y);
    EXPECT_EQ(Val(invoice[7].amount[1]), 240 * Y);
    // Both grand totals lose the advance on the sales only.
    ExpectTotal(s.grand, 310 * Y, 320 * Y, 310 * Y, 320 * Y);
    // Under the invoice rules the 合計 row shows 240 yen while the returned grand total is 190: the
    // advance is taken off the result but not off that row.
    ExpectTotal(i.grand, 190 * Y, 240 * Y, 190 * Y, 240 * Y);
}
