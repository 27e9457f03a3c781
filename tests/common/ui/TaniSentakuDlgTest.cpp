/*
 * Drives the unit picking dialog with simulated mouse clicks and checks which unit it hands back,
 * when OK closes it and where it appears. A click goes to the centre of a cell as given by
 * CellRect, then the OK button "1" or a double click ends the dialog, and result(), PickedUnit()
 * and PickedName() tell the outcome. The unit table belongs to the fixture, so it outlives the
 * dialogs and carries the list position from one dialog to the next.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "common/TaniHyou.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/TaniListCtrl.h"
#include "common/ui/TaniSentakuDlg.h"
#include "support/TestEnv.h"

namespace {

class TaniSentakuDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        table.SetDefaults();
    }
    static QPoint CellCentre(CTaniListCtrl* list, int index) { return list->CellRect(index).center(); }
    CTaniHyou table;
};

TEST_F(TaniSentakuDlgTest, ClickAndOkPicksTheUnitAndNothingSelectedKeepsTheDialogOpen)
{
    CTaniSentakuDlg dlg(nullptr, table);
    dlg.show();
    CTaniListCtrl* list = dlg.List();
    ASSERT_GE(list->Columns(), 1);
    EXPECT_EQ(list->objectName(), "1078");

    auto* ok = dlg.findChild<QPushButton*>("1");
    ok->click();  // nothing selected: stays open
    EXPECT_TRUE(dlg.isVisible());

    QTest::mouseClick(list, Qt::LeftButton, {}, CellCentre(list, 17));
    EXPECT_EQ(list->SelectedIndex(), 17);
    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Cells count from 0 and unit numbers from 1, so cell 17 gives unit 18.
    EXPECT_EQ(dlg.PickedUnit().number, 18);
    EXPECT_EQ(dlg.PickedName(), HexToBytes("8cc2"));  // 個
}

TEST_F(TaniSentakuDlgTest, GridLinesSelectNothingAndDoubleClickOnTheSelectionIsOk)
{
    CTaniSentakuDlg dlg(nullptr, table);
    dlg.show();
    CTaniListCtrl* list = dlg.List();
    const QRect cell = list->CellRect(0);
    // QRect::right() is the last pixel inside the cell, so one more lands just outside it.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(cell.right() + 1, cell.center().y()));  // a line
    EXPECT_EQ(list->SelectedIndex(), -1);
    QTest::mouseClick(list, Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.PickedName(), HexToBytes("8771"));  // ㎞
}

TEST_F(TaniSentakuDlgTest, EmptyCellsBeyondUnit120CannotBePickedButEmptyUnitsCan)
{
    CTaniSentakuDlg dlg(nullptr, table);
    dlg.show();
    // A wider list: 7 columns leave cells beyond unit 120 on the last row.
    CTaniListCtrl* list = dlg.List();
    // Seven columns put 119 units in the first 17 rows. Unit 120 (index 119) then starts the last
    // row, and index 120 is the blank cell beside it. The scroll bar's width is added so that it
    // takes no room from the columns.
    list->Create(QRect(0, 0, 7 * 74 + 1 + list->ScrollBar()->sizeHint().width(), 5 * 22 + 1), 1078);
    ASSERT_EQ(list->Columns(), 7);
    list->ScrollBar()->setValue(list->ScrollBar()->maximum());
    QTest::mouseClick(list, Qt::LeftButton, {}, CellCentre(list, 120));
    EXPECT_EQ(list->SelectedIndex(), 120);
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(list, Qt::LeftButton, {}, CellCentre(list, 99));  // unit 100 has no name
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.PickedUnit().number, 100);
    EXPECT_EQ(dlg.PickedName(), "");
}

TEST_F(TaniSentakuDlgTest, TheListReopensWhereItWasLeft)
{
    {
        CTaniSentakuDlg dlg(nullptr, table);
        dlg.show();
        dlg.List()->ScrollBar()->setValue(2);
        // Clicking the first visible cell makes the top index and the selection equal, so one
        // saved value serves for both checks below.
        QTest::mouseClick(dlg.List(), Qt::LeftButton, {}, CellCentre(dlg.List(), dlg.List()->FirstVisibleIndex()));
    }
    EXPECT_GT(table.savedTopIndex, 0);
    const int saved = table.savedTopIndex;
    CTaniSentakuDlg again(nullptr, table);
    // The second dialog is not shown before this, so the position is already restored without
    // show().
    EXPECT_EQ(again.List()->FirstVisibleIndex(), saved);
    EXPECT_EQ(again.List()->SelectedIndex(), saved);
}

TEST_F(TaniSentakuDlgTest, OpenedNearTheEdgeIsPulledInsideTheMainWindow)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    SetDialogBoundsWindow(&main);
    CTaniSentakuDlg dlg(&main, table);
    const QPoint origin = main.mapToGlobal(QPoint(0, 0));
    // The requested corner lies 10 pixels short of the window's right and bottom edges, so a
    // larger dialog would stick out unless moved. It has to be set before show().
    dlg.requestedLeft = origin.x() + 790;
    dlg.requestedTop = origin.y() + 590;
    dlg.show();
    const QRect frame = dlg.frameGeometry();
    EXPECT_LE(frame.right(), origin.x() + 800);
    EXPECT_LE(frame.bottom(), origin.y() + 600);
    EXPECT_LT(frame.left(), origin.x() + 790);
    // The window is a local widget, so it is withdrawn before it is destroyed.
    SetDialogBoundsWindow(nullptr);
}

}  // namespace
