// The estimate input work area: the hub that opens one job, owns the navigator and the panes,
// shows one of them at a time (modes 1 composition, 2 job item, 3 summary, 4 print window,
// 5 preview), routes the menu commands and the panes' notifications between them, and writes
// the job back when the work ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/TokuisakiRec.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "estimate/SekisanJob.h"
#include "estimate/SekisanOptions.h"
#include "estimate/face/ui/SekisanPanes.h"
#include "settings/ZeiSettei.h"

class CKoujiNaviWnd;
class CLayoutHenshuuWnd;
class CHasuuShoriDlg;
class CSekisanDaityouDb;
class CSekisanInsatsu;
class CShinchokuDlg;
class IKoumokuSource;
class SoukatuSekisan;
struct InsatsuShijiRec;

class CSekisanNyuuryokuView : public WorkAreaView, public ISekisanHub {
    Q_OBJECT
public:
    explicit CSekisanNyuuryokuView(const WorkAreaDoc& doc, QWidget* parent = nullptr);
    CSekisanNyuuryokuView(const WorkAreaDoc& doc, QWidget* parent, SekisanChildFactory factory,
                          ISekisanOptionSources* sources);
    // The save on WM_DESTROY.
    ~CSekisanNyuuryokuView() override;

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    bool IsCommandEnabled(int id) const override;
    int CommandCheckState(int id) const override;
    // Creates the navigator and opens the job once the view is shown.
    void OnInitialUpdate() override;

    // Reads the job and builds the children; on failure says so and closes the work area.
    bool OpenJob();
    void SetMode(SekisanMode mode, std::int32_t item = 0);
    // A notification of a child; the result goes back to the sender.
    std::int64_t OnNotify(const SekisanNotify& notify) override;
    void OnItemBugakeTotals(std::int32_t key, const std::int64_t totals[3]) override;
    void OnItemResultTotals(std::int32_t key, const std::int64_t totals[2]) override;

    // Saving (the order matters: the panes first, then the header and ledger row, then options).
    // True when the job's files hold what the view shows; false after a save that did not reach
    // them, which has said so once: a step that failed or a unit that could not close puts the
    // whole save back and leaves what the view shows marked for the next save.
    bool SaveAll();
    // The close's save: the print window's cover, then the job (what changed since the last save).
    bool SaveForClose() override;
    // The open item, the summary and the composition, stopping at the first that fails (false).
    bool SaveItemSummaryKousei();
    bool SaveOptions();
    void SetGoukeiSettei(const GoukeiSetteiRec* rec);
    // Command 32763 of the item pane: the total-line names of the job.
    void RunGoukeiMeishouDlg(const QPoint& at);

    // Printing: mode 4 on or off, the print window's preview and print requests.
    void SetPrintMode(int on);
    void OnPreviewRequest(InsatsuShijiRec* request);
    void OnPrintRequest(InsatsuShijiRec* request);
    CSekisanInsatsu& Printing() { return *print_; }

    // The mode's number (SekisanMode).
    int Mode() const { return static_cast<int>(mode_); }
    SekisanJob& Job() { return job_; }
    SekisanOptions& Options() { return options_; }
    const TokuisakiRec& Customer() const { return customer_; }
    const std::string& ShikyuuName() const { return shikyuu_; }
    CKoujiNaviWnd* Navi() const { return navi_; }
    IKouseiPane* Kousei() const override { return kousei_; }
    ISoukatuPane* Soukatu() const { return soukatu_; }
    IKoumokuPane* Koumoku() const { return koumoku_; }
    // The print window, made when printing is first entered; null before.
    IInsatsuWnd* Insatsu() const { return insatsu_; }
    // The preview window, made at the first preview; null before.
    IPreviewWnd* Preview() const { return preview_; }
    // The layout editor, made at the first レイアウト編集; null before.
    CLayoutHenshuuWnd* LayoutEditor() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ISekisanChild* ChildOfMode() const;
    // The navigator of a calculation method, disabled, with its notifications wired.
    void MakeNavi(int method);
    void CreateChildren();
    void EnsureInsatsu();
    void EnsurePreview();
    void LayoutChildren();
    // 積算入力の終了: asks for the return to the ledger; the work area's close saves (and asks over
    // a failed save) before the ledger opens.
    void OnEndWork();
    void OnHasuu();
    void OnCsv();
    // False, with the job's files and figures as they were and a message shown, when the
    // recomputed items could not be saved.
    bool RecomputeAll(int what, const KouchinRec* table, int rows);
    void RecomputeFukugouAll();
    void RefreshNaviItem();
    // 31114 連結出力 and 31115 連結取込: the hand-over wizards.
    void OnRenketu(int id);
    // 20116: the link import of another company's estimate; the last half's result.
    int MergeEstimate(const SekisanNotify& notify);
    void OnLayoutCommand(int id);
    // What the page plans read of the open job, taken afresh for every print and preview.
    void FillPrintJob();
    const IKoumokuSource* KouseiSource();
    SoukatuSekisan* SoukatuModel();

    WorkAreaDoc doc_;
    SekisanChildFactory factory_;
    ISekisanOptionSources* sources_;
    SekisanShared shared_;
    SekisanJob job_;
    SekisanOptions options_;
    TokuisakiRec customer_{};
    ZeiSetteiRec zei_{};
    std::int64_t zeiDefaultRate_ = 0;  // the installation's rate as read when the job opened
    std::string shikyuu_;
    CKoujiNaviWnd* navi_ = nullptr;
    IKouseiPane* kousei_ = nullptr;
    ISoukatuPane* soukatu_ = nullptr;
    IKoumokuPane* koumoku_ = nullptr;
    IInsatsuWnd* insatsu_ = nullptr;
    IPreviewWnd* preview_ = nullptr;
    CLayoutHenshuuWnd* layout_ = nullptr;
    // The ledger connection the job's row is read through, at the open and at each header
    // save, read-only and kept for the view's life (it holds no read between them).
    std::unique_ptr<CSekisanDaityouDb> ledger_;
    std::unique_ptr<CSekisanInsatsu> print_;
    std::unique_ptr<IKoumokuSource> kouseiSource_;
    std::unique_ptr<SoukatuSekisan> emptySoukatu_;
    std::unique_ptr<CShinchokuDlg> progress_;  // the cost table's gathering box
    SekisanMode mode_ = SekisanMode::None;
    SekisanMode printReturnMode_ = SekisanMode::Kousei;
    std::int32_t reopenKey_ = 0;
    bool open_ = false;
    bool tried_ = false;
};
