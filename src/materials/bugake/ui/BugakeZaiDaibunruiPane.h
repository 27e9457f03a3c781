// The major-category pane "大分類" of the labour-rated material work area: the major categories
// of the chosen table and division, one per grid row, with the row commands and the
// inter-table copy area. Opening a major category asks the view for the middle categories.
#pragma once

#include "materials/bugake/ui/BugakeBunruiPane.h"

class CBugakeZaiDaibunruiPane : public CategoryPane<MajorLevel> {
    Q_OBJECT
public:
    static constexpr int kId = 3002;
    static constexpr int kGridId = 3005;
    static constexpr int kOpenButton = 3010;

    CBugakeZaiDaibunruiPane();

    // Shows the pane (with `reload`, the rows are read again and cell (0, 0) is made current)
    // or saves and hides it.
    void ShowPane(bool show, bool reload);
    // Reads the rows again; the grid is refilled 30 ms later.
    void Reload();
    bool IsRefreshPending() const { return refresh_.isActive(); }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

    // The major category last handed to the view.
    const ZairyouDaibunruiRec& HandOver() const { return handOver_; }

signals:
    // Show level 2 with the major category (20010).
    void levelRequested(int level, const ZairyouDaibunruiRec* major);

protected:
    void CreateTopRow(int left, int top) override;
    int PaneWidth() const override { return 292; }
    int Columns() const override { return 1; }
    void SetUpColumns() override;
    void FillRow(int row) override;
    bool BeginEdit(int col, int row) override;
    void EndEdit(int col, int row) override;
    const char* LevelName() const override { return "大分類"; }
    int RestoreKind() const override { return 0; }
    int GuideHelp() const override { return 72560; }
    int ScreenHelp() const override { return 72559; }
    void OnDoubleClick(int col, int row) override;

private:
    void OpenActive();

    QTimer refresh_;
    ZairyouDaibunruiRec handOver_{};
};
