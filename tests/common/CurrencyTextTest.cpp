#include <gtest/gtest.h>

#include "common/CurrencyText.h"

namespace {

TEST(CurrencyTextTest, FormatAndParse)
{
    struct Format { std::int64_t value; const char* text; };
    for (Format f : {Format{50000, "5"}, Format{35000, "3.5"}, Format{0, "0"},
                     Format{12345678, "1,234.5678"}, Format{-10000000, "-1,000"}, Format{-5, "-0.0005"}})
        EXPECT_EQ(FormatCurrencyText(f.value), f.text);
    EXPECT_EQ(FormatCurrencyText(12340000, false), "1234");

    struct Parse { const char* text; std::optional<std::int64_t> value; };
    const Parse cases[] = {
        {"8", 80000}, {" 3.5 ", 35000}, {"1,234", 12340000}, {"-2", -20000}, {"８", 80000},
        {"０．５", 5000}, {"0.00005", 1}, {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"1.2.3", std::nullopt}, {"5%", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"922337203685477.5807", INT64_MAX}, {",5", std::nullopt},
    };
    for (const Parse& p : cases) EXPECT_EQ(ParseCurrencyText(p.text), p.value) << p.text;
}

}  // namespace
