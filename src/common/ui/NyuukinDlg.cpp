/*
 * Asks whether a job has been paid and keeps the answer as 1 or 0. DoModal turns the stored flag
 * into a checked radio and places the window; accept turns the radio back into the flag, so a
 * cancelled dialog leaves it unchanged.
 */
#include "common/ui/NyuukinDlg.h"

#include "common/ui/SpreadSheet.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/ModalDialogs.h"

CNyuukinDlg::CNyuukinDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(CommonDialogIds::kDlgNyuukin));
    setWindowTitle(QStringLiteral("工事代金の入金"));
    auto* layout = new QVBoxLayout(this);
    paidButton_ = new QRadioButton(QStringLiteral("入金あり"), this);
    paidButton_->setObjectName(QString::number(CommonDialogIds::kCtlNyuukinAri));
    unpaidButton_ = new QRadioButton(QStringLiteral("入金なし"), this);
    unpaidButton_->setObjectName(QString::number(CommonDialogIds::kCtlNyuukinNashi));
    layout->addWidget(paidButton_);
    layout->addWidget(unpaidButton_);
    layout->addLayout(MakeDialogButtons(this).layout);
}

// Example: a 120 x 80 dialog requested at (300, 50) in a parent from (0, 0) with height 100 gets
// left 180; its bottom would be at 130, so top becomes 20.
QPoint CNyuukinDlg::PlaceTopRight(const QPoint& requested, const QSize& size, const QRect& parent)
{
    int left = requested.x() - size.width();
    if (left < parent.left()) left = parent.left();
    int top = requested.y();
    if (top + size.height() > parent.top() + parent.height()) top = parent.top() + parent.height() - size.height();
    return {left, top};
}

int CNyuukinDlg::DoModal()
{
    (paid_ == 1 ? paidButton_ : unpaidButton_)->setChecked(true);
    if (!pos_.isNull()) {
        // The placement needs the dialog's size before it is first shown, so the layout is applied
        // now.
        adjustSize();
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        // Without an owner, a huge rectangle keeps the limits from taking effect at ordinary
        // screen positions.
        const QRect parentRect = owner ? owner->frameGeometry() : QRect(QPoint(-100000, -100000), QSize(200000, 200000));
        move(PlaceTopRight(pos_, frameGeometry().size(), parentRect));
    }
    return RunModal(*this);
}

void CNyuukinDlg::accept()
{
    paid_ = paidButton_->isChecked() ? 1 : 0;
    QDialog::accept();
}

bool AskNyuukinAtCell(QWidget* parent, const CSpreadSheet& grid, int col, int row, int* paid)
{
    CNyuukinDlg dlg(parent);
    dlg.SetPaid(*paid);
    const QRect cell = grid.CellScreenRect(col, row);
    // The cell's top-left corner becomes the dialog's top-right, so the dialog stands to the left
    // of the cell. A null rectangle leaves the default place.
    if (!cell.isNull()) dlg.SetPosition(cell.topLeft());
    if (dlg.DoModal() != QDialog::Accepted) return false;
    *paid = dlg.Paid();
    return true;
}
