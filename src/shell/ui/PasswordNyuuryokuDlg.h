// Dialog 154 "パスワード": asks the user password. OK checks the text through the caller's
// function and keeps the dialog open (focus back in the edit) while it is refused.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

class CPasswordNyuuryokuDlg : public QDialog {
    Q_OBJECT
public:
    CPasswordNyuuryokuDlg(std::function<bool(const std::string&)> accept, QWidget* parent = nullptr);

    void accept() override;

private:
    std::function<bool(const std::string&)> accept_;
    QLineEdit* edit_;
};

// The password check with dialog 154: true when no password is set or it was given, false
// when the user cancelled.
bool CheckUserPasswordWithDialog(QWidget* parent);
