#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cad/CadKankyou.h"
#include "common/KoujiFile.h"
#include "common/ui/MainWindowHeight.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/SekisanJob.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"
#include "estimate/ui/RealSekisanView.h"
#include "support/KoujiFixture.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

// Records what the pane asks of the main window.
struct RecordingWindowHeight : IMainWindowHeight {
    void ShrinkHeight(int pixels) override { shrunkBy = pixels; }
    // Only counts the call; shrunkBy keeps the last amount asked for, so a test can still read it
    // after the restore.
    void RestoreHeight() override { ++restored; }
    bool IsShrunk() const override { return shrunkBy > 0; }
    int shrunkBy = 0;
    int restored = 0;
};

// A test calls Make first, which builds the pane over the fixture's job and composition, then
// Show(501) to open the one item there. The CAD settings and the family have to be set before
// Show, and the CAD settings even before Make.
class KoujiKoumokuPaneTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        InstallMainWindowHeight(&window);
        TheCadKankyou().Reset();
    }
    void TearDown() override
    {
        // The pane goes first, by hand: its callback writes to sent, and sent and window are
        // declared after pane, so by member order alone they would be destroyed while the pane
        // still existed.
        pane.reset();
        InstallMainWindowHeight(nullptr);
        TheCadKankyou().Reset();
        EstimateTest::TearDown();
    }
    // A CAD folder holding the CAD program, found as at start-up.
    std::filesystem::path FindCad()
    {
        const auto cad = dataFolder() / "cad";
        std::filesystem::create_directories(cad);
        // Any content will do: the one-byte file named main counts as the program, and deleting it
        // later is how a test makes the program disappear.
        std::ofstream(cad / "main") << "x";
        // The path is stored in code page 932, the encoding of the settings file, so it is
        // converted from UTF-8 before writing.
        EXPECT_TRUE(WriteFileAtomic(dataFolder() / "CAD環境.inf", *Utf8ToCp932(cad.string())));
        TheCadKankyou().Load();
        EXPECT_TRUE(TheCadKankyou().Found());
        return cad;
    }
    // May be called several times in one test. Each call builds a fresh pane for the job's method;
    // sent is not emptied, so a test that compares it clears it first.
    void Make(int method)
    {
        MakeJob(0, method);
        job.Header() = header;
        shared.job = &job;
        kousei.SetJob(job.FileName(), 0);
        KoujiKouseiRec rec = NewKouseiRow(kKoujiKouseiKoumoku, 501, Sjis("幹線設備"));
        CopySjisField(rec.number, "1-2");
        // Amounts are held in ten-thousandths of a yen: 12345670000 shows as 1,234,567 and
        // 9876540000 as 987,654. The result pair gets 10000, shown as 1, so a test can tell which
        // pair the pane displays.
        rec.bugakeMitsumori = 12345670000;
        rec.bugakeJikkou = 9876540000;
        rec.resultMitsumori = 10000;
        kousei.SetRow(2, rec);
        pane = std::make_unique<CKoujiKoumokuPane>(
            nullptr, shared,
            [this](const SekisanNotify& n) {
                sent.push_back(n.code);
                // Stands in for the view: the repetition is stored in the composition here, which
                // is where the dialog test reads it back from.
                if (n.code == kNotifyKurikaeshi && n.kurikaeshi)
                    kousei.SetKurikaeshi(static_cast<std::int32_t>(n.key), *n.kurikaeshi);
                return std::int64_t{1};
            },
            [this](std::int32_t key) { return kousei.SelectKoumoku(key); }, CKoujiKoumokuPane::Sheets::StandIns);
        pane->resize(1000, 560);
    }
    std::vector<std::string>& Calls(KoumokuState state) { return pane->StandIn(state)->calls; }

    SekisanJob job;
    SekisanShared shared;
    KoujiKousei kousei;
    std::unique_ptr<CKoujiKoumokuPane> pane;
    std::vector<int> sent;
    RecordingWindowHeight window;
};

