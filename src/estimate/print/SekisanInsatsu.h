// Printing of an open estimate or invoice: the print state of the estimate input view, the page
// list built for a print request by the planner of its form (quotation, grouped quotation,
// itemised statement, cover page, envelope, delivery note, aggregation, material list, cost
// comparisons, cost table), and the print loop's steps: copies, the file copy (控え), page ranges
// and the recording of a quotation printed to its end. The same object draws the preview's pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Keys.h"
#include "estimate/print/InsatsuFormFaces.h"
#include "estimate/print/GenkaHikakuForm.h"
#include "estimate/print/GenkaShousaiForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "printing/PageListRun.h"

class SoukatuSekisan;
struct KagamiRec;
struct ZeiSetteiRec;

// What the planners read of the open job; the view fills it in before every print and preview.
struct SekisanInsatsuJob {
    const KoujiJouhouRec* header = nullptr;
    const TokuisakiRec* customer = nullptr;
    const ZeiSetteiRec* zei = nullptr;        // the job's tax settings (its tax name)
    const KagamiRec* cover = nullptr;         // the print window's cover items (its date text)
    const IKoumokuSource* kousei = nullptr;   // the composition
    SoukatuSekisan* soukatu = nullptr;        // summary rows, print table and detail table
    std::function<int(std::int32_t key)> lookupKeyValue;  // the print window's choice of items
    int displayMode = 0;                      // the navigator's: 0 labour-rated, 1 unit, 2 composite
    int side = 0;                             // 0 estimate, 1 invoice
    int jishaIndex = 0;
    int koumutenKeishiki = 0;                 // grouped quotation style
    int textSize = 0;                         // form text size, 1 large
};

// The planner that serves a form id: 0 none.
enum class InsatsuPlanner {
    None,
    Mitsumori,       // 1-4, 9-12
    Uchiwake,        // 5, 6, 17, 18
    Hyoushi,         // 7, 8, 19, 20
    Shuukei,         // 21
    Ichiran,         // 22
    GenkaHikaku,     // 23
    GenkaShousai,    // 24
    Nouhin,          // 25-28
    Fuutou,          // 30-32
    KubunGenka,      // 35
};
InsatsuPlanner PlannerOf(FormId form);
// The name proposed for a job's PDF file: the side's number, the first line of the job name and the
// format name, blank-separated, the empty ones left out (CP932).
std::string JobPrintFileTitle(const KoujiJouhouRec* header, const InsatsuShijiRec* request);
// The same from its parts (CP932): the document number, the name and the form's name, each
// left out when empty, one blank between them. A one-off document's print takes it too.
std::string PrintFileTitle(std::string_view number, std::string_view name, const InsatsuShijiRec* request);

// Forms whose complete print records the quotation's amounts and date.
bool RecordsQuotation(FormId form);

class CSekisanInsatsu : public IPrintOwner, public CPageListPrint {
public:
    CSekisanInsatsu();
    ~CSekisanInsatsu() override;
    CSekisanInsatsu(const CSekisanInsatsu&) = delete;
    CSekisanInsatsu& operator=(const CSekisanInsatsu&) = delete;

    void SetJob(const SekisanInsatsuJob& job) { job_ = job; }
    const SekisanInsatsuJob& Job() const { return job_; }

    void SetSoukatuPrinter(std::unique_ptr<ISoukatuMeisaiFace> p) { soukatuPrinter_ = std::move(p); }
    void SetKubunGenka(std::unique_ptr<IKubunGenkaFace> t) { kubun_ = std::move(t); }
    void SetFuutou(std::unique_ptr<IFuutouFace> f) { fuutou_ = std::move(f); }
    void SetZairyouShuukei(std::unique_ptr<IZairyouShuukeiFace> f) { shuukei_ = std::move(f); }
    void SetZairyouIchiran(std::unique_ptr<IZairyouIchiranFace> f) { ichiran_ = std::move(f); }
    ISoukatuMeisaiFace* SoukatuPrinter() const { return soukatuPrinter_.get(); }
    IKubunGenkaFace* KubunGenka() const { return kubun_.get(); }
    IZairyouShuukeiFace* ZairyouShuukei() const { return shuukei_.get(); }
    IZairyouIchiranFace* ZairyouIchiran() const { return ichiran_.get(); }
    CKagamiForm& Kagami() { return kagami_; }
    CUchiwakeMeisaiForm& Uchiwake() { return uchiwake_; }

    // Binds the forms and runs the request's planner; no request or no planner: an empty list.
    void BuildPageList();
    const std::vector<InsatsuPageRec>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Rows (lines) per page of a page kind on the request's paper; 0 for kinds without.
    int GetRowsPerPage(int kind) const;

    // 20097 (material aggregation), 20098 (material list), 20099 (cost table): 1 when gathered.
    int Aggregate(int code);
    // The aggregation work areas, when printing mode ends.
    void FreeWork();

    // The print job's name: the format name, a blank and the request's text after it, cut to
    // 31 bytes at a character boundary (CP932).
    std::string DocumentName() const;
    // The name proposed for the job's PDF file: the side's number, the first line of the job
    // name and the format name, blank-separated, the empty ones left out (CP932).
    std::string FileTitle() const;

    // The print loop. Paper and orientation go into the print info; an empty page list prepares
    // no job, so nothing at all reaches the printer.
    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(pages_.size()); }
    void OnPrintJobDone() override { record_.Deliver(); }

    // Draws the current page (the preview's page in the preview, which changes nothing here).
    void PrintPage(IFormDevice& device, CPrintInfo& info);

    // A complete print of a quotation-type form: printed total, actual cost, print date.
    std::function<void(std::int64_t total, std::int64_t cost, PackedDate date)> onRecord;
    // Every page drawn, with the entry and the copy mark (tests and the progress of a run).
    std::function<void(const InsatsuPageRec& page, int copyMark)> onPageDrawn;

private:
    void BindForms(InsatsuPlanner planner);
    void PlanMitsumori(bool nouhin);
    void PlanKoumuten();
    void PlanUchiwake();
    void PlanSummaryPages(int kindFirst, int kindNext, int lastRow, bool onePiece, int firstPageNo);
    int SummaryPageCount(int lastRow) const;
    // Item pages of kind 6, 10 or 11 for one composition row; returns the next page number.
    int PlanItem(int kind, const KoujiKouseiRec& rec, int index, int pageNo, bool named, bool emit = true);
    // Every live job item in composition order.
    template <class F>
    void ForEachItem(F&& f) const;
    bool FindItem(std::int32_t key, KoujiKouseiRec* rec, int* index) const;
    void DrawEntry(IFormDevice& device, CPrintInfo& info, const InsatsuPageRec& page, int copyMark);
    const SoukatuGyouRec* SummaryRows() const;
    const SoukatuGyouRec* PrintRows() const;
    const SoukatuGyouRec* DetailRows() const;

    SekisanInsatsuJob job_;
    std::vector<InsatsuPageRec> pages_;

    CKagamiForm kagami_;
    CUchiwakeMeisaiForm uchiwake_;
    CHyoushiForm hyoushi_;
    CGenkaHikakuForm hikaku_;
    CGenkaShousaiForm shousai_;
    std::unique_ptr<ISoukatuMeisaiFace> soukatuPrinter_;
    std::unique_ptr<IKubunGenkaFace> kubun_;
    std::unique_ptr<IFuutouFace> fuutou_;
    std::unique_ptr<IZairyouShuukeiFace> shuukei_;
    std::unique_ptr<IZairyouIchiranFace> ichiran_;
};
