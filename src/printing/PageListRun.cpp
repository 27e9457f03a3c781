/*
 * Looks up the origin correction for a request's form and paper, and combines the request's
 * switches with the caller's values into page options.
 */
#include "printing/PageListRun.h"

#include "printing/GentenHoseiFile.h"

void CPageListPrint::ReadGentenHosei()
{
    // Without a request, dx_ and dy_ keep the values they had.
    if (!request_) return;
    const GentenHosei g = CGentenHoseiFile::Read(request_->form, request_->paper);
    dx_ = g.horizontal;
    dy_ = g.vertical;
}

PageOptions RequestPageOptions(const InsatsuShijiRec& r, int copyMark, int textSize, int dx, int dy)
{
    PageOptions opt;
    opt.noAmounts = r.noAmounts;
    opt.noRemarks = r.noRemarks;
    opt.noNumber = r.noNumber;
    opt.symbols = r.symbols;
    opt.statementFooter = r.statementFooter;
    opt.copyMark = copyMark;
    opt.textSize = textSize;
    opt.dx = dx;
    opt.dy = dy;
    return opt;
}
