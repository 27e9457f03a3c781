// Dialog 156, the break screen: covers the whole main window with the product title, the
// company name and the dealer's name until the user password is given.
#pragma once

#include <QDialog>

class QPushButton;

class CKyuukeiDlg : public QDialog {
    Q_OBJECT
public:
    // `mainFrame`: the window to cover.
    explicit CKyuukeiDlg(QWidget* mainFrame);

    // "休憩終了", Esc and closing: the break ends only when the password is given.
    void reject() override;

    int CaptionHeight() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* mainFrame_;
    QRect frameRect_;   // the main frame's window rectangle (screen)
    QRect clientRect_;  // its client rectangle (screen)
    QPushButton* button_;
};
