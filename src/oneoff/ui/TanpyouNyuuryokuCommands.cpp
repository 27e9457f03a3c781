// The one-off input window's commands: their states, the menu, the row commands and dialogs.
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"

#include <QTableView>
#include <QTimer>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WaitCursor.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/face/ui/KoujiKurikaeshiDlg.h"
#include "ids/ShellIds.h"
#include "oneoff/ui/TanpyouNebikiDlg.h"
#include "oneoff/ui/TanpyouNyuuryokuLocal.h"
#include "platform/ui/Help.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/ZeiDlg.h"

namespace {

// Menu bar entries the dialogs open below.
constexpr int kEditMenuEntry = 1;
constexpr int kSettingsMenuEntry = 2;

}  // namespace

using tanpyou_nyuuryoku::Is;
using tanpyou_nyuuryoku::kLaterRedrawMs;

// The rows as the row commands see them: a used row is stored and the table does the work. A
// restore puts back everything kept at once and says itself why when the table refuses.
class CTanpyouNyuuryokuWnd::RowTable : public IRowTable {
public:
    explicit RowTable(CTanpyouNyuuryokuWnd& wnd) : w_(wnd) {}
    int RowCount() const override { return kTanpyouRows; }
    bool Holds(int row) const override { return w_.table_.IsUsed(row); }
    bool AnyStored(int first, int last) const override
    {
        // Both ends are included: 3 to 5 tests rows 3, 4 and 5. A range with first above last
        // gives false.
        for (int r = first; r <= last; ++r)
            if (w_.table_.IsUsed(r)) return true;
        return false;
    }
    bool CanInsertRow(int row) const override { return w_.table_.CanInsertBlank(row); }
    bool InsertRow(int row) override { return w_.table_.InsertBlank(row); }
    // The kinds a copy takes; a full table is refused with its own message.
    bool CanCopyRow(int row) const override
    {
        // The row's record is read only when the row is used; an unused row counts as empty, a
        // kind the list below does not contain.
        const int kind = w_.table_.IsUsed(row) ? w_.table_.Row(row).kind : kTanpyouEmpty;
        return Is(kind, {kTanpyouMaterial, kTanpyouComment, kTanpyouComposite});
    }
    bool CopyRow(int row) override { return w_.table_.Copy(row); }
    // The target is range-checked here before the table is asked to move anything.
    bool MoveRow(int from, int to) override { return CTanpyouMeisaiTable::InRange(to) && w_.table_.Move(from, to); }
    void EraseRows(int first, int last) override { w_.table_.Erase(first, last); }
    void DeleteRows(int first, int last) override { w_.table_.Delete(first, last); }
    bool CanRestore() const override { return w_.table_.RestoreCount() > 0; }
    int RemovedCount() const override { return w_.table_.RestoreCount(); }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override
    {
        // The outcome is not returned. A refusal shows only in RestoreCount staying above 0, which
        // the changed hook set up below relies on.
        switch (w_.table_.Restore()) {
        case CTanpyouMeisaiTable::Result::Full: w_.Full(); break;
        case CTanpyouMeisaiTable::Result::Occupied:
            ShowMessage("復活する行にデータがあるので、復活できません。");
            break;
        default: break;
        }
    }

private:
    CTanpyouNyuuryokuWnd& w_;
};

