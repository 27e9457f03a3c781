// The row commands of a grid pane whose rows are slots of a table: the active row and the
// whole-row selection, insert, delete, erase, copy, move (with the grid's move cursor) and
// restore (through the restore dialog), with their questions. The pane keeps its columns and
// says through the hooks how it shows what changed.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/MessageService.h"
#include "common/RowQuestion.h"
#include "common/ui/SheetCursor.h"

class CSpreadSheet;
class QWidget;

// The slot table behind the grid, as the row commands see it. Rows are 1-based.
class IRowTable {
public:
    virtual ~IRowTable() = default;
    virtual int RowCount() const = 0;
    virtual bool Holds(int row) const = 0;
    virtual bool AnyStored(int first, int last) const = 0;
    virtual bool CanInsertRow(int row) const = 0;
    virtual bool InsertRow(int row) = 0;
    virtual bool CanCopyRow(int row) const = 0;
    // Whether anything changed (rows may move down even when the copy is not written).
    virtual bool CopyRow(int row) = 0;
    virtual bool MoveRow(int from, int to) = 0;
    virtual void EraseRows(int first, int last) = 0;
    virtual void DeleteRows(int first, int last) = 0;
    virtual bool CanRestore() const = 0;
    // The removed rows, oldest first, and the dialog's text of each (column 0 or 1).
    virtual int RemovedCount() const = 0;
    virtual QString RemovedText(int index, int column) const = 0;
    // Indices into the removed rows.
    virtual void Restore(std::vector<int> indices) = 0;
    // The user said no to erasing.
    virtual void EraseDeclined() {}
};

// The rows of the grid's block (any columns) or, without one, the active row `activeRow` (0 for
// none), cut to 1..rowCount; false when nothing is left or there is no active row.
bool BlockOrActiveRows(const CSpreadSheet& grid, int activeRow, int rowCount, int& first, int& last);

// The restore dialog over `count` removed rows (oldest first), listed newest first, at `at`
// (screen pixels, none when null): one text column captioned by `kind` (see CFukkatsuDlg) or,
// with `columns` 2, two. `text` gives column 0 or 1 of a removed row. The marked rows as indices
// into the removed rows; nothing when cancelled. `oldestFirst` lists them in the order removed.
std::optional<std::vector<int>> AskRestoreRows(QWidget* parent, int count,
                                               const std::function<QString(int index, int column)>& text, int kind,
                                               int columns, const QPoint& at, bool oldestFirst = false);

class CRowCommands {
public:
    // What changed, for the pane to show.
    enum class Change { Inserted, Deleted, Erased, Copied, Moved, Restored };
    struct Hooks {
        // Ends an open cell edit without keeping it (with the input-mode message).
        std::function<void()> abortEdit;
        // The table changed rows first..last (all rows: 1..RowCount).
        std::function<void(Change, int first, int last)> changed;
        std::string deleteCaption;
        std::string eraseCaption;
        // Added after the delete and erase questions ("\n削除を実行すると、…"); none by default.
        std::string deleteNote;
        std::string eraseNote;
        // The copy question for a row (its names, then "を複写しますか？").
        std::function<std::string(int row)> copyQuestion;
        // The restore dialog: the caption kind, the text columns, where it opens.
        int restoreKind = -1;
        int restoreColumns = 1;
        std::function<QPoint(bool fromButton)> restoreAt;
        std::function<QWidget*()> dialogParent;
        // The table puts back everything it kept at once, without the restore dialog.
        bool restoreAll = false;
        // The text of the delete/erase question (empty: SelectedRowsQuestion).
        std::function<std::string(int first, int last, const char* verb)> question;
        // The rows delete and erase act on, when the pane picks them itself (empty: a block of
        // whole rows).
        std::function<bool(int& first, int& last)> pickRows;
        // A "no" to the delete or erase question leaves the selection as it was.
        bool declineKeepsSelection = false;
        // Delete and erase never drop the selection.
        bool keepSelection = false;
        // Erase goes ahead without a question.
        bool eraseWithoutQuestion = false;
        // Move and copy start from the active row even when it is scrolled out of view.
        bool activeRowMayBeHidden = false;
        // Erase leaves a pending move as it is.
        bool eraseKeepsMove = false;
        // The active row as the pane reckons it, 0 for none (empty: the grid's, in the table and in view).
        std::function<int()> activeRow;
        // The whole-row block as the pane reckons it (empty: the grid's, cut to the table).
        std::function<bool(int& first, int& last)> selectedRows;
        // Delete and erase end an open cell edit before they ask rather than after a Yes.
        bool abortBeforeQuestion = false;
        // Whether a delete drops the selection afterwards (and after a No).
        bool deleteDeselects = true;
        // Restore leaves a pending move as it is.
        bool restoreKeepsMove = false;
        // Stops a copy of the row before it starts, the pane having told the user why (empty: none).
        std::function<bool(int row)> copyRefused;
        // Copy and a restore of everything show the wait cursor while they work.
        bool waitCursor = true;
        // The restore dialog lists the removed rows oldest first.
        bool restoreOldestFirst = false;
        // Delete goes ahead without a question.
        bool deleteWithoutQuestion = false;
        // The copy question's icon.
        MsgIcon copyIcon = MsgIcon::Warning;
    };

    explicit CRowCommands(IRowTable& table) : table_(table) {}
    CRowCommands(IRowTable& table, Hooks hooks);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void SetGrid(CSpreadSheet* grid) { grid_ = grid; }

    // The active row within the table, else 0; whether the active cell (column 1 at the least)
    // is in view.
    int ActiveRow() const;
    bool ActiveCellInView() const;
    // A block of whole rows, cut to the table.
    bool SelectedRows(int& first, int& last) const;

    bool CanInsert() const { return ActiveCellInView() && table_.CanInsertRow(ActiveRow()); }
    bool CanDelete() const;
    bool CanErase() const;
    bool CanCopy() const { return ActiveRowReachable() && table_.CanCopyRow(ActiveRow()); }
    bool CanMove() const { return ActiveRowReachable() && table_.Holds(ActiveRow()); }
    bool CanRestore() const { return table_.CanRestore(); }

    void Insert();
    // Asks first when a selected row is stored; the selection is dropped in any case.
    void Delete();
    // Asks first; the selection is dropped afterwards when eraseDeselects.
    void Erase();
    void Copy();
    // Move mode on (from the active row) or, when on, off.
    void ToggleMove();
    // A click on a row in move mode moves the row there; true when the click was taken.
    bool Drop(int row);
    void EndMove();
    bool IsMoving() const { return cursor_.State() == 1; }
    // The row a pending move takes, else 0.
    int MoveSource() const { return moveFrom_; }
    void Restore(bool fromButton);

    // Whether erasing drops the selection afterwards.
    bool eraseDeselects = true;

private:
    // The active row as move and copy may take it (in view unless activeRowMayBeHidden).
    bool ActiveRowReachable() const;
    // The rows delete and erase act on.
    bool RowsToRemove(int& first, int& last) const;
    std::string Question(int first, int last, const char* verb) const;
    void AbortEdit();
    void Changed(Change c, int first, int last);
    void Deselect();

    IRowTable& table_;
    Hooks hooks_;
    CSpreadSheet* grid_ = nullptr;
    CSheetCursor cursor_;
    int moveFrom_ = 0;
};
