/*
 * Tests the small dialogs of the common UI: calculator, row restore, column order, discount, price
 * adjustment, advance payment and the prepared file dialog. The fixture shows an 800 x 600 main
 * window and registers it as the bounds for dialog placement. Most tests show a dialog without a
 * modal loop, send it mouse and key events or call its command methods, then read its widgets,
 * grids and public fields. Grid rows and columns count from 1 with the captions in row 0, while
 * the row restore dialogs number their rows from 0.
 */
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sys/time.h>

#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/FileDialogSetup.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/FukkatsuNiretsuDlg.h"
#include "common/ui/MaeukekinCtrl.h"
#include "common/ui/MaeukekinDlg.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/RanNarabiDlg.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TankaChouseiDlg.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// A main window at a known place bounds the small dialogs.
class DialogTest : public DataFolderTest {
protected:
    // The window must be shown before it is registered as the bounds, so that positions taken from
    // it are real screen positions.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        main.setGeometry(0, 0, 800, 600);
        main.show();
        SetDialogBoundsWindow(&main);
    }
    void TearDown() override
    {
        // The bounds window is cleared while main still exists; the fixture's members are
        // destroyed only after TearDown, and no later test may find a pointer to the dead window.
        SetDialogBoundsWindow(nullptr);
        DataFolderTest::TearDown();
    }
    // In screen coordinates, the same ones that frameGeometry() and requestedPos use.
    QRect Area() const { return QRect(main.mapToGlobal(QPoint(0, 0)), main.size()); }

    static void ClickCell(CSpreadSheet* g, int col, int row)
    {
        QWidget* vp = g->View()->viewport();
        // CellScreenRect answers in screen coordinates, so the centre is mapped back to the
        // viewport, the widget that receives a view's mouse events.
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g->CellScreenRect(col, row).center()));
    }

    QWidget main;
};

// --- calculator -----------------------------------------------------------------------------

TEST_F(DialogTest, CalculatorKeysByMouseAndKeyboard)
{
    CDentakuDlg d;
    d.SetStartText("12,345");
    d.show();
    EXPECT_EQ(d.Calc().DisplayText(), "12,345");
    // An id that is not among the keys gives a null point, so the click would land in the dialog's
    // corner and the expectation after it would fail.
    auto keyCentre = [&d](int id) {
        for (const auto& k : d.Keys())
            if (k.id == id) return k.rect.center();
        return QPoint();
    };
    // Mouse: digits act on the press, other keys on the release over them.
    QTest::mousePress(&d, Qt::LeftButton, {}, keyCentre(kDentaku0 + 2));
    // The first digit replaces the start text instead of being appended to "12,345".
    EXPECT_EQ(d.Calc().DisplayText(), "2");
    QTest::mouseRelease(&d, Qt::LeftButton, {}, keyCentre(kDentaku0 + 2));
    QTest::mousePress(&d, Qt::LeftButton, {}, keyCentre(kDentakuPlus));
    EXPECT_EQ(d.Calc().PendingOp(), DentakuCalc::kNone);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, keyCentre(kDentakuPlus));
    EXPECT_EQ(d.Calc().PendingOp(), DentakuCalc::kPlus);
    // A double-click on a digit counts twice.
    // (press, release, double-click, release: the order a real double-click arrives in)
    QTest::mouseClick(&d, Qt::LeftButton, {}, keyCentre(kDentaku0 + 4));
    const QPointF at = keyCentre(kDentaku0 + 4);
    // The double-click is sent as a single event of its own. The click before it typed the first
    // 4, and this event has to type the second.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, d.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &dbl);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, keyCentre(kDentaku0 + 4));
    EXPECT_EQ(d.Calc().DisplayText(), "44");
    // Keyboard: the numeric pad and Enter for "＝"; the main row's digits do nothing.
    QTest::keyClick(&d, Qt::Key_1, Qt::KeypadModifier);
    // Without the keypad modifier this 5 is ignored, so the display stays at 441.
    QTest::keyClick(&d, Qt::Key_5);
    EXPECT_EQ(d.Calc().DisplayText(), "441");
    // The 2 entered before "＋" is still waiting: 2 + 441 = 443.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.Calc().DisplayText(), "443");
    EXPECT_TRUE(d.isVisible());  // Enter is "＝", not OK
    QTest::keyClick(&d, Qt::Key_Space);  // ＋1
    EXPECT_EQ(d.Calc().DisplayText(), "444");
    // Pressed, dragged off and released elsewhere: no command.
    QTest::mousePress(&d, Qt::LeftButton, {}, keyCentre(kDentakuClear));
    // A move has no button of its own, hence NoButton, but it reports the left button as held,
    // which makes it a drag off the key.
    QMouseEvent away(QEvent::MouseMove, QPointF(5, 195), d.mapToGlobal(QPointF(5, 195)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&d, &away);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(5, 195));
    EXPECT_EQ(d.Calc().DisplayText(), "444");
    // "設定" ends the dialog with the display without commas.
    d.OnCommand(kDentaku0 + 1);
    d.OnCommand(kDentaku0);
    d.OnCommand(kDentaku0);
    d.OnCommand(kDentaku0);
    QTest::mouseClick(&d, Qt::LeftButton, {}, keyCentre(kDentakuSet));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.ResultText(), "1000");
}

