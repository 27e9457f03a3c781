// Pane 2 of the composite material master, "複合材料 - 中分類": the middle categories of one
// major category, the row commands and the transfer area, which moves middle categories with
// their composites to another major category. It asks the view for the composites of a middle
// category (pane 3) or the major categories (pane 1).
#pragma once

#include "materials/composite/ui/FukugouBunruiPane.h"

class CFukugouZaiChuubunruiPane : public CategoryPane<FukugouMiddleLevel> {
    Q_OBJECT
public:
    static constexpr int kId = 3203;
    static constexpr int kGridId = 3302;
    static constexpr int kOpenButton = 3011;
    static constexpr int kBackButton = 3012;

    CFukugouZaiChuubunruiPane();

    // Shows the pane, loading the middle categories of `major` when given (null shows the rows
    // held), or saves and hides it (`major` unused).
    void Show(bool show, const FukugouDaibunruiRec* major);

    bool IsWholeRowSelection() const { return HasRowSelection(); }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

    const FukugouDaibunruiRec& Major() const { return major_; }
    const FukugouChuubunruiRec& HandOver() const { return handOver_; }
    QRect MajorBox() const { return box_; }

signals:
    // Notification 20200: pane 3 with the middle category, or pane 1 (null).
    void paneRequested(int target, const FukugouChuubunruiRec* middle);

protected:
    void CreateTopRow(int left, int top) override;
    int PaneWidth() const override { return 550; }
    int Columns() const override { return 1; }
    void SetUpColumns() override;
    void FillRow(int row) override;
    bool BeginEdit(int col, int row) override;
    void EndEdit(int col, int row) override;
    const char* LevelName() const override { return "中分類"; }
    const char* Caption() const override { return "複合材料 - 中分類"; }
    int RestoreKind() const override { return 1; }
    int GuideHelp() const override { return 72618; }
    int ScreenHelp() const override { return 72619; }
    void OnDoubleClick(int col, int row) override;
    void PaintExtras(QPainter& p) override;

private:
    void GoToShousai();

    FukugouDaibunruiRec major_{};
    FukugouChuubunruiRec handOver_{};
};
