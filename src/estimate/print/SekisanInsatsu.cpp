/*
 * Turns a print request and the open job into a flat list of page records, then draws the pages
 * from that list. BuildPageList picks a planner from the form number, binds the forms it needs and
 * lets it fill pages_; the print callbacks later index the same list, so it has to be built before
 * a page is drawn. DrawEntry passes a record to the form that its page type names. Planners thread
 * a running page number through PlanItem, which keeps numbers right even for pages left out. After
 * a finished print run a quotation's figures are kept in record_ for later recording.
 */
#include "estimate/print/SekisanInsatsu.h"

#include <algorithm>
#include <cstring>

#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/FuutouFace.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "estimate/print/ZairyouFormAdapters.h"
#include "estimate/print/ZairyouKubunGenkaTable.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "platform/Cp932.h"
#include "printing/PageListRun.h"
#include "settings/JishaJouhou.h"
#include "settings/ZeiSettei.h"

namespace {

constexpr int kKoumokuRows = kKoujiKouseiRows;
constexpr int kCodeShuukei = 20097;
constexpr int kCodeIchiran = 20098;
constexpr int kCodeKubunGenka = 20099;
// A one-piece page's table starts this far below the cover sheet; continuation pages at 1200.
constexpr int kBelowKagami = 150;
constexpr int kContinuationTop = 1200;
// The ninth section of the cost table by category uses this number in place of 8.
constexpr int kOtherCategory = 255;

// These forms print the cover sheet as a page of its own. The other quotation and delivery forms
// put the cover and the first summary rows on one page.
bool IsSeparateForm(FormId f) { return f == 1 || f == 3 || f == 9 || f == 11 || f == 25 || f == 27; }

}  // namespace

// Sole mapping from form number to planner; BuildPageList uses it for both binding and planning. A
// number in none of the ranges gives None, which leaves the page list empty.
InsatsuPlanner PlannerOf(FormId f)
{
    if ((f >= 1 && f <= 4) || (f >= 9 && f <= 12)) return InsatsuPlanner::Mitsumori;
    if (f == 5 || f == 6 || f == 17 || f == 18) return InsatsuPlanner::Uchiwake;
    if (f == 7 || f == 8 || f == 19 || f == 20) return InsatsuPlanner::Hyoushi;
    if (f == 21) return InsatsuPlanner::Shuukei;
    if (f == 22) return InsatsuPlanner::Ichiran;
    if (f == 23) return InsatsuPlanner::GenkaHikaku;
    if (f == 24) return InsatsuPlanner::GenkaShousai;
    if (f >= 25 && f <= 28) return InsatsuPlanner::Nouhin;
    if (f >= 30 && f <= 32) return InsatsuPlanner::Fuutou;
    if (f == 35) return InsatsuPlanner::KubunGenka;
    return InsatsuPlanner::None;
}

// Delivery notes (25 to 28) share the planning code with quotations but are not recorded, so this
// test cannot be replaced by a look at the planner.
bool RecordsQuotation(FormId f) { return (f >= 1 && f <= 4) || (f >= 9 && f <= 16); }

CSekisanInsatsu::CSekisanInsatsu()
{
    // A starting capacity, not a limit: the list grows when a job needs more pages.
    pages_.reserve(100);
    soukatuPrinter_ = std::make_unique<SoukatuMeisaiAdapter<CSoukatuMeisaiPrinter>>();
    kubun_ = std::make_unique<KubunGenkaAdapter<CZairyouKubunGenkaTable>>();
    fuutou_ = std::make_unique<CFuutouFace>();
    shuukei_ = std::make_unique<ZairyouShuukeiAdapter>();
    ichiran_ = std::make_unique<ZairyouIchiranAdapter>();
}

CSekisanInsatsu::~CSekisanInsatsu() = default;

