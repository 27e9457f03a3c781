/*
 * Runs the change of the user password from reading the stored value to storing the new one. The
 * state of the OK button carries the result of the old-password check: the constructor sets it,
 * OnOldChanged updates it and accept() relies on it. The dialog itself stores nothing;
 * RunPasswordSetting does so after the dialog has closed with OK.
 */
#include "shell/ui/PasswordSetteiDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "ids/ShellIds.h"
#include "shell/UserPassword.h"
#include "common/ui/ModalDialogs.h"

namespace {
QLineEdit* MaskedEdit(QWidget* parent, int id)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setEchoMode(QLineEdit::Password);
    e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return e;
}
}  // namespace

CPasswordSetteiDlg::CPasswordSetteiDlg(std::string stored, QWidget* parent)
    : QDialog(parent), stored_(std::move(stored))
{
    setObjectName(QString::number(ShellIds::kDlgPasswordSettei));
    setWindowTitle(QStringLiteral("ミトセパスワード"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ミトセのパスワードを設定します。"), this));
    auto* grid = new QGridLayout();
    old_ = MaskedEdit(this, ShellIds::kCtlOldPassword);
    new_ = MaskedEdit(this, ShellIds::kCtlNewPassword);
    grid->addWidget(new QLabel(QStringLiteral("旧パスワード"), this), 0, 0);
    grid->addWidget(old_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新パスワード"), this), 1, 0);
    grid->addWidget(new_, 1, 1);
    layout->addLayout(grid);
    const DialogButtonRow buttons = MakeDialogButtons(this);
    ok_ = buttons.ok;
    layout->addLayout(buttons.layout);

    // With no stored password there is nothing to match, so the new box and OK start enabled.
    // Otherwise both wait for OnOldChanged, which uses new_ and ok_ and therefore is connected
    // only after they exist.
    const bool none = stored_.empty();
    new_->setEnabled(none);
    ok_->setEnabled(none);
    connect(old_, &QLineEdit::textChanged, this, &CPasswordSetteiDlg::OnOldChanged);
    (none ? new_ : old_)->setFocus();
}

void CPasswordSetteiDlg::OnOldChanged()
{
    const bool match = UserPassword::Matches(stored_, old_->text().toStdString());
    // Cleared on every change, match or not: a new password typed after a match is lost once the
    // old box is edited again.
    new_->clear();
    new_->setEnabled(match);
    ok_->setEnabled(match);
}

std::string CPasswordSetteiDlg::NewPassword() const { return new_->text().toStdString(); }

void CPasswordSetteiDlg::accept()
{
    // accept() can be called without a click on OK, so the button's state is tested here too.
    if (!ok_->isEnabled()) return;
    // The limit counts bytes as PasswordBytes measures them, not characters; a length of exactly
    // kMaxPasswordBytes still passes.
    if (UserPassword::PasswordBytes(NewPassword()) > UserPassword::kMaxPasswordBytes) {
        new_->setFocus();
        return;
    }
    QDialog::accept();
}

void RunPasswordSetting(QWidget* parent, const QPoint& pos)
{
    CPasswordSetteiDlg dlg(UserPassword::ReadStored(), parent);
    PlaceDialogAt(&dlg, pos);
    if (RunModal(dlg) != QDialog::Accepted) return;
    if (!UserPassword::StoreNew(dlg.NewPassword()))
        ShowMessage("パスワードを保存できませんでした。\n以前のパスワードが有効なままです。",
                    kProductCaption, MsgIcon::Error, MsgButtons::Ok);
}
