#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QStyle>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/LayoutGlobals.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "support/InputMethodStandIn.h"
#include "support/RecordingMessageService.h"

namespace {

// A grid set up the way the panes do it.
class SpreadSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(600, 400);
        grid.SetMaxCols(4);
        grid.SetMaxRows(20);
        grid.SetCurrentCol(1);
        grid.SetCurrentRow(-1);
        grid.SetCellType(CSpreadSheet::TypeText);
        grid.SetMaxTextLength(6);
        grid.SetCurrentCol(2);
        grid.SetCellType(CSpreadSheet::TypeNumber);
        grid.SetDecimalPlaces(2);
        grid.SetThousandsSeparator(true);
        grid.SetCurrentCol(3);
        grid.SetCellType(CSpreadSheet::TypeStatic);
        grid.SetCurrentCol(4);
        grid.SetCellType(CSpreadSheet::TypeButton);
        grid.SetButtonText("…");
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QWidget* Viewport() { return grid.View()->viewport(); }
    QPoint CellCentre(int col, int row)
    {
        return Viewport()->mapFromGlobal(grid.CellScreenRect(col, row).center());
    }
    void Activate(int col, int row)
    {
        grid.SetCurrentCol(col);
        grid.SetCurrentRow(row);
        grid.RunAction(CSpreadSheet::ActionActivateCell);
    }
    void Commit(QWidget* target, const QString& text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(target, &e);
    }
    QString Cell(int col, int row) { return grid.GetCellValue(col, row); }
    // Keys go to the editor once the first one has opened it, as focus would send them.
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            QWidget* target = grid.EditorWidget() ? grid.EditorWidget() : grid.View();
            QTest::keyClick(target, *k);
        }
    }

    CSpreadSheet grid;
};

TEST_F(SpreadSheetTest, SetUpDefaultsGiveTheStartUpRowHeightAndCaptions)
{
    EXPECT_DOUBLE_EQ(grid.GetRowHeight(5), DefaultGridRowHeight);
    EXPECT_EQ(grid.View()->rowHeight(4), 18);
    EXPECT_EQ(grid.GetMaxRows(), 20);
    EXPECT_EQ(grid.GetMaxCols(), 4);
    grid.SetCellValue(1, 0, "名称");
    grid.SetCurrentCol(2);
    grid.SetCurrentRow(0);
    grid.SetText("金額");
    EXPECT_EQ(grid.View()->model()->headerData(0, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(grid.GetText(), "金額");
    QString value = "x";
    EXPECT_EQ(grid.GetCellValue(1, 1, value), 0);  // an empty cell holds no value
    EXPECT_TRUE(value.isEmpty());
    grid.SetCellValue(1, 1, "v");
    EXPECT_EQ(grid.GetCellValue(1, 1, value), 1);
    grid.SetColWidth(1, 17.0);
    EXPECT_DOUBLE_EQ(grid.GetColWidth(1), 17.0);
    grid.SetRowHeight(3, 30);
    EXPECT_EQ(grid.View()->rowHeight(2), 30);
}

TEST_F(SpreadSheetTest, CaptionsHideAndAWidthGivenInPixelsIsThatManyPixels)
{
    grid.SetColumnCaptionsShown(false);
    grid.SetRowCaptionsShown(false);
    grid.SetColWidthPixels(1, 148);
    EXPECT_EQ(grid.View()->columnWidth(0), 148);
    EXPECT_GT(grid.GetColWidth(1), 0.0);
    // The first cell then starts at the corner of the cells' area.
    EXPECT_EQ(grid.CellScreenRect(1, 1).topLeft(), Viewport()->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Viewport()->mapTo(&grid, QPoint(0, 0)), QPoint(grid.View()->frameWidth(), grid.View()->frameWidth()));
    grid.SetColumnCaptionsShown(true);
    grid.SetRowCaptionsShown(true);
    EXPECT_GT(Viewport()->mapTo(&grid, QPoint(0, 0)).x(), grid.View()->frameWidth());
    EXPECT_GT(Viewport()->mapTo(&grid, QPoint(0, 0)).y(), grid.View()->frameWidth());
}

TEST_F(SpreadSheetTest, ACellShowsAsManyCharactersAsItsWidthAndTheActiveCellKeepsItsColours)
{
    // A width of n characters shows n characters: nothing is cut at the cell's right edge.
    grid.SetCellValue(3, 2, "88888888");
    grid.SetColWidth(3, 8.0);
    const QImage shot = Viewport()->grab().toImage();
    const QRect screen = grid.CellScreenRect(3, 2);
    const QRect cell(Viewport()->mapFromGlobal(screen.topLeft()), screen.size());
    int inkAtTheEdge = 0;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
        for (int x = cell.right() - 3; x < cell.right(); ++x) inkAtTheEdge += qGray(shot.pixel(x, y)) < 128;
    EXPECT_EQ(inkAtTheEdge, 0);

    // The active cell alone is not painted as a selected block; a block of two cells is.
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(3);
    grid.SetBackColor(QColor(255, 255, 0));
    Activate(1, 3);
    auto centre = [this] {
        const QImage shot = Viewport()->grab().toImage();
        return QColor(shot.pixel(CellCentre(1, 3)));
    };
    const QColor alone = centre();  // the active cell's frame may tint it a little
    EXPECT_GT(alone.red(), 200);
    EXPECT_GT(alone.green(), 200);
    EXPECT_LT(alone.blue(), 100);
    grid.SetBlockEndCol(1);
    grid.SetBlockEndRow(4);
    grid.SetBlockMode(true);
    grid.RunAction(CSpreadSheet::ActionSelectBlock);
    grid.SetBlockMode(false);
    EXPECT_GT(centre().blue(), 100);
}

TEST_F(SpreadSheetTest, TypingEditsWithEditModeEventsAndTheChangedFlag)
{
    QSignalSpy edits(&grid, &CSpreadSheet::editModeChanged);
    Activate(1, 1);
    grid.View()->setFocus();
    Type("abc");
    ASSERT_TRUE(grid.GetEditMode());
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid.GetEditMode());
    EXPECT_EQ(Cell(1, 1), "abc");
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0], (QList<QVariant>{1, 1, 1, false}));
    EXPECT_EQ(edits[1], (QList<QVariant>{1, 1, 0, true}));

    // The same text again: the edit ends unchanged.
    edits.clear();
    grid.SetEditMode(true);
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1], (QList<QVariant>{1, 1, 0, false}));
}

