/*
 * Turns a print request into a list of page records and draws them as the print loop asks.
 * OnPreparePrinting builds the list, OnBeginPrinting starts the run, OnPrepareDC and OnPrint take
 * it page by page, and OnEndPrinting keeps the totals until OnPrintJobDone delivers them.
 * BuildPageList also binds the cover, cover page or envelope to the request, so it has to run
 * before anything is drawn. The job, printer and totals list must be set before that.
 */
#include "oneoff/TanpyouInsatsu.h"

#include <algorithm>

#include "common/TanpyouJouhouRec.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "platform/Cp932.h"
#include "printing/PageListRun.h"
#include "settings/JishaJouhou.h"

namespace {

// A one-piece page's table starts this far below the cover sheet; continuation pages at 1200.
constexpr int kBelowKagami = 150;
// In 0.01 mm like tableTop, so 12 mm.
constexpr int kContinuationTop = 1200;
constexpr FormId kShuukeiForm = 36;

bool IsKagamiForm(FormId f) { return (f >= 1 && f <= 4) || (f >= 9 && f <= 12) || (f >= 25 && f <= 28); }
// The cover sheet is a page of its own here; the other cover-sheet forms put the statement table
// under it on the same page.
bool IsSeparateForm(FormId f) { return f == 1 || f == 3 || f == 9 || f == 11 || f == 25 || f == 27; }
bool IsHyoushiForm(FormId f) { return f == 7 || f == 8 || f == 19 || f == 20; }
// The forms whose complete print is the document's print (its totals and date).
bool RecordsPrint(FormId f) { return (f >= 1 && f <= 4) || (f >= 9 && f <= 12); }

}  // namespace

CTanpyouInsatsu::CTanpyouInsatsu() { pages_.reserve(100); }

CTanpyouInsatsu::~CTanpyouInsatsu() = default;

MappingMode CTanpyouInsatsu::Mapping() const
{
    // The totals list is laid out in 0.1 mm units, the other forms in the mode of their paper.
    if (request_ && request_->form == kShuukeiForm) return MappingMode::LoMetric;
    return request_ ? MappingModeOf(request_->paper) : MappingMode::HiMetric;
}

void CTanpyouInsatsu::BuildPageList()
{
    pages_.clear();
    if (!request_) return;
    const InsatsuShijiRec& r = *request_;
    const FormId form = r.form;
    const int company = job_.jishaIndex;
    if (IsKagamiForm(form)) {
        // PlanStatement reads the cover's bottom edge and the printer's row positions, so both are
        // set up for this request first.
        kagami_.Bind(r, 0, nullptr, job_.header, job_.customer, job_.cover, company);
        if (printer_) printer_->BeginLayout(r, job_.header, job_.rows, company);
        if (IsSeparateForm(form)) {
            TanpyouPageRec cover;
            cover.kind = kPageKagami;
            cover.pageNo = 1;
            pages_.push_back(cover);
            // Statement pages count from 1 again, so the cover and the first statement page both
            // have pageNo 1.
            PlanStatement(false);
        } else {
            PlanStatement(true);
        }
    } else if (IsHyoushiForm(form)) {
        hyoushi_.Bind(r, job_.customer, job_.cover, &TheJishaJouhou().Rec(company));
        TanpyouPageRec p;
        p.kind = kPageHyoushi;
        p.pageNo = 1;
        pages_.push_back(p);
    } else if (IsEnvelopeForm(form)) {
        fuutou_.Bind(r, job_.side == 1 ? 1 : 0, job_.customer, job_.cover, &TheJishaJouhou().Rec(company));
        TanpyouPageRec p;
        p.kind = kPageFuutouOmote;
        p.pageNo = 1;
        pages_.push_back(p);
        if (r.companyOnBack != 0) {
            p.kind = kPageFuutouUra;
            p.pageNo = 2;
            pages_.push_back(p);
        }
    } else if (form == kShuukeiForm && shuukei_) {
        const int rows = shuukei_->GetRowsPerPage(r.paper);
        const int count = shuukei_->GetCount();
        // A paper without rows would add pages for ever: it has none.
        if (rows <= 0) return;
        // The test comes after the page is added, so an empty list still prints one. With 20 rows
        // a page, 45 entries give pages from rows 0, 20 and 40; 40 entries give two, as 2 * 20 <
        // 40 fails.
        int k = 1;
        do {
            TanpyouPageRec p;
            p.kind = kTanpyouPageShuukei;
            p.firstRow = (k - 1) * rows;
            p.pageNo = k;
            p.rows = rows;
            pages_.push_back(p);
        } while (k++ * rows < count);
    }
}

