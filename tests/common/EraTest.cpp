/*
 * Turns dates into Japanese era years and back. 令和 starts on 2019-05-01 and 平成 on 1989-01-08, and
 * earlier dates keep the western year. Era year texts write a first year as 元, fiscal year titles
 * as 1.
 */
#include <gtest/gtest.h>

#include "common/Era.h"

TEST(EraTest, EraYearsAroundBothBoundaries)
{
    struct Case {
        // Day 0 leaves the month to decide: 1989-1-0 is already 平成元, though 1989-1-7 is not.
        int y, m, d;
        const char* text;
    } cases[] = {
        {2019, 4, 30, "平成31"}, {2019, 5, 1, "令和元"},  {2019, 4, 0, "平成31"}, {2019, 5, 0, "令和元"},
        {2019, 12, 31, "令和元"}, {2020, 1, 1, "令和2"},  {2026, 3, 0, "令和8"},  {1989, 1, 8, "平成元"},
        {1989, 1, 7, "1989"},    {1989, 1, 0, "平成元"},   {1988, 12, 31, "1988"}, {2018, 12, 31, "平成30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EraYearText(c.y, c.m, c.d), c.text) << c.y << '-' << c.m << '-' << c.d;
    auto e = MakeEraYear(2019, 5, 1);
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->name, "令和");
    EXPECT_EQ(e->year, 1);
}

TEST(EraTest, YearTextsReadBackAsWesternYears)
{
    struct Case {
        const char* text;
        int year;
    } cases[] = {
        {"令和元", 2019}, {"令和5", 2023}, {"平成31", 2019}, {"平成1", 1989}, {"平成元", 1989}, {"2023", 2023},
        {" 2023年", 2023}, {"", 0},       {"abc", 0},
    };
    // Text without a year gives 0.
    for (const auto& c : cases) EXPECT_EQ(WesternYearFromYearText(c.text), c.year) << c.text;
    // Round trip in both directions, as the year-style switch does.
    for (int y = 1989; y <= 2030; ++y) EXPECT_EQ(WesternYearFromYearText(EraYearText(y, 6)), y);
}

TEST(EraTest, FiscalYearTitles)
{
    EXPECT_EQ(FiscalYearTitle(2018), "平成30年度");
    // The year takes the later era, although April 2019 was still 平成31.
    EXPECT_EQ(FiscalYearTitle(2019), "令和1年度");
    EXPECT_EQ(FiscalYearTitle(2026), "令和8年度");
    EXPECT_EQ(FiscalYearTitle(1989), "平成1年度");
    EXPECT_EQ(FiscalYearTitle(1988), "1988年度");
}
