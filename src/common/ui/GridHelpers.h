// Small helpers that every grid of the sheets and panes shares.
#pragma once

class CSpreadSheet;

// Sets the grid's movement after Enter to the program's "アクティブセル動作" option (its codes
// are the grid's own).
void ApplyEnterActionToGrid(CSpreadSheet& grid);
