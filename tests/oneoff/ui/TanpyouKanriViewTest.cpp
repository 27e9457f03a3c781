// The one-off work area with recording stand-ins for its later windows: the modes each command and
// notification leads to (and nothing outside its mode), commands offered to the mode's window
// first, the relays between the windows, leaving print mode, the totals bar's width rules, the
// print request with its range dialog, and a grab of every mode.
#include "support/PackedValue.h"
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "common/OptionSettei.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouStandIns.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "platform/FileFaults.h"
#include "estimate/print/KagamiForm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

// An input sheet that handles some commands itself, as the real one handles its row commands.
class HandlingNyuuryoku : public StandInTanpyouNyuuryokuWnd {
public:
    using StandInTanpyouNyuuryokuWnd::StandInTanpyouNyuuryokuWnd;
    std::set<int> handles;
    std::set<int> disables;
    bool HandleCommand(int id) override
    {
        Record("HandleCommand " + std::to_string(id));
        return handles.count(id) != 0;
    }
    bool CommandState(int id, bool& enabled) const override
    {
        if (!disables.count(id)) return false;
        enabled = false;
        return true;
    }
};

class TanpyouKanriViewTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    ClosingView<CTanpyouKanriView> MakeView(int width = 1000)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTanpyouKanri;
        TanpyouChildFactory f = TanpyouStandInFactory();
        f.nyuuryoku = [](QWidget* parent) { return new HandlingNyuuryoku(parent); };
        auto view = MakeClosingView<CTanpyouKanriView>(doc, nullptr, f);
        view->resize(width, 600);
        view->show();
        view->OnInitialUpdate();
        return view;
    }
    static StandInTanpyouKanriPane* Kanri(CTanpyouKanriView& v) { return dynamic_cast<StandInTanpyouKanriPane*>(v.Kanri()); }
    static HandlingNyuuryoku* Nyuuryoku(CTanpyouKanriView& v) { return dynamic_cast<HandlingNyuuryoku*>(v.Nyuuryoku()); }
    static StandInTanpyouInsatsuWnd* Insatsu(CTanpyouKanriView& v) { return dynamic_cast<StandInTanpyouInsatsuWnd*>(v.Insatsu()); }
    static StandInTanpyouGoukeiBar* Goukei(CTanpyouKanriView& v) { return dynamic_cast<StandInTanpyouGoukeiBar*>(v.Goukei()); }
    static StandInTanpyouShuukeiWnd* Shuukei(CTanpyouKanriView& v) { return dynamic_cast<StandInTanpyouShuukeiWnd*>(v.Shuukei()); }

    static TanpyouNotify N(int code)
    {
        TanpyouNotify n;
        n.code = code;
        return n;
    }
    // 20092 for a document row on a side.
    void Open(CTanpyouKanriView& v, const TanpyouDaityouRec& row, int side = 0)
    {
        TanpyouNotify n = N(kTanpyouNotifyOpen);
        n.row = &row;
        n.value = side;
        EXPECT_EQ(v.OnNotify(n), 1);
    }
    static void Grab(QWidget& w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w.grab().save(path));
    }
    // A document on disk with its header, as the manager would open it.
    TanpyouDaityouRec MakeDocument(int side)
    {
        TanpyouDaityouRec row;
        row.key = 4242;
        CopySjisField(row.fileName, "0A1B2C3D4E5F6");
        TanpyouJouhouRec h;
        h.tanpyouCode = row.key;
        CopySjisField(h.fileName, "0A1B2C3D4E5F6");
        CopySjisField(h.kenmei, Utf8ToCp932("倉庫照明改修").value());
        h.side = side;
        EXPECT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
        return row;
    }

    TestPrinterSpec spec;
};

TEST_F(TanpyouKanriViewTest, StartsInManagerModeWithItsMenu)
{
    auto view = MakeView();
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_EQ(Kanri(*view)->Count("Show 1"), 1);
    EXPECT_FALSE(Kanri(*view)->isHidden());
    EXPECT_TRUE(Goukei(*view)->isHidden());
    const std::vector<MenuEntry> menu = view->MenuSpec();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(Val(menu[0].id), 900);
    EXPECT_EQ(Val(menu[0].text), QStringLiteral("単発帳票管理の終了"));
    // The manager pane covers the view.
    EXPECT_EQ(Kanri(*view)->geometry(), view->rect());
}