TEST_F(DialogTest, CalculatorErrorsBlockSettingAndCancelLeavesNothing)
{
    CDentakuDlg d;
    d.show();
    // The list is 5 ÷ 0 ＝. The casts bring the plain enumerators to int, because a braced list in
    // a range-for needs one common type.
    for (int k : {kDentaku0 + 5, int(kDentakuDivide), int(kDentaku0), int(kDentakuEquals)}) d.OnCommand(k);
    EXPECT_EQ(d.Calc().ErrorText(), "ゼロ除算");
    // Repaints at once, so that the error state is drawn within the test.
    d.repaint();
    // While an error is shown "設定" does not close the dialog, so Escape is the way out here, and
    // the result text stays empty.
    d.OnCommand(kDentakuSet);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.ResultText().isEmpty());
}

TEST_F(DialogTest, CalculatorOpensBesideTheCellOrFlipsToItsLeft)
{
    const QRect area = Area();
    struct Case {
        QRect cell;
        bool right;
    } cases[] = {
        {QRect(area.left() + 100, area.top() + 100, 80, 18), true},
        {QRect(area.right() - 120, area.top() + 100, 80, 18), false},
    };
    // The first cell has room to its right, so the dialog starts one pixel past it, at area.left()
    // + 100 + 80 + 1. The second ends about 40 pixels before the right edge, too little for the
    // dialog, which therefore ends just left of the cell. In both cases the tops are level.
    for (const auto& c : cases) {
        CDentakuDlg d;
        d.SetCellRect(c.cell);
        d.show();
        const QRect f = d.frameGeometry();
        if (c.right) EXPECT_EQ(f.left(), c.cell.left() + c.cell.width() + 1);
        else EXPECT_EQ(f.left(), c.cell.left() - f.width() - 1);
        EXPECT_EQ(f.top(), c.cell.top());
    }
    // Near the bottom it is pulled up to stay inside the main window.
    CDentakuDlg low;
    // This cell's top is only 20 pixels above the lower edge, so the dialog cannot keep its top
    // level with the cell.
    low.SetCellRect(QRect(area.left() + 100, area.bottom() - 20, 80, 18));
    low.show();
    EXPECT_LE(low.frameGeometry().bottom(), area.bottom() - 2);
}

// --- row restore ----------------------------------------------------------------------------

