/*
 * Turns the labour-rated result rows of a job into one merged, sorted material list and draws it
 * page by page. Aggregate visits the composition rows, lets CollectKoumoku build and scale one
 * item's rows in item_, and folds these into rows_ through a hash of their grouping fields. The
 * job's repetitions are applied next, then Sort fills index_ with the printing order and SumTotals
 * fills totals_. Printing reads these members without changing them, reaching rows through index_.
 * Bind has to run before PrintPage, because it settles the unit, the column positions and the rows
 * per page that the drawing methods share.
 */
#include "estimate/print/ZairyouShuukeiForm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <string>
#include <unordered_map>

#include "common/InsatsuFont.h"
#include "common/BugakeKekkaFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiKouseiRec.h"
#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

// These numbers index kHeadings, both width tables, starts_ and widths_, so a column that is added
// or moved has to change in all of them together.
enum Col { kName = 0, kSuuryou, kTani, kGenTanka, kGenKingaku, kUriTanka, kUriKingaku, kGinou, kFutsuu, kBikou };

const char* const kHeadings[10] = {"品  名   ／   規  格", "数  量", "単位", "原  価", "原価額",
                                   "売  価",                 "売金額", "技能工数", "普通工数", "備考"};
// Widths in 0.01 mm: the A4 columns add up to 27500 (275 mm) and the B4 columns to 34100 (341 mm).
// Bind derives the table width from these sums.
constexpr int kWidthsA4[10] = {9500, 2100, 1200, 2200, 2400, 2200, 2400, 1900, 1900, 1700};
constexpr int kWidthsB4[10] = {13300, 2500, 1400, 2500, 2800, 2500, 2800, 2300, 2200, 1800};

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// The array length is deduced from the field's type, so a changed field size in the record needs
// no change at the callers.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

// The bytes that decide whether two rows are one: name, 規格, unit, both prices, supply kind.
std::string GroupKey(const ZairyouShuukeiRec& r)
{
    // The zero byte after each text keeps the fields apart: name "AB" with 規格 "C" and name "A"
    // with 規格 "BC" would otherwise give the same key.
    std::string k;
    k.reserve(100);
    k.append(F(r.name)).push_back('\0');
    k.append(F(r.kikaku)).push_back('\0');
    k.append(F(r.tani)).push_back('\0');
    // The record is packed and its two prices do not lie side by side, so they are copied to an
    // aligned array before their raw bytes are appended.
    const std::int64_t v[2] = {r.genTanka, r.uriTanka};
    k.append(reinterpret_cast<const char*>(v), sizeof v);
    k.push_back(static_cast<char>(r.kyoukyuu));
    return k;
}

// Must stay in step with GroupKey: this test merges rows inside one item, the key merges them
// across items, and a field known to one alone would make the two stages group differently.
bool SameMaterial(const ZairyouShuukeiRec& a, const ZairyouShuukeiRec& b)
{
    return CZairyouShuukeiForm::Compare(a, b) == 0 && a.kyoukyuu == b.kyoukyuu;
}

// Unit prices are left alone because merged rows agree in them. Supplied goods add quantity and
// hours but no amounts.
void AddInto(ZairyouShuukeiRec& to, const ZairyouShuukeiRec& r)
{
    to.suuryou = MeisaiSum(to.suuryou, r.suuryou);
    to.ginouKousuu = MeisaiSum(to.ginouKousuu, r.ginouKousuu);
    to.futsuuKousuu = MeisaiSum(to.futsuuKousuu, r.futsuuKousuu);
    if (r.kyoukyuu != kKyoukyuuShikyuu) {
        to.uriKingaku = MeisaiSum(to.uriKingaku, r.uriKingaku);
        to.genKingaku = MeisaiSum(to.genKingaku, r.genKingaku);
    }
}

}  // namespace

CZairyouShuukeiForm::CZairyouShuukeiForm() = default;
CZairyouShuukeiForm::~CZairyouShuukeiForm() { FreeWork(); }

