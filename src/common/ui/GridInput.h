// What every grid pane does with a cell edit before a row command, and with the global
// movement of the active cell after Enter.
#pragma once

#include <functional>

class CSpreadSheet;
class QWidget;

// A cell edit in progress is dropped (not kept) and the user is told "現在の入力を打ち切ります。"
// (caption "入力モード"); without an edit nothing happens.
void AbortGridInput(CSpreadSheet& grid);
// A cell edit in progress ends as Enter would end it, so that the grid's edit-mode event (with
// its changed flag) has run when this returns; without an edit nothing happens.
void CommitCellEdit(CSpreadSheet& grid);
// The grid's movement after Enter becomes the global option's.
void ApplyEnterActionToGrid(CSpreadSheet& grid);
// Every grid below `scope` with an edit in progress ends it as Enter would: what the user typed
// is kept before a work area closes, saves, prints or shows another pane.
void CommitGridEdits(QWidget* scope);
// Every line 1..rows shown again (`show` fills one line) with the grid's redraw held off; then
// the cursor goes to the top-left input cell (`toTop`) or back where it was, and is activated.
void RedrawGridLines(CSpreadSheet& grid, int rows, const std::function<void(int)>& show, bool toTop);
