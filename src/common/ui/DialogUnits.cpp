/*
 * Adds OK and cancel buttons to a dialog at fixed pixel rectangles, without a layout, so they stay
 * put when the dialog is resized.
 */
#include "common/ui/DialogUnits.h"

#include <QDialog>
#include <QPushButton>

void AddOkCancelButtons(QDialog* dialog, const QRect& okRect, const QRect& cancelRect)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("1"));
    // Enter triggers this button unless another auto-default button has the focus.
    ok->setDefault(true);
    ok->setGeometry(okRect);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(cancelRect);
    // accept and reject are virtual: the dialogs' own checks run.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
