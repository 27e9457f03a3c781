// The unit result arithmetic on rows made in the test, each figure worked by hand: unit rows of
// each supply kind, rate expenses with their bases and step, total rows, discounts, the
// item-total adjustment on each kind of absorbing row, and the repetition.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/NebikiRec.h"
#include "estimate/tantai/TantaiKeisan.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"

namespace {

constexpr std::int64_t Y = 10000;  // one yen, one unit, one percent

TantaiKekkaRec Unit(std::int64_t q, std::int64_t uri, std::int64_t gen, int supply = 0, int kubun = 0)
{
    TantaiKekkaRec r;
    r.kind = kTantaiZairyou;
    r.suuryou = q;
    r.uriTanka = uri;
    r.genTanka = gen;
    r.part[kTantaiKubun - 162] = static_cast<std::uint8_t>(kubun);
    r.part[kTantaiKyoukyuu - 162] = static_cast<std::uint8_t>(supply);
    return r;
}

TantaiKekkaRec Expense(int kind, int attribute, int code, std::int64_t rate, int key = 0, std::int64_t fixed = 0)
{
    TantaiKekkaRec r;
    r.kind = kind;
    PutInt32(r.part + (kTantaiKeihiZokusei - 162), attribute);
    PutInt32(r.part + (kTantaiKeihiBase - 162), code);
    PutInt64(r.part + (kTantaiKeihiRate - 162), rate);
    PutInt32(r.part + (kTantaiKeihiKey - 162), key);
    r.uriKingaku = r.genKingaku = fixed;
    return r;
}

TantaiKekkaRec Total(int sub)
{
    TantaiKekkaRec r;
    r.kind = kTantaiGoukei;
    PutInt32(r.part, sub);
    return r;
}

TantaiKekkaRec Discount(int scope, int method, std::int64_t amount, std::int64_t rate, std::int64_t unit)
{
    TantaiKekkaRec r;
    r.kind = kTantaiNebiki;
    NebikiRec n;
    n.kind = scope;
    n.method = method;
    n.amount = amount;
    n.rate = rate;
    n.unit = unit;
    std::memcpy(r.part, &n, sizeof n);
    return r;
}

TantaiKekkaRec Repetition(std::int64_t count)
{
    TantaiKekkaRec r;
    r.kind = kTantaiKurikaeshi;
    r.suuryou = count;
    return r;
}

struct Sheet {
    explicit Sheet(std::vector<TantaiKekkaRec> made) : rows(kTantaiKekkaRows)
    {
        for (std::size_t i = 0; i < made.size(); ++i) rows[i] = made[i];
    }
    TantaiTotals Recalc(const TantaiKeisanSettings& s = {}) { return TantaiRecalc(rows.data(), s); }
    std::vector<TantaiKekkaRec> rows;
};

}  // namespace

TEST(TantaiKeisanTest, UnitRowsOfEachSupplyKind)
{
    Sheet sheet({Unit(25000, 3333000, 2000000), Unit(Y, 1000 * Y, 600 * Y, 1), Unit(Y, 1000 * Y, 700 * Y, 2, 3)});
    const TantaiTotals t = sheet.Recalc();
    EXPECT_EQ(Val(sheet.rows[0].uriKingaku), 833 * Y);  // 833.25 rounded
    EXPECT_EQ(Val(sheet.rows[0].genKingaku), 500 * Y);
    EXPECT_EQ(Val(sheet.rows[0].riekiRitsu), 400000);  // 333 / 833 = 39.97 %, to 0.1 %
    EXPECT_EQ(Val(sheet.rows[1].uriKingaku), 0);       // supplied: nothing
    EXPECT_EQ(Val(sheet.rows[1].genKingaku), 0);
    EXPECT_EQ(Val(sheet.rows[2].uriKingaku), 1000 * Y);  // service: sale shown …
    EXPECT_EQ(Val(sheet.rows[2].rieki), -700 * Y);
    EXPECT_EQ(t.grand.uri, 833 * Y);                     // … but not counted
    EXPECT_EQ(t.grand.gen, 1200 * Y);
    EXPECT_EQ(t.kubun[3].uri, 0);
    EXPECT_EQ(t.kubun[3].gen, 700 * Y);
}

TEST(TantaiKeisanTest, RateExpensesTheirBasesAndTheStepAboveHalf)
{
    // 5 % of 12,345 yen is 617.25 → 617; with a 100-yen step 600; 3 % of 1,000 stays 30.
    Sheet plain({Unit(Y, 12345 * Y, 10000 * Y), Expense(kTantaiKeihi, 2, 1, 5 * Y)});
    plain.Recalc();
    EXPECT_EQ(Val(plain.rows[1].uriKingaku), 617 * Y);
    EXPECT_EQ(Val(plain.rows[1].genKingaku), 500 * Y);
    Sheet stepped({Unit(Y, 12345 * Y, 0), Expense(kTantaiKeihi, 2, 1, 5 * Y), Unit(Y, 1000 * Y, 0),
                   Expense(kTantaiKeihi, 2, 8 | 0x200, 3 * Y), Expense(kTantaiZaiKeihi, 2, 1, 5 * Y)});
    stepped.rows[2].part[kTantaiKubun - 162] = 1;  // class B
    TantaiKeisanSettings s;
    s.rateStep = 100 * Y;
    stepped.Recalc(s);
    EXPECT_EQ(Val(stepped.rows[1].uriKingaku), 600 * Y);
    EXPECT_EQ(Val(stepped.rows[3].uriKingaku), 30 * Y);      // class B only, at most half the step
    EXPECT_EQ(Val(stepped.rows[4].uriKingaku), 667 * Y);     // kind 2: never stepped (5 % of 13,345)
}

