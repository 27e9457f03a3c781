// A grid of one cell that serves as an entry field of a dialog (the discount dialogs' amounts).
#pragma once

#include <QString>

#include "common/ui/SpreadSheet.h"

inline CSpreadSheet* MakeOneCellGrid(QWidget* parent, int id, CSpreadSheet::CellType type)
{
    auto* g = new CSpreadSheet(parent);
    g->setObjectName(QString::number(id));
    g->SetMaxCols(1);
    g->SetMaxRows(1);
    g->SetColumnCaptionsShown(false);
    g->SetRowCaptionsShown(false);
    g->SetScrollBars(0);
    g->SetSelectOptions(0);
    g->SetCurrentCol(1);
    g->SetCurrentRow(1);
    g->SetCellType(type);
    return g;
}

// What every such grid does last: the cell centred, and filling the grid inside its frame.
inline void FitOneCellGrid(CSpreadSheet* g, int widthPx)
{
    g->SetHAlign(1);
    g->setFixedSize(widthPx, 22);
    g->SetColWidthPixels(1, widthPx - 2);
}
