// The one-off work area (work area 4): the hub that owns every window of one-off quotations and
// invoices, shows one at a time by its mode (1 manager, 2 totals, 3 input, 4 print, 5 preview),
// routes the menu commands to the window shown first, relays the windows' notifications, and runs
// printing and the preview of the open document and of the totals list.
#pragma once

#include <cstdint>
#include <memory>

#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "oneoff/TanpyouInsatsu.h"
#include "oneoff/ui/TanpyouChildren.h"

class CInsatsuPreviewWnd;
class CLayoutHenshuuWnd;

class CTanpyouKanriView : public WorkAreaView {
    Q_OBJECT
public:
    explicit CTanpyouKanriView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    CTanpyouKanriView(const WorkAreaDoc& doc, QWidget* parent, TanpyouChildFactory factory);
    ~CTanpyouKanriView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    QString TitlePart() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    int CommandCheckState(int id) const override;
    // Creates the windows and starts in manager mode.
    void OnInitialUpdate() override;

    // Shows the window of `mode` and hides the old one; nothing when the mode is the current one.
    // Mode 3 opens `row` (null: the document already loaded); mode 5 previews `request`.
    void SwitchMode(int mode, const TanpyouDaityouRec* row = nullptr, InsatsuShijiRec* request = nullptr);
    // A notification of a window; 1 when handled.
    std::int64_t OnNotify(const TanpyouNotify& notify);
    // The view became active (or not) in its frame.
    void OnActivateView(bool active);

    int Mode() const { return mode_; }
    CTanpyouInsatsu& Printing() { return *print_; }
    ITanpyouKanriPane* Kanri() const { return kanri_; }
    ITanpyouShuukeiWnd* Shuukei() const { return shuukei_; }
    ITanpyouGoukeiBar* Goukei() const { return goukei_; }
    ITanpyouNyuuryokuWnd* Nyuuryoku() const { return nyuuryoku_; }
    ITanpyouInsatsuWnd* Insatsu() const { return insatsu_; }
    // The close's save: in print mode what the print changed and the cover, then the document.
    bool SaveForClose() override;
    CInsatsuPreviewWnd* Preview() const { return preview_; }
    // The layout editor, made on the first レイアウト編集; null before.
    CLayoutHenshuuWnd* LayoutEditor() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The frame's activation reaches the totals and print windows' captions.
    void changeEvent(QEvent* event) override;

private:
    ITanpyouChild* ChildOfMode() const;
    void CreateChildren();
    void LayoutChildren();
    void ShowMode(int mode, bool show, const TanpyouDaityouRec* row, InsatsuShijiRec* request);
    void LeavePrintMode();
    // What the print window changed (the job name put back, the chosen own company) handed to
    // the input sheet, whose save writes it with the print's results.
    void TakePrintResults();
    void OpenLayoutEditor();
    void CloseLayoutEditor();
    bool LayoutShown() const;
    void OnPrintRequest(InsatsuShijiRec* request);
    void OnPreviewRequest(InsatsuShijiRec* request);
    void RunJob();
    void FillPrintJob();
    std::int64_t Notify(int code, InsatsuShijiRec* request);

    WorkAreaDoc doc_;
    TanpyouChildFactory factory_;
    std::unique_ptr<CTanpyouInsatsu> print_;
    std::unique_ptr<ITanpyouPrinterFace> printer_;
    ITanpyouKanriPane* kanri_ = nullptr;
    ITanpyouShuukeiWnd* shuukei_ = nullptr;
    ITanpyouGoukeiBar* goukei_ = nullptr;
    ITanpyouNyuuryokuWnd* nyuuryoku_ = nullptr;
    ITanpyouInsatsuWnd* insatsu_ = nullptr;
    CInsatsuPreviewWnd* preview_ = nullptr;
    CLayoutHenshuuWnd* layout_ = nullptr;
    int mode_ = 0;
    bool created_ = false;
};
