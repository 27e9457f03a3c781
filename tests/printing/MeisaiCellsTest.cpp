// The statement cell texts every form shares: amounts grouped and marked, hours, rates, the
// profit rate's rounding, the extended amount of supplied goods, the condensed-font choice, and
// spread captions and headings on the recording device.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/RecordingFormDevice.h"
#include "printing/MeisaiCells.h"
#include "printing/MeisaiLog.h"

namespace {

std::int64_t M(double v) { return static_cast<std::int64_t>(v * 10000 + (v < 0 ? -0.5 : 0.5)); }
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

TEST(MeisaiCellsTest, TextsOfNumbers)
{
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {MeisaiAmountText(M(1234567)), "1,234,567"},
        {MeisaiAmountText(M(-1234.5)), "-1,234.5"},
        {MeisaiAmountText(M(999)), "999"},
        {MeisaiAmountText(0), "0"},
        {MeisaiPlainText(M(1234.25)), "1234.25"},
        {MeisaiHoursText(M(2.5)), "2.500"},
        {MeisaiHoursText(0), "0.000"},
        {MeisaiHoursText(M(1.2345)), "1.2345"},
        {MeisaiHoursThreeDecimals(M(1.2345)), "1.234"},  // the fourth decimal dropped
        {MeisaiHoursThreeDecimals(M(-1.2345)), "-1.234"},
        {MeisaiHoursThreeDecimals(-5), "0.000"},  // no sign on a shown zero
        {MeisaiHoursThreeDecimals(0), "0.000"},
        {MeisaiRateTwoDecimals(M(5)), "5.00"},
        {MeisaiRateTwoDecimals(M(2.5)), "2.50"},
        {MeisaiRateTwoDecimals(M(1.125)), "1.125"},
        {MeisaiProfitRateText(M(100), M(75)), "25.0%"},
        {MeisaiProfitRateText(0, M(50)), "0.0%"},
        {MeisaiProfitRateText(M(10000), M(7463)), "25.4%"},   // 2537 ten-thousandths
        {MeisaiProfitRateText(M(10000), M(7466)), "25.3%"},   // 2534
        {MeisaiProfitRateText(M(100), M(125)), "-25.0%"},     // a loss rounds like a profit
        {MeisaiProfitRateText(M(10000), M(12537)), "-25.4%"},
        {U(MeisaiMarkText(kMarkTotal)) + U(MeisaiMarkText(kMarkDiscount)) + MeisaiMarkText(kMarkService) +
             U(MeisaiMarkText(kMarkServiceWide)),
         "\\△*＊"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(MeisaiExtendedAmount(M(3), M(1234.5)), M(3704));
    EXPECT_EQ(MeisaiExtendedAmount(M(0.5), M(3)), M(2));
    EXPECT_EQ(MeisaiProfit(INT64_MIN, 1), INT64_MIN);  // held inside the range
    EXPECT_EQ(MeisaiSum(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(MeisaiSum(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(MeisaiSum(M(2), M(-3)), M(-1));
}

TEST(MeisaiCellsTest, CondensedFontChoice)
{
    EXPECT_EQ(ChooseMeisaiFit(100, 100), MeisaiFit::Body);
    EXPECT_EQ(ChooseMeisaiFit(120, 100), MeisaiFit::Medium);  // 90 fits at three quarters
    EXPECT_EQ(ChooseMeisaiFit(134, 100), MeisaiFit::Medium);  // 100.5 -> 100
    EXPECT_EQ(ChooseMeisaiFit(140, 100), MeisaiFit::Narrow);  // 105 still exceeds
    RecordingFormDevice dev;
    CMeisaiCells cells(dev, 370);
    EXPECT_EQ(cells.Narrow().width, 92);
    EXPECT_EQ(cells.Medium().width, 138);
    EXPECT_EQ(cells.Body().width, 0);
    EXPECT_EQ(cells.FittedText(0, 0, std::string(10, 'A'), 1000), MeisaiFit::Narrow);  // 1850
    EXPECT_TRUE(LogHas(dev, "w=92"));
}

TEST(MeisaiCellsTest, CaptionsAndHeadingsSpread)
{
    RecordingFormDevice dev;
    CMeisaiCells cells(dev, 400);  // 200 a byte; "直接工事費計" is 2400 wide
    // Two characters with a blank: spread to both ends of the six-character width.
    cells.TotalCaption(1000, 10000, 50, 0, 580, Utf8ToCp932("合 計").value(), 1);
    // One character (statement rule): at the start of that width; cost comparisons centre it.
    cells.TotalCaption(1000, 10000, 50, 0, 580, Utf8ToCp932("計").value(), 1);
    cells.TotalCaption(1000, 10000, 50, 0, 580, Utf8ToCp932("計").value(), 2);
    // Six or more: centred.
    cells.TotalCaption(1000, 10000, 50, 0, 580, Utf8ToCp932("直接工事費合計").value(), 1);
    const auto t = LoggedTexts(dev);
    ASSERT_EQ(t.size(), 4u);
    const int start = 1000 + (10000 - 2400) / 2;
    EXPECT_EQ(t[0].x, start);
    EXPECT_TRUE(LogHas(dev, "\"合 計\" clip=1000,0,11000,-580 dx=2000,0,0,2000,0"));
    EXPECT_EQ(t[1].x, start);
    EXPECT_EQ(t[2].x, 1000 + (10000 - 400) / 2);
    EXPECT_EQ(t[3].x, 1000 + (10000 - 2800) / 2);

    // Headings: narrower than 40 % of the column are spread over it, else centred.
    dev.Clear();
    cells.Heading(0, 10000, 10, Utf8ToCp932("数量").value());      // 800 < 4000
    cells.Heading(0, 1500, 10, Utf8ToCp932("数量").value());       // 800 >= 600
    cells.Heading(0, 10000, 10, Utf8ToCp932("計").value());        // one character: centred
    const auto h = LoggedTexts(dev);
    EXPECT_EQ(h[0].x, 3000);
    EXPECT_TRUE(LogHas(dev, "dx=3600,0,3600,0"));  // (4000 - 800 / 2) / 1
    EXPECT_EQ(h[1].x, 350);
    EXPECT_EQ(h[2].x, 4800);
}

}  // namespace
