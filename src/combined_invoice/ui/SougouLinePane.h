// What the two line panes of the combined invoice share: the framed window with its caption, one
// row of buttons above a nine-column grid of money lines, the 請求合計 and 実行合計 boxes below
// it, the active line and the selected rows, and the short timer that redraws the lines after an
// edit. The invoice-lines pane and the combined summary pane fill in the lines and the commands.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combined_invoice/ui/SougouIds.h"
#include "common/ui/RowCommands.h"

class CPaneButton;
class CSpreadSheet;
class QTimer;

// One button of a pane's row: its caption, command, red caption, width and the gap before it.
struct SougouButtonSpec {
    const char* caption;
    int id;
    bool red;
    int width;
    int gapBefore;
};

// A table of lines (LineTable) as the row commands see it: insert pushes down, delete and clear
// keep the rows, and restore puts back all that the last of them kept. Lines are neither copied
// nor moved.
template <class Table>
class SougouLineRows : public IRowTable {
public:
    explicit SougouLineRows(Table& t) : t_(t) {}
    int RowCount() const override { return Table::kRows; }
    bool Holds(int row) const override { return Table::InRange(row) && !t_.IsEmpty(row); }
    bool AnyStored(int first, int last) const override { return t_.AnyUsed(first, last); }
    bool CanInsertRow(int row) const override { return Table::InRange(row); }
    bool InsertRow(int row) override { return t_.PushDown(row); }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int, int) override { return false; }
    void EraseRows(int first, int last) override { t_.EraseRows(first, last); }
    void DeleteRows(int first, int last) override { t_.DeleteRows(first, last); }
    bool CanRestore() const override { return t_.CanRestore(); }
    int RemovedCount() const override { return t_.CanRestore() ? 1 : 0; }
    QString RemovedText(int, int) const override { return {}; }
    void Restore(std::vector<int>) override { t_.Restore(); }

private:
    Table& t_;
};

// The nine cells of a line as the grid shows them.
struct SougouLineCells {
    QColor color;
    bool centred = false;
    QString text[9];
};

class CSougouLinePane : public QWidget {
    Q_OBJECT
public:
    CSpreadSheet* Grid() const { return grid_; }
    CPaneButton* Button(int id) const;
    void SetActive(bool active);
    // Box 0 請求合計, 1 実行合計: pane pixels and the text shown.
    QRect TotalBox(int which) const;
    QString TotalText(int which) const;
    bool RedrawPending() const;
    // The option's move of the active cell after Enter, on the grid.
    void ApplyCursorMovement();
    // The commands of the pane's buttons and menu; false for the view's.
    virtual bool HandleCommand(int id) = 0;
    // Whether `id` is one of them, with its state.
    virtual bool CommandState(int id, bool& enabled) const = 0;

protected:
    // `boxWidth` the total boxes' width, `narrowBoxWidth` below a 640-pixel client area.
    CSougouLinePane(QWidget* parent, int paneId, const QString& caption, const std::vector<SougouButtonSpec>& buttons,
                    int boxWidth, int narrowBoxWidth);

    // The grid of `rows` lines and the nine columns (the remark column takes `remarkBytes`); false
    // when it cannot be made.
    bool CreateGrid(int gridId, int rows, int remarkBytes);
    void ShowCells(int row, const SougouLineCells& cells);
    void SetTotals(std::int64_t sale, std::int64_t cost);
    // The current line when a cell of it is active and visible; 0 otherwise.
    int ActiveRowInView() const;
    // The whole rows selected (all columns), limited to 1 … rows.
    bool SelectedRows(int& first, int& last) const;
    // The buttons that an open cell edit disables.
    void SetEditButtons(const std::vector<int>& ids) { editButtons_ = ids; }
    void EnableEditButtons(bool enabled);
    // Redraws every line 50 ms later (timer 10013).
    void StartRedrawTimer();
    virtual void RedrawNow() = 0;
    // Ends a cell edit in progress with "現在の入力を打ち切ります。" before a line command.
    void AbortEdit();
    // The screen point below a button (or below the menu bar's entry when the command came from it).
    QPoint CommandPos(int menuEntry) const;

