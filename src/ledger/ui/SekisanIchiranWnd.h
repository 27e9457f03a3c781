// The estimate list window of the ledger (the jobs of an opened drawer). Until its own screen is
// built it shows the drawer's name, its menu and the way back to the cabinets.
#pragma once

#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "ledger/SekisanDaityouDb.h"

class CSekisanIchiranWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSekisanIchiranWnd(QWidget* parent = nullptr);

    // Shows (1) with the drawer (or none, to restore the last one) or hides (0).
    void Activate(int show, const HikidashiRec* drawer);
    const HikidashiRec& Drawer() const { return drawer_; }

    // Menu 134.
    static std::vector<MenuEntry> MenuSpec();
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

signals:
    void returnRequested();  // 20006

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    HikidashiRec drawer_;
};