TEST_F(SpreadSheetTest, FocusGivenToTheGridReachesItsCells)
{
    grid.setFocus();
    EXPECT_EQ(grid.focusWidget(), grid.View());
}

TEST_F(SpreadSheetTest, EscAbandonsAnEditAndSetEditModeFalseRefusesOne)
{
    grid.SetCellValue(1, 2, "old");
    QSignalSpy edits(&grid, &CSpreadSheet::editModeChanged);
    Activate(1, 2);
    grid.View()->setFocus();
    Type("new");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Escape);
    EXPECT_EQ(Cell(1, 2), "old");
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1], (QList<QVariant>{1, 2, 0, false}));

    // A pane that refuses editing ends the edit from its handler.
    edits.clear();
    auto c = QObject::connect(&grid, &CSpreadSheet::editModeChanged, [this](int, int, int mode, bool) {
        if (mode == 1) grid.SetEditMode(false);
    });
    Type("x");
    QObject::disconnect(c);
    EXPECT_FALSE(grid.GetEditMode());
    EXPECT_EQ(Cell(1, 2), "old");
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1], (QList<QVariant>{1, 2, 0, false}));
}

TEST_F(SpreadSheetTest, JapaneseInputMethodCommitsAreCutAtTheByteLimit)
{
    RecordingMessageService messages;
    Activate(1, 3);
    grid.View()->setFocus();
    Commit(grid.View(), "電気設備工事");  // starts the edit like a key
    ASSERT_TRUE(grid.GetEditMode());
    auto* edit = qobject_cast<QLineEdit*>(grid.EditorWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "電気設");  // 6 bytes
    // Put in between two characters, only what fits goes in; the text after it stays.
    edit->setText("abcd");
    edit->setCursorPosition(2);
    Commit(edit, "電気");
    EXPECT_EQ(edit->text(), "ab電cd");
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Cell(1, 3), "ab電cd");
    // Said once the edit is over, once for cuts in a row.
    EXPECT_TRUE(messages.Messages().empty());
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, SjisCutMessage(6));
    EXPECT_EQ(messages.Messages()[0].text, "入力できるのは全角 3 文字（半角 6 文字）までです。\nはみ出した文字は切り捨てました。");
    messages.Clear();

    // A composition that starts on the grid opens the editor and carries on in it.
    Activate(1, 4);
    grid.View()->setFocus();
    QInputMethodEvent preedit(QStringLiteral("でんき"), {});
    QApplication::sendEvent(grid.View(), &preedit);
    ASSERT_TRUE(grid.GetEditMode());
    Commit(grid.EditorWidget(), "電気");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 4), "電気");

    // Set by program: the same cut, never half a character.
    grid.SetMaxTextLength(5);
    grid.SetText("ab電気設");
    EXPECT_EQ(grid.GetText(), "ab電");
}

