/*
 * Copies the option's value at the time of the call; a later change needs another call.
 */
#include "common/ui/GridHelpers.h"

#include "common/OptionSettei.h"
#include "common/ui/SpreadSheet.h"

void ApplyEnterActionToGrid(CSpreadSheet& grid)
{
    grid.SetEnterMove(GlobalOptionSettei().GetActiveCellMove());
}
