/*
 * Runs a print or preview of a combined invoice from a page table built for the requested form.
 * Preparing the print builds the table, each page call turns a page number into a table entry, and
 * DrawEntry hands that entry to the form object that draws it. Those objects are bound while the
 * table is built, so BuildPageTable must come before any drawing. After a real print of a
 * cover-sheet form, the totals and date are kept aside and delivered only when the print job
 * reports that it is done.
 */
#include "combined_invoice/SougouInsatsu.h"

#include <algorithm>
#include <cstring>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiJouhou.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "platform/Cp932.h"
#include "printing/PageListRun.h"
#include "settings/JishaJouhou.h"

namespace {

// A one-piece layout's summary starts this far below the cover sheet's lowest item; its further
// pages at 1200.
constexpr int kBelowKagami = 150;
constexpr int kContinuationTop = 1200;

// Both the page layout and the stamping go by this range, so a form added here gets the two
// together.
bool IsCoverSheet(FormId f) { return f >= 13 && f <= 16; }

}  // namespace

bool StampsSougouPrint(FormId form) { return IsCoverSheet(form); }

CSougouInsatsu::CSougouInsatsu() { pages_.reserve(100); }
CSougouInsatsu::~CSougouInsatsu() = default;

// Binds only the form objects the request needs and measures them for the page split. The table is
// cleared first, so a missing request leaves no pages of an earlier one.
void CSougouInsatsu::BuildPageTable()
{
    pages_.clear();
    if (!request_) return;
    const InsatsuShijiRec& r = *request_;
    const int company = job_.jishaIndex == 1 ? 1 : 0;
    SougouPageGeometry g;
    std::vector<SougouPageJob> jobs;
    if (r.form == 7 || r.form == 8 || r.form == 19 || r.form == 20) {
        hyoushi_.Bind(r, job_.customer, job_.cover, &TheJishaJouhou().Rec(company));
    } else if (r.form >= 30 && r.form <= 32) {
        const int invoice = job_.header && job_.header->side != 0 ? 1 : 0;
        fuutou_.Bind(r, invoice, job_.customer, job_.cover, &TheJishaJouhou().Rec(company));
    } else if (IsCoverSheet(r.form)) {
        // The order matters: the cover sheet must be bound before GetBottom is asked, and both
        // statement printers need their layout begun before their tops and row counts are read.
        kagami_.Bind(r, job_.methodPair, job_.header, nullptr, job_.customer, job_.cover, company);
        soukatu_.BeginLayout(r, job_.methodPair, job_.header, company);
        uchiwake_.BeginLayout(r, job_.methodPair, job_.header, job_.kousei, company);
        g.summaryRowsPerPage = GetUchiwakeLinesPerPage(r.paper, r.orientation);
        g.summaryTableTop = soukatu_.GetTableTop();
        // The summary's start depends on how far down this cover sheet reaches, then moves to a
        // row position of the statement's grid.
        g.firstTableTop = soukatu_.AlignRowY(kagami_.GetBottom() + kBelowKagami);
        // A cover sheet that reaches far down can leave no space for rows; the count is then held
        // at 0, not passed on as a negative number.
        g.firstRows = std::max(0, soukatu_.RowsLeft(g.firstTableTop));
        g.nextTableTop = soukatu_.AlignRowY(kContinuationTop);
        g.nextRows = std::max(0, soukatu_.RowsLeft(g.nextTableTop));
        g.jobLinesPerPage = uchiwake_.LinesPerPage();
        // Each job's statement reaches the last line stored for it, not the count at take-in.
        if (job_.kousei && job_.header) jobs = SougouPrintJobs(*job_.kousei, SjisFieldText(job_.header->fileName));
    }
    // For cover pages and envelopes the geometry stays at its defaults and the job list empty, as
    // only cover-sheet forms fill them.
    pages_ = BuildSougouPageTable(r.form, r.companyOnBack != 0, job_.lastSummaryRow, g, jobs);
}

