/*
 * Tests the dialogs that edit three composite settings lists (accessories, other costs, totals),
 * the small pickers they open and the list widgets that show the same items. The widgets are
 * driven as a user would, with cell edits, mouse clicks and scripted answers for modal dialogs,
 * and then the cells, the items or the stored file are checked. Edits stay in the dialog until it
 * closes, and the close writes the list's file. Redraws and button commands arrive through the
 * event loop, so checks that depend on them wait first.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/ui/FukugouPickerDlg.h"
#include "materials/composite/ui/FukugouSetteiDlg.h"
#include "materials/composite/ui/FukugouSetteiList.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// The current cell has to be set first, because the activate action names no cell itself.
void Activate(CSpreadSheet* grid, int col, int row)
{
    grid->SetCurrentCol(col);
    grid->SetCurrentRow(row);
    grid->RunAction(CSpreadSheet::ActionActivateCell);
}

// Opens an edit of the cell and types `text`, ended by Enter; false when the edit was refused.
bool Type(CSpreadSheet* grid, int col, int row, const QString& text)
{
    Activate(grid, col, row);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    // No edit mode, or an editor that is not a line edit, means that the cell refused; checks of
    // locked cells expect the false returned here.
    auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
    if (!grid->GetEditMode() || !edit) return false;
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// Whole lines by their row captions, as the user selects them.
void SelectLines(CSpreadSheet* grid, int first, int last)
{
    QHeaderView* rows = grid->View()->verticalHeader();
    // Rows count from 1 here and header sections from 0. The click lands 5 pixels inside the
    // caption, and the shift-click below extends the selection from the first row to the last.
    auto at = [rows](int r) { return QPoint(5, rows->sectionViewportPosition(r - 1) + 5); };
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at(first));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(last));
}

// A pane button pressed with the mouse; its command arrives after the release.
void Press(CFukugouSetteiDlg& dlg, int id)
{
    CPaneButton* b = dlg.Button(id);
    ASSERT_NE(b, nullptr) << id;
    QSignalSpy spy(b, &CPaneButton::commandIssued);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    // The signal may already have come during mouseClick; then wait runs out after a second and
    // the count decides. A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(spy.wait(1000) || spy.count() == 1) << id;
    QApplication::processEvents();
}

QString Cell(CFukugouSetteiDlg& dlg, int col, int row) { return dlg.Grid()->GetCellValue(col, row); }

// Turns the 1-based column and row into the model's 0-based index and double-clicks the middle of
// that cell. The short wait lets the event loop handle what the click has queued. When the cell
// opens a picker, its answer must have been given to dialogs.Answer beforehand.
void DoubleClickCell(CSpreadSheet* grid, int col, int row)
{
    QTableView* v = grid->View();
    const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(20);
}

// Picks the entry whose UserRole data equals the code and then presses button 1. The id of the
// list depends on the dialog: 1589 in 259, 1587 in 257 and 1585 in any other. A code that is not
// listed leaves the selection as it was.
void SelectCode(QDialog& d, int code)
{
    auto* list = Child<QListWidget>(&d, d.objectName() == "259" ? 1589 : d.objectName() == "257" ? 1587 : 1585);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == code) {
            list->setCurrentRow(i);
            list->item(i)->setSelected(true);
        }
    // This is another overload of Press: the one above takes a CFukugouSetteiDlg, to which a
    // QDialog reference cannot bind.
    Press(d, 1);
}

// Saves the picture beside the test executable. Only a failed save fails the test; the picture is
// not compared with anything.
void Grab(QWidget* w, const char* name)
{
    EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
}

}  // namespace

// Starts and ends each test with calculator input off, because the option is global and decides
// whether a rate cell opens a text editor. The scripted dialogs answer the modal pickers.
class FukugouSetteiDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        SetCalculatorInput(false);
    }
    void TearDown() override
    {
        SetCalculatorInput(false);
        DataFolderTest::TearDown();
    }
    static void SetCalculatorInput(bool on)
    {
        // The option is changed by a toggle, so it is compared first and flipped just when it
        // differs.
        if ((GlobalOptionSettei().IsDentakuInput() != 0) != on) GlobalOptionSettei().ToggleDentakuInput();
    }
    ScriptedDialogs dialogs;
};

TEST_F(FukugouSetteiDlgTest, AccessoryDialogShowsTheDefaultsAndWritesItsFileOnClose)
{
    {
        CFuzokuZatsuzaiDlg dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("付属品・雑材料"));
        EXPECT_EQ(Cell(dlg, 1, 1), QStringLiteral("付属品"));
        EXPECT_EQ(Cell(dlg, 3, 1), QStringLiteral("0.1"));
        EXPECT_EQ(Cell(dlg, 4, 5), QStringLiteral("材料合計×率"));
        EXPECT_EQ(Cell(dlg, 1, 6), QString());
        EXPECT_EQ(dlg.Button(500)->toolTip(), QStringLiteral("空白を入れる行をクリックして、この挿入ボタンをクリック"));
        EXPECT_TRUE(dlg.Button(522)->toolTip().isEmpty());
        Grab(&dlg, "fukugou_253");
        // Opening the dialog and showing the defaults must not create the file; it appears with
        // the close.
        EXPECT_FALSE(std::filesystem::exists(CFuzokuZatsuzaiFile::Path()));
        Press(dlg, 522);
        EXPECT_FALSE(dlg.isVisible());
    }
    // Nothing was edited and there was no file before, yet the close has written the list. A
    // missing file would read as an empty string and fail on the size.
    EXPECT_EQ(ReadWholeFile(CFuzokuZatsuzaiFile::Path()).value_or("").size(), 4100u);
}

TEST_F(FukugouSetteiDlgTest, OtherCostEditsCreateItemsWithTheirDefaults)
{
    {
        CFukugouSonotaDlg dlg;
        dlg.show();
        EXPECT_FALSE(Type(dlg.Grid(), 3, 9, "0.5"));  // no item on line 9 yet
        EXPECT_FALSE(Type(dlg.Grid(), 4, 1, "x"));    // codes change through their pickers
        ASSERT_TRUE(Type(dlg.Grid(), 1, 9, QStringLiteral("産廃処分")));
        ASSERT_TRUE(Type(dlg.Grid(), 3, 9, "0.05"));
        ASSERT_TRUE(Type(dlg.Grid(), 3, 1, "abc"));  // not money: the rate stays
        // Until the redraw timer has fired, however loaded the machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Cell(dlg, 5, 9).isEmpty() && Cell(dlg, 3, 1) != "abc"; }, 5000));
        EXPECT_EQ(Cell(dlg, 5, 9), QStringLiteral("当該行までの合計×率"));
        EXPECT_EQ(Cell(dlg, 4, 9), QStringLiteral("その他"));
        EXPECT_EQ(Cell(dlg, 3, 1), QStringLiteral("0.08"));
        // The kind picker offers the four kinds.
        dialogs.Answer([](QDialog& d) {
            EXPECT_EQ(Child<QListWidget>(&d, 1587)->count(), 4);
            SelectCode(d, 2003);
        });
        DoubleClickCell(dlg.Grid(), 4, 9);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(dlg, 4, 9) == QStringLiteral("運搬費"); }, 5000));
        EXPECT_EQ(Cell(dlg, 4, 9), QStringLiteral("運搬費"));
        Grab(&dlg, "fukugou_256");
        Press(dlg, 522);
        EXPECT_FALSE(dlg.isVisible());
    }
    FukugouSonotaRec s[kFukugouSonotaEntries];
    CFukugouSonotaFile().Load(s, kFukugouSonotaEntries);
    EXPECT_EQ(Cp932ToUtf8(s[8].name), "産廃処分");
    EXPECT_EQ(Val(s[8].rate), 500);
    EXPECT_EQ(Val(s[8].method), 1006);
    EXPECT_EQ(Val(s[8].kind), 2003);
    EXPECT_EQ(Val(s[0].rate), 800);
}

// Each list is written as its dialog closes, by whatever road (閉じる, Esc, the window's close):
// with the write refused the dialog says so with the cause and asks, いいえ the default; いいえ
// stays with the edit, and once the writes go through the next close stores it. Only the close
// writes. An unchanged list writes nothing, so a full disk does not hold the dialog; はい closes
// without the edit.
TEST_F(FukugouSetteiDlgTest, AListItsFileRefusesKeepsTheDialogOpenWithTheEdit)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<CFukugouSetteiDlg>()> make;
        std::function<void(CFukugouSetteiDlg&)> close;
        std::filesystem::path file;
        std::function<std::string()> storedName;  // line 15's name in the file
        const char* message;
    } cases[] = {
        {"253 by 閉じる", [] { return std::make_unique<CFuzokuZatsuzaiDlg>(); },
         [](CFukugouSetteiDlg& d) { Press(d, 522); }, CFuzokuZatsuzaiFile::Path(),
         [] {
             FuzokuZatsuzaiRec r[kFuzokuZatsuzaiEntries];
             CFuzokuZatsuzaiFile().Load(r, kFuzokuZatsuzaiEntries);
             return Cp932ToUtf8(r[14].name);
         },
         "「複合付属雑材.mas」に書き込めませんでした。付属品・雑材料の変更は保存されていません。"},
        {"256 by Esc", [] { return std::make_unique<CFukugouSonotaDlg>(); },
         [](CFukugouSetteiDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, CFukugouSonotaFile::Path(),
         [] {
             FukugouSonotaRec r[kFukugouSonotaEntries];
             CFukugouSonotaFile().Load(r, kFukugouSonotaEntries);
             return Cp932ToUtf8(r[14].name);
         },
         "「複合その他.mas」に書き込めませんでした。その他の変更は保存されていません。"},
        {"258 by the window's close", [] { return std::make_unique<CFukugouGoukeiDlg>(); },
         [](CFukugouSetteiDlg& d) { d.close(); }, CFukugouGoukeiFile::Path(),
         [] {
             FukugouGoukeiRec r[kFukugouGoukeiEntries];
             CFukugouGoukeiFile().Load(r, kFukugouGoukeiEntries);
             return Cp932ToUtf8(r[14].name);
         },
         "「複合合計.mas」に書き込めませんでした。合計の変更は保存されていません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        // Answers いいえ to the question after the refused write, so the dialog has to stay open.
        messages.SetFallbackAnswer(IDNO);
        auto dlg = c.make();
        dlg->show();
        ASSERT_TRUE(Type(dlg->Grid(), 1, 15, QStringLiteral("産廃処分")));
        // Set after the edit, so that it hits the write made by the close; it lasts until
        // ClearFileFaults.
        RefuseFileOp(FileOp::Write, ENOSPC);
        c.close(*dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Cell(*dlg, 1, 15), QStringLiteral("産廃処分"));
        EXPECT_FALSE(std::filesystem::exists(c.file));
        ASSERT_EQ(messages.Messages().size(), 2u);
        // Calling rfind with position 0 tests whether the text starts with the message; the cause
        // may stand anywhere in it.
        EXPECT_EQ(messages.Messages()[0].text.rfind(c.message, 0), 0u);
        EXPECT_NE(messages.Messages()[0].text.find(SystemErrorText(ENOSPC)), std::string::npos);
        EXPECT_EQ(messages.Messages()[1].text.rfind("保存できなかったデータがあります。", 0), 0u);
        EXPECT_EQ(messages.Messages()[1].buttons, MsgButtons::YesNo);
        EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);

        ClearFileFaults();
        c.close(*dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(c.storedName(), "産廃処分");
        // Freeing the dialog writes nothing more.
        const auto stored = ReadWholeFile(c.file);
        ASSERT_TRUE(stored);
        // With the file gone, another write from the destructor would show up as a new file. The
        // bytes are put back afterwards, because the next steps need a stored list that opens
        // unchanged.
        std::filesystem::remove(c.file);
        dlg.reset();
        EXPECT_FALSE(std::filesystem::exists(c.file));
        EXPECT_EQ(messages.Messages().size(), 2u);
        ASSERT_TRUE(WriteFileAtomic(c.file, *stored));

        // Nothing changed: the full disk does not hold the dialog, and nothing is said.
        messages.Clear();
        dlg = c.make();
        dlg->show();
        RefuseFileOp(FileOp::Write, ENOSPC);
        c.close(*dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_TRUE(messages.Messages().empty());

        // はい closes without the edit.
        ClearFileFaults();
        dlg = c.make();
        dlg->show();
        ASSERT_TRUE(Type(dlg->Grid(), 1, 15, QStringLiteral("残土処分")));
        RefuseFileOp(FileOp::Write, ENOSPC);
        messages.SetFallbackAnswer(IDYES);
        c.close(*dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(messages.Messages().size(), 2u);
        ClearFileFaults();
        // The dialog is freed before the check, so a late write from its destructor would be
        // noticed too. The file must still hold the name stored earlier and not 残土処分.
        dlg.reset();
        EXPECT_EQ(c.storedName(), "産廃処分");
    }
}

TEST_F(FukugouSetteiDlgTest, TotalDialogInsertDeleteMoveAndPickers)
{
    CFukugouGoukeiDlg dlg;
    dlg.show();
    // Draws the list as one character a line: '-' for an empty line, 'm' for method 1010,
    // otherwise the last digit of the rounding code, so 3005 reads as '5'.
    auto names = [&] {
        std::string out;
        for (const FukugouGoukeiRec& r : dlg.Items())
            out += r.method == 0 ? '-' : r.method == 1010 ? 'm' : char('0' + r.rounding % 10);
        return out;
    };
    EXPECT_EQ(names(), "123456m1------------");
    EXPECT_FALSE(Type(dlg.Grid(), 2, 1, "x"));  // only the name is typed

    Activate(dlg.Grid(), 1, 3);
    Press(dlg, 500);
    EXPECT_EQ(names(), "12-3456m1-----------");
    Activate(dlg.Grid(), 1, 20);
    Press(dlg, 500);  // no empty line below line 20
    EXPECT_EQ(names(), "12-3456m1-----------");

    // Deleting lines 2 to 4 asks (they hold items) with the dialog's caption.
    messages.QueueAnswer(IDYES);
    SelectLines(dlg.Grid(), 2, 4);
    Press(dlg, 503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "選択した 2 行目から 4 行目までを削除しますか？");
    EXPECT_EQ(Val(messages.Messages()[0].caption), "その他の削除");
    EXPECT_EQ(names(), "1456m1--------------");
    // Empty lines go without a question.
    SelectLines(dlg.Grid(), 10, 12);
    Press(dlg, 503);
    EXPECT_EQ(messages.Messages().size(), 1u);

    // Move line 2 onto line 5 (an item), then line 1 onto the empty line 9.
    Activate(dlg.Grid(), 1, 2);
    Press(dlg, 501);
    EXPECT_TRUE(dlg.IsMoving());
    QTableView* v = dlg.Grid()->View();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(4, 0)).center());
    EXPECT_FALSE(dlg.IsMoving());
    EXPECT_EQ(names(), "156m41--------------");
    Activate(dlg.Grid(), 1, 1);
    Press(dlg, 501);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(8, 0)).center());
    EXPECT_EQ(names(), "-56m41--1-----------");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(dlg, 1, 1).isEmpty(); }, 5000));
    EXPECT_EQ(Cell(dlg, 1, 1), QString());
    EXPECT_EQ(Cell(dlg, 1, 9), QStringLiteral("計"));

    // Rounding and method pickers.
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(Child<QListWidget>(&d, 1589)->count(), 6);
        EXPECT_EQ(Child<QListWidget>(&d, 1589)->currentItem()->data(Qt::UserRole).toInt(), 3005);
        SelectCode(d, 3006);
    });
    DoubleClickCell(dlg.Grid(), 2, 2);
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(Child<QListWidget>(&d, 1585)->count(), 2);
        SelectCode(d, 1010);
    });
    DoubleClickCell(dlg.Grid(), 3, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(dlg, 3, 2) == QStringLiteral("材料合計"); }, 5000));
    EXPECT_EQ(Cell(dlg, 2, 2), QStringLiteral("10000の位で四捨五入"));
    EXPECT_EQ(Cell(dlg, 3, 2), QStringLiteral("材料合計"));
    Grab(&dlg, "fukugou_258");
}

TEST_F(FukugouSetteiDlgTest, RateColumnWithCalculatorInput)
{
    SetCalculatorInput(true);
    CFuzokuZatsuzaiDlg dlg;
    dlg.show();
    EXPECT_FALSE(Type(dlg.Grid(), 3, 1, "0.2"));  // the calculator takes the rate
    dialogs.Answer([](QDialog& d) {
        auto& calc = static_cast<CDentakuDlg&>(d);
        calc.OnCommand(kDentakuClear);
        // Keys in 0, point, 2 and 5. The int casts give all elements of the braced list the same
        // type, which the range-for needs to deduce it.
        for (int id : {int(kDentaku0), int(kDentakuPoint), kDentaku0 + 2, kDentaku0 + 5}) calc.OnCommand(id);
        calc.OnCommand(kDentakuSet);
    });
    DoubleClickCell(dlg.Grid(), 3, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(dlg, 3, 1) == QStringLiteral("0.25"); }, 5000));
    EXPECT_EQ(Cell(dlg, 3, 1), QStringLiteral("0.25"));
    // The item holds the rate in units of 1/10000, so 0.25 is 2500.
    EXPECT_EQ(Val(dlg.Items()[0].rate), 2500);
}

TEST_F(FukugouSetteiDlgTest, PickersListTheirItems)
{
    // Rows 1 and 3 are filled with an empty one between them, so the picker has to skip row 2 and
    // still show the real row numbers.
    FukugouKouseiRec rows[kFukugouKouseiRows] = {};
    rows[0].type = kKouseiShuyouZairyou;
    CopySjisField(rows[0].name, Utf8ToCp932("ＶＰ管").value());
    CopySjisField(rows[0].spec, "50A");
    rows[2].type = kKouseiRoumu;
    CopySjisField(rows[2].name, Utf8ToCp932("配管工").value());
    {
        CShiteiGyouDlg dlg;
        dlg.rows = rows;
        dlg.editedRow = 5;
        dlg.current = 3;
        dlg.show();
        QListWidget* list = Child<QListWidget>(&dlg, 1586);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("1行目 - ＶＰ管 50A"));
        // An entry carries its row number and not its place in the list: the second entry holds 3.
        EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), 3);
        Grab(&dlg, "fukugou_255");
    }
    {
        CShiteiGyouDlg dlg;
        dlg.rows = rows;
        // Row 3 is filled but lies below the edited row 1, so it is not offered: the picker lists
        // rows above the edited one.
        dlg.editedRow = 1;
        dlg.show();
        EXPECT_EQ(Child<QListWidget>(&dlg, 1586)->count(), 0);
    }
    {
        CZokuseiSentakuDlg dlg;
        dlg.rowType = kKouseiFuzokuZatsuzai;
        dlg.show();
        EXPECT_EQ(Child<QListWidget>(&dlg, 1587)->count(), 0);
        Press(dlg, 1);  // OK with nothing to take does nothing
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.Result(), 0);
    }
    for (int type : {3, 4, 5}) {
        CKeisanHouhouDlg dlg;
        dlg.rowType = type;
        dlg.current = 1002;
        dlg.show();
        QListWidget* list = Child<QListWidget>(&dlg, 1585);
        EXPECT_EQ(list->count(), type == 3 ? 3 : type == 4 ? 6 : 2);
        if (type == 4) {
            EXPECT_EQ(list->item(3)->text(), QStringLiteral("(材料合計＋労務費)×率"));
            EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toInt(), 1002);
            Grab(&dlg, "fukugou_254");
            const QPoint item = list->visualItemRect(list->item(5)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
            // The double-click on the sixth entry is enough to set the result to its code, without
            // the OK button.
            EXPECT_EQ(dlg.Result(), 1006);
        }
    }
    CShishaGonyuuDlg round;
    round.show();
    Grab(&round, "fukugou_259");
    CZokuseiSentakuDlg kind;
    kind.rowType = kKouseiSonota;
    kind.show();
    Grab(&kind, "fukugou_257");
}

TEST_F(FukugouSetteiDlgTest, ListsLoadReloadScrollAndReportClicks)
{
    // Declared before the lists so that it is destroyed after them: a Qt parent deletes the
    // children it still has, and these live on the stack.
    QWidget parent;
    parent.resize(700, 400);
    CFukugouGoukeiList list;
    list.Create(QRect(0, 0, 500, 100), &parent, 3363);
    // Eight whole lines.
    list.setGeometry(0, 0, 500, list.HeaderHeight() + 8 * list.RowHeight() + 5);
    list.show();
    parent.show();
    EXPECT_FALSE(list.VScroll()->isEnabled());  // the eight default items fit

    FukugouGoukeiRec items[kFukugouGoukeiEntries];
    CFukugouGoukeiFile().Load(items, kFukugouGoukeiEntries);
    // Four more items make 12. With 8 lines visible, the scroll range has to end at 12 - 8 = 4.
    for (int i = 8; i < 12; ++i) items[i] = items[0];
    ASSERT_EQ(CFukugouGoukeiFile().Save(items, kFukugouGoukeiEntries), 1);
    list.Reload();
    EXPECT_TRUE(list.VScroll()->isEnabled());
    EXPECT_EQ(list.VScroll()->maximum(), 4);

    QSignalSpy clicked(&list, &CFukugouGoukeiList::itemClicked);
    const QRect l = list.ListRect();
    // Two row heights and 5 pixels below the top of the list lies the third line, index 2.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(l.left() + 20, l.top() + 2 * list.RowHeight() + 5));
    ASSERT_EQ(clicked.count(), 1);
    // Compares addresses: the signal hands out a pointer into the list's own items and not a copy.
    EXPECT_EQ(clicked[0][0].value<const FukugouGoukeiRec*>(), &list.Items()[2]);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    Grab(&list, "fukugou_goukei_list");

    // The parent is already visible, and Qt keeps a child added then hidden until its own show is
    // called.
    CFuzokuZatsuzaiList fuzoku;
    fuzoku.Create(QRect(0, 0, 680, 200), &parent, 3350);
    fuzoku.show();
    QSignalSpy none(&fuzoku, &CFuzokuZatsuzaiList::itemClicked);
    const QRect fl = fuzoku.ListRect();
    QTest::mouseClick(&fuzoku, Qt::LeftButton, {}, QPoint(fl.left() + 20, fl.top() + 6 * fuzoku.RowHeight() + 5));
    EXPECT_EQ(none.count(), 0);  // line 7 is empty
    Grab(&fuzoku, "fukugou_fuzoku_list");
    CFukugouSonotaList sonota;
    sonota.Create(QRect(0, 0, 680, 200), &parent, 3351);
    sonota.show();
    Grab(&sonota, "fukugou_sonota_list");
}
