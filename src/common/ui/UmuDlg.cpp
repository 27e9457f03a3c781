/*
 * Builds a dialog of two radio buttons and hands the choice back as 1 or 0. The setters only store
 * the title, position and choice; DoModal applies them just before it runs the dialog, and accept
 * reads the buttons back. Leaving without accept keeps the choice that was set before.
 */
#include "common/ui/UmuDlg.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

CUmuDlg::CUmuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(CommonDialogIds::kDlgUmu));
    setWindowTitle(QStringLiteral("有無"));
    auto* layout = new QVBoxLayout(this);
    first_ = new QRadioButton(QStringLiteral("あり"), this);
    first_->setObjectName(QString::number(CommonDialogIds::kCtlUmuAri));
    second_ = new QRadioButton(QStringLiteral("なし"), this);
    second_->setObjectName(QString::number(CommonDialogIds::kCtlUmuNashi));
    layout->addWidget(first_);
    layout->addWidget(second_);
    layout->addLayout(MakeDialogButtons(this).layout);
}

void CUmuDlg::SetTexts(const QString& first, const QString& second)
{
    // An empty text keeps the caption the button already has.
    if (!first.isEmpty()) first_->setText(first);
    if (!second.isEmpty()) second_->setText(second);
}

int CUmuDlg::DoModal()
{
    // The point (0, 0) counts as no position given.
    if (pos_.x() != 0 || pos_.y() != 0) move(pos_);  // as asked, without fitting
    if (!title_.isEmpty()) setWindowTitle(title_);
    (choice_ == 1 ? first_ : second_)->setChecked(true);
    return RunModal(*this);
}

void CUmuDlg::accept()
{
    choice_ = first_->isChecked() ? 1 : 0;
    QDialog::accept();
}
