/*
 * Shows a small fixed-size modal list of eight material classes and hands back the chosen number
 * through materialClass_. The constructor fills the list and keeps each class number in its row's
 * user data, so nothing depends on the row text. The caller sets class and position before
 * DoModal, which preselects and places the dialog; accept() copies the selected number back.
 * Cancelling leaves the class as it was set.
 */
#include "materials/bugake/ui/ZairyouKubunDlg.h"

#include <QListWidget>

#include "common/KubunMeishou.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"

namespace {
constexpr int kClasses = 8;
}

CZairyouKubunDlg::CZairyouKubunDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("材料区分"));
    const DialogUnits& u = kDialogUnits;
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlList));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CKubunMeishou names;
    for (int c = 0; c < kClasses; ++c) {
        std::string name;
        names.GetZairyouKubunName(static_cast<std::uint8_t>(c), name);
        auto* item = new QListWidgetItem(QString::fromStdString(name), list_);
        item->setData(Qt::UserRole, c);
    }
    // All eight classes are shown and accepted, so the list is made tall enough for eight rows.
    const int rowHeight = list_->sizeHintForRow(0);
    // The frame is added twice, for top and bottom: rows of 18 pixels and a frame of 1 give 8 * 18
    // + 2 = 146.
    const int listHeight = rowHeight * kClasses + 2 * list_->frameWidth();
    list_->setGeometry(0, u.Y(1), u.X(63), listHeight);
    const int buttonsTop = u.Y(1) + listHeight + u.Y(2);
    AddOkCancelButtons(this, QRect(u.X(2), buttonsTop, u.X(29), u.Y(11)),
                       QRect(u.X(32), buttonsTop, u.X(29), u.Y(11)));
    setFixedSize(u.X(63), buttonsTop + u.Y(13));
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

int CZairyouKubunDlg::DoModal()
{
    // A class outside 0-7 matches no row, so the list's current row is left alone.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toInt() == materialClass_) list_->setCurrentRow(i);
    if (x_ != 0 && y_ != 0) {
        int x = x_;
        // A right edge of 800 and a width of 120 place the left edge at 680.
        if (rightEdge_) x -= frameGeometry().width();
        PlaceDialogAt(this, QPoint(x, y_));
    }
    return RunModal(*this);
}

void CZairyouKubunDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected()) return;  // without a selection it stays open
    materialClass_ = static_cast<std::uint8_t>(item->data(Qt::UserRole).toInt());
    QDialog::accept();
}
