// The composite result sheet of a job item ("複合計算", 6040): the grid of up to 550 result rows
// (6430, 11 columns) over CFukugouSekisanTable, its cell editing, double-click aids, row commands
// and the notice band (string 653), on the result sheets' frame. The item pane reaches it through
// IKoumokuSheet and the composite expense sheet through IResultSink.
#pragma once

#include <functional>

#include "estimate/fukugou/FukugouSekisanTable.h"
#include "estimate/sheet/ui/KekkaKoumokuSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/face/ui/SekisanPanes.h"

class CFukugouSekisanSheet : public CKekkaKoumokuSheet, public IResultSink {
    Q_OBJECT
public:
    static constexpr int kSheetId = 6040;
    static constexpr int kGridId = 6430;
    static constexpr int kColumns = 11;

    explicit CFukugouSekisanSheet(QWidget* parent = nullptr);

    // The pane's calls, in its order.
    bool CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName);
    void SetSourceSheets(std::function<const FukugouHiroiRec*()> hiroi, IKeihiHiroiSource* keihi);
    // Keeps the view's block: SetGoukeiRows() applies it as it stands then.
    void SetViewSettings(const GoukeiSetteiRec* rec);
    void SetKoujiKoumoku(const KoujiKouseiRec* rec) { table_.SetKoujiKoumoku(rec); }
    void SetHeader(const KoujiJouhouRec& header) { table_.SetHeader(header); }

    // IResultSink / IKoumokuSheet
    void Rebuild() override;
    void RefreshPricesAndTotal() override;
    void ApplyKurikaeshi() override;
    void SetGoukeiRows() override;
    void SetItem(std::int32_t key) override { SetKoujiKoumoku(koumokuOf && key ? koumokuOf(key) : nullptr); }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    // An item not on screen: its rows recomputed with the job's steps as they stand, and saved.
    void LoadAndTotal(std::int32_t key) override;
    bool Save() override;
    void MarkUnsaved() override { table_.SetChanged(); }
    void SetDisplayMode(int mode) override;
    void SetRounding(int, int, bool) override {}
    int GridBottom() const override;
    void ShrinkBy(int dy) override
    {
        if (dy > 0) FrameShrinkBy(dy);
    }
    int ImportSource(const RenketuSource& source, KoujiDirEntry* directory) override
    {
        return ImportItemsFromFileSet(source.path, directory);
    }
    void SetJobSettings(const SekisanJobSettings& settings) override { table_.SetJobSettings(settings); }
    void BindRecord(const KoujiKouseiRec* rec) override { SetKoujiKoumoku(rec); }
    // The running totals: the composite result's pair.
    bool OwnPair(KoumokuTotals& totals) const override
    {
        totals.v[0] = table_.Totals().running.uri;
        totals.v[1] = table_.Totals().running.gen;
        return true;
    }

    int ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);
    // The running totals to the pane (and the sheet marked changed).
    void ReportTotals();

    // Wiring by the pane: the totals (OnResultTotals), 20012 and 20073, a composite row's edit for
    // the pick-up sheet, the composition record of an item key, where the dialogs open.
    std::function<void(std::int32_t, std::int64_t, std::int64_t)> onTotals;
    std::function<void(const SekisanNotify&)> onNotify;
    std::function<void(const SekisanKekkaRec&)> syncToHiroi;
    std::function<KoujiKouseiRec*(std::int32_t)> koumokuOf;

    CFukugouSekisanTable& Table() { return table_; }
    void WriteGridRow(int row);
    void FillGrid(bool scrollTop) override;
    void FillGrid() { FillGrid(false); }

private:
    void SetUpGrid();
    void Notify(int code, int value);
    void NotifyEditState(int state) override { Notify(EstimateIds::kNotifyEditState, state); }
    // An open cell edit abandoned, and the pane told the edit ended.
    void AbortInput() override;
    int ActiveRowInView() const { return CKekkaSheetFrame::ActiveRowInView(kFukugouKekkaRows); }
    bool SelectedRows(int& a, int& b) const { return CKekkaSheetFrame::SelectedRows(kFukugouKekkaRows, a, b); }
    void AfterRowEdit(int row, bool composite);
    bool NoticeOn() const override { return table_.Notice(); }

    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);

    // The row commands: a blank row only above used ones, a note where a total could go, the
    // move only from a used row, and 端数調整行, the repaint and help keep a pending move.
    int RowCount() const override { return kFukugouKekkaRows; }
    bool RowUsed(int row) const override { return table_.IsUsed(row); }
    bool HasEmptyRowBelow(int row) const override { return table_.HasEmptyRowBelow(row); }
    bool CanRestoreRows() const override { return table_.CanRestore(); }
    bool CanInsertBlankAt(int row) const override { return table_.CanInsertBlank(row); }
    bool CanInsertNoteAt(int row) const override { return CanInsertTotalAt(row); }
    bool MoveNeedsUsedRow() const override { return true; }
    bool CommandEndsMove(int id) const override;
    bool SheetCommandState(int id, bool& enabled) const override;
    void RunSheetCommand(int id) override;

    void InsertBlankRow(int row) override;
    // A delete or erase that went ahead drops the selection.
    void RemoveRows(int a, int b, bool erase) override;
    bool MoveRowTo(int from, int to) override;
    void RestoreRows() override;
    void InsertTotal(int subKind) override;
    void InsertNebiki(bool fromButton) override;
    void InsertChuushaku() override;
    void EditHasuuChousei() override;

    CFukugouSekisanTable table_;
    const GoukeiSetteiRec* viewGoukei_ = nullptr;
};
