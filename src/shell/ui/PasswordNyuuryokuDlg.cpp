/*
 * Joins a masked password prompt to UserPassword::CheckUserPassword. That function gets a callback
 * and hands it a checker; the callback runs the dialog with this checker, so the dialog never
 * compares passwords itself.
 */
#include "shell/ui/PasswordNyuuryokuDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "ids/ShellIds.h"
#include "shell/UserPassword.h"
#include "common/ui/ModalDialogs.h"

CPasswordNyuuryokuDlg::CPasswordNyuuryokuDlg(std::function<bool(const std::string&)> accept,
                                             QWidget* parent)
    : QDialog(parent), accept_(std::move(accept))
{
    setObjectName(QString::number(ShellIds::kDlgPasswordNyuuryoku));
    setWindowTitle(QStringLiteral("パスワード"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("パスワードを入力してください。"), this);
    prompt->setObjectName(QString::number(ShellIds::kCtlPasswordPrompt));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(ShellIds::kCtlPassword));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    layout->addWidget(prompt);
    layout->addWidget(edit_);
    layout->addLayout(MakeDialogButtons(this).layout);
    edit_->setFocus();
}

void CPasswordNyuuryokuDlg::accept()
{
    // An empty accept_ lets any text through. A refused text returns before QDialog::accept, so
    // the modal loop goes on, and with the text selected the next key typed replaces it.
    if (accept_ && !accept_(edit_->text().toStdString())) {
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    QDialog::accept();
}

bool CheckUserPasswordWithDialog(QWidget* parent)
{
    return UserPassword::CheckUserPassword([parent](const std::function<bool(const std::string&)>& accept) {
        // The dialog lives for one call of the lambda only; leaving it by Cancel or Escape yields
        // false.
        CPasswordNyuuryokuDlg dlg(accept, parent);
        return RunModal(dlg) == QDialog::Accepted;
    });
}