TEST_F(DialogTest, RowRestoreMarksRowsByClicksAndEnablesRestoreWhileAnyIsMarked)
{
    CFukkatsuDlg d;
    d.SetKind(1);
    d.SetRowCount(3);
    // The index counts from 0 while grid row 0 holds the captions, so index 1 appears in grid row
    // 2.
    d.SetRow(QStringLiteral("配管材"), 0);
    d.SetRow(QStringLiteral("電線"), 1);
    d.SetRow(QStringLiteral("器具"), 2);
    d.requestedPos = QPoint(120, 80);
    d.show();
    CSpreadSheet* g = d.Grid();
    // Three rows are listed, but the grid is still filled up to seven; the extra rows are blank.
    EXPECT_EQ(g->GetMaxRows(), 7);
    EXPECT_EQ(g->GetCellValue(2, 0), "中分類");
    EXPECT_EQ(g->GetCellValue(2, 2), "電線");
    EXPECT_EQ(d.pos(), QPoint(120, 80));
    EXPECT_FALSE(d.OkButton()->isEnabled());

    // A click on the text in column 2 marks the row just as one on the mark in column 1 does, as
    // the click that unmarks it below shows.
    ClickCell(g, 2, 2);
    EXPECT_TRUE(d.IsRowMarked(1));
    EXPECT_EQ(g->GetCellFlag(1, 2), 1);
    EXPECT_TRUE(d.OkButton()->isEnabled());
    ClickCell(g, 1, 5);  // beyond the rows listed: nothing
    EXPECT_EQ(d.MarkedCount(), 1);
    ClickCell(g, 1, 2);
    EXPECT_FALSE(d.IsRowMarked(1));
    EXPECT_FALSE(d.OkButton()->isEnabled());
    ClickCell(g, 2, 3);
    // An index past the listed rows answers false.
    EXPECT_FALSE(d.IsRowMarked(5));
    g->View()->viewport()->repaint();  // the owner-drawn marks paint
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The marks can still be read after the dialog has been accepted; that is how a caller learns
    // which rows to restore.
    EXPECT_TRUE(d.IsRowMarked(2));
}

TEST_F(DialogTest, RowRestoreCaptionsByKindAndTheTwoTextDialog)
{
    struct Case {
        int kind;
        const char* caption;
    } cases[] = {{0, "大分類"}, {5, "得意先"}, {6, nullptr}};
    for (const auto& c : cases) {
        CFukkatsuDlg d;
        d.SetKind(c.kind);
        d.SetRowCount(1);
        d.show();
        // Kind 6 has no caption, so the heading cell keeps its blank.
        if (c.caption) EXPECT_EQ(d.Grid()->GetCellValue(2, 0), c.caption);
        else EXPECT_EQ(d.Grid()->GetCellValue(2, 0), " ");  // left as it was
    }
    CFukkatsuNiretsuDlg two;
    two.SetRowCount(8);
    // Index 7 is the last of eight and lands in grid row 8. This dialog has two text columns, and
    // the second text goes to column 3.
    two.SetRow(QStringLiteral("A-1"), QStringLiteral("照明器具"), 7);
    two.show();
    EXPECT_EQ(two.Grid()->GetMaxRows(), 8);
    EXPECT_EQ(two.Grid()->GetCellValue(3, 8), "照明器具");
    ClickCell(two.Grid(), 3, 8);
    EXPECT_TRUE(two.IsRowMarked(7));
    // 8 is the grid row and not an index; as an index it is one past the end.
    EXPECT_FALSE(two.IsRowMarked(8));
}

// --- column order ---------------------------------------------------------------------------

class ColumnOrderTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(d.SetEntryCount(6));
        const char* names[] = {"行番号", "名称", "規格", "単位", "数量", "単価"};
        // Entries count from 1 and the names array from 0. Entry i gets the id 100 + i, so an
        // order of ids shows at once where each column came from. Only entry 4 starts with the
        // background mark. The names are handed over as CP932 bytes.
        for (int i = 1; i <= 6; ++i) d.SetEntry(i, *Utf8ToCp932(names[i - 1]), 100 + i, i == 4 ? 1 : 0);
        d.show();
    }
    // Reads the order back through GetEntry, whereas Shown() reads the grid, so a move has to
    // reach both the entries and the display.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (int i = 1; i <= 6; ++i) {
            int id = 0;
            uint8_t bg = 0;
            d.GetEntry(i, id, bg);
            ids.push_back(id);
        }
        return ids;
    }
    QString Shown(int row) { return d.Grid()->GetCellValue(1, row); }

    CRanNarabiDlg d;
};

