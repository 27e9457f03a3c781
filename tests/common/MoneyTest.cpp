#include <gtest/gtest.h>

#include <limits>

#include "common/Money.h"

TEST(MoneyTest, RoundCurrencyStepsAndUnchangedTypes)
{
    struct Case {
        std::int64_t value;
        int type;
        std::int64_t result;
    } cases[] = {
        {123455000, 1, 123460000},    // 12,345.5 yen -> 12,346
        {-123455000, 1, -123460000},  // half away from zero
        {123454999, 1, 123450000},
        {500, 2, 1000},               // 0.05 yen -> 0.1
        {-500, 2, -1000},
        {499, 2, 0},
        {12350, 3, 12400},            // 1.235 yen -> 1.24
        {-12349, 3, -12300},
        {123456789, 0, 123456789},
        {123456789, 4, 123456789},
        {-7, -1, -7},
        {std::numeric_limits<std::int64_t>::max(), 1, std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<std::int64_t>::min(), 1, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundCurrency(c.value, c.type), c.result) << c.value << " type " << c.type;
}

TEST(MoneyTest, PercentStepSwitchesAtOneHundredYen)
{
    struct Case {
        std::int64_t value, percent, percentOf, added, signedOf;
    } cases[] = {
        // 12.5 % of 100 yen: 12.5 rounds to 13 yen on the 1-yen step.
        {1000000, 125000, 130000, 1130000, 130000},
        // Just under 100 yen: the 0.1-yen step, 12.4999875 -> 12.5.
        {999999, 125000, 125000, 1124999, 125000},
        {1000000, 124999, 120000, 1120000, 120000},
        {2000000, 50000, 100000, 2100000, 100000},  // 200 yen plus 5 %
        {0, 125000, 0, 0, 0},
        // Negative values take the 0.1-yen step. PercentOf divides with truncation (so
        // halves go up); SignedPercentOf rounds the magnitude.
        {-1000000, 125000, -124000, -1124000, -125000},
        {-1500000, 100000, -149000, -1649000, -150000},
        // A negative percentage of 100 yen or more keeps the 1-yen step.
        {1500000, -100000, -140000, 1360000, -150000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentOf(c.value, c.percent), c.percentOf) << c.value << " x " << c.percent;
        EXPECT_EQ(AddPercent(c.value, c.percent), c.added) << c.value << " x " << c.percent;
        EXPECT_EQ(SignedPercentOf(c.value, c.percent), c.signedOf) << c.value << " x " << c.percent;
    }
}

TEST(MoneyTest, PercentagesAtTheGridMaximaDoNotOverflow)
{
    // 999,999,999.9 yen at 999.9 %: the product is far beyond 64 bits.
    const std::int64_t value = 9999999999000;
    const std::int64_t percent = 9999000;
    EXPECT_EQ(PercentOf(value, percent), 99989999990000);  // 9,998,999,999.0001 -> 9,998,999,999
    EXPECT_EQ(AddPercent(value, percent), 109989999989000);
    EXPECT_EQ(SignedPercentOf(-value, percent), -99989999990000);
    EXPECT_EQ(MulDiv(value, percent, 1000000), 99989999990001);
    EXPECT_EQ(MulDiv(-value, percent, 1000000), -99989999990001);
    EXPECT_EQ(MulDiv(1, 2, 0), 0);
    EXPECT_EQ(MulDiv(std::numeric_limits<std::int64_t>::max(), 2, 1), std::numeric_limits<std::int64_t>::max());
    // A quotient one past the range, from operands that fit.
    EXPECT_EQ(MulDiv(std::numeric_limits<std::int64_t>::min(), 1, -1), std::numeric_limits<std::int64_t>::max());
}

TEST(MoneyTest, KeisanRoundHalfAwayFromZeroHeldInRange)
{
    struct Case { std::int64_t x, s, round; };
    const Case cases[] = {
        {14850, 1000, 15000},    // 1.485 → 1.5 (half away from zero)
        {14499, 1000, 14000},
        {-14850, 1000, -15000},  // negative: away from zero
        {-14499, 1000, -14000},
        {12915, 10, 12920},      // 1.2915 h → 1.292
        {5000, 10000, 10000},    // exactly half
        {-5000, 10000, -10000},
        // At the ends of the range: the half step still fits, or the result stops at the end.
        {std::numeric_limits<std::int64_t>::max() - 5000, 10000, 9223372036854770000},
        {std::numeric_limits<std::int64_t>::max(), 10000, std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<std::int64_t>::min(), 10000, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(KeisanRound(c.x, c.s), c.round) << c.x << " step " << c.s;
}

TEST(MoneyTest, DiscountByMethod)
{
    const std::int64_t base = 12345 * kYen;
    struct Case { int method; std::int64_t amount, rate, unit, expected; };
    const Case cases[] = {
        {1, 500 * kYen, 0, 0, 500 * kYen},      // amount given
        {1, -5 * kYen, 0, 0, 0},                // negative becomes 0
        {2, 0, 50000, 0, 617 * kYen},           // 5 % of 12,345 = 617.25 → 617 (truncated)
        {2, 0, 33333, 0, 411 * kYen},           // 3.3333 % → rate div 100 = 333 → 411.09 → 411
        {3, 0, 0, 100 * kYen, 45 * kYen},       // fraction below 100 yen
        {3, 0, 0, 5 * kYen, 0},                 // unit under 10 yen: nothing
        {3, 0, 0, 20000 * kYen, 0},             // base not above the unit: nothing
        {7, 500 * kYen, 50000, 100 * kYen, 0},  // unknown method
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeisanDiscount(c.method, c.amount, c.rate, c.unit, base, base), c.expected) << "method " << c.method;
}
