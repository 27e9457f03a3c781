#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "common/CurrencyText.h"
#include "common/NumberText.h"
#include "common/SheetCells.h"

TEST(NumberTextTest, GroupsTheWholeDigitsOnly)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},          {"0", "0"},           {"999", "999"},           {"1000", "1,000"},
        {"-123", "-123"},  {"-1234", "-1,234"},  {"123456", "123,456"},    {"1234567.5", "1,234,567.5"},
        {"0.12345", "0.12345"},  // decimals are never grouped
        {"12345.", "12,345."},   // the calculator's entry with its point typed
    };
    for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

// A column of prices printed or shown with a fixed number of decimals: the rest rounds half away
// from zero, a carry runs into the whole part, and what rounds to zero loses its sign.
TEST(NumberTextTest, FixedDecimalsRoundHalfAwayFromZero)
{
    struct Case {
        const char* in;
        std::size_t decimals;
        const char* out;
    } cases[] = {
        {"1234.5678", 2, "1234.57"}, {"5", 2, "5.00"},     {"12.5", 1, "12.5"},     {"4.1625", 2, "4.16"},
        {"-2.345", 2, "-2.35"},      {"9.995", 2, "10.00"}, {"-0.004", 2, "0.00"},  {"0007.25", 1, "7.3"},
        {".5", 0, "1"},              {"1234.4999", 0, "1234"},
    };
    for (const auto& c : cases) {
        const std::optional<TypedNumber> n = ReadTypedNumber(c.in);
        ASSERT_TRUE(n) << c.in;
        EXPECT_EQ(FixedDecimalsText(*n, c.decimals), c.out) << c.in << " to " << c.decimals;
    }
}

TEST(NumberTextTest, NarrowsTheInputMethodsFormsAndKeepsEverythingElse)
{
    EXPECT_EQ(NarrowNumberText("０１２３４５６７８９"), "0123456789");
    EXPECT_EQ(NarrowNumberText("＋－−．，￥¥　"), "+--.,\\\\ ");
    EXPECT_EQ(NarrowNumberText("１個 ab／ｱ"), "1個 ab／ｱ");
    EXPECT_EQ(NarrowNumberText("\xEF\xBC"), "\xEF\xBC");  // a cut character passes unchanged
}

// What a grid's number cell takes, a money field of a dialog takes, with the same value: one
// reader of typed numbers serves both.
TEST(NumberTextTest, ACellAndADialogTakeTheSameTypedAmounts)
{
    struct Case {
        const char* typed;
        std::optional<std::int64_t> amount;  // × 10,000; nothing: both refuse it
    } cases[] = {
        {"1234", 12340000},
        {"1,234,567", 12345670000},
        {"  -12.5\t", -125000},
        {"+3", 30000},
        {".5", 5000},
        {"7.", 70000},
        {"0.00005", 1},  // the fifth decimal rounds half away from zero
        {"-0.00005", -1},
        {"１，２３４．５", 12345000},
        {"－１２", -120000},
        {"−12", -120000},  // U+2212
        {"＋７", 70000},
        {"　１００　", 1000000},
        {"¥980", 9800000},
        {"￥1,000", 10000000},
        {"\\1,234", 12340000},
        {"-\\5", -50000},
        {"12a", std::nullopt},
        {"1.2.3", std::nullopt},
        {",123", std::nullopt},
        {"123,", std::nullopt},
        {"1,,2", std::nullopt},
        {"1.234,5", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"\\-5", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"円", std::nullopt},
        {"１個", std::nullopt},
    };
    SheetCells cell(1, 1);
    cell.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) {
        f.type = SheetCellType::Number;
        f.decimals = 4;
    });
    for (const auto& c : cases) {
        const std::optional<std::int64_t> dialog = ParseCurrencyText(c.typed);
        EXPECT_EQ(dialog, c.amount) << c.typed;
        ASSERT_TRUE(cell.SetText(1, 1, ""));
        EXPECT_EQ(cell.SetText(1, 1, c.typed), c.amount.has_value()) << c.typed;
        if (c.amount) {
            EXPECT_EQ(ParseCurrencyText(cell.Text(1, 1)), c.amount) << c.typed << " in the cell";
        }
    }
    // Blanks are no amount: the cell is emptied, the dialog has nothing to store.
    for (const char* blank : {"", "  ", "　"}) {
        ASSERT_TRUE(cell.SetText(1, 1, "1"));
        EXPECT_TRUE(cell.SetText(1, 1, blank)) << '"' << blank << '"';
        EXPECT_EQ(cell.Text(1, 1), "") << '"' << blank << '"';
        EXPECT_EQ(ParseCurrencyText(blank), std::nullopt) << '"' << blank << '"';
    }
}

// An integer cell and a dialog's integer field read a typed whole number by one rule: full-width
// digits and signs count as ASCII; the cell alone takes grouping commas.
TEST(NumberTextTest, AnIntegerCellAndAnIntegerFieldTakeTheSameTypedNumbers)
{
    struct Case {
        const char* typed;
        std::optional<std::int64_t> field, cell;  // nothing: refused
    } cases[] = {
        {"25", 25, 25},
        {" -7\t", -7, -7},
        {"+3", 3, 3},
        {"２００００", 20000, 20000},
        {"　１５　", 15, 15},
        {"－１２", -12, -12},
        {"1,500", std::nullopt, 1500},
        {"１，５００", std::nullopt, 1500},
        {"999999999999999999", 999999999999999999, 999999999999999999},
        {"1000000000000000000", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"１．５", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"１日", std::nullopt, std::nullopt},
    };
    SheetCells cell(1, 1);
    cell.ChangeFormat({-1, -1, -1, -1}, [](SheetCellFormat& f) {
        f.type = SheetCellType::Integer;
        f.integerMin = std::numeric_limits<std::int64_t>::min();
        f.integerMax = std::numeric_limits<std::int64_t>::max();
    });
    for (const auto& c : cases) {
        EXPECT_EQ(ReadTypedInteger(c.typed), c.field) << c.typed;
        EXPECT_EQ(ReadTypedInteger(c.typed, true), c.cell) << c.typed;
        ASSERT_TRUE(cell.SetText(1, 1, "1"));
        if (!*c.typed) continue;  // an empty text empties the cell
        EXPECT_EQ(cell.SetText(1, 1, c.typed), c.cell.has_value()) << c.typed;
        EXPECT_EQ(cell.Text(1, 1), c.cell ? std::to_string(*c.cell) : "1") << c.typed;
    }
}

// Stored and typed numbers always use '.', whatever locale the program was started in (from_chars
// does not read the locale, unlike strtod).
TEST(NumberTextTest, ReadCNumberReadsTheLeadingNumberInTheCLocaleForm)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"  -2.25", -2.25}, {"+3", 3}, {"1e3", 1000}, {"12.5kg", 12.5},
        {"", 0}, {"abc", 0}, {"1,5", 1}, {"\t7", 7}, {"-", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadCNumber(c.text), c.value) << c.text;
}