// Has to run before any command, because EndMove, CommandState and HandleCommand use rows_ without
// a null check. The adapter is created first and must outlive rows_, which works through it.
void CTanpyouNyuuryokuWnd::SetUpRowCommands()
{
    rowTable_ = std::make_unique<RowTable>(*this);
    CRowCommands::Hooks hooks;
    hooks.abortEdit = [this] { AbortEdit(); };
    hooks.changed = [this](CRowCommands::Change change, int, int) {
        // A blank row changes no figure.
        if (change == CRowCommands::Change::Inserted) {
            rowsChanged_ = true;
            RedrawRows(false);
            return;
        }
        // A restore the table refused keeps its rows on offer and changed nothing.
        if (change == CRowCommands::Change::Restored && table_.RestoreCount() > 0) return;
        // Other changes may alter figures, so they take the common path through Changed instead of
        // a bare redraw.
        Changed(false);
    };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    hooks.copyQuestion = [this](int row) {
        const TanpyouMeisaiRec& r = table_.Row(row);
        // The record's texts are CP932 and the literals UTF-8, so the fields are converted before
        // they are joined.
        return Cp932ToUtf8(SjisFieldText(r.name)) + "\n" + Cp932ToUtf8(SjisFieldText(r.spec)) + "\nを複写しますか？";
    };
    hooks.copyRefused = [this](int) {
        // Rows count from 1 to kTanpyouRows, so a used last row means that nothing can be pushed
        // down. True tells the caller that the refusal has already been explained here.
        if (!table_.IsUsed(kTanpyouRows)) return false;
        ShowMessage("データが満杯なので、複写できません。");
        return true;
    };
    hooks.restoreAll = true;
    hooks.restoreKeepsMove = true;
    hooks.waitCursor = false;
    // The active cell must be in view, from column 1 on.
    hooks.activeRow = [this] { return ActiveCellVisible() ? ActiveRow() : 0; };
    hooks.selectedRows = [this](int& a, int& b) { return SelectedRows(a, b); };
    hooks.abortBeforeQuestion = true;
    rows_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
}

void CTanpyouNyuuryokuWnd::EndMove() { rows_->EndMove(); }

// Discards what is being typed, unlike CommitCellEdit, which saving and the CSV output use. It
// does nothing when no cell is open, so commands can call it without asking first.
void CTanpyouNyuuryokuWnd::AbortEdit()
{
    if (!grid_->GetEditMode()) return;
    editing_ = false;
    AbortGridInput(*grid_);
    EnableButtons(true);
}

int CTanpyouNyuuryokuWnd::ActiveRow() const { return ActiveSheetRow(*grid_, kTanpyouRows); }

bool CTanpyouNyuuryokuWnd::ActiveCellVisible() const
{
    const int row = ActiveRow();
    // Row 0 ends the test before the grid is asked about a cell.
    return row && grid_->GetActiveCol() >= 1 && grid_->IsCellVisible(grid_->GetActiveCol(), row);
}

bool CTanpyouNyuuryokuWnd::SelectedRows(int& a, int& b) const { return SelectedSheetRows(*grid_, kTanpyouRows, a, b); }

QPoint CTanpyouNyuuryokuWnd::DialogPos(int menuEntry) const
{
    // Below the pane button that sent the command, else below the menu bar's entry.
    return CommandDialogPos(this, menuEntry);
}

// The return value says whether the id is known here; enabled is written only in that case, so it
// must not be read after false.
bool CTanpyouNyuuryokuWnd::CommandState(int id, bool& enabled) const
{
    const int row = ActiveRow();
    int a = 0, b = 0;
    switch (id) {
    case kCmdInsert: enabled = rows_->CanInsert(); return true;
    case kCmdErase: enabled = rows_->CanErase(); return true;
    case kCmdDelete: enabled = rows_->CanDelete(); return true;
    // Greyed while a move is under way; HandleCommand's toggle is what ends one.
    case kCmdMove: enabled = !rows_->IsMoving() && rows_->CanMove(); return true;
    // A copy needs one more row, so the last row has to be free. The copy button can still arrive
    // with a full table, and then copyRefused gives the message.
    case kCmdCopy: enabled = rows_->CanCopy() && !table_.IsUsed(kTanpyouRows); return true;
    // An index of 0 is not taken as proof of a used row, so row 1 is asked about separately.
    case kCmdSort: enabled = table_.LastUsedIndex() > 0 || table_.IsUsed(1); return true;
    case kCmdTotal:
    case kCmdSubtotal:
    case kCmdDiscount: enabled = ActiveCellVisible() && table_.HasRoomAt(row); return true;
    case kCmdComment: {
        // Either exactly one row is selected or the active cell is in the name column. With a
        // whole row selected the active column may be below 1, so visibility is then tested on
        // column 1.
        const bool oneRow = SelectedRows(a, b) && a == b;
        const bool visible = row && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row);
        enabled = (oneRow || grid_->GetActiveCol() == TanpyouCol::kName) && visible && table_.HasRoomAt(row);
        return true;
    }
    case kCmdRestore: enabled = rows_->CanRestore(); return true;
    case kCmdTax:
    case kCmdCsv:
    case kCmdRepaint:
    case kCmdHelpGuide:
    case kCmdHelpSheet: enabled = true; return true;
    default: return false;
    }
}

