// The print menus on the frame's menu bar: menu 222's entries as the frame's menu description,
// and where a dialog opened from one of its items goes (below that item).
#pragma once

#include <QPoint>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "printing/InsatsuMenu.h"

class QWidget;

std::vector<MenuEntry> InsatsuMenuSpec(const std::vector<InsatsuMenuEntry>& entries);

// The screen point at the bottom left of item `index` of the menu bar of `inside`'s top-level
// window; `fallback` when that window has no menu bar or no such item.
QPoint MenuBarItemBottomLeft(const QWidget* inside, int index, QPoint fallback);
