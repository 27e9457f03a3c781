// The category panes of the composite material master on the shared category pane.
#pragma once

#include "materials/composite/FukugouCategoryRows.h"
#include "materials/ui/CategoryPane.h"

extern template class CategoryPane<FukugouMajorLevel>;
extern template class CategoryPane<FukugouMiddleLevel>;
extern template class CategoryPane<FukugouDetailLevel>;
