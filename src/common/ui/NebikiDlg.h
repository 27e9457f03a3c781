// Dialog "値引き": asks for one discount line (its name, what it discounts and how). The caller
// inserts or updates its discount row from the values after OK.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

#include "common/NebikiRec.h"

class CSpreadSheet;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CNebikiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNebikiDlg(QWidget* parent = nullptr);

    // Set before DoModal.
    int constructionCost = 0;     // 1: radio 184 reads "工事費値引き" and gives kind 2
    QPoint requestedPos;          // screen pixels; used when both are non-zero
    uint8_t enabledKinds = 255;   // bit 1 radio 184, bit 2 radio 185, bit 4 radio 186
    // In and out.
    NebikiRec values;
    QString name;

    int DoModal();
    void OnOK();
    CSpreadSheet* AmountGrid() const { return grids_[0]; }
    CSpreadSheet* RateGrid() const { return grids_[1]; }
    CSpreadSheet* UnitGrid() const { return grids_[2]; }
    QRadioButton* KindRadio(int n) const { return kinds_[n]; }    // 0: 184, 1: 185, 2: 186
    QRadioButton* MethodRadio(int n) const { return methods_[n]; }  // 0: 187, 1: 188, 2: 189
    QPushButton* OkButton() const { return ok_; }
    QLineEdit* NameEdit() const { return nameEdit_; }

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Init();
    void UpdateOk();
    void OpenCalculator(int which);

    QLineEdit* nameEdit_;
    QRadioButton* kinds_[3];
    QRadioButton* methods_[3];
    QButtonGroup* kindGroup_;
    QButtonGroup* methodGroup_;
    CSpreadSheet* grids_[3];
    QPushButton* ok_;
    bool initialised_ = false;
};
