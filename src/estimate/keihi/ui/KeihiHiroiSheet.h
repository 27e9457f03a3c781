// An expense sheet: the grid of the 50 expense rows above two lists of one expense master (its rate
// rows on the left, its fixed-amount rows on the right). A click in a list takes the master row
// into the sheet; a name typed into an empty row makes a typed row whose attribute and rate base
// are chosen in pickers. The rows and their rules live in CKeihiHiroiTable; this window draws
// them and runs the commands. The four sheets differ only by their member entry.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ui/RowCommands.h"
#include "estimate/keihi/KeihiHiroiTable.h"
#include "estimate/face/ui/KoumokuSheet.h"
#include "estimate/face/ui/SekisanPanes.h"

class CKeihiListWnd;
class CSpreadSheet;
struct KoujiJouhouRec;

class CKeihiHiroiSheet : public QWidget, public IKoumokuSheet {
    Q_OBJECT
public:
    explicit CKeihiHiroiSheet(KeihiMember member, QWidget* parent = nullptr);
    ~CKeihiHiroiSheet() override;

    // Creates the window, hidden, at `rect` in `parent` with the control id; `header` is the open
    // job's header (its file name and side name the files), kept by pointer for the sheet's life.
    // False when the grid cannot be made ("経費拾い出しスプレッドシートが作成できません。").
    bool CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec* header);

    const KeihiSheetMember& Member() const { return table_.Member(); }
    CKeihiHiroiTable& Table() { return table_; }
    const CKeihiHiroiTable& Table() const { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    CKeihiListWnd* List(int i) const { return lists_[static_cast<std::size_t>(i)]; }

    // The labour-rated sheet's change reports rebuild the item's result sheet.
    void SetResultSink(IResultSink* sink) { sink_ = sink; }
    const IKeihiHiroiSource* Source() const { return &table_; }
    const KeihiHiroiRec* GetKeihiRows() const { return table_.GetKeihiRows(); }

    // IKoumokuSheet.
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    bool Save() override;
    void MarkUnsaved() override { table_.SetChanged(true); }
    void SetDisplayMode(int) override {}
    void SetRounding(int, int, bool) override {}
    bool CheckOpen() override;
    bool HandleCommand(int id) override;
    int GridBottom() const override;
    bool IsCommandEnabled(int id) const;

    // Link import: the live items of another job's file of this sheet's kind (path without
    // extension) go into the open job's file under the same keys. `directory`: 1000 entries.
    using IKoumokuSheet::ImportFromFileSet;
    int ImportSource(const RenketuSource& source, KoujiDirEntry* directory) override
    {
        return ImportFromFileSet(source.path, directory);
    }
    bool CommandEnabled(int id, bool& enabled) const override
    {
        enabled = IsCommandEnabled(id);
        return true;
    }
    int ImportFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);

    // The summary sheet: the job's rows in .SKH.
    void LoadSummary();
    bool SaveSummary();
    bool GetRow(int n, KeihiHiroiRec& out) const { return table_.GetRow(n, out); }

    void ApplyEnterAction() override;
    // The composite and unit sheets shrink with the reduced screen; only the unit one grows back.
    void ShrinkBy(int pixels) override;
    void RestoreSize() override;
    bool IsMoving() const { return rows_->IsMoving(); }
    // A master row clicked in one of the lists.
    void OnListPick(const KeihiRec& rec);

signals:
    // 0 when a permitted cell edit starts, 1 when it ends.
    void editStateChanged(int state);
    // The rows changed (the summary sheet's 20051; the item sheets' change report).
    void rowsChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayOut();
    int GridHeightFor(int height) const;
    QRect ListRectFor(int list, int width, int height) const;
    void PlaceList(int list, const QRect& rect);
    void SetUpGrid();
    void ApplyColumnWidths();
    void ShowRow(int r);
    void ShowRows();
    void Report();
    void EndMove();
    void CommitEdit();
    void BreakEdit();
    void EndEditState();
    std::string FileName() const;
    int FolderKind() const;

    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void OnClick(int col, int row);
    void ChooseAttribute(int row);
    void ChooseBase(int row);
    void OpenCalculator(int col, int row);

    void InsertRow();
    void RemoveRows(bool erase);
    void SortRows();
    void ToggleMove();
    void RowsChanged(CRowCommands::Change change);

    class RowTable;

    CKeihiHiroiTable table_;
    const KoujiJouhouRec* header_ = nullptr;
    IResultSink* sink_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
    std::array<CKeihiListWnd*, 2> lists_{};
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rows_;
    int shrunk_ = 0;  // pixels taken off by the reduced screen
    bool editing_ = false;
    int calcCol_ = 0, calcRow_ = 0;
};

// Sets a grid's movement of the active cell after Enter to the global option's value.
void MoveActiveCellByOption(CSpreadSheet& grid);
