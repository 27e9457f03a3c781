// Dialog 347 "単票情報": the header of a one-off document (number of its side, fiscal year,
// title, customer, price and cost ranks, and when changing, the dates of its side). It edits the
// caller's header in place; the caller writes the header and the ledger row after OK and drops
// the header on Cancel.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "common/ui/ModalDialogs.h"
#include "customers/ui/TokuisakiChoice.h"

struct TanpyouJouhouRec;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CTanpyouJouhouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTanpyouJouhouDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    int mode = 1;                        // 1 new document, 2 change
    TanpyouJouhouRec* header = nullptr;  // the caller's header
    int x = 0, y = 0;                    // screen position; 0, 0 the template's place
    int tokuisakiButtons = 1;            // new mode: 0 hides 新規得意先 and 既存得意先
    // When set, OK writes the header through it once taken: false keeps the dialog open with the
    // user's edits (it has told the user why).
    std::function<bool()> commit;

    // The name of customer `code` (CP932) into `out` (emptied first): 1 when found.
    static int GetCustomerName(std::int32_t code, std::string* out);

    void OnNewCustomer();
    void OnExistingCustomer();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Init();
    void ShowCustomerName(std::int32_t code);
    void StoreNumber();
    QPoint CustomerDialogPos() const;

    TokuisakiChoice customerChoice_;
    bool initialised_ = false;

    QLineEdit* number_;
    QSpinBox* year_;
    QLineEdit* kenmei_;
    QLineEdit* customer_;
    QPushButton* newButton_;
    QPushButton* existingButton_;
    QLineEdit* side_;
    QComboBox* tankaRank_;
    QComboBox* genkaRank_;
    std::array<QLineEdit*, 3> sakusei_{};
    std::array<QLineEdit*, 3> insatsu_{};
    QList<QWidget*> dateControls_;
};
