// What the take-off and pick-up sheets of every method read of their grid for the row commands,
// and which commands end a pending move or abandon an open cell edit first.
#pragma once

#include <QString>
#include <utility>

#include "common/ui/GridInput.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "ids/CommandIds.h"

// The active row within rows 1 … maxRow, else 0.
inline int ActiveSheetRow(const CSpreadSheet& grid, int maxRow)
{
    const int row = grid.GetActiveRow();
    return row >= 1 && row <= maxRow ? row : 0;
}

// A selected block of whole rows within 1 … maxRow, first to last.
inline bool SelectedSheetRows(const CSpreadSheet& grid, int maxRow, int& a, int& b)
{
    if (!grid.IsBlockSelected() || grid.GetSelBlockCol() != -1) return false;
    a = grid.GetSelBlockRow();
    b = grid.GetSelBlockEndRow();
    if (a > b) std::swap(a, b);
    return a >= 1 && b <= maxRow;
}

// A grid's edit-mode change on a sheet: a start (mode 1) is refused where the cell is not
// `editable`, else `editing` is set and `notify(0)` tells the pane. True at the end of an edit
// the sheet let start, for the sheet to take the cell in before it tells the pane.
template <class Notify>
bool SheetEditEnded(CSpreadSheet& grid, bool& editing, int mode, bool editable, Notify notify)
{
    if (mode == 1) {
        if (!editable) {
            grid.SetEditMode(false);
            return false;
        }
        editing = true;
        notify(0);
        return false;
    }
    if (!editing) return false;
    editing = false;
    return true;
}

// An open cell edit of a sheet abandoned (with the input-mode message): true when there was one,
// for the sheet to tell the pane the edit ended.
inline bool AbortSheetEdit(CSpreadSheet* grid, bool& editing)
{
    if (!grid || !grid->GetEditMode()) return false;
    editing = false;
    AbortGridInput(*grid);
    return true;
}

inline bool SheetCommandEndsMove(int id)
{
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: case KoumokuCmd::kMove: case KoumokuCmd::kCopy:
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: case CommandIds::kCmdErase: case KoumokuCmd::kSort:
    case KoumokuCmd::kCad:
        return true;
    default:
        return false;
    }
}

inline bool SheetCommandAbortsEdit(int id)
{
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: case KoumokuCmd::kMove: case KoumokuCmd::kCopy:
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: case CommandIds::kCmdErase: case KoumokuCmd::kRestore:
    case CommandIds::kCmdRestore: case KoumokuCmd::kSort: case KoumokuCmd::kMenuMatome: case KoumokuCmd::kMatome:
    case KoumokuCmd::kTankaChousei: case KoumokuCmd::kCad:
        return true;
    default:
        return false;
    }
}

// One column of a grid laid out from a table: caption, widths (narrow and wide desktop), cell type
// and its limits.
struct SheetGridColumn {
    const char* caption;
    double width, wideWidth;
    int type;  // CSpreadSheet::CellType
    int bytes, decimals;
    double min, max;
    bool thousands;
    int align;  // 0 left, 1 right, 2 centre
};

// Columns 1 … count from the table, with their captions in row 0; a push button shows "↓".
inline void SetUpSheetColumns(CSpreadSheet& g, const SheetGridColumn* cols, int count, bool wide)
{
    for (int c = 1; c <= count; ++c) {
        const SheetGridColumn& s = cols[c - 1];
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(s.type);
        if (s.type == CSpreadSheet::TypeText) g.SetMaxTextLength(s.bytes);
        if (s.type == CSpreadSheet::TypeNumber) {
            g.SetDecimalPlaces(s.decimals);
            g.SetNumberMin(s.min);
            g.SetNumberMax(s.max);
            g.SetThousandsSeparator(s.thousands);
        }
        if (s.type == CSpreadSheet::TypeButton) g.SetButtonText(QStringLiteral("↓"));
        g.SetHAlign(s.align);
        g.SetColWidth(c, wide ? s.wideWidth : s.width);
        g.SetCellValue(c, 0, QString::fromUtf8(s.caption));
    }
}