    // The commands both panes give their table of lines `t` (空白を挿入, 行を削除, 行を消去, 復活,
    // 注釈行, 表示修復, back to the composition, help): whether `id` is one of them, with its state.
    template <class Table>
    bool LineCommandState(int id, const Table& t, bool& enabled) const
    {
        using namespace SougouIds;
        int a = 0, b = 0;
        const int row = ActiveRowInView();
        switch (id) {
        case kInsert: enabled = row != 0; return true;
        case kDelete: enabled = SelectedRows(a, b); return true;
        case kMenuErase: enabled = SelectedRows(a, b) && t.AnyUsed(a, b); return true;
        case kRestore:
        case kMenuRestore: enabled = t.CanRestore(); return true;
        case kChuushaku: enabled = row && ChuushakuOffered() && t.EmptyBelow(row) != 0; return true;
        case kToKousei:
        case kRepaint:
        case kHelpGuide:
        case kHelpSougou: enabled = true; return true;
        default: return false;
        }
    }
    // What every command of the pane does first: false when `id` is none of the pane's, else true
    // with `run` set when it is enabled. A command on the lines ends a cell edit, and any command
    // but the restore (and a repaint) ends what the last deletion or clearing kept for it.
    template <class Table>
    bool BeginCommand(int id, Table& t, bool& run)
    {
        using namespace SougouIds;
        bool enabled = false;
        run = false;
        if (!CommandState(id, enabled)) return false;
        if (!enabled || !grid_) return true;
        run = true;
        const bool onLines = id != kRepaint && id != kHelpGuide && id != kHelpSougou && id != kToKousei &&
                             id != kToSeikyuu && id != kToSoukatsu;
        if (onLines) AbortEdit();
        if (id != kRestore && id != kMenuRestore && id != kRepaint) t.ClearRestore();
        return true;
    }
    // Runs 空白を挿入, 行を削除, 行を消去, 復活 or 表示修復 on `t` (the row commands through
    // CRowCommands); `changed` follows a change (its argument: the totals need recomputing). False
    // for any other command.
    template <class Table>
    bool RunLineCommand(int id, Table& t, const std::function<void(bool recalc)>& changed)
    {
        using namespace SougouIds;
        if (id == kRepaint) {
            Repaint();
            return true;
        }
        if (id != kInsert && id != kDelete && id != kMenuErase && id != kRestore && id != kMenuRestore) return false;
        SougouLineRows<Table> rows(t);
        CRowCommands commands(rows, RowCommandHooks(changed));
        commands.SetGrid(grid_);
        switch (id) {
        case kInsert: commands.Insert(); break;
        case kDelete: commands.Delete(); break;
        case kMenuErase: commands.Erase(); break;
        default: commands.Restore(false); break;
        }
        return true;
    }

    // The nine cells of line `row` (1 … rows) as the grid shows them.
    virtual SougouLineCells CellsOf(int row) const = 0;
    // Shows every line again: `toTop` scrolls back to the first line, else the active cell stays.
    void RedrawAllLines(bool toTop);
    // Shows the pane with its grid focused, or hides both.
    void ShowPane(bool on);
    // The note typed in the 注釈 dialog, cut to the 47 bytes a line's name holds; false when none
    // was given.
    bool AskNote(std::string& note);
    // A money cell: whole yen.
    static QString Money(std::int64_t v);
    // A typed text as CP932 bytes, cut to `bytes`.
    static std::string Sjis(const QString& text, int bytes);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    CSpreadSheet* grid_ = nullptr;
    int rows_ = 0;

private:
    void Layout();
    // 注釈行 is offered in the name column while the input aid is on.
    bool ChuushakuOffered() const;
    void Repaint();
    // The questions of both panes; an insertion needs no new totals, every other change does.
    static CRowCommands::Hooks RowCommandHooks(const std::function<void(bool recalc)>& changed);

    std::vector<SougouButtonSpec> specs_;
    std::vector<CPaneButton*> buttons_;
    std::vector<int> editButtons_;
    QTimer* redraw_ = nullptr;
    QString caption_;
    bool active_ = true;
    int boxWidth_, narrowBoxWidth_;
    std::int64_t sale_ = 0, cost_ = 0;
};

// Money as the grid and the boxes show it: whole yen, grouped.
QString SougouYenText(std::int64_t amount);
