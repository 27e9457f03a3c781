/*
 * Lists the drawers the caller put in items and returns the chosen one's own number in result. The
 * list is filled once, at the first showEvent, so items must be complete before DoModal.
 */
#include "ledger/ui/HikidashiUtsushikaeDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"

CHikidashiUtsushikaeDlg::CHikidashiUtsushikaeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("250"));
    setWindowTitle(QStringLiteral("引出しの移し替え"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("移し替える引出しを指定してください。"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1537"));
    layout->addWidget(list_);
    DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("実　行"));
    buttons.ok->setEnabled(false);
    layout->addLayout(buttons.layout);
}

void CHikidashiUtsushikaeDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (initialised_) return;
    initialised_ = true;
    for (const Item& item : items) {
        auto* line = new QListWidgetItem(QStringLiteral("%1(%2)").arg(item.drawerName, item.cabinetName), list_);
        // The row carries the caller's index, which need not equal its position in the list.
        line->setData(Qt::UserRole, item.index);
    }
    EnableOkButton(this, items.empty() ? 0 : 1);
}

void CHikidashiUtsushikaeDlg::accept()
{
    QListWidgetItem* line = list_->currentItem();
    // A current row that isn't selected doesn't count: OK then leaves the dialog open and result
    // unchanged.
    if (!line || !line->isSelected()) return;
    result = line->data(Qt::UserRole).toInt();
    QDialog::accept();
}
