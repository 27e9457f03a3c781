// The per-document rounding dialog (dialog 328 "端数処理"): the four rounding steps of one open
// document, one row of four choices per kind of amount.
#pragma once

#include <QDialog>

#include "settings/HasuuSettei.h"

class QRadioButton;

class CHasuuShoriDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHasuuShoriDlg(QWidget* parent = nullptr);

    // Filled by the caller, read back after OK (modes from the checked buttons, steps derived,
    // items as given).
    HasuuSetteiSet set = NoRoundingSet();
    int x = 0, y = 0;  // screen position; both non-zero to apply

    QRadioButton* Button(int item, int column) const { return buttons_[item][column]; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QRadioButton* buttons_[4][4] = {};
    bool initialised_ = false;
};
