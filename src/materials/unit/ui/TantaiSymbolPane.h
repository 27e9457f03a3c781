// Pane 3 "単体シンボル" of the unit material master: the symbols of one group. Its screen comes
// with its own change; until then the pane holds no symbols and the work area never shows it
// (the group pane keeps the way down closed).
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "materials/unit/TantaiDb.h"

class CTantaiSymbolPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 3103;
    static constexpr int kSlots = 200;

    bool Create(int id, QWidget* parent, const QRect&)
    {
        setParent(parent);
        setObjectName(QString::number(id));
        hide();
        return true;
    }
    void FitTo(const QRect&) {}
    void Show(bool show, const TantaiGroupRec* group)
    {
        if (group) group_ = *group;
        setVisible(show);
    }
    bool SaveSymbols() { return true; }
    void SetActive(bool) {}
    bool IsSelectedSymbolStored() const { return false; }
    const TantaiGroupRec& Group() const { return group_; }
    const TantaiSymbolRec* GetSymbolSlots() const { return slots_.data(); }
    bool OnCommand(int) { return false; }
    bool IsCommandEnabled(int) const { return false; }
    std::vector<MenuEntry> MenuSpec() const { return {}; }

signals:
    void paneRequested(int pane, const void* record);

private:
    TantaiGroupRec group_{};
    std::vector<TantaiSymbolRec> slots_ = std::vector<TantaiSymbolRec>(kSlots);
};
