// Every work area, pane and sheet that holds a grid or a text field, opened in the running
// program on a small job and the masters, takes the keys a user presses everywhere (copy, paste,
// cut, Delete, Escape, F5, Tab, Enter, the arrows, a digit) through the event loop, on each
// editable cell and in each field, and dialogs opened on the way take them too. A key may do
// what its grid says or nothing; the program is still there afterwards. Each button of the
// screen is then clicked once, and the dialogs it opens take the keys too.
#include <QPointer>
#include <QSet>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "KeyProbe.h"
#include "ShellFixture.h"
#include "SmallJob.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/SekisanPanes.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "settings/ui/KankyouSetteiView.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"

namespace {


struct Screen {
    const char* name;
    int kind;
    // Brings the work area's view to the screen; false when it could not.
    std::function<bool(WorkAreaView&)> reach;
};

CSekisanNyuuryokuView* Estimate(WorkAreaView& v) { return dynamic_cast<CSekisanNyuuryokuView*>(&v); }

bool OpenItem(WorkAreaView& v, int koumokuCommand)
{
    CSekisanNyuuryokuView* view = Estimate(v);
    if (!view || view->Mode() != 1) return false;
    SekisanNotify n = MakeNotify(kKouseiPane, kNotifyOpenItem);
    n.key = 101;
    view->OnNotify(n);
    if (view->Mode() != 2 || !view->Koumoku()) return false;
    if (koumokuCommand) view->Koumoku()->HandleCommand(koumokuCommand);
    return true;
}

bool OpenSummary(WorkAreaView& v, bool expenses)
{
    CSekisanNyuuryokuView* view = Estimate(v);
    if (!view || view->Mode() != 1) return false;
    view->OnNotify(MakeNotify(kKouseiPane, kNotifySetMode, 3));
    if (view->Mode() != 3 || !view->Soukatu()) return false;
    if (expenses) view->Soukatu()->HandleCommand(CKoujiSoukatuPane::kKeihiToggle);
    return true;
}

bool MaterialLevel(WorkAreaView& v, int level)
{
    auto* view = dynamic_cast<CBugakeZaiHoshuView*>(&v);
    if (!view) return false;
    if (level >= 2) {
        keyprobe::SelectCell(*view->MajorPane()->Grid(), 1, 1);
        view->OnCommand(3010);
    }
    if (level >= 3) {
        keyprobe::SelectCell(*view->MiddlePane()->Grid(), 1, 1);
        view->OnCommand(3011);
    }
    return view->Level() == level;
}

bool SettingsPane(WorkAreaView& v, int id)
{
    auto* view = dynamic_cast<CKankyouSetteiView*>(&v);
    if (!view) return false;
    view->OpenPane(id);
    return view->OpenPaneId() == id;
}

const Screen kScreens[] = {
    {"Ledger", kWorkAreaSekisanKanri, nullptr},
    {"EstimateComposition", kWorkAreaSekisanNyuuryoku, nullptr},
    {"EstimateItemResult", kWorkAreaSekisanNyuuryoku, [](WorkAreaView& v) { return OpenItem(v, 0); }},
    {"EstimateItemTakeOff", kWorkAreaSekisanNyuuryoku, [](WorkAreaView& v) { return OpenItem(v, KoumokuCmd::kZairyou); }},
    {"EstimateItemExpenses", kWorkAreaSekisanNyuuryoku, [](WorkAreaView& v) { return OpenItem(v, KoumokuCmd::kKeihi); }},
    {"EstimateSummary", kWorkAreaSekisanNyuuryoku, [](WorkAreaView& v) { return OpenSummary(v, false); }},
    {"EstimateSummaryExpenses", kWorkAreaSekisanNyuuryoku, [](WorkAreaView& v) { return OpenSummary(v, true); }},
    {"OneOffDocuments", kWorkAreaTanpyouKanri, nullptr},
    {"CompositeMaterials", kWorkAreaFukugouZaiHoshu, nullptr},
    {"MaterialMajorCategories", kWorkAreaBugakeZaiHoshu, [](WorkAreaView& v) { return MaterialLevel(v, 1); }},
    {"MaterialMiddleCategories", kWorkAreaBugakeZaiHoshu, [](WorkAreaView& v) { return MaterialLevel(v, 2); }},
    {"MaterialDetails", kWorkAreaBugakeZaiHoshu, [](WorkAreaView& v) { return MaterialLevel(v, 3); }},
    {"UnitMaterials", kWorkAreaTantaiZaiHoshu, nullptr},
    {"Customers", kWorkAreaTokuisakiKanri, nullptr},
    {"SettingsCompany", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 921); }},
    {"SettingsNames", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 922); }},
    {"SettingsInitial", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 923); }},
    {"SettingsLabour", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 924); }},
    {"SettingsExpenses", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 925); }},
    {"SettingsItems", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 926); }},
    {"SettingsNotes", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 927); }},
    {"SettingsOther", kWorkAreaKankyouSettei, [](WorkAreaView& v) { return SettingsPane(v, 928); }},
};

