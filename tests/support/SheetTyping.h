// A user's hand on a grid and on pane buttons, for widget tests: the active cell, a typed cell
// ended with Enter, whole rows selected by their row captions, a pane button clicked.
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"

inline void ActivateCell(CSpreadSheet* grid, int col, int row)
{
    grid->SetCurrentCol(col);
    grid->SetCurrentRow(row);
    grid->RunAction(CSpreadSheet::ActionActivateCell);
}

// Types `text` into a cell and ends the edit with Enter; false when the cell refused the edit.
inline bool TypeIntoCell(CSpreadSheet* grid, int col, int row, const QString& text)
{
    ActivateCell(grid, col, row);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
    if (!grid->GetEditMode() || !edit) return false;
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// Rows first..last by their row captions (a click, then a shift-click).
inline void SelectGridRows(CSpreadSheet* grid, int first, int last)
{
    QHeaderView* rows = grid->View()->verticalHeader();
    auto at = [rows](int r) { return QPoint(5, rows->sectionViewportPosition(r - 1) + 5); };
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at(first));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(last));
}

// A click on a pane button; its command runs once the button's short delay is over.
inline void ClickPaneButton(CPaneButton* b)
{
    ASSERT_NE(b, nullptr);
    QSignalSpy issued(b, &CPaneButton::commandIssued);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
}
