/*
 * Lets the user choose one of four unit price ranks from a short list. The first show fills the
 * list and reads rank and anchor, so both have to be set before it. Accepting, by button or double
 * click, writes the chosen item's number back to rank.
 */
#include "customers/ui/TankaRankDlg.h"

#include <QListWidget>
#include <algorithm>

#include "common/ui/DialogUnits.h"
#include "customers/ui/TokuisakiUi.h"

namespace {
// The template's "System" face.
constexpr DialogUnits kUnits{7, 16};
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}
}  // namespace

CTankaRankDlg::CTankaRankDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("535"));
    setWindowTitle(QStringLiteral("単価ランク"));
    setFixedSize(kUnits.X(62), kUnits.Y(59));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1128"));
    list_->setGeometry(Du(4, 4, 54, 34));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AddOkCancelButtons(this, Du(2, 42, 28, 14), Du(32, 42, 28, 14));
    connect(list_, &QListWidget::itemDoubleClicked, this, &CTankaRankDlg::accept);
}

void CTankaRankDlg::showEvent(QShowEvent* e)
{
    // Later shows skip this block, so the items aren't added twice, and a rank or anchor changed
    // in between isn't picked up.
    if (!initialised_) {
        initialised_ = true;
        // The four items fill the box.
        const int itemHeight = std::max(1, (list_->height() - 2) / 4);
        const char* const names[] = {"標   準", "Aランク", "Bランク", "Cランク"};
        for (int r = 0; r < 4; ++r) {
            auto* item = new QListWidgetItem(QString::fromUtf8(names[r]), list_);
            item->setData(Qt::UserRole, r);
            item->setSizeHint(QSize(0, itemHeight));
            if (r == rank) list_->setCurrentItem(item);
        }
        PlaceAtAnchor(this, anchor);
    }
    QDialog::showEvent(e);
}

void CTankaRankDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    // With no current item the dialog stays open and rank keeps its value.
    if (!item) return;
    rank = item->data(Qt::UserRole).toInt();
    QDialog::accept();
}