class KeyTableUiTest : public ShellUiTest, public ::testing::WithParamInterface<Screen> {
protected:
    // Opens the screen's work area as its caller would (the estimate input on the small job)
    // and brings it to the screen; the work area's frame, or nullptr.
    CChildFrame* OpenScreen(const Screen& s)
    {
        Start();
        if (!app) return nullptr;
        app->MainFrame()->resize(1280, 800);
        app->MainFrame()->show();
        app->MainFrame()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->MainFrame()));
        if (s.kind == kWorkAreaSekisanNyuuryoku) {
            const std::int64_t key = MakeSmallJob();
            app->HandOver = WorkAreaHandOver{0, 0, 1};
            app->OpenWorkArea(s.kind, key);
        } else {
            app->OpenWorkArea(s.kind);
        }
        CChildFrame* frame = app->WorkAreaFrame();
        EXPECT_TRUE(frame) << s.name;
        if (!frame) return nullptr;
        if (auto* estimate = Estimate(*frame->View()))
            EXPECT_TRUE(WaitUntil([&] { return estimate->Mode() != 0; })) << "the job opens";
        QTest::qWait(20);
        if (s.reach) EXPECT_TRUE(s.reach(*frame->View())) << s.name;
        QTest::qWait(10);
        return app->WorkAreaFrame();
    }
};

TEST_P(KeyTableUiTest, EveryKeyOnEveryCellAndFieldLeavesTheProgramRunning)
{
    const Screen& s = GetParam();
    messages.SetFallbackAnswer(IDNO);  // questions answered with No (or the only button)
    // Each dialog met on the way takes the keys too, the first time it opens.
    QSet<QString> probed;
    keyprobe::ProbeDialogs dialogs([&](QDialog& d) {
        if (probed.contains(d.windowTitle())) return;
        probed.insert(d.windowTitle());
        keyprobe::ProbeAll(&d, &d, [&] { return d.isVisible(); });
    });
    keyprobe::NothingBlocks nothingBlocks;
    QPointer<CChildFrame> frame = OpenScreen(s);
    ASSERT_TRUE(frame);
    const keyprobe::Targets t = keyprobe::Collect(frame->View());
    ASSERT_FALSE(t.grids.empty() && t.fields.empty()) << s.name << ": nothing that takes keys";
    const auto alive = [&] { return !frame.isNull() && app->WorkAreaFrame() == frame; };
    keyprobe::ProbeAll(app->MainFrame(), frame->View(), alive);
    // The screen's buttons, each once: the dialogs behind them take the keys.
    if (alive()) keyprobe::ClickEachButton(frame->View(), alive);

    // Still running: the main frame is there and answers; the work area closes normally.
    ASSERT_TRUE(app->MainFrame());
    EXPECT_TRUE(app->MainFrame()->isVisible());
    app->CloseWorkArea();
    EXPECT_EQ(app->OpenKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyTableUiTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