int CZairyouShuukeiForm::Compare(const ZairyouShuukeiRec& a, const ZairyouShuukeiRec& b)
{
    // string_view compares bytes as unsigned.
    if (const int c = F(a.name).compare(F(b.name))) return c < 0 ? -1 : 1;
    if (const int c = F(a.kikaku).compare(F(b.kikaku))) return c < 0 ? -1 : 1;
    if (const int c = F(a.tani).compare(F(b.tani))) return c < 0 ? -1 : 1;
    // The prices are compared, not subtracted, since a 64-bit difference could be cut or change
    // its sign when returned as int.
    const std::int64_t ga = a.genTanka, gb = b.genTanka;
    if (ga != gb) return ga < gb ? -1 : 1;
    const std::int64_t ua = a.uriTanka, ub = b.uriTanka;
    if (ua != ub) return ua < ub ? -1 : 1;
    return 0;
}

// index_ has as many entries as rows_ once Sort has run, so positions below GetCount() give a row.
// PrintPage relies on this when it dereferences the result.
const ZairyouShuukeiRec* CZairyouShuukeiForm::GetRow(int i) const
{
    if (i < 0 || i >= static_cast<int>(index_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(index_[static_cast<std::size_t>(i)])];
}

void CZairyouShuukeiForm::FreeWork()
{
    // Swapping with an empty vector gives the storage back, which clear() would not do. Aggregate
    // reserves again when it finds no capacity.
    std::vector<ZairyouShuukeiRec>().swap(rows_);
    std::vector<ZairyouShuukeiRec>().swap(item_);
    std::vector<int>().swap(index_);
    totals_ = {};
}

// ---- gathering ----

void CZairyouShuukeiForm::MergeInto(std::vector<ZairyouShuukeiRec>& list, const ZairyouShuukeiRec& r)
{
    // A linear search is used here, over one item's rows. The first match takes the sums, so the
    // list keeps the order in which materials first appeared.
    for (ZairyouShuukeiRec& e : list)
        if (SameMaterial(e, r)) {
            AddInto(e, r);
            return;
        }
    list.push_back(r);
}

// Copies one result row into the form's record and merges it into item_. The supply kind comes
// from the take-off rows, so hiroi and hiroiCount_ must already belong to the same item.
void CZairyouShuukeiForm::AddRow(const SekisanKekkaRec& row, const BugakeHiroiRec* hiroi)
{
    ZairyouShuukeiRec r;
    MeisaiCopyText(r.name, row.name);
    MeisaiCopyText(r.kikaku, row.kikaku);
    MeisaiCopyText(r.tani, row.tani);
    r.suuryou = row.suuryou;
    r.uriTanka = row.uriTanka;
    r.uriKingaku = row.uriKingaku;
    r.genTanka = row.genTanka;
    r.genKingaku = row.genKingaku;
    const bool material = row.kind == kKekkaZairyou;
    // Material rows and free lines keep their hours at different offsets, so the row kind has to
    // be known before either value is read.
    r.ginouKousuu = RecInt64(row, material ? kKekkaGinouKousuu : kKekkaFreeGinou);
    r.futsuuKousuu = RecInt64(row, material ? kKekkaFutsuuKousuu : kKekkaFreeFutsuu);
    // A free line skips the take-off lookup and keeps the default supply kind 0, 自給品, together
    // with its amounts.
    if (material) {
        const std::int64_t key = RecInt64(row, kKekkaHiroiKey);
        // Empty take-off slots have key 0: a row without a take-off key matches none of them.
        for (int i = 0; key != 0 && i < hiroiCount_; ++i)
            if (hiroi[i].rowKey == key) r.kyoukyuu = hiroi[i].kyoukyuu;
        // A service item is counted with the self-supplied goods.
        if (r.kyoukyuu == kKyoukyuuService) r.kyoukyuu = kKyoukyuuJikyuu;
        // The amounts go to zero before merging, so they reach neither the item's nor the job's
        // sums. The unit prices stay and are still printed.
        if (r.kyoukyuu == kKyoukyuuShikyuu) r.uriKingaku = r.genKingaku = 0;
    }
    MergeInto(item_, r);
}

// q is a fixed-point factor in which kYen stands for one, so a q of 2 * kYen doubles the rows. It
// scales what item_ holds at the moment of the call: rows added afterwards are untouched by it,
// while rows already there are scaled again by a later call. Unit prices do not change.
void CZairyouShuukeiForm::ApplyGoukeiSuuryou(std::int64_t q)
{
    for (ZairyouShuukeiRec& r : item_) {
        r.suuryou = RoundCurrency(MulDiv(r.suuryou, q, kYen), 3);
        r.uriKingaku = RoundCurrency(MulDiv(r.uriKingaku, q, kYen), 1);
        r.genKingaku = RoundCurrency(MulDiv(r.genKingaku, q, kYen), 1);
        r.ginouKousuu = MulDiv(r.ginouKousuu, q, kYen);
        r.futsuuKousuu = MulDiv(r.futsuuKousuu, q, kYen);
    }
}

// c is a plain whole number, hence the divisor 1 where ApplyGoukeiSuuryou has kYen. It serves both
// item_, for the item's count, and rows_, for the job's repetitions.
void CZairyouShuukeiForm::MultiplyAll(std::vector<ZairyouShuukeiRec>& list, std::int64_t c)
{
    for (ZairyouShuukeiRec& r : list) {
        r.suuryou = MulDiv(r.suuryou, c, 1);
        r.uriKingaku = MulDiv(r.uriKingaku, c, 1);
        r.genKingaku = MulDiv(r.genKingaku, c, 1);
        r.ginouKousuu = MulDiv(r.ginouKousuu, c, 1);
        r.futsuuKousuu = MulDiv(r.futsuuKousuu, c, 1);
    }
}

void CZairyouShuukeiForm::CollectKoumoku(const KoujiKouseiRec& item, CKoujiFile* bzh, CBugakeKekkaFile* bsk,
                                         BugakeHiroiRec* hiroi)
{
    // Slots past the rows read keep key 0 and match no result row.
    int read = 0;
    // The take-off rows are loaded before the result rows, because AddRow searches them from
    // inside ForEachRow. Without this file hiroiCount_ becomes 0 and the materials count as 自給品.
    if (bzh) {
        bzh->SelectItem(item.key);
        BugakeHiroiRec rec;
        // The bound is tested before the read, so no row is fetched that the buffer could not
        // take.
        for (; read < kBugakeHiroiRows && bzh->ReadBugakeZairyouRec(&rec); ++read) hiroi[read] = rec;
    }
    // The buffer is shared by the job's items. This count stops the lookup in AddRow from reaching
    // rows that a longer, earlier item left behind.
    hiroiCount_ = read;
    // Emptied even when the result file is absent; otherwise the caller would add the previous
    // item's rows a second time.
    item_.clear();
    if (bsk) {
        bsk->ForEachRow(
            item.key,
            [&](const SekisanKekkaRec& row) {
                // A kKekkaChuushaku row enters the table when its flag is 1. Other kinds are
                // passed over.
                const int kind = row.kind;
                if (kind == kKekkaZairyou || (kind == kKekkaChuushaku && RecInt32(row, kKekkaFreeFlag) == 1))
                    AddRow(row, hiroi);
            },
            [this](std::int64_t q) { ApplyGoukeiSuuryou(q); });
    }
    // Applied after ForEachRow has ended, so it covers the item's rows together with their totals
    // factors. A count of 0 or less acts like 1 and does not wipe the rows.
    const int count = item.soukatuSuuryou;
    if (count > 1) MultiplyAll(item_, count);
}

void CZairyouShuukeiForm::Sort()
{
    // Positions are sorted instead of the records, so rows_ keeps its gathering order. Rows that
    // differ in supply kind alone compare equal, and the stable sort leaves them in that order.
    index_.resize(rows_.size());
    std::iota(index_.begin(), index_.end(), 0);
    std::stable_sort(index_.begin(), index_.end(), [this](int a, int b) {
        return Compare(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]) < 0;
    });
}

