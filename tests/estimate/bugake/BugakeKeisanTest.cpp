// The labour-rated arithmetic against cases worked by hand. Values are × 10,000: 1 yen = 10000,
// quantity 1 = 10000, 1 hour = 10000, 1 % = 10000; supply and accessory rates 500 = 5 %.
#include <gtest/gtest.h>

#include <limits>

#include "estimate/bugake/BugakeKeisan.h"

namespace {

constexpr std::int64_t Y = 10000;  // one yen / unit / hour

TEST(BugakeKeisan, UnitRound)
{
    struct UCase { std::int64_t a, u, out; };
    const UCase ucases[] = {
        {40 * Y, 100 * Y, 40 * Y},     // at most half a step: unchanged
        {50 * Y, 100 * Y, 50 * Y},     // exactly half: still unchanged
        {60 * Y, 100 * Y, 100 * Y},    // above half: to the step
        {149 * Y, 100 * Y, 100 * Y},
        {150 * Y, 100 * Y, 200 * Y},   // half up
        {1234 * Y, 0, 1234 * Y},       // no rounding set
        {-900 * Y, 100 * Y, -900 * Y}, // negative amounts are never above half a step
    };
    for (const UCase& c : ucases) EXPECT_EQ(KeisanUnitRound(c.a, c.u), c.out) << c.a << " unit " << c.u;
}

TEST(BugakeKeisan, QuantityWithSupplyRate)
{
    BugakeHiroiRec h{};
    h.suuryou[0] = 10 * Y;      // 標準 10
    h.suuryou[2] = 55000;       // 露出 5.5
    h.ritsu[0] = 500;           // 補給率 5 %
    struct Case { bool ignore, whole; std::int64_t q; };
    const Case cases[] = {
        {false, false, 162800},  // 15.5 × 1.05 = 16.275 → 16.28
        {false, true, 160000},   // 数量の四捨五入 → 16
        {true, false, 155000},   // 補給率を無視する → 15.5
        {true, true, 160000},    // 15.5 → 16
    };
    for (const Case& c : cases) EXPECT_EQ(KeisanQuantity(h, c.ignore, c.whole), c.q) << c.ignore << c.whole;
}

TEST(BugakeKeisan, PriceDerivationBothSidesOfHundredYen)
{
    struct Case {
        int kind;
        std::int64_t uri, gen, markup, purchase;
        bool tankaRounding;
        std::int64_t outUri, outGen;
    };
    const Case cases[] = {
        // Sale from cost + markup 15 %: ≤ 100 yen keeps 0.1 yen, above it whole yen.
        {1, 0, 99 * Y, 150000, 0, false, 1139000, 99 * Y},   // 99 + 14.85 → 113.9
        {1, 0, 100 * Y, 150000, 0, false, 1150000, 100 * Y}, // 100 + 15.0 → 115.0
        {1, 0, 123 * Y, 150000, 0, false, 141 * Y, 123 * Y}, // 123 + 18.45 → 141
        {1, 0, 99 * Y, 150000, 0, true, 114 * Y, 99 * Y},    // 単価の四捨五入: 113.9 → 114
        // Typed and unit rows derive no sale price.
        {2, 0, 99 * Y, 150000, 0, false, 0, 99 * Y},
        {4, 0, 99 * Y, 150000, 0, false, 0, 99 * Y},
        // Cost as a share of the take-off sale price: 80 % of 99.99 = 79.992 → 80.0; of 250 = 200.
        {1, 999900, 0, 0, 800000, false, 999900, 800000},
        {1, 250 * Y, 0, 0, 800000, false, 250 * Y, 200 * Y},
        {1, 1234 * Y + 5000, 0, 0, 333000, false, 1234 * Y + 5000, 411 * Y},  // 1234.5×33.3 % = 411.0885
        // Both given: taken as they are; rounding touches the sale price only.
        {1, 1005000, 995000, 150000, 800000, true, 101 * Y, 995000},
    };
    for (const Case& c : cases) {
        BugakeHiroiRec h{};
        h.kind = c.kind;
        h.uriTanka = c.uri;
        h.genka = c.gen;
        h.riekiRitsu = c.markup;
        h.shiireRitsu = c.purchase;
        const KeisanPrices p = KeisanPricesOf(h, c.tankaRounding);
        EXPECT_EQ(p.uri, c.outUri) << "kind " << c.kind << " uri " << c.uri << " gen " << c.gen;
        EXPECT_EQ(p.gen, c.outGen) << "kind " << c.kind << " uri " << c.uri << " gen " << c.gen;
    }
}

TEST(BugakeKeisan, AmountsAndProfitRate)
{
    // 16.28 × 113.9 = 1854.292 → 1854; 3 × 0.5 = 1.5 → 2; −2 × 1.25 = −2.5 → −3.
    EXPECT_EQ(KeisanAmount(162800, 1139000), 1854 * Y);
    EXPECT_EQ(KeisanAmount(3 * Y, 5000), 2 * Y);
    EXPECT_EQ(KeisanAmount(-2 * Y, 12500), -3 * Y);
    struct Case { std::int64_t profit, sale, rate; };
    const Case cases[] = {
        {300 * Y, 1854 * Y, 162000},  // 0.1618 → 1618 × 100 = 161800 → 16.2 %
        {1 * Y, 3 * Y, 333000},       // 3333 × 100 → 33.3 %
        {-99 * Y, 0, 0},              // no sale amount
        {-2 * Y, 3 * Y, -667000},     // −6666 × 100 → −66.7 %
    };
    for (const Case& c : cases) EXPECT_EQ(KeisanProfitRate(c.profit, c.sale), c.rate) << c.profit << "/" << c.sale;
}

TEST(BugakeKeisan, LabourHoursUseSupplyRateAlways)
{
    BugakeHiroiRec h{};
    h.suuryou[0] = 10 * Y;  // 標準 10
    h.bugake[0] = 1230;     // 標準歩掛 0.123
    h.ritsu[0] = 500;
    // 10 × 1.05 × 0.123 = 1.2915 → 1.292, whatever the quantity handed in (the ignored-supply one).
    const std::int64_t ignoredQ = KeisanQuantity(h, true, false);
    EXPECT_EQ(KeisanLabourHours(h, ignoredQ, 0).ginou, 12920);
    EXPECT_EQ(KeisanLabourHours(h, KeisanQuantity(h, false, false), 0).ginou, 12920);

    // Two classes, each rounded on its own, then the adjustment: 露出 3 × 0.3333 = 0.9999 → 1.000;
    // 1.292 + 1.000 = 2.292; +10 % → 2.5212 → 2.521; −10 % → 2.0628 → 2.063.
    h.suuryou[2] = 3 * Y;
    h.ritsu[0] = 0;
    h.bugake[2] = 3333;
    h.suuryou[0] = 100000;
    h.bugake[0] = 1292;
    EXPECT_EQ(KeisanLabourHours(h, 0, 0).ginou, 22920);
    EXPECT_EQ(KeisanLabourHours(h, 0, 100000).ginou, 25210);
    EXPECT_EQ(KeisanLabourHours(h, 0, -100000).ginou, 20630);

    // 普通工数 from 補助歩掛 × the result quantity: 0.0456 × 16.28 = 0.742368 → 0.742.
    h.bugake[6] = 456;
    EXPECT_EQ(KeisanLabourHours(h, 162800, 0).futsuu, 7420);
}

TEST(BugakeKeisan, RateAndLabourAmounts)
{
    // 12,345 yen × 8 % = 987.6 → 988; labour 3,500 yen × 1.292 h = 4,522.
    EXPECT_EQ(KeisanRateAmount(12345 * Y, 80000), 988 * Y);
    EXPECT_EQ(KeisanLabourAmount(3500 * Y, 12920), 4522 * Y);
    // Accessory: 5 % of 1,854 yen = 92.7 → 93.
    EXPECT_EQ(KeisanAccessory(1854 * Y, 500), 93 * Y);
}

TEST(BugakeKeisan, HasuuRise)
{
    struct Case { std::int64_t total, u, rise; };
    const Case cases[] = {
        {12345 * Y, 100 * Y, 55 * Y},  // to 12,400
        {12300 * Y, 100 * Y, 0},       // a multiple already
        {80 * Y, 100 * Y, 0},          // not above the unit
        {100 * Y, 100 * Y, 0},
        {101 * Y, 100 * Y, 99 * Y},
        {12345 * Y, 0, 0},             // no rounding set
    };
    for (const Case& c : cases) EXPECT_EQ(KeisanHasuuRise(c.total, c.u), c.rise) << c.total;
}

TEST(BugakeKeisan, WideProductsDoNotOverflow)
{
    // 9,000,000 units × 900,000,000 yen overflows 64 bits as a raw product; the 128-bit path clamps
    // only the final result and keeps in-range results exact.
    const std::int64_t q = 9000000LL * Y, price = 100000LL * Y;
    EXPECT_EQ(KeisanAmount(q, price), 900000000000LL * Y);
    EXPECT_EQ(KeisanTimes(3, 4 * Y), 12 * Y);
    EXPECT_EQ(KeisanTimes(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());
    // A profit rate whose profit × 10,000 passes 64 bits.
    EXPECT_EQ(KeisanProfitRate(900000000000000LL * Y / 10, 900000000000000LL * Y / 5), 500000);
}

}  // namespace
