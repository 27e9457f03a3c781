/*
 * Instantiates the shared category pane for both levels, matching the header's extern
 * declarations.
 */
#include "materials/bugake/ui/BugakeBunruiPane.h"

#include "materials/ui/CategoryPaneImpl.h"

template class CategoryPane<MajorLevel>;
template class CategoryPane<MiddleLevel>;
