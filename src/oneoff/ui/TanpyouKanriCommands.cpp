// The one-off manager pane's commands: buttons, menu states and their routing, and the backup wizard.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <algorithm>

#include "common/ui/BackupWizard.h"
#include "common/ui/DialogPlacement.h"
#include "oneoff/ui/TanpyouKanriLocal.h"
#include "platform/ui/Help.h"

namespace {

// Menu-bar entries where the dialogs of the menu commands stand: "編集↓" and "新規作成↓".
constexpr int kMenuEdit = 1;
constexpr int kMenuNew = 3;
constexpr int kHelpContext = 72599;
constexpr int kHelpPaneContext = 72600;

}  // namespace

using namespace tanpyou_kanri;

// Takes clicks on the pane's buttons. Many go through HandleCommand and so get its enabled check;
// the ledger buttons and the slip change button call their operation directly, so the dialogs of
// the new and change operations open at the edit menu's position.
void CTanpyouKanriPane::OnCommandButton(int id)
{
    const QPoint at = CommandDialogPos(this, kMenuEdit);
    switch (id) {
    case kBtnNewLedger: NewLedger(at); break;
    case kBtnChangeLedger:
        // The ledger must be selected and visible in the list; otherwise the click does nothing.
        // The upper bound of the index is checked by ChangeLedger itself.
        if (selLedger_ >= 0 && IsLedgerVisible(selLedger_)) ChangeLedger(selLedger_, at);
        break;
    case kBtnDeleteLedger:
        if (selLedger_ >= 0 && IsLedgerVisible(selLedger_)) DeleteLedger(selLedger_);
        break;
    case kBtnNewSlip: HandleCommand(kCmdNewSlip); break;
    case kBtnChangeSlip:
        if (SlipHasKey(selSlip_) && IsSlipVisible(selSlip_)) ChangeSlip(selSlip_, at);
        break;
    case kBtnCopySlip: HandleCommand(kCmdCopySlip); break;
    case kBtnDeleteSlip: HandleCommand(kCmdDeleteSlip); break;
    case kBtnMemo: HandleCommand(kCmdMemo); break;
    case kBtnTenki: HandleCommand(kCmdTenki); break;
    case kBtnSearch: OnSearch(); break;
    default: break;
    }
}

// The return value tells whether the pane knows the command, and `enabled` whether it can run now.
// For an unknown id `enabled` is not written.
bool CTanpyouKanriPane::CommandState(int id, bool& enabled) const
{
    // A selection alone is not enough: a ledger that is selected but not visible in the list has
    // its change and delete commands disabled. The same holds for slips below.
    const bool ledgerShown = selLedger_ >= 0 && selLedger_ < ledgerCount_ && IsLedgerVisible(selLedger_);
    const bool cardShown = SlipHasKey(selSlip_) && IsSlipVisible(selSlip_);
    // A waiting slip can be put down only in another ledger: one taken from the ledger with key 5
    // cannot be taken out while ledger 5 is the current one.
    const bool transferable = !transfer_.empty() && LedgerChosen() && current_.key != transferSource_;
    switch (id) {
    case kCmdNewLedger:
    case kCmdHelp:
    case kCmdHelpPane:
    case kCmdHokanYear:
    case kCmdFukugenYear:
    case kCmdFukugenOne:
    case kCmdHokanDaityou:
    case kCmdFukugenDaityou: enabled = true; return true;
    // Needs only a selected slip with a key, visible or not, because the wizard reads that key
    // from the list.
    case kCmdHokanOne: enabled = SlipHasKey(selSlip_); return true;
    case kCmdChangeLedger:
    case kCmdDeleteLedger: enabled = ledgerShown; return true;
    case kCmdNewSlip: enabled = LedgerChosen(); return true;
    case kCmdChangeSlip:
    case kCmdCopySlip:
    case kCmdDeleteSlip:
    case kCmdPutIn: enabled = cardShown; return true;
    case kCmdTenki: enabled = cardShown && side_ == 0; return true;
    case kCmdMemo: enabled = SlipHasKey(selSlip_); return true;
    case kCmdTakeOut: enabled = transferable; return true;
    // Unlike taking out, cancelling needs no chosen ledger, only that the source ledger is not the
    // current one.
    case kCmdCancelTransfer: enabled = !transfer_.empty() && current_.key != transferSource_; return true;
    case kCmdOpen: enabled = LedgerChosen() && cardShown; return true;
    default: return false;
    }
}

