// The pane 総合請求総括 of the combined invoice: one row per line of the composition with each
// job's totals, 計, the tax row, 合計, the user's discounts and notes, in a grid of 120 rows; the
// combined invoice's tax setting; the grand total and tax state reported to the view. The rows
// and their arithmetic live in SougouSoukatsu.
#pragma once

#include <cstdint>
#include <vector>

#include "combined_invoice/SougouSoukatsu.h"
#include "combined_invoice/ui/SougouLinePane.h"
#include "common/KoujiJouhou.h"
#include "common/ui/MenuSpec.h"
#include "settings/ZeiSettei.h"

class CSougouKouseiPane;
struct SougouKouseiRec;

class CSougouSoukatsuPane : public CSougouLinePane {
    Q_OBJECT
public:
    // `header` the combined invoice's job header (owned by the view). Created hidden; says
    // "総括積算スプレッドシートが作成できません。" when its grid cannot be made.
    CSougouSoukatsuPane(QWidget* parent, const KoujiJouhouRec* header);

    void SetKouseiPane(CSougouKouseiPane* kousei) { kousei_ = kousei; }
    void SetDataPtr(int method) { method_ = method; }
    // The .SES rows and the system's tax setting.
    void LoadRows();
    // The .SES when changed, then the tax rate when it changed; false when the rows could not be written.
    bool SaveRows();
    void Show(bool show, const SougouKouseiRec* job);
    void Rebuild();
    void Recalculate();
    void UpdateJobRow(const SougouKouseiRec& job);
    void UpdateAllJobRows();
    bool GetTaxSetting(ZeiSetteiRec& out) const;
    void SetTaxRate(std::int64_t rate);
    const SougouSoukatsuRec* GetRows() const { return model_.Rows().Rows(); }
    // The 0-based index of the last non-empty row; 0 when none.
    int GetLastUsedRow() const;
    // The line key of the one whole job row selected; 0 otherwise.
    std::int32_t GetSelectedJobKey() const;
    bool Changed() const { return model_.Changed(); }
    bool TaxChanged() const { return taxChanged_; }

    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    std::vector<MenuEntry> Menu() const;
    SougouSoukatsu& Model() { return model_; }

signals:
    void modeRequested(int mode, const SougouKouseiRec* job);  // 20103
    void jobRequested(std::int32_t key);                       // 20036
    void totalsChanged(std::int64_t sale, std::int64_t cost);  // 20104
    void taxStateChanged(int mode);                            // 20105

protected:
    void RedrawNow() override { RedrawRows(false); }

private:
    void Sync();
    void Report(const SougouSoukatsuResult& result);
    void RedrawRows(bool toTop);
    SougouLineCells CellsOf(int row) const override;
    void Nebiki(bool fromMenu);
    void Zei(int menuEntry);
    void Chuushaku();
    void ToSeikyuu();
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);

    const KoujiJouhouRec* header_;
    SougouSoukatsu model_;
    CSougouKouseiPane* kousei_ = nullptr;
    int method_ = 0;
    ZeiSetteiRec zei_{};
    bool taxChanged_ = false;
    bool fromJob_ = false;
};
