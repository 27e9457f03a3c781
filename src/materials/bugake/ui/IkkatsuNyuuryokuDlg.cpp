/*
 * Asks for one value or one material class and whether it applies to all rows or to a given range,
 * and leaves the answer in public members. The constructor only builds the controls; the caller's
 * members are read when the dialog is first shown, so they must be set before DoModal. The mode
 * decides which of the two inputs is visible and which one OnExecute reads.
 */
#include "materials/bugake/ui/IkkatsuNyuuryokuDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/KubunMeishou.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

CIkkatsuNyuuryokuDlg::CIkkatsuNyuuryokuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("一括入力"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("1342"));
    title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title_->setMinimumWidth(90);
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("1341"));
    value_->setAlignment(Qt::AlignRight);
    value_->setFixedWidth(90);
    classes_ = new QComboBox(this);
    classes_->setObjectName(QStringLiteral("1343"));
    all_ = new QRadioButton(QStringLiteral("全部の材料を更新する"), this);
    all_->setObjectName(QStringLiteral("1339"));
    range_ = new QRadioButton(QStringLiteral("選択範囲を更新する"), this);
    range_->setObjectName(QStringLiteral("1340"));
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
    // Removes whatever MakeDialogButtons connected from this button to the dialog, so that
    // OnExecute alone decides whether it closes.
    disconnect(execute_, nullptr, this, nullptr);
    connect(execute_, &QPushButton::clicked, this, &CIkkatsuNyuuryokuDlg::OnExecute);

    auto* top = new QHBoxLayout;
    top->addWidget(title_);
    top->addWidget(value_);
    top->addWidget(classes_);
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
}

int CIkkatsuNyuuryokuDlg::DoModal() { return RunModal(*this); }

void CIkkatsuNyuuryokuDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CIkkatsuNyuuryokuDlg::Init()
{
    // A later show event must not overwrite what the user has entered.
    if (initialised_) return;
    initialised_ = true;
    if (x != 0 || y != 0) PlaceDialogAt(this, QPoint(x, y));
    if (!title.isEmpty()) title_->setText(title);
    if (mode == 0) {
        // Three decimals at least, as the factor columns show them.
        QString text = QString::fromStdString(CurrencyText(value));
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0) text += QStringLiteral(".000");
        else
            while (text.size() - dot - 1 < 3) text += QLatin1Char('0');
        value_->setText(text);
        classes_->hide();
    } else {
        value_->hide();
        const CKubunMeishou names;
        int current = 0;
        for (int k = 0; k < kZairyouKubunCount; ++k) {
            std::string name;
            names.GetZairyouKubunName(static_cast<std::uint8_t>(k), name);
            // The class number is stored with the entry, and OnExecute reads it from there. A
            // materialClass outside the list leaves the first entry chosen.
            classes_->addItem(QString::fromStdString(name), k);
            if (k == materialClass) current = k;
        }
        classes_->setCurrentIndex(current);
        classes_->show();
    }
    if (firstRow > 0) first_->setText(QString::number(firstRow));
    if (lastRow > 0) last_->setText(QString::number(lastRow));
    // Rows 3 to 7 preselect the range. Rows 3 to 3 preselect all materials but leave the range
    // open to choose. Without a valid range only all materials can be chosen.
    if (firstRow > 0 && lastRow >= firstRow) {
        if (lastRow > firstRow) range_->setChecked(true);
        else all_->setChecked(true);
    } else {
        range_->setEnabled(false);
        all_->setChecked(true);
    }
}

void CIkkatsuNyuuryokuDlg::OnExecute()
{
    // Set even when the value below is rejected, so it counts only once DoModal reports
    // acceptance.
    allRows = all_->isChecked();
    if (mode == 0) {
        const auto v = ParseCurrencyText(value_->text().toStdString());
        if (!v) {
            // The dialog stays open and value keeps its old content until the text parses.
            ShowMessage(kBadValueText, "エラー");
            return;
        }
        value = *v;
        accept();
        return;
    }
    const QVariant k = classes_->currentData();
    if (!k.isValid() || k.toInt() < 0 || k.toInt() >= kZairyouKubunCount) return;
    materialClass = static_cast<std::uint8_t>(k.toInt());
    accept();
}
