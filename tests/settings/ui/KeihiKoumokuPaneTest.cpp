/*
 * Drives the expense-item pane through its grid, buttons and commands against master files on
 * disk, then checks the cell text, the row records behind it and the bytes written. A test first
 * queues the answers to the message boxes and dialogs it expects and then triggers the action that
 * raises them, because a modal dialog has to be answered while the action is still running. Grid
 * helpers act on the tab that is current at the moment of the call, so a tab is selected before
 * its cells are read or typed into. The pane is held by a guarded pointer because a close deletes
 * it later, through the event loop.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QListWidget>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "settings/ui/KeihiKoumokuPane.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "KeihiUiFixture.h"

namespace {

class KeihiKoumokuPaneTest : public KeihiUiTest {
protected:
    // The pane goes first, since it was opened on the main window that comes from the base
    // fixture. After a test whose pane has already been deleted the pointer is null, and deleting
    // null does nothing.
    void TearDown() override
    {
        delete pane.data();
        KeihiUiTest::TearDown();
    }
    // The check is not a fatal one because those cannot be used in a function that returns a
    // value. A second call overwrites the pointer, so the former pane must be gone by then.
    CKeihiKoumokuPane& Open()
    {
        pane = new CKeihiKoumokuPane;
        EXPECT_TRUE(pane->Open(mainWindow.get(), 925));
        return *pane;
    }
    // Looked up anew on each call, so after SelectTab the same helper reaches the other tab's
    // grid.
    CSpreadSheet& Grid() { return *pane->Grid(pane->CurrentTab()); }
    QString Cell(int col, int row) { return Grid().GetCellValue(col, row); }
    // The action takes no cell argument; it works on the current column and row, which therefore
    // have to be set before it runs.
    void Activate(int col, int row)
    {
        Grid().SetCurrentCol(col);
        Grid().SetCurrentRow(row);
        Grid().RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Marks rows a to b across all nine columns. Block mode is on just for the select action and
    // is switched off again before the helper returns.
    void SelectRows(int a, int b)
    {
        Activate(1, a);
        Grid().SetCurrentCol(1);
        Grid().SetCurrentRow(a);
        Grid().SetBlockEndCol(9);
        Grid().SetBlockEndRow(b);
        Grid().SetBlockMode(true);
        Grid().RunAction(CSpreadSheet::ActionSelectBlock);
        Grid().SetBlockMode(false);
    }
    // Types into a cell as a user would; false when the pane refused the edit.
    bool TypeInto(int col, int row, const QString& text)
    {
        Activate(col, row);
        Grid().SetEditMode(true);
        // The pane can turn edit mode down while it is being requested, so the flag is read back
        // instead of trusting the call.
        if (!Grid().GetEditMode()) return false;
        // A commit string can carry Japanese text, which simulated single keys cannot; Return then
        // ends the edit.
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(Grid().EditorWidget(), &e);
        QTest::keyClick(Grid().EditorWidget(), Qt::Key_Return);
        return true;
    }
    // A table view takes its mouse events on the viewport, and QTest wants a position relative to
    // that widget, so the cell's screen rectangle is mapped back.
    void DoubleClick(int col, int row)
    {
        QWidget* vp = Grid().View()->viewport();
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(Grid().CellScreenRect(col, row).center()));
    }
    // Queues the answer for a dialog that opens later, hence the capture by value. The entry is
    // found by its stored code and not by its position.
    void ChooseListItem(int code)
    {
        dialogs.Answer([code](QDialog& d) {
            auto* list = d.findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toInt() == code) list->setCurrentRow(i);
            Press(d, 1);
        });
    }
    QStringList Names(int rows = 6)
    {
        QStringList names;
        for (int r = 1; r <= rows; ++r) names << Cell(1, r);
        return names;
    }
    // A file that gives no content counts as empty, so a missing master shows up as a wrong size.
    static std::string MasterBytes(const char* name)
    {
        return ReadWholeFile(Folders::Master() / name).value_or("");
    }

    // Turns null by itself when the pane is deleted, which lets a test check the deletion.
    QPointer<CKeihiKoumokuPane> pane;
    ScriptedDialogs dialogs;
};

TEST_F(KeihiKoumokuPaneTest, FirstOpeningCreatesAndShowsTheFourDefaultMasters)
{
    CKeihiKoumokuPane& p = Open();
    const struct {
        const char* file;
        QStringList names;
    } tabs[] = {
        {"歩掛経費.mas", {"雑材消耗品", "現場経費", "諸経費"}},
        {"単体経費.mas", {"雑材消耗品", "現場経費", "諸経費"}},
        {"複合経費.mas", {"現場経費", "諸経費", ""}},
        {"総括経費.mas", {"共通仮設費", "現場経費", "一般管理費等"}},
    };
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        // A record takes 61 bytes: three default items make 183 and the two of the third tab 122.
        // The file is read before its tab is selected, so that it has to come from opening the
        // pane.
        EXPECT_EQ(MasterBytes(tabs[t].file).size(), t == 2 ? 122u : 183u);
        p.SelectTab(t);
        EXPECT_EQ(Names(3), tabs[t].names);
    }
    // The summary tab shows attributes, rates and bases of its system items.
    EXPECT_EQ(Cell(2, 3), "一般管理費等");
    EXPECT_EQ(Cell(4, 3), "0.0");
    EXPECT_EQ(Cell(5, 3), "直接工事費＋共通仮設費＋現場経費");
    EXPECT_EQ(Cell(3, 3), "");
    EXPECT_EQ(Cell(7, 3), "8");
    EXPECT_EQ(Grid().objectName(), "1392");
    EXPECT_EQ(p.windowTitle(), "経費項目 - 保守登録");
    p.SelectTab(0);
    Grab(p, "keihi-pane");
}

// One row is taken through its attributes, because they decide what may be typed: with none, both
// amount and rate are refused; 金額指定 admits the amount and 経費率指定 the rate and its base.
TEST_F(KeihiKoumokuPaneTest, ANewNameMakesAnItemWhoseAmountAndRateWaitForItsAttribute)
{
    CKeihiKoumokuPane& p = Open();
    // The defaults fill rows 1 to 3, so this item starts below an empty row 4.
    ASSERT_TRUE(TypeInto(1, 5, "運搬費"));
    const CKeihiKoumokuRows& rows = p.Rows(0);
    ASSERT_TRUE(rows.IsItem(5));
    EXPECT_EQ(KeihiAttribute(rows.Row(5)), 0);
    EXPECT_NE(Cell(6, 5), "");
    EXPECT_EQ(Cell(9, 5), "5");
    EXPECT_TRUE(rows.IsChanged());
    EXPECT_FALSE(TypeInto(3, 5, "100"));
    EXPECT_FALSE(TypeInto(4, 5, "5"));
    EXPECT_FALSE(TypeInto(3, 6, "100"));  // an empty row
    EXPECT_EQ(Cell(3, 5), "");

    // 金額指定: the amount takes input; then 経費率指定 clears it, and back clears rate and base.
    ChooseListItem(kKeihiKingaku);
    DoubleClick(2, 5);
    EXPECT_EQ(Cell(2, 5), "金額指定");
    ASSERT_TRUE(TypeInto(3, 5, "15000"));
    // Amounts are held in ten-thousandths: 15000 x 10000 = 150000000.
    EXPECT_EQ(Val(rows.Row(5).amount), 150000000);
    EXPECT_FALSE(TypeInto(4, 5, "5"));

    ChooseListItem(kKeihiRitsu);
    DoubleClick(2, 5);
    EXPECT_EQ(Cell(3, 5), "");
    EXPECT_EQ(Val(rows.Row(5).amount), 0);
    ASSERT_TRUE(TypeInto(4, 5, "12.5"));
    ChooseListItem(kTaishouZairyouRoumu);
    DoubleClick(5, 5);
    EXPECT_EQ(Cell(5, 5), "材料費＋労務費");
    // Rates use the same scale, so 12.5 is held as 125000.
    EXPECT_EQ(Val(rows.Row(5).rate), 125000);

    ChooseListItem(kKeihiKingaku);
    DoubleClick(2, 5);
    EXPECT_EQ(Cell(4, 5), "");
    EXPECT_EQ(Cell(5, 5), "");
    EXPECT_EQ(Val(rows.Row(5).rate), 0);
    EXPECT_EQ(KeihiBase(rows.Row(5)), 0);

    // System items keep their attribute: no dialog opens.
    DoubleClick(2, 2);
    EXPECT_EQ(Cell(2, 2), "現場経費");
    // Nothing pending means that each of the four choices queued above was taken by a dialog.
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(KeihiKoumokuPaneTest, TheOnlySummaryAdministrationRowIsAskedAboutAndKept)
{
    CKeihiKoumokuPane& p = Open();
    p.SelectTab(3);
    Activate(1, 3);
    // Even a yes must leave the row in place, as the question itself announces.
    messages.QueueAnswer(IDYES);
    p.OnCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(messages.Messages()[0].text,
              "一般管理費等\nを削除しますか？\n\n工事総括経費の共通仮説費、現場経費、一般管理費等は"
              "\nシステム固定なので、削除できません。");
    EXPECT_EQ(Names(3), (QStringList{"共通仮設費", "現場経費", "一般管理費等"}));
    // A row that was never removed must not turn up for restoring either.
    EXPECT_TRUE(p.Rows(3).RestoreList().empty());

    // Erase says the same for erasing.
    messages.Clear();
    messages.QueueAnswer(IDYES);
    p.OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "消去の確認");
    EXPECT_NE(messages.Messages()[0].text.find("\nを消去しますか？\n\n"), std::string::npos);
    EXPECT_NE(messages.Messages()[0].text.find("システム固定なので、消去できません。"), std::string::npos);
    EXPECT_EQ(Cell(1, 3), "一般管理費等");
}

// A system item may go as long as another row of its kind remains. The copy supplies the second
// row, so deleting both as a block takes away just one.
TEST_F(KeihiKoumokuPaneTest, OfTwoSiteExpenseRowsOneIsDeletedAndOnlyItComesBack)
{
    CKeihiKoumokuPane& p = Open();
    Activate(1, 2);
    messages.QueueAnswer(IDYES);
    p.OnCommand(502);  // 現場経費 copied below itself
    ASSERT_EQ(Names(4), (QStringList{"雑材消耗品", "現場経費", "現場経費", "諸経費"}));
    // The two rows share a name; their ids tell them apart in the checks below.
    const std::uint32_t kept = p.Rows(0).Row(2).id, copied = p.Rows(0).Row(3).id;
    EXPECT_NE(kept, copied);

    SelectRows(2, 3);
    messages.QueueAnswer(IDYES);
    p.OnCommand(503);
    EXPECT_EQ(messages.Messages().back().text, "2行から3行まで\nを削除しますか？");
    EXPECT_EQ(Names(3), (QStringList{"雑材消耗品", "現場経費", "諸経費"}));
    // The first of the pair stays in the list, and the copy goes to the restore list.
    EXPECT_EQ(Val(p.Rows(0).Row(2).id), kept);
    ASSERT_EQ(p.Rows(0).RestoreList().size(), 1u);

    EXPECT_TRUE(p.IsCommandEnabled(32104));
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        // The grid's own signal stands in for a mouse click on the entry.
        emit dlg.Grid()->clicked(1, 1);  // marks the one entry
        Press(d, 1);
    });
    p.OnCommand(513);
    // The row returns to its old place with its old id, and the emptied restore list disables the
    // command again.
    EXPECT_EQ(Names(4), (QStringList{"雑材消耗品", "現場経費", "現場経費", "諸経費"}));
    EXPECT_EQ(Val(p.Rows(0).Row(3).id), copied);
    EXPECT_FALSE(p.IsCommandEnabled(32104));
}

TEST_F(KeihiKoumokuPaneTest, CopyAndRestoreNeedRoomBelow)
{
    KeihiList full{};
    // Row n gets id 999 + n, so row 40 carries 1039, by which the last check recognises it.
    for (int r = 0; r < kKeihiRows; ++r) full[static_cast<std::size_t>(r)] = Item(1000 + r, "X", kKeihiKingaku);
    // Saved before the pane opens, since the pane loads its lists then; kind 1 is the first tab.
    ASSERT_TRUE(SaveKeihiList(1, full));
    CKeihiKoumokuPane& p = Open();

    Activate(1, 5);
    p.OnCommand(502);
    EXPECT_TRUE(messages.Messages().empty());  // refused without a question
    // A blank row can be inserted only while the last row is free.
    EXPECT_FALSE(p.IsCommandEnabled(500));

    messages.QueueAnswer(IDYES);
    // Rows 6 to 40 move up by one, which brings id 1039 to row 39. The insertion below pushes it
    // back to row 40, and naming the blank row fills the list again.
    p.OnCommand(503);  // row 5 deleted: row 40 free
    Activate(1, 1);
    p.OnCommand(500);  // and taken by a blank row at 1
    ASSERT_FALSE(p.Rows(0).IsItem(1));
    ASSERT_TRUE(TypeInto(1, 1, "Y"));
    ASSERT_TRUE(p.Rows(0).IsItem(kKeihiRows));

    messages.Clear();
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        emit dlg.Grid()->clicked(1, 1);
        Press(d, 1);
    });
    p.OnCommand(513);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "一部／全部が復活できません。");
    // With no free row the entry stays on the restore list, and the last row is not pushed out to
    // make room.
    EXPECT_EQ(p.Rows(0).RestoreList().size(), 1u);
    EXPECT_EQ(Val(p.Rows(0).Row(kKeihiRows).id), 1039u);
}

TEST_F(KeihiKoumokuPaneTest, CancelWritesNothingAndClosingByTheViewSaves)
{
    CKeihiKoumokuPane& p = Open();
    // Taken after opening, because opening is what creates the default files.
    const auto before = FolderSnapshot(Folders::Master());
    ASSERT_TRUE(TypeInto(1, 4, "A"));
    QSignalSpy closed(&p, &CKeihiKoumokuPane::closed);
    p.OnCommand(2001);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(FolderSnapshot(Folders::Master()), before);
    // The closed pane is deleted by a deferred event, which is delivered here by hand so that the
    // pointer is null before the second opening.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pane.isNull());

    CKeihiKoumokuPane& again = Open();
    EXPECT_EQ(Cell(1, 4), "");
    ASSERT_TRUE(TypeInto(1, 4, "A"));
    again.SelectTab(2);
    ASSERT_TRUE(TypeInto(1, 1, "B"));  // an open edit is taken over by the close
    Grid().SetCurrentCol(1);
    Grid().SetCurrentRow(2);
    Grid().RunAction(CSpreadSheet::ActionActivateCell);
    Grid().SetEditMode(true);
    QInputMethodEvent e;
    e.setCommitString("C");
    QApplication::sendEvent(Grid().EditorWidget(), &e);
    again.Close();

    // A changed master is written with all its rows, 40 x 61 = 2440 bytes, while the untouched one
    // keeps its three records.
    EXPECT_EQ(MasterBytes("歩掛経費.mas").size(), 2440u);
    EXPECT_EQ(MasterBytes("単体経費.mas").size(), 183u);  // unchanged masters are not written
    const std::string kind6 = MasterBytes("複合経費.mas");
    ASSERT_EQ(kind6.size(), 2440u);
    // The name starts at offset 4 of a record, so row 2's is at 61 + 4 = 65.
    EXPECT_EQ(kind6.substr(4, 1), "B");
    EXPECT_EQ(kind6.substr(61 + 4, 1), "C");
    EXPECT_EQ(BytesToHex(kind6.substr(59, 2)), "01 00");
    // Compares everything after the fifth record: 2440 - 305 = 2135 = 35 x 61 bytes.
    EXPECT_EQ(kind6.substr(5 * 61), std::string(35 * 61, '\0'));  // rows 6-40 empty
}

TEST_F(KeihiKoumokuPaneTest, AMasterThatCannotBeWrittenIsReportedAndKept)
{
    CKeihiKoumokuPane& p = Open();
    p.SelectTab(3);
    ASSERT_TRUE(TypeInto(1, 5, "Z"));
    const auto path = Folders::Master() / "総括経費.mas";
    std::filesystem::remove(path);
    // A directory under the file's name makes the write fail whatever rights the test runs with.
    std::filesystem::create_directory(path);
    p.Close();
    // One message is enough, since unchanged masters are not written at all.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "「総括経費.mas」に書き込めませんでした。工事総括経費の変更は保存されていません。");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(KeihiKoumokuPaneTest, TheCalculatorFillsTheRateInsteadOfAnEdit)
{
    CKeihiKoumokuPane& p = Open();
    dialogs.Answer([](QDialog& d) {
        auto& calc = static_cast<CDentakuDlg&>(d);
        // The cast gives both list elements the same type, without which the braced list would not
        // compile.
        for (int k : {kDentaku0 + 7, int(kDentakuSet)}) calc.OnCommand(k);
    });
    DoubleClick(4, 2);
    EXPECT_FALSE(Grid().GetEditMode());
    QTest::qWait(20);  // the calculator opens once the double-click has returned
    EXPECT_EQ(dialogs.Pending(), 0u);
    // Key 7 gives 7.0, held as 70000. Row 2 is a system item: its attribute is fixed, but its rate
    // can be changed.
    EXPECT_EQ(Val(p.Rows(0).Row(2).rate), 70000);
    EXPECT_EQ(Cell(4, 2), "7.0");
    EXPECT_TRUE(p.Rows(0).IsChanged());
}

TEST_F(KeihiKoumokuPaneTest, LayoutOfTabsButtonsAndGrids)
{
    CKeihiKoumokuPane& p = Open();
    // Button and grid positions count from inside the frame and below the caption, so both sizes
    // are taken from the pane.
    const int F = p.FrameWidth(), C = p.CaptionHeight();
    EXPECT_EQ(p.Button(500)->geometry(), QRect(F + 4, F + C + 2, 44, 26));
    EXPECT_EQ(p.Button(513)->geometry(), QRect(F + 183, F + C + 2, 42, 26));
    EXPECT_EQ(p.Button(503)->TooltipId(), 503);
    // Integer arithmetic drops the fraction: a window 755 high would give 724.
    EXPECT_EQ(p.height(), mainWindow->height() * 96 / 100);
    EXPECT_EQ(Grid().geometry().top(), F + C + 62);
    EXPECT_EQ(Grid().GetMaxRows(), 40);
    EXPECT_EQ(Grid().GetMaxCols(), 9);
    // The column is hidden by its zero width but still holds text, as the test of a new item
    // shows.
    EXPECT_EQ(Grid().GetColWidth(6), 0.0);

    // A click on the third tab selects it; not while a cell is edited.
    QTest::mouseClick(&p, Qt::LeftButton, {}, p.TabHitRect(2).center());
    EXPECT_EQ(p.CurrentTab(), 2);
    EXPECT_TRUE(p.Grid(2)->isVisible());
    EXPECT_FALSE(p.Grid(0)->isVisible());
    Activate(1, 5);
    Grid().SetEditMode(true);
    QTest::mouseClick(&p, Qt::LeftButton, {}, p.TabHitRect(1).center());
    // The click on the second tab was ignored, so the third is still current.
    EXPECT_EQ(p.CurrentTab(), 2);
}

// From the buttons: a "no" to deleting keeps the block selected; copy and move start from the
// active row even when it is scrolled out of view.
TEST_F(KeihiKoumokuPaneTest, RowButtonsOnABlockAndOnARowOutOfView)
{
    CKeihiKoumokuPane& p = Open();
    SelectRows(1, 2);
    messages.QueueAnswer(IDNO);
    ClickPaneButton(p.Button(503));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "1行から2行まで\nを削除しますか？");
    EXPECT_EQ(Names(3), (QStringList{"雑材消耗品", "現場経費", "諸経費"}));
    // The block has to outlive a refusal, so that the user can try another command on the same
    // rows.
    EXPECT_TRUE(Grid().IsBlockSelected());

    Activate(1, 2);
    QScrollBar* bar = Grid().View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // Makes sure the grid is small enough for row 2 to be out of view; otherwise the steps below
    // would prove nothing.
    ASSERT_FALSE(Grid().IsCellVisible(1, 2));
    messages.QueueAnswer(IDYES);
    ClickPaneButton(p.Button(502));
    EXPECT_EQ(messages.Messages().back().text, "現場経費\nを複写しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "複写の確認");
    EXPECT_EQ(Names(4), (QStringList{"雑材消耗品", "現場経費", "現場経費", "諸経費"}));
    // The button is a toggle: the first press starts moving and the second ends it.
    ClickPaneButton(p.Button(501));
    EXPECT_TRUE(p.IsMoving());
    ClickPaneButton(p.Button(501));
    EXPECT_FALSE(p.IsMoving());
}

}  // namespace
