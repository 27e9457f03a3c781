/*
 * Asks whether to open the quotation (0) or the invoice (1) of a job that has both. SetChoice
 * checks the matching radio button, accept reads the buttons back into choice_, and
 * AskMitsumoriSeikyuu wraps the whole run in one call.
 */
#include "common/ui/MitsumoriSeikyuuSentakuDlg.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "ids/CommonDialogIds.h"

CMitsumoriSeikyuuSentakuDlg::CMitsumoriSeikyuuSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(CommonDialogIds::kDlgMitsumoriSeikyuuSentaku));
    setWindowTitle(QStringLiteral("見積/請求の選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("この案件には、見積と請求があります。"), this));
    layout->addWidget(new QLabel(QStringLiteral("オープンする方を選択してください。"), this));
    quotation_ = new QRadioButton(QStringLiteral("見積をオープンする"), this);
    quotation_->setObjectName(QString::number(CommonDialogIds::kCtlOpenMitsumori));
    invoice_ = new QRadioButton(QStringLiteral("請求をオープンする"), this);
    invoice_->setObjectName(QString::number(CommonDialogIds::kCtlOpenSeikyuu));
    layout->addWidget(quotation_);
    layout->addWidget(invoice_);
    layout->addLayout(MakeDialogButtons(this, QStringLiteral("ＯＫ"), QString()).layout);
    // Comes after both radio buttons exist, since SetChoice checks one of them.
    SetChoice(0);
}

void CMitsumoriSeikyuuSentakuDlg::SetChoice(int choice)
{
    // Values other than 1 count as 0. The buttons share a parent, so checking one unchecks the
    // other.
    choice_ = choice == 1 ? 1 : 0;
    (choice_ == 1 ? invoice_ : quotation_)->setChecked(true);
}

void CMitsumoriSeikyuuSentakuDlg::accept()
{
    choice_ = invoice_->isChecked() ? 1 : 0;
    QDialog::accept();
}

int AskMitsumoriSeikyuu(QWidget* parent)
{
    CMitsumoriSeikyuuSentakuDlg dlg(parent);
    // Leaving the dialog without OK also gives 0, the same answer as the quotation.
    return RunModal(dlg) == QDialog::Accepted && dlg.Choice() == 1 ? 1 : 0;
}
