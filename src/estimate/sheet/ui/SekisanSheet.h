// The result sheet of a job item, for the calculation method its adapter names (SekisanMethod; the
// labour-rated one is 6007 with grid 6408): the grid of result rows over CSekisanTable in the
// adapter's columns, its cell editing, double-click aids, row commands, settings switches and the warning strip.
// The job item pane reaches it through IKoumokuSheet; the take-off and expense sheets through
// IResultSink.
#pragma once

#include <functional>
#include <string>

#include "estimate/sheet/SekisanTable.h"
#include "estimate/sheet/ui/KekkaKoumokuSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/face/ui/SekisanPanes.h"

class CSekisanSheet : public CKekkaKoumokuSheet, public IResultSink {
    Q_OBJECT
public:
    explicit CSekisanSheet(const SekisanMethod& method, QWidget* parent = nullptr);
    const SekisanMethod& Method() const { return table_.Method(); }
    ~CSekisanSheet() override;

    // The pane's calls, in its order.
    int CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec& header);
    void SetSourceSheets(IHiroiSource* hiroi, IKeihiHiroiSource* keihi);
    void SetViewLink(const std::string& shikyuuRemark) { table_.SetViewLink(shikyuuRemark); }
    // Keeps the view's copy too: SetGoukeiRows() applies it as it stands then.
    void SetViewSettings(const GoukeiSetteiRec* rec)
    {
        table_.SetViewSettings(rec);
        if (rec) viewGoukei_ = rec;
    }
    void SetKoujiKoumoku(KoujiKouseiRec* rec) { table_.SetKoujiKoumoku(rec); }
    void SetSuuryouRounding(std::uint8_t v) { table_.SetSuuryouRounding(v); }
    void SetTankaRounding(std::uint8_t v) { table_.SetTankaRounding(v); }
    void Rebuild() override;
    void Recalc() override;
    // Totals an item that is not on screen; false when it could not be saved.
    bool LoadAndTotal(std::int32_t key, SekisanReport* out);
    void LoadAndTotal(std::int32_t key) override { LoadAndTotal(key, nullptr); }
    void SetRoumuSettings(const unsigned char block[kBugakeRoumuBlockSize]);
    bool HasRoumuRow() const { return table_.HasRoumuRow(); }
    void SetGoukeiRows(const GoukeiSetteiRec& rec);
    void SetGoukeiRows() override
    {
        if (viewGoukei_) SetGoukeiRows(*viewGoukei_);
    }
    void ApplyKurikaeshi() override;
    void OnSuuryouRounding(std::uint8_t v);
    void OnTankaRounding(std::uint8_t v);
    using IKoumokuSheet::ImportFromFileSet;
    int ImportFromFileSet(const std::filesystem::path& source, const KoujiJouhouRec& defaults);
    void ShrinkBy(int pixels) override { FrameShrinkBy(pixels); }
    void ReportTotals();

    // IKoumokuSheet
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    bool Save() override;
    void MarkUnsaved() override { table_.SetChanged(); }
    void SetDisplayMode(int mode) override;
    void SetRounding(int which, int value, bool changed) override;
    void SetItem(std::int32_t key) override { SetKoujiKoumoku(koumokuOf && key ? koumokuOf(key) : nullptr); }
    int ImportSource(const RenketuSource& source, KoujiDirEntry*) override
    {
        return ImportFromFileSet(source.path, *source.header);
    }
    void SetJobSettings(const SekisanJobSettings& settings) override { table_.SetJobSettings(settings); }
    // The table takes the composition's record as it is; it only reads it.
    void BindRecord(const KoujiKouseiRec* rec) override { SetKoujiKoumoku(const_cast<KoujiKouseiRec*>(rec)); }

    // Wiring by the pane: the totals report (CKoujiKoumokuPane::OnBugakeTotals), the WM_NOTIFY
    // codes 20012, 20069, 20071 and 20088, and the composition record of an item key (the
    // dialogs' anchors are the frame's).
    std::function<void(std::int32_t, std::int64_t, std::int64_t, std::int64_t)> onTotals;
    std::function<void(const SekisanNotify&)> onNotify;
    std::function<KoujiKouseiRec*(std::int32_t)> koumokuOf;

    CSekisanTable& Table() { return table_; }
    const CSekisanTable& Table() const { return table_; }
    // Whether a cell may be typed into.
    bool CanEdit(int col, int row) const;
    // The grid's row from the table.
    void WriteGridRow(int row);
    void FillGrid(bool scrollTop) override;

private:
    void SetUpGrid();
    void Notify(int code, int value, std::int64_t amount = 0, const std::uint8_t* fuzoku = nullptr);
    void NotifyEditState(int state) override { Notify(EstimateIds::kNotifyEditState, state); }
    void StartRefreshTimer() { StartRefresh(); }
    int ActiveRowInView() const { return CKekkaSheetFrame::ActiveRowInView(kSekisanKekkaRows); }
    bool SelectedRows(int& a, int& b) const { return CKekkaSheetFrame::SelectedRows(kSekisanKekkaRows, a, b); }
    int RowCount() const override { return kSekisanKekkaRows; }
    bool RowUsed(int row) const override { return table_.Row(row).kind != 0; }
    bool HasEmptyRowBelow(int row) const override { return table_.HasEmptyRowBelow(row); }
    bool CanRestoreRows() const override { return table_.CanRestore(); }
    bool SheetCommandState(int id, bool& enabled) const override;
    void RunSheetCommand(int id) override;
    void ReadGridRow(int row);
    void AfterAmountsChanged();

    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);
    void EditWithDentaku(int col, int row);
    void EditHiroidashiSuuryou(int row);

    void InsertBlankRow(int row) override;
    void RemoveRows(int a, int b, bool erase) override;
    bool MoveRowTo(int from, int to) override;
    void RestoreRows() override;
    void InsertTotal(int type) override;
    void InsertNebiki(bool fromButton) override;
    void InsertChuushaku() override;
    void EditFuzokuhinUmu(bool fromButton);
    void EditKousuuChousei();
    void EditUmu(bool roumu);
    void EditHasuuChousei() override;

    CSekisanTable table_;
    const GoukeiSetteiRec* viewGoukei_ = nullptr;
};
