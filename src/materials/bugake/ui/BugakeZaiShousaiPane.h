// The material detail pane "材料詳細": the materials of one middle category in a grid of 500 rows
// and 29 columns, with the row commands, the transfer area, the price rules, batch input, the
// input aids of double and right clicks and the line-symbol column. The rows live in a
// CShousaiRows; the pane draws them and drives them. The work area's view creates the pane
// once (constructor, then Create), shows it with a middle category and routes menu 139's
// commands to it through OnCommand while it is shown.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <map>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "common/ui/RowCommands.h"
#include "materials/bugake/ColumnWidthFile.h"
#include "materials/bugake/ShousaiRows.h"

class CPaneButton;
class CSpreadSheet;
class QPainter;

class CBugakeZaiShousaiPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaneId = 3004;
    static constexpr int kGridId = 3007;
    static constexpr int kMenuId = 139;
    // Refresh timers.
    static constexpr int kTimerCellWrite = 10015;
    static constexpr int kTimerAllRows = 10021;
    static constexpr int kTimerCosts = 10022;
    static constexpr int kTimerPrices = 10023;

    explicit CBugakeZaiShousaiPane(QWidget* parent = nullptr);
    // Writes the column widths.
    ~CBugakeZaiShousaiPane() override;

    // Builds the pane in `area` of `parent` (98 % × 96 % of it, centred), hidden. 1 when the
    // grid was made.
    int Create(const QRect& area, QWidget* parent, int controlId = kPaneId);
    // Table kind 0-4 and division; a kind of 5 or above is ignored.
    void SetMaterialTable(int kind, int division);
    // show 1: shows the pane, loading `middle` when given; show 0: saves and hides. Rows not yet
    // stored are saved first; when that fails they stay (shown instead of `middle`) and the
    // answer is false.
    bool ShowPane(int show, const ZairyouChuubunruiRec* middle);
    // False when not all rows were stored (said so; they stay changed for the next save).
    bool SaveRows();
    void SetActive(int active);
    int GetSelectedFirstRow() const;
    int GetSelectedLastRow() const;
    const std::vector<ZairyouShousaiRec>& GetRows() const { return rows_.Rows(); }

    // Commands of menu 139 and the pane's buttons: true when handled.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    static std::vector<MenuEntry> MenuSpec();

    // Grid <-> row table.
    void ShowRow(int row, const ZairyouShousaiRec& rec);
    int ReadRowFromGrid(int row, ZairyouShousaiRec& rec) const;
    int ReadCellValue(int col, int row, std::int64_t& target) const;
    void WriteCellValue(int col, int row, std::int64_t value);
    void RefreshAllRows();
    void RefreshRankColumns(int which);
    void StartRefreshTimer() { StartTimer(kTimerAllRows); }
    void StartCellWriteTimer(int col, int row, const QString& text);
    void LoadSymbols();
    void EnableEditButtons(int enable);

    // Grid events.
    void OnEditMode(int col, int row, int mode, bool changed);
    // In move mode a click moves the row there.
    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnRightClick(int kind, int col, int row, int x, int y);
    void OnDrawItem(int col, int row, QPainter* painter, const QRect& rect, int flag);
    void OnColWidthChange(int c1, int c2);
    // Notification 20122 of the CSV import wizard.
    void OnCsvRecords(const CsvZairyouRec* records, int count);

    CSpreadSheet* Grid() const { return grid_; }
    const CShousaiRows& Rows() const { return rows_; }
    CShousaiRows& Rows() { return rows_; }
    CPaneButton* Button(int id) const;
    bool IsMoving() const { return commands_.IsMoving(); }
    bool IsActive() const { return active_; }
    int PendingTimer() const { return pendingTimer_; }
    // Whether a refresh timer (or the calculator's wait before one) has yet to fire.
    bool TimersActive() const;
    QRect NameBox() const { return box_; }
    const std::vector<ColumnWidthRec>& ColumnWidths() const { return widths_; }

signals:
    // Notification 20010: go to level 1 (major categories) or 2 (middle categories).
    void levelRequested(int level, int zero);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void SetUpGrid();
    void ShowEmptyRow(int row);
    void ShowKubun(int row, std::uint8_t kubun);
    void StartTimer(int id);
    void OnTimer(int id);
    int ActiveRow() const { return commands_.ActiveRow(); }
    bool WholeRowsSelected(int& first, int& last) const { return commands_.SelectedRows(first, last); }
    void EndMove() { commands_.EndMove(); }
    CRowCommands::Hooks CommandHooks();
    void OnRowsChanged(CRowCommands::Change change, int first, int last);
    QPoint BelowButton(int id) const;
    QPoint BelowMenuTitle(const QString& title) const;

    void OnStoreTransfer();
    void OnTakeTransfer();
    void OnCancelTransfer();
    void RunPercent(bool costs, const QPoint& at);
    void OnGenkaKaraTanka();
    void OnTankaKaraGenka();
    void OnTeikaKaraTanka();
    void OnUndoCosts();
    void OnUndoPrices();
    void OnIkkatsuNyuuryoku(int id);
    void OnCsvImport();

    void RunUnitPicker(int row);
    void RunCalculatorFor(int col, int row);
    void RunKubunPicker(int col, int row);
    void RunSymbolDialog(int row);

    // The material rows as the row commands see them.
    class RowTable final : public IRowTable {
    public:
        explicit RowTable(CShousaiRows& rows) : rows_(rows) {}
        int RowCount() const override { return kShousaiRows; }
        bool Holds(int row) const override { return rows_.Holds(row); }
        bool AnyStored(int first, int last) const override { return rows_.AnyFilled(first, last); }
        bool CanInsertRow(int row) const override { return rows_.CanInsertRow(row); }
        bool InsertRow(int row) override { return rows_.InsertRow(row) != 0; }
        bool CanCopyRow(int row) const override { return rows_.CanCopyRow(row); }
        bool CopyRow(int row) override { return rows_.CopyRow(row) != 0; }
        bool MoveRow(int from, int to) override { return rows_.MoveRow(from, to); }
        void EraseRows(int first, int last) override;
        void DeleteRows(int first, int last) override { rows_.DeleteRows(first, last); }
        bool CanRestore() const override { return !rows_.Removed().empty(); }
        int RemovedCount() const override { return static_cast<int>(rows_.Removed().size()); }
        QString RemovedText(int index, int column) const override;
        void Restore(std::vector<int> indices) override { rows_.Restore(std::move(indices)); }
        void EraseDeclined() override { rows_.ClearUndo(); }
        // The rows the last erase emptied.
        std::vector<int> erased;

    private:
        CShousaiRows& rows_;
    };

    CShousaiRows rows_;
    RowTable table_{rows_};
    CRowCommands commands_{table_};
    CSpreadSheet* grid_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    bool active_ = true;
    bool created_ = false;
    int frame_ = 3;
    int caption_ = 18;
    QRect box_;
    std::vector<ColumnWidthRec> widths_;
    std::map<int, QTimer*> timers_;
    int pendingTimer_ = 0;
    // The calculator's result waiting for timer 10015.
    int writeCol_ = 0, writeRow_ = 0;
    QString writeText_;
    bool cellWriteQueued_ = false;
    // A double-click that opens a picker instead of an edit.
    int dblCol_ = 0, dblRow_ = 0;
};
