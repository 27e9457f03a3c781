// The print menus on the frame's menu bar: menu 222's entries as the frame's menu description
// (dialogs opened from its items stand below them: BelowMenuBarEntry).
#pragma once

#include <vector>

#include "common/ui/MenuSpec.h"
#include "printing/InsatsuMenu.h"

std::vector<MenuEntry> InsatsuMenuSpec(const std::vector<InsatsuMenuEntry>& entries);
