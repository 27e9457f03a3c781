#include <gtest/gtest.h>

#include "estimate/KoumokuPaneState.h"

using namespace KoumokuCmd;

TEST(KoumokuPaneState, TogglesFollowTheTable)
{
    const struct {
        int state, command, next;
        bool hiroi = true, keihi = true;
    } cases[] = {
        {1, kZairyou, 2}, {2, kZairyou, 1}, {1, kKeihi, 3}, {3, kKeihi, 1}, {2, kKeihi, 3}, {3, kZairyou, 2},
        {4, kZairyou, 5}, {5, kKeihi, 6}, {6, kKeihi, 4}, {6, kZairyou, 5},
        {7, kZairyou, 8}, {8, kZairyou, 7}, {9, kKeihi, 7}, {8, kKeihi, 9},
        {7, kZairyou, 7, false, true},  // a composite sheet that cannot open keeps the state
        {9, kZairyou, 9, false, true}, {7, kKeihi, 7, true, false}, {8, kKeihi, 8, true, false},
        {8, kZairyou, 7, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KoumokuToggle(c.state, c.command, c.hiroi, c.keihi), c.next) << c.state << ' ' << c.command;
}

TEST(KoumokuPaneState, OpeningAndFamilyChangesPickTheSheet)
{
    EXPECT_EQ(KoumokuInitialState(0, 1), 1);
    EXPECT_EQ(KoumokuInitialState(1, 1), 4);
    EXPECT_EQ(KoumokuInitialState(1, 0), 1);
    EXPECT_EQ(KoumokuInitialState(2, 2), 7);
    EXPECT_EQ(KoumokuInitialState(2, 1), 1);
    const struct {
        int method, state, family, next;
    } cases[] = {{1, 5, 0, 2}, {1, 2, 1, 5}, {1, 2, 2, 2}, {2, 3, 2, 9}, {2, 8, 0, 2}, {2, 2, 1, 2}, {0, 1, 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(KoumokuFamilyState(c.method, c.state, c.family), c.next) << c.method << c.state << c.family;
    EXPECT_TRUE(KoumokuShowsResultPair(1, 1));
    EXPECT_FALSE(KoumokuShowsResultPair(1, 0));
    EXPECT_FALSE(KoumokuShowsResultPair(2, 1));
}

TEST(KoumokuPaneState, ButtonsOfEachSheet)
{
    EXPECT_TRUE(KoumokuButtonShown(kFuzoku, 1));
    EXPECT_FALSE(KoumokuButtonShown(kFuzoku, 4));
    EXPECT_TRUE(KoumokuButtonShown(kKurikaeshi, 7));
    EXPECT_FALSE(KoumokuButtonShown(kCopy, 4));
    EXPECT_TRUE(KoumokuButtonShown(kCopy, 3));
    EXPECT_TRUE(KoumokuButtonShown(kZairyouTouroku, 8));
    EXPECT_FALSE(KoumokuButtonShown(kZairyouTouroku, 5));
    EXPECT_FALSE(KoumokuButtonCreated(kTankaChousei, 2, true, true));
    EXPECT_FALSE(KoumokuButtonCreated(kCad, 0, false, true));
    // 複写 stays off on the expense sheets even when the edit ends.
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, 3, 0, false, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, 6, 1, false, false));
    EXPECT_TRUE(KoumokuButtonEnabled(kCopy, 2, 0, false, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, 2, 0, false, true));
    // CAD pick-up: on the labour-rated take-off of a labour-rated job only.
    EXPECT_TRUE(KoumokuButtonEnabled(kCad, 2, 0, true, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCad, 2, 1, true, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCad, 2, 2, true, false));
    EXPECT_TRUE(KoumokuButtonEnabled(kCad, 5, 1, true, false));
    EXPECT_EQ(KoumokuTooltip(kSort, 3), 6423);
    EXPECT_EQ(KoumokuTooltip(kSort, 2), 6424);
    EXPECT_EQ(KoumokuTooltip(kZairyou, 5), 6420);
    EXPECT_EQ(KoumokuZairyouCaption(8), "材料入力終了");
    EXPECT_EQ(KoumokuKeihiCaption(2), "経費入力開始");
}

TEST(KoumokuPaneState, CaptionsAndTotals)
{
    EXPECT_EQ(KoumokuCaption("1-2", "幹線", 2, 0), "工事項目 [1-2 幹線] - 歩掛計算 [見積作業中]");
    EXPECT_EQ(KoumokuCaption("1-2", "幹線", 5, 1), "工事項目 [1-2 幹線] - 単体計算 [請求作業中]");
    EXPECT_EQ(KoumokuCaption("3", "x", 7, 0), "工事項目 [3 x] -  [見積作業中]");
    EXPECT_EQ(KoumokuTotalText(12345670000), "1,234,567");
    EXPECT_EQ(KoumokuTotalText(-1234560000), "-123,456");
    EXPECT_EQ(KoumokuTotalText(0), "0");
}
