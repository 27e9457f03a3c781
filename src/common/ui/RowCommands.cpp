/*
 * Carries out insert, delete, erase, copy, move and restore on the rows of a slot table shown in a
 * grid. A command usually ends a pending move, works out its rows from the grid or a hook, ends an
 * open cell edit, asks the user where needed, changes the table and reports the affected rows
 * through the changed hook. A move spans two calls: ToggleMove stores the source row and sets the
 * cursor, and Drop later uses both.
 */
#include "common/ui/RowCommands.h"

#include <algorithm>
#include <utility>
#include <memory>

#include "common/MessageService.h"
#include "common/ui/FukkatsuNiretsuDlg.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"

bool BlockOrActiveRows(const CSpreadSheet& grid, int activeRow, int rowCount, int& first, int& last)
{
    if (grid.IsBlockSelected()) {
        first = grid.GetSelBlockRow();
        last = grid.GetSelBlockEndRow();
    } else {
        first = last = activeRow;
    }
    // The block may end above its start, hence the swap before the cut: with 5 rows, a block from
    // 7 to 4 becomes 4..7 and then 4..5. With no block and active row 0 the cut gives 1..0, which
    // fails the test below.
    if (first > last) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, rowCount);
    return first <= last && activeRow != 0;
}

std::optional<std::vector<int>> AskRestoreRows(QWidget* parent, int count,
                                               const std::function<QString(int index, int column)>& text, int kind,
                                               int columns, const QPoint& at, bool oldestFirst)
{
    const int n = count;
    CFukkatsuNiretsuDlg* two = nullptr;
    // `owned` frees the dialog on every return; `two` is a typed view of the same object, null in
    // the one-column case, and picks the SetRow form below.
    std::unique_ptr<CFukkatsuDlg> owned;
    if (columns == 2) owned.reset(two = new CFukkatsuNiretsuDlg(parent));
    else owned = std::make_unique<CFukkatsuDlg>(parent);
    CFukkatsuDlg& dlg = *owned;
    dlg.SetKind(kind);
    dlg.SetRowCount(n);
    // Newest first unless asked otherwise.
    const auto indexOf = [n, oldestFirst](int i) { return oldestFirst ? i : n - 1 - i; };
    for (int i = 0; i < n; ++i) {
        const int index = indexOf(i);
        if (two) two->SetRow(text(index, 0), text(index, 1), i);
        else dlg.SetRow(text(index, 0), i);
    }
    if (!at.isNull()) dlg.requestedPos = at;
    if (dlg.DoModal() != QDialog::Accepted) return std::nullopt;
    // Marks are read by dialog row and mapped back through indexOf: of 3 removed rows listed
    // newest first, marks on rows 0 and 2 give {2, 0}. An accepted dialog without marks gives an
    // empty vector, unlike the nullopt of a cancel.
    std::vector<int> marked;
    for (int i = 0; i < n; ++i)
        if (dlg.IsRowMarked(i)) marked.push_back(indexOf(i));
    return marked;
}

CRowCommands::CRowCommands(IRowTable& table, Hooks hooks) : table_(table), hooks_(std::move(hooks)) {}

int CRowCommands::ActiveRow() const
{
    if (hooks_.activeRow) return hooks_.activeRow();
    const int row = grid_ ? grid_->GetActiveRow() : 0;
    return row >= 1 && row <= table_.RowCount() ? row : 0;
}

bool CRowCommands::ActiveCellInView() const
{
    const int row = ActiveRow();
    if (hooks_.activeRow) return row != 0;
    // A nonzero row here came from the grid, so grid_ is not null once the first test passes.
    return row != 0 && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row);
}

