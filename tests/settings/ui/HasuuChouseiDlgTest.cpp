/*
 * Checks a dialog that lists some of the given rows in a grid, marks one of them with ● and hands
 * back its key. Each test fills rows and key before show(), moves or clears the mark with real
 * mouse clicks, then presses button 1 to accept or button 2 to cancel, and reads key again.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/ui/SpreadSheet.h"
#include "settings/ui/HasuuChouseiDlg.h"
#include "support/TestEnv.h"

namespace {

// col and row count from 1 as in GetCellValue, whose row 0 holds the headings. The view's model
// counts from 0 without the headings, so cell (2, 2) is index (1, 1).
void ClickCell(CSpreadSheet* grid, int col, int row)
{
    QTableView* view = grid->View();
    const QRect r = view->visualRect(view->model()->index(row - 1, col - 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

std::vector<HasuuChouseiSourceRow> Rows()
{
    // On the default sheet only keys 101 and 103 are listed, as grid rows 1 and 2. The row and key
    // numbers in the tests rest on 102 and 104 being left out.
    return {{2, 2, HexToBytes("8cbb8fea8c6f94ef"), 101},  // 現場経費
            {4, 1, "fixed", 102},
            {4, 3, "B", 103},
            {0, 2, "material", 104}};
}

TEST(HasuuChouseiDlgTest, ListsRowsMarksTheCurrentAndClicksMoveTheMark)
{
    CHasuuChouseiDlg dlg;
    dlg.rows = Rows();
    dlg.key = 101;
    dlg.show();
    CSpreadSheet* grid = dlg.Grid();
    EXPECT_EQ(grid->objectName(), "1234");
    EXPECT_EQ(grid->GetMaxRows(), 1100);
    EXPECT_EQ(grid->GetCellValue(1, 0), QString::fromUtf8("端数調整"));
    EXPECT_EQ(grid->GetCellValue(2, 0), QString::fromUtf8("経費名称"));
    EXPECT_EQ(grid->GetCellValue(2, 1), QString::fromUtf8("現場経費"));
    EXPECT_EQ(grid->GetCellValue(2, 2), "B");
    EXPECT_EQ(grid->GetCellValue(3, 2), "103");
    EXPECT_EQ(grid->GetCellValue(2, 3), "");
    EXPECT_EQ(grid->GetCellValue(1, 1), QString::fromUtf8("●"));

    ClickCell(grid, 2, 2);
    EXPECT_EQ(grid->GetCellValue(1, 1), "");
    EXPECT_EQ(grid->GetCellValue(1, 2), QString::fromUtf8("●"));
    ClickCell(grid, 2, 5);  // below the list: ignored
    EXPECT_EQ(grid->GetCellValue(1, 2), QString::fromUtf8("●"));
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.key, 103);
}

TEST(HasuuChouseiDlgTest, UnknownKeyMarksTheLastRowAndClickingTheMarkClearsIt)
{
    CHasuuChouseiDlg dlg;
    dlg.rows = Rows();
    dlg.key = 999;
    dlg.show();
    EXPECT_EQ(dlg.Grid()->GetCellValue(1, 2), QString::fromUtf8("●"));
    ClickCell(dlg.Grid(), 1, 2);
    EXPECT_EQ(dlg.Grid()->GetCellValue(1, 2), "");
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.key, 0);
}

TEST(HasuuChouseiDlgTest, NoListedRowsReturnsZeroAndCancelKeepsTheKey)
{
    CHasuuChouseiDlg empty;
    empty.sheet = HasuuChouseiSheet::Fukugou;
    empty.rows = Rows();
    empty.key = 101;
    empty.show();
    empty.findChild<QPushButton*>("1")->click();
    // Accepting without a marked row overwrites the key given at the start: 101 becomes 0.
    EXPECT_EQ(empty.key, 0);

    CHasuuChouseiDlg dlg;
    dlg.rows = Rows();
    dlg.key = 101;
    dlg.show();
    ClickCell(dlg.Grid(), 2, 2);
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.key, 101);
}

}  // namespace
