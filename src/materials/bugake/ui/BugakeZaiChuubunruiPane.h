// The middle-category pane "中分類" of the labour-rated material work area: the middle categories
// of one major category with their profit and purchase percentages, the row commands, the
// transfer area (to another major category of the same table) and the inter-table copy area.
// It asks the view for the materials of a middle category (level 3) or the major categories
// (level 1).
#pragma once

#include <optional>

#include "materials/bugake/ui/BugakeBunruiPane.h"

class CBugakeZaiChuubunruiPane : public CategoryPane<MiddleLevel> {
    Q_OBJECT
public:
    static constexpr int kId = 3003;
    static constexpr int kGridId = 3006;
    static constexpr int kOpenButton = 3011;
    static constexpr int kBackButton = 3012;

    CBugakeZaiChuubunruiPane();

    // Shows the pane, loading the middle categories of `major` when given (null shows the rows
    // held), or saves and hides it (`major` unused).
    void ShowPane(bool show, const ZairyouDaibunruiRec* major);

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

    const ZairyouDaibunruiRec& Major() const { return major_; }
    const ZairyouChuubunruiRec& HandOver() const { return handOver_; }
    // The major-category box (widget pixels).
    QRect MajorBox() const { return box_; }

signals:
    // Level 1 (null) or level 3 with the middle category (20010).
    void levelRequested(int level, const ZairyouChuubunruiRec* middle);

protected:
    void CreateTopRow(int left, int top) override;
    int PaneWidth() const override { return 550; }
    int Columns() const override { return 3; }
    void SetUpColumns() override;
    void FillRow(int row) override;
    bool BeginEdit(int col, int row) override;
    void EndEdit(int col, int row) override;
    const char* LevelName() const override { return "中分類"; }
    int RestoreKind() const override { return 1; }
    int GuideHelp() const override { return 72561; }
    int ScreenHelp() const override { return 72562; }
    void OnDoubleClick(int col, int row) override;
    void OnRightClick(int kind, int col, int row) override;
    void PaintExtras(QPainter& p) override;

private:
    void OpenActive();
    void OpenCalculator(int col, int row);
    // The calculator beside cell (col, row) from `text`: the value on OK, nothing otherwise
    // (also for a value the cell cannot hold).
    std::optional<std::int64_t> RunCalculator(int col, int row, const QString& text);
    void SetRate(int col, int row, std::int64_t value);

    ZairyouDaibunruiRec major_{};
    ZairyouChuubunruiRec handOver_{};
    int calcCol_ = 0, calcRow_ = 0;  // a double-click that opens the calculator instead of an edit
};
