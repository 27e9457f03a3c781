// The page step shared by the print loops that print from a page list: the preview draws its own
// page and changes nothing of the run; a print draws the run's current page (with the office-copy
// mark) when it lies in the range, then moves the run on. And the page options of a request.
#pragma once

#include <cstddef>

#include "printing/InsatsuPageRec.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/PrintJob.h"

// The options every form of a request draws with.
PageOptions RequestPageOptions(const InsatsuShijiRec& request, int copyMark, int textSize, int dx, int dy);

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