// Japanese typed on a selected cell that is not being edited: the composition that opens the
// editor goes on whole, in the main columns and in the frozen ones, and the cell keeps what was
// committed once it is left. A composition given up leaves the editor with the cell's text.
TEST_F(SpreadSheetTest, AFirstCompositionOnASelectedCellIsKeptWhole)
{
    grid.SetMaxCols(30);
    grid.SetCurrentCol(5);
    grid.SetCurrentRow(-1);
    grid.SetCellType(CSpreadSheet::TypeText);
    grid.SetMaxTextLength(20);
    grid.SetFrozenCols(1);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    for (const int col : {1, 5}) {
        SCOPED_TRACE(col == 1 ? "frozen column" : "main column");
        Activate(col, 3);
        grid.View()->setFocus();
        InputMethodStandIn im;
        im.Preedit("k");
        ASSERT_TRUE(grid.GetEditMode());
        im.Preedit("か");
        im.Commit("幹線");
        ASSERT_TRUE(grid.GetEditMode());
        EXPECT_EQ(QApplication::focusWidget(), grid.EditorWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(grid.GetEditMode());
        EXPECT_EQ(Cell(col, 3), "幹線");

        grid.SetCellValue(col, 4, "old");
        Activate(col, 4);
        grid.View()->setFocus();
        im.Preedit("は");
        im.GiveUp();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "old");
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(Cell(col, 4), "old");
    }
}

// Warnings Qt logs while a test runs (an editor closed by a view it does not belong to).
std::vector<std::string> loggedWarnings;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg) loggedWarnings.push_back(text.toStdString());
}

// A composition under way on a cell, then a mouse click on another cell of the grid, on either
// side of the frozen columns: the composition goes into the cell it was typed on (an input
// method that keeps it past the click leaves that cell as it was and its text goes nowhere), the
// clicked cell is left as it was with no message, and a number typed there next goes in whole.
// Each view closes its own editor.
TEST_F(SpreadSheetTest, ACompositionEndsInItsOwnCellWhenAnotherCellIsClicked)
{
    RecordingMessageService messages;
    grid.SetMaxCols(30);
    grid.SetMaxRows(40);
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(-1);
    grid.SetMaxTextLength(20);
    grid.SetCurrentCol(5);
    grid.SetCellType(CSpreadSheet::TypeText);
    grid.SetMaxTextLength(20);
    grid.SetFrozenCols(1);
    loggedWarnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    const struct {
        QPoint typed, clicked;
        bool answers;
        const char* keys;  // typed on the clicked cell afterwards
        const char* clickedAfter;
    } cases[] = {
        {{5, 3}, {2, 3}, true, "89\r", "89.00"},  {{5, 3}, {1, 3}, true, "", "old"},
        {{1, 3}, {5, 3}, true, "", "old"},         {{1, 3}, {2, 3}, true, "2\b3\r", "3.00"},
        {{5, 3}, {2, 3}, false, "45\b6\r", "46.00"}, {{1, 3}, {5, 3}, false, "", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed.x() << " to " << c.clicked.x() << (c.answers ? "" : ", kept"));
        grid.SetCellValue(c.typed.x(), c.typed.y(), "会館会館");
        grid.SetCellValue(c.clicked.x(), c.clicked.y(), c.clicked.x() == 2 ? "" : "old");
        ComposeThenClick(&grid, c.typed, QStringLiteral("かいかん"), c.clicked, c.answers);
        EXPECT_EQ(Cell(c.typed.x(), c.typed.y()), c.answers ? "かいかん" : "会館会館");
        TypeKeysToFocus(c.keys);
        EXPECT_EQ(Cell(c.clicked.x(), c.clicked.y()), QString::fromUtf8(c.clickedAfter));
        EXPECT_FALSE(grid.GetEditMode());
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(loggedWarnings, std::vector<std::string>());
    EXPECT_TRUE(messages.Messages().empty());
}

// A composition begun on a cell that takes no typing (its owner refuses the edit, or a static
// cell) is given up by the grid, which stays as it was: a number typed afterwards key by key into
// a number cell goes in whole, BackSpace and Return included, and the cell that refused keeps its
// text.
TEST_F(SpreadSheetTest, ACompositionOnACellThatTakesNoTypingLeavesNumberEntryWhole)
{
    RecordingMessageService messages;
    QObject::connect(&grid, &CSpreadSheet::editModeChanged, [this](int col, int row, int mode, bool) {
        if (mode == 1 && col == 1 && row == 5) grid.SetEditMode(false);
    });
    grid.SetCellValue(1, 5, "keep");
    const struct {
        int col, row;
        const char* keys;
        const char* stored;
    } cases[] = {
        {1, 5, "89\r", "89.00"}, {1, 5, "2\b3\r", "3.00"}, {1, 5, "45\b6\r", "46.00"}, {3, 2, "89\r", "89.00"},
    };
    int numberRow = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "refused " << c.col << "," << c.row << " then " << c.stored);
        ComposeOnRefusedCellThenType(&grid, QPoint(c.col, c.row), QPoint(2, numberRow), c.keys);
        EXPECT_EQ(Cell(c.col, c.row), c.col == 1 ? "keep" : "");
        EXPECT_EQ(Cell(2, numberRow), QString::fromLatin1(c.stored));
        EXPECT_EQ(QApplication::focusWidget(), grid.View());
        ++numberRow;
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// An integer cell refuses a number with decimals with its word, keeping its value, and takes
// full-width digits pasted into it as the digits they are.
TEST_F(SpreadSheetTest, AnIntegerCellSaysWhatItRefusesAndTakesFullWidthDigits)
{
    RecordingMessageService messages;
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(10);
    grid.SetCellType(CSpreadSheet::TypeInteger);
    grid.SetCellValue(1, 10, 7);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    Activate(1, 10);
    grid.View()->setFocus();
    TypeKeysToFocus("1.5\r");
    EXPECT_EQ(Cell(1, 10), "7");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
    QGuiApplication::clipboard()->setText(QStringLiteral("１２"));
    QTest::keyClick(grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 10), "12");
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// Number cells keep the input method out: the keys go in as they are typed.
TEST_F(SpreadSheetTest, NumberCellsTakeNoInputMethod)
{
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    // What the input method asks the focus object.
    const auto takesInputMethod = [] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(QGuiApplication::focusObject(), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    Activate(2, 1);
    grid.View()->setFocus();
    EXPECT_FALSE(takesInputMethod());
    QTest::keyClick(grid.View(), '7');
    ASSERT_NE(grid.EditorWidget(), nullptr);
    EXPECT_FALSE(takesInputMethod());
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Escape);
    Activate(1, 1);
    EXPECT_TRUE(takesInputMethod());
    QTest::keyClick(grid.View(), 'a');
    EXPECT_TRUE(takesInputMethod());
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Escape);
}

