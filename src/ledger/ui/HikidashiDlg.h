// Dialog 159 "引き出し": a new drawer (mode 1) or a changed one (mode 2), its kind and customer.
// The caller's record is copied in and out; it changes only when OK passes every check.
#pragma once

#include <QDialog>

#include "common/TokuisakiRec.h"
#include "common/ui/ModalDialogs.h"
#include "ledger/SekisanDaityouDb.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Puts a dialog's top-left corner at (x, y) in screen pixels, to the left of x or above y when
// it would pass the right or bottom edge of the main window's client area. Both 0 or less keep
// the default place.
void PlaceDialogNearPoint(QWidget* dialog, int x, int y);

class CHikidashiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHikidashiDlg(QWidget* parent = nullptr);
    ~CHikidashiDlg() override;
    int DoModal() { return RunModal(*this); }

    int kind = -1;  // radio index: 0 得意先用, 1 汎用
    int x = 0, y = 0;
    HikidashiRec record;
    int mode = 1;  // 1 new, 2 change
    char customerName[61] = {};
    TokuisakiRec customer{};
    int chosen = 0;

    void OnNewCustomer();       // 1081 新規得意先
    void OnExistingCustomer();  // 1082 既存得意先

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    void SetKind(int index);
    void ShowCustomerControls(bool show);
    void TakeCustomer(const TokuisakiRec& rec);
    QPoint CustomerDialogPos() const;

    QLineEdit* name_;
    QRadioButton* tokuisaki_;
    QRadioButton* hanyou_;
    QLineEdit* customerEdit_;
    QLabel* customerLabel_;
    QPushButton* newCustomer_;
    QPushButton* existingCustomer_;
    bool initialised_ = false;
};
