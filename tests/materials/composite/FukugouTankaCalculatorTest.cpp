/*
 * Runs the composite unit price calculation over small sets of rows and compares the results with
 * figures worked by hand. A case builds its rows through the helpers, Compute writes amounts and
 * bases back into those same rows, and the grand totals for price and cost come out through two
 * pointers. Amounts are integers in units of 1/10000 yen, and rates use the same scale. Row order
 * matters, because a rate or total row takes its base from the rows above it. Price and cost run
 * through the same steps side by side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "materials/composite/FukugouTankaCalculator.h"
#include "support/PackedValue.h"

namespace {

constexpr std::int64_t Y = 10000;  // one yen; a factor of 1.0

// The rows start zeroed, so lines that a case does not fill count as empty.
struct Rows {
    FukugouKouseiRec r[kFukugouKouseiRows] = {};
    FukugouKouseiRec& operator[](int line) { return r[line - 1]; }  // lines 1..15
};

void Main(FukugouKouseiRec& r, std::int64_t price, std::int64_t cost, std::int64_t qty)
{
    r.type = kKouseiShuyouZairyou;
    r.SetMaterialPrice(price);
    r.SetMaterialCost(cost);
    r.quantity = qty;
}
void Labour(FukugouKouseiRec& r, std::int64_t quote, std::int64_t actual, std::int64_t qty)
{
    r.type = kKouseiRoumu;
    r.SetQuoteLabourRate(quote);
    r.SetActualLabourRate(actual);
    r.quantity = qty;
}
// The last argument has two meanings: for other costs it is the cost kind, with 0 replaced by
// 2001, and for other types it is the designated row, with 0 leaving that field unset.
void Rate(FukugouKouseiRec& r, std::int16_t type, std::int32_t method, std::int64_t rate, std::int32_t kindOrRow = 0)
{
    r.type = type;
    r.SetMethodCode(method);
    r.SetRate(rate);
    if (type == kKouseiSonota) r.SetOtherCostKind(kindOrRow ? kindOrRow : 2001);
    else if (kindOrRow) r.SetDesignatedRow(static_cast<std::int16_t>(kindOrRow));
}
void Total(FukugouKouseiRec& r, std::int32_t method, std::int32_t rounding)
{
    r.type = kKouseiGoukei;
    r.SetMethodCode(method);
    r.SetRoundingCode(rounding);
}

// One table entry. The build function receives zeroed rows, and the two row amounts are compared
// when line is not 0.
struct Case {
    const char* name;
    std::function<void(Rows&)> build;
    std::int64_t price, cost;
    int line = 0;                        // a row whose amounts are checked (0: none)
    std::int64_t quote = 0, actual = 0;  // its amounts
};

}  // namespace

// Expected values worked by hand from the calculation's steps.
TEST(FukugouTankaCalculator, TableOfCases)
{
    // Rounding happens twice, half away from zero. In the third case 123.4567 x 1.5 = 185.18505
    // becomes a row amount of 185.19, and the grand total then becomes 185.2, stored as 1852000.
    // Method 1004 uses the designated row's unit price and not its amount: 1234.5678 x 0.6 gives
    // 740.74 although that row has quantity 2. A designation that does not lead to a main material
    // row gives base 0.
    const std::vector<Case> cases = {
        {"fifteen empty rows", [](Rows&) {}, 0, 0},
        {"main material 1000/700 x 2.5", [](Rows& r) { Main(r[1], 1000 * Y, 700 * Y, 25000); },
         2500 * Y, 1750 * Y, 1, 2500 * Y, 1750 * Y},
        {"product rounded to 0.01 yen, result to 0.1 yen",
         [](Rows& r) { Main(r[1], 1234567, 1234567, 15000); }, 1852000, 1852000, 1, 1851900, 1851900},
        {"negative product rounds away from zero", [](Rows& r) { Main(r[1], -150, -150, Y); }, 0, 0, 1, -200, -200},
        {"labour 20000/15000 x 0.01", [](Rows& r) { Labour(r[1], 20000 * Y, 15000 * Y, 100); },
         200 * Y, 150 * Y, 1, 200 * Y, 150 * Y},
        {"accessory 1001 above the main materials gets base 0",
         [](Rows& r) { Rate(r[1], 3, 1001, 1000); Main(r[2], 1000 * Y, 700 * Y, Y); }, 1000 * Y, 700 * Y, 1, 0, 0},
        {"accessory 1001 below takes a tenth",
         [](Rows& r) { Main(r[1], 1000 * Y, 700 * Y, Y); Rate(r[2], 3, 1001, 1000); }, 1100 * Y, 770 * Y, 2, 100 * Y,
         70 * Y},
        {"accessory 1004 takes the designated main row's price and cost",
         [](Rows& r) { Main(r[1], 12345678, 800 * Y, 2 * Y); Rate(r[3], 3, 1004, 6000, 1); }, 32099000, 20800000, 3,
         7407400, 480 * Y},
        {"accessory 1004 designating a labour row",
         [](Rows& r) { Labour(r[1], 100 * Y, 100 * Y, Y); Rate(r[2], 3, 1004, 6000, 1); }, 100 * Y, 100 * Y, 2, 0, 0},
        {"accessory 1004 designating an empty row",
         [](Rows& r) { Main(r[1], 100 * Y, 100 * Y, Y); Rate(r[3], 3, 1004, 6000, 2); }, 100 * Y, 100 * Y, 3, 0, 0},
        {"accessory 1004 designating row 16",
         [](Rows& r) { Main(r[1], 100 * Y, 100 * Y, Y); Rate(r[2], 3, 1004, 6000, 16); }, 100 * Y, 100 * Y, 2, 0, 0},
        {"accessory 1002 on main materials and accessories above",
         [](Rows& r) { Main(r[1], 1000 * Y, 500 * Y, Y); Rate(r[2], 3, 1001, 1000); Rate(r[3], 3, 1002, 1000); },
         1210 * Y, 605 * Y, 3, 110 * Y, 55 * Y},
        {"accessory with a method of other costs (1003) gets base 0",
         [](Rows& r) { Labour(r[1], 100 * Y, 100 * Y, Y); Rate(r[2], 3, 1003, Y); }, 100 * Y, 100 * Y, 2, 0, 0},
        {"other 1003 on labour",
         [](Rows& r) { Labour(r[1], 20000 * Y, 15000 * Y, Y); Rate(r[2], 4, 1003, 800, 2002); }, 21600 * Y,
         16200 * Y, 2, 1600 * Y, 1200 * Y},
        {"other 1008 on labour and repair above",
         [](Rows& r) {
             // Labour 20000 gives a repair cost of 1600 at 0.08. Method 1008 then takes 21600 as
             // its base, and a tenth of that is 2160.
             Labour(r[1], 20000 * Y, 15000 * Y, Y);
             Rate(r[2], 4, 1003, 800, 2002);
             Rate(r[3], 4, 1008, 1000);
         },
         23760 * Y, 17820 * Y, 3, 2160 * Y, 1620 * Y},
        {"other 1008 ignores other costs of other kinds",
         [](Rows& r) {
             Labour(r[1], 1000 * Y, 1000 * Y, Y);
             // Kind 2003 is not repair, so its 100 yen stays out of the next row's base, which is
             // 1000 and not 1100.
             Rate(r[2], 4, 1003, 1000, 2003);
             Rate(r[3], 4, 1008, 1000);
         },
         1200 * Y, 1200 * Y, 3, 100 * Y, 100 * Y},
        {"other 1007 on materials and labour",
         [](Rows& r) {
             // Both groups enter the base: (1000 + 500) x 0.1 = 150 for the price and (600 + 400)
             // x 0.1 = 100 for the cost.
             Main(r[1], 1000 * Y, 600 * Y, Y);
             Labour(r[2], 500 * Y, 400 * Y, Y);
             Rate(r[3], 4, 1007, 1000);
         },
         1650 * Y, 1100 * Y, 3, 150 * Y, 100 * Y},
        {"other 1006 on everything priced above",
         [](Rows& r) {
             Main(r[1], 1000 * Y, 600 * Y, Y);
             Labour(r[2], 500 * Y, 400 * Y, Y);
             // A tenth of labour alone, 50 for the price and 40 for the cost. The row below
             // therefore starts from 1550 and 1040, giving 155 and 104.
             Rate(r[3], 4, 1003, 1000);
             Rate(r[4], 4, 1006, 1000);
         },
         1705 * Y, 1144 * Y, 4, 155 * Y, 104 * Y},
        {"other 1001 and 1002",
         [](Rows& r) {
             Main(r[1], 1000 * Y, 1000 * Y, Y);
             Rate(r[2], 3, 1001, 1000);
             Rate(r[3], 4, 1001, 1000);
             Rate(r[4], 4, 1002, 1000);
         },
         1310 * Y, 1310 * Y, 4, 110 * Y, 110 * Y},
        {"other 1004, 1005 and 1009 have no base",
         [](Rows& r) {
             Main(r[1], 1000 * Y, 1000 * Y, Y);
             // For this row type the final 1 is stored as a cost kind, not as a designated row.
             Rate(r[2], 4, 1004, Y, 1);
             Rate(r[3], 4, 1005, Y);
             Rate(r[4], 4, 1009, Y);
         },
         1000 * Y, 1000 * Y, 4, 0, 0},
        {"total 1009 / 3003 over 12,345.6", [](Rows& r) { Main(r[1], 123456000, 123456000, Y); Total(r[2], 1009, 3003); },
         12300 * Y, 12300 * Y, 2, 12300 * Y, 12300 * Y},
        {"total 1009 / 3003 over 12,350", [](Rows& r) { Main(r[1], 12350 * Y, 12350 * Y, Y); Total(r[2], 1009, 3003); },
         12400 * Y, 12400 * Y},
        {"total 1009 / 3003 over 40 stays 40", [](Rows& r) { Main(r[1], 40 * Y, 40 * Y, Y); Total(r[2], 1009, 3003); },
         40 * Y, 40 * Y},
        {"total 1009 / 3003 over -300 stays -300",
         [](Rows& r) { Main(r[1], -300 * Y, -300 * Y, Y); Total(r[2], 1009, 3003); }, -300 * Y, -300 * Y},
        {"total 1010 takes materials only",
         [](Rows& r) {
             // The labour row adds 500 to what lies above the total, yet the result is 1100. When
             // the last used row is a total, its amount becomes the result, even if its base
             // leaves rows out.
             Main(r[1], 1000 * Y, 1000 * Y, Y);
             Rate(r[2], 3, 1001, 1000);
             Labour(r[3], 500 * Y, 500 * Y, Y);
             Total(r[4], 1010, 3001);
         },
         1100 * Y, 1100 * Y, 4, 1100 * Y, 1100 * Y},
        {"total with another method gets base 0",
         [](Rows& r) { Main(r[1], 1000 * Y, 1000 * Y, Y); Total(r[2], 1001, 3001); }, 0, 0},
        {"total row followed by a row: grand total without it, to 0.1 yen",
         [](Rows& r) { Main(r[1], 12345678, 12345678, Y); Total(r[2], 1009, 3003); Main(r[3], 1 * Y, 1 * Y, Y); },
         12356000, 12356000, 2, 12000000, 12000000},
        {"second total's base leaves out the first",
         [](Rows& r) {
             // The second total's base is 1000 + 200. Counting the first total as well would give
             // 2200.
             Main(r[1], 1000 * Y, 1000 * Y, Y);
             Total(r[2], 1009, 3001);
             Labour(r[3], 200 * Y, 200 * Y, Y);
             Total(r[4], 1009, 3001);
         },
         1200 * Y, 1200 * Y, 2, 1000 * Y, 1000 * Y},
        {"grand total 0.04 gives 0.0", [](Rows& r) { Main(r[1], 400, 400, Y); }, 0, 0},
        {"grand total -0.05 gives -0.1", [](Rows& r) { Main(r[1], -500, -500, Y); }, -1000, -1000},
    };
    for (const Case& c : cases) {
        Rows rows;
        c.build(rows);
        // Starting from -1 exposes a Compute that leaves its outputs unset, which a start of 0
        // would hide in the cases that expect 0.
        std::int64_t price = -1, cost = -1;
        CFukugouTankaCalculator().Compute(rows.r, &price, &cost);
        EXPECT_EQ(price, Val(c.price)) << c.name;
        EXPECT_EQ(cost, Val(c.cost)) << c.name;
        if (c.line) {
            EXPECT_EQ(Val(rows[c.line].quoteAmount), Val(c.quote)) << c.name;
            EXPECT_EQ(Val(rows[c.line].actualAmount), Val(c.actual)) << c.name;
        }
    }
}

// Each rounding code's unit over a base of 123,456.789 yen; an unknown code rounds to 1 yen.
TEST(FukugouTankaCalculator, RoundingCodes)
{
    // The unit grows tenfold with each code from 3001 (1 yen) to 3006 (100,000 yen), so 123,456.79
    // becomes 123,460 at 3002 and 100,000 at 3006.
    const struct { std::int32_t code; std::int64_t yen; } cases[] = {
        {3001, 123457}, {3002, 123460}, {3003, 123500}, {3004, 123000},
        {3005, 120000}, {3006, 100000}, {0, 123457},    {3007, 123457},
    };
    for (const auto& c : cases) {
        Rows rows;
        Main(rows[1], 1234567890, 1234567890, Y);
        Total(rows[2], 1009, c.code);
        std::int64_t price = 0, cost = 0;
        CFukugouTankaCalculator().Compute(rows.r, &price, &cost);
        EXPECT_EQ(price, c.yen * Y) << c.code;
        // The stored base is the sum before the rounding code is applied. It is built from the row
        // amount 123,456.79, not from the unrounded 123,456.789.
        EXPECT_EQ(Val(rows[2].TotalBaseQuote()), 1234567900) << c.code;  // the row amount, to 0.01 yen
    }
}

// Rate rows keep the rate as their quantity and the base they were taken from.
TEST(FukugouTankaCalculator, RateRowsStoreTheirBases)
{
    Rows rows;
    Main(rows[1], 1000 * Y, 600 * Y, 3 * Y);
    Rate(rows[2], 3, 1001, 500);
    // Compute must replace this with the rate, 500, instead of multiplying by it.
    rows[2].quantity = 999;  // stale
    std::int64_t price = 0, cost = 0;
    CFukugouTankaCalculator calc;
    calc.Compute(rows.r, &price, &cost);
    EXPECT_EQ(Val(rows[2].quantity), 500);
    // The base is the main row's amount, 1000 x 3, not its unit price.
    EXPECT_EQ(Val(rows[2].RateBaseQuote()), 3000 * Y);
    EXPECT_EQ(Val(rows[2].RateBaseActual()), 1800 * Y);
    // The same object computes again from cleared totals.
    calc.Compute(rows.r, &price, &cost);
    // 3000 plus 0.05 of it is 3150, and 1800 likewise gives 1890. Totals carried over from the
    // first call would make both larger.
    EXPECT_EQ(price, 3150 * Y);
    EXPECT_EQ(cost, 1890 * Y);
}
