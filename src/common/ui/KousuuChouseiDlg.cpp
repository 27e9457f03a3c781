/*
 * Lets the user edit one percentage and keeps it in percent_. DoModal writes the value into the
 * edit as text and accept parses it back, so after a cancel Percent() still gives the value from
 * before.
 */
#include "common/ui/KousuuChouseiDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

CKousuuChouseiDlg::CKousuuChouseiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(CommonDialogIds::kDlgKousuuChousei));
    setWindowTitle(QStringLiteral("工数調整"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("技能工数の増減率"), this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(CommonDialogIds::kCtlKousuuRate));
    edit_->setAlignment(Qt::AlignRight);
    edit_->setMaximumWidth(90);
    row->addWidget(edit_);
    row->addWidget(new QLabel(QStringLiteral("％"), this));
    layout->addLayout(row);
    layout->addLayout(MakeDialogButtons(this).layout);
}

int CKousuuChouseiDlg::DoModal()
{
    // The edit is refilled on each run, so text left from a cancelled run does not reappear.
    edit_->setText(QString::fromStdString(CurrencyText(percent_)));
    edit_->selectAll();
    // Both coordinates must be non-zero for the position to count; the initial (0, 0) leaves the
    // placement to Qt.
    if (pos_.x() != 0 && pos_.y() != 0) PlaceDialogAt(this, pos_);
    return RunModal(*this);
}

void CKousuuChouseiDlg::accept()
{
    const std::optional<std::int64_t> v = ParseCurrencyText(edit_->text().toStdString());
    if (!v) return;  // stays open, without a message
    percent_ = *v;
    QDialog::accept();
}
