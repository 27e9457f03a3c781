// The menus of the unit material master's panes (127 work fields, 135 groups, 136 symbols, 137 the unit
// detail), with the view's
// entries every one of them shows.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"

enum TantaiZaiMenuId { kTantaiMenuKoujiBunya = 127, kTantaiMenuGroup = 135, kTantaiMenuSymbol = 136, kTantaiMenuShousai = 137 };

std::vector<MenuEntry> TantaiZaiMenu(int menuId);
// The menu-bar entry of the list print (31104) in a pane's menu, for placing its dialog.
int TantaiListPrintMenuIndex(int menuId);
