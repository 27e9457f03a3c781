// The aggregation window of the ledger. Until its own screen is built it is an empty child with
// the hooks the view calls: activation, its menu, its commands and the print request.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"

class CSekisanShuukeiWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSekisanShuukeiWnd(QWidget* parent = nullptr);

    void Activate(int show);
    static std::vector<MenuEntry> MenuSpec();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The print job's document name (the view cuts it to 31 characters).
    QString DocumentName() const { return QStringLiteral("集計"); }

signals:
    void printRequested();  // 20035
};
