// Dialog 266 "台帳選択": picks one one-off ledger from the ledger list (1597); OK only after a pick.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"
#include "oneoff/TanpyouDaityouDb.h"

class CTanpyouDaityouListCtrl;

class CDaityouSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDaityouSentakuDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    int x = 0, y = 0;  // screen position; 0, 0 the template's place
    const TanpyouFolderRec& Picked() const { return picked_; }
    CTanpyouDaityouListCtrl* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    CTanpyouDaityouListCtrl* list_;
    TanpyouFolderRec picked_;
    bool initialised_ = false;
};