// The order of the entries matters: counted from 0, editing is 1, settings 2 and CSV output 4, the
// numbers the dialogs use to place themselves below their entry. The end, print and break commands
// are offered here, but CommandState and HandleCommand both answer them with false.
std::vector<MenuEntry> CTanpyouNyuuryokuWnd::Menu() const
{
    auto C = [](int id, const char* text) { return MenuEntry::Command(id, QString::fromUtf8(text)); };
    return {
        C(kCmdEndInput, "単票入力の終了"),
        MenuEntry::Popup(QStringLiteral("編集"),
                         {C(kCmdInsert, "空白行を挿入"), C(kCmdErase, "行を消去"), C(kCmdDelete, "行を削除"),
                          C(kCmdRestore, "消去/削除した行の復活"), MenuEntry::Separator(), C(kCmdMove, "行を移動"),
                          C(kCmdCopy, "行を複写"), C(kCmdSort, "並べ替え"), MenuEntry::Separator(),
                          C(kCmdTotal, "計を挿入"), C(kCmdSubtotal, "小計を挿入"), C(kCmdDiscount, "値引きを挿入"),
                          C(kCmdComment, "注釈行を挿入"), MenuEntry::Separator(),
                          C(kCmdRepaint, "ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復")}),
        MenuEntry::Popup(QStringLiteral("設定"), {C(kCmdTax, "税の設定"), MenuEntry::Separator(), InputAidsPopup(),
                                                 ActiveCellMovePopup()}),
        C(kCmdPrint, "印刷"),
        C(kCmdCsv, "CSV出力"),
        MenuEntry::Popup(QStringLiteral("ヘルプ"),
                         {C(kCmdHelpGuide, "ミトセユーザーズガイド"), C(kCmdHelpSheet, "単票入力の操作")}),
        C(ShellIds::kCmdBreak, "ブレーク"),
    };
}