TEST_F(ColumnOrderTest, MovesAColumnToTheClickedRow)
{
    // The dialog opens with the captions' corner active, so no column is chosen yet.
    EXPECT_EQ(d.Grid()->GetActiveCol(), 0);
    EXPECT_EQ(d.Grid()->GetCellValue(2, 4), "有");
    ClickCell(d.Grid(), 1, 5);
    d.OnMove();
    ASSERT_TRUE(d.MovePending());
    // The bitmap cursor is the visible sign that the next click will drop the column.
    EXPECT_EQ(d.Grid()->View()->viewport()->cursor().shape(), Qt::BitmapCursor);
    ClickCell(d.Grid(), 1, 3);
    EXPECT_FALSE(d.MovePending());
    // Moving up: 105 goes from row 5 to row 3, and 103 and 104 each slip down by one.
    EXPECT_EQ(Order(), (std::vector<int>{101, 102, 105, 103, 104, 106}));
    EXPECT_EQ(Shown(3), "数量");
    EXPECT_EQ(Shown(4), "規格");
    EXPECT_EQ(d.Grid()->GetCellValue(2, 5), "有");  // the background mark moved with its column

    ClickCell(d.Grid(), 1, 3);
    d.OnMove();
    ClickCell(d.Grid(), 1, 5);
    // Moving down: 105 ends exactly in the clicked row 5, and 103 and 104 move up to fill the gap,
    // which restores the starting order.
    EXPECT_EQ(Order(), (std::vector<int>{101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(Shown(5), "数量");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ColumnOrderTest, RefusedMovesSayWhy)
{
    d.OnMove();  // the captions' corner is active
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "移動する欄の名前をクリックしてください。");

    // Row 2 may not be picked up, so the refusal comes from OnMove itself and no move is left
    // pending.
    ClickCell(d.Grid(), 1, 2);
    d.OnMove();
    EXPECT_EQ(messages.Messages().back().text, "「名称」は移動できません。");
    EXPECT_FALSE(d.MovePending());

    ClickCell(d.Grid(), 1, 4);
    d.OnMove();
    // Here the move has begun and the target is refused. That ends the move as well: the pending
    // state goes and the cursor changes back.
    ClickCell(d.Grid(), 1, 1);
    EXPECT_EQ(messages.Messages().back().text, "「行番号」に置くことはできません。");
    EXPECT_FALSE(d.MovePending());
    EXPECT_NE(d.Grid()->View()->viewport()->cursor().shape(), Qt::BitmapCursor);

    ClickCell(d.Grid(), 1, 4);
    d.OnMove();
    d.OnMove();  // "移動" again cancels
    EXPECT_FALSE(d.MovePending());
    d.OnMove();
    // The click is in column 2, but only the row counts while a move is pending, so this drops
    // column 4 onto its own place.
    ClickCell(d.Grid(), 2, 4);  // on itself: nothing moves
    EXPECT_EQ(Order(), (std::vector<int>{101, 102, 103, 104, 105, 106}));
}

TEST_F(ColumnOrderTest, BackgroundSwitchesOnAClickOnTheActiveCell)
{
    // Had one click both activated and switched the cell, merely selecting it would already change
    // the background.
    ClickCell(d.Grid(), 2, 6);  // first click makes it active
    EXPECT_EQ(d.Grid()->GetCellValue(2, 6), "");
    ClickCell(d.Grid(), 2, 6);
    EXPECT_EQ(d.Grid()->GetCellValue(2, 6), "有");
    int id = 0;
    uint8_t bg = 0;
    // The mark must be in the entry too and not just in the grid's text.
    ASSERT_TRUE(d.GetEntry(6, id, bg));
    EXPECT_EQ(bg, 1);

    // A cell made active with the keyboard switches on its first click.
    QTest::keyClick(d.Grid()->View(), Qt::Key_Up);
    ASSERT_EQ(d.Grid()->GetActiveRow(), 5);
    // Up went from row 6 to row 5 within column 2, so the cell is already active and one click is
    // enough.
    ClickCell(d.Grid(), 2, 5);
    EXPECT_EQ(d.Grid()->GetCellValue(2, 5), "有");
}

// --- discount -------------------------------------------------------------------------------

TEST_F(DialogTest, DiscountKindsMethodsAndOk)
{
    {
        CNebikiDlg d;
        // The value 2 leaves just the middle kind available.
        d.enabledKinds = 2;
        d.show();
        EXPECT_FALSE(d.KindRadio(0)->isEnabled());
        EXPECT_TRUE(d.KindRadio(1)->isEnabled());
        EXPECT_FALSE(d.KindRadio(2)->isEnabled());
        EXPECT_FALSE(d.OkButton()->isEnabled());
        // Each grid is one captionless cell filling it inside its frame.
        for (CSpreadSheet* g : {d.AmountGrid(), d.RateGrid(), d.UnitGrid()}) {
            EXPECT_TRUE(g->View()->horizontalHeader()->isHidden());
            EXPECT_TRUE(g->View()->verticalHeader()->isHidden());
            // The frame takes one pixel on each side.
            EXPECT_EQ(g->View()->columnWidth(0), g->width() - 2);
        }
        QTest::mouseClick(d.MethodRadio(2), Qt::LeftButton);
        // Choosing a method is enough to enable OK; a kind is not required.
        EXPECT_TRUE(d.OkButton()->isEnabled());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_EQ(d.values.kind, 0);  // no kind chosen stays 0
        // The radio buttons count from 0 and the stored methods from 1, so button 2 gives method
        // 3.
        EXPECT_EQ(d.values.method, 3);
    }
    {
        CNebikiDlg d;
        d.constructionCost = 1;
        d.name = QStringLiteral("工事費値引き");
        d.show();
        // The given name serves both as the first kind's label and as the text of the name field.
        EXPECT_EQ(d.KindRadio(0)->text(), "工事費値引き");
        EXPECT_EQ(d.NameEdit()->text(), "工事費値引き");
        QTest::mouseClick(d.KindRadio(0), Qt::LeftButton);
        QTest::mouseClick(d.MethodRadio(0), Qt::LeftButton);
        d.AmountGrid()->SetCellValue(1, 1, "12,000");
        d.RateGrid()->SetCellValue(1, 1, "abc");  // does not parse: kept
        d.OnOK();
        // Kinds are not simply the button's index plus one: the first button stores 2 here, and
        // below the value 4 selects the third.
        EXPECT_EQ(d.values.kind, 2);
        EXPECT_EQ(d.values.method, 1);
        // Amounts are held in units of 1/10000, so "12,000" becomes 120,000,000.
        EXPECT_EQ(d.values.amount, 12000LL * 10000);
        // "abc" is refused without a message, and the rate keeps the 0 it had before.
        EXPECT_EQ(d.values.rate, 0);
    }
    {
        CNebikiDlg d;
        // Values set before show() fill the dialog: 1000 x 10000 shows as "1,000" and the rate
        // 125000 as "12.5". With a method already given, OK is enabled from the start.
        d.values.kind = 4;
        d.values.method = 3;
        d.values.unit = 1000LL * 10000;
        d.values.rate = 125000;
        d.show();
        EXPECT_TRUE(d.KindRadio(2)->isChecked());
        EXPECT_TRUE(d.MethodRadio(2)->isChecked());
        EXPECT_EQ(d.UnitGrid()->GetCellValue(1, 1), "1,000");
        EXPECT_EQ(d.RateGrid()->GetCellValue(1, 1), "12.5");
        EXPECT_TRUE(d.OkButton()->isEnabled());
    }
}

TEST_F(DialogTest, DiscountCellsTakeTheCalculatorResult)
{
    CNebikiDlg d;
    d.show();
    ScriptedDialogs dialogs;
    // The handler must be queued before the click, because the click opens the calculator as a
    // modal dialog and does not return until it is closed.
    dialogs.Answer([](QDialog& dlg) {
        auto* calc = qobject_cast<CDentakuDlg*>(&dlg);
        ASSERT_NE(calc, nullptr);
        // An empty cell starts the calculator at 0.
        EXPECT_EQ(calc->Calc().DisplayText(), "0");
        for (int k : {kDentaku0 + 3, kDentaku0 + 5, int(kDentaku0)}) calc->OnCommand(k);
        calc->OnCommand(kDentakuSet);
    });
    ClickCell(d.AmountGrid(), 1, 1);
    EXPECT_EQ(d.AmountGrid()->GetCellValue(1, 1), "350");
}

TEST_F(DialogTest, PriceAdjustmentAcceptsPercentagesByMode)
{
    struct Case {
        int mode;
        const char* text;
        bool accepted;
    } cases[] = {
        {2, "60", true},  {2, "99.9999", true}, {2, "0", false}, {2, "100", false},
        {2, "-5", false}, {0, "-5", true},      {1, "-5", true}, {1, "x", false},
    };
    // Mode 2 takes only values strictly between 0 and 100: 99.9999 passes, while 0 and 100 are
    // refused. The other modes also take negative percentages. Text that is not a number disables
    // the button.
    for (const auto& c : cases) {
        CTankaChouseiDlg d;
        d.mode = c.mode;
        d.show();
        EXPECT_FALSE(d.ExecuteButton()->isEnabled());
        // setText raises the change signal, so the button follows at once without any key being
        // sent.
        d.PercentEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.ExecuteButton()->isEnabled(), c.accepted) << c.mode << " " << c.text;
        if (c.mode == 2) {
            EXPECT_EQ(d.windowTitle(), "標準単価 → 原価");
            EXPECT_EQ(d.RateLabel()->text(), "原価率");
        }
    }
    CTankaChouseiDlg d;
    d.mode = 1;
    d.firstRow = 3;
    d.lastRow = 8;
    d.show();
    EXPECT_EQ(d.windowTitle(), "単価調整");
    d.PercentEdit()->setText("-12.5");
    d.OnExecute();
    // Four decimals are kept in an integer: -12.5 x 10000 = -125000. The flag is 1 because rows 3
    // to 8 had preselected the range.
    EXPECT_EQ(d.percentage, -125000);
    EXPECT_EQ(d.rangeFlag, 1);
}

TEST_F(DialogTest, PriceAdjustmentPreselectsTheRange)
{
    struct Case {
        int first, last;
        bool rangeChecked, rangeEnabled;
        const char *firstText, *lastText;
    } cases[] = {
        {3, 3, false, true, "3", "3"},
        {3, 8, true, true, "3", "8"},
        {0, 0, false, false, "", ""},
        {5, 2, false, false, "5", "2"},
    };
    // A range of several rows is preselected. A single row, 3 to 3, is only offered, and "all"
    // stays chosen. With 0 to 0 there is no range: the button is disabled and the fields are
    // empty. A reversed range such as 5 to 2 is disabled as well, but its numbers are still shown.
    for (const auto& c : cases) {
        CTankaChouseiDlg d;
        d.firstRow = c.first;
        d.lastRow = c.last;
        d.show();
        EXPECT_EQ(d.RangeRadio()->isChecked(), c.rangeChecked) << c.first << "-" << c.last;
        EXPECT_EQ(d.AllRadio()->isChecked(), !c.rangeChecked);
        EXPECT_EQ(d.RangeRadio()->isEnabled(), c.rangeEnabled);
        EXPECT_EQ(d.FirstRowEdit()->text(), c.firstText);
        EXPECT_EQ(d.LastRowEdit()->text(), c.lastText);
        EXPECT_EQ(d.windowTitle(), "原価調整");
    }
}

// --- advance payment and placement -----------------------------------------------------------

TEST_F(DialogTest, AdvancePaymentDialogReturnsNameAndAmount)
{
    {
        CMaeukekinDlg d;
        // The LL suffix matters: 12,345,670,000 does not fit in 32 bits.
        d.amount = 1234567LL * 10000;
        d.show();
        EXPECT_EQ(d.NameEdit()->text(), "前受け金");
        EXPECT_EQ(d.AmountControl()->Text(), "1,234,567");
        d.NameEdit()->setText(QStringLiteral("着手金"));
        d.AmountControl()->SetAmount(5000LL * 10000);
        // The buttons are found by object name, "1" for OK and "2" for cancel.
        QTest::mouseClick(d.findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.name, "着手金");
        EXPECT_EQ(d.amount, 5000LL * 10000);
    }
    {
        CMaeukekinDlg d;
        d.amount = 7LL * 10000;
        d.show();
        d.NameEdit()->setText(QStringLiteral("x"));
        QTest::mouseClick(d.findChild<QPushButton*>("2"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The typed name is dropped on cancel: the public fields are written only when the dialog
        // is accepted.
        EXPECT_EQ(d.name, "前受け金");
        EXPECT_EQ(d.amount, 7LL * 10000);
    }
}

TEST_F(DialogTest, SmallDialogsOpenAtTheRequestedPlacePulledInside)
{
    const QRect area = Area();
    // A corner this close to the edge leaves room for none of the three dialogs, so each has to be
    // pulled left and up.
    const QPoint near(area.right() - 20, area.bottom() - 20);
    CNebikiDlg nebiki;
    nebiki.requestedPos = near;
    nebiki.show();
    CTankaChouseiDlg tanka;
    tanka.requestedPos = near;
    tanka.show();
    CMaeukekinDlg maeuke;
    maeuke.requestedPos = near;
    maeuke.show();
    for (QDialog* d : {static_cast<QDialog*>(&nebiki), static_cast<QDialog*>(&tanka), static_cast<QDialog*>(&maeuke)}) {
        const QRect f = d->frameGeometry();
        EXPECT_LE(f.right(), area.right()) << d->objectName().toStdString();
        EXPECT_LE(f.bottom(), area.bottom()) << d->objectName().toStdString();
        // Shows that the dialog really was moved and does not just happen to fit.
        EXPECT_LT(f.left(), near.x());
    }
    CTankaChouseiDlg placed;
    placed.requestedPos = QPoint(area.left() + 50, area.top() + 60);
    placed.show();
    // Where there is room, the requested place is taken exactly.
    EXPECT_EQ(placed.frameGeometry().topLeft(), placed.requestedPos);
}

// The file dialogs read Japanese whatever the session's language: a folder is a フォルダ, sizes in
// バイト, and modification dates whole, in a column wide enough for them.
TEST_F(DialogTest, FileDialogsSpeakJapaneseWithWholeDates)
{
    const auto folder = dataFolder() / "files";
    std::filesystem::create_directories(folder / "sub");
    ASSERT_TRUE(WriteFileAtomic(folder / "a.csv", "12345"));
    // Built as local time, the zone in which the dialog shows its dates, so the expected text
    // holds in whatever zone the test runs.
    const qint64 when = QDateTime(QDate(2026, 4, 1), QTime(9, 30)).toSecsSinceEpoch();
    // The times are set after both entries exist, since creating them stamps the current time.
    for (const char* name : {"sub", "a.csv"}) {
        const timeval times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
        ASSERT_EQ(::utimes((folder / name).c_str(), times), 0);
    }
    QFileDialog dialog(&main, QString(), QString::fromStdString(folder.string()));
    dialog.setViewMode(QFileDialog::Detail);
    // Comes before the search for the tree view: with the native dialog switched off, Qt builds
    // its own widgets, and "treeView" is the name it gives the detail list.
    PrepareFileDialog(dialog);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    dialog.show();
    QAbstractItemModel* model = tree->model();
    const QModelIndex root = tree->rootIndex();
    // Qt's file system model reads the folder in the background, so the test waits until both rows
    // are there and the first one has its date.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2 && model->index(0, 3, root).data().isValid(); }));
    // Keyed by name, so the check does not depend on whether the folder or the file is listed
    // first. The columns are name, size, type and date.
    QMap<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) rows[model->index(r, 0, root).data().toString()] << model->index(r, c, root).data().toString();
    EXPECT_EQ(rows["sub"], (QStringList{"sub", "", "フォルダ", "2026/04/01 09:30"}));
    EXPECT_EQ(rows["a.csv"].value(1), "5 バイト");
    EXPECT_EQ(rows["a.csv"].value(3), "2026/04/01 09:30");
    // A narrower column would cut the date off with an ellipsis.
    EXPECT_GE(tree->header()->sectionSize(3), tree->fontMetrics().horizontalAdvance("2026/04/01 09:30"));
    dialog.reject();
}

}  // namespace