TEST_F(TanpyouKanriViewTest, CommandsAndNotificationsSwitchModesOnlyFromTheirMode)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(0);
    struct Step {
        const char* what;
        int command;   // 0: the notification below
        int notify;
        int mode;      // the mode after it
    };
    const Step steps[] = {
        {"print outside input", 32898, 0, 1},
        {"end input outside input", 32896, 0, 1},
        {"end totals outside totals", 32935, 0, 1},
        {"end print outside print", 32897, 0, 1},
        {"preview outside print", 0, kTanpyouNotifyPreview, 1},
        {"preview end outside preview", 0, kTanpyouNotifyPreviewEnd, 1},
        {"totals", 32920, 0, 2},
        {"totals again", 32920, 0, 2},
        {"end totals", 32935, 0, 1},
        {"open", 0, kTanpyouNotifyOpen, 3},
        {"totals outside the manager", 32920, 0, 3},
        {"print", 32898, 0, 4},
        {"print end of the print window", 0, kTanpyouNotifyPrintEnd, 3},
        {"print", 32898, 0, 4},
        {"end print", 32897, 0, 3},
        {"end input", 32896, 0, 1},
    };
    for (const Step& s : steps) {
        if (s.command) {
            EXPECT_TRUE(view->OnCommand(s.command)) << s.what;
        } else if (s.notify == kTanpyouNotifyOpen) {
            Open(*view, row);
        } else if (s.notify) {
            InsatsuShijiRec request;
            TanpyouNotify n = N(s.notify);
            n.request = &request;
            EXPECT_EQ(view->OnNotify(n), 1) << s.what;
        }
        EXPECT_EQ(view->Mode(), Val(s.mode)) << s.what;
    }
    // Each switch showed the new window and hid the old one; the input sheet saved on leaving.
    EXPECT_EQ(Nyuuryoku(*view)->Count("ShowDocument 1 row 4242"), 1);
    EXPECT_EQ(Nyuuryoku(*view)->Count("ShowDocument 1"), 2);  // back from print mode, no row
    EXPECT_EQ(Nyuuryoku(*view)->Count("ShowDocument 0"), 3);
    EXPECT_EQ(Nyuuryoku(*view)->Count("SetSide 0"), 1);
    EXPECT_EQ(Shuukei(*view)->Count("Show 1"), 1);
    EXPECT_EQ(Shuukei(*view)->Count("Show 0"), 1);
    EXPECT_EQ(Insatsu(*view)->Count("Show 1 4242 0"), 2);
    EXPECT_TRUE(Insatsu(*view)->isHidden());
    EXPECT_FALSE(Kanri(*view)->isHidden());
    // The header read on opening reached the totals bar.
    EXPECT_EQ(Goukei(*view)->Count("SetHeader 4242"), 1);
}

