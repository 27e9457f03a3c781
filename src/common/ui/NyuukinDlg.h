// Dialog 229 "工事代金の入金": whether the price of a job has been paid. The requested position
// is the dialog's top-right corner, kept within the parent window's left and bottom edges.
#pragma once

#include <QDialog>

class QRadioButton;

class CNyuukinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNyuukinDlg(QWidget* parent = nullptr);

    void SetPosition(const QPoint& topRight) { pos_ = topRight; }
    void SetPaid(int paid) { paid_ = paid; }
    int Paid() const { return paid_; }
    int DoModal();
    void accept() override;

    // Where the dialog's top-left corner goes for a requested top-right corner, a dialog size
    // and the parent's rectangle (screen pixels).
    static QPoint PlaceTopRight(const QPoint& requested, const QSize& size, const QRect& parent);

private:
    QRadioButton* paidButton_;
    QRadioButton* unpaidButton_;
    QPoint pos_;
    int paid_ = 0;
};

class CSpreadSheet;
// Asks for the payment flag of a list row beside the grid cell (col, row), starting from `*paid`;
// on OK stores the choice in `*paid` and returns true.
bool AskNyuukinAtCell(QWidget* parent, const CSpreadSheet& grid, int col, int row, int* paid);
