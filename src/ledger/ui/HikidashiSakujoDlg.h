// Dialog 176 "引き出し - 削除": confirms deleting a drawer and shows how many jobs it holds.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"
#include "ledger/SekisanDaityouDb.h"

class QLabel;

class CHikidashiSakujoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHikidashiSakujoDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    int x = 0, y = 0;
    HikidashiRec record;

    // Timer 10008: counts the drawer's jobs and enables 削除実行.
    void OnCountTimer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* name_;
    QLabel* customer_;
    QLabel* customerLabel_;
    QLabel* count_;
    bool initialised_ = false;
};
