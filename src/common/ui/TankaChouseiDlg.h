// Dialog "単価調整" (also "原価調整" and "標準単価 → 原価"): a percentage by which prices or costs
// change, for all rows or the selected ones, or the cost rate that derives costs from standard
// prices. The caller applies it after "実行".
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTankaChouseiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTankaChouseiDlg(QWidget* parent = nullptr);

    // Set before DoModal.
    QPoint requestedPos;  // screen pixels; used when both are non-zero
    int firstRow = 0;     // the selection, 1-based; 0 none
    int lastRow = 0;
    int mode = 0;         // 0 cost adjustment, 1 price adjustment, 2 standard price to cost
    // Read after "実行".
    int64_t percentage = 0;  // percent x 10,000
    int rangeFlag = 0;       // 1: the selected rows only

    int DoModal();
    void OnExecute();
    QLineEdit* PercentEdit() const { return percent_; }
    QPushButton* ExecuteButton() const { return execute_; }
    QRadioButton* AllRadio() const { return all_; }
    QRadioButton* RangeRadio() const { return range_; }
    QLineEdit* FirstRowEdit() const { return first_; }
    QLineEdit* LastRowEdit() const { return last_; }
    QLabel* RateLabel() const { return label_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Init();
    void OnPercentChanged();

    QLabel* label_;
    QLineEdit* percent_;
    QRadioButton* all_;
    QRadioButton* range_;
    QLineEdit* first_;
    QLineEdit* last_;
    QPushButton* execute_;
    bool initialised_ = false;
};