const SoukatuGyouRec* CSekisanInsatsu::SummaryRows() const { return job_.soukatu ? job_.soukatu->GetRows() : nullptr; }
// The print and detail tables are filled by BuildPrintRows, which PlanKoumuten calls, so their
// contents belong to the last plan made. Page records hold indexes into them, and a rebuild
// without a new plan would make those indexes stale.
const SoukatuGyouRec* CSekisanInsatsu::PrintRows() const
{
    return job_.soukatu ? job_.soukatu->GetPrintRows() : nullptr;
}
const SoukatuGyouRec* CSekisanInsatsu::DetailRows() const
{
    return job_.soukatu ? job_.soukatu->GetDetailRows() : nullptr;
}

// Gives 0 when there is no request, no printer for the page kind, or an unknown kind. The planners
// use the result as a loop step, so they have to rule out 0 first or the loop would never advance.
int CSekisanInsatsu::GetRowsPerPage(int kind) const
{
    if (!request_) return 0;
    const int paper = request_->paper;
    switch (kind) {
    case kPageSoukatuMeisai:
    case kPageUchiwake:
    case kPageKoumutenDetail: return GetUchiwakeLinesPerPage(request_->paper, request_->orientation);
    case kPageZairyouShuukei: return shuukei_ ? shuukei_->GetRowsPerPage(paper) : 0;
    // The comparison's item pages share its summary part's lines.
    case kPageHikakuSoukatu:
    case kPageHikakuKoumoku: return CGenkaHikakuForm::GetRowsPerPage(paper);
    case kPageShousai: return CGenkaShousaiForm::GetRowsPerPage(paper);
    case kPageKubunGenka: return kubun_ ? kubun_->GetLinesPerPage(paper) : 0;
    default: return 0;
    }
}

// Has to run before planning, because the planners ask the bound forms for positions and line
// counts, such as the bottom of the cover sheet. It dereferences request_ unchecked, so the caller
// tests it.
void CSekisanInsatsu::BindForms(InsatsuPlanner planner)
{
    const InsatsuShijiRec& r = *request_;
    const int mode = job_.displayMode;
    const int company = job_.jishaIndex;
    switch (planner) {
    case InsatsuPlanner::Mitsumori:
    case InsatsuPlanner::Nouhin:
        kagami_.Bind(r, mode, job_.header, nullptr, job_.customer, job_.cover, company);
        // Set after Bind and only when tax settings are present; without them the form keeps
        // whatever name it has.
        if (job_.zei) kagami_.SetZeiName(SjisFieldText(job_.zei->name));
        if (soukatuPrinter_) soukatuPrinter_->BeginLayout(r, mode, job_.header, company);
        uchiwake_.Bind(r, mode, job_.side, job_.header, job_.kousei, company);
        break;
    case InsatsuPlanner::Uchiwake:
        if (soukatuPrinter_) soukatuPrinter_->BeginLayout(r, mode, job_.header, company);
        uchiwake_.Bind(r, mode, job_.side, job_.header, job_.kousei, company);
        break;
    case InsatsuPlanner::Hyoushi:
        hyoushi_.Bind(r, job_.customer, job_.cover, &TheJishaJouhou().Rec(company));
        break;
    case InsatsuPlanner::Fuutou:
        if (fuutou_) fuutou_->Bind(r, job_.side, job_.customer, job_.cover, company);
        break;
    case InsatsuPlanner::Shuukei:
        if (shuukei_) shuukei_->Bind(r, job_.header, company);
        break;
    case InsatsuPlanner::Ichiran:
        if (ichiran_) ichiran_->Bind(r, job_.header, job_.customer, company);
        break;
    case InsatsuPlanner::GenkaHikaku: hikaku_.Bind(r, job_.header, job_.kousei, mode, job_.side, company); break;
    case InsatsuPlanner::GenkaShousai: shousai_.Bind(r, job_.header, job_.kousei, mode, job_.side, company); break;
    case InsatsuPlanner::KubunGenka:
        if (kubun_) kubun_->BeginLayout(r, job_.header, company);
        break;
    case InsatsuPlanner::None: break;
    }
}

