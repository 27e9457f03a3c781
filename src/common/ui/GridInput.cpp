/*
 * Drops or commits cell edits and refills grids line by line. CommitGridEdits collects the grids
 * below a widget and gives each to CommitCellEdit, which sends Enter to the editor so that the
 * edit ends by its usual route.
 */
#include "common/ui/GridInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/SpreadSheet.h"

void AbortGridInput(CSpreadSheet& grid)
{
    if (!grid.GetEditMode()) return;
    // Edit mode is left first, so no edit is open while the message is up.
    grid.SetEditMode(false);
    ShowMessage("現在の入力を打ち切ります。", "入力モード");
}

void CommitCellEdit(CSpreadSheet& grid)
{
    if (!grid.GetEditMode()) return;
    if (QWidget* editor = grid.EditorWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent returns after the event is handled, so the event can live on the stack.
        QApplication::sendEvent(editor, &press);
    }
}

void ApplyEnterActionToGrid(CSpreadSheet& grid)
{
    grid.SetEnterMove(GlobalOptionSettei().GetActiveCellMove());
}

void CommitGridEdits(QWidget* scope)
{
    if (!scope) return;
    // A pane's handler of the ended edit may rebuild what it shows: grids are held by pointer
    // guards.
    QList<QPointer<CSpreadSheet>> grids;
    for (CSpreadSheet* grid : scope->findChildren<CSpreadSheet*>()) grids.append(grid);
    for (const QPointer<CSpreadSheet>& grid : grids)
        if (grid) CommitCellEdit(*grid);
}

void RedrawGridLines(CSpreadSheet& g, int rows, const std::function<void(int)>& show, bool toTop)
{
    // Read before `show` runs, since filling lines may move the current cell.
    const int col = g.GetActiveCol(), row = g.GetActiveRow();
    g.SetRedraw(false);
    for (int r = 1; r <= rows; ++r) show(r);
    g.SetRedraw(true);
    if (toTop) {
        g.SetTopRow(1);
        g.SetLeftCol(2);
        g.SetCurrentCol(0);
        g.SetCurrentRow(0);
    } else {
        g.SetCurrentCol(col);
        g.SetCurrentRow(row);
    }
    g.RunAction(CSpreadSheet::ActionActivateCell);
}
