/*
 * Builds a table of cost lines from an estimate's material results, split into lists by material
 * category, and prints it a page at a time. Aggregate gathers each item's rows in work_, scales
 * them by quantity, merges them into lists_, then sorts each list and closes it with a total.
 * GetLineCount and GetLine expose those lists, and PrintPage reads them through the same calls.
 * BeginLayout has to run before PrintPage, because it sets the paper geometry, header pointer and
 * company that the drawing methods share. FreeWork empties the lists, so it belongs after the last
 * page.
 */
#include "estimate/print/ZairyouKubunGenkaTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "common/InsatsuFont.h"
#include "common/BugakeKekkaFile.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiKouseiRec.h"
#include "common/KubunMeishou.h"
#include "common/Money.h"
#include "common/SjisChars.h"
#include "common/SoukatuGyou.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

// The values index columns_, the width tables in BeginLayout and the headings in DrawFrame, so a
// new or moved column has to change in all of them together.
enum Col {
    kKubun = 0, kNameKikaku, kSuuryou, kTani, kUriTanka, kUriKingaku, kGenTanka, kGenKingaku, kGinou, kFutsuu
};

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// N is deduced from the array itself, so the length handed to MeisaiField cannot disagree with the
// field's declared size.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

}  // namespace

CZairyouKubunGenkaTable::CZairyouKubunGenkaTable() = default;
CZairyouKubunGenkaTable::~CZairyouKubunGenkaTable() = default;

// Defines both the sort order and which lines may merge: name, kikaku, tani, the two unit prices,
// then category. Supply kind, quantity and amounts are left out, so two lines can compare equal
// here and still be kept apart by MergeInto.
int CZairyouKubunGenkaTable::CompareLines(const GenkaLineRec& a, const GenkaLineRec& b)
{
    // string_view compares bytes as unsigned, like the platform's byte-wise comparison.
    if (const int c = F(a.name).compare(F(b.name))) return c < 0 ? -1 : 1;
    if (const int c = F(a.kikaku).compare(F(b.kikaku))) return c < 0 ? -1 : 1;
    if (const int c = F(a.tani).compare(F(b.tani))) return c < 0 ? -1 : 1;
    const std::int64_t ga = a.genTanka, gb = b.genTanka;
    if (ga != gb) return ga < gb ? -1 : 1;
    const std::int64_t ua = a.uriTanka, ub = b.uriTanka;
    if (ua != ub) return ua < ub ? -1 : 1;
    const unsigned ka = a.zairyouKubun, kb = b.zairyouKubun;
    // Category still matters as the last key because work_ and the last list can hold lines of
    // different categories.
    if (ka != kb) return ka < kb ? -1 : 1;
    return 0;
}

std::vector<GenkaLineRec>& CZairyouKubunGenkaTable::ListFor(
    std::array<std::vector<GenkaLineRec>, kGenkaCategoryLists>& lists, int category)
{
    // A category outside 0 to kZairyouKubunCount - 1 shares the last list. GetLineCount and
    // GetLine repeat this mapping and must stay in step with it, or lines would be stored in one
    // list and looked up in another.
    return lists[static_cast<std::size_t>(category >= 0 && category < kZairyouKubunCount ? category
                                                                                         : kGenkaCategoryLists - 1)];
}

int CZairyouKubunGenkaTable::GetLineCount(int category) const
{
    return static_cast<int>(lists_[static_cast<std::size_t>(category >= 0 && category < kZairyouKubunCount
                                                                ? category
                                                                : kGenkaCategoryLists - 1)]
                                .size());
}