// Adds the rows as they stand, so it must follow the last multiplication. Supplied goods count in
// the hours while their amounts are zero. The slots hold cost, sale, skilled and ordinary hours,
// as DrawTotal reads them.
void CZairyouShuukeiForm::SumTotals()
{
    totals_ = {};
    for (const ZairyouShuukeiRec& r : rows_) {
        totals_[0] = MeisaiSum(totals_[0], r.genKingaku);
        totals_[1] = MeisaiSum(totals_[1], r.uriKingaku);
        totals_[2] = MeisaiSum(totals_[2], r.ginouKousuu);
        totals_[3] = MeisaiSum(totals_[3], r.futsuuKousuu);
    }
}

int CZairyouShuukeiForm::Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows,
                                   std::string_view fileName, int folderKind)
{
    // Allocated without throwing and before the progress call, so a failure returns with no
    // progress box up and with an earlier result untouched.
    std::unique_ptr<BugakeHiroiRec[]> hiroi(new (std::nothrow) BugakeHiroiRec[kBugakeHiroiRows]);
    if (!hiroi) return 0;
    if (onProgressBegin) onProgressBegin("歩掛材料を集計中...");
    int result = 1;
    // Memory failures while the lists grow are caught here, so control still reaches onProgressEnd
    // below.
    try {
        if (rows_.capacity() == 0) rows_.reserve(400);
        if (item_.capacity() == 0) item_.reserve(400);
        rows_.clear();
        item_.clear();
        index_.clear();
        // Each file is opened once for the whole job; a file that does not open gives no rows.
        CKoujiFile bzh;
        CBugakeKekkaFile bsk;
        // Without a composition neither file is opened and the loop does not run: the result is an
        // empty table and a return of 1.
        const bool haveBzh = kousei && bzh.Open(KoujiFileKind::BZH, kKoujiRead, fileName, folderKind);
        const bool haveBsk = kousei && bsk.Open(fileName, folderKind);
        // Maps a grouping key to a position in rows_. Positions stay valid when the vector grows,
        // which pointers to its elements would not.
        std::unordered_map<std::string, std::size_t> index;
        // Composition rows are numbered from 1, so the upper bound is included.
        for (int n = 1; kousei && n <= kKoujiKouseiRows; ++n) {
            KoujiKouseiRec item;
            if (kousei->GetKoumoku(n, &item) != 1 || item.key == 0 || item.kind != kKoujiKouseiKoumoku) continue;
            CollectKoumoku(item, haveBzh ? &bzh : nullptr, haveBsk ? &bsk : nullptr, hiroi.get());
            // Job rows found through their grouping key (Compare's fields and the supply kind).
            for (const ZairyouShuukeiRec& r : item_) {
                // rows_.size() is the place a new row is about to take: with three rows present a
                // new key stores 3 and push_back then fills slot 3. For a known key the stored
                // position is left as it was.
                const auto [it, added] = index.try_emplace(GroupKey(r), rows_.size());
                if (added)
                    rows_.push_back(r);
                else
                    AddInto(rows_[it->second], r);
            }
        }
        if (haveBzh) bzh.Close();
        if (haveBsk) bsk.Close();
        // Several repetition rows multiply one after the other.
        for (int i = 0; rows && i < kSoukatuRows; ++i) {
            if (rows[i].kind != kSoukatuKurikaeshi) continue;
            // Repetitions of 2 and 3 make the rows six times as large. A count of 0 or less is
            // ignored.
            const std::int32_t count = RowInt32(rows[i], kSoukatuRepeatCount);
            if (count > 0) MultiplyAll(rows_, count);
        }
        Sort();
        SumTotals();
    } catch (const std::bad_alloc&) {
        // Rows that could not grow: nothing half-gathered is printed.
        rows_.clear();
        item_.clear();
        index_.clear();
        totals_ = {};
        result = 0;
    }
    if (onProgressEnd) onProgressEnd();
    return result;
}

