/*
 * Turns print menu entries into frame menu entries, recursing through submenus: a nonzero id gives
 * a command, zero a popup.
 */
#include "printing/ui/InsatsuMenuSpec.h"


std::vector<MenuEntry> InsatsuMenuSpec(const std::vector<InsatsuMenuEntry>& entries)
{
    std::vector<MenuEntry> out;
    for (const InsatsuMenuEntry& e : entries) {
        const QString text = QString::fromUtf8(e.text.c_str());
        out.push_back(e.id ? MenuEntry::Command(e.id, text) : MenuEntry::Popup(text, InsatsuMenuSpec(e.items)));
    }
    return out;
}
