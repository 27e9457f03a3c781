// Every work area, pane and sheet that holds a grid or a text field, opened in the running
// program on a small job and the masters, takes the keys a user presses everywhere (copy, paste,
// cut, Delete, Escape, F5, Tab, Enter, the arrows, a digit) through the event loop, on each
// editable cell and in each field, and dialogs opened on the way take them too. A key may do
// what its grid says or nothing; the program is still there afterwards. Each button of the
// screen is then clicked once, and the dialogs it opens take the keys too.
#include <QAbstractButton>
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
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "materials/unit/TantaiDb.h"
#include "materials/unit/ui/KoujiBunyaPane.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"
#include "settings/ui/KankyouSetteiView.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"

using namespace EstimateIds;

namespace {


struct Screen {
    const char* name;
    int kind;
    bool typed;  // holds a grid or a text field from the start (some make their edits on a click)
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

// Opens the groups of the first work field through its button.
bool UnitGroups(WorkAreaView& v)
{
    auto* view = dynamic_cast<CTantaiZaiHoshuView*>(&v);
    if (!view || !view->KoujiBunyaPane()) return false;
    view->KoujiBunyaPane()->GoToGroups();
    return view->ShownPane() == 2;
}

bool SettingsPane(WorkAreaView& v, int id)
{
    auto* view = dynamic_cast<CKankyouSetteiView*>(&v);
    if (!view) return false;
    view->OpenPane(id);
    return view->OpenPaneId() == id;
}

bool HasField(QWidget* root) { return !keyprobe::Collect(root).fields.empty() || !keyprobe::Collect(root).grids.empty(); }

// Panes whose fields are one edit shown where the user clicks (or double-clicks): clicked all
// over, never on a button, until an edit is shown. From the bottom up: tabs, which would change
// the page, stand at the top.
bool SettingsPaneWithClickedField(WorkAreaView& v, int id)
{
    if (!SettingsPane(v, id)) return false;
    // The pane, not its hidden button of the same number.
    QWidget* pane = nullptr;
    for (QWidget* w : v.findChildren<QWidget*>(QString::number(id)))
        if (w->isVisible() && !qobject_cast<QAbstractButton*>(w) && !w->inherits("CShoriButton")) pane = w;
    if (!pane) {
        ADD_FAILURE() << "no pane " << id;
        return false;
    }
    for (int y = pane->height() - 8; y > 0 && !HasField(pane); y -= 12) {
        for (int x = 8; x < pane->width() && !HasField(pane); x += 24) {
            QWidget* under = pane->childAt(QPoint(x, y));
            if (under && (qobject_cast<QAbstractButton*>(under) || under->inherits("CPaneButton") ||
                          under->inherits("CShoriButton")))
                continue;
            QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            if (!HasField(pane)) QTest::mouseDClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            if (!pane->isVisible()) return false;
        }
    }
    return HasField(pane);
}

// The initial settings: the tax page's rate field, chosen with Down and opened with Enter.
bool InitialSettingsField(WorkAreaView& v)
{
    if (!SettingsPane(v, 923)) return false;
    QWidget* tax = v.findChild<QWidget*>(QStringLiteral("1411"));
    if (!tax || !tax->isVisible()) return false;
    tax->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(tax, Qt::Key_Down);
    QTest::keyClick(tax, Qt::Key_Return);
    return HasField(tax);
}

const Screen kScreens[] = {
    {"Ledger", kWorkAreaSekisanKanri, false, nullptr},
    {"EstimateComposition", kWorkAreaSekisanNyuuryoku, true, nullptr},
    {"EstimateItemResult", kWorkAreaSekisanNyuuryoku, true, [](WorkAreaView& v) { return OpenItem(v, 0); }},
    {"EstimateItemTakeOff", kWorkAreaSekisanNyuuryoku, true, [](WorkAreaView& v) { return OpenItem(v, KoumokuCmd::kZairyou); }},
    {"EstimateItemExpenses", kWorkAreaSekisanNyuuryoku, true, [](WorkAreaView& v) { return OpenItem(v, KoumokuCmd::kKeihi); }},
    {"EstimateSummary", kWorkAreaSekisanNyuuryoku, true, [](WorkAreaView& v) { return OpenSummary(v, false); }},
    {"EstimateSummaryExpenses", kWorkAreaSekisanNyuuryoku, true, [](WorkAreaView& v) { return OpenSummary(v, true); }},
    {"OneOffDocuments", kWorkAreaTanpyouKanri, false, nullptr},
    {"CompositeMaterials", kWorkAreaFukugouZaiHoshu, false, nullptr},
    {"MaterialMajorCategories", kWorkAreaBugakeZaiHoshu, true, [](WorkAreaView& v) { return MaterialLevel(v, 1); }},
    {"MaterialMiddleCategories", kWorkAreaBugakeZaiHoshu, true, [](WorkAreaView& v) { return MaterialLevel(v, 2); }},
    {"MaterialDetails", kWorkAreaBugakeZaiHoshu, true, [](WorkAreaView& v) { return MaterialLevel(v, 3); }},
    {"UnitMaterials", kWorkAreaTantaiZaiHoshu, true, nullptr},
    {"UnitMaterialGroups", kWorkAreaTantaiZaiHoshu, false, UnitGroups},
    {"Customers", kWorkAreaTokuisakiKanri, true, nullptr},
    {"SettingsPane921", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPane(v, 921); }},
    {"SettingsPane922", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPaneWithClickedField(v, 922); }},
    {"SettingsPane923", kWorkAreaKankyouSettei, true, InitialSettingsField},
    {"SettingsPane924", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPane(v, 924); }},
    {"SettingsPane925", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPane(v, 925); }},
    {"SettingsPane926", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPaneWithClickedField(v, 926); }},
    {"SettingsPane927", kWorkAreaKankyouSettei, true, [](WorkAreaView& v) { return SettingsPane(v, 927); }},
    {"SettingsPane928", kWorkAreaKankyouSettei, false, [](WorkAreaView& v) { return SettingsPane(v, 928); }},
};