// ---- printing ----

int CZairyouShuukeiForm::GetRowsPerPage(int paper) { return paper == kPaperB4 ? 37 : paper == kPaperA4 ? 29 : 0; }

void CZairyouShuukeiForm::Bind(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company)
{
    header_ = header;
    company_ = company;
    const int paper = request.paper;
    // lo_ comes first, since Scaled depends on it for every value below.
    lo_ = paper == kPaperB4;
    rowsPerPage_ = GetRowsPerPage(paper);
    const int* w = lo_ ? kWidthsB4 : kWidthsA4;
    // Starts are summed in 0.01 mm and then converted, so rounding cannot pile up from column to
    // column. On B4 the fourth column begins at 13300 + 2500 + 1400 = 17200, which becomes 1720.
    int start = 0;
    for (std::size_t c = 0; c < 10; ++c) {
        starts_[c] = Scaled(start);
        widths_[c] = Scaled(w[c]);
        start += w[c];
    }
    widthHimetric_ = start;
    width_ = Scaled(start);
    topMargin_ = Scaled(1000);
    rowHeight_ = Scaled(580);
    gridTop_ = Scaled(1600);
    // One band more than the rows, for the headings. A4 gives 1600 + 30 * 580 = 19000, and B4
    // gives 1600 + 38 * 580 = 23640, stored as 2364.
    gridBottom_ = Scaled(1600 + (rowsPerPage_ + 1) * 580);
    margin_ = Scaled(50);
    // A paper without a layout gets width 0, which makes PrintPage return before it touches the
    // device.
    if (rowsPerPage_ == 0) width_ = 0;
}