// Ctrl+C copies the selected cells as shown, a tab between cells and a line break between rows,
// ahead of a window's own Ctrl+C; Ctrl+V puts the first value of the clipboard into the active
// cell as an edit would: the edit-mode events, the text cell's limit, the number cell's refusal.
TEST_F(SpreadSheetTest, CtrlCCopiesTheSelectedCellsAndCtrlVPastesIntoTheActiveCell)
{
    RecordingMessageService messages;
    QAction frameCopy(&grid), framePaste(&grid);
    frameCopy.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    framePaste.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    grid.addAction(&frameCopy);
    grid.addAction(&framePaste);
    QSignalSpy frameKeys(&frameCopy, &QAction::triggered), framePasteKeys(&framePaste, &QAction::triggered);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.SetCellValue(1, 1, "配線");
    grid.SetCellValue(2, 1, 1234.5);
    grid.SetCellValue(3, 1, "式");
    grid.SetCellValue(1, 2, "管");
    grid.View()->setFocus();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(3, 2));
    ASSERT_TRUE(grid.IsBlockSelected());
    QTest::keyClick(grid.View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "配線\t1,234.50\t式\n管\t\t");
    // Without a block, the active cell.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
    QTest::keyClick(grid.View(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1,234.50");
    EXPECT_EQ(frameKeys.size(), 0);

    QSignalSpy edits(&grid, &CSpreadSheet::editModeChanged);
    QGuiApplication::clipboard()->setText("電気設備工事\t次の欄\n次の行\n");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(1, 5));
    edits.clear();
    QTest::keyClick(grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(grid.GetEditMode());
    EXPECT_EQ(Cell(1, 5), "電気設");
    EXPECT_EQ(grid.GetActiveRow(), 5);  // the active cell stays
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0], (QList<QVariant>{1, 5, 1, false}));
    EXPECT_EQ(edits[1], (QList<QVariant>{1, 5, 0, true}));
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, SjisCutMessage(6));

    // Letters into a number cell are refused with the grid's word; a number goes in.
    messages.Clear();
    grid.SetCellValue(2, 5, 7);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(2, 5));
    QTest::keyClick(grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(2, 5), "7.00");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "数値を入力してください。");
    QGuiApplication::clipboard()->setText("12.5");
    QTest::keyClick(grid.View(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Cell(2, 5), "12.50");

    // A cell no edit reaches is left alone, and the window's own key has it.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(3, 1));
    QTest::keyClick(grid.View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Cell(3, 1), "式");
    EXPECT_EQ(framePasteKeys.size(), 1);
}

TEST_F(SpreadSheetTest, APaneReadsTheEditedTextAndChangesRowsFromItsEditModeHandler)
{
    // As the master panes do: when a changed edit ends, read the cell's text through the
    // current cell, write the next cell and open a blank row below; the active cell moves on.
    grid.SetEnterMove(CSpreadSheet::EnterDown);
    grid.SetCellValue(1, 3, "next");
    QStringList seen;
    QObject::connect(&grid, &CSpreadSheet::editModeChanged, [&](int col, int row, int mode, bool changed) {
        if (mode != 0 || !changed) return;
        grid.SetCurrentCol(col);
        grid.SetCurrentRow(row);
        seen << grid.GetText();
        grid.SetCellValue(2, row, 1000);
        grid.SetCurrentRow(row + 1);
        grid.RunAction(CSpreadSheet::ActionInsertRow);
    });
    Activate(1, 2);
    grid.View()->setFocus();
    Commit(grid.View(), "配線");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_EQ(seen, QStringList{"配線"});
    EXPECT_EQ(Cell(2, 2), "1000.00");
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(Cell(1, 4), "next");
    EXPECT_FALSE(grid.GetEditMode());
    EXPECT_EQ(grid.GetActiveRow(), 3);

    // Typing goes on in the new row.
    Type("ab");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 3), "ab");
    EXPECT_EQ(seen, (QStringList{"配線", "ab"}));
}

