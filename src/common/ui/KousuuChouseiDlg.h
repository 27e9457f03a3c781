// Dialog 30720 "工数調整": the percentage by which the skilled labour hours of a result sheet
// change. The percentage is money-scaled (12.5 % = 125,000).
#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

class CKousuuChouseiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKousuuChouseiDlg(QWidget* parent = nullptr);

    void SetPosition(const QPoint& pos) { pos_ = pos; }
    void SetPercent(std::int64_t value) { percent_ = value; }
    std::int64_t Percent() const { return percent_; }
    int DoModal();
    // Closes only when the edit holds money text.
    void accept() override;

private:
    QLineEdit* edit_;
    std::int64_t percent_ = 0;
    QPoint pos_;
};
