// The customer search (dialog 363 "得意先の検索"): a reading and a class to narrow the list by.
// The caller compares them in memory; nothing typed here reaches a query.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"
#include <string>

#include "customers/TokuisakiDb.h"

class QComboBox;
class QLineEdit;

class CTokuisakiKensakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTokuisakiKensakuDlg(QWidget* parent = nullptr);
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }

    int requestedLeft = 0;
    int requestedTop = 0;
    // In and out: a class code, 0 for all classes.
    int bunruiFilter = 0;
    // May stay null: then only "（全部）" is offered.
    const TokuisakiBunruiRec* bunruiTable = nullptr;
    // In and out: the reading (CP932).
    std::string reading;

    QLineEdit* ReadingEdit() const { return readingEdit_; }
    QComboBox* BunruiCombo() const { return combo_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* readingEdit_ = nullptr;
    QComboBox* combo_ = nullptr;
    bool initialised_ = false;
};