// The pointer refers into the list itself, so it holds only until Aggregate or FreeWork next
// changes that list. An index out of range gives null; in a list that was given a total, the total
// is the last index.
const GenkaLineRec* CZairyouKubunGenkaTable::GetLine(int category, int index) const
{
    const auto& list = lists_[static_cast<std::size_t>(category >= 0 && category < kZairyouKubunCount
                                                           ? category
                                                           : kGenkaCategoryLists - 1)];
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

void CZairyouKubunGenkaTable::FreeWork()
{
    // Swapping with an empty temporary gives the memory back, which clear() would not do. The
    // capacity of work_ drops to zero, which makes the next Aggregate reserve it again.
    std::vector<GenkaLineRec>().swap(work_);
    for (auto& list : lists_) std::vector<GenkaLineRec>().swap(list);
}

// ---- gathering ----

void CZairyouKubunGenkaTable::MergeInto(std::vector<GenkaLineRec>& list, const GenkaLineRec& line)
{
    // Unit prices are part of the equality, so a merged line keeps them and sums the rest:
    // quantity 2 with amount 200 and quantity 3 with amount 300 become 5 and 500. Amounts are
    // added up, not recalculated from quantity and price.
    for (GenkaLineRec& e : list) {
        if (CompareLines(e, line) != 0) continue;
        // Only the first equal line is a candidate; a different supply kind makes a line of its own.
        if (e.kyoukyuu != line.kyoukyuu) break;
        e.suuryou = MeisaiSum(e.suuryou, line.suuryou);
        e.ginouKousuu = MeisaiSum(e.ginouKousuu, line.ginouKousuu);
        e.futsuuKousuu = MeisaiSum(e.futsuuKousuu, line.futsuuKousuu);
        if (line.kyoukyuu != kKyoukyuuShikyuu) {
            e.uriKingaku = MeisaiSum(e.uriKingaku, line.uriKingaku);
            e.genKingaku = MeisaiSum(e.genKingaku, line.genKingaku);
        }
        return;
    }
    list.push_back(line);
}

void CZairyouKubunGenkaTable::AddResultRow(const SekisanKekkaRec& row, const BugakeHiroiRec* hiroi)
{
    GenkaLineRec l;
    l.lineKind = kGenkaLineWork;
    MeisaiCopyText(l.name, row.name);
    MeisaiCopyText(l.kikaku, row.kikaku);
    MeisaiCopyText(l.tani, row.tani);
    l.suuryou = row.suuryou;
    l.uriTanka = row.uriTanka;
    l.uriKingaku = row.uriKingaku;
    l.genTanka = row.genTanka;
    l.genKingaku = row.genKingaku;
    // Rows of kind kKekkaChuushaku keep their two labour figures at other offsets of the record.
    // They also skip the take-off lookup below, so they keep kGenkaNoCategory and self-supply.
    const bool free = row.kind == kKekkaChuushaku;
    l.ginouKousuu = RecInt64(row, free ? kKekkaFreeGinou : kKekkaGinouKousuu);
    l.futsuuKousuu = RecInt64(row, free ? kKekkaFreeFutsuu : kKekkaFutsuuKousuu);
    l.zairyouKubun = kGenkaNoCategory;
    l.kyoukyuu = kKyoukyuuJikyuu;
    if (!free) {
        const std::int64_t key = RecInt64(row, kKekkaHiroiKey);
        // Empty slots have key 0: a row without a take-off key matches none of them.
        for (int i = 0; key != 0 && i < kBugakeHiroiRows; ++i) {
            // The loop does not stop at a match, so if several slots carry the same key, the last
            // one decides category and supply kind.
            if (hiroi[i].rowKey != key) continue;
            l.sourceKey = hiroi[i].sourceKey;
            l.hiroiKind = hiroi[i].kind;
            l.zairyouKubun = hiroi[i].zairyouKubun;
            l.kyoukyuu = hiroi[i].kyoukyuu;
        }
    }
    // Supplied material counts in quantity and labour but carries no money. The amounts are
    // cleared here, after the lookup, because the supply kind is not known until then.
    if (l.kyoukyuu == kKyoukyuuShikyuu) l.uriKingaku = l.genKingaku = 0;
    for (const GenkaLineRec& e : work_) {
        if (CompareLines(e, l) != 0) continue;
        // Within an item a service item joins its self-supplied twin.
        if (l.kyoukyuu == kKyoukyuuService) l.kyoukyuu = kKyoukyuuJikyuu;
        break;
    }
    MergeInto(work_, l);
}

void CZairyouKubunGenkaTable::Multiply(std::vector<GenkaLineRec>& list, std::int64_t factor)
{
    // The factor is fixed point with kYen as one: 3 * kYen turns an amount of 500 into 1500. Unit
    // prices stay as they are, so the comparison keys do not change and lines that were distinct
    // remain distinct. Quantity and amounts are rounded, while the labour figures are not.
    for (GenkaLineRec& l : list) {
        l.suuryou = RoundCurrency(MulDiv(l.suuryou, factor, kYen), 3);
        l.uriKingaku = RoundCurrency(MulDiv(l.uriKingaku, factor, kYen), 1);
        l.genKingaku = RoundCurrency(MulDiv(l.genKingaku, factor, kYen), 1);
        l.ginouKousuu = MulDiv(l.ginouKousuu, factor, kYen);
        l.futsuuKousuu = MulDiv(l.futsuuKousuu, factor, kYen);
    }
}

int CZairyouKubunGenkaTable::Aggregate(const IKoumokuSource* kousei, const SoukatuGyouRec* rows,
                                       std::string_view fileName, int folderKind)
{
    // Allocated before anything is touched: if this fails, the method returns 0 with the previous
    // lists intact and no progress display started.
    std::unique_ptr<BugakeHiroiRec[]> hiroi(new (std::nothrow) BugakeHiroiRec[kBugakeHiroiRows]);
    if (!hiroi) return 0;
    if (onProgressBegin) onProgressBegin("歩掛材料を集計中...");
    try {
        if (work_.capacity() == 0) work_.reserve(200);
        for (auto& list : lists_) list.clear();
        // Item numbers start at 1. With a null kousei the loop does not run and the lists simply
        // stay empty.
        for (int n = 1; kousei && n <= kKoujiKouseiRows; ++n) {
            KoujiKouseiRec item;
            if (kousei->GetKoumoku(n, &item) != 1 || item.kind != kKoujiKouseiKoumoku) continue;
            // The array is reused for every item, and the read below overwrites only as many slots
            // as it finds records. Without this reset, a key left from the previous item could
            // match a row of this one.
            for (int i = 0; i < kBugakeHiroiRows; ++i) hiroi[i].rowKey = 0;
            CKoujiFile bzh;
            // If this file cannot be opened, the result rows are still gathered, but without
            // category or supply kind from the take-off.
            if (bzh.Open(KoujiFileKind::BZH, kKoujiRead, fileName, folderKind)) {
                bzh.SelectItem(item.key);
                BugakeHiroiRec rec;
                for (int i = 0; i < kBugakeHiroiRows && bzh.ReadBugakeZairyouRec(&rec); ++i) hiroi[i] = rec;
                bzh.Close();
            }
            work_.clear();
            CBugakeKekkaFile bsk;
            if (bsk.Open(fileName, folderKind)) {
                // The second callback scales everything gathered in work_ up to that moment, so
                // the order in which ForEachRow makes its calls affects the result. Its q is
                // already in kYen units, as Multiply expects.
                bsk.ForEachRow(
                    item.key,
                    [&](const SekisanKekkaRec& row) {
                        const int kind = row.kind;
                        if (kind == kKekkaZairyou || (kind == kKekkaChuushaku && RecInt32(row, kKekkaFreeFlag) == 1))
                            AddResultRow(row, hiroi.get());
                    },
                    [this](std::int64_t q) { Multiply(work_, q); });
                bsk.Close();
            }
            const int quantity = item.soukatuSuuryou;
            // A quantity of 1 or less leaves the lines unscaled, so zero does not wipe them out.
            // The cast comes before the multiplication so that the product is formed in 64 bits.
            if (quantity > 1) Multiply(work_, static_cast<std::int64_t>(quantity) * kYen);
            for (GenkaLineRec& l : work_) {
                l.lineKind = kGenkaLineZairyou;
                // Across items only the same supply kind merges. The joining of service lines in
                // AddResultRow looks at work_ alone and has no effect here.
                MergeInto(ListFor(lists_, l.zairyouKubun), l);
            }
        }
        // Each repeat row multiplies all the lists again, so counts of 2 and 3 give six times the
        // gathered values. This has to come before the totals are formed, since they are summed
        // from the multiplied lines.
        for (int r = 0; rows && r < kSoukatuRows; ++r) {
            if (rows[r].kind != kSoukatuKurikaeshi) continue;
            const std::int32_t count = RowInt32(rows[r], kSoukatuRepeatCount);
            if (count <= 0) continue;
            for (auto& list : lists_)
                for (GenkaLineRec& l : list) {
                    l.suuryou = MulDiv(l.suuryou, count, 1);
                    l.uriKingaku = MulDiv(l.uriKingaku, count, 1);
                    l.genKingaku = MulDiv(l.genKingaku, count, 1);
                    l.ginouKousuu = MulDiv(l.ginouKousuu, count, 1);
                    l.futsuuKousuu = MulDiv(l.futsuuKousuu, count, 1);
                }
        }
        for (std::size_t c = 0; c < lists_.size(); ++c) {
            auto& list = lists_[c];
            // Lines that compare equal but differ in supply kind keep the order in which they were
            // gathered.
            std::stable_sort(list.begin(), list.end(),
                             [](const GenkaLineRec& a, const GenkaLineRec& b) { return CompareLines(a, b) < 0; });
            // A list with a single line gets no total. With two lines it ends up with three
            // entries, and GetLineCount includes the total. Appending after the sort keeps the
            // total last.
            if (list.size() < 2) continue;
            GenkaLineRec total;
            total.lineKind = kGenkaLineGoukei;
            std::snprintf(total.name, sizeof total.name, "%s", Cp("合    計").c_str());
            total.zairyouKubun = c < static_cast<std::size_t>(kZairyouKubunCount) ? static_cast<std::uint8_t>(c)
                                                                                   : kGenkaNoCategory;
            for (const GenkaLineRec& l : list) {
                total.uriKingaku = MeisaiSum(total.uriKingaku, l.uriKingaku);
                total.genKingaku = MeisaiSum(total.genKingaku, l.genKingaku);
            }
            list.push_back(total);
        }
    } catch (const std::bad_alloc&) {
        // Lists that could not grow leave a table with what was gathered so far.
        for (auto& list : lists_) list.clear();
        if (onProgressEnd) onProgressEnd();
        return 0;
    }
    if (onProgressEnd) onProgressEnd();
    return 1;
}

// ---- printing ----

int CZairyouKubunGenkaTable::GetLinesPerPage(int paper)
{
    // Any other paper gives 0 lines, which makes PrintPage return without drawing.
    return paper == kPaperB4 ? 36 : paper == kPaperA4 ? 30 : 0;
}

void CZairyouKubunGenkaTable::BeginLayout(const InsatsuShijiRec& request, const KoujiJouhouRec* header, int company)
{
    // Only the pointer is kept, so the header record must outlive the printing. It may be null, in
    // which case DrawTitle leaves out the name and number.
    header_ = header;
    company_ = company;
    paper_ = request.paper;
    lines_ = GetLinesPerPage(paper_);
    int w[10] = {};
    // Widths are in hundredths of a millimetre for A4 and tenths for B4, adding up to 28200 (282
    // mm) and 3380 (338 mm).
    if (paper_ == kPaperA4) {
        const int t[10] = {1000, 10800, 2200, 1200, 2200, 2600, 2200, 2600, 1700, 1700};
        std::copy(t, t + 10, w);
        mode_ = MappingMode::HiMetric;
        unitsPerInch_ = 2540;
        pitch_ = 580;
        titleY_ = 400;
        bodyTop_ = 1000;
        // Equals bodyTop_ plus one heading row and all the body rows: 1000 + 31 * 580 = 18980 for
        // 30 lines. A change to the pitch or bodyTop_ has to be carried into this constant; the B4
        // branch follows the same rule.
        bottom_ = lines_ * 580 + 1580;
        scale_ = Scale{};
    } else if (paper_ == kPaperB4) {
        const int t[10] = {100, 1320, 290, 130, 260, 310, 260, 310, 200, 200};
        std::copy(t, t + 10, w);
        mode_ = MappingMode::LoMetric;
        unitsPerInch_ = 254;
        pitch_ = 58;
        titleY_ = 100;
        bodyTop_ = 160;
        bottom_ = lines_ * 58 + 218;
        scale_ = Scale{3, 5, 20, 10, 20, 50, 50, 200};
    } else {
        titleY_ = bodyTop_ = bottom_ = 0;
    }
    int start = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Each column starts where the previous one ends, so on A4 the first three start at 0,
        // 1000 and 11800.
        columns_[i] = {start, w[i]};
        start += w[i];
    }
    width_ = start;
}

