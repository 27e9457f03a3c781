// Pane 3 of the composite material master, "複合材料 - 詳細": the composites of one middle
// category (品名, 規格, 単位, 複合単価, 複合原価), the row commands and the transfer area to
// another middle category. Typing a 品名 into an empty row creates a composite at once; the
// other changes are written when the pane is left, every row once per showing. Prices and costs
// are computed by the composition pane and only shown here.
#pragma once

#include "materials/composite/ui/FukugouBunruiPane.h"

class CFukugouZaiShousaiPane : public CategoryPane<FukugouDetailLevel> {
    Q_OBJECT
public:
    static constexpr int kId = 3204;
    static constexpr int kGridId = 3303;
    static constexpr int kOpenButton = 3014;
    static constexpr int kMiddleButton = 3013;
    static constexpr int kMajorButton = 3012;

    CFukugouZaiShousaiPane();

    // Shows the pane, loading the composites of `middle` when given (null shows the rows held),
    // or saves and hides it (`middle` unused). Every showing has the rows written once when
    // the pane is next saved.
    void Show(bool show, const FukugouChuubunruiRec* middle);
    // Whether a composite's composition can be opened (pane 4 is there).
    void SetKouseiAvailable(bool on) { kouseiAvailable_ = on; }
    // Notification 20201: the held composite's texts, price and cost as pane 4 changed them.
    void RefreshComposite(const FukugouShousaiHeadRec& composite);

    bool IsWholeRowSelection() const { return HasRowSelection(); }
    const FukugouChuubunruiRec& Middle() const { return middle_; }
    const FukugouShousaiHeadRec& HandOver() const { return handOver_; }

    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    std::vector<MenuEntry> MenuSpec() const override;

signals:
    // Notification 20200: pane 4 with the composite, or pane 1 or 2 (null).
    void paneRequested(int target, const FukugouShousaiHeadRec* composite);

protected:
    void CreateTopRow(int left, int top) override;
    int PaneWidth() const override { return 0; }
    int WindowWidth(const QRect& area) const override;
    int Columns() const override { return 5; }
    void SetUpColumns() override;
    void FillRow(int row) override;
    bool BeginEdit(int col, int row) override;
    void EndEdit(int col, int row) override;
    const char* LevelName() const override { return "材料詳細"; }
    const char* Caption() const override { return "複合材料 - 詳細"; }
    int RestoreKind() const override { return 2; }
    int GuideHelp() const override { return 72620; }
    int ScreenHelp() const override { return 72621; }
    void AdjustHooks(CRowCommands::Hooks& h) override;
    void OnDoubleClick(int col, int row) override;
    void PaintExtras(QPainter& p) override;

private:
    void GoToKousei();
    void PickUnit(int row);

    FukugouChuubunruiRec middle_{};
    FukugouShousaiHeadRec handOver_{};
    bool kouseiAvailable_ = false;
    int unitRow_ = 0;  // a double-click that opens the unit picker instead of an edit
};