void CSekisanInsatsu::BuildPageList()
{
    // Cleared before the request is tested, so a missing request leaves an empty list and not the
    // pages of an earlier plan.
    pages_.clear();
    if (!request_) return;
    const InsatsuPlanner planner = PlannerOf(request_->form);
    BindForms(planner);
    switch (planner) {
    case InsatsuPlanner::Mitsumori:
        if (job_.koumutenKeishiki == 1)
            PlanKoumuten();
        else
            PlanMitsumori(false);
        break;
    case InsatsuPlanner::Nouhin: PlanMitsumori(true); break;
    case InsatsuPlanner::Uchiwake: PlanUchiwake(); break;
    case InsatsuPlanner::Hyoushi: {
        InsatsuPageRec p;
        p.pageType = kPageHyoushi;
        p.pageNo = 1;
        pages_.push_back(p);
        break;
    }
    case InsatsuPlanner::Fuutou: {
        InsatsuPageRec p;
        p.pageType = kPageFuutouOmote;
        p.pageNo = 1;
        pages_.push_back(p);
        // The back is a second page of the same envelope; the record is reused with its type and
        // number changed.
        if (request_->companyOnBack != 0) {
            p.pageType = kPageFuutouUra;
            p.pageNo = 2;
            pages_.push_back(p);
        }
        break;
    }
    case InsatsuPlanner::Shuukei: {
        const int c = shuukei_ ? shuukei_->GetCount() : 0;
        const int r = GetRowsPerPage(kPageZairyouShuukei);
        if (!shuukei_ || r <= 0) break;
        // A count that fills its last page exactly still gets the page after it (the total's).
        for (int first = 0, no = 1; first <= c; first += r, ++no) {
            InsatsuPageRec p;
            p.pageType = kPageZairyouShuukei;
            p.firstRow = first;
            p.pageNo = no;
            // With 40 rows and 20 to a page, pages start at 0, 20 and 40, and the third alone is
            // flagged, since 40 + 20 > 40. Without rows there is one page and it is not flagged.
            p.lastPage = c > 0 && first + r > c ? 1 : 0;
            pages_.push_back(p);
        }
        break;
    }
    case InsatsuPlanner::Ichiran: {
        // Paginate does the splitting here, so no row count per page is needed.
        const int n = ichiran_ ? ichiran_->Paginate() : 0;
        for (int i = 0; i < n; ++i) {
            InsatsuPageRec p;
            p.pageType = kPageZairyouIchiran;
            // For this page type firstRow holds the zero-based page index, not a row.
            p.firstRow = i;
            p.pageNo = i + 1;
            p.pageCount = n;
            pages_.push_back(p);
        }
        break;
    }
    case InsatsuPlanner::GenkaHikaku: {
        const int r = GetRowsPerPage(kPageHikakuSoukatu);
        // This is the index of the last row, not a count, hence the <= in the loop: with 20 rows a
        // page, a last index of 19 gives one page and 20 gives two.
        const int n = job_.soukatu ? job_.soukatu->GetLastRowIndex() : 0;
        int no = 1;
        if (r > 0)
            for (int first = 0; first <= n; first += r, ++no) {
                InsatsuPageRec p;
                p.pageType = kPageHikakuSoukatu;
                p.firstRow = first;
                p.pageNo = no;
                pages_.push_back(p);
            }
        // PlanItem returns the next free number, so the item pages carry on from the summary part
        // and from one item to the next.
        ForEachItem([&](const KoujiKouseiRec& rec, int index) { no = PlanItem(kPageHikakuKoumoku, rec, index, no, false); });
        break;
    }
    case InsatsuPlanner::GenkaShousai: {
        int no = 1;
        ForEachItem([&](const KoujiKouseiRec& rec, int index) { no = PlanItem(kPageShousai, rec, index, no, true); });
        break;
    }
    case InsatsuPlanner::KubunGenka: {
        if (!kubun_) break;
        const int r = GetRowsPerPage(kPageKubunGenka);
        if (r <= 0) break;
        int no = 1;
        // Categories 0 to 7 come first and 255 last. A category without lines adds no page and
        // uses no number.
        for (int section = 0; section < 9; ++section) {
            const int category = section < 8 ? section : kOtherCategory;
            const int k = kubun_->GetLineCount(category);
            for (int first = 0; first < k; first += r) {
                InsatsuPageRec p;
                p.pageType = kPageKubunGenka;
                p.firstRow = first;
                p.pageNo = no++;
                p.category = category;
                pages_.push_back(p);
            }
        }
        // Flags the end of the whole document, not of a category. It can be set only after the
        // loop, because later categories may be empty.
        if (!pages_.empty()) pages_.back().lastPage = 1;
        break;
    }
    case InsatsuPlanner::None: break;
    }
}