TEST_F(SpreadSheetTest, AValueWrittenWhileItsCellIsEditedIsNotUndoneByTheEdit)
{
    // A pane's timer writes a calculator result into a cell that a double-click left in edit
    // mode: ending the edit keeps the written value.
    grid.SetCellValue(1, 2, "old");
    Activate(1, 2);
    grid.SetEditMode(true);
    ASSERT_TRUE(grid.GetEditMode());
    grid.SetCellValue(1, 2, "計算");
    EXPECT_EQ(qobject_cast<QLineEdit*>(grid.EditorWidget())->text(), "計算");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 2), "計算");
}

TEST_F(SpreadSheetTest, NumberCellsTakeTypedValuesAndRefuseOthers)
{
    Activate(2, 1);
    grid.View()->setFocus();
    Type("1234.5");
    QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
    EXPECT_EQ(Cell(2, 1), "1234.50");
    grid.SetCurrentCol(2);
    grid.SetCurrentRow(1);
    EXPECT_EQ(grid.GetText(), "1,234.50");

    // Values given as numbers.
    grid.SetCellValue(2, 2, 1e-5);
    EXPECT_EQ(Cell(2, 2), "0.00");
    grid.SetCellValue(2, 3, 12345678.905);
    EXPECT_EQ(Cell(2, 3), "12345678.91");

    // A value the cell refuses, set by program, does not leave the old value showing.
    grid.SetCurrentCol(2);
    grid.SetCurrentRow(4);
    grid.SetNumberMax(100);
    for (const char* refused : {"500", "abc"}) {
        grid.SetCellValue(2, 4, 50);
        grid.SetCellValue(2, 4, refused);
        EXPECT_EQ(Cell(2, 4), "") << refused;
    }

    QSignalSpy edits(&grid, &CSpreadSheet::editModeChanged);
    grid.SetEditMode(true);
    auto* edit = qobject_cast<QLineEdit*>(grid.EditorWidget());
    edit->setText("12x");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 1), "1234.50");
    EXPECT_EQ(edits.last(), (QList<QVariant>{2, 1, 0, false}));

    // Static cells do not edit.
    Activate(3, 1);
    Type("z");
    EXPECT_FALSE(grid.GetEditMode());
}

TEST_F(SpreadSheetTest, EnterMovesTheActiveCellAsSet)
{
    struct Case {
        int move, col, row;
    } cases[] = {
        {CSpreadSheet::EnterNone, 1, 5},   {CSpreadSheet::EnterDown, 1, 6},
        {CSpreadSheet::EnterUp, 1, 4},     {CSpreadSheet::EnterRight, 2, 5},
        {CSpreadSheet::EnterNextRow, 1, 6},
    };
    for (const auto& c : cases) {
        grid.SetEnterMove(c.move);
        Activate(1, 5);
        grid.View()->setFocus();
        Type("q");
        QTest::keyClick(grid.EditorWidget(), Qt::Key_Return);
        EXPECT_EQ(grid.GetActiveCol(), c.col) << c.move;
        EXPECT_EQ(grid.GetActiveRow(), c.row) << c.move;
    }
    grid.SetEnterMove(CSpreadSheet::EnterNext);
    Activate(4, 5);
    grid.View()->setFocus();
    QTest::keyClick(grid.View(), Qt::Key_Return);  // not editing: moves too
    EXPECT_EQ(grid.GetActiveCol(), 1);
    EXPECT_EQ(grid.GetActiveRow(), 6);
}

TEST_F(SpreadSheetTest, BlockSelectionAndItsBounds)
{
    EXPECT_FALSE(grid.IsBlockSelected());
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(2);
    grid.SetBlockEndCol(2);
    grid.SetBlockEndRow(4);
    grid.SetBlockMode(true);
    grid.RunAction(CSpreadSheet::ActionSelectBlock);
    grid.SetBlockMode(false);
    EXPECT_TRUE(grid.IsBlockSelected());
    EXPECT_EQ(grid.GetSelBlockCol(), 1);
    EXPECT_EQ(grid.GetSelBlockEndCol(), 2);
    EXPECT_EQ(grid.GetSelBlockRow(), 2);
    EXPECT_EQ(grid.GetSelBlockEndRow(), 4);
    grid.RunAction(CSpreadSheet::ActionDeselectBlock);
    EXPECT_FALSE(grid.IsBlockSelected());

    // A click on a row caption selects whole rows.
    QHeaderView* rows = grid.View()->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(5, rows->sectionViewportPosition(6) + 5));
    EXPECT_TRUE(grid.IsBlockSelected());
    EXPECT_EQ(grid.GetSelBlockCol(), -1);
    EXPECT_EQ(grid.GetSelBlockRow(), 7);
}

