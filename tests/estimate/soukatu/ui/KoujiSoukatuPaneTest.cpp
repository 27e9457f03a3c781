/*
 * Drives the summary pane through its command codes, buttons and typed cells, then checks grid
 * text, model rows, notices, messages and saved data. The fixture's Open builds a pane over one
 * fake item tree and a job; what the pane reports through its callback lands in `sent`, and job
 * totals are also written back to the job. Questions and dialogs are answered from queues, so an
 * answer has to be queued before the command that asks for it. Row numbers in the tests follow the
 * layout built from the tree: heading 1, items 2 and 3, direct cost total 4, grand total 5.
 * Inserted expenses, discounts, tax or repetition rows push the later ones down.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTableView>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/MaeukekinCtrl.h"
#include "common/ui/MaeukekinDlg.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "estimate/SoukatuFakes.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"
#include "estimate/face/EstimateIds.h"
#include "settings/KeihiFile.h"
#include "settings/KoujihiKeiFile.h"
#include "support/PackedValue.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"

using namespace EstimateIds;
using S = CSoukatuSekisanSheet;

namespace {

// Scale of the money values: four decimal places kept in an integer. 250000 * Y in a model row or
// notice appears in the grid as 250000.
constexpr std::int64_t Y = 10000;

// Holds everything the pane points into. Each test keeps its pane in a local unique_ptr, so the
// pane is gone before these members are destroyed.
class KoujiSoukatuPaneTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        InitKurikaeshi(options.kurikaeshi);
        InitMaeukekin(options.maeukekin);
        // One heading (first argument 2) with two items (first argument 1) whose keys are 101 and
        // 102. The last argument is the quantity, and the first amount pair is sale and cost for
        // calculation flag 0, the second pair for flag 1. Flag 0 gives a direct cost of 100000 x 2
        // + 50000 = 250000 against a cost of 80000 x 2 + 40000 = 200000; flag 1 gives 90000 x 2 +
        // 45000 = 225000. Changing a figure here changes the numbers expected in nearly every test
        // below.
        kousei.Add(2, 100, "1", "電気設備", 0, 0, 0, 0, 0, 0);
        kousei.Add(1, 101, "1-1", "幹線", 100000 * Y, 80000 * Y, 90000 * Y, 70000 * Y, 25000, 2);
        kousei.Add(1, 102, "1-2", "照明", 50000 * Y, 40000 * Y, 45000 * Y, 35000 * Y, 10000, 1);
    }
    // The pane with the stand-in expense sheet (rows put in by hand), or with the real one.
    std::unique_ptr<CKoujiSoukatuPane> Open(int side = 0, bool realKeihi = false)
    {
        // Side 0 produces the estimate pane and side 1 the invoice pane, as their titles show. The
        // header is then copied into the job, so tests that read saved data back have to go
        // through job.Header(), not the fixture's own header.
        MakeJob(side);
        job.Header() = header;
        shared.job = &job;
        shared.options = &options;
        // The callback records each notice before acting on it, and hands totals to the job as the
        // owner of the pane would. An empty KeihiSheetMaker makes the pane create its real expense
        // sheet; otherwise the lambda supplies one whose rows the test sets directly.
        auto pane = std::make_unique<CKoujiSoukatuPane>(nullptr, shared, &kousei, [this](const SekisanNotify& n) {
            sent.push_back(n);
            if (n.code == kNotifyJobTotals) job.SetJobTotals(n.amounts);
            return std::int64_t{1};
        }, realKeihi ? CKoujiSoukatuPane::KeihiSheetMaker() : [](QWidget* parent) -> ISoukatuKeihiSheet* {
            return new CSoukatuKeihiStandIn(parent);
        });
        pane->resize(1100, 520);
        pane->Load();
        pane->Show(0);
        // Visibility checks, cell rectangles and simulated clicks need a window that is really on
        // screen. EXPECT is used because a fatal ASSERT cannot be placed in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return pane;
    }
    static void Activate(CKoujiSoukatuPane& p, int col, int row)
    {
        // Setting the current column and row only chooses the target; the action that follows
        // makes that cell the active one, so the order matters.
        p.Sheet()->Grid()->SetCurrentCol(col);
        p.Sheet()->Grid()->SetCurrentRow(row);
        p.Sheet()->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    }
    static void SelectRows(CKoujiSoukatuPane& p, int a, int b)
    {
        CSpreadSheet* g = p.Sheet()->Grid();
        // Column -1 at both ends makes the block span whole rows, a to b. Both corners must be set
        // before ActionSelectBlock runs, and block mode is switched off again so later cell moves
        // are ordinary ones.
        g->SetCurrentCol(-1);
        g->SetCurrentRow(a);
        g->SetBlockEndCol(-1);
        g->SetBlockEndRow(b);
        g->SetBlockMode(true);
        g->RunAction(CSpreadSheet::ActionSelectBlock);
        g->SetBlockMode(false);
    }
    // A button that does not exist counts as not visible, so a false result cannot tell a missing
    // button from a hidden one. Enabled has no such check and needs an id that exists on the pane.
    static bool Visible(CKoujiSoukatuPane& p, int id) { return p.Button(id) && p.Button(id)->isVisible(); }
    static bool Enabled(CKoujiSoukatuPane& p, int id) { return p.Button(id)->isEnabled(); }
    // Reads the text shown in the grid, while Row reads the record in the model. Tests use both
    // because a rebuild has to keep the two in step.
    static QString Cell(CKoujiSoukatuPane& p, int col, int row) { return p.Sheet()->Grid()->GetCellValue(col, row); }
    const SoukatuGyouRec& Row(CKoujiSoukatuPane& p, int r) { return p.Sheet()->Model().Row(r); }
    int Count(int code) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const SekisanNotify& s : sent) n += s.code == code;
        return n;
    }

    SekisanJob job;
    SekisanOptions options;
    // Carries pointers to job and options, filled in by Open. Changes a dialog makes to the
    // options can therefore be checked on the fixture's own members.
    SekisanShared shared;
    FakeKousei kousei;
    std::vector<SekisanNotify> sent;
    RecordingMessageService messages;
};

}  // namespace

TEST_F(KoujiSoukatuPaneTest, ButtonsByModeAndSideAndTheGrid)
{
    auto pane = Open(0);
    EXPECT_EQ(pane->Button(S::kMaeuke), nullptr) << "an estimate has no 前金設定";
    EXPECT_EQ(pane->Title(), QStringLiteral("工事総括 - 歩掛計算 ［見積作業中］"));
    // The summary mode's buttons. 242 and 501 belong to the expense mode and appear only after the
    // toggle further down, which in turn hides 6303.
    for (int id : {6301, 6302, 500, 503, 513, 6303, 509, 519, 510, 511, 512, 6502}) EXPECT_TRUE(Visible(*pane, id)) << id;
    EXPECT_FALSE(Visible(*pane, 242));
    EXPECT_FALSE(Visible(*pane, 501));

    pane->HandleCommand(S::kSekisan);
    // The name cell joins a leading space, the item number and the name, so the expected text must
    // keep that space.
    EXPECT_EQ(Cell(*pane, 1, 2), QStringLiteral(" 1-1 幹線"));
    EXPECT_EQ(Cell(*pane, 2, 2), QStringLiteral("2"));
    EXPECT_EQ(Cell(*pane, 3, 2), QStringLiteral("式"));
    EXPECT_EQ(Cell(*pane, 4, 4), QStringLiteral("250000"));
    // (250000 - 200000) / 250000 = 20.0 percent.
    EXPECT_EQ(Cell(*pane, 7, 4), QStringLiteral("20.0")) << "profit rate of the direct cost";
    // 25000 x 2 + 10000 = 60000, shown divided by 10000 with three decimals.
    EXPECT_EQ(Cell(*pane, 8, 4), QStringLiteral("6.000"));
    // One calculation command must report the totals exactly once; a second notice would mean the
    // sheet was rebuilt twice.
    EXPECT_EQ(Count(kNotifyJobTotals), 1);
    EXPECT_EQ(pane->TotalText(0), QStringLiteral("250,000"));
    EXPECT_EQ(pane->TotalText(1), QStringLiteral("200,000"));
    pane->ChangeKeisanFlag(1);
    EXPECT_EQ(Cell(*pane, 4, 4), QStringLiteral("225000"));
    EXPECT_EQ(pane->Title(), QStringLiteral("工事総括 - 単体計算 ［見積作業中］"));
    // A composite job's own figures are the method pair too.
    pane->ChangeKeisanFlag(2);
    EXPECT_EQ(pane->Title(), QStringLiteral("工事総括 - 単体計算 ［見積作業中］"));
    pane->ChangeKeisanFlag(0);
    // Pending paint and layout events are handled first so the picture shows the state after the
    // last flag change. The file goes beside the test program, so that folder must be writable.
    QCoreApplication::processEvents();
    const QString path = QCoreApplication::applicationDirPath() + "/grab_KoujiSoukatuPane.png";
    EXPECT_TRUE(pane->grab().save(path));

    pane->HandleCommand(CKoujiSoukatuPane::kKeihiToggle);
    EXPECT_EQ(pane->Mode(), 2);
    EXPECT_EQ(pane->Button(6502)->Caption(), QStringLiteral("経費入力終了"));
    EXPECT_TRUE(Visible(*pane, 242));
    EXPECT_TRUE(Visible(*pane, 501));
    EXPECT_FALSE(Visible(*pane, 6303));
    EXPECT_TRUE(Visible(*pane, 500));
    pane->HandleCommand(CKoujiSoukatuPane::kKeihiToggle);
    EXPECT_EQ(pane->Mode(), 1);
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuKoumoku) << "the rows stay across the switch";

    auto invoice = Open(1);
    // Fatal on purpose: the next checks concern this button, which exists on the invoice side but
    // is null on the estimate side.
    ASSERT_NE(invoice->Button(S::kMaeuke), nullptr);
    EXPECT_TRUE(Visible(*invoice, S::kMaeuke));
    EXPECT_EQ(invoice->Title(), QStringLiteral("工事総括 - 歩掛計算 ［請求作業中］"));
}

TEST_F(KoujiSoukatuPaneTest, EditingLocksTheRowButtonsAndExpenseChangesRebuild)
{
    auto pane = Open(0);
    pane->HandleCommand(S::kSekisan);
    Activate(*pane, 1, 2);
    pane->Sheet()->Grid()->SetEditMode(true);
    ASSERT_TRUE(pane->Sheet()->Grid()->GetEditMode());
    // These commands work on rows and are locked while a cell is being edited; 519 and 513 stay
    // available. Leaving edit mode must unlock the whole set again.
    for (int id : {500, 503, 6303, 509, 510, 511, 512}) EXPECT_FALSE(Enabled(*pane, id)) << id;
    EXPECT_TRUE(Enabled(*pane, 519));
    EXPECT_TRUE(Enabled(*pane, 513));
    pane->Sheet()->Grid()->SetEditMode(false);
    for (int id : {500, 503, 6303, 509, 510, 511, 512}) EXPECT_TRUE(Enabled(*pane, id)) << id;

    // A cell that may not be edited refuses the edit at once.
    Activate(*pane, 5, 2);
    pane->Sheet()->Grid()->SetEditMode(true);
    EXPECT_FALSE(pane->Sheet()->Grid()->GetEditMode());
    EXPECT_TRUE(Enabled(*pane, 500));

    // A row put on the expense sheet rebuilds the summary.
    auto* keihi = dynamic_cast<CSoukatuKeihiStandIn*>(pane->KeihiSheet());
    ASSERT_NE(keihi, nullptr);
    FakeKeihi rows;
    // The record for sheet row 1 is at index 0 of the fake's list. Its amount of 10000 raises the
    // grand total from 250000 to 260000, and the new row takes place 5, directly below the direct
    // cost total.
    rows.Set(1, "運搬費", 1, 10000 * Y, 0, 0);
    keihi->SetRow(1, rows.rows[0]);
    EXPECT_EQ(Val(Row(*pane, 5).kind), kSoukatuKeihi);
    EXPECT_EQ(Cell(*pane, 1, 5), QStringLiteral("運搬費"));
    EXPECT_EQ(sent.back().code, kNotifyJobTotals);
    EXPECT_EQ(sent.back().amounts[0], 260000 * Y);
    // Saved with the summary, read back on loading.
    pane->Save();
    // A second sheet that shares nothing with the pane but the job header proves that the expense
    // row was stored and not merely kept in memory.
    CSoukatuKeihiStandIn other(nullptr);
    ASSERT_TRUE(other.Load(job.Header()));
    KeihiHiroiRec back;
    ASSERT_TRUE(other.GetRow(1, back));
    EXPECT_EQ(Val(back.master.amount), 10000 * Y);
}

TEST_F(KoujiSoukatuPaneTest, GoingToAnItem)
{
    auto pane = Open(0);
    pane->HandleCommand(S::kSekisan);
    // The row decides which item opens: column 4 of row 3 still leads to key 102.
    Activate(*pane, 4, 3);
    pane->HandleCommand(CKoujiSoukatuPane::kKoumoku);
    ASSERT_EQ(sent.back().code, kNotifyOpenItem);
    EXPECT_EQ(Val(sent.back().key), 102) << "even with no item open before";
    Activate(*pane, 1, 1);  // a heading
    const std::size_t before = sent.size();
    pane->HandleCommand(CKoujiSoukatuPane::kKoumoku);
    EXPECT_EQ(sent.size(), before) << "no item open, no item row: nothing";
    // With item 101 open, the same command on the heading row has something to return to, so it
    // asks for mode 2 instead of doing nothing. kKousei asks for mode 1.
    pane->Show(101);
    Activate(*pane, 1, 1);
    pane->HandleCommand(CKoujiSoukatuPane::kKoumoku);
    EXPECT_EQ(sent.back().code, kNotifySetMode);
    EXPECT_EQ(sent.back().value, 2);
    pane->HandleCommand(CKoujiSoukatuPane::kKousei);
    EXPECT_EQ(sent.back().value, 1);
}

TEST_F(KoujiSoukatuPaneTest, DiscountDialogPresetsByPosition)
{
    auto pane = Open(0);
    FakeKeihi rows;
    rows.Set(1, "運搬費", 1, 10000 * Y, 0, 0);
    auto* keihi = dynamic_cast<CSoukatuKeihiStandIn*>(pane->KeihiSheet());
    // No calculation command is given here: setting an expense row is enough to build the summary.
    keihi->SetRow(1, rows.rows[0]);  // rebuilt: items 1-3, 直接工事費計 4, 運搬費 5, 経費計 6, 合計 7
    ScriptedDialogs dialogs;
    struct Case {
        int row;
        QString name;
        bool k0, k1, k2;  // which type radios are enabled
    } cases[] = {
        {4, QStringLiteral("工事費値引き"), true, false, false},
        {6, QStringLiteral("経費値引き"), false, true, false},
        {8, QStringLiteral("値引き"), false, false, true},
    };
    for (const Case& c : cases) {
        // The answer runs while HandleCommand has the dialog open, within the same loop pass, so
        // capturing c by reference is fine. Rejecting keeps the layout unchanged, which the row
        // numbers of the following cases depend on.
        dialogs.Answer([&c](QDialog& d) {
            auto& dlg = dynamic_cast<CNebikiDlg&>(d);
            EXPECT_EQ(dlg.NameEdit()->text(), c.name);
            EXPECT_EQ(dlg.KindRadio(0)->isEnabled(), c.k0);
            EXPECT_EQ(dlg.KindRadio(1)->isEnabled(), c.k1);
            EXPECT_EQ(dlg.KindRadio(2)->isEnabled(), c.k2);
            d.reject();
        });
        Activate(*pane, 1, c.row);
        pane->HandleCommand(S::kNebiki);
    }
    // OK with an amount inserts the discount at the active row.
    dialogs.Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<CNebikiDlg&>(d);
        // The method is chosen before the amount is entered, then OnOK closes the dialog through
        // its own handler.
        dlg.MethodRadio(0)->click();
        dlg.AmountGrid()->SetCellValue(1, 1, QStringLiteral("5000"));
        dlg.OnOK();
    });
    Activate(*pane, 1, 4);
    pane->HandleCommand(S::kNebiki);
    // The discount takes row 4 and pushes the direct cost total to row 5, where 250000 - 5000 =
    // 245000.
    EXPECT_EQ(Val(Row(*pane, 4).kind), kSoukatuNebiki);
    EXPECT_EQ(RowInt32(Row(*pane, 4), kSoukatuNebikiType), kNebikiKoujihi);
    EXPECT_EQ(Val(Row(*pane, 5).amount[0]), 245000 * Y) << "the direct cost less the discount";
    // A cancelled dialog changes nothing.
    dialogs.Answer(QDialog::Rejected);
    // After the insertion the grand total stands at row 8, so row 9 is the first empty one and
    // must still be empty after the cancel.
    Activate(*pane, 1, 9);
    pane->HandleCommand(S::kNebiki);
    EXPECT_EQ(Val(Row(*pane, 9).kind), 0);
}

TEST_F(KoujiSoukatuPaneTest, TaxRepetitionAdvanceAndDirectCostDialogs)
{
    // The invoice side is needed because the advance payment command has no button on an estimate.
    auto pane = Open(1);
    pane->HandleCommand(S::kSekisan);  // items 1-3, 直接工事費計 4, 合計 5
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, 1075)->click();  // 要
        SetText(d, 1074, QStringLiteral("10"));
        Press(d, 1);
    });
    pane->HandleCommand(S::kZei);
    EXPECT_EQ(job.Header().zeiMode, kZeiYou);
    EXPECT_EQ(Val(Row(*pane, 5).kind), kSoukatuRitsu);
    // 10 percent of 250000 is 25000. The tax row enters at 5, above the grand total that stood
    // there.
    EXPECT_EQ(Val(Row(*pane, 5).amount[0]), 25000 * Y);
    EXPECT_TRUE(pane->Sheet()->Model().ZeiRateChanged());
    // Counts the notices saying that tax is now on. At least one is required, so repeated notices
    // from further rebuilds do not fail the test.
    int zeiNotes = 0;
    for (const SekisanNotify& n : sent) zeiNotes += n.code == kNotifyZeiMode && n.value == 1;
    EXPECT_GE(zeiNotes, 1);

    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, 1143)->click();  // 要
        SetText(d, 1140, QStringLiteral("上記の繰返し"));
        dynamic_cast<CKoujiKurikaeshiDlg&>(d).CountCell()->SetCellValue(1, 1, QStringLiteral("2"));
        Press(d, 1);
    });
    pane->HandleCommand(S::kKurikaeshi);
    EXPECT_EQ(options.kurikaeshi.on, 1);
    EXPECT_EQ(Val(options.kurikaeshi.count), 2);
    // The direct cost total keeps row 4 and the repetition row goes in at 5, moving the tax row
    // down. A count of 2 gives 250000 x 2 = 500000.
    EXPECT_EQ(Val(Row(*pane, 4).kind), kSoukatuGoukei);
    EXPECT_EQ(Val(Row(*pane, 5).kind), kSoukatuKurikaeshi);
    EXPECT_EQ(Val(Row(*pane, 5).amount[0]), 500000 * Y);

    dialogs.Answer([](QDialog& d) {
        dynamic_cast<CMaeukekinDlg&>(d).AmountControl()->SetAmount(30000 * Y);
        Press(d, 1);
    });
    pane->HandleCommand(S::kMaeuke);
    EXPECT_EQ(options.maeukekin.amount, 30000 * Y);
    // The row is searched for, since the rows added above it shift its place. Rows start at 1, so
    // 0 means not found, and the ASSERT must come before advance - 1 is used as a row.
    int advance = 0;
    for (int r = 1; r <= 12; ++r)
        if (Row(*pane, r).kind == kSoukatuMaeuke) advance = r;
    ASSERT_NE(advance, 0);
    EXPECT_EQ(Val(Row(*pane, advance - 1).kind), kSoukatuRitsu) << "after the tax row";

    dialogs.Answer([](QDialog& d) {
        Child<QRadioButton>(&d, 1589)->click();  // 無
        Press(d, 1);
    });
    pane->HandleCommand(S::kChokusetsu);
    EXPECT_EQ(pane->Sheet()->Model().GetChokusetsuKoujihiFlag(), 0);
    CKoujihiKeiFile file;
    ASSERT_TRUE(file.Open(0));
    // Starts at -1 so that the expected 0 can only have come from the file.
    std::int32_t stored = -1;
    EXPECT_EQ(file.Read(stored), 1);
    EXPECT_EQ(stored, 0);
    // A total row of type 0 is the direct cost total. With the flag off none may remain, while
    // total rows of other types are still allowed.
    for (int r = 1; r <= 12; ++r) EXPECT_FALSE(Row(*pane, r).kind == kSoukatuGoukei && RowInt32(Row(*pane, r), kSoukatuGoukeiType) == 0);
}

TEST_F(KoujiSoukatuPaneTest, DeleteAsksAndRestoreBringsTheRowsBack)
{
    auto pane = Open(0);
    pane->HandleCommand(S::kSekisan);
    // The question names the first and last row of the selected block, so the selection also fixes
    // the expected text.
    SelectRows(*pane, 2, 3);
    messages.QueueAnswer(IDNO);
    pane->HandleCommand(S::kDelete);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuKoumoku) << "No keeps the rows";

    // Finds the last used row, here 5. Deleting two rows moves the rest up by two and must leave
    // rows 4 and 5 empty, which is the range checked after the delete.
    int last = 0;
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (Val(Row(*pane, r).kind) != kSoukatuEmpty) last = r;
    ASSERT_GT(last, 3);
    SelectRows(*pane, 2, 3);
    messages.QueueAnswer(IDYES);
    pane->HandleCommand(S::kDelete);
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuGoukei);
    EXPECT_EQ(Cell(*pane, 1, 2), QStringLiteral("直接工事費計"));
    // The rows moved up: the ones left empty at the bottom show nothing, in the empty rows' colour.
    const SheetCells& cells = pane->Sheet()->Grid()->Cells();
    for (int r = last - 1; r <= last; ++r) {
        EXPECT_EQ(Val(Row(*pane, r).kind), kSoukatuEmpty) << r;
        for (int c = 1; c <= 9; ++c) {
            EXPECT_EQ(Cell(*pane, c, r), QString()) << c << "," << r;
            EXPECT_EQ(cells.Format(c, r).fore, 0u) << c << "," << r;
        }
    }
    pane->HandleCommand(S::kRestore);
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuKoumoku);
    EXPECT_EQ(Cell(*pane, 1, 3), QStringLiteral(" 1-2 照明"));
    // The total has to return to 250000 along with the two items it sums.
    EXPECT_EQ(Val(Row(*pane, 4).amount[0]), 250000 * Y);
}

// Insert as a user gives it: a blank row above the active row when it is in view and holds
// something; from the menu during a cell edit (the button is off then) the edit is dropped first.
TEST_F(KoujiSoukatuPaneTest, InsertOpensABlankRowAboveTheActiveRow)
{
    auto pane = Open(0);
    ClickPaneButton(pane->Button(S::kSekisan));
    CSpreadSheet* g = pane->Sheet()->Grid();
    // Reads the three name cells anew at each call, so one comparison shows both where the blank
    // row went and what moved.
    const auto names = [&] { return std::vector<QString>{Cell(*pane, 1, 2), Cell(*pane, 1, 3), Cell(*pane, 1, 4)}; };
    const QString kansen = QStringLiteral(" 1-1 幹線"), shoumei = QStringLiteral(" 1-2 照明");

    ActivateCell(g, 1, 2);
    ClickPaneButton(pane->Button(S::kInsert));
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuEmpty);
    EXPECT_EQ(names(), (std::vector<QString>{QString(), kansen, shoumei}));
    // On an empty row, or on a row scrolled out of view, nothing moves.
    ClickPaneButton(pane->Button(S::kInsert));
    EXPECT_EQ(names(), (std::vector<QString>{QString(), kansen, shoumei}));
    // Row 3 holds an item and would accept an insert; scrolling it away leaves visibility as the
    // one reason for refusal. The ASSERT confirms that the scroll really hid it.
    ActivateCell(g, 1, 3);
    QScrollBar* bar = g->View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ASSERT_FALSE(g->IsCellVisible(1, 3));
    ClickPaneButton(pane->Button(S::kInsert));
    EXPECT_EQ(names(), (std::vector<QString>{QString(), kansen, shoumei}));
    bar->setValue(0);
    QApplication::processEvents();
    // None of the refusals so far may show a message. This also lets the later check for exactly
    // one message concern the dropped edit alone.
    EXPECT_TRUE(messages.Messages().empty());

    ActivateCell(g, 1, 3);
    g->View()->setFocus();
    g->SetEditMode(true);
    ASSERT_TRUE(g->GetEditMode());
    EXPECT_FALSE(Enabled(*pane, S::kInsert));
    ASSERT_TRUE(pane->HandleCommand(S::kMenuInsert));
    EXPECT_FALSE(g->GetEditMode());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    EXPECT_EQ(messages.Messages()[0].caption, "入力モード");
    // The blank goes above active row 3, next to the one already in row 2. The first item is now
    // at 4 and the second has moved to 5, beyond the three cells read.
    EXPECT_EQ(names(), (std::vector<QString>{QString(), QString(), kansen}));
    EXPECT_TRUE(Enabled(*pane, S::kInsert));
}

// Erase and delete over rows picked by their captions: the questions, the block dropped after a
// yes or a no, empty rows deleted without a question and never offered for erasing, and restore
// bringing back only the last removal, and only until the next command or ended cell edit.
TEST_F(KoujiSoukatuPaneTest, EraseDeleteAndRestoreOverSelectedRows)
{
    auto pane = Open(0);
    ClickPaneButton(pane->Button(S::kSekisan));
    CSpreadSheet* g = pane->Sheet()->Grid();
    const QString kansen = QStringLiteral(" 1-1 幹線"), shoumei = QStringLiteral(" 1-2 照明");
    // CommandState returns whether the pane knows the command and gives the enabled state through
    // its second argument. The lambda requires the first and returns the second.
    const auto state = [&](int id) {
        bool enabled = false;
        EXPECT_TRUE(pane->CommandState(id, enabled)) << id;
        return enabled;
    };
    // Expects exactly one question since the last clear, and that the block was dropped whatever
    // the answer. It clears the record at the end, so each question must be checked before the
    // next is asked. A failed ASSERT leaves only this lambda, not the test.
    const auto asked = [&](const char* text, const char* caption) {
        ASSERT_EQ(messages.Messages().size(), 1u) << text;
        EXPECT_EQ(messages.Messages()[0].text, text);
        EXPECT_EQ(messages.Messages()[0].caption, caption);
        EXPECT_FALSE(g->IsBlockSelected()) << text;
        messages.Clear();
    };

    SelectGridRows(g, 2, 2);
    ASSERT_TRUE(state(S::kMenuErase));
    messages.QueueAnswer(IDNO);
    pane->HandleCommand(S::kMenuErase);
    asked("選択した 2 行目を消去しますか？", "消去の確認");
    EXPECT_EQ(Cell(*pane, 1, 2), kansen);

    SelectGridRows(g, 2, 3);
    messages.QueueAnswer(IDYES);
    pane->HandleCommand(S::kMenuErase);
    asked("選択した 2 行目から 3 行目までを消去しますか？", "消去の確認");
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuEmpty);
    EXPECT_EQ(Val(Row(*pane, 3).kind), kSoukatuEmpty);
    EXPECT_EQ(Cell(*pane, 1, 2), QString());
    EXPECT_EQ(Cell(*pane, 1, 4), QStringLiteral("直接工事費計")) << "erasing leaves the rows in place";

    // Empty rows: nothing to erase; deleting them asks nothing and pulls the rows below up.
    SelectGridRows(g, 2, 3);
    EXPECT_FALSE(state(S::kMenuErase));
    EXPECT_TRUE(state(S::kDelete));
    ClickPaneButton(pane->Button(S::kDelete));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(g->IsBlockSelected());
    EXPECT_EQ(Cell(*pane, 1, 2), QStringLiteral("直接工事費計"));
    // Restore brings back the last removal only: the two empty rows.
    ClickPaneButton(pane->Button(S::kRestore));
    EXPECT_EQ(Cell(*pane, 1, 4), QStringLiteral("直接工事費計"));
    EXPECT_EQ(Val(Row(*pane, 2).kind), kSoukatuEmpty);
    EXPECT_FALSE(state(S::kRestore));

    // The next command, even a refused one, drops what restore keeps.
    ClickPaneButton(pane->Button(S::kSekisan));
    ASSERT_EQ(Cell(*pane, 1, 2), kansen);
    SelectGridRows(g, 2, 2);
    messages.QueueAnswer(IDNO);
    ClickPaneButton(pane->Button(S::kDelete));
    asked("選択した 2 行目を削除しますか？", "削除の確認");
    EXPECT_EQ(Cell(*pane, 1, 2), kansen);
    SelectGridRows(g, 2, 2);
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(S::kDelete));
    asked("選択した 2 行目を削除しますか？", "削除の確認");
    // With the first item deleted, the second moves up to row 2, and restore has something to
    // bring back.
    EXPECT_EQ(Cell(*pane, 1, 2), shoumei);
    ASSERT_TRUE(state(S::kRestore));
    // Rows 40 and 41 are empty, so erase is disabled there. The command is sent directly to show
    // that even a refused one empties the restore store, after which clicking restore changes
    // nothing.
    SelectGridRows(g, 40, 41);
    ASSERT_FALSE(state(S::kMenuErase));
    pane->HandleCommand(S::kMenuErase);
    EXPECT_FALSE(state(S::kRestore));
    ClickPaneButton(pane->Button(S::kRestore));
    EXPECT_EQ(Cell(*pane, 1, 2), shoumei);

    // Restore from the menu during a cell edit: the edit is dropped, and its end drops the rows kept.
    SelectGridRows(g, 2, 2);
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(S::kDelete));
    // Removes the delete question from the record, so the single message expected below is the one
    // about the dropped edit.
    messages.Clear();
    ASSERT_TRUE(state(S::kMenuRestore));
    ActivateCell(g, 1, 2);
    g->View()->setFocus();
    g->SetEditMode(true);
    ASSERT_TRUE(g->GetEditMode());
    pane->HandleCommand(S::kMenuRestore);
    EXPECT_FALSE(g->GetEditMode());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    // Both items are gone by now, so row 2 shows the direct cost total. It must stay that way:
    // ending the edit discarded the kept rows before restore could use them.
    EXPECT_EQ(Cell(*pane, 1, 2), QStringLiteral("直接工事費計"));
    EXPECT_FALSE(state(S::kRestore));
}

// The summary's expense rows on the real sheet: a typed fixed amount rebuilds the summary, the
// sheet's own sort and move commands answer in the expense mode, and the rows reach .SKH.
TEST_F(KoujiSoukatuPaneTest, TheRealExpenseSheetFeedsTheSummaryAndIsSaved)
{
    auto pane = Open(0, true);
    auto* keihi = dynamic_cast<CSoukatuKeihiPaneSheet*>(pane->KeihiSheet());
    ASSERT_NE(keihi, nullptr);
    pane->HandleCommand(S::kSekisan);
    pane->HandleCommand(CKoujiSoukatuPane::kKeihiToggle);
    ASSERT_EQ(pane->Mode(), 2);
    ASSERT_TRUE(keihi->isVisible());
    CSpreadSheet& g = *keihi->Grid();
    // Types into one cell as a user would. The text arrives as an input method commit because
    // Japanese cannot be sent as plain key clicks, and Return ends the edit. The editor widget is
    // asked for after edit mode starts. A failed ASSERT leaves only this lambda.
    const auto type = [&](int col, int row, const QString& text) {
        g.SetCurrentCol(col);
        g.SetCurrentRow(row);
        g.RunAction(CSpreadSheet::ActionActivateCell);
        g.SetEditMode(true);
        ASSERT_TRUE(g.GetEditMode()) << col << "," << row;
        EXPECT_FALSE(Enabled(*pane, 242)) << "a cell edit locks the row buttons";
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(g.EditorWidget(), &e);
        QTest::keyClick(g.EditorWidget(), Qt::Key_Return);
        EXPECT_TRUE(Enabled(*pane, 242));
    };
    type(1, 1, QStringLiteral("運搬費"));
    {
        // The inner scope ends the scripted answers once the double click has been handled.
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            // Picks the entry by the value stored in its user data, so neither its position nor
            // its caption matters.
            auto* list = d.findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toInt() == kKeihiKingaku) list->setCurrentRow(i);
            Press(d, 1);
        });
        QWidget* vp = g.View()->viewport();
        // CellScreenRect is in screen coordinates while the simulated click takes a position
        // inside the viewport, hence the mapping.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g.CellScreenRect(2, 1).center()));
    }
    type(3, 1, QStringLiteral("10000"));
    // items 1-3, 直接工事費計 4, 運搬費 5: the summary was rebuilt from the sheet.
    EXPECT_EQ(Val(Row(*pane, 5).kind), kSoukatuKeihi);
    EXPECT_EQ(Cell(*pane, 1, 5), QStringLiteral("運搬費"));
    EXPECT_EQ(sent.back().code, kNotifyJobTotals);
    EXPECT_EQ(sent.back().amounts[0], 260000 * Y);

    // Move (501) and sort (242) are the sheet's in this mode.
    bool enabled = false;
    // Here it matters only that the command is recognised in this mode; whether it is enabled is
    // checked after the filled row 1 has been made active.
    ASSERT_TRUE(pane->CommandState(CKoujiSoukatuPane::kMove, enabled));
    g.SetCurrentCol(1);
    g.SetCurrentRow(1);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    ASSERT_TRUE(pane->CommandState(CKoujiSoukatuPane::kMove, enabled));
    EXPECT_TRUE(enabled);
    pane->HandleCommand(CKoujiSoukatuPane::kMove);
    EXPECT_TRUE(keihi->IsMoving());
    // Sorting is sent while a move is still pending, to check that the two commands do not
    // overlap.
    pane->HandleCommand(CKoujiSoukatuPane::kSort);
    EXPECT_FALSE(keihi->IsMoving()) << "sorting ends the move";

    pane->Save();
    // A separate sheet reads from the job header, so the typed values must have passed through
    // Save.
    CSoukatuKeihiPaneSheet other(nullptr, &job.Header());
    ASSERT_TRUE(other.Load(job.Header()));
    KeihiHiroiRec back;
    ASSERT_TRUE(other.GetRow(1, back));
    EXPECT_EQ(Val(back.master.amount), 10000 * Y);
    // The name is held as a Shift-JIS field and has to be converted before it can be compared with
    // the UTF-8 literal.
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(back.master.name)), "運搬費");
}
