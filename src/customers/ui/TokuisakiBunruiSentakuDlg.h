// The class choice (dialog 536 "得意先分類の選択") opened below a grid cell: all twenty slots of
// the class table, empty ones as empty lines that cannot be chosen.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

#include "customers/TokuisakiDb.h"

class QListWidget;

class CTokuisakiBunruiSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTokuisakiBunruiSentakuDlg(QWidget* parent = nullptr);
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }

    // The clicked cell in screen pixels.
    QRect anchor;
    // May stay null: then the list is empty.
    const TokuisakiBunruiRec* bunruiTable = nullptr;
    // In: the current class; out after OK: the chosen one (never 0).
    int bunrui = 0;

    QListWidget* List() const { return list_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QListWidget* list_ = nullptr;
    bool initialised_ = false;
};
