#include "common/ui/TaniSentakuDlg.h"

#include <QPainter>
#include <QPushButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/Edges.h"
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

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setGeometry(DuX(16), DuY(149), DuX(27), DuY(14));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry(DuX(52), DuY(149), DuX(27), DuY(14));
    connect(ok_, &QPushButton::clicked, this, &CTaniSentakuDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CTaniSentakuDlg::reject);

    // The client rectangle less 1, 2, 1 at the sides and down to 3 above OK, then 2 inside.
    listRect_ = QRect(QPoint(1, 2), QPoint(width() - 1 - 1, ok_->geometry().top() - 3 - 1)).adjusted(2, 2, -2, -2);
    list_ = new CTaniListCtrl(this, table_);
    list_->Create(listRect_, 1078);
    connect(list_, &CTaniListCtrl::okRequested, this, &CTaniSentakuDlg::accept);
}

void CTaniSentakuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!placed_ && (requestedLeft > 0 || requestedTop > 0)) {
        PlaceDialogAt(this, QPoint(requestedLeft, requestedTop));
        placed_ = true;
    }
}

void CTaniSentakuDlg::accept()
{
    if (!list_->GetSelected(picked_)) return;
    QDialog::accept();
}

void CTaniSentakuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawEdge(p, this, listRect_.adjusted(-2, -2, 2, 2));
}