TEST_F(KoujiKoumokuPaneTest, TogglesSaveTheJobFirstAndSwitchSheets)
{
    Make(0);
    EXPECT_EQ(pane->StandIn(KoumokuState::kTantaiSekisan), nullptr);  // unit sheets only in unit jobs
    pane->Show(501);
    EXPECT_EQ(pane->State(), KoumokuState::kBugakeSekisan);
    EXPECT_EQ(pane->Caption(), QStringLiteral("工事項目 [1-2 幹線設備] - 歩掛計算 [見積作業中]"));
    EXPECT_EQ(pane->TotalText(0), QStringLiteral("1,234,567"));
    EXPECT_EQ(pane->TotalText(1), QStringLiteral("987,654"));
    // Show leaves the result sheet in front, yet the take-off sheet behind it has been loaded for
    // item 501 too.
    const std::vector<std::string>& takeOff = Calls(KoumokuState::kBugakeHiroi);
    EXPECT_NE(std::find(takeOff.begin(), takeOff.end(), "Load 501 1"), takeOff.end());

    // Each command is a toggle: it opens its sheet from any other one, and returns to the result
    // sheet when its own is already showing. So expenses pressed on the take-off sheet goes
    // straight across, and materials pressed twice ends on the result.
    const struct {
        int command;
        KoumokuState state;
    } steps[] = {{kZairyou, KoumokuState::kBugakeHiroi},   {kKeihi, KoumokuState::kBugakeKeihi},
                 {kZairyou, KoumokuState::kBugakeHiroi},   {kZairyou, KoumokuState::kBugakeSekisan},
                 {kKeihi, KoumokuState::kBugakeKeihi},     {kKeihi, KoumokuState::kBugakeSekisan}};
    for (const auto& s : steps) {
        sent.clear();
        pane->HandleCommand(s.command);
        EXPECT_EQ(sent, std::vector<int>{kNotifySaveAll});
        EXPECT_EQ(pane->State(), s.state);
    }
    pane->HandleCommand(kZairyou);
    EXPECT_EQ(pane->Button(kZairyou)->Caption(), QStringLiteral("材料入力終了"));
    EXPECT_EQ(pane->Button(kZairyou)->TooltipId(), 6420);
    EXPECT_TRUE(pane->Button(kCopy)->isVisible());
    EXPECT_FALSE(pane->Button(kSekisan)->isVisible());

    // Back to the composition: the job is saved first.
    sent.clear();
    pane->HandleCommand(kModoru);
    // The order matters: the save has to be reported before the mode change that leaves the item.
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(sent, (std::vector<int>{kNotifySaveAll, kNotifySetMode}));

    QCoreApplication::processEvents();
    const QString path = QCoreApplication::applicationDirPath() + "/grab_KoujiKoumokuPane.png";
    // Writes a picture beside the test program for looking at; only the saving is checked, not the
    // image.
    EXPECT_TRUE(pane->grab().save(path));
}

// A family change keeps the kind of sheet and swaps the set: unit take-off becomes labour-rated
// take-off, and the total moves from the result pair (1) to the labour-rated pair (1,234,567).
TEST_F(KoujiKoumokuPaneTest, UnitJobsFollowTheFamily)
{
    Make(1);
    pane->SetFamily(1);
    pane->Show(501);
    EXPECT_EQ(pane->State(), KoumokuState::kTantaiSekisan);
    EXPECT_EQ(pane->TotalText(0), QStringLiteral("1"));  // the unit pair
    pane->HandleCommand(kZairyou);
    EXPECT_EQ(pane->State(), KoumokuState::kTantaiHiroi);
    pane->OnFamilyChanged(0);
    EXPECT_EQ(pane->State(), KoumokuState::kBugakeHiroi);
    EXPECT_EQ(pane->TotalText(0), QStringLiteral("1,234,567"));
    EXPECT_EQ(pane->Caption(), QStringLiteral("工事項目 [1-2 幹線設備] - 歩掛計算 [見積作業中]"));
}

TEST_F(KoujiKoumokuPaneTest, CompositeSheetsThatCannotOpenKeepTheState)
{
    Make(2);
    pane->SetFamily(2);
    pane->Show(501);
    EXPECT_EQ(pane->State(), KoumokuState::kFukugouSekisan);
    EXPECT_EQ(pane->Caption(), QStringLiteral("工事項目 [1-2 幹線設備] -  [見積作業中]"));
    EXPECT_EQ(pane->Button(kTankaChousei), nullptr);
    // The refusal concerns this one sheet: the pane stays on the result, and the expense sheet can
    // still be opened from there.
    pane->StandIn(KoumokuState::kFukugouHiroi)->opens = false;
    pane->HandleCommand(kZairyou);
    EXPECT_EQ(pane->State(), KoumokuState::kFukugouSekisan);
    pane->HandleCommand(kKeihi);
    EXPECT_EQ(pane->State(), KoumokuState::kFukugouKeihi);
}

