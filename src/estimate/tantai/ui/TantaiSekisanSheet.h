// The result sheet of a unit job item ("単体計算", 6008): the grid of up to 300 result rows (6411,
// 13 columns, the unit's line figure drawn in column 1, the row kind in a hidden column 13) over
// CTantaiSekisanTable, its cell edits with the write-backs to the pick-up rows, the double-click
// aids, the row commands, the discount, note and adjustment-row dialogs, and the warning strip
// below the grid.
//
// The item pane hosts it through IKoumokuSheet and wires `onTotals` (its OnResultTotals),
// `onNotify` (20012, 20072), `koumokuOf` and the dialogs' anchors.
#pragma once

#include <functional>
#include <string>

#include "common/ui/RowCommands.h"
#include "estimate/sheet/ui/KekkaKoumokuSheet.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/face/ui/SekisanPanes.h"

class CTantaiSekisanSheet : public CKekkaKoumokuSheet {
    Q_OBJECT
public:
    static constexpr int kSheetId = 6008;
    static constexpr int kGridId = 6411;
    static constexpr int kColumns = 13;
    static constexpr int kRefreshTimer = 10019;

    explicit CTantaiSekisanSheet(QWidget* parent = nullptr);
    ~CTantaiSekisanSheet() override;

    // The pane's calls, in its order. The header is read where it stands.
    bool CreateSheet(QWidget* parent, const QRect& rect, int id, const KoujiJouhouRec& header);
    void SetSourceSheets(ITantaiHiroiSource* hiroi, IKeihiHiroiSource* keihi) { table_.SetSources(hiroi, keihi); }
    void SetViewLink(const std::string& shikyuuRemark) { table_.SetViewLink(shikyuuRemark); }
    // The view's settings: copied now, and read again where they stand by SetGoukeiRows().
    void SetViewSettings(const GoukeiSetteiRec* rec)
    {
        table_.SetViewSettings(rec);
        if (rec) viewGoukei_ = rec;
    }
    void SetKoujiKoumoku(const KoujiKouseiRec* rec) { table_.SetKoujiKoumoku(rec); }
    void OnSuuryouRounding(std::uint8_t v);
    void OnTankaRounding(std::uint8_t v);
    void PushTotals();
    void FillGrid(bool scrollTop) override;
    void ShowRow(int row);
    int ImportItemsFromFileSet(const std::filesystem::path& source);

    // IKoumokuSheet
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    bool Save() override;
    void MarkUnsaved() override { table_.SetChanged(); }
    void SetDisplayMode(int mode) override { table_.SetDisplayMode(static_cast<std::uint8_t>(mode)); }
    void SetRounding(int which, int value, bool changed) override;
    void SetItem(std::int32_t key) override { SetKoujiKoumoku(koumokuOf && key ? koumokuOf(key) : nullptr); }
    void LoadAndTotal(std::int32_t key) override;
    void Rebuild() override;
    void Recalc() override;
    void ApplyKurikaeshi() override;
    void SetGoukeiRows() override;
    void ShrinkBy(int pixels) override { FrameShrinkBy(pixels); }
    int ImportSource(const RenketuSource& source, KoujiDirEntry*) override { return ImportItemsFromFileSet(source.path); }
    void SetJobSettings(const SekisanJobSettings& settings) override { table_.SetJobSettings(settings); }
    void BindRecord(const KoujiKouseiRec* rec) override { SetKoujiKoumoku(rec); }
    bool OwnPair(KoumokuTotals& totals) const override
    {
        totals.v[0] = table_.GrandUri();
        totals.v[1] = table_.GrandGen();
        return true;
    }

    // Whether a cell may be typed into.
    bool CanEdit(int col, int row) const;

    // Wiring by the pane.
    std::function<void(std::int32_t, std::int64_t, std::int64_t)> onTotals;
    std::function<void(const SekisanNotify&)> onNotify;
    std::function<KoujiKouseiRec*(std::int32_t)> koumokuOf;

    CTantaiSekisanTable& Table() { return table_; }
    const CTantaiSekisanTable& Table() const { return table_; }

private:
    void SetUpGrid();
    void Notify(int code, int value);
    void NotifyEditState(int state) override { Notify(EstimateIds::kNotifyEditState, state); }
    int ActiveRow() const { return ActiveRowInView(kTantaiKekkaRows); }
    int RowCount() const override { return kTantaiKekkaRows; }
    bool RowUsed(int row) const override { return table_.Row(row).kind != 0; }
    bool HasEmptyRowBelow(int row) const override { return table_.HasEmptyRowBelow(row); }
    bool CanRestoreRows() const override { return table_.CanRestore(); }
    // The delete question names "n 行目" at both ends.
    std::string RemovalText(int a, int b, bool erase) const override
    {
        return SelectedRowsQuestion(a, b, erase ? "消去" : "削除");
    }
    // The discount button does not offer the first row.
    bool CanNebikiFromButton(int row) const override { return row > 1; }
    void ReadGridRow(int row);
    void AfterAmountsChanged();

    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDrawCell(int col, int row, QPainter* painter, const QRect& rect, int flag);
    void EditWithDentaku(int col, int row);

    void InsertBlankRow(int row) override;
    void RemoveRows(int a, int b, bool erase) override;
    bool MoveRowTo(int from, int to) override;
    void RestoreRows() override;
    void InsertTotal(int subKind) override;
    void InsertNebiki(bool fromButton) override;
    void InsertChuushaku() override;
    void EditHasuuChousei() override;

    CTantaiSekisanTable table_;
    const GoukeiSetteiRec* viewGoukei_ = nullptr;
};
