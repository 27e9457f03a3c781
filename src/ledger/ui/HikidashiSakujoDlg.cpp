/*
 * Builds a confirmation dialog whose execute button stays disabled until the drawer's jobs have
 * been counted. The caller sets record, x and y before DoModal, because the first showEvent copies
 * the record into the labels and places the window. That event also starts a short timer, and
 * OnCountTimer then shows the count and enables the button. Nothing is deleted here; the caller
 * acts on the dialog's result.
 */
#include "ledger/ui/HikidashiSakujoDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/TokuisakiDb.h"
#include "ledger/CabinetModel.h"
#include "ledger/ui/HikidashiDlg.h"
#include "platform/Cp932.h"

CHikidashiSakujoDlg::CHikidashiSakujoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("176"));
    setWindowTitle(QStringLiteral("引き出し - 削除"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto value = [this](const char* id) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(id));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(200);
        return l;
    };
    grid->addWidget(new QLabel(QStringLiteral("引き出し名称"), this), 0, 0);
    name_ = value("1093");
    grid->addWidget(name_, 0, 1);
    customerLabel_ = new QLabel(QStringLiteral("得意先名称"), this);
    customerLabel_->setObjectName(QStringLiteral("1115"));
    grid->addWidget(customerLabel_, 1, 0);
    customer_ = value("1092");
    grid->addWidget(customer_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("件数"), this), 2, 0);
    count_ = value("1091");
    grid->addWidget(count_, 2, 1);
    layout->addLayout(grid);
    auto* text = new QLabel(
        QStringLiteral("上記の引き出しを削除すると、中の工事データは見ることができなくなります。  よろしいですか？"), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("削除実行"));
    buttons.ok->setEnabled(false);
    layout->addLayout(buttons.layout);
}

void CHikidashiSakujoDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can receive further show events, so the flag keeps the filling, placing and
    // counting to the first one.
    if (initialised_) return;
    initialised_ = true;
    // With key 0 the labels stay empty, but placement and the timed count still run.
    if (record.key != 0) {
        name_->setText(SjisFieldToQString(record.name));
        if (record.type == kHikidashiTokuisaki) {
            CTokuisakiDb db;
            // Zeroed first, so a customer database that won't open gives an empty label.
            char name[61] = {};
            if (db.Open(0)) {
                db.GetName(name, record.tokuisakiCode);
                db.Close();
            }
            customer_->setText(SjisFieldToQString(name));
        }
    }
    const bool showCustomer = record.type == kHikidashiTokuisaki;
    customerLabel_->setVisible(showCustomer);
    customer_->setVisible(showCustomer);
    PlaceDialogNearPoint(this, x, y);
    // The delay returns control to the event loop, so the dialog can be painted before the count
    // runs.
    QTimer::singleShot(50, this, &CHikidashiSakujoDlg::OnCountTimer);
}

void CHikidashiSakujoDlg::OnCountTimer()
{
    count_->setText(QString::number(CountDrawerJobs(record.key)));
    EnableOkButton(this, 1);
}
