#include "printing/ui/InsatsuMenuSpec.h"

#include <QMenuBar>
#include <QWidget>

std::vector<MenuEntry> InsatsuMenuSpec(const std::vector<InsatsuMenuEntry>& entries)
{
    std::vector<MenuEntry> out;
    for (const InsatsuMenuEntry& e : entries) {
        const QString text = QString::fromUtf8(e.text.c_str());
        out.push_back(e.id ? MenuEntry::Command(e.id, text) : MenuEntry::Popup(text, InsatsuMenuSpec(e.items)));
    }
    return out;
}

QPoint MenuBarItemBottomLeft(const QWidget* inside, int index, QPoint fallback)
{
    const QWidget* top = inside ? inside->window() : nullptr;
    const auto* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (!bar || index < 0) return fallback;
    const QList<QAction*> actions = bar->actions();
    if (index >= actions.size()) return fallback;
    const QRect r = bar->actionGeometry(actions[index]);
    return r.isValid() ? bar->mapToGlobal(r.bottomLeft()) : fallback;
}