void CZairyouShuukeiForm::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const InsatsuPageRec& page,
                                    const PageOptions& opt)
{
    const int noAmounts = opt.noAmounts;
    const int noRemarks = opt.noRemarks;
    const int copyMark = opt.copyMark;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int noNumber = opt.noNumber;
    if (rowsPerPage_ <= 0 || width_ <= 0) return;
    dc.Save();
    // In both metric modes y grows upwards, so the heights below are kept positive downwards and
    // negated when drawn directly.
    dc.SetMappingMode(lo_ ? MappingMode::LoMetric : MappingMode::HiMetric);
    // The origin is worked out in 0.01 mm and brought to the page's units.
    const MeisaiOrigin o = PlaceMeisaiTable(dc, widthHimetric_, 2540, 500);
    const int x0 = Scaled(o.left + dx);
    const int y0 = Scaled(o.top + dy);
    // Text size in tenths of a point: 12 pt or 10.5 pt.
    const int s = textSize == 1 ? 120 : 105;
    // Tenths of a point to page units, 720 to the inch. 120 gives 423 in 0.01 mm or 42 in 0.1 mm;
    // 105 gives 370 or 37.
    const int A = lo_ ? s * 254 / 720 : s * 2540 / 720;
    CMeisaiCells cells(dc, A);
    cells.SelectBody();

    for (int j = 0; j < rowsPerPage_; ++j) {
        const int i = page.firstRow + j;
        if (i >= 0 && i < GetCount())
            DrawRow(cells, x0, y0, j, *GetRow(i), noAmounts != 0, noRemarks != 0);
        else if (i >= GetCount() && page.lastPage && j == rowsPerPage_ - 1)
            DrawTotal(cells, x0, y0, j, noAmounts != 0);
    }

    // Title in the square font, the job name and the number standing on one line below it.
    CInsatsuFont square;
    square.CreateFormFont(0, A, A, 0, 0, 0);
    dc.SelectFont(square.ToFormFont());
    dc.SetTextAlign(kTextLeft | kTextTop);
    const std::string& title = Cp("[材料集計表]");
    const int tw = dc.GetTextExtent(title).cx;
    const int tx = x0 + (width_ - tw) / 2;
    dc.TextOut(tx, -(y0 + topMargin_), title);
    // The copy mark hangs to the right of the title, which stays centred by its own width.
    if (copyMark) dc.TextOut(tx + tw + Scaled(100), -(y0 + topMargin_), Cp("（控）"));
    cells.SelectBody();
    if (header_) {
        // The text height is taken off so that the lower edges of name and number stand 5 mm below
        // the top of the title.
        const int top = y0 + topMargin_ + Scaled(500) - cells.TextHeight("0");
        const std::string_view name = F(header_->koujiMei1);
        // A job name that would run into the title is left out altogether, not shortened.
        if (x0 + Scaled(200) + cells.TextWidth(name) < tx) cells.Text(x0 + Scaled(200), top, name);
        if (!noNumber) {
            const std::string number =
                "No." + std::string(header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
            cells.Text(x0 + width_ - Scaled(2440), top, number);
        }
    }

    // Grid: a thick frame and heading rule, thin body rules and column lines.
    const int top = y0 + gridTop_;
    const int bottom = y0 + gridBottom_;
    dc.SelectPen(FormPenStyle::Solid, lo_ ? 3 : 25);
    dc.FrameRect({x0, -top, x0 + width_, -bottom});
    dc.Line(x0, -(top + rowHeight_), x0 + width_, -(top + rowHeight_));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // The rule under the headings (k = 1) and the bottom edge are already drawn with the thick
    // pen.
    for (int k = 2; k <= rowsPerPage_; ++k)
        dc.Line(x0, -(top + k * rowHeight_), x0 + width_, -(top + k * rowHeight_));
    for (std::size_t c = 1; c < 10; ++c) dc.Line(x0 + starts_[c], -top, x0 + starts_[c], -bottom);
    for (std::size_t c = 0; c < 10; ++c) {
        const std::string& h = Cp(kHeadings[c]);
        cells.Text(x0 + starts_[c] + (widths_[c] - cells.TextWidth(h)) / 2,
                   top + (rowHeight_ - cells.TextHeight(h)) / 2, h);
    }

    // Footer: the company's print name centred, the page number to the right.
    const std::string company = MeisaiCompanyPrintName(company_);
    const int ft = bottom + (rowHeight_ - cells.TextHeight("0")) / 2;
    if (!company.empty()) cells.Text(x0 + (width_ - cells.TextWidth(company)) / 2, ft, company);
    cells.Text(x0 + width_ - Scaled(2000), ft, "P" + std::to_string(page.pageNo));
    dc.Restore();
}

void CZairyouShuukeiForm::DrawRow(CMeisaiCells& cells, int x0, int y0, int line, const ZairyouShuukeiRec& r,
                                  bool noAmounts, bool noRemarks) const
{
    IFormDevice& dc = cells.Device();
    const int m = margin_;
    const int band = y0 + gridTop_ + (line + 1) * rowHeight_;
    const int top = band + (rowHeight_ - cells.TextHeight("0")) / 2;
    const auto X = [&](int c) { return x0 + starts_[static_cast<std::size_t>(c)]; };
    const auto W = [&](int c) { return widths_[static_cast<std::size_t>(c)]; };
    const auto right = [&](int c, std::string_view text) { cells.Text(X(c) + W(c) - m, top, text, kTextRight); };

    // Name and 規格 share one font, condensed together when they do not fit side by side.
    const std::string_view name = F(r.name);
    const std::string_view spec = F(r.kikaku);
    const int gap = Scaled(200);
    // Measured in the body font, which is still selected here. The gap counts only if there is a
    // 規格.
    const int needed = cells.TextWidth(name) + (spec.empty() ? 0 : gap + cells.TextWidth(spec));
    const MeisaiFit fit = ChooseMeisaiFit(needed, W(kName) - m);
    // Even the narrow font may be too wide, so the text is clipped to its own cell and cannot
    // spill into the quantity column.
    const FormRect clip = CMeisaiCells::Clip(X(kName), X(kName) + W(kName), band, band + rowHeight_);
    dc.SelectFont(fit == MeisaiFit::Body ? cells.Body() : fit == MeisaiFit::Medium ? cells.Medium() : cells.Narrow());
    dc.SetTextAlign(kTextLeft | kTextTop);
    const int x = X(kName) + m;
    if (!name.empty()) dc.TextOut(x, -top, name, &clip);
    if (!spec.empty()) dc.TextOut(x + (name.empty() ? 0 : dc.GetTextExtent(name).cx) + gap, -top, spec, &clip);
    cells.SelectBody();

    right(kSuuryou, MeisaiPlainText(r.suuryou));
    const std::string_view unit = F(r.tani);
    // A unit too wide for its cell is set from the left and clipped, which keeps its beginning
    // readable. Right alignment would cut that part off.
    if (cells.TextWidth(unit) > W(kTani) - 2 * m) {
        const FormRect uc = CMeisaiCells::Clip(X(kTani), X(kTani) + W(kTani), band, band + rowHeight_);
        cells.Text(X(kTani) + m, top, unit, kTextLeft, &uc);
    } else {
        right(kTani, unit);
    }
    // Hiding amounts blanks the four price and amount columns; quantity and hours are still
    // printed.
    if (!noAmounts) {
        const auto price = [&](int c, std::int64_t v) {
            cells.FittedText(X(c) + W(c) - m, top, MeisaiAmountText(v), W(c) - m, kTextRight);
        };
        price(kGenTanka, r.genTanka);
        right(kGenKingaku, MeisaiAmountText(r.genKingaku));
        price(kUriTanka, r.uriTanka);
        right(kUriKingaku, MeisaiAmountText(r.uriKingaku));
    }
    right(kGinou, MeisaiHoursThreeDecimals(r.ginouKousuu));
    right(kFutsuu, MeisaiHoursThreeDecimals(r.futsuuKousuu));
    if (!noRemarks && r.kyoukyuu == kKyoukyuuShikyuu) cells.Text(X(kBikou) + m, top, Cp("支給品"));
}

// Uses the same band arithmetic as DrawRow, so the total sits exactly in a grid line. With amounts
// hidden the caption and the hours remain.
void CZairyouShuukeiForm::DrawTotal(CMeisaiCells& cells, int x0, int y0, int line, bool noAmounts) const
{
    const int m = margin_;
    const int band = y0 + gridTop_ + (line + 1) * rowHeight_;
    const int top = band + (rowHeight_ - cells.TextHeight("0")) / 2;
    const auto X = [&](int c) { return x0 + starts_[static_cast<std::size_t>(c)]; };
    const auto W = [&](int c) { return widths_[static_cast<std::size_t>(c)]; };
    cells.TotalCaption(X(kName), W(kName), top, band, band + rowHeight_, Cp("合計"), 1);
    if (!noAmounts) {
        cells.Amount(X(kGenKingaku) + W(kGenKingaku) - m, top, totals_[0], kMarkTotal);
        cells.Amount(X(kUriKingaku) + W(kUriKingaku) - m, top, totals_[1], kMarkTotal);
    }
    cells.Text(X(kGinou) + W(kGinou) - m, top, MeisaiHoursThreeDecimals(totals_[2]), kTextRight);
    cells.Text(X(kFutsuu) + W(kFutsuu) - m, top, MeisaiHoursThreeDecimals(totals_[3]), kTextRight);
}
