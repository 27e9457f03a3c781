// The one-off manager pane's ledger operations: new, renamed and deleted ledgers.
#include "oneoff/ui/TanpyouKanriPane.h"

#include "common/ui/SakujoKakuninDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "oneoff/ui/TanpyouDaityouDlg.h"
#include "platform/Cp932.h"

namespace {

constexpr int kTitleBytes = 20;

}  // namespace

// Cancelling, a database that does not open or a failed write leaves the lists as they are. After
// a successful write ResetLists runs, which also clears the selection and any pending transfer.
void CTanpyouKanriPane::NewLedger(const QPoint& at)
{
    CTanpyouDaityouDlg dlg(this);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    TanpyouFolderRec rec;
    // The title is cut while still a QString, so a two-byte character is not split; ten of them
    // fill the 20 bytes.
    CopySjisField(rec.name, QStringToSjis(FitSjisBytes(dlg.title, kTitleBytes)).value_or(std::string()));
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return;
    const bool stored = db.WriteFolder(&rec) == 1;
    db.Close();
    if (stored) ResetLists();
}

void CTanpyouKanriPane::ChangeLedger(int index, const QPoint& at)
{
    if (index < 0 || index >= ledgerCount_) return;
    TanpyouFolderRec& rec = ledgers_[static_cast<std::size_t>(index)];
    CTanpyouDaityouDlg dlg(this);
    dlg.change = 1;
    dlg.title = SjisFieldToQString(rec.name);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::string title = QStringToSjis(FitSjisBytes(dlg.title, kTitleBytes)).value_or(std::string());
    // Compared after cutting and converting, so an edit that ends in the same stored bytes does
    // not open the database.
    if (title == SjisFieldText(rec.name)) return;
    // The change is made on a copy, since `rec` refers to the entry in the list itself.
    TanpyouFolderRec changed = rec;
    CopySjisField(changed.name, title);
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return;
    const bool stored = db.WriteFolder(&changed) == 1;
    db.Close();
    // A title the database did not take stays as it was on the screen as well.
    if (!stored) return;
    rec = changed;
    // The current ledger is held as a separate copy, so it needs the new title as well.
    if (current_.key == rec.key) current_ = rec;
    update();
}

void CTanpyouKanriPane::DeleteLedger(int index)
{
    if (ledgerCount_ <= 0 || index < 0 || index >= ledgerCount_) return;
    // A copy, not a reference: the key is still needed after the entry has been erased from the
    // list.
    const TanpyouFolderRec rec = ledgers_[static_cast<std::size_t>(index)];
    CSakujoKakuninDlg confirm(this);
    confirm.AddLine(QStringLiteral("台帳名：") + SjisFieldToQString(rec.name));
    if (RunModal(confirm) != QDialog::Accepted) return;
    {
        CTanpyouDaityouDb db;
        if (!db.Open(1)) return;
        const bool deleted = db.DeleteFolder(&rec.key) == 1;
        db.Close();
        if (!deleted) return;
    }
    // The slips are deleted only once the ledger row is gone; if that deletion fails, the function
    // has already returned and they are kept.
    DeleteTanpyouLedgerSlips(rec.key);
    ledgers_.erase(ledgers_.begin() + index);
    --ledgerCount_;
    // Fills the list up again with blank entries to its minimum size; only the first ledgerCount_
    // entries are real.
    if (ledgers_.size() < kLedgerSlots) ledgers_.resize(kLedgerSlots);
    if (current_.key == rec.key) {
        current_ = TanpyouFolderRec{};
        selSlip_ = -1;
        slips_.assign(kSlipSlots, TanpyouKanriEntry{});
    }
    selLedger_ = -1;
    // Erasing moves later ledgers up, so a current ledger at index 4 may now be at 3. It is found
    // again by key, where 0 stands for no ledger.
    for (int i = 0; i < ledgerCount_; ++i)
        if (current_.key != 0 && ledgers_[static_cast<std::size_t>(i)].key == current_.key) selLedger_ = i;
    SetScrollRanges();
    UpdateButtons();
    update();
}
