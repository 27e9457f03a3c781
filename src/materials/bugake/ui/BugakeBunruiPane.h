// The category panes of the labour-rated material master on the shared category pane.
#pragma once

#include "materials/bugake/CategoryRows.h"
#include "materials/ui/CategoryPane.h"

extern template class CategoryPane<MajorLevel>;
extern template class CategoryPane<MiddleLevel>;
