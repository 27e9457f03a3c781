// A menu bar as data: each work area describes its menu with these entries, and the main frame
// builds the menu bar from them. Every command entry carries the system's command id.
#pragma once

#include <QString>
#include <vector>

struct MenuEntry {
    int id = 0;                    // command id; 0 for a popup or a separator
    QString text;                  // empty for a separator
    std::vector<MenuEntry> items;  // the popup's entries

    static MenuEntry Command(int id, const QString& text) { return {id, text, {}}; }
    static MenuEntry Popup(const QString& text, std::vector<MenuEntry> items)
    {
        return {0, text, std::move(items)};
    }
    static MenuEntry Separator() { return {}; }
    bool IsSeparator() const { return id == 0 && text.isEmpty(); }
    bool IsPopup() const { return id == 0 && !text.isEmpty(); }
};

// The two settings popups every work area with grids offers: the input aids (calculator, unit
// and remark pickers, 32611–32613) and where the active cell moves after Enter (32620–32628).
MenuEntry InputAidsPopup();
MenuEntry ActiveCellMovePopup();
