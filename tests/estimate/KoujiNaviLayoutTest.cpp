/*
 * Checks the pixel geometry of the navigator window in two stages. The parent width first decides
 * font size, line height and window height; a client size, line height and job kind then give the
 * rectangles. The layout tests share one set of text widths, so a changed width shifts the
 * expected numbers in the wide case.
 */
#include <gtest/gtest.h>

#include "estimate/KoujiNaviLayout.h"

namespace {

const NaviTextWidths kWidths{36, 48, 120, 48, 24, 60};

TEST(KoujiNaviLayoutTest, FontAndHeightFollowTheParentWidth)
{
    // The font steps up only above 1000, so 1000 and 1001 sit on either side of the limit. The 3
    // passed to NaviWindowHeight counts twice: 2 * 3 + 52 = 58.
    struct Case {
        int parent, points, line, height;
    } cases[] = {{1000, 11, 23, 2 * 3 + 52}, {1001, 12, 25, 2 * 3 + 59}, {639, 11, 23, 58}};
    for (const Case& c : cases) {
        EXPECT_EQ(NaviFontPoints(c.parent), c.points) << c.parent;
        EXPECT_EQ(NaviLineHeight(c.parent), c.line) << c.parent;
        EXPECT_EQ(NaviWindowHeight(c.parent, 3), c.height) << c.parent;
    }
}

TEST(KoujiNaviLayoutTest, BoxesOfAWideUnitJob)
{
    // a 25, client 1200 x 65: g = 5, rows 5-30 and 35-60.
    NaviLayout l = ComputeNaviLayout(kWidths, 1200, 65, 25, 1);
    EXPECT_EQ(l.jobName, (NaviRect{42, 7, 268, 28}));     // 40 + 36*6 + 14 = 270, shrunk
    EXPECT_EQ(l.jobTotal, (NaviRect{327, 7, 453, 28}));   // 268 + 48 + 9 = 325 .. 455, shrunk
    EXPECT_EQ(l.itemName, (NaviRect{42, 37, 268, 58}));
    EXPECT_EQ(l.itemTotal, (NaviRect{327, 37, 453, 58}));
    // Same span as kouchin below, 461 to 519, but shrunk by 2 on each side; the buttons keep their
    // full size.
    EXPECT_EQ(l.keisan, (NaviRect{463, 7, 517, 28}));
    ASSERT_TRUE(l.hasKirikae);
    EXPECT_EQ(l.kirikae, (NaviRect{521, 5, 561, 30}));
    EXPECT_EQ(l.kouchin, (NaviRect{461, 35, 519, 60}));
    // Rates right of the 切換 button: 561 + 5 + 24 + 3 = 593, shrunk.
    EXPECT_EQ(l.ginou, (NaviRect{595, 7, 661, 28}));
    EXPECT_EQ(l.futsuu, (NaviRect{595, 37, 661, 58}));
}

TEST(KoujiNaviLayoutTest, LabourRatedJobsHaveNoKirikaeAndRatesFollowTheKouchinButton)
{
    NaviLayout l = ComputeNaviLayout(kWidths, 800, 65, 25, 0);
    EXPECT_FALSE(l.hasKirikae);
    EXPECT_EQ(l.kirikae, NaviRect{});
    // Without kirikae the rates start 10 after kouchin, not 5 after the switch button.
    EXPECT_EQ(l.ginou.left, l.kouchin.right + 10 + 24 + 3 + 2);
}

TEST(KoujiNaviLayoutTest, NarrowNavigatorsTightenTheNameAndDropTheRates)
{
    NaviLayout wide = ComputeNaviLayout(kWidths, 641, 58, 23, 2);
    NaviLayout at640 = ComputeNaviLayout(kWidths, 640, 58, 23, 2);
    NaviLayout narrow = ComputeNaviLayout(kWidths, 639, 58, 23, 2);
    EXPECT_NE(wide.ginou, NaviRect{});
    // An empty rectangle marks a box that is not placed.
    EXPECT_EQ(at640.ginou, NaviRect{});  // only above 640
    EXPECT_EQ(at640.jobName, wide.jobName);
    EXPECT_EQ(narrow.ginou, NaviRect{});
    EXPECT_EQ(narrow.jobName.Width(), wide.jobName.Width() - 5);
    // The calculation box moves 5 right of the total box, which itself moved 5 left.
    EXPECT_EQ(narrow.keisan.left, wide.keisan.left);
    // The gap is 10 at full width, as in 463 - 453 above.
    EXPECT_EQ(narrow.keisan.left - narrow.jobTotal.right, 15);
}

}  // namespace