void CZairyouKubunGenkaTable::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const InsatsuPageRec& page,
                                        const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int copyMark = opt.copyMark;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    if (lines_ <= 0 || width_ <= 0) return;
    const bool lo = mode_ == MappingMode::LoMetric;
    dc.Save();
    dc.SetMappingMode(mode_);
    const MeisaiOrigin o = PlaceMeisaiTable(dc, width_, unitsPerInch_, lo ? 50 : 500);
    Geometry g;
    // The offsets are in hundredths of a millimetre, so LoMetric needs a tenth of them; 125
    // becomes 12 by integer division.
    g.left = o.left + (lo ? dx / 10 : dx);
    g.top = o.top + (lo ? dy / 10 : dy);
    // The sizes are in tenths of a point, 720 to the inch: 10.5 points in HiMetric is 2540 * 105 /
    // 720 = 370 units, and 12 points is 423.
    CMeisaiCells cells(dc, unitsPerInch_ * (textSize == 1 ? 120 : 105) / 720);
    cells.SelectBody();
    DrawTitle(cells, g, copyMark, hideNumber);
    DrawFooter(cells, g, page.pageNo);
    const int category = page.category;
    const int count = GetLineCount(category);
    for (int j = 0; j < lines_; ++j) {
        const int index = page.firstRow + j;
        // A negative firstRow leaves blank rows at the top of the page until the index reaches 0.
        if (index < 0) continue;
        if (index >= count) break;
        // The extra pitch skips the heading row, so on A4 the first line starts 1580 below the
        // table's top.
        DrawLine(cells, g, g.top + bodyTop_ + (j + 1) * pitch_, *GetLine(category, index), hideAmounts != 0);
    }
    DrawFrame(cells, g);
    dc.Restore();
}

