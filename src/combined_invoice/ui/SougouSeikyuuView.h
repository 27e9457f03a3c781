// The combined invoice work area: opens the invoice's job header and ledger row, owns the
// navigator and the panes (1 composition, 2 combined summary, 3 invoice lines), shows one of them
// at a time, routes the commands and the panes' reports between them, recomputes every job after
// a change of the rounding steps, and writes everything back when the work area closes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "common/TokuisakiRec.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "estimate/SekisanJob.h"
#include "estimate/print/InsatsuWndModel.h"

class CInsatsuPreviewWnd;
class CInsatsuWnd;
class CLayoutHenshuuWnd;
class CSeikyuuKoujiPane;
class CSougouInsatsu;
class CSougouKouseiPane;
class CSougouNaviWnd;
class CSougouSoukatsuPane;
struct SougouKouseiRec;

inline constexpr const char* kSougouOpenFailure =
    "工事情報を読み出すことができませんでした。\n総合請求入力を中止します。";
inline constexpr const char* kSougouEndUnsaved =
    "保存できなかったデータがあります。\n総合請求を終了しますか？";

class CSougouSeikyuuView : public WorkAreaView, private IInsatsuWndParent {
    Q_OBJECT
public:
    explicit CSougouSeikyuuView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    // Closing by any other way than 32882 saves too (without reopening the ledger).
    ~CSougouSeikyuuView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    int CommandCheckState(int id) const override;
    // Creates the navigator and opens the invoice once the view is shown (timer 10010).
    void OnInitialUpdate() override;

    // Reads the ledger row and the header and builds the panes; on failure says so and closes.
    bool OpenJob();
    void SetViewMode(int mode, const SougouKouseiRec* record = nullptr);
    void UpdateHeaderTotals(std::int64_t sale, std::int64_t cost);
    void SetHeaderTaxMode(int mode);
    // Dialog 328; a change of any step recomputes every job and the summary.
    void OnRounding();
    void RecalcAllJobs();
    // Steps 1-4 of closing: the shown job's lines, the summary, the composition, the header and
    // the ledger row. False when anything could not be written.
    bool SaveAll();
    // The close's save, on every road out: the print window's cover, then the invoice.
    bool SaveForClose() override;
    // 32882: asks for the return to the ledger; the work area's close saves (and asks when a save
    // failed) before the ledger opens.
    void OnEnd();
    // 31113: dialog 234 for the folder, then the CSV file.
    void OnCsvOutput();
    // 32886 (on) and 32828 (off): the print window (mode 4) and back to the mode before it.
    void ShowPrinting(bool on);
    // 20033: dialog 203, the origin correction, then the print job.
    void OnPrintRequest(InsatsuShijiRec* request) override;
    // 20080, in mode 4 only: the preview (mode 5) of the request.
    void OnPreviewRequest(InsatsuShijiRec* request) override;

    int Mode() const { return mode_; }
    SekisanJob& Job() { return job_; }
    const TokuisakiRec& Customer() const { return customer_; }
    CSougouNaviWnd* Navi() const { return navi_; }
    CSougouKouseiPane* Kousei() const { return kousei_; }
    CSougouSoukatsuPane* Soukatsu() const { return soukatsu_; }
    CSeikyuuKoujiPane* Seikyuu() const { return seikyuu_; }
    CInsatsuWnd* Insatsu() const { return insatsu_; }
    CInsatsuPreviewWnd* Preview() const { return preview_; }
    CLayoutHenshuuWnd* Layout() const { return layout_; }
    CSougouInsatsu* Print() const { return print_.get(); }

protected:
    std::string CloseUnsavedQuestion() const override { return kSougouEndUnsaved; }
    void resizeEvent(QResizeEvent* event) override;

private:
    // The print window's other reports.
    void OnPrintEnd() override;
    void OnJobNameEdited(std::int32_t low, std::int32_t high) override;
    void FillPrintJob();
    void OnLayoutCommand(int id);
    QWidget* ChildOfMode(int mode) const;
    void CreateChildren();
    void LayoutChildren();
    void ShowChild(int mode, bool show, const SougouKouseiRec* record);

    WorkAreaDoc doc_;
    SekisanJob job_;
    TokuisakiRec customer_{};
    CSougouNaviWnd* navi_ = nullptr;
    CSougouKouseiPane* kousei_ = nullptr;
    CSougouSoukatsuPane* soukatsu_ = nullptr;
    CSeikyuuKoujiPane* seikyuu_ = nullptr;
    CInsatsuWnd* insatsu_ = nullptr;
    CInsatsuPreviewWnd* preview_ = nullptr;
    CLayoutHenshuuWnd* layout_ = nullptr;
    std::unique_ptr<CSougouInsatsu> print_;
    int mode_ = 0;
    int printReturnMode_ = 1;
    std::int32_t reloadKey_ = 0;
    bool open_ = false;
    bool tried_ = false;
};