std::string CSougouInsatsu::DocumentName() const { return request_ ? RequestDocumentName(*request_) : std::string(); }

std::string CSougouInsatsu::FileTitle() const { return JobPrintFileTitle(job_.header, request_); }

bool CSougouInsatsu::OnPreparePrinting(CPrintInfo& info)
{
    if (!request_) return false;
    // The table is built inside the callback, so the page count returned comes from the request as
    // it stands when PreparePageList calls it.
    return PreparePageList(info, *request_, [this] {
        BuildPageTable();
        return PageCount();
    });
}

void CSougouInsatsu::OnBeginPrinting(IFormDevice& device, CPrintInfo& /*info*/)
{
    // Drops a stamp kept by an earlier run that was not delivered, so that it cannot be delivered
    // for this one. This comes before the request check and so happens even without a request.
    record_.Drop();
    if (!request_) return;
    run_.Begin(*request_);
    device.SetMappingMode(MappingModeOf(request_->paper));
}

void CSougouInsatsu::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    if (request_) device.SetMappingMode(MappingModeOf(request_->paper));
    ContinuePageList(run_, request_, PageCount(), info);
}

void CSougouInsatsu::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintPage(device, info); }

void CSougouInsatsu::PrintPage(IFormDevice& device, CPrintInfo& info)
{
    if (!request_) return;
    device.SetMappingMode(MappingModeOf(request_->paper));
    // The range is written into the request itself, so it stays changed after the preview page is
    // drawn.
    if (info.preview) {
        // The preview shows every page of the table.
        request_->firstPage = 1;
        request_->lastPage = PageCount();
    }
    PrintListPage(run_, *request_, PageCount(), info, [&](std::size_t index, int copyMark) {
        DrawEntry(device, info, pages_[index], copyMark);
    });
}

void CSougouInsatsu::DrawEntry(IFormDevice& dc, CPrintInfo& info, const InsatsuPageRec& page, int copyMark)
{
    const PageOptions opt = RequestPageOptions(*request_, copyMark, job_.textSize, dx_, dy_);
    switch (page.pageType) {
    case kPageKagami: kagami_.PrintPage(dc, info, opt); break;
    // Cover sheet and summary share this page: the cover sheet is drawn first, then the
    // fall-through adds the summary rows for the same entry.
    case kPageKagamiSoukatu:
    case kPageKagamiSoukatu2:
        kagami_.PrintPage(dc, info, opt);
        [[fallthrough]];
    case kPageSoukatuMeisai:
    case kPageSoukatuZoku: soukatu_.PrintPage(dc, &info, SoukatuPageRows::Lines(job_.summary), page, opt); break;
    case kPageHyoushi: hyoushi_.PrintPage(dc, info, opt); break;
    case kPageFuutouOmote:
    // Envelopes take the page type to tell front from back, and get none of the page options.
    case kPageFuutouUra: fuutou_.PrintPage(dc, &info, page.pageType); break;
    case kPageSougouUchiwake: uchiwake_.PrintPage(dc, &info, page, opt); break;
    default: break;
    }
    // Told of each entry on paper, once per copy, even when its page type matched no case above.
    if (onPageDrawn && !info.preview) onPageDrawn(page, copyMark);
}

void CSougouInsatsu::OnEndPrinting(IFormDevice& /*device*/, CPrintInfo& info)
{
    // Freed after previews too, so this stands before the early return.
    hyoushi_.FreeItems();
    fuutou_.FreeBuffers();
    if (info.preview || !request_) return;
    // Stamped once the job is known to have been written (OnPrintJobDone).
    if (StampsSougouPrint(request_->form) && run_.Finished() && onStamp)
        record_.Keep([stamp = onStamp, sale = kagami_.Total(), cost = kagami_.Cost(),
                      date = today ? today() : TodayPackedDate()] { stamp(sale, cost, date); });
}