TEST(TantaiKeisanTest, TotalRowsAndAnExpenseTotalWithoutAMaterialTotal)
{
    Sheet sheet({Unit(Y, 1000 * Y, 800 * Y), Expense(kTantaiKeihi, 1, 0, 0, 0, 200 * Y), Total(1), Total(6)});
    sheet.Recalc();
    EXPECT_EQ(Val(sheet.rows[2].uriKingaku), 1200 * Y);  // materials and expenses together
    EXPECT_EQ(Val(sheet.rows[3].uriKingaku), 1200 * Y);
    Sheet shown({Unit(Y, 1000 * Y, 800 * Y), Total(0), Expense(kTantaiKeihi, 1, 0, 0, 0, 200 * Y), Total(1)});
    shown.Recalc();
    EXPECT_EQ(Val(shown.rows[1].uriKingaku), 1000 * Y);
    EXPECT_EQ(Val(shown.rows[3].uriKingaku), 200 * Y);
}

TEST(TantaiKeisanTest, DiscountsByEachMethod)
{
    struct Case {
        int scope, method;
        std::int64_t amount, rate, unit, total, expected;
    } cases[] = {
        {4, 1, 300 * Y, 0, 0, 123456 * Y, 300 * Y},
        {1, 2, 0, 10 * Y, 0, 123456 * Y, 12345 * Y},   // 10 % of the own-supply materials, to yen
        {4, 3, 0, 0, 1000 * Y, 123456 * Y, 456 * Y},   // the remainder below 1,000 yen
        {4, 3, 0, 0, 1000 * Y, 800 * Y, 0},            // the total not above the step
        {4, 3, 0, 0, 5 * Y, 123456 * Y, 0},            // a step below 10 yen
        {4, 1, -5 * Y, 0, 0, 1000 * Y, 0},             // never negative
    };
    for (const Case& c : cases) {
        Sheet sheet({Unit(Y, c.total, 0), Discount(c.scope, c.method, c.amount, c.rate, c.unit), Total(6)});
        const TantaiTotals t = sheet.Recalc();
        EXPECT_EQ(Val(sheet.rows[1].uriKingaku), c.expected) << c.scope << " " << c.method;
        EXPECT_EQ(t.grand.uri, c.total - c.expected);
        EXPECT_EQ(Val(sheet.rows[2].uriKingaku), c.total - c.expected);
    }
}

TEST(TantaiKeisanTest, TheItemTotalAdjustmentGoesToTheAbsorbingRow)
{
    TantaiKeisanSettings s;
    s.itemStep = 1000 * Y;
    // Chosen by key over a later kind-2 row.
    Sheet chosen({Unit(Y, 12000 * Y, 0), Expense(kTantaiKeihi, 1, 0, 0, 55, 345 * Y), Expense(kTantaiZaiKeihi, 1, 0, 0, 0, 0),
                  Total(6)});
    s.hasuuKey = 55;
    EXPECT_EQ(chosen.Recalc(s).grand.uri, 13000 * Y);
    EXPECT_EQ(Val(chosen.rows[1].uriKingaku), 1000 * Y);  // 345 + 655
    EXPECT_EQ(Val(chosen.rows[3].uriKingaku), 13000 * Y);
    // No key: the last kind-2 row.
    s.hasuuKey = 0;
    Sheet kind2({Unit(Y, 12000 * Y, 0), Expense(kTantaiZaiKeihi, 1, 0, 0, 0, 345 * Y), Expense(kTantaiKeihi, 2, 1, 0)});
    EXPECT_EQ(kind2.Recalc(s).grand.uri, 13000 * Y);
    EXPECT_EQ(Val(kind2.rows[1].uriKingaku), 1000 * Y);
    // No kind-2 row: the last kind-3 row of attribute 2, 3 or 6.
    Sheet kind3({Unit(Y, 12345 * Y, 0), Expense(kTantaiKeihi, 3, 1, 0), Expense(kTantaiKeihi, 1, 0, 0)});
    EXPECT_EQ(kind3.Recalc(s).grand.uri, 13000 * Y);
    EXPECT_EQ(Val(kind3.rows[1].uriKingaku), 655 * Y);
    // No expense row: the total stays.
    Sheet none({Unit(Y, 12345 * Y, 0), Total(6)});
    EXPECT_EQ(none.Recalc(s).grand.uri, 12345 * Y);
}

TEST(TantaiKeisanTest, ARepetitionMultipliesWhatTheItemReports)
{
    Sheet sheet({Unit(Y, 10000 * Y, 6000 * Y, 0, 2), Total(6), Repetition(35000), Total(6)});
    const TantaiTotals t = sheet.Recalc();
    const TantaiKekkaRec& r = sheet.rows[2];
    EXPECT_EQ(Val(r.suuryou), 3 * Y);
    EXPECT_EQ(Val(r.uriTanka), 10000 * Y);
    EXPECT_EQ(Val(r.uriKingaku), 30000 * Y);
    EXPECT_EQ(Val(r.genKingaku), 18000 * Y);
    EXPECT_EQ(t.grand.uri, 30000 * Y);
    EXPECT_EQ(t.kubun[2].uri, 30000 * Y);
    EXPECT_EQ(Val(sheet.rows[3].uriKingaku), 30000 * Y);
}
