// The customer picker (dialog 216 "得意先選択"): a class filter over the customer list; OK hands
// back the chosen customer as the master holds it now.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiList.h"

class QComboBox;
class CTokuisakiListCtrl;

class CTokuisakiSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTokuisakiSentakuDlg(QWidget* parent = nullptr);
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }

    // Top-left corner in screen pixels; 0, 0 keeps the default place.
    int requestedLeft = 0;
    int requestedTop = 0;
    // When set, the list asks it for its entries instead of reading the master.
    TokuisakiListRequest owner;

    // The chosen customer after OK (code 0 when none).
    const TokuisakiRec& Result() const { return result_; }
    int ChosenCode() const { return chosen_; }
    int BunruiFilter() const { return filter_; }
    CTokuisakiListCtrl* List() const { return list_; }
    QComboBox* BunruiCombo() const { return combo_; }

public slots:
    // OK or a double-click: closes only when the chosen customer still reads from the master.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Init();
    void OnBunruiChanged(int index);

    TokuisakiRec result_{};
    QComboBox* combo_ = nullptr;
    TokuisakiBunruiRec bunrui_[kTokuisakiBunruiSlots]{};
    int filter_ = 0;
    int chosen_ = 0;
    CTokuisakiListCtrl* list_ = nullptr;
    bool initialised_ = false;
};
