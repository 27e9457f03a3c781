/*
 * Drives an owner through the pages of a job and keeps the count of copies and pages for prints
 * from a page list. RunPageLoop calls the owner in a fixed order: begin, then prepare and print
 * for each page, then end. PrintCopyRun is set by Begin, asked by Continue before a sheet, and
 * moved on by Advance after it, each time with the same request and page count.
 */
#include "printing/PrintJob.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "printing/InsatsuShoshiki.h"

unsigned RunPageLoop(IPrintOwner& owner, IFormDevice& device, CPrintInfo& info,
                     const std::function<bool(unsigned page)>& beforePage, const std::function<void()>& newPage)
{
    owner.OnBeginPrinting(device, info);
    // Read after OnBeginPrinting, so limits the owner sets there count. If the ranges do not meet,
    // no page is printed but OnEndPrinting still runs.
    const unsigned first = std::max(info.fromPage, info.minPage);
    const unsigned last = std::min(info.toPage, info.maxPage);
    unsigned printed = 0;
    info.continuePrinting = true;
    for (unsigned page = first; page <= last && info.continuePrinting; ++page) {
        info.currentPage = page;
        owner.OnPrepareDC(device, info);
        if (!info.continuePrinting) break;
        // Asked once the owner has a page to print: a page after the last is never shown as printing.
        if (beforePage && !beforePage(page)) break;
        // Called between pages only, after beforePage has agreed, so a stopped job leaves no empty
        // page at its end.
        if (printed > 0 && newPage) newPage();
        const FormDeviceCaps caps = device.GetCaps();
        info.drawRect = {0, 0, device.PixelsToUnitsX(caps.printableWidth), -device.PixelsToUnitsY(caps.printableHeight)};
        owner.OnPrint(device, info);
        ++printed;
    }
    owner.OnEndPrinting(device, info);
    return printed;
}

std::string CutDocumentName(std::string_view cp932, std::size_t maxBytes)
{
    // Without a NUL, find gives npos and the minimum falls back to the full length.
    const std::size_t end = std::min(cp932.find('\0'), cp932.size());
    const std::string_view text = cp932.substr(0, end);
    return std::string(text.substr(0, SjisFitLength(text, maxBytes)));
}

int PrintCopyRun::Copies(const InsatsuShijiRec& r) { return std::max(1, static_cast<int>(r.copies)); }

int PrintCopyRun::RangeFirst(const InsatsuShijiRec& r)
{
    return r.pageRange != 0 ? std::max(1, static_cast<int>(r.firstPage)) : 1;
}

int PrintCopyRun::RangeLast(const InsatsuShijiRec& r, int pageCount)
{
    // The requested last page may lie beyond the list; InRange and Advance check pageCount
    // separately.
    return r.pageRange != 0 ? static_cast<int>(r.lastPage) : pageCount;
}

void PrintCopyRun::Begin(const InsatsuShijiRec& r)
{
    copy_ = 1;
    current_ = RangeFirst(r);
    finished_ = false;
}

bool PrintCopyRun::InRange(const InsatsuShijiRec& r, int page, int pageCount) const
{
    return page >= RangeFirst(r) && page <= RangeLast(r, pageCount) && page >= 1 && page <= pageCount;
}

bool PrintCopyRun::Continue(const InsatsuShijiRec& r, int pageCount) const
{
    // The file copy is one extra pass after the ordinary ones: with two copies, pass 3 is the one
    // CopyMark marks.
    const int passes = Copies(r) + (r.fileCopy != 0 ? 1 : 0);
    return pageCount > 0 && copy_ <= passes && InRange(r, current_, pageCount);
}

int PrintCopyRun::CopyMark(const InsatsuShijiRec& r) const
{
    return r.fileCopy != 0 && copy_ == Copies(r) + 1 ? 1 : 0;
}

void PrintCopyRun::Advance(const InsatsuShijiRec& r, int pageCount)
{
    ++current_;
    const bool passedList = current_ > pageCount;
    // Every page clears it; only the one that ends the list of the last copy sets it again.
    finished_ = false;
    if (passedList || current_ > RangeLast(r, pageCount)) {
        current_ = RangeFirst(r);
        ++copy_;
        const int passes = Copies(r) + (r.fileCopy != 0 ? 1 : 0);
        // A three-page list in one copy finishes when page 3 moves current_ to 4 and copy_ to 2. A
        // print with a page range never counts as finished, even if it covers the whole list.
        finished_ = passedList && r.pageRange == 0 && copy_ > passes;
    }
}

std::string RequestDocumentName(const InsatsuShijiRec& r)
{
    std::string name(r.name, strnlen(r.name, sizeof r.name));
    name += ' ';
    name.append(r.paperText, strnlen(r.paperText, sizeof r.paperText));
    return CutDocumentName(name, 31);
}

void SetRequestPaper(CPrintInfo& info, const InsatsuShijiRec& r)
{
    info.directPrinting = true;
    info.orientation = r.orientation != 0 ? kOrientPortrait : kOrientLandscape;
    switch (PrinterPaperOf(r.paper)) {
    case PrinterPaper::B5: info.paperCode = kPaperB5; break;
    case PrinterPaper::B4: info.paperCode = kPaperB4; break;
    case PrinterPaper::A4: info.paperCode = kPaperA4; break;
    case PrinterPaper::A3: info.paperCode = kPaperA3; break;
    case PrinterPaper::None: info.paperCode = 0; break;
    }
}
