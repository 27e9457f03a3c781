/*
 * Wraps the unit list in a fixed-size modal dialog and keeps a copy of the record chosen in it.
 * The list's double-click signal leads to accept, which closes the dialog once a unit is selected.
 */
#include "common/ui/TaniSentakuDlg.h"

#include <QPainter>
#include <QPushButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/TaniListCtrl.h"

namespace {
// The template's 11-point face.
constexpr DialogUnits kUnits{8, 16};
constexpr int DuX(int du) { return kUnits.X(du); }
constexpr int DuY(int du) { return kUnits.Y(du); }
}  // namespace

CTaniSentakuDlg::CTaniSentakuDlg(QWidget* parent, CTaniHyou& table) : QDialog(parent), table_(table)
{
    setObjectName(QStringLiteral("175"));
    setWindowTitle(QStringLiteral("単位選択"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(DuX(95), DuY(165));

    AddOkCancelButtons(this, QRect(DuX(16), DuY(149), DuX(27), DuY(14)), QRect(DuX(52), DuY(149), DuX(27), DuY(14)));
    const int okTop = DuY(149);

    // The client rectangle less 1, 2, 1 at the sides and down to 3 above OK, then 2 inside.
    listRect_ = QRect(QPoint(1, 2), QPoint(width() - 1 - 1, okTop - 3 - 1)).adjusted(2, 2, -2, -2);
    // The rectangle above uses width(), so the fixed size has to be set before it.
    list_ = new CTaniListCtrl(this, table_);
    list_->Create(listRect_, 1078);
    connect(list_, &CTaniListCtrl::okRequested, this, &CTaniSentakuDlg::accept);
}

void CTaniSentakuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // One positive coordinate is enough to move the dialog, and placed_ stops a later show from
    // moving it again.
    if (!placed_ && (requestedLeft > 0 || requestedTop > 0)) {
        PlaceDialogAt(this, QPoint(requestedLeft, requestedTop));
        placed_ = true;
    }
}

void CTaniSentakuDlg::accept()
{
    // GetSelected leaves picked_ untouched when it fails.
    if (!list_->GetSelected(picked_)) return;
    QDialog::accept();
}

void CTaniSentakuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Draws in the 2-pixel margin the constructor left around the list, which would cover anything
    // beneath it.
    DrawSunkenEdge(p, this, listRect_.adjusted(-2, -2, 2, 2));
}