class KeyTableUiTest : public ShellUiTest, public ::testing::WithParamInterface<Screen> {
protected:
    // One major category, one middle category and one material in the standard table.
    static void SeedMaterials()
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, "Densen");
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        middle.parentKey = major.key;
        CopySjisField(middle.name, "IV");
        middle.row = 1;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        ZairyouShousaiRec m{};
        m.parentKey = middle.key;
        CopySjisField(m.name, "IV");
        CopySjisField(m.spec, "1.6mm");
        CopySjisField(m.unit, "m");
        m.prices[0] = 600000;
        m.row = 1;
        ASSERT_EQ(db.WriteDetail(m), 1);
    }
    // One work field with one group.
    static void SeedUnitMaterials()
    {
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        KoujiBunyaRec field;
        CopySjisField(field.name, "Dentou");
        field.row = 1;
        ASSERT_EQ(db.WriteKoujiBunya(field), 1);
        TantaiGroupRec group;
        group.bunyaKey = field.key;
        CopySjisField(group.name, "Shoumei");
        group.figure[0] = 0xF0;
        ASSERT_EQ(db.WriteGroup(group), 1);
    }
    // Opens the screen's work area as its caller would (the estimate input on the small job)
    // and brings it to the screen; the work area's frame, or nullptr.
    CChildFrame* OpenScreen(const Screen& s)
    {
        if (s.kind == kWorkAreaBugakeZaiHoshu) SeedMaterials();
        if (s.kind == kWorkAreaTantaiZaiHoshu) SeedUnitMaterials();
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
        if (auto* estimate = Estimate(*frame->View())) {
            EXPECT_TRUE(WaitUntil([&] { return estimate->Mode() != 0; })) << "the job opens";
        }
        QTest::qWait(20);
        if (s.reach) {
            EXPECT_TRUE(s.reach(*frame->View())) << s.name;
        }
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
    const auto alive = [&] { return !frame.isNull() && app->WorkAreaFrame() == frame; };
    // The keys on each grid and field of the work area and of the windows it opened beside the
    // main window; then wherever the focus is left.
    std::vector<QWidget*> roots{frame->View()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != app->MainFrame()) roots.push_back(w);
    int targets = 0;
    for (QWidget* root : roots) {
        const keyprobe::Targets t = keyprobe::Collect(root);
        targets += static_cast<int>(t.grids.size() + t.fields.size());
        if (alive()) keyprobe::ProbeAll(app->MainFrame(), root, alive);
    }
    EXPECT_TRUE(targets > 0 || !s.typed) << s.name << ": no grid or field found";
    for (const keyprobe::Key& k : keyprobe::TableKeys()) {
        if (!alive()) break;
        keyprobe::Deliver(app->MainFrame(), k.key, k.mods);
    }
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