// True means the id was recognised, not that anything was done: a total refused for lack of room
// also returns true. Menu and button ids share a case unless they behave differently.
bool CTanpyouNyuuryokuWnd::HandleCommand(int id)
{
    const int row = ActiveRow();
    switch (id) {
    case kCmdInsert:
    case kBtnInsert: rows_->Insert(); return true;
    case kCmdMove:
    case kBtnMove:
        // Rows kept for restoring are dropped before the toggle, so none are on offer once a move
        // has been started or ended here.
        table_.ClearRestore();
        rows_->ToggleMove();
        return true;
    case kCmdCopy:
    case kBtnCopy: rows_->Copy(); return true;
    case kCmdDelete:
    case kBtnDelete: rows_->Delete(); return true;
    case kCmdErase: rows_->Erase(); return true;
    case kCmdRestore:
    case kBtnRestore: rows_->Restore(id == kBtnRestore); return true;
    case kCmdSort:
        // An open edit belongs to a row position, and sorting may put another record there.
        AbortEdit();
        table_.Sort();
        Changed(true);
        return true;
    case kCmdTotal:
    case kBtnTotal:
    case kCmdSubtotal:
    case kBtnSubtotal: {
        EndMove();
        const bool subtotal = id == kCmdSubtotal || id == kBtnSubtotal;
        // A subtotal discards the open edit even when it is then refused; a total discards it only
        // after the room check has passed.
        if (subtotal) AbortEdit();
        // Tested again because a button can send the command without CommandState having been
        // asked.
        if (!ActiveCellVisible() || !table_.HasRoomAt(row)) return true;
        AbortEdit();
        table_.InsertTotal(row, subtotal ? kTanpyouSubtotal : kTanpyouKei);
        Changed(true);
        return true;
    }
    case kCmdDiscount: EndMove(); Discount(false); return true;
    case kBtnDiscount: EndMove(); Discount(true); return true;
    case kCmdComment: Comment(); return true;
    case kCmdTax:
    case kBtnTax: EditTax(); return true;
    case kBtnRepeat: Repetition(); return true;
    case kBtnMatome: {
        AbortEdit();
        WaitCursor wait;
        // Totals and redraw follow in either case, but the rows are marked changed only if
        // something was merged, so a merge without effect causes no save.
        const bool merged = table_.Merge();
        TotalRows();
        RedrawRows(true);
        if (merged) rowsChanged_ = true;
        return true;
    }
    case kBtnTakeOver: TakeOver(); return true;
    case kBtnCad: OnCadHiroidashi(); return true;
    case kCmdCsv: OnCsvOutput(); return true;
    case kCmdRepaint: grid_->update(); grid_->View()->viewport()->update(); return true;
    case kCmdHelpGuide: OpenHelp(72601); return true;
    case kCmdHelpSheet: OpenHelp(72602); return true;
    default: return false;
    }
}

