/*
 * Emits the shared pane's template code once for the three composite levels.
 */
#include "materials/composite/ui/FukugouBunruiPane.h"

#include "materials/ui/CategoryPaneImpl.h"

template class CategoryPane<FukugouMajorLevel>;
template class CategoryPane<FukugouMiddleLevel>;
template class CategoryPane<FukugouDetailLevel>;
