// What the take-off and pick-up sheets of every method share, whatever rows they hold: the grid at
// the top and, for the sheets with browse lists, the strip and the three lists below it; the
// reduced screen, which cuts off the part below the grid rather than squeezing the grid; keys
// passed on to the grid; the row commands over the sheet's table (CRowCommands, with the grid's
// move cursor); the abandoned cell edit and the edit state the pane hears; the active and
// selected rows the commands read.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "common/ui/RowCommands.h"

class CSpreadSheet;
class QPainter;

class CHiroiSheetFrame : public QWidget {
public:
    std::function<void(int state)> editState;  // 20012: 0 an edit started, 1 it ended

    CSpreadSheet* Grid() const { return grid_; }
    bool MovePending() const { return rows_ && rows_->IsMoving(); }

protected:
    explicit CHiroiSheetFrame(QWidget* parent);
    ~CHiroiSheetFrame() override;

    // The row commands over `table`, a take-off or pick-up table: the delete and erase
    // questions, the active and selected rows as this frame reads them, a restore that puts back
    // everything the last delete or erase took (a pending move stays), no wait cursor, and every
    // row shown again after a change; `hooks` brings the sheet's own settings.
    // `lastRowMoves`: the row in the last slot may be moved too.
    template <class TableT>
    void SetUpRows(TableT& table, bool lastRowMoves, CRowCommands::Hooks hooks);
    // Makes the grid (the row commands work on it).
    void MakeGrid();
    // Shows every row again after a row command changed the table.
    virtual void RowsChanged() = 0;

    // Places the children for the window's height before the reduced screen cut it.
    virtual void Layout() = 0;
    // The part of the window below the grid, in pixels.
    int FrameGridBottom() const;
    void FrameShrinkBy(int dy);
    void FrameRestoreSize();
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void SendEditState(int state);
    // The grid's edit mode changed: a start (mode 1) is refused where the cell is not `editable`,
    // else the pane hears it. True at the end of an edit this sheet let start, for the sheet to
    // read the cell before the pane hears the end.
    bool EditEnded(int mode, bool editable);
    // The calculator at a cell: its value when that is a number other than the cell's.
    std::optional<std::int64_t> AskCalculatorValue(int col, int row);
    void EndMove();
    // An open cell edit abandoned (with the input-mode message), and the edit state sent.
    void AbortEdit();
    // The active row within 1 … maxRow, else 0; whether its cell is on screen.
    int ActiveRow(int maxRow) const;
    bool ActiveInView(int maxRow) const;
    bool SelectedRows(int maxRow, int& a, int& b) const;

    // The grid over the top 60 % of the uncut height, a strip of `stripHeight` below it
    // (stripRect_) and the three browse lists side by side under the strip. The grid's bottom.
    int LayoutGridStripLists(int stripHeight, QWidget* first, QWidget* second, QWidget* third);
    // The window's face and the sunken frames of the shown `framed` widgets.
    void PaintFrames(QPainter& p, std::initializer_list<QWidget*> framed);
    // A caption `gap` pixels left of a control of the strip.
    void DrawCaption(QPainter& p, const QWidget* control, const QString& text, int gap);

    CSpreadSheet* grid_ = nullptr;
    std::unique_ptr<IRowTable> rowTable_;
    std::unique_ptr<CRowCommands> rows_;
    bool editing_ = false;
    bool created_ = false;
    bool gridMade_ = false;
    unsigned char displayMode_ = 0;
    QRect createdRect_;
    int shrunk_ = 0;  // pixels the reduced screen cut off the bottom
    QRect stripRect_;
};

// A take-off or pick-up table as the row commands see it. A row is stored when its slot holds a
// record; a restore puts back what the table kept of the last delete or erase. It remembers
// whether the last change took effect, for the sheet to show the rows again only then.
template <class TableT>
class CHiroiRowTable final : public IRowTable {
public:
    CHiroiRowTable(TableT& table, bool lastRowMoves, std::function<bool()> activeInView)
        : table_(table), lastRowMoves_(lastRowMoves), activeInView_(std::move(activeInView))
    {
    }
    int RowCount() const override { return TableT::kRows; }
    bool Holds(int row) const override { return table_.IsUsed(row) && (lastRowMoves_ || row < TableT::kRows); }
    bool AnyStored(int first, int last) const override { return table_.AnyUsed(first, last); }
    // A row is inserted only at an active cell on screen.
    bool CanInsertRow(int row) const override { return activeInView_() && table_.CanInsert(row); }
    bool InsertRow(int row) override { return Took(table_.InsertBlank(row)); }
    bool CanCopyRow(int row) const override { return table_.CanCopy(row); }
    bool CopyRow(int row) override { return Took(table_.Copy(row)); }
    bool MoveRow(int from, int to) override { return Took(TableT::InRange(to) && table_.Move(from, to)); }
    void EraseRows(int first, int last) override { Took(table_.EraseRows(first, last)); }
    void DeleteRows(int first, int last) override { Took(table_.DeleteRows(first, last)); }
    bool CanRestore() const override { return table_.UndoCount() > 0; }
    int RemovedCount() const override { return table_.UndoCount(); }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override { Took(table_.Restore()); }
    // Whether the last change took effect.
    bool TookEffect() const { return took_; }

private:
    bool Took(bool changed)
    {
        took_ = changed;
        return changed;
    }
    TableT& table_;
    bool lastRowMoves_;
    std::function<bool()> activeInView_;
    bool took_ = false;
};

template <class TableT>
void CHiroiSheetFrame::SetUpRows(TableT& table, bool lastRowMoves, CRowCommands::Hooks hooks)
{
    constexpr int kRows = TableT::kRows;
    auto rowTable = std::make_unique<CHiroiRowTable<TableT>>(table, lastRowMoves, [this] { return ActiveInView(kRows); });
    const CHiroiRowTable<TableT>* took = rowTable.get();
    hooks.abortEdit = [this] { AbortEdit(); };
    hooks.changed = [this, took](CRowCommands::Change, int, int) {
        if (took->TookEffect()) RowsChanged();
    };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    hooks.restoreAll = true;
    hooks.restoreKeepsMove = true;
    hooks.waitCursor = false;
    hooks.selectedRows = [this](int& a, int& b) { return SelectedRows(kRows, a, b); };
    if (!hooks.activeRow) hooks.activeRow = [this] { return ActiveRow(kRows); };
    rowTable_ = std::move(rowTable);
    rows_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    rows_->SetGrid(grid_);
}
