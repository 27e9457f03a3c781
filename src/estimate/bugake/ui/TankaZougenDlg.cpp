/*
 * Asks for two percentages and the rows they are meant for, and hands back numbers without
 * touching any row. The caller fills the public members, the first showEvent copies them into the
 * controls, and OnExecute carries the entries back before it accepts. Between those two points
 * typing changes only the controls, so leaving by cancel keeps the caller's percentages.
 */
#include "estimate/bugake/ui/TankaZougenDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

namespace {

// In the percent × 10,000 scale, -100 × 10,000. At this limit a price falls to zero; anything
// lower would turn it negative.
constexpr std::int64_t kLowest = -1000000;  // −100 %

QLineEdit* NumberEdit(QWidget* parent, int id, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(readOnly);
    return e;
}

}  // namespace

CTankaZougenDlg::CTankaZougenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("単価調整"));
    uri_ = NumberEdit(this, kCtlUri, false);
    gen_ = NumberEdit(this, kCtlGen, false);
    // Read-only, because the row range is the caller's selection and is only shown here.
    first_ = NumberEdit(this, kCtlFirst, true);
    last_ = NumberEdit(this, kCtlLast, true);
    first_->setFixedWidth(48);
    last_->setFixedWidth(48);
    all_ = new QRadioButton(QStringLiteral("全部の材料を調整する"), this);
    all_->setObjectName(QString::number(kCtlAll));
    range_ = new QRadioButton(QStringLiteral("選択範囲を調整する"), this);
    range_->setObjectName(QString::number(kCtlRange));
    const DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("実行"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("売単価の増減率"), this), 0, 0);
    fields->addWidget(uri_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("％"), this), 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("原単価の増減率"), this), 1, 0);
    fields->addWidget(gen_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("％"), this), 1, 2);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range_);
    rangeRow->addWidget(first_);
    rangeRow->addWidget(new QLabel(QStringLiteral("～"), this));
    rangeRow->addWidget(last_);
    rangeRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(all_);
    layout->addLayout(rangeRow);
    layout->addLayout(buttons.layout);

    // Connections from the button to this dialog are dropped first, so a press reaches OnExecute
    // alone and cannot close the dialog past its check.
    disconnect(buttons.ok, nullptr, this, nullptr);
    connect(buttons.ok, &QPushButton::clicked, this, &CTankaZougenDlg::OnExecute);
}

int CTankaZougenDlg::DoModal() { return RunModal(*this); }

void CTankaZougenDlg::showEvent(QShowEvent* e)
{
    // Filled once only; a second show would otherwise overwrite what the user has typed.
    if (!initialised_) {
        initialised_ = true;
        if (firstRow > 0) first_->setText(QString::number(firstRow));
        if (lastRow > 0) last_->setText(QString::number(lastRow));
        uri_->setText(QString::fromStdString(CurrencyText(uriPercent)));
        gen_->setText(QString::fromStdString(CurrencyText(genPercent)));
        // Rows 3 to 7 preselect the range; 5 to 5 preselects all materials but leaves the range
        // selectable; 0 and 0, or a last row before the first, disables the range.
        if (firstRow > 0 && lastRow >= firstRow) {
            if (lastRow > firstRow) range_->setChecked(true);
            else all_->setChecked(true);
        } else {
            range_->setEnabled(false);
            all_->setChecked(true);
        }
        if (position.x() != 0 && position.y() != 0) PlaceDialogAt(this, position);
    }
    QDialog::showEvent(e);
}

void CTankaZougenDlg::OnExecute()
{
    const auto uri = ParseCurrencyText(uri_->text().toStdString());
    const auto gen = ParseCurrencyText(gen_->text().toStdString());
    // Both texts are checked before either member is written, so a refused entry leaves the
    // previous pair intact.
    if (!uri || !gen || *uri < kLowest || *gen < kLowest) {
        ShowMessage("増減率の数値が不正です。");
        return;
    }
    uriPercent = *uri;
    genPercent = *gen;
    // The two radio buttons have the same parent and so exclude each other; testing one of them is
    // enough.
    result = all_->isChecked() ? 0 : 1;
    accept();
}
