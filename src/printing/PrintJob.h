// The print loop every work area runs: a print-information record and the owner interface the
// loop calls (prepare, begin, prepare a page, print a page, end). The same owner serves the
// printer, the PDF file, the preview and the recording device.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
};

// Runs the pages fromPage..toPage (within the document's range) while the owner keeps the
// continue flag. `beforePage` is asked before every page: false ends the job (the user
// cancelled); `newPage` starts a fresh sheet between pages.
// Returns the number of pages printed.
unsigned RunPageLoop(IPrintOwner& owner, IFormDevice& device, CPrintInfo& info,
                     const std::function<bool(unsigned page)>& beforePage,
                     const std::function<void()>& newPage);

// The document name of a job, cut to `maxBytes` CP932 bytes at a character boundary.
std::string CutDocumentName(std::string_view cp932, std::size_t maxBytes = 31);