// Must agree with the number of pages that PlanSummaryPages makes for the separate layout, since
// callers number the item pages from it. With 20 rows a page, a last row of 45 gives 45 / 20 + 1 =
// 3 pages, starting at rows 0, 20 and 40.
int CSekisanInsatsu::SummaryPageCount(int lastRow) const
{
    const int r = GetRowsPerPage(kPageSoukatuMeisai);
    return r > 0 ? lastRow / r + 1 : 0;
}

// Plans the summary table in one of two layouts. With onePiece the first page shares its sheet
// with the cover and holds fewer rows, and the later pages use kindNext. Otherwise all pages have
// kindFirst, the same top and r rows. lastRow is an index and is itself printed.
void CSekisanInsatsu::PlanSummaryPages(int kindFirst, int kindNext, int lastRow, bool onePiece, int firstPageNo)
{
    const int r = GetRowsPerPage(kPageSoukatuMeisai);
    if (r <= 0) return;
    ISoukatuMeisaiFace* sp = soukatuPrinter_.get();
    int first = 0;
    int no = firstPageNo;
    if (onePiece) {
        InsatsuPageRec p;
        p.pageType = kindFirst;
        p.pageNo = no++;
        // The table starts below the bottom edge of the bound cover sheet, moved to a row position
        // by the printer. RowsLeft on the next line needs this value, so the order matters.
        p.tableTop = sp ? sp->AlignRowY(kagami_.GetBottom() + kBelowKagami) : 0;
        // A tall cover may leave no room. The clamp at 0 then keeps the page for the cover alone,
        // and the continuation starts at row 0 and not at a negative one.
        p.rowsOnPage = std::max(0, sp ? sp->RowsLeft(p.tableTop) : r);
        pages_.push_back(p);
        // Example: 12 rows on the first page, 30 on a continuation page and a last row of 45 give
        // pages that start at rows 0, 12 and 42.
        first = p.rowsOnPage;
        const int top = sp ? sp->AlignRowY(kContinuationTop) : 0;
        const int rows = sp ? sp->RowsLeft(top) : r;
        // A continuation page that holds no row would never reach the last one.
        if (rows <= 0) return;
        for (; first <= lastRow; first += rows) {
            InsatsuPageRec c;
            c.pageType = kindNext;
            c.firstRow = first;
            c.pageNo = no++;
            c.tableTop = top;
            c.rowsOnPage = rows;
            pages_.push_back(c);
        }
        return;
    }
    const int top = sp ? sp->GetTableTop() : 0;
    for (; first <= lastRow; first += r) {
        InsatsuPageRec p;
        p.pageType = kindFirst;
        p.firstRow = first;
        p.pageNo = no++;
        p.tableTop = top;
        p.rowsOnPage = r;
        pages_.push_back(p);
    }
}

// Calls f for the job items of the composition in row order, with the row number counted from 1.
// Rows without an item, with key 0 or of another kind are passed over. The callback cannot stop
// the walk, and rec lives only for the one call.
template <class F>
void CSekisanInsatsu::ForEachItem(F&& f) const
{
    if (!job_.kousei) return;
    for (int i = 1; i <= kKoumokuRows; ++i) {
        KoujiKouseiRec rec;
        if (job_.kousei->GetKoumoku(i, &rec) != 1) continue;
        if (rec.key == 0 || rec.kind != kKoujiKouseiKoumoku) continue;
        f(rec, i);
    }
}

