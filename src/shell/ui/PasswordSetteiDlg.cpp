#include "shell/ui/PasswordSetteiDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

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

    const bool none = stored_.empty();
    new_->setEnabled(none);
    ok_->setEnabled(none);
    connect(old_, &QLineEdit::textChanged, this, &CPasswordSetteiDlg::OnOldChanged);
    (none ? new_ : old_)->setFocus();
}

CPasswordSetteiDlg::~CPasswordSetteiDlg()
{
    // A verification still running finishes first (it reads nothing of the dialog's).
    if (worker_) worker_->wait();
}

std::function<bool(const std::string&, const std::string&)>& CPasswordSetteiDlg::Verifier()
{
    static std::function<bool(const std::string&, const std::string&)> verifier = UserPassword::Matches;
    return verifier;
}

void CPasswordSetteiDlg::OnOldChanged()
{
    // Until the typed text is verified it is not right; the hash (a quarter of a second of
    // work) runs on a thread of its own, so no key ever waits for it.
    ++typed_;
    new_->clear();
    new_->setEnabled(false);
    ok_->setEnabled(false);
    if (!worker_) StartVerification();
}

void CPasswordSetteiDlg::StartVerification()
{
    const quint64 typed = typed_;
    auto result = std::make_shared<std::atomic<bool>>(false);
    worker_ = QThread::create([verify = Verifier(), stored = stored_, text = old_->text().toStdString(), result] {
        result->store(verify(stored, text));
    });
    worker_->setParent(this);
    connect(worker_, &QThread::finished, this, [this, typed, result] {
        worker_->deleteLater();
        worker_ = nullptr;
        // Only the text still in the box counts; keys typed meanwhile are verified next.
        if (typed != typed_) {
            StartVerification();
            return;
        }
        new_->setEnabled(result->load());
        ok_->setEnabled(result->load());
    });
    worker_->start();
}

std::string CPasswordSetteiDlg::NewPassword() const { return new_->text().toStdString(); }

void CPasswordSetteiDlg::accept()
{
    if (!ok_->isEnabled()) return;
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