TEST_F(SpreadSheetTest, BlockActionsClearInsertDeleteCopyMoveAndSort)
{
    for (int r = 1; r <= 5; ++r) {
        grid.SetCellValue(1, r, QString("r%1").arg(r));
        grid.SetCellValue(2, r, r * 10);
    }
    auto col1 = [this] {
        QStringList l;
        for (int r = 1; r <= 6; ++r) l << Cell(1, r);
        return l;
    };
    // Insert at row 2: a blank row, the last row drops out.
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(2);
    grid.RunAction(CSpreadSheet::ActionInsertRow);
    EXPECT_EQ(col1(), (QStringList{"r1", "", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(grid.GetMaxRows(), 20);
    grid.RunAction(CSpreadSheet::ActionDeleteRow);
    EXPECT_EQ(col1(), (QStringList{"r1", "r2", "r3", "r4", "r5", ""}));

    // Move rows 1-2 (whole rows) to row 4.
    grid.SetCurrentCol(-1);
    grid.SetCurrentRow(1);
    grid.SetBlockEndCol(-1);
    grid.SetBlockEndRow(2);
    grid.SetBlockMode(true);
    grid.SetDestCol(1);
    grid.SetDestRow(4);
    grid.RunAction(CSpreadSheet::ActionMove);
    EXPECT_EQ(col1(), (QStringList{"", "", "r3", "r1", "r2", ""}));
    EXPECT_EQ(Cell(2, 4), "10.00");

    // Copy rows 4-5 of column 1 to row 1.
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(4);
    grid.SetBlockEndCol(1);
    grid.SetBlockEndRow(5);
    grid.SetDestRow(1);
    grid.RunAction(CSpreadSheet::ActionCopy);
    EXPECT_EQ(col1(), (QStringList{"r1", "r2", "r3", "r1", "r2", ""}));

    // Sort rows 1-5 by column 1 descending.
    grid.SetCurrentCol(-1);
    grid.SetCurrentRow(1);
    grid.SetBlockEndRow(5);
    grid.SetSortBy(0);
    grid.SetSortKey(1, 1);
    grid.SetSortKeyOrder(1, 2);
    grid.RunAction(CSpreadSheet::ActionSort);
    EXPECT_EQ(col1(), (QStringList{"r3", "r2", "r2", "r1", "r1", ""}));

    // Clear the text of rows 1-2; clear rows 3-5 with their formats.
    grid.SetCurrentRow(1);
    grid.SetBlockEndRow(2);
    grid.RunAction(CSpreadSheet::ActionClearText);
    grid.SetCurrentCol(1);
    grid.SetCurrentRow(3);
    grid.SetBlockEndCol(1);
    grid.SetBlockEndRow(5);
    grid.SetBackColor(Qt::yellow);
    grid.RunAction(CSpreadSheet::ActionClear);
    grid.SetBlockMode(false);
    EXPECT_EQ(col1(), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(grid.Cells().Format(1, 3).back, 0xFFFFFFu);
    EXPECT_EQ(grid.Cells().Format(1, 3).type, SheetCellType::Text);
}

TEST_F(SpreadSheetTest, ClicksDoubleClicksRightClicksAndButtonCells)
{
    QSignalSpy clicks(&grid, &CSpreadSheet::clicked);
    QSignalSpy doubles(&grid, &CSpreadSheet::doubleClicked);
    QSignalSpy rights(&grid, &CSpreadSheet::rightClicked);
    QSignalSpy buttons(&grid, &CSpreadSheet::buttonClicked);

    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(3, 4));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<QVariant>{3, 4}));
    EXPECT_EQ(grid.GetActiveCol(), 3);
    EXPECT_EQ(grid.GetActiveRow(), 4);

    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellCentre(3, 6));
    ASSERT_EQ(doubles.size(), 1);
    EXPECT_EQ(doubles[0], (QList<QVariant>{3, 6}));

    QTest::mouseClick(Viewport(), Qt::RightButton, {}, CellCentre(2, 5));
    ASSERT_EQ(rights.size(), 1);
    EXPECT_EQ(rights[0][0].toInt(), 1);
    EXPECT_EQ(rights[0][1].toInt(), 2);
    EXPECT_EQ(rights[0][2].toInt(), 5);
    EXPECT_EQ(grid.GetActiveRow(), 6);  // the right button leaves the active cell

    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(4, 2));
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0], (QList<QVariant>{4, 2, 0}));

    // Pressed on one cell, released on another: no click.
    clicks.clear();
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCentre(1, 8));
    EXPECT_EQ(clicks.size(), 0);

    // Captions click as row 0 / column 0.
    QHeaderView* cols = grid.View()->horizontalHeader();
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, {}, QPoint(cols->sectionViewportPosition(1) + 5, 5));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QList<QVariant>{2, 0}));
}