// Finds the first item with this key; out and index are written only on success. Key 0 marks a row
// without an item, so it never matches.
bool CSekisanInsatsu::FindItem(std::int32_t key, KoujiKouseiRec* out, int* index) const
{
    bool found = false;
    if (key == 0) return false;
    ForEachItem([&](const KoujiKouseiRec& rec, int i) {
        // ForEachItem runs to the end regardless, so found keeps a later duplicate from replacing
        // the first match.
        if (found || rec.key != key) return;
        *out = rec;
        *index = i;
        found = true;
    });
    return found;
}

// Splits one item into pages numbered from pageNo and returns the number after its last page. With
// emit false the pages are counted but not listed, which lets a caller leave an item out without
// shifting the numbers behind it. Unnamed items pass an empty name and have pageInItem reset to 0.
int CSekisanInsatsu::PlanItem(int kind, const KoujiKouseiRec& rec, int index, int pageNo, bool named, bool emit)
{
    // The detailed comparison lists the labour-rated rows whatever the display; the comparison's
    // item pages keep their last line for the item's total.
    const int rows = kind == kPageShousai || job_.displayMode == 0 ? rec.bugakeLastRow : rec.resultLastRow;
    const bool reserve = kind == kPageHikakuKoumoku;
    // The view is as wide as the whole name field and points into rec, so rec has to outlive the
    // PlanItemPages call.
    const std::string_view name = named ? std::string_view(rec.name, sizeof rec.name) : std::string_view();
    std::vector<InsatsuPageRec> item =
        PlanItemPages(kind, rec.key, index, name, rows, GetRowsPerPage(kind), reserve, pageNo);
    if (!named)
        for (InsatsuPageRec& p : item) p.pageInItem = 0;
    // Taken from the number of pages made, whether or not they are added to the list.
    const int next = pageNo + static_cast<int>(item.size());
    if (emit) pages_.insert(pages_.end(), item.begin(), item.end());
    return next;
}

// Plans quotations and, with nouhin set, delivery notes: cover and summary first, then the
// statement pages of the items. Delivery notes differ in the type of their one-piece page and in
// leaving the item pages unnamed.
void CSekisanInsatsu::PlanMitsumori(bool nouhin)
{
    const FormId form = request_->form;
    const int n = job_.soukatu ? job_.soukatu->GetLastRowIndex() : 0;
    int no = 1;
    if (IsSeparateForm(form)) {
        InsatsuPageRec cover;
        // The separate cover keeps the default page number, so the summary behind it starts at 1.
        cover.pageType = kPageKagami;
        pages_.push_back(cover);
        PlanSummaryPages(kPageSoukatuMeisai, kPageSoukatuMeisai, n, false, 1);
        // In the separate layout the item pages continue the numbering of the summary. In the
        // one-piece layout no stays 1 and the items are numbered from there.
        no = 1 + SummaryPageCount(n);
    } else {
        // Delivery notes print their one-piece page as the second quotation pair does.
        const int kind = !nouhin && (form == 2 || form == 10) ? kPageKagamiSoukatu : kPageKagamiSoukatu2;
        PlanSummaryPages(kind, kPageSoukatuZoku, n, true, 1);
    }
    ForEachItem([&](const KoujiKouseiRec& rec, int index) { no = PlanItem(kPageUchiwake, rec, index, no, !nouhin); });
}