TEST_F(TanpyouKanriViewTest, CommandsReachTheModesWindowFirstAndEnableByMode)
{
    auto view = MakeView();
    struct Enabled {
        int id;
        bool inMode[5];
    };
    const Enabled table[] = {
        {32896, {false, false, true, false, false}},
        {32898, {false, false, true, false, false}},
        {32897, {false, false, false, true, false}},
        {32899, {false, false, false, true, false}},
        {32920, {true, false, false, false, false}},
        {32935, {false, true, false, false, false}},
        {32785, {false, false, false, false, false}},
        {32611, {true, true, true, true, true}},
        {57606, {true, true, true, true, true}},
    };
    const auto check = [&](int mode) {
        for (const Enabled& e : table)
            EXPECT_EQ(view->IsCommandEnabled(e.id), Val(e.inMode[mode - 1])) << e.id << " in mode " << mode;
    };
    check(1);
    view->OnCommand(32920);
    check(2);
    view->OnCommand(32935);
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    check(3);
    view->OnCommand(32898);
    check(4);
    view->OnCommand(32897);

    // In input mode the sheet is asked first: a command it handles never reaches the view.
    HandlingNyuuryoku* sheet = Nyuuryoku(*view);
    sheet->handles = {32896};
    EXPECT_TRUE(view->OnCommand(32896));
    EXPECT_EQ(sheet->Count("HandleCommand 32896"), 1);
    EXPECT_EQ(view->Mode(), 3);
    sheet->handles.clear();
    sheet->disables = {32898};
    EXPECT_FALSE(view->IsCommandEnabled(32898));
    sheet->disables.clear();
    // Enter movements go to the options and are applied by the sheet.
    EXPECT_TRUE(view->OnCommand(32624));
    EXPECT_EQ(sheet->Count("ApplyEnterMove"), 1);
    EXPECT_EQ(view->CommandCheckState(32624), 1);
    // The input aids toggle with their check marks.
    const int before = view->CommandCheckState(32612);
    EXPECT_TRUE(view->OnCommand(32612));
    EXPECT_NE(view->CommandCheckState(32612), before);
    view->OnCommand(32612);
    // Form text size: the marks follow.
    view->OnCommand(32989);
    EXPECT_EQ(view->CommandCheckState(32989), 1);
    EXPECT_EQ(view->CommandCheckState(32988), 0);
    view->OnCommand(32988);
    EXPECT_EQ(view->CommandCheckState(32988), 1);
    // 57603 is swallowed.
    EXPECT_TRUE(view->OnCommand(57603));
    // The sheet saw none of the commands the view kept for itself while in another mode.
    view->OnCommand(32896);
    sheet->calls.clear();
    view->OnCommand(32920);
    EXPECT_EQ(view->Mode(), 2);
    EXPECT_EQ(sheet->Count("HandleCommand 32920"), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouKanriViewTest, RelaysBetweenTheWindows)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(1);
    Open(*view, row, 1);
    EXPECT_EQ(Val(Nyuuryoku(*view)->side), 1);
    StandInTanpyouGoukeiBar* bar = Goukei(*view);
    TanpyouNotify totals = N(kTanpyouNotifyTotals);
    totals.amounts[0] = 120000;
    totals.amounts[1] = 80000;
    view->OnNotify(totals);
    EXPECT_EQ(bar->Count("SetTotals 120000 80000"), 1);
    TanpyouNotify written = N(kTanpyouNotifyRowWritten);
    written.row = &row;
    view->OnNotify(written);
    EXPECT_EQ(Kanri(*view)->Count("UpdateCurrentSlip 4242"), 1);
    // A job name edited for this document marks its header changed; another key does nothing.
    TanpyouNotify name = N(kTanpyouNotifyJobName);
    name.key = 99;
    view->OnNotify(name);
    EXPECT_EQ(Nyuuryoku(*view)->Count("MarkHeaderChanged"), 0);
    name.key = 4242;
    view->OnNotify(name);
    EXPECT_EQ(Nyuuryoku(*view)->Count("MarkHeaderChanged"), 1);
    EXPECT_EQ(bar->Count("SetTitle 4242"), 1);
    // An unknown code is not handled.
    EXPECT_EQ(view->OnNotify(N(20999)), 0);

    // Leaving print mode takes the print window's company and its restored job name.
    view->OnCommand(32898);
    Insatsu(*view)->jisha = 1;
    Insatsu(*view)->jobNameChanged = true;
    view->OnCommand(32897);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_EQ(Val(Nyuuryoku(*view)->jisha), 1);
    EXPECT_EQ(Nyuuryoku(*view)->Count("MarkHeaderChanged"), 2);
    EXPECT_EQ(bar->Count("SetTitle 4242"), 2);
    // The print window shows the sheet's company next time.
    view->OnCommand(32898);
    EXPECT_EQ(Insatsu(*view)->Count("Show 1 4242 1"), 1);
}