TEST_F(KoujiKoumokuPaneTest, OptionsAreWrittenOnLeavingAndEditsLockTheButtons)
{
    Make(0);
    pane->Show(501);
    EXPECT_EQ(Val(pane->Option().tankaRounding), 0);  // no record: all zero
    pane->HandleCommand(31131);
    EXPECT_EQ(Calls(KoumokuState::kBugakeSekisan).back(), "OnTankaRounding 1");
    // The command changes the option in the pane and tells the sheet; saving the item is what the
    // test relies on to bring it to the file, read back here independently.
    pane->SaveItem();
    KoujiKoumokuOptionRec stored = ReadKoumokuOption(job.FileName(), 0, 501);
    EXPECT_EQ(Val(stored.tankaRounding), 1);
    EXPECT_EQ(Val(stored.suuryouRounding), 0);

    pane->HandleCommand(kKeihi);  // state 3
    // 0 means a cell is being edited and locks the buttons; 1 ends the edit and lets each button
    // return to what its sheet permits.
    pane->OnEditState(0);
    EXPECT_FALSE(pane->Button(kSort)->isEnabled());
    pane->OnEditState(1);
    EXPECT_TRUE(pane->Button(kSort)->isEnabled());
    EXPECT_FALSE(pane->Button(kCopy)->isEnabled());  // never on an expense sheet

    // The reduced screen is given back when the pane is left.
    pane->HandleCommand(kShukushou);
    EXPECT_TRUE(pane->Reduced());
    EXPECT_EQ(window.shrunkBy, 120);
    EXPECT_EQ(pane->height(), 560 - 120);
    EXPECT_EQ(pane->Button(kShukushou)->Caption(), QStringLiteral("画面拡大"));
    pane->hide();
    EXPECT_FALSE(pane->Reduced());
    EXPECT_EQ(window.restored, 1);
    EXPECT_EQ(pane->height(), 560);
}

// The 設定 menu of an open item marks its rounding switches and the screen size, as the frame
// asks the work area when the menu opens; each entry's command moves the mark.
TEST_F(KoujiKoumokuPaneTest, RoundingAndScreenSizeEntriesCarryTheirCheckMarks)
{
    const std::int64_t key = MakeJob(0, 0);
    ASSERT_TRUE(fixture::WriteKousei("JOB0000000001", 0, {fixture::Koumoku(101, "1", "幹線設備", 1)}));
    auto view = OpenRealSekisanView(key, messages);
    EXPECT_EQ(view->CommandCheckState(31110), -1);  // no item shown: no marks of the item's
    SekisanNotify open = MakeNotify(kKouseiPane, kNotifyOpenItem);
    open.key = 101;
    view->OnNotify(open);
    ASSERT_EQ(view->Mode(), 2);

    // One digit per command, in three either-or pairs: two rounding switches, then reduced and
    // full screen. In each pair exactly one digit is 1, so 010101 is both roundings off and full
    // screen, and 31110 turns only the first pair, giving 100101.
    auto marks = [&] {
        std::string m;
        for (int id : {31110, 31111, 31131, 31132, 31140, 31141}) m += std::to_string(view->CommandCheckState(id));
        return m;
    };
    EXPECT_EQ(marks(), "010101");  // no record yet: no rounding, full screen
    const struct {
        int command;
        const char* marks;
    } steps[] = {{31110, "100101"}, {31131, "101001"}, {31111, "011001"}, {31140, "011010"}, {31141, "011001"}, {31132, "010101"}};
    for (const auto& s : steps) {
        EXPECT_TRUE(view->OnCommand(s.command));
        EXPECT_EQ(marks(), s.marks) << s.command;
    }
    // The entry of the size shown is greyed.
    EXPECT_FALSE(view->IsCommandEnabled(31141));
    EXPECT_TRUE(view->IsCommandEnabled(31140));
}