void CZairyouKubunGenkaTable::DrawTitle(CMeisaiCells& cells, const Geometry& g, int copyMark, int hideNumber) const
{
    IFormDevice& dc = cells.Device();
    const int H = cells.FontHeight();
    CInsatsuFont wide;
    wide.CreateFormFont(0, H, H, 0, 0, 0);
    dc.SelectFont(wide.ToFormFont());
    const std::string& title = Cp("[材料区分別原価表]");
    const int tw = dc.GetTextExtent(title).cx;
    const int tx = g.left + (width_ - tw) / 2;
    dc.SetTextAlign(kTextLeft | kTextTop);
    // Positions are kept positive downwards and negated for the device, because y grows upwards in
    // the metric modes.
    dc.TextOut(tx, -(g.top + titleY_), title);
    // The mark is placed after the title's measured width, so the title stays centred whether or
    // not it is a copy.
    if (copyMark) dc.TextOut(tx + tw + scale_.copyGap, -(g.top + titleY_), Cp("（控）"));
    // Brings the body font back before the text height is measured below, and before wide is
    // destroyed on return.
    cells.SelectBody();
    if (!header_) return;
    const int top = g.top + titleY_ + scale_.nameDrop - cells.TextHeight("0");
    cells.Text(g.left + scale_.nameX, top, F(header_->koujiMei1));
    if (!hideNumber) {
        const std::string number =
            "No." + std::string(header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
        cells.Text(g.left + width_ - scale_.numberIn, top, number, kTextRight);
    }
}

void CZairyouKubunGenkaTable::DrawFooter(CMeisaiCells& cells, const Geometry& g, int pageNo) const
{
    const std::string company = MeisaiCompanyPrintName(company_);
    // Centres the text vertically in a band one pitch high directly below the frame.
    const int top = g.top + bottom_ + (pitch_ - cells.TextHeight("0")) / 2;
    if (!company.empty()) cells.Text(g.left + (width_ - cells.TextWidth(company)) / 2, top, company);
    char buf[24];
    std::snprintf(buf, sizeof buf, "P %d", pageNo);
    cells.Text(g.left + width_ - scale_.pageNoIn, top, buf);
}

void CZairyouKubunGenkaTable::DrawLine(CMeisaiCells& cells, const Geometry& g, int rowTop, const GenkaLineRec& line,
                                       bool hideAmounts) const
{
    IFormDevice& dc = cells.Device();
    const int m = scale_.margin;
    const int top = rowTop + (pitch_ - cells.TextHeight("0")) / 2;
    const auto right = [&](int col, std::string_view text) {
        cells.Text(X(g, col) + Wd(col) - m, top, text, kTextRight);
    };
    // A total line fills only the name column and the two amounts; with amounts hidden, just its
    // name is left.
    if (line.lineKind == kGenkaLineGoukei) {
        const std::string_view name = F(line.name);
        cells.Text(X(g, kNameKikaku) + (Wd(kNameKikaku) - cells.TextWidth(name)) / 2, top, name);
        if (!hideAmounts) {
            right(kUriKingaku, MeisaiMarkText(kMarkTotal) + MeisaiAmountText(line.uriKingaku));
            right(kGenKingaku, MeisaiMarkText(kMarkTotal) + MeisaiAmountText(line.genKingaku));
        }
        return;
    }
    std::string kubun;
    const std::string& other = Cp("他");
    if (CKubunMeishou().GetZairyouKubunName(line.zairyouKubun, kubun))
        kubun = Cp(kubun.c_str());
    else
        kubun = other;
    cells.Text(X(g, kKubun) + (Wd(kKubun) - cells.TextWidth(kubun)) / 2, top, kubun);

    // Name and 規格 share one font: condensed together when they do not fit side by side.
    const std::string_view name = F(line.name);
    const std::string_view spec = F(line.kikaku);
    // Measured in the body font, with the gap counted only when there is a kikaku. The result
    // picks one of three fonts for the whole cell.
    const int wide = cells.TextWidth(name) + (spec.empty() ? 0 : scale_.gap + cells.TextWidth(spec));
    const MeisaiFit fit = ChooseMeisaiFit(wide, Wd(kNameKikaku) - m);
    // Even the narrowest font may not be enough, so the clip keeps the text out of the
    // neighbouring cells.
    const FormRect clip =
        CMeisaiCells::Clip(X(g, kNameKikaku), X(g, kNameKikaku) + Wd(kNameKikaku), rowTop, rowTop + pitch_);
    dc.SelectFont(fit == MeisaiFit::Body ? cells.Body() : fit == MeisaiFit::Medium ? cells.Medium() : cells.Narrow());
    dc.SetTextAlign(kTextLeft | kTextTop);
    const int x = X(g, kNameKikaku) + m;
    if (!name.empty()) dc.TextOut(x, -top, name, &clip);
    // The name is measured again in the font chosen above, so the kikaku follows directly after
    // the condensed name.
    if (!spec.empty()) dc.TextOut(x + (name.empty() ? 0 : dc.GetTextExtent(name).cx) + scale_.gap, -top, spec, &clip);
    // The cells that follow measure and draw in the body font, so it must be selected again here.
    cells.SelectBody();

    right(kSuuryou, MeisaiPlainText(line.suuryou));
    const std::string_view unit = F(line.tani);
    // A unit too wide for its column starts at the left margin, so that its beginning remains
    // inside the cell.
    if (cells.TextWidth(unit) > Wd(kTani) - 2 * m)
        cells.Text(X(g, kTani) + m, top, unit);
    else
        right(kTani, unit);
    if (!hideAmounts) {
        // Unit prices are fitted to the column width, unlike the amounts, which are drawn at body
        // size.
        const auto price = [&](int col, std::int64_t v) {
            cells.FittedText(X(g, col) + Wd(col) - m, top, MeisaiAmountText(v), Wd(col) - m, kTextRight);
        };
        price(kUriTanka, line.uriTanka);
        right(kUriKingaku, MeisaiAmountText(line.uriKingaku));
        price(kGenTanka, line.genTanka);
        right(kGenKingaku, MeisaiAmountText(line.genKingaku));
    }
    right(kGinou, MeisaiHoursThreeDecimals(line.ginouKousuu));
    right(kFutsuu, MeisaiHoursThreeDecimals(line.futsuuKousuu));
}

void CZairyouKubunGenkaTable::DrawFrame(CMeisaiCells& cells, const Geometry& g) const
{
    IFormDevice& dc = cells.Device();
    const int top = g.top + bodyTop_;
    const int bottom = g.top + bottom_;
    const int right = g.left + width_;
    dc.SelectPen(FormPenStyle::Solid, scale_.pen);
    dc.FrameRect({g.left, -top, right, -bottom});
    dc.Line(g.left, -(top + pitch_), right, -(top + pitch_));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // Rules every row, including those without a line. The last rule falls one pitch above the
    // bottom edge, which the frame already draws.
    for (int j = 1; j < lines_; ++j) dc.Line(g.left, -(top + (j + 1) * pitch_), right, -(top + (j + 1) * pitch_));
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        if (Wd(c) > 0) dc.Line(X(g, c), -top, X(g, c), -bottom);
    static const char* const kHeadings[10] = {"区分", "名称／規格", "数量",   "単位",     "単価",
                                              "見積金額", "原価",       "実行金額", "技能工数", "普通工数"};
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
        const std::string& h = Cp(kHeadings[c]);
        const int w = cells.TextWidth(h);
        const int t = top + (pitch_ - cells.TextHeight(h)) / 2;
        // A heading narrower than 41% of its column is spread over that span; others are just
        // centred. The step runs from one character start to the next: a span of 4428 with five
        // characters 1850 wide in all gives (4428 - 370) / 4 = 1014. Requiring n >= 2 also keeps n
        // - 1 from being zero.
        const int span = Wd(c) * 41 / 100;
        const int n = CountNonBlankChars(h);
        if (w < span && n >= 2)
            cells.SpreadText(X(g, c) + (Wd(c) - span) / 2, t, h, (span - w / n) / (n - 1));
        else
            cells.Text(X(g, c) + (Wd(c) - w) / 2, t, h);
    }
}
