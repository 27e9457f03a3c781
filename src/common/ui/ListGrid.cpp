/*
 * Applies a table of column descriptions to a grid, the settings of the whole grid first and then
 * each column, with redrawing off until the end.
 */
#include "common/ui/ListGrid.h"

#include <QApplication>
#include <QPalette>

#include "common/LayoutGlobals.h"
#include "common/ui/SpreadSheet.h"

void SetUpListGrid(CSpreadSheet& g, int rows, const ListGridColumn* columns, int count)
{
    g.SetRedraw(false);
    g.SetMaxRows(rows);
    g.SetMaxCols(count);
    g.SetFrozenCols(1);
    g.SetColWidth(0, 6.0);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetGrayAreaColor(QApplication::palette().color(QPalette::Dark));
    for (int c = 1; c <= count; ++c) {
        const ListGridColumn& s = columns[c - 1];
        g.SetCellValue(c, 0, QString::fromUtf8(s.caption));
        g.SetColWidth(c, s.width);
        // Type and alignment act on the current cell, so the position must be set first; row -1
        // stands for the whole column.
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        g.SetCellType(s.type);
        g.SetHAlign(s.align);
    }
    g.SetRedraw(true);
}
