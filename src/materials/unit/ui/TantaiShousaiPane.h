// Pane 4 "単体詳細" of the unit material master: the unit detail of one symbol with its
// compositions. Its screen comes with its own change; until then the work area never shows it.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "materials/unit/TantaiDb.h"

class CTantaiShousaiPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 3104;

    bool Create(int id, QWidget* parent, const QRect&)
    {
        setParent(parent);
        setObjectName(QString::number(id));
        hide();
        return true;
    }
    void FitTo(const QRect&) {}
    void Show(bool show, const TantaiSymbolRec*) { setVisible(show); }
    void SetActive(bool) {}
    bool OnCommand(int) { return false; }
    bool IsCommandEnabled(int) const { return false; }
    std::vector<MenuEntry> MenuSpec() const { return {}; }

signals:
    void paneRequested(int pane, const void* record);
};
