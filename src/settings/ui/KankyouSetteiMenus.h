// The menus of the environment-settings work area: 129 (its own, also shown by the own-company
// pane, the unit window and the initial-settings window), 130 (the grid panes; 131 carries the
// same items) and 132 (the CAD-material window: group and subgroup registration in its edit
// menu). One builder so that the panes and the view show the same entries.
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"

std::vector<MenuEntry> KankyouSetteiMenu(int menuId);
