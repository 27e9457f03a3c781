// The pane 請求工事 of the combined invoice: the invoice lines of one constituent job in a grid
// of 1040 lines, edited by column and kind, with the line commands, the discounts, the tax line
// and the take-again from the job's estimate; its 請求合計 and 実行合計; the job's totals and tax
// state reported to the view. The lines and their arithmetic live in SeikyuuKoujiLines.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/ui/SougouLinePane.h"
#include "common/KoujiJouhou.h"
#include "common/ui/MenuSpec.h"
#include "settings/ZeiSettei.h"

struct SougouKouseiRec;

inline constexpr const char* kSeikyuuNotSaved =
    "請求工事の内容を保存できませんでした。\n変更は保存されていません。";

class CSeikyuuKoujiPane : public CSougouLinePane {
    Q_OBJECT
public:
    // `header` the combined invoice's job header (owned by the view). Created hidden, no job shown.
    CSeikyuuKoujiPane(QWidget* parent, const KoujiJouhouRec* header);

    void SetCalcMethod(int method);
    // With a job: its lines, its totals and the caption; without one the previous job stays.
    // Hiding saves the lines. Either way the restore buffer is emptied.
    void Show(bool show, const SougouKouseiRec* job);
    // Writes the loaded job's lines when changed; false (said, the flag kept) when they could not be.
    bool SaveLines();
    std::int32_t GetShownKey() const;
    const SougouKouseiRec* ShownJob() const { return job_; }
    // For the rounding command: loads, recomputes silently and saves the job of the key; the sale
    // and cost of its grand total in the pair in use. False when its lines could not be saved.
    bool RecalcJob(std::int32_t key, std::int64_t& sale, std::int64_t& cost);
    // Loads the shown job again after the rounding command.
    void ReloadJob(std::int32_t key);
    void LoadLines(std::int32_t key, bool redraw);
    void RedrawLines(bool scroll);
    void Recalculate(bool silent);
    bool Changed() const { return changed_; }
    // A save put back: the lines shown go out again with the next save.
    void MarkUnsaved() { changed_ = loadedKey_ != 0; }

    bool HandleCommand(int id) override;
    bool CommandState(int id, bool& enabled) const override;
    std::vector<MenuEntry> Menu() const;

    SeikyuuKoujiLines& Model() { return lines_; }
    // The tax settings of the combined invoice, asked of the view (20109) and handed back (20110).
    std::function<bool(ZeiSetteiRec&)> getTaxSetting;
    std::function<void(const ZeiSetteiRec&)> setTaxRate;

signals:
    void modeRequested(int mode, const SougouKouseiRec* job);               // 20103
    void jobTotalsChanged(const GoukeiKingakuRec& total, std::int64_t kousuu);  // 20106
    void jobTaxModeChanged(std::int32_t key, int mode);                       // 20111

protected:
    void RedrawNow() override { RedrawLines(false); }

    SougouLineCells CellsOf(int n) const override;

private:
    void Changed(bool recalc);
    void InsertTotal(int subKind);
    void Nebiki(int menuEntry);
    void Zei(int menuEntry);
    void Chuushaku();
    void Retake();
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    // The value typed or calculated into a cell of a line (count, sale, cost), as an edit takes it.
    void TakeValue(int col, int row, std::int64_t value);
    bool CanEdit(int col, int row) const;

    const KoujiJouhouRec* header_;
    SeikyuuKoujiLines lines_;
    const SougouKouseiRec* job_ = nullptr;
    std::int32_t loadedKey_ = 0;
    bool changed_ = false;
};
