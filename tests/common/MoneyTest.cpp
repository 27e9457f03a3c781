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
