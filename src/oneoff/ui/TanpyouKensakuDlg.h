// Dialog 265 "工事検索": finds one-off documents in every ledger by fiscal year, part of the
// ledger's name and part of the subject or customer's name. A double-click on a hit closes the
// dialog with OK and the document's key and side; the caller opens it:
//     CTanpyouKensakuDlg dlg(this);
//     if (dlg.DoModal() == QDialog::Accepted && dlg.Key() != 0) open(dlg.Key(), dlg.Side());
#pragma once

#include <QString>
#include <cstdint>

#include "common/ui/KensakuDlgFrame.h"
#include "common/ui/ModalDialogs.h"

class CTanpyouKensakuDlg : public CKensakuDlgFrame {
    Q_OBJECT
public:
    explicit CTanpyouKensakuDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    // The chosen document (0 until a hit is double-clicked) and its side, 0 見積 or 1 請求.
    std::int64_t Key() const { return key_; }
    int Side() const { return side_; }

    void OnSearchRun();
    void OnDblClickResult(int col, int row);
    void OnPickLedger();
    void OnPickCustomer();
    // The text of the ledger-name edit.
    QString GetEditText() const;

    CSpreadSheet* Sheet() const { return sheet_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpSheet();

    QLineEdit* ledger_;
    bool initialised_ = false;
    std::int64_t key_ = 0;
    int side_ = 0;
};
