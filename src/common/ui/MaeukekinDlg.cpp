/*
 * Edits the name and amount of an advance payment through public fields. The first show copies the
 * fields into the controls and OnOK copies the controls back, so a cancelled dialog leaves the
 * fields as the caller set them.
 */
#include "common/ui/MaeukekinDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/MaeukekinCtrl.h"
#include "common/ui/ModalDialogs.h"

CMaeukekinDlg::CMaeukekinDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("前受け金"));
    setObjectName(QStringLiteral("227"));
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("1511"));
    amountCtrl_ = new CMaeukekinCtrl(this);
    amountCtrl_->setObjectName(QStringLiteral("516"));
    amountCtrl_->setMinimumSize(180, 22);
    const DialogButtonRow buttons = MakeDialogButtons(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("前受け金名称"), this), 0, 0);
    grid->addWidget(nameEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("金額"), this), 1, 0);
    grid->addWidget(amountCtrl_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.layout);

    // Drops whatever the OK button already calls on this dialog, so a click runs OnOK, which
    // copies the values before it closes the dialog.
    disconnect(buttons.ok, nullptr, this, nullptr);
    connect(buttons.ok, &QPushButton::clicked, this, &CMaeukekinDlg::OnOK);
}

int CMaeukekinDlg::DoModal() { return RunModal(*this); }

void CMaeukekinDlg::showEvent(QShowEvent* e)
{
    // A dialog can be shown more than once; the flag keeps a later show from overwriting what the
    // user typed. Fields changed after the first show therefore do not reach the controls.
    if (!initialised_) {
        initialised_ = true;
        nameEdit_->setText(name);
        amountCtrl_->SetAmount(amount);
        PlaceDialogAt(this, requestedPos);
    }
    QDialog::showEvent(e);
}

void CMaeukekinDlg::OnOK()
{
    // Text that does not parse leaves the amount as it was, while the name is still taken and the
    // dialog closes.
    if (const auto v = ParseCurrencyText(amountCtrl_->Text().toStdString())) amount = *v;
    name = nameEdit_->text();
    accept();
}
