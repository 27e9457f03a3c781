/*
 * Builds a right-aligned row of OK and cancel buttons wired to the dialog's accept and reject, and
 * leaves it to the caller to add the row to a layout.
 */
#include "common/ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

DialogButtonRow MakeDialogButtons(QDialog* dialog, const QString& okText, const QString& cancelText)
{
    DialogButtonRow row{new QHBoxLayout(), nullptr, nullptr};
    row.layout->addStretch(1);
    if (!okText.isEmpty()) {
        row.ok = new QPushButton(okText, dialog);
        row.ok->setObjectName(QStringLiteral("1"));
        row.ok->setDefault(true);
        row.ok->setAutoDefault(true);
        QObject::connect(row.ok, &QPushButton::clicked, dialog, &QDialog::accept);
        row.layout->addWidget(row.ok);
    }
    if (!cancelText.isEmpty()) {
        row.cancel = new QPushButton(cancelText, dialog);
        row.cancel->setObjectName(QStringLiteral("2"));
        // Inside a dialog push buttons are auto-default; switching it off keeps Enter from
        // triggering cancel when that button has the focus.
        row.cancel->setAutoDefault(false);
        QObject::connect(row.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        row.layout->addWidget(row.cancel);
    }
    return row;
}
