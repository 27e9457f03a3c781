// Pane 1 of the composite material master, "複合材料 - 大分類": the major categories of the
// current composite division, one per grid row, with the row commands. Opening a major category
// asks the view for its middle categories (pane 2).
#pragma once

#include "materials/composite/ui/FukugouBunruiPane.h"

class CFukugouZaiDaibunruiPane : public CategoryPane<FukugouMajorLevel> {
    Q_OBJECT
public:
    static constexpr int kId = 3202;
    static constexpr int kGridId = 3301;
    static constexpr int kOpenButton = 3010;

    CFukugouZaiDaibunruiPane();

    // A new division: the rows are read again the next time the pane is shown.
    void SetKubun(int division);
    int Kubun() const { return rows_.Division(); }
    bool IsLoaded() const { return loaded_; }
    // Shows the pane (reading the rows when they are not loaded) or saves and hides it.
    void Show(bool show);
    // Reads the rows again (after a restore of the whole master); the grid is refilled 30 ms later.
    void ReloadRows();
    bool IsRefreshPending() const { return refresh_.isActive(); }
    // Whole rows within 1-500 are selected.
    bool IsWholeRowSelection() const { return HasRowSelection(); }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

    // The major category last handed to pane 2.
    const FukugouDaibunruiRec& HandOver() const { return handOver_; }

signals:
    // Notification 20200: pane 2 with the major category.
    void paneRequested(int target, const FukugouDaibunruiRec* major);

protected:
    void CreateTopRow(int left, int top) override;
    int PaneWidth() const override { return 292; }
    int Columns() const override { return 1; }
    void SetUpColumns() override;
    void FillRow(int row) override;
    bool BeginEdit(int col, int row) override;
    void EndEdit(int col, int row) override;
    const char* LevelName() const override { return "大分類"; }
    const char* Caption() const override { return "複合材料 - 大分類"; }
    int RestoreKind() const override { return 0; }
    int GuideHelp() const override { return 72616; }
    int ScreenHelp() const override { return 72617; }
    void OnDoubleClick(int col, int row) override;

private:
    void GoToChuubunrui();
    void ActivateOrigin();

    QTimer refresh_;
    FukugouDaibunruiRec handOver_{};
    bool loaded_ = false;
};
