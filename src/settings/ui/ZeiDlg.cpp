/*
 * Shows the tax mode and rate its caller put in the public fields, and writes them back only when
 * OK passes the checks. The constructor builds the controls without values, because the caller
 * fills the fields after construction; the first showEvent copies them into the controls. accept
 * checks the rate before it stores anything, so a refused entry or a cancel leaves the caller's
 * values as they were.
 */
#include "settings/ui/ZeiDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/SjisText.h"

namespace {
// Dialog units of the template's font, in pixels.
constexpr int DuX(int du) { return kDialogUnits.X(du); }
constexpr int DuY(int du) { return kDialogUnits.Y(du); }

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect du, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(DuX(du.x()), DuY(du.y()), DuX(du.width()), DuY(du.height()));
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}
}  // namespace

CZeiDlg::CZeiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("201"));
    setWindowTitle(QStringLiteral("税"));
    setFixedSize(DuX(146), DuY(57));

    nameLabel_ = MakeLabel(this, QStringLiteral("消費税"), QRect(4, 7, 32, 10), Qt::AlignRight);
    nameLabel_->setObjectName(QStringLiteral("1073"));
    // Radio buttons under one parent exclude each other in Qt, so checking one in showEvent clears
    // the others without a button group.
    auto radio = [this](const QString& text, int id, int left, int width) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(DuX(left), DuY(6), DuX(width), DuY(12));
        return b;
    };
    yes_ = radio(QStringLiteral("要"), 1075, 40, 24);
    no_ = radio(QStringLiteral("不要"), 1076, 66, 30);
    included_ = radio(QStringLiteral("内税込"), 1583, 98, 44);
    MakeLabel(this, QStringLiteral("税率"), QRect(4, 24, 32, 10), Qt::AlignRight);
    rateEdit_ = new QLineEdit(this);
    rateEdit_->setObjectName(QStringLiteral("1074"));
    rateEdit_->setAlignment(Qt::AlignRight);
    rateEdit_->setGeometry(DuX(40), DuY(22), DuX(40), DuY(13));
    MakeLabel(this, QStringLiteral("％"), QRect(83, 24, 12, 10), Qt::AlignLeft);

    AddOkCancelButtons(this, QRect(DuX(36), DuY(40), DuX(36), DuY(14)), QRect(DuX(78), DuY(40), DuX(36), DuY(14)));
}

void CZeiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show fills the controls; a later show event must not overwrite what the user
    // has typed or chosen.
    if (initialised_) return;
    initialised_ = true;
    (mode == 1 ? yes_ : mode == 2 ? included_ : no_)->setChecked(true);
    if (x != 0 && y != 0) PlaceDialogAt(this, QPoint(x, y));
    if (!label.empty()) {
        const QString text = SjisToQString(label);
        setWindowTitle(text);
        nameLabel_->setText(text);
    }
    rateEdit_->setText(QString::fromStdString(GroupedCurrencyText(rate)));
    rateEdit_->setFocus();
    rateEdit_->selectAll();
}

void CZeiDlg::accept()
{
    auto parsed = ParseCurrencyText(rateEdit_->text().toStdString());
    if (!parsed) {
        ShowMessage("税率が不正です");
        return;
    }
    // Zero is accepted, and both refusals return before rate and mode are touched. An entry of 8
    // is stored as 80000.
    if (*parsed < 0) {
        ShowMessage("税率がマイナスです");
        return;
    }
    rate = *parsed;
    mode = yes_->isChecked() ? 1 : included_->isChecked() ? 2 : 0;
    QDialog::accept();
}