bool CRowCommands::SelectedRows(int& first, int& last) const
{
    if (hooks_.selectedRows) return hooks_.selectedRows(first, last);
    // A block column of -1 marks a block of whole rows; a block of cells in some columns does not
    // count.
    if (!grid_ || !grid_->IsBlockSelected() || grid_->GetSelBlockCol() != -1) return false;
    first = std::min(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
    last = std::max(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
    first = std::max(first, 1);
    last = std::min(last, table_.RowCount());
    return first <= last;
}

bool CRowCommands::ActiveRowReachable() const
{
    return hooks_.activeRowMayBeHidden ? ActiveRow() != 0 : ActiveCellInView();
}

bool CRowCommands::RowsToRemove(int& first, int& last) const
{
    return hooks_.pickRows ? hooks_.pickRows(first, last) : SelectedRows(first, last);
}

std::string CRowCommands::Question(int first, int last, const char* verb) const
{
    return hooks_.question ? hooks_.question(first, last, verb) : SelectedRowsQuestion(first, last, verb);
}

bool CRowCommands::CanDelete() const
{
    int a = 0, b = 0;
    return RowsToRemove(a, b);
}

bool CRowCommands::CanErase() const
{
    int a = 0, b = 0;
    return RowsToRemove(a, b) && table_.AnyStored(a, b);
}

void CRowCommands::AbortEdit()
{
    if (hooks_.abortEdit) hooks_.abortEdit();
}

void CRowCommands::Changed(Change c, int first, int last)
{
    if (hooks_.changed) hooks_.changed(c, first, last);
}

void CRowCommands::Deselect()
{
    if (grid_ && !hooks_.keepSelection) grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

void CRowCommands::EndMove()
{
    // The cursor must leave state 1 here, as IsMoving reads that state and not moveFrom_.
    if (cursor_.State() == 1 && grid_) cursor_.SetSheetCursor(0, *grid_);
    moveFrom_ = 0;
}

void CRowCommands::Insert()
{
    EndMove();
    if (!CanInsert()) return;
    AbortEdit();
    const int row = ActiveRow();
    if (table_.InsertRow(row)) Changed(Change::Inserted, row, table_.RowCount());
}

void CRowCommands::Delete()
{
    EndMove();
    int a = 0, b = 0;
    if (!RowsToRemove(a, b)) return;
    // With abortBeforeQuestion the edit is gone even after a No; without it, a No leaves the edit
    // open and only the path that deletes ends it.
    if (hooks_.abortBeforeQuestion) AbortEdit();
    if (!hooks_.deleteWithoutQuestion && table_.AnyStored(a, b) &&
        ShowMessage(Question(a, b, "削除") + hooks_.deleteNote, hooks_.deleteCaption, MsgIcon::Warning, MsgButtons::YesNo) !=
            IDYES) {
        if (!hooks_.declineKeepsSelection && hooks_.deleteDeselects) Deselect();
        return;
    }
    if (!hooks_.abortBeforeQuestion) AbortEdit();
    table_.DeleteRows(a, b);
    Changed(Change::Deleted, a, table_.RowCount());
    if (hooks_.deleteDeselects) Deselect();
}

void CRowCommands::Erase()
{
    if (!hooks_.eraseKeepsMove) EndMove();
    int a = 0, b = 0;
    if (!RowsToRemove(a, b)) return;
    if (hooks_.abortBeforeQuestion) AbortEdit();
    if (!table_.AnyStored(a, b)) return;
    if (hooks_.eraseWithoutQuestion ||
        ShowMessage(Question(a, b, "消去") + hooks_.eraseNote, hooks_.eraseCaption, MsgIcon::Warning, MsgButtons::YesNo) ==
            IDYES) {
        if (!hooks_.abortBeforeQuestion) AbortEdit();
        table_.EraseRows(a, b);
        Changed(Change::Erased, a, b);
    } else {
        // Tells the table of the No first; without declineKeepsSelection the code then goes on to
        // the same deselect as after a Yes.
        table_.EraseDeclined();
        if (hooks_.declineKeepsSelection) return;
    }
    if (eraseDeselects) Deselect();
}

void CRowCommands::Copy()
{
    EndMove();
    if (!CanCopy()) return;
    if (hooks_.copyRefused && hooks_.copyRefused(ActiveRow())) return;
    AbortEdit();
    const int row = ActiveRow();
    const std::string question = hooks_.copyQuestion ? hooks_.copyQuestion(row) : std::string("を複写しますか？");
    if (ShowMessage(question, "複写の確認", hooks_.copyIcon, MsgButtons::YesNo) != IDYES) return;
    // Built only after the Yes, so it does not cover the question; the optional keeps it alive
    // until the return, through the changed hook as well.
    std::optional<WaitCursor> wait;
    if (hooks_.waitCursor) wait.emplace();
    if (table_.CopyRow(row)) Changed(Change::Copied, row, table_.RowCount());
}

void CRowCommands::ToggleMove()
{
    if (IsMoving()) {
        EndMove();
        return;
    }
    if (!CanMove()) return;
    AbortEdit();
    moveFrom_ = ActiveRow();
    cursor_.SetSheetCursor(1, *grid_);
}

bool CRowCommands::Drop(int row)
{
    if (!IsMoving()) return false;
    // EndMove sets moveFrom_ to 0, so the source is saved first.
    const int from = moveFrom_;
    EndMove();
    // Moving row 7 to row 3 reports 3..7. The click counts as taken even when the table refuses
    // the move.
    if (table_.MoveRow(from, row)) Changed(Change::Moved, std::min(from, row), std::max(from, row));
    return true;
}

void CRowCommands::Restore(bool fromButton)
{
    if (!hooks_.restoreKeepsMove) EndMove();
    if (!table_.CanRestore()) return;
    AbortEdit();
    if (hooks_.restoreAll) {
        std::optional<WaitCursor> wait;
        if (hooks_.waitCursor) wait.emplace();
        std::vector<int> all(static_cast<std::size_t>(table_.RemovedCount()));
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        table_.Restore(std::move(all));
        Changed(Change::Restored, 1, table_.RowCount());
        return;
    }
    const QPoint at = hooks_.restoreAt ? hooks_.restoreAt(fromButton) : QPoint();
    const std::optional<std::vector<int>> marked = AskRestoreRows(
        hooks_.dialogParent ? hooks_.dialogParent() : nullptr, table_.RemovedCount(),
        [this](int index, int column) { return table_.RemovedText(index, column); }, hooks_.restoreKind,
        hooks_.restoreColumns, at, hooks_.restoreOldestFirst);
    // Only a cancel stops here; an OK with nothing marked still calls Restore with an empty list
    // and reports a change.
    if (!marked) return;
    table_.Restore(*marked);
    Changed(Change::Restored, 1, table_.RowCount());
}