TEST_F(SpreadSheetTest, OwnerDrawnCellsPaintThroughTheirOwnerWithTheCellFlag)
{
    grid.SetCurrentCol(3);
    grid.SetCurrentRow(-1);
    grid.SetCellType(CSpreadSheet::TypeOwnerDrawn);
    grid.SetCellFlag(3, 2, 1);
    QList<QList<int>> painted;
    QObject::connect(&grid, &CSpreadSheet::drawOwnerCell,
                     [&](int col, int row, QPainter* p, const QRect& r, int flag) {
                         ASSERT_NE(p, nullptr);
                         EXPECT_FALSE(r.isEmpty());
                         painted.append({col, row, flag});
                     });
    grid.View()->viewport()->repaint();
    EXPECT_TRUE(painted.contains(QList<int>{3, 2, 1}));
    EXPECT_TRUE(painted.contains(QList<int>{3, 1, 0}));
    EXPECT_EQ(grid.GetCellFlag(3, 2), 1);
}

TEST_F(SpreadSheetTest, ColumnWidthChangesByTheUserAreReported)
{
    QSignalSpy widths(&grid, &CSpreadSheet::columnWidthChanged);
    grid.SetColWidth(2, 10.0);  // by program: no event
    EXPECT_EQ(widths.size(), 0);
    grid.View()->horizontalHeader()->resizeSection(1, 200);  // as a drag does
    ASSERT_EQ(widths.size(), 1);
    EXPECT_EQ(widths[0], (QList<QVariant>{2, 2}));
    EXPECT_GT(grid.GetColWidth(2), 10.0);
    // A width read back and set again (as the panes keep them in their width files) gives the
    // same column.
    grid.SetColWidth(2, grid.GetColWidth(2));
    EXPECT_EQ(grid.View()->columnWidth(1), 200);
}

TEST_F(SpreadSheetTest, ScrollingVisibilityAndCellPositions)
{
    grid.SetMaxRows(1000);
    grid.SetTopRow(100);
    EXPECT_EQ(grid.GetTopRow(), 100);
    EXPECT_TRUE(grid.IsCellVisible(1, 100));
    EXPECT_FALSE(grid.IsCellVisible(1, 5));

    grid.SetCurrentCol(1);
    grid.SetCurrentRow(500);
    grid.RunAction(CSpreadSheet::ActionGotoCell);
    EXPECT_TRUE(grid.IsCellVisible(1, 500, 0));

    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(grid.GetCellPos(1, 500, x, y, w, h));
    const double tw = 1440.0 / grid.logicalDpiY();
    EXPECT_NEAR(h, 18 * tw, 1.0);
    const QRect screen = grid.CellScreenRect(1, 500);
    EXPECT_NEAR(grid.mapToGlobal(QPoint(0, 0)).y() + y / tw, screen.top(), 1.0);
    EXPECT_FALSE(grid.GetCellPos(9, 1, x, y, w, h));
}

TEST_F(SpreadSheetTest, FrozenColumnsStayInViewAndEditInPlace)
{
    grid.SetMaxCols(30);
    grid.SetFrozenCols(1);
    grid.SetLeftCol(20);
    EXPECT_EQ(grid.GetLeftCol(), 20);
    EXPECT_TRUE(grid.IsCellVisible(1, 1));
    EXPECT_FALSE(grid.IsCellVisible(3, 1));
    Activate(1, 2);
    grid.SetEditMode(true);
    ASSERT_TRUE(grid.GetEditMode());
    auto* edit = qobject_cast<QLineEdit*>(grid.EditorWidget());
    edit->setText("凍結");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Cell(1, 2), "凍結");
    EXPECT_TRUE(edit == nullptr || !grid.GetEditMode());
}