TEST_F(KoujiKoumokuPaneTest, CadButtonExistsOnlyWithTheCadFoundAndFollowsTheState)
{
    // Not found at start-up: no button.
    Make(0);
    EXPECT_EQ(pane->Button(kCad), nullptr);

    const std::filesystem::path cad = FindCad();
    const struct {
        int method, family;
        KoumokuState state;
        bool enabled;
    } cases[] = {{0, 0, KoumokuState::kBugakeHiroi, true},  {1, 0, KoumokuState::kBugakeHiroi, false},
                 {1, 1, KoumokuState::kTantaiHiroi, true},  {2, 0, KoumokuState::kBugakeHiroi, false},
                 {2, 2, KoumokuState::kFukugouHiroi, true}};
    // The button is enabled on the take-off sheet only where the family equals the job's method:
    // 0/0, 1/1 and 2/2, but not the labour-rated sheet of a unit or composite job. The pane is
    // rebuilt for each case because the method is fixed when it is made.
    for (const auto& c : cases) {
        Make(c.method);
        pane->SetFamily(c.family);
        pane->Show(501);
        pane->HandleCommand(kZairyou);
        ASSERT_EQ(pane->State(), c.state) << c.method;
        ASSERT_NE(pane->Button(kCad), nullptr);
        EXPECT_EQ(pane->Button(kCad)->isEnabled(), c.enabled) << c.method << " " << static_cast<int>(c.state);
    }

    // The CAD program gone since start-up: the button stays but is disabled on the next showing.
    Make(0);
    pane->Show(501);
    pane->HandleCommand(kZairyou);
    EXPECT_TRUE(pane->Button(kCad)->isEnabled());
    std::filesystem::remove(cad / "main");
    // Two presses leave the take-off sheet and come back to it, which makes the pane look for the
    // program again.
    pane->HandleCommand(kZairyou);
    pane->HandleCommand(kZairyou);
    ASSERT_EQ(pane->State(), KoumokuState::kBugakeHiroi);
    EXPECT_FALSE(pane->Button(kCad)->isEnabled());
}

TEST_F(KoujiKoumokuPaneTest, RepetitionGoesThroughDialog202)
{
    Make(0);
    pane->Show(501);
    ScriptedDialogs dialogs;
    // The answer is queued before the command, since the command runs the dialog and returns only
    // once it is closed.
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("工事繰返しの設定"));
        EXPECT_TRUE(Child<QRadioButton>(&d, 1144)->isChecked());  // count 0: 不要
        EXPECT_EQ(Child<QLineEdit>(&d, 1140)->text(), QStringLiteral("上記合計の繰返し"));
        Child<QRadioButton>(&d, 1143)->setChecked(true);
        Child<CSpreadSheet>(&d, 1543)->SetCellValue(1, 1, 12);
        SetText(d, 1142, QStringLiteral("式"));
        Press(d, 1);
    });
    pane->HandleCommand(kKurikaeshi);
    EXPECT_EQ(Val(kousei.Row(2).kurikaeshi.count), 12);
    EXPECT_EQ(SjisFieldText(kousei.Row(2).kurikaeshi.unit), Sjis("式"));
    // The count is stored at once, but the result sheet is told later from the event loop, so the
    // test waits up to a second for the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Calls(KoumokuState::kBugakeSekisan).back() == "ApplyKurikaeshi"; }, 1000));

    // A cancelled dialog leaves the stored count at 12.
    dialogs.Answer(QDialog::Rejected);
    pane->HandleCommand(kKurikaeshi);
    EXPECT_EQ(Val(kousei.Row(2).kurikaeshi.count), 12);
}

TEST(KoujiKurikaeshiDlgTest, PlacementLimitsAndCancel)
{
    const QRect client(100, 100, 800, 600);  // right edge 900, bottom 700
    const QSize size(300, 120);
    EXPECT_EQ(CKoujiKurikaeshiDlg::PlacedPosition({200, 200}, size, client), QPoint(200, 200));
    // Too far right, the dialog is moved to 900 - 300 - 1 = 599; too low, to 700 - 120 - 3 = 577.
    // The other coordinate is left alone.
    EXPECT_EQ(CKoujiKurikaeshiDlg::PlacedPosition({700, 200}, size, client), QPoint(599, 200));
    EXPECT_EQ(CKoujiKurikaeshiDlg::PlacedPosition({200, 650}, size, client), QPoint(200, 577));

    CKoujiKurikaeshiDlg dlg;
    dlg.count = 5;
    dlg.name = "abc";
    dlg.show();
    // Above 32767, negative, fractional and not a number: each is refused and the cell keeps its
    // 5. The limit itself, 32767, is accepted below.
    for (const char* bad : {"40000", "-1", "1.5", "x"}) {
        dlg.ApplyCalculatorResult(QString::fromUtf8(bad));
        EXPECT_EQ(dlg.CountCell()->GetCellValue(1, 1), QStringLiteral("5")) << bad;
    }
    dlg.ApplyCalculatorResult(QStringLiteral("32767"));
    EXPECT_EQ(dlg.CountCell()->GetCellValue(1, 1), QStringLiteral("32767"));
    dlg.reject();
    // The cell shows 32767 by now, but count and name change only through an accepted dialog, so a
    // caller reading them after a cancel sees the old values.
    EXPECT_EQ(dlg.count, 5);
    EXPECT_EQ(dlg.name, "abc");
    const QString path = QCoreApplication::applicationDirPath() + "/grab_KoujiKurikaeshiDlg.png";
    EXPECT_TRUE(dlg.grab().save(path));
}

}  // namespace
