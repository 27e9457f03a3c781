// Dialog 212 "見積/請求の選択": a job found by a search has both a quotation and an invoice;
// the user picks the side to open.
#pragma once

#include <QDialog>

class QRadioButton;

class CMitsumoriSeikyuuSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMitsumoriSeikyuuSentakuDlg(QWidget* parent = nullptr);

    void SetChoice(int choice);  // 0 quotation, 1 invoice
    int Choice() const { return choice_; }
    void accept() override;

private:
    QRadioButton* quotation_;
    QRadioButton* invoice_;
    int choice_ = 0;
};

// Asks which side of a found document to open: 1 when the dialog ends with OK on the invoice,
// else 0 (also when it is closed without OK).
int AskMitsumoriSeikyuu(QWidget* parent);