// Returns false only for commands that are not the pane's. A disabled one returns true without
// running, so the caller treats it as dealt with. The cases below pass the selected indices on
// unchecked and depend on the state test made here.
bool CTanpyouKanriPane::HandleCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    if (!enabled) return true;
    const QPoint editAt = CommandDialogPos(this, kMenuEdit);
    const QPoint newAt = CommandDialogPos(this, kMenuNew);
    switch (id) {
    case kCmdHokanYear:
    case kCmdFukugenYear:
    case kCmdHokanOne:
    case kCmdFukugenOne:
    case kCmdHokanDaityou:
    case kCmdFukugenDaityou: RunHokanWizard(id); break;
    case kCmdNewLedger: NewLedger(newAt); break;
    case kCmdChangeLedger: ChangeLedger(selLedger_, editAt); break;
    case kCmdDeleteLedger: DeleteLedger(selLedger_); break;
    case kCmdNewSlip: {
        TanpyouDaityouRec row;
        // A result of 1 means a slip was made, and the list is read again to show it; any other
        // result leaves the list alone.
        if (NewSlip(&row, newAt) == 1) ReloadSlips();
        break;
    }
    case kCmdChangeSlip: ChangeSlip(selSlip_, editAt); break;
    case kCmdCopySlip: CopySlip(selSlip_); break;
    case kCmdDeleteSlip: DeleteSlip(selSlip_); break;
    case kCmdTenki: OnTenki(); break;
    case kCmdMemo: EditMemo(selSlip_); break;
    case kCmdPutIn: PutInTransferArea(selSlip_); break;
    case kCmdTakeOut: TakeFromTransferArea(); break;
    case kCmdCancelTransfer: CancelTransfer(); break;
    case kCmdOpen: OpenSlip(); break;
    case kCmdHelp: OpenHelp(kHelpContext); break;
    case kCmdHelpPane: OpenHelp(kHelpPaneContext); break;
    default: return false;
    }
    return true;
}

// The table gives each backup command its caption, its direction and the category number passed to
// the wizard. Saving and restoring the same kind of data share one category.
void CTanpyouKanriPane::RunHokanWizard(int id)
{
    struct Run {
        int id;
        const char* caption;
        bool restore;
        int category;
    };
    static const Run kRuns[] = {
        {kCmdHokanYear, "年度別単票データの保管", false, 8}, {kCmdFukugenYear, "年度別単票データの復元", true, 8},
        {kCmdHokanOne, "単票データの保管", false, 10},        {kCmdFukugenOne, "単票データの復元", true, 10},
        {kCmdHokanDaityou, "単票台帳の保管", false, 7},       {kCmdFukugenDaityou, "単票台帳の復元", true, 7},
    };
    const auto run = std::find_if(std::begin(kRuns), std::end(kRuns), [id](const Run& r) { return r.id == id; });
    if (run == std::end(kRuns)) return;
    BackupWizardRequest request{QString::fromUtf8(run->caption), run->restore, run->category};
    // The index is valid because HandleCommand lets this command through only when the selected
    // slip has a key; a new caller must keep to that.
    if (id == kCmdHokanOne) request.jobKey = slips_[static_cast<std::size_t>(selSlip_)].row.key;
    RunBackupWizard(nullptr, request);
    // Backups change nothing here; a restore brings documents or the whole ledger back.
    if (!run->restore) return;
    // Category 7 restores the ledgers themselves, so old selections and keys may no longer fit and
    // everything is reset. The other restores only reread the slips, which does nothing when no
    // ledger is chosen.
    if (run->category == 7)
        ResetLists();
    else
        ReloadSlips();
}