// A pane sets its grid up while the pane is hidden, before it was ever shown or after it was
// shown and hidden again; the frozen columns must work once the pane is shown: they stay put and
// painted while the keys scroll the rest, follow the rows, keep what they were given before, and
// take clicks and edits of their cells.
TEST(SpreadSheetShownLaterTest, FrozenColumnsOfAGridSetUpHiddenWorkOnceShown)
{
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "shown and hidden before" : "never shown before");
        QWidget pane;
        pane.resize(420, 300);
        auto* g = new CSpreadSheet(&pane);
        g->Create(QString(), QRect(0, 0, 420, 300), &pane, 1);
        g->SetMaxCols(30);
        g->SetMaxRows(100);
        if (shownBefore) {
            pane.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
            pane.hide();
        }
        g->SetFrozenCols(2);
        g->SetRowHeight(3, 40);
        g->SetFaceColor(QColor(255, 255, 0));
        for (int r = 1; r <= 100; ++r) {
            g->SetCellValue(1, r, QString::number(r));
            g->SetCellValue(2, r, QStringLiteral("固定"));
        }
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        QTableView* main = g->View();
        g->SetCurrentCol(3);
        g->SetCurrentRow(1);
        g->RunAction(CSpreadSheet::ActionActivateCell);
        main->setFocus();
        // The two frozen columns with their captions, where the main view shows them unscrolled.
        const int frame = main->frameWidth();
        const QRect frozenArea(main->mapTo(g, QPoint(frame + main->verticalHeader()->width(), frame)),
                               QSize(main->columnWidth(0) + main->columnWidth(1),
                                     main->horizontalHeader()->height() + main->viewport()->height()));
        int keys = 0;
        const int firstLeft = g->GetLeftCol();
        while (g->GetLeftCol() == firstLeft && keys < 27) {
            QTest::keyClick(main, Qt::Key_Right);
            ++keys;
        }
        ASSERT_GT(g->GetLeftCol(), firstLeft);
        auto* frozen = main->findChild<QTableView*>();
        ASSERT_NE(frozen, nullptr);
        ASSERT_TRUE(frozen->isVisible());
        EXPECT_EQ(QRect(frozen->mapTo(g, QPoint(0, 0)), frozen->size()), frozenArea);
        const QImage before = g->grab(frozenArea).toImage();
        for (; keys < 27; ++keys) QTest::keyClick(main, Qt::Key_Right);
        EXPECT_EQ(g->GetActiveCol(), 30);
        EXPECT_GT(g->GetLeftCol(), 10);
        EXPECT_TRUE(g->IsCellVisible(1, 1));
        EXPECT_TRUE(g->IsCellVisible(30, 1));
        EXPECT_EQ(g->grab(frozenArea).toImage(), before);
        EXPECT_EQ(frozen->rowHeight(2), 40);
        EXPECT_EQ(frozen->horizontalHeader()->palette().color(QPalette::Button), QColor(255, 255, 0));
        EXPECT_EQ(frozen->font(), main->font());

        for (int i = 0; i < 60; ++i) QTest::keyClick(main, Qt::Key_Down);
        EXPECT_EQ(g->GetActiveRow(), 61);
        EXPECT_GT(g->GetTopRow(), 20);
        EXPECT_EQ(frozen->rowAt(0), main->rowAt(0));
        EXPECT_TRUE(g->IsCellVisible(1, 61));

        QSignalSpy clicks(g, &CSpreadSheet::clicked);
        const QModelIndex cell = main->model()->index(60, 1);
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(cell).center());
        ASSERT_EQ(clicks.size(), 1);
        EXPECT_EQ(clicks[0][0].toInt(), 2);
        EXPECT_EQ(clicks[0][1].toInt(), 61);
        EXPECT_EQ(g->GetActiveCol(), 2);
        QTest::keyClick(main, 'a');
        QWidget* editor = g->EditorWidget();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(frozen->isAncestorOf(editor));
        QTest::keyClick(editor, 'b');
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(g->GetCellValue(2, 61), "ab");
    }
}

// A frozen cell is edited in a grid not scrolled yet and the user then drags the other columns
// along: the editor stays in view over its cell and the edit keeps what was typed.
TEST(SpreadSheetShownLaterTest, AFrozenCellsEditorStaysInViewWhenTheColumnsFirstScroll)
{
    QWidget pane;
    pane.resize(420, 300);
    auto* g = new CSpreadSheet(&pane);
    g->Create(QString(), QRect(0, 0, 420, 300), &pane, 1);
    g->SetMaxCols(30);
    g->SetMaxRows(20);
    g->SetFrozenCols(1);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QTableView* main = g->View();
    QSignalSpy edits(g, &CSpreadSheet::editModeChanged);
    QTest::mouseClick(main->viewport(), Qt::LeftButton, {}, main->visualRect(main->model()->index(1, 0)).center());
    QTest::keyClick(main, 'a');
    QWidget* editor = g->EditorWidget();
    ASSERT_NE(editor, nullptr);
    main->horizontalScrollBar()->setValue(main->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(g->GetLeftCol(), 10);
    ASSERT_EQ(g->EditorWidget(), editor);
    EXPECT_EQ(pane.childAt(editor->mapTo(&pane, editor->rect().center())), editor);
    QTest::keyClick(editor, 'b');
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(g->GetCellValue(1, 2), "ab");
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1][2].toInt(), 0);
    EXPECT_TRUE(edits[1][3].toBool());
    EXPECT_TRUE(g->IsCellVisible(1, 2));
}

TEST_F(SpreadSheetTest, RedrawOffDefersNotificationsAndResetForgetsEverything)
{
    grid.SetRedraw(false);
    for (int r = 1; r <= 20; ++r) grid.SetCellValue(1, r, "x");
    grid.SetRedraw(true);
    EXPECT_EQ(Cell(1, 20), "x");
    grid.RunAction(CSpreadSheet::ActionReset);
    EXPECT_EQ(Cell(1, 20), "");
    EXPECT_EQ(grid.Cells().Format(2, 1).type, SheetCellType::Text);
    EXPECT_EQ(grid.GetMaxRows(), 20);
}

TEST_F(SpreadSheetTest, MousePointerPictureIsSwitchedOnAndOff)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::black);
    grid.SetPicture(QCursor(pm));
    grid.SetProp1C(0);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::BitmapCursor);
    grid.SetProp1C(2);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
