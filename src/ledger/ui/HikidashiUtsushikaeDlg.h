// Dialog 250 "引出しの移し替え": picks one drawer of the transfer area to take out.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "common/ui/ModalDialogs.h"

class QListWidget;

class CHikidashiUtsushikaeDlg : public QDialog {
    Q_OBJECT
public:
    struct Item {
        QString drawerName;
        QString cabinetName;
        int index = 0;  // the caller's own number (the entry's place in the transfer area)
    };

    explicit CHikidashiUtsushikaeDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    std::vector<Item> items;
    int result = -1;  // the chosen item's index after OK

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_;
    bool initialised_ = false;
};
