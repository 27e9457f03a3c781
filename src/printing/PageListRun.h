// The page step shared by the print loops that print from a page list: the preview draws its own
// page and changes nothing of the run; a print draws the run's current page (with the office-copy
// mark) when it lies in the range, then moves the run on. And the page options of a request.
#pragma once

#include <cstddef>

#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"

// What every print owner that prints from a page list keeps besides its forms and its list: the
// request (it belongs to the print or preview window; only the pointer is kept), the origin
// correction of the request's form and paper (0.01 mm), the run of copies and pages, and what a
// finished run records, until the job is known to have been written.
class CPageListPrint {
public:
    void SetRequest(InsatsuShijiRec* request) { request_ = request; }
    InsatsuShijiRec* Request() const { return request_; }
    // Reads the origin correction of the request's form and paper; none without a request.
    void ReadGentenHosei();
    void SetGentenHosei(int dx, int dy)
    {
        dx_ = dx;
        dy_ = dy;
    }
    int GentenX() const { return dx_; }
    int GentenY() const { return dy_; }

    int CopyCounter() const { return run_.Copy(); }
    int CurrentPage() const { return run_.Current(); }
    bool Finished() const { return run_.Finished(); }

protected:
    InsatsuShijiRec* request_ = nullptr;
    int dx_ = 0, dy_ = 0;
    PrintCopyRun run_;
    PendingPrintRecord record_;
};

// The options every form of a request draws with.
PageOptions RequestPageOptions(const InsatsuShijiRec& request, int copyMark, int textSize, int dx, int dy);

// Before a job from a page list: the request's paper and orientation into the run, then `build`
// lays the list out and answers its page count. The preview pages through the whole list; a print
// of an empty list starts no job (an empty document would still come out as a sheet).
template <class Build>
bool PreparePageList(CPrintInfo& info, const InsatsuShijiRec& request, Build&& build)
{
    SetRequestPaper(info, request);
    const int count = build();
    info.minPage = 1;
    if (info.preview) {
        info.maxPage = static_cast<unsigned>(count);
        return true;
    }
    return count > 0;
}

// Before each sheet of a print (the preview draws what it asks for): on while a copy is left and
// its page lies in the list.
inline void ContinuePageList(const PrintCopyRun& run, const InsatsuShijiRec* request, int pageCount, CPrintInfo& info)
{
    if (info.preview) return;
    info.continuePrinting = request && run.Continue(*request, pageCount);
}

// `draw(index, copyMark)` draws entry `index` (0-based) of a list of `pageCount` pages.
template <class Draw>
void PrintListPage(PrintCopyRun& run, const InsatsuShijiRec& request, int pageCount, const CPrintInfo& info, Draw&& draw)
{
    if (info.preview) {
        const int page = static_cast<int>(info.currentPage);
        if (page >= 1 && page <= pageCount) draw(static_cast<std::size_t>(page - 1), 0);
        return;
    }
    const int current = run.Current();
    if (run.InRange(request, current, pageCount)) draw(static_cast<std::size_t>(current - 1), run.CopyMark(request));
    run.Advance(request, pageCount);
}
