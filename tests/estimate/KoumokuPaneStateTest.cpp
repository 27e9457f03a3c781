/*
 * Checks the rules that decide which sheet the item pane shows and what its buttons, captions and
 * totals look like. A state combines a family (kBugake, kTantai or kFukugou) with a sheet
 * (Sekisan, Hiroi or Keihi). Commands change the sheet within a family, while the job's method and
 * the item's family choose between families. The functions under test get their whole input as
 * arguments, so the cases need no window and can run in any order.
 */
#include <gtest/gtest.h>

#include "estimate/KoumokuPaneState.h"

using namespace KoumokuCmd;
using S = KoumokuState;

TEST(KoumokuPaneState, TogglesFollowTheTable)
{
    // Pressing the command of the open sheet returns to Sekisan; pressing the other one goes
    // straight across, as from Hiroi to Keihi, without passing through Sekisan.
    const struct {
        S state;
        Id command;
        S next;
        // Whether the take-off and the expense sheet can be opened. Only the composite rows set
        // them to false. The last row has both false and still reaches Sekisan, because closing a
        // sheet does not depend on them.
        bool hiroi = true, keihi = true;
    } cases[] = {
        {S::kBugakeSekisan, kZairyou, S::kBugakeHiroi},
        {S::kBugakeHiroi, kZairyou, S::kBugakeSekisan},
        {S::kBugakeSekisan, kKeihi, S::kBugakeKeihi},
        {S::kBugakeKeihi, kKeihi, S::kBugakeSekisan},
        {S::kBugakeHiroi, kKeihi, S::kBugakeKeihi},
        {S::kBugakeKeihi, kZairyou, S::kBugakeHiroi},
        {S::kTantaiSekisan, kZairyou, S::kTantaiHiroi},
        {S::kTantaiHiroi, kKeihi, S::kTantaiKeihi},
        {S::kTantaiKeihi, kKeihi, S::kTantaiSekisan},
        {S::kTantaiKeihi, kZairyou, S::kTantaiHiroi},
        {S::kFukugouSekisan, kZairyou, S::kFukugouHiroi},
        {S::kFukugouHiroi, kZairyou, S::kFukugouSekisan},
        {S::kFukugouKeihi, kKeihi, S::kFukugouSekisan},
        {S::kFukugouHiroi, kKeihi, S::kFukugouKeihi},
        // A composite sheet that cannot open keeps the state.
        {S::kFukugouSekisan, kZairyou, S::kFukugouSekisan, false, true},
        {S::kFukugouKeihi, kZairyou, S::kFukugouKeihi, false, true},
        {S::kFukugouSekisan, kKeihi, S::kFukugouSekisan, true, false},
        {S::kFukugouHiroi, kKeihi, S::kFukugouHiroi, true, false},
        {S::kFukugouHiroi, kZairyou, S::kFukugouSekisan, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KoumokuToggle(c.state, c.command, c.hiroi, c.keihi), c.next)
            << static_cast<int>(c.state) << ' ' << c.command;
}

TEST(KoumokuPaneState, OpeningAndFamilyChangesPickTheSheet)
{
    // Arguments are the method, then the family. A family other than kBugake opens only when both
    // numbers agree: (1, 1) gives kTantai and (2, 2) kFukugou, while the mixed pairs fall back to
    // kBugake.
    EXPECT_EQ(KoumokuInitialState(0, 1), S::kBugakeSekisan);
    EXPECT_EQ(KoumokuInitialState(1, 1), S::kTantaiSekisan);
    EXPECT_EQ(KoumokuInitialState(1, 0), S::kBugakeSekisan);
    EXPECT_EQ(KoumokuInitialState(2, 2), S::kFukugouSekisan);
    EXPECT_EQ(KoumokuInitialState(2, 1), S::kBugakeSekisan);
    // A family change keeps the kind of sheet: with method 2, kBugakeKeihi and family 2 become
    // kFukugouKeihi. A family that does not fit the method leads to kBugake, so family 2 under
    // method 1 leaves kBugakeHiroi as it is.
    const struct {
        int method;
        S state;
        int family;
        S next;
    } cases[] = {{1, S::kTantaiHiroi, 0, S::kBugakeHiroi},  {1, S::kBugakeHiroi, 1, S::kTantaiHiroi},
                 {1, S::kBugakeHiroi, 2, S::kBugakeHiroi},  {2, S::kBugakeKeihi, 2, S::kFukugouKeihi},
                 {2, S::kFukugouHiroi, 0, S::kBugakeHiroi}, {2, S::kBugakeHiroi, 1, S::kBugakeHiroi},
                 {0, S::kBugakeSekisan, 1, S::kBugakeSekisan}};
    for (const auto& c : cases)
        EXPECT_EQ(KoumokuFamilyState(c.method, c.state, c.family), c.next)
            << c.method << static_cast<int>(c.state) << c.family;
    EXPECT_TRUE(KoumokuShowsResultPair(1, 1));
    EXPECT_FALSE(KoumokuShowsResultPair(1, 0));
    EXPECT_FALSE(KoumokuShowsResultPair(2, 1));
}

TEST(KoumokuPaneState, ButtonsOfEachSheet)
{
    EXPECT_TRUE(KoumokuButtonShown(kFuzoku, S::kBugakeSekisan));
    EXPECT_FALSE(KoumokuButtonShown(kFuzoku, S::kTantaiSekisan));
    EXPECT_TRUE(KoumokuButtonShown(kKurikaeshi, S::kFukugouSekisan));
    EXPECT_FALSE(KoumokuButtonShown(kCopy, S::kTantaiSekisan));
    EXPECT_TRUE(KoumokuButtonShown(kCopy, S::kBugakeKeihi));
    EXPECT_TRUE(KoumokuButtonShown(kZairyouTouroku, S::kFukugouHiroi));
    EXPECT_FALSE(KoumokuButtonShown(kZairyouTouroku, S::kTantaiHiroi));
    // Creation is decided per job, before any sheet is known, so no state is passed. Here method 2
    // rules the button out even with both flags true.
    EXPECT_FALSE(KoumokuButtonCreated(kTankaChousei, 2, true, true));
    EXPECT_FALSE(KoumokuButtonCreated(kCad, 0, false, true));
    // 複写 stays off on the expense sheets even when the edit ends.
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, S::kBugakeKeihi, 0, false, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, S::kTantaiKeihi, 1, false, false));
    EXPECT_TRUE(KoumokuButtonEnabled(kCopy, S::kBugakeHiroi, 0, false, false));
    // The last flag alone makes the difference from the line before: while it is true, copying is
    // off even on a sheet that otherwise allows it.
    EXPECT_FALSE(KoumokuButtonEnabled(kCopy, S::kBugakeHiroi, 0, false, true));
    // CAD pick-up: on the labour-rated take-off of a labour-rated job only.
    EXPECT_TRUE(KoumokuButtonEnabled(kCad, S::kBugakeHiroi, 0, true, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCad, S::kBugakeHiroi, 1, true, false));
    EXPECT_FALSE(KoumokuButtonEnabled(kCad, S::kBugakeHiroi, 2, true, false));
    // The unit take-off goes with method 1, just as the labour-rated one goes with method 0.
    EXPECT_TRUE(KoumokuButtonEnabled(kCad, S::kTantaiHiroi, 1, true, false));
    // The same button has a different tooltip number on the expense and take-off sheets, so the
    // lookup needs the state as well as the command.
    EXPECT_EQ(KoumokuTooltip(kSort, S::kBugakeKeihi), 6423);
    EXPECT_EQ(KoumokuTooltip(kSort, S::kBugakeHiroi), 6424);
    EXPECT_EQ(KoumokuTooltip(kZairyou, S::kTantaiHiroi), 6420);
    // The caption tells what the next press does: 終了 while the button's own sheet is open, 開始
    // while another one is.
    EXPECT_EQ(KoumokuZairyouCaption(S::kFukugouHiroi), "材料入力終了");
    EXPECT_EQ(KoumokuKeihiCaption(S::kBugakeHiroi), "経費入力開始");
}

TEST(KoumokuPaneState, CaptionsAndTotals)
{
    EXPECT_EQ(KoumokuCaption("1-2", "幹線", S::kBugakeHiroi, 0), "工事項目 [1-2 幹線] - 歩掛計算 [見積作業中]");
    EXPECT_EQ(KoumokuCaption("1-2", "幹線", S::kTantaiHiroi, 1), "工事項目 [1-2 幹線] - 単体計算 [請求作業中]");
    // A composite sheet has no calculation name, which leaves two spaces between the dash and the
    // bracket.
    EXPECT_EQ(KoumokuCaption("3", "x", S::kFukugouSekisan, 0), "工事項目 [3 x] -  [見積作業中]");
    // Amounts are held in ten-thousandths: 12345670000 / 10000 = 1234567, then grouped by
    // thousands. These inputs divide evenly, so they say nothing about rounding.
    EXPECT_EQ(KoumokuTotalText(12345670000), "1,234,567");
    EXPECT_EQ(KoumokuTotalText(-1234560000), "-123,456");
    EXPECT_EQ(KoumokuTotalText(0), "0");
}