// Splits the detail rows 0 to lastRow into pages, either of equal length after a separate cover or
// with a shorter first page below the cover. A document without rows has lastRow 0 and still gets
// a page. Exactly one page is marked last, and it ends the list.
void CTanpyouInsatsu::PlanStatement(bool onePiece)
{
    const int last = job_.lastRow;
    if (!onePiece) {
        const int n = GetUchiwakeLinesPerPage(request_->paper, request_->orientation);
        const int top = printer_ ? printer_->GetTableTop() : 0;
        // Each page repeats one line of the one before (its carried total), so a page of fewer
        // than two lines would never move on: it is the only page.
        const int step = std::max(1, n - 1);
        // With n = 20 and last = 45 the pages start at rows 0, 19 and 38, and the third is last as
        // 57 > 45. A page ending exactly on the last row is not the last: with last = 19 a second
        // page starts at row 19.
        int k = 1;
        for (int f = 0; f <= last; f += step, ++k) {
            TanpyouPageRec p;
            p.kind = kTanpyouPageMeisai;
            p.firstRow = f;
            p.pageNo = k;
            p.tableTop = top;
            p.rows = n;
            p.lastPage = f + n - 1 > last || n < 2 ? 1 : 0;
            pages_.push_back(p);
            if (p.lastPage) break;
        }
        return;
    }
    const int y = kagami_.GetBottom() + kBelowKagami;
    TanpyouPageRec p;
    p.kind = request_->form == 2 || request_->form == 10 ? kPageKagamiSoukatu : kPageKagamiSoukatu2;
    p.pageNo = 1;
    p.tableTop = printer_ ? printer_->AlignRowY(y) : 0;
    // A tall cover can leave no room, which counts as 0 rows. Without a printer the count is 0
    // too, and the loop below stops after the cover page.
    p.rows = std::max(0, printer_ ? printer_->RowsLeft(y) : 0);
    const int nextTop = printer_ ? printer_->AlignRowY(kContinuationTop) : 0;
    const int nextRows = std::max(0, printer_ ? printer_->RowsLeft(kContinuationTop) : 0);
    for (;;) {
        // The next page starts on this page's final line, repeating it. With 10 rows on the first
        // page, 25 on later ones and last = 30, the second page starts at row 9 and is last, as 9
        // + 24 = 33 > 30. Continuation pages of fewer than two lines could not advance, so none is
        // added then.
        const int next = p.firstRow + p.rows - 1;
        // A page that adds no row would never reach the last one.
        p.lastPage = next > last || next <= p.firstRow || nextRows < 2 ? 1 : 0;
        pages_.push_back(p);
        if (p.lastPage) break;
        TanpyouPageRec c;
        c.kind = kTanpyouPageZoku;
        c.firstRow = next;
        c.pageNo = p.pageNo + 1;
        c.tableTop = nextTop;
        c.rows = nextRows;
        p = c;
    }
}

std::string CTanpyouInsatsu::DocumentName() const { return request_ ? RequestDocumentName(*request_) : std::string(); }

std::string CTanpyouInsatsu::FileTitle() const
{
    const TanpyouJouhouRec* h = job_.header;
    if (!h) return PrintFileTitle({}, {}, request_);
    return PrintFileTitle(SjisFieldText(h->side != 0 ? h->seikyuuNo : h->mitsumoriNo), SjisFieldText(h->kenmei),
                          request_);
}

bool CTanpyouInsatsu::OnPreparePrinting(CPrintInfo& info)
{
    if (!request_) return false;
    return PreparePageList(info, *request_, [this] {
        BuildPageList();
        return PageCount();
    });
}

void CTanpyouInsatsu::OnBeginPrinting(IFormDevice& device, CPrintInfo&)
{
    // A result kept by an earlier run must not be delivered with this job, so it goes even when
    // there is no request.
    record_.Drop();
    if (!request_) return;
    run_.Begin(*request_);
    device.SetMappingMode(Mapping());
}

void CTanpyouInsatsu::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    device.SetMappingMode(Mapping());
    ContinuePageList(run_, request_, PageCount(), info);
}

void CTanpyouInsatsu::OnPrint(IFormDevice& device, CPrintInfo& info)
{
    if (!request_) return;
    device.SetMappingMode(Mapping());
    // The index points into pages_, so the list must not be rebuilt while a run is under way.
    PrintListPage(run_, *request_, PageCount(), info, [&](std::size_t index, int copyMark) {
        DrawEntry(device, info, pages_[index], copyMark);
    });
}

void CTanpyouInsatsu::DrawEntry(IFormDevice& dc, CPrintInfo& info, const TanpyouPageRec& page, int copyMark)
{
    const InsatsuShijiRec& r = *request_;
    const PageOptions opt = RequestPageOptions(r, copyMark, job_.textSize, dx_, dy_);
    switch (page.kind) {
    case kPageKagami: kagami_.PrintPage(dc, info, opt); break;
    case kPageKagamiSoukatu:
    case kPageKagamiSoukatu2:
        // On a one-piece page the cover is drawn first, then the case below adds the table to the
        // same sheet.
        kagami_.PrintPage(dc, info, opt);
        [[fallthrough]];
    case kTanpyouPageMeisai:
    case kTanpyouPageZoku:
        if (printer_) printer_->PrintPage(dc, &info, page, opt);
        break;
    case kPageHyoushi: hyoushi_.PrintPage(dc, info, opt); break;
    case kPageFuutouOmote:
    case kPageFuutouUra: fuutou_.PrintPage(dc, &info, page.kind); break;
    case kTanpyouPageShuukei:
        if (shuukei_) shuukei_->PrintPage(dc, &info, page, opt);
        dc.SetMappingMode(MappingMode::LoMetric);
        break;
    default: break;
    }
    // Preview drawing is not reported, only pages of a real print.
    if (onPageDrawn && !info.preview) onPageDrawn(page, copyMark);
}

void CTanpyouInsatsu::OnEndPrinting(IFormDevice&, CPrintInfo& info)
{
    // Released before the checks below, so a preview frees them too.
    hyoushi_.FreeItems();
    fuutou_.FreeBuffers();
    if (info.preview || !request_) return;
    // Recorded once the job is known to have been written (OnPrintJobDone).
    if (RecordsPrint(request_->form) && run_.Finished() && onPrintResult)
        record_.Keep([record = onPrintResult, sale = kagami_.Total(), cost = kagami_.Cost(),
                      date = kagami_.PrintDate()] { record(sale, cost, date); });
}
