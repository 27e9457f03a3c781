/*
 * Exercises the pane that edits the table of labour rates, on a data folder made fresh by the base
 * fixture. A test usually stores rows in the master first, because the pane reads them when it
 * opens, then works the pane through grid edits, command numbers or its buttons. Results are read
 * from three places: the cells shown, the questions and notices collected in `messages`, and the
 * master opened again through its own CKouchinDb. Command 2000 writes the table and closes the
 * pane, while 2001 closes it without writing. Dialogs are modal, so their answers have to be
 * scripted before the command that opens them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstring>

#include "common/DentakuCalc.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "settings/HyoujunShokushu.h"
#include "settings/ui/KouchinKanriPane.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "../KouchinTestData.h"

namespace {

using namespace kouchin_test;

class KouchinKanriPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        view.resize(1024, 700);
    }
    // The pane has to go before the base class takes the data folder down, since its destruction
    // may still write to the master. Where a test has already closed the pane and its deferred
    // delete has run, the QPointer is null and the delete does nothing.
    void TearDown() override
    {
        delete pane;  // a pane still open saves as the view's destruction would
        DataFolderTest::TearDown();
    }
    // An ASSERT that fails here returns from this helper only, not from the test, and `grid` then
    // stays null. Rows meant to be seen in the pane must be stored before this call.
    void Open()
    {
        pane = new CKouchinKanriPane(standard);
        ASSERT_TRUE(pane->Open(&view));
        grid = pane->Grid();
    }
    // Columns and rows count from 1, and row 0 holds the headings. Column 1 is the name, 2 to 6
    // are the rates and 7 is the totals name. The value comes back as plain digits, without the
    // separators the screen shows.
    QString Cell(int col, int row) const { return grid->GetCellValue(col, row); }
    // The names shown in rows first..last.
    QStringList Names(int first, int last) const
    {
        QStringList names;
        for (int r = first; r <= last; ++r) names << Cell(1, r);
        return names;
    }
    void Activate(int col, int row)
    {
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Types `text` into a cell as the user would (the edit opens, Enter ends it); false when
    // the pane refused the edit.
    bool Type(int col, int row, const QString& text)
    {
        Activate(col, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
        // A refused edit leaves no line edit open, which is what false reports. True means only
        // that the edit opened and Enter was pressed: a text the cell itself rejects, such as
        // "abc" in a rate, still gives true, so callers check the cell afterwards.
        if (!grid->GetEditMode() || !edit) return false;
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    // Whole rows a..b selected by their captions.
    void SelectRows(int a, int b)
    {
        // The header and the model count rows from 0 and the grid from 1, so grid row 5 is section
        // 4. The scroll comes before the positions are worked out, because they are relative to
        // the viewport. Only row `a` is scrolled to, so `b` must lie close enough to be in view
        // with it.
        QHeaderView* rows = grid->View()->verticalHeader();
        grid->View()->scrollTo(grid->View()->model()->index(a - 1, 0));
        auto at = [rows](int r) { return QPoint(5, rows->sectionViewportPosition(r - 1) + 5); };
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at(a));
        if (b != a) QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(b));
        ASSERT_TRUE(grid->IsBlockSelected());
        // Column -1 marks a block of whole rows, the kind the delete and erase commands work on.
        ASSERT_EQ(grid->GetSelBlockCol(), -1);
        ASSERT_EQ(grid->GetSelBlockRow(), a);
        ASSERT_EQ(grid->GetSelBlockEndRow(), b);
    }
    // Gives the stored rows as key to row number, read through a connection of its own so that it
    // shows what was really written and not what the pane holds. An empty master gives an empty
    // map. The open is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    static std::map<std::int64_t, int> Master()
    {
        std::map<std::int64_t, int> rows;
        CKouchinDb db;
        EXPECT_EQ(db.Open(0), 1);
        KouchinRec r;
        if (!db.Seek(0, 4)) return rows;
        // Key 0 reads the record the cursor stands on, so MoveNext has to follow each read for the
        // loop to end. A read with another key, as in the tests below, looks that record up.
        while (db.Read(r, 0)) {
            rows[std::int64_t{r.key}] = r.row;
            db.MoveNext();
        }
        return rows;
    }
    void StoreRows(int n)
    {
        CKouchinDb db;
        ASSERT_EQ(db.Open(0), 1);
        for (int i = 1; i <= n; ++i) {
            // The second row gets key 2, the ordinary labourer, which cannot become the standard
            // trade. The others get 1000 plus their row: four rows have the keys 1001, 2, 1003 and
            // 1004 and the names r1 to r4.
            KouchinRec r = Row(i == 2 ? 2 : 1000 + i, ("r" + std::to_string(i)).c_str(), i);
            ASSERT_EQ(db.Write(r), 1);
        }
    }
    // Scrolls to the last rows, so that the first ones are out of view.
    void ScrollToBottom()
    {
        // Callers have their active row among the first three, so row 3 being out of view proves
        // that the active one is too.
        QScrollBar* bar = grid->View()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        ASSERT_FALSE(grid->IsCellVisible(1, 3));
    }
    void ClickCell(int col, int row)
    {
        QTableView* v = grid->View();
        // The cell is brought into view before its rectangle is taken, as a click outside the
        // viewport would miss it. This sends a real mouse click, where other tests only emit the
        // grid's `clicked` signal.
        v->scrollTo(v->model()->index(row - 1, col - 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row - 1, col - 1)).center());
        QApplication::processEvents();
    }
    void OpenEdit(int col, int row)
    {
        Activate(col, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        ASSERT_TRUE(grid->GetEditMode());
    }
    void Grab(const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(pane->grab().save(path));
    }

    QWidget view;
    CHyoujunShokushu standard;
    QPointer<CKouchinKanriPane> pane;
    // Belongs to the pane and is not guarded as `pane` is, so it must not be used once the pane
    // has been deleted.
    CSpreadSheet* grid = nullptr;
};

TEST_F(KouchinKanriPaneTest, AnEmptyMasterShowsTheDefaultsAndOkWritesThem)
{
    // The two records supply rows 1 and 2 of the defaults: their five rates go to columns 2 to 6,
    // so 18000 appears in column 2 of row 1 and 8000 in column 6 of row 2. Row 3 has no such
    // record, and its totals name is built from its trade name.
    WriteMas(MasRecord(1, 18000, 17000, 16000, 15000, 14000, "労務費（技能）") +
             MasRecord(2, 12000, 11000, 10000, 9000, 8000, "労務費（普通）"));
    Open();
    EXPECT_EQ(pane->objectName(), "927");
    EXPECT_EQ(pane->windowTitle(), "工賃管理");
    EXPECT_EQ(grid->objectName(), "1393");
    EXPECT_EQ(grid->GetMaxRows(), 100);
    EXPECT_EQ(grid->GetMaxCols(), 7);
    EXPECT_EQ(Cell(7, 0), "工賃集計名称");
    EXPECT_EQ(Names(1, 4), (QStringList{"技能者", "普通作業員", "造園工", "とび工"}));
    EXPECT_EQ(Cell(1, 26), "設備機械工");
    EXPECT_EQ(Cell(1, 27), "");
    EXPECT_EQ(Cell(7, 3), "労務費(造園工)");
    EXPECT_EQ(Cell(2, 1), "18000");
    // GetText reads the current cell as it is displayed, so the cell has to be made current first.
    // Cell() gives "18000" for the same cell.
    grid->SetCurrentCol(2);
    grid->SetCurrentRow(1);
    EXPECT_EQ(grid->GetText(), "18,000");  // whole yen with separators
    EXPECT_EQ(Cell(6, 2), "8000");

    // Buttons with their captions and tooltips.
    struct ButtonCase {
        int id;
        const char* caption;
        const char* tooltip;
    } buttons[] = {
        {500, "挿入", "空白を入れる行をクリックして、この挿入ボタンをクリック"},
        {502, "複写", "複写する行をクリックして、この複写ボタンをクリック"},
        {513, "復活", "削除した行を復活する"},
        {520, "標準職種として採用", "標準とする技能職名をクリックしてから、このボタンをクリック。"},
        {2001, "ｷｬﾝｾﾙ", "変更結果を廃棄して閉じる"},
    };
    for (const auto& b : buttons) {
        CPaneButton* button = pane->Button(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->Caption(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tooltip));
    }
    EXPECT_EQ(pane->Button(520)->geometry().width(), 567 - 408);
    Grab("kouchin_kanri_pane");

    QSignalSpy closed(pane.data(), &CKouchinKanriPane::closed);
    ASSERT_TRUE(pane->OnCommand(2000));
    EXPECT_EQ(closed.size(), 1);
    // The defaults are written with keys equal to their rows, 1 to 26, and the 74 empty rows below
    // them leave nothing in the master.
    std::map<std::int64_t, int> expected;
    for (int k = 1; k <= 26; ++k) expected[k] = k;
    EXPECT_EQ(Master(), expected);
    // The pane is still alive after `closed`, since it is deleted later through the event queue.
    // Sending the deferred deletes by hand lets the QPointer turn null within the test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pane.isNull());
}

TEST_F(KouchinKanriPaneTest, AMasterThatFailsToOpenShowsTheDefaultsButOkWritesNothing)
{
    {
        // The failure lasts only while the pane opens. By the time of OK the engine works again,
        // so an empty master afterwards shows that the pane remembers the failed opening and does
        // not write the defaults over a master it could not read.
        DaoDatabase::EngineFailureForTesting noEngine;
        Open();
    }
    EXPECT_EQ(Cell(1, 3), "造園工");
    // A search from the back limited to position 0 finds the text only at the very start, so this
    // tests the first line and leaves the cause after it free.
    EXPECT_EQ(messages.Messages().back().text.rfind("工賃マスターをオープンできません。\n", 0), 0u) << messages.Messages().back().text;  // with its cause
    pane->OnCommand(2000);
    EXPECT_TRUE(Master().empty());
}

TEST_F(KouchinKanriPaneTest, ARowTakesItsNameFirstThenItsRates)
{
    StoreRows(2);
    Open();
    EXPECT_FALSE(Type(2, 5, "1000"));  // refused until the row has a name
    EXPECT_EQ(Cell(2, 5), "");
    ASSERT_TRUE(Type(1, 5, "溶接工"));
    EXPECT_EQ(Cell(7, 5), "労務費(溶接工)");
    ASSERT_TRUE(Type(2, 5, "23,456"));
    // Rates are held in ten-thousandths of a yen: "23,456" loses its separator and becomes 23456 *
    // 10000 = 234560000.
    EXPECT_EQ(Val(pane->Table().Slot(5).standard), 234560000);
    // Naming the empty row gave it a key, under which OK then stores it with row number 5.
    const std::int64_t key = pane->Table().Slot(5).key;
    EXPECT_NE(key, 0);
    // The named row shows its other rates as 0; text that is no number is refused by the cell.
    ASSERT_TRUE(Type(3, 5, "abc"));
    EXPECT_EQ(Cell(3, 5), "0");
    pane->OnCommand(2000);
    EXPECT_EQ(Master().at(key), 5);
}

TEST_F(KouchinKanriPaneTest, RowCommandsAskTheirQuestionsAndRestoreBringsRowsBack)
{
    StoreRows(8);
    Open();
    messages.SetFallbackAnswer(IDYES);

    // Insert at row 3.
    Activate(1, 3);
    ASSERT_TRUE(pane->IsCommandEnabled(32100));
    pane->OnCommand(500);
    EXPECT_EQ(Names(1, 5), (QStringList{"r1", "r2", "", "r3", "r4"}));

    // Move row 9 (r8) onto the occupied row 4: it shows in row 4, r3..r7 one lower.
    Activate(1, 9);
    // The command only starts the move, and the next click on a cell names the target. Until then
    // the menu's move command is disabled. After the insert r8 stands in row 9, and r3 to r7 in
    // rows 4 to 8.
    pane->OnCommand(501);
    EXPECT_TRUE(pane->IsMoving());
    EXPECT_FALSE(pane->IsCommandEnabled(32105));
    emit grid->clicked(1, 4);
    EXPECT_FALSE(pane->IsMoving());
    EXPECT_EQ(Names(3, 9), (QStringList{"", "r8", "r3", "r4", "r5", "r6", "r7"}));

    // Copy asks with the row's name.
    Activate(1, 4);
    messages.Clear();
    pane->OnCommand(502);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "r8\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Warning);
    // The copy goes in just below its original and pushes the rest down, so r3 is now in row 6 and
    // r4 in row 7.
    EXPECT_EQ(Names(4, 6), (QStringList{"r8", "r8", "r3"}));

    // Delete rows 5 to 7 (r8's copy, r3, r4).
    SelectRows(5, 7);
    EXPECT_TRUE(pane->IsCommandEnabled(32103));
    messages.Clear();
    // Deleting closes the gap: r5, which stood in row 8, moves up to row 5. The rows taken out are
    // kept, which is what enables the restore command.
    pane->OnCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 5 行目から 7 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "工賃の削除");
    EXPECT_EQ(Names(4, 6), (QStringList{"r8", "r5", "r6"}));
    EXPECT_TRUE(pane->IsCommandEnabled(32104));

    // Erase row 1.
    SelectRows(1, 1);
    messages.Clear();
    // Erasing empties the row in place, so r2 stays in row 2, but the erased row can be restored
    // just as a deleted one can.
    pane->OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 1 行目を消去しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "工賃の消去");
    EXPECT_EQ(Names(1, 2), (QStringList{"", "r2"}));

    // Restore lists the last taken out first; the three deleted rows go back to 5 to 7.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Grid()->GetCellValue(2, 1), "r1");
        EXPECT_EQ(dlg->Grid()->GetCellValue(2, 2), "r8");  // the copy, from row 5
        EXPECT_EQ(dlg->Grid()->GetCellValue(2, 4), "r4");
        for (int row : {2, 3, 4}) emit dlg->Grid()->clicked(1, row);
        Press(d, 1);
    });
    pane->OnCommand(513);
    EXPECT_EQ(Names(1, 9), (QStringList{"", "r2", "", "r8", "r8", "r3", "r4", "r5", "r6"}));
    ASSERT_EQ(pane->Table().Deleted().size(), 1u);

    // OK: the rows under their rows, the erased r1 under 行番号 0.
    pane->OnCommand(2000);
    const auto rows = Master();
    // r1 was not restored, yet its record is kept in the master with row 0. r8 is still found
    // under key 1008 at row 4, so the copy in row 5 was given a key of its own.
    EXPECT_EQ(rows.at(1001), 0);
    EXPECT_EQ(rows.at(1003), 6);
    EXPECT_EQ(rows.at(1008), 4);
    EXPECT_EQ(rows.at(2), 2);
}

TEST_F(KouchinKanriPaneTest, RestoreIsRefusedWhenTheLastRowWouldBePushedOut)
{
    StoreRows(3);
    Open();
    messages.SetFallbackAnswer(IDYES);
    SelectRows(1, 1);
    pane->OnCommand(503);
    // The deletion left r2 and r3 in rows 1 and 2. Naming rows 3 to 100 fills the table, so
    // putting r1 back would push z100 off the end.
    for (int r = 3; r <= 100; ++r) ASSERT_TRUE(Type(1, r, QStringLiteral("z%1").arg(r)));
    messages.Clear();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        emit static_cast<CFukkatsuDlg&>(d).Grid()->clicked(1, 1);
        Press(d, 1);
    });
    pane->OnCommand(32104);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "一部／全部が復活できません。");
    EXPECT_EQ(Cell(1, 100), "z100");
    // The refused row stays in the list, so it can still be restored once there is room.
    EXPECT_EQ(pane->Table().Deleted().size(), 1u);
}

TEST_F(KouchinKanriPaneTest, TheStandardTradeBoxFollowsEditsAndOkAdoptsIt)
{
    StoreRows(4);
    // The key 1003 ties the standard trade to row 3, which is why the edits of that row below
    // reach the box.
    standard.Set(Row(1003, "r3", 3));
    Open();
    const QImage before = pane->grab(pane->StandardBox()).toImage();
    EXPECT_EQ(before.pixelColor(before.width() - 2, 1), QColor(Qt::white));

    Activate(1, 2);
    // Row 2 carries key 2.
    pane->OnCommand(520);  // the ordinary labourer: refused
    EXPECT_FALSE(pane->Table().IsStandardChanged());

    ASSERT_TRUE(Type(1, 3, "電工"));
    EXPECT_EQ(SjisFieldText(pane->Table().Standard().name), Sjis("電工"));
    EXPECT_NE(pane->grab(pane->StandardBox()).toImage(), before);  // the box shows the new name
    ASSERT_TRUE(Type(4, 3, "33333"));
    // Column 4 holds rateB, and 33333 yen are stored as 333330000. The change goes to the copy
    // kept in the pane's table; the application's record in `standard` follows only on OK.
    EXPECT_EQ(Val(pane->Table().Standard().rateB), 333330000);
    EXPECT_EQ(Val(standard.Record().rateB), Val(Row(1003, "r3", 3).rateB));  // not yet adopted
    pane->OnCommand(2000);
    EXPECT_EQ(Val(standard.Record().rateB), 333330000);
    EXPECT_EQ(SjisFieldText(standard.Record().name), Sjis("電工"));
}

TEST_F(KouchinKanriPaneTest, AdoptingARowPutsItInTheBox)
{
    StoreRows(4);
    Open();
    // No standard trade was set before, so here the box is filled by the command alone. Row 4 has
    // the key 1004.
    Activate(1, 4);
    pane->OnCommand(520);
    EXPECT_EQ(Val(pane->Table().Standard().key), 1004);
    pane->OnCommand(2000);
    EXPECT_EQ(Val(standard.Record().key), 1004);
}

TEST_F(KouchinKanriPaneTest, CancelLeavesTheMasterAndTheStandardTradeAsTheyWere)
{
    StoreRows(4);
    standard.Set(Row(1003, "r3", 3));
    const KouchinRec trade = standard.Record();
    Open();
    ASSERT_TRUE(Type(2, 3, "99999"));
    messages.SetFallbackAnswer(IDYES);
    SelectRows(1, 2);
    pane->OnCommand(503);
    // With rows 1 and 2 deleted, r3 has moved up to row 1, and this makes it the standard trade in
    // the pane's own copy.
    Activate(1, 1);
    pane->OnCommand(520);
    // An edit still open goes too.
    Activate(1, 4);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    qobject_cast<QLineEdit*>(grid->EditorWidget())->setText("changed");
    // Read just before the cancel, after the edits and the deletion, so the comparison shows that
    // cancelling writes nothing itself.
    const auto master = Master();
    QSignalSpy closed(pane.data(), &CKouchinKanriPane::closed);
    pane->OnCommand(2001);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(Master(), master);
    // Compares the whole record byte by byte, so a change in a field that no test names would show
    // as well.
    EXPECT_EQ(std::memcmp(&standard.Record(), &trade, sizeof trade), 0);
}

// Escape in a cell edit takes back that edit only; Escape again, on the cells, is the cancel
// button: the pane closes and the master keeps what it had.
TEST_F(KouchinKanriPaneTest, EscapeEndsTheCellEditThenCancelsThePane)
{
    StoreRows(3);
    Open();
    // This edit is finished with Enter and so already part of the pane's table; the second Escape
    // has to discard it too.
    ASSERT_TRUE(Type(1, 1, "typed"));
    Activate(1, 3);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    QWidget* editor = grid->EditorWidget();
    ASSERT_NE(editor, nullptr);
    qobject_cast<QLineEdit*>(editor)->setText("late");
    QSignalSpy closed(pane.data(), &CKouchinKanriPane::closed);
    // The same key is sent to two places: to the editor here, which ends only the edit, and to the
    // grid's view below, where it closes the pane.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(grid->GetEditMode());
    EXPECT_EQ(Cell(1, 3), QStringLiteral("r3"));
    EXPECT_EQ(closed.size(), 0);
    QTest::keyClick(grid->View(), Qt::Key_Escape);
    EXPECT_EQ(closed.size(), 1);
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    KouchinRec r;
    ASSERT_EQ(db.Read(r, 1001), 1);
    EXPECT_EQ(NameOf(r), "r1");
}

TEST_F(KouchinKanriPaneTest, ACellEditStillOpenIsTakenOverWhenThePaneCloses)
{
    StoreRows(3);
    Open();
    Activate(1, 3);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    qobject_cast<QLineEdit*>(grid->EditorWidget())->setText("late");
    // Closing without either button saves like OK. The open edit is taken over before the rows are
    // written, otherwise r3 would still be found under key 1003.
    pane->Close();
    CKouchinDb db;
    ASSERT_EQ(db.Open(0), 1);
    KouchinRec r;
    ASSERT_EQ(db.Read(r, 1003), 1);
    EXPECT_EQ(NameOf(r), "late");
}

TEST_F(KouchinKanriPaneTest, RowCommandsEndAnEditWithTheInputModeMessage)
{
    StoreRows(3);
    Open();
    Activate(1, 2);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    qobject_cast<QLineEdit*>(grid->EditorWidget())->setText("dropped");
    pane->OnCommand(500);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    EXPECT_EQ(messages.Messages()[0].caption, "入力モード");
    EXPECT_FALSE(grid->GetEditMode());
    // The edit ends before the row goes in. Had its text been kept, row 3 would read "dropped"
    // instead of r2.
    EXPECT_EQ(Names(2, 3), (QStringList{"", "r2"}));  // the insert ran; the edit was dropped
}

TEST_F(KouchinKanriPaneTest, TheCalculatorFillsARateOfARowWithAName)
{
    StoreRows(3);
    Open();
    // The option can only be toggled and is shared by the whole program, so it is checked first; a
    // blind toggle could switch it off.
    if (!GlobalOptionSettei().IsDentakuInput()) GlobalOptionSettei().ToggleDentakuInput();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* calc = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(calc, nullptr);
        // The calculator starts from the rate in the cell. Clear removes it, then the keys 4, 2, 0
        // and 0 make 4200, stored as 42000000.
        EXPECT_EQ(calc->Calc().DisplayText(), "19000");
        calc->OnCommand(kDentakuClear);
        for (int k : {kDentaku0 + 4, kDentaku0 + 2, int(kDentaku0), int(kDentaku0)}) calc->OnCommand(k);
        calc->OnCommand(kDentakuSet);
    });
    emit grid->doubleClicked(3, 3);
    // Pending events are run before the check, in case the calculator opens from the event loop
    // and not inside the signal. Nothing left pending means that the script was used.
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Cell(3, 3), "4200");
    EXPECT_EQ(Val(pane->Table().Slot(3).rateA), 42000000);
    EXPECT_TRUE(pane->Table().IsChanged());

    // Not on an empty row, nor with the option off.
    emit grid->doubleClicked(3, 9);
    GlobalOptionSettei().ToggleDentakuInput();
    emit grid->doubleClicked(3, 3);
    QApplication::processEvents();
    GlobalOptionSettei().ToggleDentakuInput();
}

TEST_F(KouchinKanriPaneTest, MenuAndPaneContract)
{
    Open();
    const std::vector<MenuEntry> menu = CKouchinKanriPane::MenuSpec();
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(menu[0].id, 900);
    EXPECT_EQ(menu[1].text, "編集↓");
    EXPECT_EQ(menu[1].items[4].IsSeparator(), true);
    EXPECT_EQ(menu[1].items[5].id, 32104);
    EXPECT_EQ(menu[3].items[1].items.back().id, 32628);
    EXPECT_EQ(menu[5].id, 32000);

    GlobalOptionSettei().SetActiveCellMoveByCommand(32622);
    // Carries the chosen option over to the grid, where command 32622 is known as direction 2.
    pane->ApplyEnterAction();
    EXPECT_EQ(grid->GetEnterMove(), 2);
    GlobalOptionSettei().SetActiveCellMoveByCommand(32620);
    pane->SetActive(false);
    EXPECT_FALSE(pane->IsActive());
    pane->SetActive(true);
    EXPECT_FALSE(pane->IsCommandEnabled(32104));  // nothing deleted yet
}

// Insert, move and delete from the buttons drop an open cell edit, with the input-mode message,
// even when they then have nothing to do; copy and restore leave it open.
TEST_F(KouchinKanriPaneTest, RowButtonsAndAnOpenCellEdit)
{
    StoreRows(3);
    Open();
    // Deleting r3 gives the restore dialog something to list and leaves r1 and r2 as the only
    // named rows.
    SelectRows(3, 3);
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(503));
    ASSERT_EQ(Cell(1, 3), "");
    ScriptedDialogs dialogs;
    struct Case {
        int button;
        int row;
        const char* message;  // the one message shown, if any
        bool editStays;
    } cases[] = {
        {500, 100, "現在の入力を打ち切ります。", false},  // no room to insert at the last row
        {501, 50, "現在の入力を打ち切ります。", false},   // an empty row does not move
        {503, 2, "現在の入力を打ち切ります。", false},    // no block of rows to delete
        {502, 1, "r1\nを複写しますか？", true},
        {513, 1, nullptr, true},  // the restore dialog is cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        OpenEdit(1, c.row);
        messages.Clear();
        // Copy is answered with no and restore with a cancel, so neither changes the rows and the
        // names checked at the end are still r1 and r2.
        if (c.button == 502) messages.QueueAnswer(IDNO);
        if (c.button == 513) dialogs.Answer(QDialog::Rejected);
        ClickPaneButton(pane->Button(c.button));
        EXPECT_EQ(grid->GetEditMode(), c.editStays);
        if (c.message) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.message);
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        // Copy and restore leave the edit open, so it is closed here to let the next case start
        // from a fresh one.
        grid->SetEditMode(false);
    }
    EXPECT_EQ(Names(1, 4), (QStringList{"r1", "r2", "", ""}));
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// Insert, copy and move from the buttons start from the active row even when it is scrolled out
// of view; the menu offers insert only for a row in view.
TEST_F(KouchinKanriPaneTest, RowButtonsOnARowOutOfView)
{
    StoreRows(4);
    Open();
    // The table is shown for real, since whether a cell is in view depends on its laid-out size
    // and scroll range.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Activate(1, 2);
    ScrollToBottom();
    // The menu's insert is disabled while row 2 is scrolled away, but the button below still
    // inserts there.
    EXPECT_FALSE(pane->IsCommandEnabled(32100));
    ClickPaneButton(pane->Button(500));
    EXPECT_EQ(Names(1, 5), (QStringList{"r1", "", "r2", "r3", "r4"}));

    Activate(1, 3);
    ScrollToBottom();
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(502));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "r2\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    EXPECT_EQ(Names(1, 6), (QStringList{"r1", "", "r2", "r2", "r3", "r4"}));

    Activate(1, 1);
    ScrollToBottom();
    EXPECT_TRUE(pane->IsCommandEnabled(32105));
    ClickPaneButton(pane->Button(501));
    ASSERT_TRUE(pane->IsMoving());
    ClickCell(1, 2);
    EXPECT_FALSE(pane->IsMoving());
    // Row 2 was empty, so r1 simply fills it and leaves row 1 blank. No other row shifts, unlike a
    // move onto an occupied row.
    EXPECT_EQ(Names(1, 3), (QStringList{"", "r1", "r2"}));
}

// A "no" to deleting or erasing keeps the block, and so does a removal the master does not take
// (it does not open); a removal that goes through drops it.
TEST_F(KouchinKanriPaneTest, TheBlockAfterDeleteAndErase)
{
    StoreRows(4);
    Open();
    SelectRows(2, 3);
    messages.QueueAnswer(IDNO);
    ClickPaneButton(pane->Button(503));
    messages.QueueAnswer(IDNO);
    pane->OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "選択した 2 行目から 3 行目までを消去しますか？");
    EXPECT_EQ(messages.Messages()[1].caption, "工賃の消去");
    EXPECT_TRUE(grid->IsBlockSelected());
    {
        // The master cannot be opened while this object lives, so the confirmed deletion fails.
        // The rows, the block and the list of deleted rows must then all be as before, which lets
        // the user try again.
        DaoDatabase::EngineFailureForTesting noEngine;
        messages.QueueAnswer(IDYES);
        ClickPaneButton(pane->Button(503));
    }
    EXPECT_TRUE(grid->IsBlockSelected());
    EXPECT_EQ(Names(1, 4), (QStringList{"r1", "r2", "r3", "r4"}));
    EXPECT_TRUE(pane->Table().Deleted().empty());

    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(503));
    EXPECT_FALSE(grid->IsBlockSelected());
    EXPECT_EQ(Names(1, 3), (QStringList{"r1", "r4", ""}));
}

// Restore leaves a move going on; its dialog, from the button as from the menu, stands below the
// main window's second menu item.
TEST_F(KouchinKanriPaneTest, RestoreKeepsAMoveAndOpensBelowTheMenu)
{
    // The bar must exist before the dialog opens, because the dialog takes its place from the
    // second menu.
    auto* bar = new QMenuBar(&view);
    bar->addMenu(QStringLiteral("ファイル"));
    bar->addMenu(QStringLiteral("編集"));
    StoreRows(4);
    Open();
    SelectRows(4, 4);
    messages.QueueAnswer(IDYES);
    ClickPaneButton(pane->Button(503));
    Activate(1, 1);
    ClickPaneButton(pane->Button(501));
    ASSERT_TRUE(pane->IsMoving());

    ScriptedDialogs dialogs;
    QPoint at;
    dialogs.Answer([&at](QDialog& d) {
        at = static_cast<CFukkatsuDlg&>(d).requestedPos;
        Press(d, 2);
    });
    pane->OnCommand(32104);
    const QRect item = bar->actionGeometry(bar->actions()[1]);
    ASSERT_TRUE(item.isValid());
    // The bottom of a QRect is its last pixel row, so adding 2 leaves one free row between the
    // menu item and the dialog.
    EXPECT_EQ(at, bar->mapToGlobal(QPoint(item.left(), item.bottom() + 2)));
    dialogs.Answer([&at](QDialog& d) {
        at = static_cast<CFukkatsuDlg&>(d).requestedPos;
        emit static_cast<CFukkatsuDlg&>(d).Grid()->clicked(1, 1);
        Press(d, 1);
    });
    ClickPaneButton(pane->Button(513));
    EXPECT_EQ(at, bar->mapToGlobal(QPoint(item.left(), item.bottom() + 2)));
    EXPECT_EQ(Cell(1, 4), "r4");
    ASSERT_TRUE(pane->IsMoving());
    ClickCell(1, 3);
    EXPECT_FALSE(pane->IsMoving());
    // r1 was taken from row 1 and put in row 3, so r2 and r3 each move up by one and r4, restored
    // during the move, keeps row 4.
    EXPECT_EQ(Names(1, 4), (QStringList{"r2", "r3", "r1", "r4"}));
}

}  // namespace
