// The price-rank choice (dialog 535 "単価ランク") opened below a grid cell.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

class QListWidget;

class CTankaRankDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTankaRankDlg(QWidget* parent = nullptr);
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }

    // The clicked cell in screen pixels.
    QRect anchor;
    // In: the current rank; out after OK: the chosen one, 0 to 3.
    int rank = 0;

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_ = nullptr;
    bool initialised_ = false;
};
