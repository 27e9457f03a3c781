// Dialog 334 "単票台帳": the title of a new one-off ledger, or the new title of one; OK only with a
// title.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

class QLineEdit;

class CTanpyouDaityouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTanpyouDaityouDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    QString title;       // in: the title to change; out: the title entered
    int x = 0, y = 0;    // screen position; both non-zero to place it
    int change = 0;      // 0 new, 1 change

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
    QLineEdit* prompt_;
    bool initialised_ = false;
};
