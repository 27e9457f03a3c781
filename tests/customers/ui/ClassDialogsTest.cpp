/*
 * Drives the customer class maintenance dialog, the two pop-up choice lists and the search dialog
 * as a user would, then checks grid, dialog result and stored master. The fixture's table plays
 * the caller's part: the dialogs are pointed at it, and the tests read it again to see whether it
 * followed a save. Maintenance tests load that table and show the dialog first, then make a name
 * cell active, then send a button command, because the buttons work on the active cell. What was
 * stored is read back through a database object separate from the dialog.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SheetCursor.h"
#include "common/ui/SpreadSheet.h"
#include "customers/ui/CustomerUiFixture.h"
#include "customers/ui/TankaRankDlg.h"
#include "customers/ui/TokuisakiBunruiSentakuDlg.h"
#include "customers/ui/TokuisakiBunruiTourokuDlg.h"
#include "customers/ui/TokuisakiKensakuDlg.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "support/SheetTyping.h"

namespace {

class ClassDialogsTest : public CustomerUiTest {
protected:
    // The class table as the master loads it now.
    static std::vector<std::string> Loaded(TokuisakiBunruiRec table[kTokuisakiBunruiSlots])
    {
        CTokuisakiDb db;
        db.LoadBunruiTable(table);
        std::vector<std::string> names;
        // Slot i belongs to grid row i + 1, and an empty slot gives an empty string, so positions
        // stay aligned: a class stored in row 5 is found at index 4.
        for (int i = 0; i < kTokuisakiBunruiSlots; ++i) names.push_back(Cp932ToUtf8(SjisFieldText(table[i].name)));
        return names;
    }
    // 行番号 of a class row, -1 when the code has no row.
    static int StoredRow(int code)
    {
        CTokuisakiDb db;
        // -1 also comes back when the master does not open. A deleted class gives 0 instead, since
        // its record is kept without a place in the list.
        if (!db.Open(0) || !db.SeekBunrui(code, 2)) return -1;
        TokuisakiBunruiRec rec;
        int row = -1;
        db.ReadCurrentBunrui(&rec, &row);
        return row;
    }
    // The text goes in as one input method commit, the way Japanese input reaches an editor, and
    // Return then ends the edit. The edit mode check must come first because the events go to the
    // editor widget. A failed ASSERT leaves only this helper; the calling test runs on.
    static void TypeInto(CSpreadSheet* grid, int row, const QString& text)
    {
        grid->SetCurrentCol(1);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
        grid->SetEditMode(true);
        ASSERT_TRUE(grid->GetEditMode());
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(grid->EditorWidget(), &e);
        QTest::keyClick(grid->EditorWidget(), Qt::Key_Return);
    }
    static void Activate(CSpreadSheet* grid, int row)
    {
        // Column 1 holds the class name. Column and row have to be set before the action, which
        // activates the cell they point to.
        grid->SetCurrentCol(1);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    void OpenMaintenance(CTokuisakiBunruiTourokuDlg& dlg)
    {
        // The table is filled before the dialog is shown. The dialog works on this same array, so
        // a later Loaded(table) in a test overwrites what the dialog left there.
        Loaded(table);
        dlg.bunruiTable = table;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    static std::vector<int> GridCodes(CTokuisakiBunruiTourokuDlg& dlg, int n)
    {
        std::vector<int> codes;
        // Column 2 holds the class code. An empty cell converts to 0, so 0 in the result means a
        // row without a class.
        for (int r = 1; r <= n; ++r) codes.push_back(dlg.Grid()->GetCellValue(2, r).toInt());
        return codes;
    }

    TokuisakiBunruiRec table[kTokuisakiBunruiSlots]{};
};

TEST_F(ClassDialogsTest, AClassTypedIntoAnEmptyRowIsStoredAtOnceWithThatRow)
{
    CTokuisakiBunruiTourokuDlg dlg;
    OpenMaintenance(dlg);
    EXPECT_EQ(dlg.Grid()->GetCellValue(1, 2), "官公庁");
    EXPECT_EQ(dlg.Button(500)->Caption(), "挿入");
    EXPECT_EQ(dlg.Button(503)->Caption(), "削除");
    EXPECT_EQ(dlg.Button(501)->Caption(), "移動");
    EXPECT_EQ(dlg.Button(1)->Caption(), "閉じる");
    TypeInto(dlg.Grid(), 5, "設備業者");
    const int code = dlg.Rows().Row(5).code;
    // Codes 1 to 3 belong to the classes already in the master, so a new class must get a higher
    // one.
    ASSERT_GT(code, 3);
    EXPECT_EQ(dlg.Grid()->GetCellValue(2, 5).toInt(), code);
    Grab(dlg, "30744_classes");
    dlg.reject();  // closed without saving: the new class is stored all the same
    EXPECT_EQ(StoredRow(code), 5);
    EXPECT_EQ(Loaded(table)[4], "設備業者");
}

TEST_F(ClassDialogsTest, InsertMoveAndDeleteThenCloseSavesAndADeletedClassStaysAway)
{
    CTokuisakiBunruiTourokuDlg dlg;
    OpenMaintenance(dlg);  // 民間 1, 官公庁 2, 個人 3
    Activate(dlg.Grid(), 2);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kInsert);
    // Insert opens an empty row at the active row and pushes the classes from there down by one:
    // 1, 2, 3 becomes 1, 0, 2, 3.
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(dlg.Grid()->GetCellValue(1, 2), "");

    // Move row 1 to occupied row 3: rows 2 and 3 shift up.
    Activate(dlg.Grid(), 1);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    EXPECT_TRUE(dlg.MovePending());
    // The target of a pending move is taken from the grid's clicked signal, given as column, then
    // row.
    emit dlg.Grid()->clicked(1, 3);
    EXPECT_FALSE(dlg.MovePending());
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 2, 1, 3}));

    // "移動" twice cancels; a move from an empty row does not start.
    Activate(dlg.Grid(), 2);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    EXPECT_FALSE(dlg.MovePending());
    emit dlg.Grid()->clicked(1, 9);
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 2, 1, 3}));
    // Row 1 has been empty since the first move, which carried its class to row 3.
    Activate(dlg.Grid(), 1);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    EXPECT_FALSE(dlg.MovePending());

    // Delete 官公庁 (row 2).
    Activate(dlg.Grid(), 2);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kDelete);
    // Deleting closes the gap from below: 0, 2, 1, 3 becomes 0, 1, 3, 0. The empty row 1 above the
    // deleted one stays where it is.
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 1, 3, 0}));

    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kClose);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(table[1].code), 1);  // the caller's table follows
    TokuisakiBunruiRec again[kTokuisakiBunruiSlots];
    const std::vector<std::string> names = Loaded(again);
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], "民間");
    EXPECT_EQ(names[2], "個人");
    for (const TokuisakiBunruiRec& b : again) EXPECT_NE(Val(b.code), 2);
    EXPECT_EQ(StoredRow(2), 0);  // the row stays for customers that still name it
}

// Closing after a move and a delete while the master refuses every change of a class: nothing is
// written (the deleted class not either), the dialog stays with its rows, the caller's class list
// keeps what is stored; once the writes go through, closing stores both.
TEST_F(ClassDialogsTest, AClassListWhoseSaveFailsStaysOpenAndNothingIsWritten)
{
    CTokuisakiBunruiTourokuDlg dlg;
    OpenMaintenance(dlg);  // 民間 1, 官公庁 2, 個人 3
    Activate(dlg.Grid(), 1);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    emit dlg.Grid()->clicked(1, 6);
    Activate(dlg.Grid(), 2);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kDelete);
    const std::vector<int> shown = GridCodes(dlg, 6);
    // A move to an empty row shifts nothing: 1, 2, 3, 0, 0, 0 becomes 0, 2, 3, 0, 0, 1. Deleting
    // row 2 then pulls the rest up by one, so class 3 lands in row 2 and class 1 in row 5, the
    // rows expected in the master at the end.
    ASSERT_EQ(shown, (std::vector<int>{0, 3, 0, 0, 1, 0}));
    // The trigger lives in the database file, so it also stops updates made through the dialog's
    // own connection, until it is dropped. Reading still works, which lets StoredRow check the
    // master in between.
    const auto refuse = [](bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTokuisakiDb::kFileName, DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, on ? "CREATE TRIGGER refuse BEFORE UPDATE ON \"得意先分類\" "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : "DROP TRIGGER refuse");
    };
    refuse(true);
    // Cleared so that the check below sees only messages raised by this attempt to close.
    messages.Clear();
    ClickPaneButton(dlg.Button(1));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(messages.Messages().empty());
    EXPECT_EQ(GridCodes(dlg, 6), shown);
    EXPECT_EQ(StoredRow(1), 1);
    EXPECT_EQ(StoredRow(2), 2);  // the deleted class is not written after the rest failed
    EXPECT_EQ(Val(table[0].code), 1);  // the caller's list keeps what is stored

    refuse(false);
    // The second attempt starts from the rows still in the grid; nothing is entered again.
    ClickPaneButton(dlg.Button(1));
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(StoredRow(1), 5);
    EXPECT_EQ(StoredRow(2), 0);
    EXPECT_EQ(StoredRow(3), 2);
    EXPECT_EQ(Val(table[4].code), 1);
}

TEST_F(ClassDialogsTest, MoveIntoAnEmptyRowAndInsertIntoAFullTable)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        // With the three classes already there, these 17 fill all 20 rows, leaving insert no empty
        // row to push the others into.
        for (int row = 4; row <= 20; ++row) {
            TokuisakiBunruiRec rec{};
            CopySjisField(rec.name, "K" + std::to_string(row));
            ASSERT_EQ(db.WriteBunrui(&rec, row), 1);
        }
    }
    CTokuisakiBunruiTourokuDlg dlg;
    OpenMaintenance(dlg);
    Activate(dlg.Grid(), 2);
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kInsert);  // no empty row below: nothing
    EXPECT_EQ(GridCodes(dlg, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(dlg.Changed());
    dlg.OnCommand(CTokuisakiBunruiTourokuDlg::kClose);  // nothing changed: cancelled
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    CTokuisakiBunruiTourokuDlg second;
    OpenMaintenance(second);
    // Deleting row 20 first makes the only empty row. Had the target been occupied, the rows
    // between would have shifted up and row 1 would show 官公庁 instead of nothing.
    Activate(second.Grid(), 20);
    second.OnCommand(CTokuisakiBunruiTourokuDlg::kDelete);
    Activate(second.Grid(), 1);
    second.OnCommand(CTokuisakiBunruiTourokuDlg::kMove);
    emit second.Grid()->clicked(1, 20);
    EXPECT_EQ(second.Grid()->GetCellValue(1, 1), "");
    EXPECT_EQ(second.Grid()->GetCellValue(1, 20), "民間");
}

// The row buttons take the active row only when the name cell is active, and ask nothing; a
// delete leaves the grid's selection as it is, and even an empty row deleted is a change.
TEST_F(ClassDialogsTest, RowButtonsTakeTheActiveNameCellAndAskNothing)
{
    CTokuisakiBunruiTourokuDlg dlg;
    OpenMaintenance(dlg);  // 民間 1, 官公庁 2, 個人 3
    CSpreadSheet* g = dlg.Grid();
    // Sends real mouse clicks through the grid's viewport instead of emitting the signal, so the
    // active cell changes as it does for a user. CellScreenRect gives screen coordinates, hence
    // the mapping back to the viewport.
    auto click = [g](int col, int row) {
        QWidget* vp = g->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(col, row).center()));
    };
    using D = CTokuisakiBunruiTourokuDlg;

    // Column 2 is the code column, so none of the three buttons may act.
    click(2, 2);
    for (int id : {D::kInsert, D::kDelete, D::kMove}) ClickPaneButton(dlg.Button(id));
    EXPECT_FALSE(dlg.MovePending());
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(dlg.Changed());

    click(1, 1);
    ClickPaneButton(dlg.Button(D::kMove));
    ASSERT_TRUE(dlg.MovePending());
    click(1, 3);
    EXPECT_FALSE(dlg.MovePending());
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{2, 3, 1, 0}));
    EXPECT_TRUE(dlg.Changed());

    // A pending move ends with the next button; the click after it moves nothing.
    click(1, 1);
    ClickPaneButton(dlg.Button(D::kMove));
    ASSERT_TRUE(dlg.MovePending());
    ClickPaneButton(dlg.Button(D::kInsert));
    EXPECT_FALSE(dlg.MovePending());
    // The insert is carried out as well as ending the move: 2, 3, 1, 0 becomes 0, 2, 3, 1, with
    // the empty row 4 taking up the shift.
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 2, 3, 1}));
    click(1, 4);
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 2, 3, 1}));

    // Rows 2 and 3 by their captions: the active cell is the name of row 3.
    SelectGridRows(g, 2, 3);
    ASSERT_TRUE(g->IsBlockSelected());
    ASSERT_EQ(g->GetActiveCol(), 1);
    ASSERT_EQ(g->GetActiveRow(), 3);
    ClickPaneButton(dlg.Button(D::kDelete));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(g->IsBlockSelected());
    // Although two rows are selected, only active row 3 goes: 0, 2, 3, 1 becomes 0, 2, 1, 0.
    EXPECT_EQ(GridCodes(dlg, 4), (std::vector<int>{0, 2, 1, 0}));

    CTokuisakiBunruiTourokuDlg second;
    OpenMaintenance(second);
    CSpreadSheet* g2 = second.Grid();
    QWidget* vp = g2->View()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g2->CellScreenRect(1, 10).center()));
    ClickPaneButton(second.Button(D::kDelete));
    EXPECT_TRUE(second.Changed());
    ClickPaneButton(second.Button(D::kClose));
    EXPECT_EQ(second.result(), QDialog::Accepted);
}

TEST_F(ClassDialogsTest, ClassChoiceListsAllSlotsAndAnEmptyLineDoesNotClose)
{
    CopySjisField(table[0].name, Sjis("民間"));
    table[0].code = 1;
    CopySjisField(table[3].name, Sjis("個人"));
    table[3].code = 7;
    CTokuisakiBunruiSentakuDlg dlg;
    dlg.bunruiTable = table;
    dlg.bunrui = 7;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dlg.anchor = QRect(100, 120, 80, 20);
    dlg.show();
    QListWidget* list = dlg.List();
    ASSERT_EQ(list->count(), 20);
    EXPECT_EQ(list->item(0)->text(), "民間");
    EXPECT_EQ(list->item(1)->text(), "");
    EXPECT_EQ(list->currentRow(), 3);
    // The anchor covers pixel rows 120 to 139, and the dialog starts at 141, leaving one free
    // pixel row between them.
    EXPECT_EQ(dlg.pos(), QPoint(100, 141));
    Grab(dlg, "536_class_choice");

    list->setCurrentRow(2);
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_TRUE(dlg.isVisible());
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(dlg.bunrui), 1);

    // Near the bottom of the screen it opens above the cell.
    CTokuisakiBunruiSentakuDlg low;
    low.bunruiTable = table;
    low.anchor = QRect(100, screen.bottom() - 30, 80, 20);
    low.show();
    // QRect::bottom() is the last row inside the frame, so top - 2 again leaves one free pixel
    // row. The anchor has only 11 rows of screen below it, too few for the list.
    EXPECT_EQ(low.frameGeometry().bottom(), low.anchor.top() - 2);
}

TEST_F(ClassDialogsTest, PriceRankChoiceOpensBelowOrAboveAndReturnsTheRank)
{
    CTankaRankDlg dlg;
    dlg.rank = 2;
    dlg.anchor = QRect(300, 200, 60, 20);
    dlg.show();
    QListWidget* list = dlg.List();
    ASSERT_EQ(list->count(), 4);
    const char* names[] = {"標   準", "Aランク", "Bランク", "Cランク"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->item(i)->text(), names[i]);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(dlg.pos(), QPoint(300, 221));
    Grab(dlg, "535_price_rank");
    list->setCurrentRow(3);
    emit list->itemDoubleClicked(list->item(3));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(dlg.rank), 3);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CTankaRankDlg low;
    // This anchor starts 10 pixels from the right edge and ends one row above the bottom, so the
    // dialog has to open upwards and also be pushed left until its right edge meets the screen's.
    low.anchor = QRect(screen.right() - 10, screen.bottom() - 20, 60, 20);
    low.show();
    EXPECT_EQ(low.frameGeometry().bottom(), low.anchor.top() - 2);
    EXPECT_EQ(low.frameGeometry().right(), screen.right());
    low.List()->setCurrentRow(0);
    low.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(Val(low.rank), 0);
}

TEST_F(ClassDialogsTest, SearchOffersTheClassesThenAllAndReturnsReadingAndFilter)
{
    Loaded(table);
    CTokuisakiKensakuDlg dlg;
    dlg.bunruiTable = table;
    dlg.bunruiFilter = 0;
    dlg.show();
    QComboBox* combo = dlg.BunruiCombo();
    // Unlike the class choice, empty slots are left out here: three classes plus （全部） at the end.
    // Filter 0 stands for that last entry.
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(3), "（全部）");
    EXPECT_EQ(combo->currentIndex(), 3);
    Grab(dlg, "363_search");
    dlg.ReadingEdit()->setText("ｱｲ' OR 1=1");
    combo->setCurrentIndex(1);
    dlg.findChild<QPushButton*>("1")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(dlg.bunruiFilter), 2);
    // The quote and the equals sign must come back exactly as typed, only converted to CP932.
    EXPECT_EQ(Val(dlg.reading), Sjis("ｱｲ' OR 1=1"));

    CTokuisakiKensakuDlg noTable;
    noTable.bunruiFilter = 2;
    noTable.show();
    ASSERT_EQ(noTable.BunruiCombo()->count(), 1);
    // Without a class table one entry remains, and filter 2 matches none, so the combo box has no
    // current entry.
    EXPECT_EQ(noTable.BunruiCombo()->currentIndex(), -1);
    noTable.findChild<QPushButton*>("1")->click();  // nothing selected: stays open
    EXPECT_TRUE(noTable.isVisible());
}

}  // namespace
