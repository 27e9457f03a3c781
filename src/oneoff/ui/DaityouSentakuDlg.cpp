/*
 * Builds a fixed-size picker around the ledger list. A click in the list copies the ledger into
 * picked_ and turns OK on, and a double-click on the selected ledger leads to accept(). The
 * ledgers are read at the first show, so Picked() still holds an empty record before that.
 */
#include "oneoff/ui/DaityouSentakuDlg.h"

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "oneoff/ui/TanpyouDaityouListCtrl.h"

namespace {

constexpr DialogUnits kUnits{8, 16};

QRect Du(int x, int y, int w, int h) { return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h)); }

}  // namespace

CDaityouSentakuDlg::CDaityouSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("266"));
    setWindowTitle(QStringLiteral("台帳選択"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kUnits.X(130), kUnits.Y(180));
    list_ = new CTanpyouDaityouListCtrl(this);
    list_->setObjectName(QStringLiteral("1597"));
    list_->setGeometry(Du(1, 1, 128, 158));
    AddOkCancelButtons(this, Du(22, 163, 48, 14), Du(76, 163, 48, 14));
    EnableOkButton(this, 0);
    connect(list_, &CTanpyouDaityouListCtrl::ledgerClicked, this, [this](const TanpyouFolderRec& rec) {
        picked_ = rec;
        EnableOkButton(this, 1);
    });
    connect(list_, &CTanpyouDaityouListCtrl::okRequested, this, &CDaityouSentakuDlg::accept);
}

void CDaityouSentakuDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (initialised_) return;
    initialised_ = true;
    picked_ = TanpyouFolderRec{};
    // Setup() has to run first: LoadLedgers() works out the scroll range from the visible row
    // count found there.
    list_->Setup();
    list_->LoadLedgers();
    if (x > 0 || y > 0) PlaceDialogAt(this, QPoint(x, y));
}

void CDaityouSentakuDlg::accept()
{
    // Key 0 means nothing was picked, so a call that does not come from the button cannot close
    // the dialog with an empty record.
    if (picked_.key == 0) return;
    QDialog::accept();
}
