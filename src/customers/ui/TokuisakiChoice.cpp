/*
 * Holds the customer chosen for a header dialog, either an existing code or a new record that is
 * not yet stored. RunNew and RunExisting each replace the other's choice on OK, and Commit turns
 * the result into a code, writing the pending record if there is one. A non-zero code wins over a
 * pending record.
 */
#include "customers/ui/TokuisakiChoice.h"

#include <QApplication>

#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiDlg.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "platform/Cp932.h"

bool TokuisakiChoice::RunNew(QWidget* parent, const QPoint& at)
{
    // Dropped before the dialog opens, so a cancel also discards a new customer entered earlier.
    pending_ = false;
    newCustomer_ = TokuisakiRec{};
    TokuisakiBunruiRec bunrui[kTokuisakiBunruiSlots]{};
    {
        CTokuisakiDb db;
        if (db.Open(0)) {
            db.LoadBunruiTable(bunrui);
            db.Close();
        }
    }
    CTokuisakiDlg dlg(parent);
    dlg.record = &newCustomer_;
    dlg.bunruiTable = bunrui;
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return false;
    // Commit looks at code first; a code left from an earlier pick would keep the new customer
    // from being stored.
    code = 0;
    pending_ = true;
    return true;
}

std::optional<TokuisakiRec> TokuisakiChoice::RunExisting(QWidget* parent, const QPoint& at)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CTokuisakiSentakuDlg dlg(parent);
    QApplication::restoreOverrideCursor();
    dlg.requestedLeft = at.x();
    dlg.requestedTop = at.y();
    // OK without a real customer counts as a cancel, and code and the pending record stay as they
    // were.
    if (dlg.DoModal() != QDialog::Accepted || dlg.Result().code == 0) return std::nullopt;
    code = dlg.Result().code;
    pending_ = false;
    return dlg.Result();
}

std::optional<std::int32_t> TokuisakiChoice::Commit()
{
    if (code != 0) return code;
    if (!pending_) return std::nullopt;
    CTokuisakiDb db;
    if (db.Open(1)) {
        db.Write(&newCustomer_);  // reports its own failure and leaves the code 0
        db.Close();
    }
    if (newCustomer_.code != 0) {
        code = newCustomer_.code;  // stored once: a later refusal must not add it twice
        pending_ = false;
    }
    return newCustomer_.code;
}

QString TokuisakiChoice::Name(std::int32_t code)
{
    if (code == 0) return {};
    CTokuisakiDb db;
    if (!db.Open(0)) return {};
    TokuisakiRec r{};
    const bool found = db.ReadByCode(code, &r) == 1;
    db.Close();
    return found ? SjisFieldToQString(r.name) : QString();
}