// Plans a quotation from the print table, in which a folded row stands for a group of detail rows.
// After the summary, the print table is walked in order: a folded row gets its detail pages
// followed by the statements of the items in its group, and a plain item row gets its statement
// directly.
void CSekisanInsatsu::PlanKoumuten()
{
    const FormId form = request_->form;
    SoukatuSekisan* s = job_.soukatu;
    // Comes first because the last row index, the print table and the detail table read below are
    // all results of this call.
    if (s) s->BuildPrintRows();
    const int n = s ? s->GetLastPrintRowIndex() : 0;
    if (IsSeparateForm(form)) {
        InsatsuPageRec cover;
        cover.pageType = kPageKagami;
        pages_.push_back(cover);
        PlanSummaryPages(kPageKoumutenSoukatu, kPageKoumutenSoukatu, n, false, 1);
    } else {
        const int kind = form == 2 || form == 10 ? kPageKoumutenKagami : kPageKoumutenKagami2;
        PlanSummaryPages(kind, kPageKoumutenZoku, n, true, 1);
    }
    if (!s) return;
    const int r = GetRowsPerPage(kPageKoumutenDetail);
    const int top = soukatuPrinter_ ? soukatuPrinter_->GetTableTop() : 0;
    const SoukatuGyouRec* print = s->GetPrintRows();
    const SoukatuGyouRec* detail = s->GetDetailRows();
    // Taken once after the build; the clamp below uses it to keep the cursor inside the detail
    // table.
    const int detailCount = s->DetailCount();
    int no = 1;
    int cursor = 0;  // the detail table holds each group's rows in print-table order
    for (int i = 0; i < kSoukatuRows; ++i) {
        const SoukatuGyouRec& row = print[i];
        if (row.kind == kSoukatuFolded) {
            // The row's count is limited to the detail rows still left, so a count that is too
            // large cannot read past the table. It also keeps cursor from passing detailCount, so
            // the upper bound stays at 0 or more, as std::clamp requires.
            const int g = std::clamp<int>(RowInt16(row, kSoukatuCount), 0, detailCount - cursor);
            const int groupFirst = cursor;
            int done = 0;
            bool firstPage = true;
            // The first page takes one row fewer than the later ones: with r = 20 and a group of
            // 45 the pages take 19, 20 and 6 rows. An empty group still gets its first page. With
            // r at 0 the room would be negative, which the test on r excludes.
            while (r > 1 && (firstPage || done < g)) {
                const int room = firstPage ? r - 1 : r;
                const int take = std::min(room, g - done);
                InsatsuPageRec p;
                p.pageType = firstPage ? kPageKoumutenDetail : kPageKoumutenDetail2;
                // Continuation pages also point to the folded row in the print table;
                // firstDetailRow and detailRows pick their part of the detail table.
                p.firstRow = i;
                p.pageNo = no++;
                p.tableTop = top;
                p.firstDetailRow = groupFirst + done;
                p.detailRows = take;
                pages_.push_back(p);
                done += take;
                firstPage = false;
            }
            // Item statements follow once the group's own pages are done and share their
            // numbering. An item whose key is no longer in the composition gets no pages.
            for (int d = groupFirst; d < groupFirst + g; ++d) {
                const SoukatuGyouRec& dr = detail[d];
                if (dr.kind != kSoukatuKoumoku) continue;
                KoujiKouseiRec rec;
                int index = 0;
                if (FindItem(RowInt32(dr, kSoukatuItemKey), &rec, &index))
                    no = PlanItem(kPageUchiwake, rec, index, no, true);
            }
            // Moves on by the whole group even when no detail page was planned, or later groups
            // would read the rows of this one.
            cursor = groupFirst + g;
        } else if (row.kind == kSoukatuKoumoku) {
            KoujiKouseiRec rec;
            int index = 0;
            if (FindItem(RowInt32(row, kSoukatuItemKey), &rec, &index)) no = PlanItem(kPageUchiwake, rec, index, no, true);
        }
    }
}

// Plans the summary and item statements with two ways to leave pages out: the summary as a whole,
// and items not marked by the user.
void CSekisanInsatsu::PlanUchiwake()
{
    const int n = job_.soukatu ? job_.soukatu->GetLastRowIndex() : 0;
    int no = 1;
    // Left-out pages keep their numbers: every page is numbered as in the whole document.
    if (request_->noSummaryStatement == 0)
        PlanSummaryPages(kPageSoukatuMeisai, kPageSoukatuMeisai, n, false, 1);
    // Counted even when the summary is left out: if it would take 3 pages, the first item page is
    // still number 4.
    no += SummaryPageCount(n);
    const bool chosen = request_->chosenItemsOnly == 1;
    ForEachItem([&](const KoujiKouseiRec& rec, int index) {
        // When only chosen items are wanted and no lookup is set, no item counts as chosen.
        // PlanItem is called for unwanted items too, because it supplies their page count.
        const bool wanted = !chosen || (job_.lookupKeyValue && job_.lookupKeyValue(rec.key) != 0);
        no = PlanItem(kPageUchiwake, rec, index, no, true, wanted);
    });
}

