// The menus of the labour-rated material work area: 126 while the major categories are shown,
// 138 for the middle categories and 139 for the materials. Each pane puts up its own; the view,
// the frame and the options answer the entries that are not the pane's.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"

enum BugakeZaiMenuId { kBugakeMenuMajor = 126, kBugakeMenuMiddle = 138, kBugakeMenuDetail = 139 };

std::vector<MenuEntry> BugakeZaiMenu(int menuId);
