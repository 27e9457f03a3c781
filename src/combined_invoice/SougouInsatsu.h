// The print run of a combined invoice: its page table for the request's form (cover sheet with
// the combined summary's statement and every constituent job's statement, cover page, envelope),
// the copies with the office copy, the page range and the origin correction, and the print date
// and ledger amounts taken after a complete print of a cover-sheet form. The same object draws
// the preview's pages, which never stamp anything.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combined_invoice/SougouPageTable.h"
#include "combined_invoice/UchiwakeshoPrinter.h"
#include "common/Keys.h"
#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "printing/PageListRun.h"
#include "printing/PrintJob.h"

class SougouKousei;
struct KagamiRec;
struct KoujiJouhouRec;
struct SougouSoukatsuRec;
struct TokuisakiRec;

// What the run reads of the open combined invoice; the view fills it in before every print and
// preview.
struct SougouInsatsuJob {
    const KoujiJouhouRec* header = nullptr;
    const TokuisakiRec* customer = nullptr;      // the billing customer
    const KagamiRec* cover = nullptr;            // the print window's cover items
    const SougouKousei* kousei = nullptr;        // the composition
    const SougouSoukatsuRec* summary = nullptr;  // the combined summary's 120 rows
    int lastSummaryRow = 0;                      // 0-based index of its last used row
    int methodPair = 0;                          // 1 the method pair, 0 the labour-rated pair
    int jishaIndex = 0;                          // 1 the second own company
    int textSize = 0;                            // form text size, 1 large
};

// Forms whose complete print stamps the print date and the ledger amounts.
bool StampsSougouPrint(FormId form);

class CSougouInsatsu : public IPrintOwner, public CPageListPrint {
public:
    CSougouInsatsu();
    ~CSougouInsatsu() override;
    CSougouInsatsu(const CSougouInsatsu&) = delete;
    CSougouInsatsu& operator=(const CSougouInsatsu&) = delete;

    void SetJob(const SougouInsatsuJob& job) { job_ = job; }
    const SougouInsatsuJob& Job() const { return job_; }

    // Binds the request's forms and builds its page table; no request: an empty table.
    void BuildPageTable();
    const std::vector<InsatsuPageRec>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // The print job's name: the format name, a blank and the paper text, cut to 31 bytes (CP932).
    std::string DocumentName() const;
    // The name proposed for a PDF file: the invoice number, the first job-name line and the format
    // name, blank-separated, the empty ones left out (CP932).
    std::string FileTitle() const;

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(pages_.size()); }
    void OnPrintJobDone() override { record_.Deliver(); }

    // After a complete, unranged print of a cover-sheet form: the cover sheet's sale and cost
    // totals and today's local date.
    std::function<void(std::int64_t sale, std::int64_t cost, PackedDate date)> onStamp;
    // Every page printed (not previewed), with the entry and the copy mark.
    std::function<void(const InsatsuPageRec& page, int copyMark)> onPageDrawn;
    // Today's local date (tests freeze it).
    std::function<PackedDate()> today;

    CKagamiForm& Kagami() { return kagami_; }
    CUchiwakeshoPrinter& Uchiwakesho() { return uchiwake_; }

private:
    void PrintPage(IFormDevice& device, CPrintInfo& info);
    void DrawEntry(IFormDevice& device, CPrintInfo& info, const InsatsuPageRec& page, int copyMark);

    SougouInsatsuJob job_;
    std::vector<InsatsuPageRec> pages_;

    CKagamiForm kagami_;
    CSoukatuMeisaiPrinter soukatu_;
    CUchiwakeshoPrinter uchiwake_;
    CHyoushiForm hyoushi_;
    CFuutouForm fuutou_;
};
