/*
 * Offers year, month and day in three combos and joins the choice into one dotted text on OK. The
 * text is built in accept, so a cancelled dialog keeps the text it had before.
 */
#include "common/ui/HidukeDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

using namespace CommonDialogIds;

CHidukeDlg::CHidukeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDlgHiduke));
    setWindowTitle(QStringLiteral("日付"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto combo = [this, row](int id, const QString& label) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        row->addWidget(c);
        row->addWidget(new QLabel(label, this));
        return c;
    };
    year_ = combo(kCtlYear, QStringLiteral("年"));
    month_ = combo(kCtlMonth, QStringLiteral("月"));
    day_ = combo(kCtlDay, QStringLiteral("日"));
    // Years are padded with a zero and the months and days below with a blank: 5 becomes "05" here
    // and " 5" there.
    for (int y = 0; y <= 99; ++y) year_->addItem(QStringLiteral("%1").arg(y, 2, 10, QLatin1Char('0')));
    for (int m = 1; m <= 12; ++m) month_->addItem(QStringLiteral("%1").arg(m, 2));
    // The blank entry is two characters like the others, so a blank month keeps its width in the
    // text.
    month_->addItem(QStringLiteral("  "));
    for (int d = 1; d <= 31; ++d) day_->addItem(QStringLiteral("%1").arg(d, 2));
    day_->addItem(QStringLiteral("  "));
    for (QComboBox* c : {year_, month_, day_}) c->setCurrentIndex(-1);  // no selection at first
    layout->addLayout(row);
    layout->addLayout(MakeDialogButtons(this).layout);
}

int CHidukeDlg::DoModal()
{
    // An x of 0 counts as no position, whatever y holds.
    if (pos_.x() != 0) PlaceDialogAt(this, pos_);
    return RunModal(*this);
}

// "05", " 4" and "12" give "05. 4.12". The dot between month and day is always written, so with
// nothing chosen the result is a single ".".
QString CHidukeDlg::BuildText(const QString& year, const QString& month, const QString& day)
{
    QString t;
    if (!year.isEmpty()) t = year + QLatin1Char('.');
    return t + month + QLatin1Char('.') + day;
}

void CHidukeDlg::accept()
{
    text_ = BuildText(year_->currentText(), month_->currentText(), day_->currentText());
    QDialog::accept();
}
