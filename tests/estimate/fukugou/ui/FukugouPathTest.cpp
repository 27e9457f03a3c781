// A composite job as its user meets it in the running program's panes: an item opened, the
// composite display chosen with 切換, composites picked from the lists and a quantity typed on the
// pick-up sheet, the result sheet and the labour-rated take-off following each change, the
// item's totals in the composition; then the navigator's 工賃設定 (dialog 275) and the whole
// job recomputed with the new rate.
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/FukugouFixture.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/fukugou/ui/FukugouKouchinDlg.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/RealSekisanView.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "estimate/fukugou/ui/FukugouUiHelpers.h"
#include "support/ScriptedDialogs.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

constexpr const char* kJob = "JOB0000000001";

int FindRow(const CFukugouSekisanTable& t, const char* utf8)
{
    for (int r = 1; r <= kFukugouKekkaRows; ++r)
        if (t.IsUsed(r) && SjisFieldText(t.Row(r).name) == Sjis(utf8)) return r;
    return 0;
}

class FukugouPathTest : public EstimateTest {};

}  // namespace

TEST_F(FukugouPathTest, PicksReachTheResultTheTakeOffAndTheCompositionAndANewRateRepricesTheJob)
{
    const std::int64_t job = MakeJob(0, 2, kJob);
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, {fixture::Koumoku(101, "1", "配管", 1)}));
    const FukugouSeed seed = SeedFukugouMaster();
    auto view = OpenRealSekisanView(job, messages);
    SekisanNotify open = MakeNotify(kKouseiPane, kNotifyOpenItem);
    open.key = 101;
    view->OnNotify(open);
    ASSERT_EQ(view->Mode(), 2);
    auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
    ASSERT_NE(pane, nullptr);

    // A composite job opens on its own display: its result sheet, then its pick-up sheet; no
    // stand-ins.
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouSekisan);
    EXPECT_EQ(pane->StandIn(KoumokuState::kFukugouSekisan), nullptr);
    EXPECT_EQ(pane->StandIn(KoumokuState::kFukugouHiroi), nullptr);
    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouHiroi);
    auto* pick = dynamic_cast<CFukugouHiroidashiSheet*>(pane->SheetOf(KoumokuState::kFukugouHiroi));
    auto* result = dynamic_cast<CFukugouSekisanSheet*>(pane->SheetOf(KoumokuState::kFukugouSekisan));
    ASSERT_NE(pick, nullptr);
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(pick->isVisible());

    ClickList(pick->List(0), 0);
    ClickList(pick->List(1), 0);
    ClickList(pick->List(2), 0);  // PIPE
    ClickList(pick->List(2), 1);  // WIRE
    ASSERT_TRUE(pick->Table().IsUsed(2));
    const FukugouHiroiRec& wire = pick->Table().Row(2);
    EXPECT_EQ(Val(wire.fukugouKey), seed.wire);
    EXPECT_EQ(Val(wire.kousei[1].KouchinKey()), seed.trade);
    EXPECT_EQ(Val(wire.masterPosition), 1 + 1);  // the second composite of the lists
    ASSERT_TRUE(TypeInto(*pick->Grid(), 3, 2, QStringLiteral("3")));
    EXPECT_EQ(Val(pick->Table().Row(2).suuryou), 3 * kYen);
    Grab(*pane, "FukugouHiroidashiSheet");

    // The result: 2,100 + 3 × 4,400.
    const CFukugouSekisanTable& t = result->Table();
    EXPECT_EQ(Val(t.Row(1).uriKingaku), 2100 * kYen);
    EXPECT_EQ(Val(t.Row(2).uriKingaku), 13200 * kYen);
    const int total = FindRow(t, "合　　　計");
    ASSERT_NE(total, 0);
    EXPECT_EQ(Val(t.Row(total).uriKingaku), 15300 * kYen);
    const KoujiKouseiRec& item = dynamic_cast<CKoujiKouseiPane*>(view->Kousei())->Model().Row(1);
    EXPECT_EQ(Val(item.resultMitsumori), 15300 * kYen);
    EXPECT_EQ(Val(item.resultJikkou), (1575 + 3 * 3300) * kYen);
    // The labour-rated take-off: A summed over both composites, 0.5 + 3 × 2.
    const CHiroiTable& take = pane->BugakeHiroi()->Table();
    EXPECT_EQ(Val(take.Row(1).kind), kHiroiFukugouBuhin);
    EXPECT_EQ(Val(take.Row(1).sourceKey), seed.tables.a);
    EXPECT_EQ(Val(take.Row(1).suuryou[0]), 65000);
    EXPECT_FALSE(take.IsUsed(2));

    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouSekisan);
    Grab(*pane, "FukugouSekisanSheet");

    // 工賃設定: the trade's standard rate 20,000 → 30,000.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukugouKouchinDlg&>(d);
        EXPECT_EQ(dlg.Grid()->GetCellValue(1, 3), QStringLiteral("配管工"));
        EXPECT_TRUE(dlg.Grid()->GetCellValue(1, 100).isEmpty());
        EXPECT_FALSE(TypeInto(*dlg.Grid(), 2, 4, QStringLiteral("1")));  // an empty row takes nothing
        ASSERT_TRUE(TypeInto(*dlg.Grid(), 2, 3, QStringLiteral("30000")));
        Grab(dlg, "FukugouKouchinDlg");
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    ClickPaneButton(*view->Navi(), kNaviKouchin);
    EXPECT_EQ(dialogs.Pending(), 0u);
    {
        CKouchinDb db;
        ASSERT_EQ(db.Open(0), 1);
        KouchinRec rec{};
        ASSERT_EQ(db.Read(rec, seed.trade), 1);
        EXPECT_EQ(Val(rec.standard), 30000 * kYen);
    }
    // The view recomputes every composite item and opens the item again: 3,100 + 3 × 6,400.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Val(item.resultMitsumori) == 22300 * kYen; }, 3000));
    EXPECT_EQ(Val(result->Table().Row(1).uriTanka), 3100 * kYen);
    EXPECT_EQ(Val(pick->Table().Row(2).tanka), 6400 * kYen);
}
