/*
 * Amounts here are 64-bit integers counting ten-thousandths of a unit, so 12345000 stands for
 * 1234.5. One table sends values out to plain and comma-grouped text and reads both back; a second
 * gives typed text to the parser under accept flags and expects either an integer or nullopt. The
 * last test separates a backslash that belongs to an amount, shown as a yen sign, from one that
 * belongs to other text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/CurrencyText.h"

TEST(CurrencyTextTest, FormatsWithOnlyTheDecimalsNeeded)
{
    struct Case {
        std::int64_t value;
        const char* plain;
        const char* grouped;
    } cases[] = {
        {0, "0", "0"},
        {9800000, "980", "980"},
        {12345670000, "1234567", "1,234,567"},
        {12345675000, "1234567.5", "1,234,567.5"},
        {-12340000, "-1234", "-1,234"},
        {-12345000, "-1234.5", "-1,234.5"},
        {-1000000, "-100", "-100"},  // the minus sign is never grouped
        {1, "0.0001", "0.0001"},
        {-5, "-0.0005", "-0.0005"},
        {50000, "5", "5"},            // a rate of 5 %
        {35000, "3.5", "3.5"},        // 3.5 %
        {12345678901230, "1234567890.123", "1,234,567,890.123"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807", "922,337,203,685,477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808", "-922,337,203,685,477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyText(c.value), c.plain) << c.value;
        EXPECT_EQ(GroupedCurrencyText(c.value), c.grouped) << c.value;
        // The longest plain text is that of the minimum value: sign, 15 digits, point and 4
        // decimals make 21 characters, 22 with the terminator.
        char buf[32];
        FormatCurrencyText(c.value, buf);
        EXPECT_STREQ(buf, c.plain);
        // What is written reads back exactly (keys are kept in grid cells this way).
        EXPECT_EQ(ParseCurrencyText(c.plain), c.value) << c.plain;
        // No accept flags are passed, yet the commas must parse, so the default has to admit
        // grouping.
        EXPECT_EQ(ParseCurrencyText(c.grouped), c.value) << c.grouped;
    }
}

TEST(CurrencyTextTest, ParsesWhatUsersType)
{
    struct Case {
        const char* text;
        // The flags widen what is taken: plain refuses commas, and grouping alone still refuses
        // full-width digits.
        unsigned accept;
        // Refused text is nullopt, which keeps it apart from a real zero: "0.00004999" rounds to
        // 0, while "" has no value. The range is lopsided: 922337203685477.5808 is one step past
        // the maximum, but fits with a minus sign.
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1234", kCurrencyAnyInput, 12340000},
        {"  -12.5 ", kCurrencyAnyInput, -125000},
        {"+3", kCurrencyAnyInput, 30000},
        {".5", kCurrencyAnyInput, 5000},
        {"7.", kCurrencyAnyInput, 70000},
        {"1,234,567", kCurrencyAnyInput, 12345670000},
        {"1,234,567", kCurrencyPlain, std::nullopt},
        {"１，２３４．５", kCurrencyAnyInput, 12345000},
        {"－１２", kCurrencyAnyInput, -120000},
        {"　１００　", kCurrencyAnyInput, 1000000},
        {"１２", kCurrencyGrouping, std::nullopt},
        {"\\1,234", kCurrencyAnyInput, 12340000},
        {"¥980", kCurrencyAnyInput, 9800000},
        {"-\\5", kCurrencyAnyInput, -50000},
        {"0.00005", kCurrencyAnyInput, 1},     // the fifth decimal rounds half away from zero
        {"-0.00005", kCurrencyAnyInput, -1},
        {"0.00004999", kCurrencyAnyInput, 0},
        {"922337203685477.5807", kCurrencyAnyInput, std::numeric_limits<std::int64_t>::max()},
        {"922337203685477.5808", kCurrencyAnyInput, std::nullopt},
        {"-922337203685477.5808", kCurrencyAnyInput, std::numeric_limits<std::int64_t>::min()},
        {"99999999999999999999", kCurrencyAnyInput, std::nullopt},
        {"", kCurrencyAnyInput, std::nullopt},
        {"   ", kCurrencyAnyInput, std::nullopt},
        {"-", kCurrencyAnyInput, std::nullopt},
        {".", kCurrencyAnyInput, std::nullopt},
        {"12a", kCurrencyAnyInput, std::nullopt},
        {"1.2.3", kCurrencyAnyInput, std::nullopt},
        {",123", kCurrencyAnyInput, std::nullopt},
        {"123,", kCurrencyAnyInput, std::nullopt},
        {"1,,2", kCurrencyAnyInput, std::nullopt},
        {"1.234,5", kCurrencyAnyInput, std::nullopt},
        {"1 2", kCurrencyAnyInput, std::nullopt},
        {"--1", kCurrencyAnyInput, std::nullopt},
        {"円", kCurrencyAnyInput, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCurrencyText(c.text, c.accept), c.value) << '"' << c.text << '"';
}

TEST(CurrencyTextTest, BackslashBeforeAnAmountShowsAsYen)
{
    EXPECT_EQ(ShowYenSign("\\1,234"), "¥1,234");
    EXPECT_EQ(ShowYenSign("合計 \\-50 と \\0"), "合計 ¥-50 と ¥0");
    // A backslash followed by a letter, or by nothing, stays, so paths survive; only a digit or a
    // minus sign and digits make it a yen sign.
    EXPECT_EQ(ShowYenSign("C:\\DATA\\x \\"), "C:\\DATA\\x \\");
    EXPECT_EQ(std::string(1, kYenSignByte) + "901", "\\901");
}
