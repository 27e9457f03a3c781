// The composite result sheet of a job item ("複合計算", 6040): the grid of up to 550 result rows
// (6430, 11 columns) over CFukugouSekisanTable, its cell editing, double-click aids, row commands
// and the notice band (string 653). The item pane reaches it through IKoumokuSheet and the
// composite expense sheet through IResultSink.
#pragma once

#include <QWidget>
#include <functional>

#include "common/ui/SheetCursor.h"
#include "estimate/fukugou/FukugouSekisanTable.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/SekisanPanes.h"

class CSpreadSheet;
class QTimer;

class CFukugouSekisanSheet : public QWidget, public IKoumokuSheet, public IResultSink {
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
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void Save() override;
    void SetDisplayMode(int mode) override;
    void SetRounding(int, int, bool) override {}
    bool CheckOpen() override { return true; }
    bool HandleCommand(int id) override;
    int GridBottom() const override;
    void ShrinkBy(int dy) override;
    void RestoreSize() override;
    void ApplyEnterAction() override;
    bool IsCommandEnabled(int id) const;

    int ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory);
    // The running totals to the pane (and the sheet marked changed).
    void ReportTotals();

    // Wiring by the pane: the totals (OnResultTotals), 20012 and 20073, a composite row's edit for
    // the pick-up sheet, the composition record of an item key, where the dialogs open.
    std::function<void(std::int32_t, std::int64_t, std::int64_t)> onTotals;
    std::function<void(const SekisanNotify&)> onNotify;
    std::function<void(const SekisanKekkaRec&)> syncToHiroi;
    std::function<KoujiKouseiRec*(std::int32_t)> koumokuOf;
    QPoint editAnchor, settingsAnchor, buttonAnchor;

    CFukugouSekisanTable& Table() { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    void WriteGridRow(int row);
    void FillGrid();
    // Runs a pending grid refresh now (the 50 ms timer's work).
    void FlushRefresh();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void Layout();
    void Notify(int code, int value);
    void EndMove();
    void AbortInput();
    int ActiveRowInView() const;
    bool SelectedRows(int& a, int& b) const;
    void AfterRowEdit(int row, bool composite);

    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);

    void DeleteOrErase(bool erase);
    void InsertNebiki(bool fromButton);
    void InsertChuushaku();
    void EditHasuuChousei();

    CFukugouSekisanTable table_;
    CSpreadSheet* grid_ = nullptr;
    QTimer* refresh_ = nullptr;
    CSheetCursor cursor_;
    QRect created_;
    QRect notice_;
    int shrunk_ = 0;
    bool gridMade_ = false;
    bool editing_ = false;
    int moveFrom_ = 0;
    const GoukeiSetteiRec* viewGoukei_ = nullptr;
};
