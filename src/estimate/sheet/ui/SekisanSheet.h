// The result sheet of a job item, for the calculation method its adapter names (SekisanMethod; the
// labour-rated one is 6007 with grid 6408): the grid of result rows over CSekisanTable in the
// adapter's columns, its cell editing, double-click aids, row commands, settings switches and the warning strip.
// The job item pane reaches it through IKoumokuSheet; the take-off and expense sheets through
// IResultSink.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "common/ui/SheetCursor.h"
#include "estimate/sheet/SekisanTable.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/SekisanPanes.h"

class CSpreadSheet;
class QTimer;

class CSekisanSheet : public QWidget, public IKoumokuSheet, public IResultSink {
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
    int ImportFromFileSet(const std::filesystem::path& source, const KoujiJouhouRec& defaults);
    void ShrinkBy(int pixels) override;
    void RestoreSize() override;
    void ReportTotals();

    // IKoumokuSheet
    QWidget* Widget() override { return this; }
    void ShowSheet(bool show) override;
    void Load(std::int32_t key, int fillGrid) override;
    void Save() override;
    void SetDisplayMode(int mode) override;
    void SetRounding(int which, int value, bool changed) override;
    bool CheckOpen() override { return true; }
    bool HandleCommand(int id) override;
    int GridBottom() const override;
    void SetItem(std::int32_t key) override { SetKoujiKoumoku(koumokuOf && key ? koumokuOf(key) : nullptr); }
    void ApplyEnterAction() override;
    bool IsCommandEnabled(int id) const;

    // Wiring by the pane: the totals report (CKoujiKoumokuPane::OnBugakeTotals), the WM_NOTIFY
    // codes 20012, 20069, 20071 and 20088, the composition record of an item key, and the
    // screen points the settings and edit dialogs open at (the menu bar's "設定↓" and "編集↓",
    // or the pane's button).
    std::function<void(std::int32_t, std::int64_t, std::int64_t, std::int64_t)> onTotals;
    std::function<void(const SekisanNotify&)> onNotify;
    std::function<KoujiKouseiRec*(std::int32_t)> koumokuOf;
    QPoint settingsAnchor, editAnchor, buttonAnchor;

    CSekisanTable& Table() { return table_; }
    const CSekisanTable& Table() const { return table_; }
    CSpreadSheet* Grid() const { return grid_; }
    bool NoticeShown() const { return noticeShown_; }
    QRect NoticeRect() const { return notice_; }
    // Runs a pending grid refresh now (the 50 ms timer's work).
    void FlushRefresh();
    // Whether a cell may be typed into.
    bool CanEdit(int col, int row) const;
    // The grid's row from the table.
    void WriteGridRow(int row);
    void FillGrid(bool scrollTop);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void Layout();
    void Notify(int code, int value, const void* data = nullptr, std::int64_t amount = 0);
    void StartRefreshTimer();
    void ShowNotice();
    void EndMove();
    void AbortInput();
    int ActiveRowInView() const;
    bool SelectedRows(int& a, int& b) const;
    bool AnyNonEmpty(int a, int b) const;
    void ReadGridRow(int row);
    void AfterAmountsChanged();

    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnEditMode(int col, int row, int mode, bool changed);
    void EditWithDentaku(int col, int row);
    void EditHiroidashiSuuryou(int row);

    void InsertBlankRow();
    void StartMove();
    void DeleteOrErase(bool erase);
    void RestoreRows();
    void InsertTotal(int type);
    void InsertNebiki(bool fromButton);
    void InsertChuushaku();
    void EditFuzokuhinUmu(bool fromButton);
    void EditKousuuChousei();
    void EditUmu(bool roumu);
    void EditHasuuChousei();

    CSekisanTable table_;
    CSpreadSheet* grid_ = nullptr;
    QTimer* refresh_ = nullptr;
    CSheetCursor cursor_;
    QRect created_;
    QRect notice_;
    bool noticeShown_ = false;
    bool loadedWithGrid_ = false;
    bool editing_ = false;
    int moveFrom_ = 0;
    const GoukeiSetteiRec* viewGoukei_ = nullptr;
};