TEST_F(TanpyouKanriViewTest, LayoutEditorTakesThePrintWindowsPlaceAndGivesItBack)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    view->OnCommand(32898);
    ASSERT_EQ(view->Mode(), 4);
    QSignalSpy menus(view.get(), &WorkAreaView::menuChanged);
    ASSERT_TRUE(view->IsCommandEnabled(32899));
    view->OnCommand(32899);
    CLayoutHenshuuWnd* editor = view->LayoutEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), view->rect().adjusted(0, 0, -2, -2));
    EXPECT_TRUE(Insatsu(*view)->isHidden());
    EXPECT_TRUE(Goukei(*view)->isHidden());
    EXPECT_GE(menus.count(), 1);
    // Menu 198 while it is shown: レイアウト終了 on, the print mode's own commands off.
    const std::vector<MenuEntry> menu = view->MenuSpec();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().id, 32785);
    EXPECT_TRUE(view->IsCommandEnabled(32785));
    EXPECT_FALSE(view->IsCommandEnabled(32897));
    EXPECT_FALSE(view->IsCommandEnabled(32899));

    view->OnCommand(32785);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Insatsu(*view)->isHidden());
    EXPECT_EQ(Insatsu(*view)->Count("SetMainMenu"), 1);
    EXPECT_FALSE(Goukei(*view)->isHidden());
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_FALSE(view->IsCommandEnabled(32785));
    // Over the preview the same, and the preview comes back with the print mode's menu.
    InsatsuShijiRec request{};
    request.form = 7;
    request.paper = kPaperA4;
    TanpyouNotify preview = N(kTanpyouNotifyPreview);
    preview.request = &request;
    view->OnNotify(preview);
    ASSERT_EQ(view->Mode(), 5);
    view->OnCommand(32899);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(view->Preview()->isHidden());
    EXPECT_EQ(view->MenuSpec().front().id, 32785);
    view->OnCommand(32785);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(view->Preview()->isHidden());
    EXPECT_EQ(view->Mode(), 5);
    EXPECT_NE(view->MenuSpec().front().id, 32785);
    EXPECT_TRUE(view->IsCommandEnabled(32897));
    view->OnNotify(N(kTanpyouNotifyPreviewEnd));
    ASSERT_EQ(view->Mode(), 4);
    // Opened again, the same editor; leaving print mode closes it on the way.
    view->OnCommand(32899);
    EXPECT_EQ(view->LayoutEditor(), editor);
    view->OnCommand(32785);
    view->OnCommand(32899);
    view->OnCommand(32785);
    view->OnCommand(32897);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(messages.Messages().empty());
}

// レイアウト終了, or 印刷終了, after the changed layout's save was refused: キャンセル on the question
// keeps the editor over the print window with the change; once the disk takes it, 保存実行
// stores it and the print window comes back.
TEST_F(TanpyouKanriViewTest, LeavingTheEditorAfterAFailedSaveCanStayOnTheChangedLayout)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    view->OnCommand(32898);
    view->OnCommand(32899);
    CLayoutHenshuuWnd* editor = view->LayoutEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Canvas()->SelectLayout(32642), 1);
    editor->Canvas()->SetChanged();
    RefuseFileOp(FileOp::Write, ENOSPC);
    view->OnCommand(CLayoutCanvas::kCmdSave);
    ASSERT_EQ(messages.Messages().size(), 1u);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 3); });
        view->OnCommand(32785);
        dialogs.Answer([](QDialog& d) { Press(d, 3); });
        view->OnCommand(32897);
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(Insatsu(*view)->isHidden());
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_EQ(view->MenuSpec().front().id, 32785);
    EXPECT_TRUE(editor->Canvas()->IsChanged());

    ClearFileFaults();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        view->OnCommand(32785);
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Insatsu(*view)->isHidden());
    EXPECT_EQ(view->Mode(), 4);
    std::filesystem::path file;
    ASSERT_TRUE(MakeKagamiLayoutPath(file, 1, kPaperB5));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(TanpyouKanriViewTest, LayoutEditorThatCannotBeMadeSaysSoAndTheModeStays)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    view->OnCommand(32898);
    // No room for the editor.
    view->resize(2, 2);
    view->OnCommand(32899);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "レイアウトエディタを作成できません！");
    EXPECT_EQ(Val(messages.Messages()[0].caption), "ミトセエラー");
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_EQ(view->LayoutEditor(), nullptr);
    EXPECT_FALSE(Insatsu(*view)->isHidden());
}

