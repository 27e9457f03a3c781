/*
 * Asks for the user's company name and stores it in the shared background settings.
 * EditCompanyName fills the dialog from TheHaikeiSettei(), and accept() keeps it open until the
 * name converts to Shift-JIS.
 */
#include "shell/ui/KaishaMeiDlg.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SjisText.h"
#include "ids/ShellIds.h"
#include "platform/ui/Ime.h"
#include "shell/HaikeiSettei.h"
#include "common/ui/ModalDialogs.h"

CKaishaMeiDlg::CKaishaMeiDlg(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(ShellIds::kDlgKaishaMei));
    setWindowTitle(QStringLiteral("会社名の設定"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(ShellIds::kCtlKaishaMei));
    edit_->setMinimumWidth(280);
    LimitSjisBytes(edit_, static_cast<int>(CHaikeiSettei::kCompanyNameMax));
    edit_->setText(name);
    // With the old name selected, the first typed character replaces it.
    edit_->selectAll();
    layout->addWidget(edit_);
    layout->addLayout(MakeDialogButtons(this).layout);
    edit_->setFocus();
    SetImeOpen(edit_, 1);
}

QString CKaishaMeiDlg::Name() const { return edit_->text().section(QLatin1Char('\n'), 0, 0); }

void CKaishaMeiDlg::accept()
{
    // Tests the same first line that EditCompanyName converts after OK, so the empty fallback
    // there is not reached by a name that passed here.
    if (!QStringToSjis(Name())) {
        ShowMessage("この文字は会社名に使用できません。", kProductCaption, MsgIcon::Warning);
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

int EditCompanyName(QWidget* parent, const QPoint& pos)
{
    CHaikeiSettei& s = TheHaikeiSettei();
    CKaishaMeiDlg dlg(SjisToQString(s.CompanyName()), parent);
    PlaceDialogAt(&dlg, pos);
    const int result = RunModal(dlg);
    // After Cancel the stored name stays as it was.
    if (result == QDialog::Accepted)
        s.SetCompanyName(QStringToSjis(dlg.Name()).value_or(std::string()));
    return result;
}
