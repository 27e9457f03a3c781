// The print loop every work area runs: a print-information record and the owner interface the
// loop calls (prepare, begin, prepare a page, print a page, end). The same owner serves the
// printer, the PDF file, the preview and the recording device.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FormDevice.h"

struct CPrintInfo {
    bool preview = false;          // drawn by the preview window
    bool directPrinting = false;   // no print dialog
    unsigned minPage = 1;          // the document's page range
    unsigned maxPage = 0xFFFF;
    unsigned fromPage = 1;         // the pages asked for
    unsigned toPage = 0xFFFF;
    unsigned currentPage = 1;
    bool continuePrinting = true;  // the owner clears it to end the document early
    // Paper and orientation of the run (paper codes), set by the owner while preparing; 0 keeps
    // the printer's own.
    int paperCode = 0;
    int orientation = 0;
    FormRect drawRect;             // the printable area of the page, logical units
};

class IPrintOwner {
public:
    virtual ~IPrintOwner() = default;
    // Before the job: page range, paper and orientation. False cancels the job.
    virtual bool OnPreparePrinting(CPrintInfo& info) = 0;
    virtual void OnBeginPrinting(IFormDevice& device, CPrintInfo& info) = 0;
    // Before each page: the owner sets the units for its paper.
    virtual void OnPrepareDC(IFormDevice& device, CPrintInfo& info) = 0;
    virtual void OnPrint(IFormDevice& device, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(IFormDevice& device, CPrintInfo& info) = 0;
    // The number of pages (the preview's page buttons); 32767 when the owner does not know.
    virtual unsigned GetPageCount() const { return 32767; }
    // The job ended well: its pages reached the printer or the file and the output was closed
    // without an error. Called after OnEndPrinting; never for a preview, nor for a job that was
    // cancelled or could not be written. What a finished print records is recorded here.
    virtual void OnPrintJobDone() {}
};

// What a finished print records (a printed total and date into a ledger), kept from the end of
// its pages until the job is known to have been written (IPrintOwner::OnPrintJobDone). A job that
// is cancelled or fails never delivers it; the next job drops it.
class PendingPrintRecord {
public:
    void Keep(std::function<void()> record) { record_ = std::move(record); }
    void Drop() { record_ = nullptr; }
    void Deliver()
    {
        std::function<void()> record = std::move(record_);
        record_ = nullptr;
        if (record) record();
    }

private:
    std::function<void()> record_;
};

// Runs the pages fromPage..toPage (within the document's range) while the owner keeps the
// continue flag. `beforePage` is asked before every page the owner goes on to print: false ends
// the job (the user cancelled); `newPage` starts a fresh sheet between pages.
// Returns the number of pages printed.
unsigned RunPageLoop(IPrintOwner& owner, IFormDevice& device, CPrintInfo& info,
                     const std::function<bool(unsigned page)>& beforePage,
                     const std::function<void()>& newPage);

// The document name of a job, cut to `maxBytes` CP932 bytes at a character boundary.
std::string CutDocumentName(std::string_view cp932, std::size_t maxBytes = 31);

struct InsatsuShijiRec;

// How a work area's print loop walks its page list: the request's copies (plus the office copy
// when its flag is set), each over the page range (or the whole list), and whether the whole list
// came out without a range. The owners that print from a page list share it.
class PrintCopyRun {
public:
    // Copy 1 at the range's first page.
    void Begin(const InsatsuShijiRec& request);
    // Whether the loop goes on: a copy left and the current page inside the range and the list
    // (a range outside the list would print blank sheets for ever).
    bool Continue(const InsatsuShijiRec& request, int pageCount) const;
    // 1 while the extra office copy ("（控）") runs.
    int CopyMark(const InsatsuShijiRec& request) const;
    bool InRange(const InsatsuShijiRec& request, int page, int pageCount) const;
    // After a page: the next page, or the range's first page of the next copy.
    void Advance(const InsatsuShijiRec& request, int pageCount);

    int Copy() const { return copy_; }
    int Current() const { return current_; }
    // Set when the page that ends the list of the last copy printed and no range was asked for:
    // a run stopped anywhere before it, in a later copy too, did not finish.
    bool Finished() const { return finished_; }

private:
    static int Copies(const InsatsuShijiRec& request);
    static int RangeFirst(const InsatsuShijiRec& request);
    static int RangeLast(const InsatsuShijiRec& request, int pageCount);

    int copy_ = 1;
    int current_ = 1;
    bool finished_ = false;
};

// The print job's name of a request: the format name, a blank and the request's second name,
// cut to 31 bytes at a character boundary (CP932).
std::string RequestDocumentName(const InsatsuShijiRec& request);
// The request's paper and orientation onto the run: portrait for a non-zero orientation, the
// printer paper of the request's paper (envelopes on the listed ordinary size), and no dialog.
void SetRequestPaper(CPrintInfo& info, const InsatsuShijiRec& request);
