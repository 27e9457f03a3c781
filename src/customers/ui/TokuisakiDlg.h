// The customer record dialog (215, "得意先 - 新規" / "得意先 - 変更"): edits the caller's record in
// memory; the caller stores it after OK. Nothing changes in the record unless OK succeeds.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

#include "customers/TokuisakiDb.h"

class QComboBox;
class QLineEdit;
class CEnterEdit;

class CTokuisakiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTokuisakiDlg(QWidget* parent = nullptr);
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }
    ~CTokuisakiDlg() override;

    // Top-left corner in screen pixels; 0, 0 keeps the default place.
    int requestedLeft = 0;
    int requestedTop = 0;
    // The caller's record (code 0: a new customer) and class table; both must be set.
    TokuisakiRec* record = nullptr;
    const TokuisakiBunruiRec* bunruiTable = nullptr;

    // The edits by control id (1116 name ... 1123 payment day), the class and price-rank combos.
    QLineEdit* Edit(int id) const;
    QComboBox* BunruiCombo() const { return bunruiCombo_; }
    QComboBox* RankCombo() const { return rankCombo_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    bool Refuse(const char* message, QWidget* focus);

    CEnterEdit* name_ = nullptr;
    QLineEdit* postalCode_ = nullptr;
    QLineEdit* reading_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* fax_ = nullptr;
    QLineEdit* department_ = nullptr;
    QLineEdit* address2_ = nullptr;
    QLineEdit* address1_ = nullptr;
    QComboBox* bunruiCombo_ = nullptr;
    QComboBox* rankCombo_ = nullptr;
    QLineEdit* closingDay_ = nullptr;
    QLineEdit* paymentDay_ = nullptr;
    TokuisakiRec work_{};
    bool initialised_ = false;
};