TEST_F(TanpyouKanriViewTest, TotalsBarFollowsTheWidthRules)
{
    struct Case {
        int width;
        bool barInPrint;
        int printTop;
        int previewTop;
    };
    const int h = 28;  // the stand-in bar's height
    const Case cases[] = {
        {1000, true, h, h},
        {646, true, h, h},
        {645, true, 0, h},
        {644, false, 0, h},
        {641, false, 0, h},
        {640, false, 0, 0},
        {600, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto view = MakeView(c.width);
        const TanpyouDaityouRec row = MakeDocument(0);
        Open(*view, row);
        EXPECT_FALSE(Goukei(*view)->isHidden()) << c.width;
        EXPECT_EQ(Goukei(*view)->geometry(), QRect(0, 0, c.width, h));
        EXPECT_EQ(Nyuuryoku(*view)->geometry(), QRect(0, h, c.width, 600 - h));
        view->OnCommand(32898);
        EXPECT_EQ(!Goukei(*view)->isHidden(), Val(c.barInPrint)) << c.width;
        EXPECT_EQ(Insatsu(*view)->geometry(), QRect(0, c.printTop, c.width - 1, 600 - c.printTop - 1)) << c.width;
        EXPECT_EQ(view->Preview()->geometry().top(), Val(c.previewTop)) << c.width;
        view->OnCommand(32897);
        EXPECT_FALSE(Goukei(*view)->isHidden()) << c.width;
        view->OnCommand(32896);
        EXPECT_TRUE(Goukei(*view)->isHidden()) << c.width;
    }
}

TEST_F(TanpyouKanriViewTest, PrintRequestRunsTheRangeDialogThenTheJob)
{
    auto view = MakeView();
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    view->OnCommand(32898);
    InsatsuShijiRec request;
    request.form = 7;  // the cover page: one page
    request.paper = kPaperA4;
    request.orientation = kOrientPortrait;
    request.copies = 1;
    TanpyouNotify n = N(kTanpyouNotifyPrint);
    n.request = &request;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        view->OnNotify(n);
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "out.pdf"));
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        view->OnNotify(n);
    }
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    EXPECT_EQ(view->Printing().PageCount(), 1);
    EXPECT_EQ(view->Mode(), 4);
    // A form without pages prints nothing.
    std::filesystem::remove(dataFolder() / "out.pdf");
    request.form = 5;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        view->OnNotify(n);
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "out.pdf"));

    // The preview of the request, and back.
    request.form = 7;
    TanpyouNotify preview = N(kTanpyouNotifyPreview);
    preview.request = &request;
    view->OnNotify(preview);
    EXPECT_EQ(view->Mode(), 5);
    EXPECT_FALSE(view->Preview()->isHidden());
    EXPECT_EQ(view->Preview()->PageCount(), 1u);
    Grab(*view, "tanpyou_mode5");
    view->OnNotify(N(kTanpyouNotifyPreviewEnd));
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_TRUE(view->Preview()->isHidden());
    // The print-mode end from the preview goes back to input.
    view->OnNotify(preview);
    view->OnCommand(32897);
    EXPECT_EQ(view->Mode(), 3);
}

TEST_F(TanpyouKanriViewTest, GrabsOfEveryModeAndTheTitleOfEach)
{
    auto view = MakeView(1000);
    QSignalSpy titles(view.get(), &WorkAreaView::titleChanged);
    EXPECT_EQ(view->TitlePart(), QString());  // the work area's own name
    Grab(*view, "tanpyou_mode1");
    view->OnCommand(32920);
    EXPECT_EQ(view->TitlePart(), QStringLiteral("単票集計"));
    Grab(*view, "tanpyou_mode2");
    view->OnCommand(32935);
    const TanpyouDaityouRec row = MakeDocument(0);
    Open(*view, row);
    EXPECT_EQ(view->TitlePart(), QStringLiteral("単票入力"));
    Grab(*view, "tanpyou_mode3");
    view->OnCommand(32898);
    EXPECT_EQ(view->TitlePart(), QStringLiteral("単票印刷"));
    Grab(*view, "tanpyou_mode4");
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_EQ(titles.count(), 4);
}

}  // namespace
