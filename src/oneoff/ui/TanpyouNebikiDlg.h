// Dialog 209 "値引き" of the one-off input sheet: the discount's name and whether it is a fixed
// amount or a rate of the running total, with the amount and the rate in one-cell grids that
// open the calculator.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

class CSpreadSheet;
class QLineEdit;
class QRadioButton;

class CTanpyouNebikiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTanpyouNebikiDlg(QWidget* parent = nullptr);

    // Set before DoModal, read after OK.
    QString name;
    QPoint position;            // screen pixels; used when both are non-zero
    int mode = 0;               // 0 amount (値引額指定), 1 rate (値引率指定)
    std::int64_t amount = 0;    // yen x 10,000
    std::int64_t rate = 0;      // percent x 10,000

    int DoModal();

    QLineEdit* NameEdit() const { return nameEdit_; }
    QRadioButton* Radio(int n) const { return radios_[n]; }  // 0: 187, 1: 188
    CSpreadSheet* Cell(int n) const { return cells_[n]; }    // 0: 190 amount, 1: 191 rate

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnOk();
    void OpenCalculator(int which);

    QLineEdit* nameEdit_ = nullptr;
    QRadioButton* radios_[2] = {};
    CSpreadSheet* cells_[2] = {};
    bool initialised_ = false;
};
