// The menus of the composite material master: 260 for the major categories, 261 for the middle
// categories, 262 for the composites and 263 for a composite's composition. Each pane puts up its
// own; the view, the frame and the options answer the entries that are not the pane's.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"

enum FukugouZaiMenuId {
    kFukugouMenuMajor = 260, kFukugouMenuMiddle = 261, kFukugouMenuDetail = 262, kFukugouMenuKousei = 263,
};

std::vector<MenuEntry> FukugouZaiMenu(int menuId);
