// What the job item pane asks of each of its calculation sheets, whichever method's they are.
#pragma once

#include <cstdint>

class QPoint;
class QWidget;
struct KouchinRec;
struct KoujiDirEntry;
struct KoujiKouseiRec;
struct KoumokuTotals;
struct RenketuSource;
struct SekisanJobSettings;

// What the pane asks of a calculation sheet. The operations a sheet has no use for do nothing:
// a take-off sheet has no rows to rebuild, an expense sheet no repetition.
class IKoumokuSheet {
public:
    virtual ~IKoumokuSheet() = default;
    virtual QWidget* Widget() = 0;
    virtual void ShowSheet(bool show) = 0;
    virtual void Load(std::int32_t key, int fillGrid) = 0;
    // True when the rows went through (or nothing had to be written); false when a file refused
    // them (the sheet has said so and its rows stay as not yet saved).
    virtual bool Save() = 0;
    // The loaded rows as not yet saved: a save that was put back left the files without them.
    virtual void MarkUnsaved() = 0;
    virtual void SetDisplayMode(int mode) = 0;
    // which 0 quantity rounding, 1 unit-price rounding; `changed` when the user switched it.
    virtual void SetRounding(int which, int value, bool changed) = 0;
    // Composite pick-up and expense sheets refuse to open without their table.
    virtual bool CheckOpen() = 0;
    // A command offered to the shown sheet; true when it took it.
    virtual bool HandleCommand(int id) = 0;
    virtual int GridBottom() const = 0;

    // The open item: its key, 0 for none.
    virtual void SetItem(std::int32_t /*key*/) {}
    // Totals an item that is not on screen.
    virtual void LoadAndTotal(std::int32_t /*key*/) {}
    // The result rows built again from the take-off and expense rows.
    virtual void Rebuild() {}
    // The unit take-off rows rebuilt from the master: input abandoned, rows, totals, grid.
    virtual void RebuildRows() {}
    virtual void Recalc() {}
    virtual void ApplyKurikaeshi() {}
    virtual void ApplyRoumuSettings() {}
    // The view's total-row settings applied to the loaded rows.
    virtual void SetGoukeiRows() {}
    virtual void MergeTantaiRows() {}
    virtual void ApplyKouchin() {}
    virtual void RefreshPricesAndTotal() {}
    // Link import by a sheet that takes nothing of the source.
    virtual void ImportFromFileSet() {}
    // The link import of the sheet's rows from the source's files (`directory` the directory the
    // take-off and expense sheets share); 1 when it took them without failure. A sheet that takes
    // nothing of the source answers 1.
    virtual int ImportSource(const RenketuSource& /*source*/, KoujiDirEntry* /*directory*/)
    {
        ImportFromFileSet();
        return 1;
    }

    // Whether the sheet decides the command's state (its rows, sort, subtotals …); `enabled` is
    // its answer.
    virtual bool CommandEnabled(int /*id*/, bool& /*enabled*/) const { return false; }
    // Result sheets: where the job's steps and total-line names are read when they compute.
    virtual void SetJobSettings(const SekisanJobSettings& /*settings*/) {}
    // Result sheets: the composition's record the rows read the repetition, the labour-hours
    // adjustment and the accessory switches from (null none).
    virtual void BindRecord(const KoujiKouseiRec* /*rec*/) {}
    // Result sheets: where their dialogs open (below the menu's 設定 or 編集, or the button).
    virtual void SetDialogAnchors(const QPoint& /*settings*/, const QPoint& /*edit*/, const QPoint& /*button*/) {}
    // The result of the unit and composite methods: the loaded item's pair (見積, 実行) into
    // `totals`; false on a sheet without such a pair.
    virtual bool OwnPair(KoumokuTotals& /*totals*/) const { return false; }
    // The composite pick-up sheet: the construction-fee table applied to its loaded rows; false
    // (nothing done) on every other sheet.
    virtual bool ApplyKouchinTable(const KouchinRec* /*table*/, int /*rows*/) { return false; }
    virtual bool TakesKouchinTable() const { return false; }

    // The reduced screen: the sheet shrinks by `pixels` and grows back.
    virtual void ShrinkBy(int /*pixels*/) {}
    virtual void RestoreSize() {}
    // The cursor-movement option after Enter, applied to the grid.
    virtual void ApplyEnterAction() {}
};