// Collects the job's inputs and hands them to the one material table that the code names. Gives 1
// only when that table reports 1; an unknown code or a missing printer gives 0.
int CSekisanInsatsu::Aggregate(int code)
{
    InsatsuShuukeiSource source;
    source.kousei = job_.kousei;
    source.soukatu = SummaryRows();
    source.header = job_.header;
    // The name field has a fixed width and may be full without a terminator, so the length is
    // bounded by the field.
    if (job_.header) source.fileName.assign(job_.header->fileName, strnlen(job_.header->fileName, sizeof job_.header->fileName));
    source.side = job_.side;
    switch (code) {
    case kCodeShuukei: return shuukei_ && shuukei_->Aggregate(source) == 1 ? 1 : 0;
    case kCodeIchiran: return ichiran_ && ichiran_->Aggregate(source) == 1 ? 1 : 0;
    case kCodeKubunGenka: return kubun_ && kubun_->Aggregate(source) == 1 ? 1 : 0;
    default: return 0;
    }
}

// OnEndPrinting does not do this; it frees the buffers of the other forms. The work of these three
// tables has to be released by a separate call.
void CSekisanInsatsu::FreeWork()
{
    if (shuukei_) shuukei_->FreeWork();
    if (ichiran_) ichiran_->FreeWork();
    if (kubun_) kubun_->FreeWork();
}

std::string CSekisanInsatsu::DocumentName() const { return request_ ? RequestDocumentName(*request_) : std::string(); }

std::string CSekisanInsatsu::FileTitle() const { return JobPrintFileTitle(job_.header, request_); }

std::string JobPrintFileTitle(const KoujiJouhouRec* header, const InsatsuShijiRec* request)
{
    if (!header) return PrintFileTitle({}, {}, request);
    // The side of the job decides which number leads the title: the quotation number on the
    // quotation side, the invoice number on any other.
    return PrintFileTitle(SjisFieldText(header->side == kKoujiSideMitsumori ? header->mitsumoriNo : header->seikyuuNo),
                          SjisFieldText(header->koujiMei1), request);
}

// Joins number, job name and request name with single spaces. Empty parts are skipped together
// with their space, so "12", "" and "A" give "12 A".
std::string PrintFileTitle(std::string_view number, std::string_view name, const InsatsuShijiRec* request)
{
    std::string title;
    const auto add = [&title](std::string_view part) {
        if (part.empty()) return;
        if (!title.empty()) title += ' ';
        title += part;
    };
    add(number);
    add(name);
    if (request) add(std::string_view(request->name, strnlen(request->name, sizeof request->name)));
    return title;
}

bool CSekisanInsatsu::OnPreparePrinting(CPrintInfo& info)
{
    if (!request_) return false;
    // The list is built inside the callback, which returns its size, so the page count handed to
    // the print setup comes from the list that will be drawn.
    return PreparePageList(info, *request_, [this] {
        BuildPageList();
        return PageCount();
    });
}

void CSekisanInsatsu::OnBeginPrinting(IFormDevice& device, CPrintInfo& info)
{
    // Discards a record kept by an earlier run, so that it cannot be written on behalf of this
    // one.
    record_.Drop();
    if (request_) {
        run_.Begin(*request_);
        device.SetMappingMode(MappingModeOf(request_->paper));
    }
    (void)info;
}

void CSekisanInsatsu::OnPrepareDC(IFormDevice& device, CPrintInfo& info)
{
    if (request_) device.SetMappingMode(MappingModeOf(request_->paper));
    ContinuePageList(run_, request_, PageCount(), info);
}

void CSekisanInsatsu::OnPrint(IFormDevice& device, CPrintInfo& info) { PrintPage(device, info); }

// PrintListPage chooses the list entry and copy mark for the current page and calls back to draw
// it. The index goes straight into pages_, so the list must not change between preparing and
// printing. The mapping mode is set here as well, so drawing does not depend on OnPrepareDC having
// run.
void CSekisanInsatsu::PrintPage(IFormDevice& device, CPrintInfo& info)
{
    if (!request_) return;
    device.SetMappingMode(MappingModeOf(request_->paper));
    PrintListPage(run_, *request_, PageCount(), info, [&](std::size_t index, int copyMark) {
        DrawEntry(device, info, pages_[index], copyMark);
    });
}

