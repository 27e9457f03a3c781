// Printing of a one-off document and of the one-off totals list: the page list built for a print
// request by its form (cover sheet with the statement, cover page, envelope, totals list), and the
// print loop's steps (copies, the office copy, page ranges, the print results of a complete run).
// The one-off view owns it; the preview draws its pages through the same object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "estimate/print/FuutouForm.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "printing/InsatsuPageRec.h"
#include "printing/PageListRun.h"
#include "printing/PrintJob.h"

struct KagamiRec;
struct TokuisakiRec;
struct TanpyouJouhouRec;
struct TanpyouMeisaiRec;

// Page kinds of a one-off print besides the cover forms' (kPageKagami, kPageKagamiSoukatu,
// kPageKagamiSoukatu2, kPageHyoushi, kPageFuutouOmote, kPageFuutouUra).
inline constexpr int kTanpyouPageMeisai = 16;    // statement page after a separate cover sheet
inline constexpr int kTanpyouPageZoku = 17;      // continuation after a one-piece first page
inline constexpr int kTanpyouPageShuukei = 21;   // page of the totals list

// One page of a one-off print or preview.
struct TanpyouPageRec {
    std::int32_t kind = 0;
    std::int32_t firstRow = 0;   // first detail row (0-based), or first totals-list row
    std::int32_t pageNo = 0;     // 1, 2, … within its part of the document
    std::int32_t lastPage = 0;   // 1 on the statement's last page
    std::int32_t tableTop = 0;   // 0.01 mm
    std::int32_t rows = 0;       // lines of the page's table, or rows per totals-list page
};

// The statement printer of one-off documents as the loop reaches it.
class ITanpyouPrinterFace {
public:
    virtual ~ITanpyouPrinterFace() = default;
    // `rows`: the document's 500 detail rows (null: the table without rows).
    virtual void BeginLayout(const InsatsuShijiRec& request, const TanpyouJouhouRec* header,
                             const TanpyouMeisaiRec* rows, int company) = 0;
    virtual int GetTableTop() const = 0;
    virtual int AlignRowY(int y) const = 0;
    virtual int RowsLeft(int y) const = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const TanpyouPageRec& page,
                           const PageOptions& opt) = 0;
};

// The totals window's list as the loop reaches it.
class ITanpyouShuukeiFace {
public:
    virtual ~ITanpyouShuukeiFace() = default;
    virtual int GetRowsPerPage(int paper) const = 0;
    virtual int GetCount() const = 0;
    virtual void PrintPage(IFormDevice& dc, const CPrintInfo* info, const TanpyouPageRec& page,
                           const PageOptions& opt) = 0;
};

// What the page list reads of the open document; the view fills it in before every run.
struct TanpyouInsatsuJob {
    const TanpyouJouhouRec* header = nullptr;
    const TokuisakiRec* customer = nullptr;
    const KagamiRec* cover = nullptr;  // the print window's cover record
    const TanpyouMeisaiRec* rows = nullptr;  // the input sheet's 500 detail rows
    int lastRow = 0;                   // index of the last used detail row, 0 when none
    int side = 0;                      // 0 quotation, 1 invoice
    int jishaIndex = 0;                // the print window's own company
    int textSize = 0;                  // the form text size option
};

class CTanpyouInsatsu : public IPrintOwner, public CPageListPrint {
public:
    CTanpyouInsatsu();
    ~CTanpyouInsatsu() override;
    CTanpyouInsatsu(const CTanpyouInsatsu&) = delete;
    CTanpyouInsatsu& operator=(const CTanpyouInsatsu&) = delete;

    void SetJob(const TanpyouInsatsuJob& job) { job_ = job; }
    // Not owned: the statement printer and the totals window live with the view.
    void SetPrinter(ITanpyouPrinterFace* printer) { printer_ = printer; }
    void SetShuukei(ITanpyouShuukeiFace* shuukei) { shuukei_ = shuukei; }

    void BuildPageList();
    const std::vector<TanpyouPageRec>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    std::string DocumentName() const;
    // The name proposed for the PDF file: the side's number, the subject line and the format name,
    // as a job's print proposes (CP932).
    std::string FileTitle() const;

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) override;
    void OnPrepareDC(IFormDevice& device, CPrintInfo& info) override;
    void OnPrint(IFormDevice& device, CPrintInfo& info) override;
    void OnEndPrinting(IFormDevice& device, CPrintInfo& info) override;
    unsigned GetPageCount() const override { return static_cast<unsigned>(pages_.size()); }
    void OnPrintJobDone() override { record_.Deliver(); }

    // A complete print of a cover-sheet form (1-4, 9-12): the cover's sale and cost totals and
    // the print date of the document's side, for the input sheet.
    std::function<void(std::int64_t sale, std::int64_t cost, PackedDate date)> onPrintResult;
    // Every page drawn, with the office-copy mark (tests and the progress of a run).
    std::function<void(const TanpyouPageRec& page, int copyMark)> onPageDrawn;

    CKagamiForm& Kagami() { return kagami_; }

private:
    MappingMode Mapping() const;
    void PlanStatement(bool onePiece);
    void DrawEntry(IFormDevice& device, CPrintInfo& info, const TanpyouPageRec& page, int copyMark);

    TanpyouInsatsuJob job_;
    ITanpyouPrinterFace* printer_ = nullptr;
    ITanpyouShuukeiFace* shuukei_ = nullptr;
    std::vector<TanpyouPageRec> pages_;

    CKagamiForm kagami_;
    CHyoushiForm hyoushi_;
    CFuutouForm fuutou_;
};
