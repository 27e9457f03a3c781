/*
 * Asks for a rate and the rows it applies to, and leaves both in public fields for the caller. The
 * caller fills the input fields after construction, so Init reads them at the first show and not
 * in the constructor. From then on each edit of the rate decides whether the execute button is
 * enabled, and OnExecute stores the results before the dialog closes.
 */
#include "common/ui/TankaChouseiDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

CTankaChouseiDlg::CTankaChouseiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("369"));
    label_ = new QLabel(QStringLiteral("増減率"), this);
    label_->setObjectName(QStringLiteral("1176"));
    percent_ = new QLineEdit(this);
    percent_->setObjectName(QStringLiteral("1290"));
    percent_->setAlignment(Qt::AlignRight);
    all_ = new QRadioButton(QStringLiteral("全部の材料を調整する"), this);
    all_->setObjectName(QStringLiteral("1282"));
    range_ = new QRadioButton(QStringLiteral("選択範囲を調整する"), this);
    range_->setObjectName(QStringLiteral("1283"));
    first_ = new QLineEdit(this);
    first_->setObjectName(QStringLiteral("1284"));
    last_ = new QLineEdit(this);
    last_->setObjectName(QStringLiteral("1285"));
    for (QLineEdit* e : {first_, last_}) {
        e->setReadOnly(true);
        e->setFixedWidth(40);
    }
    const DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("実行"));
    execute_ = buttons.ok;

    auto* top = new QHBoxLayout;
    top->addWidget(label_);
    top->addWidget(percent_);
    top->addWidget(new QLabel(QStringLiteral("％"), this));
    top->addStretch();
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range_);
    rangeRow->addWidget(first_);
    rangeRow->addWidget(new QLabel(QStringLiteral("～"), this));
    rangeRow->addWidget(last_);
    rangeRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(all_);
    layout->addLayout(rangeRow);
    layout->addLayout(buttons.layout);

    connect(percent_, &QLineEdit::textChanged, this, &CTankaChouseiDlg::OnPercentChanged);
    // Drops any connection the button helper made from this button to the dialog, so that a click
    // reaches accept through OnExecute, after the results are stored.
    disconnect(execute_, nullptr, this, nullptr);
    connect(execute_, &QPushButton::clicked, this, &CTankaChouseiDlg::OnExecute);
}

int CTankaChouseiDlg::DoModal() { return RunModal(*this); }

void CTankaChouseiDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CTankaChouseiDlg::Init()
{
    // A second show keeps the user's entries and choices.
    if (initialised_) return;
    initialised_ = true;
    if (firstRow > 0) first_->setText(QString::number(firstRow));
    if (lastRow > 0) last_->setText(QString::number(lastRow));
    if (requestedPos.x() != 0 && requestedPos.y() != 0) PlaceDialogAt(this, requestedPos);
    if (mode == 0) setWindowTitle(QStringLiteral("原価調整"));
    else if (mode == 1) setWindowTitle(QStringLiteral("単価調整"));
    else {
        setWindowTitle(QStringLiteral("標準単価 → 原価"));
        label_->setText(QStringLiteral("原価率"));
    }
    // The rate starts out empty, and OnPercentChanged enables the button once the text is valid.
    execute_->setEnabled(false);
    percentage = 0;
    // Rows 3 to 7 preselect the range. A single row, such as 5 to 5, preselects all rows but
    // leaves the range available; without a selection it is disabled.
    if (firstRow > 0 && lastRow >= firstRow) {
        if (firstRow < lastRow) range_->setChecked(true);
        else all_->setChecked(true);
    } else {
        range_->setEnabled(false);
        all_->setChecked(true);
    }
}

void CTankaChouseiDlg::OnPercentChanged()
{
    const auto v = ParseCurrencyText(percent_->text().toStdString());
    bool ok = v.has_value();
    // Values are scaled by 10,000, so 100 % is 1000000 and is refused. Modes 0 and 1 accept
    // whatever number parses.
    if (ok && mode == 2) ok = *v > 0 && *v <= 999999;  // a cost rate above 0 and at most 99.9999 %
    execute_->setEnabled(ok);
}

void CTankaChouseiDlg::OnExecute()
{
    // Text that does not parse leaves percentage as it was, which is 0 after Init.
    if (const auto v = ParseCurrencyText(percent_->text().toStdString())) percentage = *v;
    rangeFlag = range_->isChecked() ? 1 : 0;
    accept();
}