// Draws one entry of the list. The page type decides both the form and the table it reads: the
// summary rows, or the print and detail rows that PlanKoumuten had built.
void CSekisanInsatsu::DrawEntry(IFormDevice& dc, CPrintInfo& info, const InsatsuPageRec& page, int copyMark)
{
    const InsatsuShijiRec& r = *request_;
    const PageOptions opt = RequestPageOptions(r, copyMark, job_.textSize, dx_, dy_);
    switch (page.pageType) {
    case kPageKagami: kagami_.PrintPage(dc, info, opt); break;
    case kPageKagamiSoukatu:
    case kPageKagamiSoukatu2:
        // One-piece pages draw the cover first and then fall through to the table, which starts at
        // the tableTop planned below the cover.
        kagami_.PrintPage(dc, info, opt);
        [[fallthrough]];
    case kPageSoukatuMeisai:
    case kPageSoukatuZoku:
        if (soukatuPrinter_) soukatuPrinter_->PrintPage(dc, &info, SummaryRows(), page, opt);
        break;
    case kPageKoumutenKagami:
    case kPageKoumutenKagami2:
        kagami_.PrintPage(dc, info, opt);
        [[fallthrough]];
    case kPageKoumutenSoukatu:
    case kPageKoumutenZoku:
        if (soukatuPrinter_) soukatuPrinter_->PrintPage(dc, &info, PrintRows(), page, opt);
        break;
    case kPageKoumutenDetail:
    case kPageKoumutenDetail2:
        if (soukatuPrinter_) soukatuPrinter_->PrintDetailPage(dc, &info, PrintRows(), DetailRows(), page, opt);
        break;
    case kPageUchiwake: uchiwake_.PrintPage(dc, &info, page, opt); break;
    case kPageZairyouShuukei:
        if (shuukei_) shuukei_->PrintPage(dc, &info, page, opt);
        break;
    case kPageZairyouIchiran:
        if (ichiran_) ichiran_->PrintPage(dc, &info, page, opt);
        break;
    case kPageHikakuSoukatu:
    case kPageHikakuKoumoku: hikaku_.PrintPage(dc, &info, SummaryRows(), page, opt); break;
    case kPageShousai: shousai_.PrintPage(dc, &info, SummaryRows(), page, opt); break;
    case kPageHyoushi: hyoushi_.PrintPage(dc, info, opt); break;
    case kPageFuutouOmote:
    case kPageFuutouUra:
        // The envelope takes just the page type, front or back; the page options are not passed to
        // it.
        if (fuutou_) fuutou_->PrintPage(dc, &info, page.pageType);
        break;
    case kPageKubunGenka:
        if (kubun_) kubun_->PrintPage(dc, &info, page, opt);
        break;
    default: break;
    }
    // Reported after drawing, once for each copy drawn, and not for a preview.
    if (onPageDrawn && !info.preview) onPageDrawn(page, copyMark);
}

// Frees the form buffers after previews as well as prints, and so before the early return. The
// figures for the record are taken only for a recorded form whose run finished and when a callback
// is set.
void CSekisanInsatsu::OnEndPrinting(IFormDevice& device, CPrintInfo& info)
{
    (void)device;
    uchiwake_.FreeBuffers();
    hyoushi_.FreeItems();
    if (fuutou_) fuutou_->FreeBuffers();
    hikaku_.FreeBuffers();
    shousai_.FreeBuffers();
    if (info.preview || !request_) return;
    // Recorded once the job is known to have been written (OnPrintJobDone).
    if (RecordsQuotation(request_->form) && run_.Finished() && onRecord)
        record_.Keep([record = onRecord, total = kagami_.Total(), cost = kagami_.Cost(), date = kagami_.PrintDate()] {
            // Total, cost, date and the callback itself were copied when the record was kept, so
            // later changes to the cover form do not alter what is recorded.
            record(total, cost, date);
        });
}
