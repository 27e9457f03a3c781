// Dialog 153 "ミトセパスワード": sets or changes the user password. The new password can be
// typed only after the old one was typed right (at once when none is set).
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class CPasswordSetteiDlg : public QDialog {
    Q_OBJECT
public:
    // `stored`: the value now stored (empty when none).
    CPasswordSetteiDlg(std::string stored, QWidget* parent = nullptr);

    void accept() override;
    std::string NewPassword() const;

private:
    void OnOldChanged();

    std::string stored_;
    QLineEdit* old_;
    QLineEdit* new_;
    QPushButton* ok_;
};

// Command 32634: the dialog at `pos` (screen pixels, null = default place); on OK the new
// password is stored, and a failure to store it is told to the user (the old one stays).
void RunPasswordSetting(QWidget* parent, const QPoint& pos);