// The button edits the discount on the active row if there is one; the menu command always inserts
// a new row.
void CTanpyouNyuuryokuWnd::Discount(bool fromButton)
{
    const int row = ActiveRow();
    const bool edit = fromButton && table_.IsUsed(row) && table_.Row(row).kind == kTanpyouDiscount;
    // An edit adds no row and so needs no room; an insertion needs a visible cell and space at the
    // row.
    if (!edit && (!ActiveCellVisible() || !table_.HasRoomAt(row))) return;
    AbortEdit();
    CTanpyouNebikiDlg dlg(this);
    dlg.position = DialogPos(kEditMenuEntry);
    if (edit) {
        const TanpyouMeisaiRec& r = table_.Row(row);
        dlg.name = SjisFieldToQString(r.name);
        // A stored mode other than 1 opens as a fixed amount.
        dlg.mode = r.part[TanpyouPart::kDiscountMode] == 1 ? 1 : 0;
        dlg.rate = PartInt64(r, TanpyouPart::kDiscountRate);
        dlg.amount = r.uriKingaku;
    } else {
        dlg.name = QStringLiteral("値引き");
        // A new discount starts in rate mode, with rate and amount at the dialog's defaults of 0.
        dlg.mode = 1;
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The cut counts UTF-16 units, not bytes: 36 kanji take 72 bytes in CP932. A name that cannot
    // be converted becomes empty.
    const std::string name = QStringToSjis(dlg.name.left(36)).value_or("");
    // The second argument selects insertion. If the table returns false, nothing is recalculated
    // or marked.
    if (table_.SetDiscount(row, !edit, name, dlg.mode, dlg.rate, dlg.amount)) Changed(true);
}

void CTanpyouNyuuryokuWnd::Comment()
{
    int a = 0, b = 0;
    bool enabled = false;
    // The menu's own rule is asked again, so the command and its greyed state cannot drift apart.
    if (!CommandState(kCmdComment, enabled) || !enabled) return;
    // A single selected row wins over the active cell. The row is fixed before the edit is aborted
    // and the dialog opens.
    const int row = SelectedRows(a, b) && a == b ? a : ActiveRow();
    AbortEdit();
    CChuushakuDlg dlg(this);
    dlg.mode = 0;
    dlg.position = CommandDialogPos(this, kEditMenuEntry);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (!table_.InsertComment(row, dlg.result)) return;
    // No totals are run for a comment row; it is only marked for saving and redrawn. The timer is
    // bound to this window, so the redraw is dropped if the window is destroyed first.
    rowsChanged_ = true;
    QTimer::singleShot(kLaterRedrawMs, this, [this] { RedrawRows(false); });
}

void CTanpyouNyuuryokuWnd::EditTax()
{
    AbortEdit();
    CZeiDlg dlg(this);
    dlg.label = SjisFieldText(zei_.name, sizeof zei_.name);
    // Row 0 means the sheet has no tax row. An existing one opens in mode 1 with its own rate;
    // otherwise the header's mode and the rate in the tax settings are offered.
    if (const int tax = table_.TaxRow()) {
        dlg.mode = 1;
        dlg.rate = PartInt64(table_.Row(tax), TanpyouPart::kTaxRate);
    } else {
        dlg.mode = header_.zeiMode;
        dlg.rate = zei_.rate;
    }
    const QPoint at = DialogPos(kSettingsMenuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    // A full table ends the command with its message before ChangedLater is reached.
    if (table_.ApplyTax(dlg.mode, dlg.rate, dlg.label, header_) == CTanpyouMeisaiTable::Result::Full) return Full();
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::Repetition()
{
    AbortEdit();
    CKoujiKurikaeshiDlg dlg(this);
    if (const int r = table_.RepeatRow()) {
        const TanpyouMeisaiRec& rec = table_.Row(r);
        dlg.name = SjisFieldText(rec.name);
        dlg.unit = SjisFieldText(rec.unit);
        // The quantity is held in ten-thousandths and the dialog takes whole numbers: 30000 opens
        // as 3, and 25000 as 2 since the fraction is dropped.
        dlg.count = static_cast<int>(rec.suuryou / 10000);
    } else {
        dlg.name = Utf8ToCp932("上記繰り返し").value_or("");
        // Without a repetition row the dialog starts with a standard name, a count of 1 and its
        // own default unit.
        dlg.count = 1;
    }
    dlg.choice = 0;
    const QPoint at = DialogPos(kEditMenuEntry);
    dlg.x = at.x();
    dlg.y = at.y();
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (table_.ApplyRepetition(dlg.choice == 1 ? 1 : 0, dlg.name, dlg.count, dlg.unit) ==
        CTanpyouMeisaiTable::Result::Full)
        return Full();
    ChangedLater();
}

void CTanpyouNyuuryokuWnd::TakeOver()
{
    AbortEdit();
    table_.ClearRestore();
    CTanpyouToridashiDlg dlg(this, SjisFieldText(customer_.name), sameCustomer_, side_,
                             DialogPos(kEditMenuEntry), &toridashi_);
    // The work is done in this callback, so the dialog's result is not looked at. toridashi_ is
    // passed by address and belongs to the window, so it outlives the dialog.
    dlg.picked = [this](const TanpyouJouhouRec& h) { TakeOverDocument(h); };
    dlg.DoModal();
}

void CTanpyouNyuuryokuWnd::TakeOverDocument(const TanpyouJouhouRec& other)
{
    int at = 0;
    // Duplicate and Full return before Changed, so a refused document leaves the changed mark and
    // totals alone. On success, at is the row brought into view below.
    switch (table_.TakeOver(other, &at)) {
    case CTanpyouMeisaiTable::Result::Duplicate:
        ShowMessage("既に同じ単票が取り込まれています。", "単票の取り込み", MsgIcon::Warning);
        return;
    case CTanpyouMeisaiTable::Result::Full:
        ShowMessage("テーブルが満杯です。", "単票の取り込み", MsgIcon::Error);
        return;
    default: break;
    }
    Changed(false);
    if (!grid_->IsCellVisible(TanpyouCol::kName, at)) grid_->SetTopRow(at);
}
