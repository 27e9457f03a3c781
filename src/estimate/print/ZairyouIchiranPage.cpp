// One page of the material list: the header block (job, customer, amounts, owner box, period,
// approval stamps, page and number) over the grid of 44 lines by ten item columns and the total
// column. A3 landscape in 0.1 mm; depths below the page origin are drawn at negative y.
#include <array>
#include <string>
#include <vector>

#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/ZairyouIchiranForm.h"

namespace {

constexpr int kHeaderTop = 80;
constexpr int kGridTop = 364;
constexpr int kFormWidth = 3945;
constexpr int kLabelWidth = 619;
constexpr int kItemWidth = 297;
constexpr int kItemsRight = kLabelWidth + kItemWidth * kIchiranColumns;  // 3589
// Three heading lines and 44 row lines, each 254 / 5 = 50.8 units high. The grid therefore ends at
// depth 364 + 2387 = 2751.
constexpr int kGridHeight = 47 * 254 / 5;                               // 2387

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// Takes the array by reference so that its declared size travels along and bounds the text; a
// plain pointer would not compile here.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

// Depth of the top of grid line k (line r of the rows is k = r + 3).
int LineDepth(int k) { return kGridTop + k * 254 / 5; }

// Draws in coordinates relative to the page origin, x to the right and depth downwards. The minus
// signs stand in this class alone, because y grows upwards in the device's mapping mode. Measuring
// and drawing use the font selected last, so a text must be measured after its font is set.
class Page {
public:
    Page(IFormDevice& dc, int x0, int y0) : dc_(dc), x0_(x0), y0_(y0) {}

    void Font(const FormFont& f) { dc_.SelectFont(f); }
    int Width(std::string_view t) { return t.empty() ? 0 : dc_.GetTextExtent(t).cx; }
    // An empty text is measured as "0", so the centring still gets a line height.
    int Height(std::string_view t) { return dc_.GetTextExtent(t.empty() ? std::string_view("0") : t).cy; }
    // Text with its top-left at (x from x0, depth).
    void Text(int x, int depth, std::string_view t, const FormRect* clip = nullptr)
    {
        if (t.empty()) return;
        dc_.SetTextAlign(kTextLeft | kTextTop);
        dc_.TextOut(x0_ + x, -(y0_ + depth), t, clip);
    }
    // Right edge at x.
    void Right(int x, int depth, std::string_view t) { Text(x - Width(t), depth, t); }
    // Gives the depth of the text's top: a text 35 high in a band of 50 from 80 starts at 80 + 7 =
    // 87. A text higher than the band starts above it.
    int Centred(int bandTop, int bandHeight, std::string_view t) { return bandTop + (bandHeight - Height(t)) / 2; }
    void CentredIn(int left, int width, int bandTop, int bandHeight, std::string_view t,
                   const FormRect* clip = nullptr)
    {
        Text(left + (width - Width(t)) / 2, Centred(bandTop, bandHeight, t), t, clip);
    }
    void HLine(int x1, int x2, int depth) { dc_.Line(x0_ + x1, -(y0_ + depth), x0_ + x2, -(y0_ + depth)); }
    void VLine(int x, int d1, int d2) { dc_.Line(x0_ + x, -(y0_ + d1), x0_ + x, -(y0_ + d2)); }
    void Box(int x1, int d1, int x2, int d2) { dc_.FrameRect({x0_ + x1, -(y0_ + d1), x0_ + x2, -(y0_ + d2)}); }
    FormRect Clip(int x1, int x2, int d1, int d2) const
    {
        return {x0_ + x1, -(y0_ + d1), x0_ + x2, -(y0_ + d2)};
    }
    // The characters spread over pct % of the field, each double-byte character one step.
    void Spread(int left, int width, int pct, int bandTop, int bandHeight, std::string_view t)
    {
        // Only double-byte characters are counted, so the text should consist of them; a
        // single-byte one would still take a step and push the rest to the right.
        int n = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (IsSjisLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size()) {
                ++n;
                ++i;
            }
        const int s = width * pct / 100;
        const int w = Width(t);
        // The step leads from one character's left edge to the next. For four characters 35 wide
        // over 50 % of 2970, s is 1485, the step (1485 - 35) / 3 = 483 and the start 742 from the
        // left, so the last ends at 2226, just inside 742 + 1485. Fewer than two characters take
        // step 0, which also avoids dividing by zero.
        const int step = n < 2 ? 0 : (s - w / n) / (n - 1);
        const int top = Centred(bandTop, bandHeight, t);
        int x = left + (width - s) / 2;
        dc_.SetTextAlign(kTextLeft | kTextTop);
        for (std::size_t i = 0; i < t.size();) {
            const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
            dc_.TextOut(x0_ + x, -(y0_ + top), t.substr(i, len));
            x += step;
            i += len;
        }
    }
    // An underline from x1 to x2 under a text whose top is at depth.
    void Underline(int x1, int x2, int textTop, int textHeight) { HLine(x1, x2, textTop + textHeight + 3); }

private:
    IFormDevice& dc_;
    int x0_, y0_;
};

FormFont MinchoFont(int height, int width)
{
    CInsatsuFont f;
    f.CreateFormFont(0, height, width, 0, 0, 0);
    return f.ToFormFont();
}

// The longest leading part of the text, in whole characters, no wider than `room`.
std::size_t FittingPart(IFormDevice& dc, std::string_view t, int room)
{
    // Measures the whole leading part each time rather than adding up single widths. The result is
    // 0 when not even the first character fits.
    std::size_t fit = 0;
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
        if (dc.GetTextExtent(t.substr(0, i + len)).cx > room) break;
        i += len;
        fit = i;
    }
    return fit;
}

// Depth and height of the grid's line r of the rows.
int LineTop(int r) { return LineDepth(r + 3); }
int LineHeight(int r) { return LineDepth(r + 4) - LineDepth(r + 3); }

// The part of the list one page shows: its first row and column, and whether it holds the last
// row block or the last column block.
struct PageBlock {
    // The lists are referenced, not copied, so they must stay unchanged while the page is drawn.
    const std::vector<IchiranGyouRec>& rows;
    const std::vector<IchiranRetsuRec>& columns;
    int firstRow, firstColumn;
    bool lastRows, lastColumns;

    bool HasRow(int r) const { return r < kIchiranLines && firstRow + r < static_cast<int>(rows.size()); }
    bool HasColumn(int j) const { return j < kIchiranColumns && firstColumn + j < static_cast<int>(columns.size()); }
    const IchiranGyouRec& Row(int r) const { return rows[static_cast<std::size_t>(firstRow + r)]; }
    const IchiranRetsuRec& Column(int j) const { return columns[static_cast<std::size_t>(firstColumn + j)]; }
};

// 工事番号, customer, job name and the estimate's amount (when amounts print), each underlined.
void PrintJobLines(Page& p, const FormFont& headerFont, const KoujiJouhouRec* header, const TokuisakiRec* customer,
                   bool amounts)
{
    static const char* const kLeftLabels[4] = {"工事番号", "発 註 者", "工 事 名", "金    額"};
    for (int k = 0; k < 4; ++k) {
        const std::string& label = Cp(kLeftLabels[k]);
        const int top = p.Centred(kHeaderTop + 67 * k, 50, label);
        // The height is taken before the larger amount font comes in, so all four underlines lie
        // equally far below their labels.
        const int h = p.Height(label);
        p.Text(0, top, label);
        if (k == 1 && customer) p.Text(171, top, F(customer->name));
        if (k == 2 && header) p.Text(171, top, F(header->koujiMei1));
        if (k == 3 && header && amounts) {
            FormFont amount;
            amount.face = "ＭＳ Ｐ明朝";
            amount.height = 35;
            amount.width = 22;
            p.Font(amount);
            // In CP932 Japanese fonts the backslash code shows as the yen sign.
            p.Text(171, top, Cp("\\") + CZairyouIchiranForm::FormatGrouped(header->mitsumoriGoukei1) + ".-");
            // The boxes drawn next measure and print with the font left here.
            p.Font(headerFont);
        }
        p.Underline(0, 974, top, h);
    }
}

// Floor area, unit price and the execution amount.
void PrintAreaBox(Page& p, const KoujiJouhouRec* header, bool amounts)
{
    p.Box(1004, 80, 1484, 334);
    p.HLine(1004, 1484, 164);
    p.HLine(1004, 1484, 248);
    p.VLine(1124, 80, 334);
    static const char* const kMiddleLabels[3] = {"延面積", "単  価", "実行額"};
    for (int k = 0; k < 3; ++k) p.CentredIn(1004, 120, 80 + 84 * k, 84, Cp(kMiddleLabels[k]));
    p.Right(1479, p.Centred(80, 84, Cp("㎡")), Cp("㎡"));
    p.Right(1479, p.Centred(164, 84, Cp("円/㎡")), Cp("円/㎡"));
    // An execution amount of zero leaves the field blank. Area and unit price show just their unit
    // marks.
    if (amounts && header && header->jikkouGoukei1 != 0) {
        const std::string t = Cp("\\") + CZairyouIchiranForm::FormatGrouped(header->jikkouGoukei1);
        p.Right(1479, p.Centred(248, 84, t), t);
    }
}

// Owner and designer box.
void PrintOwnerBox(Page& p)
{
    p.Box(1514, 80, 2514, 334);
    p.HLine(1514, 2514, 130);
    p.HLine(1514, 2514, 180);
    p.HLine(1594, 2514, 230);
    p.HLine(1594, 2514, 280);
    p.VLine(1734, 80, 334);
    p.VLine(1594, 181, 334);
    p.VLine(2124, 181, 334);
    struct OwnerLabel {
        int i, left, right;
        const char* text;
    };
    static const OwnerLabel kOwner[] = {{0, 1514, 1734, "施      主"}, {2, 1514, 1734, "設計事務所"},
                                        {4, 1594, 1734, "日  付"},     {5, 1514, 1594, "見"},
                                        {6, 1594, 1734, "金  額"},     {7, 1514, 1594, "積"},
                                        {8, 1594, 1734, "番  号"}};
    // The index counts steps of 25.4, half the distance between the rules. Label 5 starts at 80 +
    // 127 = 207, between label 4 at 181 and label 6 at 232, which centres 見 and 積 against the
    // lines beside them.
    for (const OwnerLabel& l : kOwner) p.CentredIn(l.left, l.right - l.left, 80 + l.i * 254 / 10, 50, Cp(l.text));
}

// Construction period: two blank dates.
void PrintPeriod(Page& p)
{
    const std::string& kouki = Cp("工期");
    p.Text(2544, p.Centred(215, 50, kouki), kouki);
    for (const int depth : {215, 282}) {
        int right = 2564 + p.Width(kouki);
        int top = depth;
        int h = 0;
        for (const char* ch : {"年", "月", "日"}) {
            const std::string& c = Cp(ch);
            // Each mark ends 130 after the one before, which leaves room to write the figure in.
            // With a 工期 70 wide the marks end at 2764, 2894 and 3024.
            right += 130;
            top = p.Centred(depth, 50, c);
            h = p.Height(c);
            p.Text(right - p.Width(c), top, c);
        }
        // Uses the end, top and height of the last mark, so the line stops exactly below 日.
        p.Underline(2544, right, top, h);
    }
}

// Approval stamps.
void PrintStamps(Page& p)
{
    p.Box(3033, 130, 3945, 333);
    p.HLine(3033, 3945, 180);
    // Six fields of 152 make 912, exactly the width from 3033 to 3945.
    for (int k = 1; k < 6; ++k) p.VLine(3033 + 152 * k, 130, 333);
    static const char* const kStamps[6] = {"社長", "常務", "部長", "次長", "課長", "積算"};
    for (int k = 0; k < 6; ++k) p.CentredIn(3033 + 152 * k, 152, 130, 50, Cp(kStamps[k]));
}

// Page, page count and the document number.
void PrintPageNumber(Page& p, const KoujiJouhouRec* header, int pageNo, int count, bool noNumber)
{
    // The count starts where the page number ends, so the slash keeps its place however many
    // digits the number has.
    p.Text(3790, kHeaderTop, " / " + std::to_string(count));
    p.Right(3790, kHeaderTop, std::to_string(pageNo));
    if (!noNumber && header) {
        // Side 1 takes the header's seikyuuNo, any other side its mitsumoriNo.
        const std::string number =
            "No." + std::string(header->side == 1 ? F(header->seikyuuNo) : F(header->mitsumoriNo));
        p.Text(3383, kHeaderTop, number);
        p.Underline(3383, 3383 + p.Width(number), kHeaderTop, p.Height(number));
    }
}

// The material names down the label column; on the last row block the summary labels and 決定.
void PrintRowNames(Page& p, const PageBlock& b)
{
    for (int r = 0; b.HasRow(r); ++r) {
        const std::string_view name = F(b.Row(r).name);
        // The clip keeps a long name out of the first item column.
        const FormRect clip = p.Clip(0, kLabelWidth, LineTop(r), LineTop(r) + LineHeight(r));
        p.Text(5, p.Centred(LineTop(r), LineHeight(r), name), name, &clip);
    }
    if (!b.lastRows) return;
    static const char* const kSummary[6] = {"同上関係材料", "各諸経費合計", "各項目労務費",
                                            "各項目値引額", "各見積合計",   "各項目実行金額"};
    for (int k = 0; k < 6; ++k) {
        const int r = kIchiranFirstSummaryLine + k;
        p.Text(5, p.Centred(LineTop(r), LineHeight(r), Cp(kSummary[k])), Cp(kSummary[k]));
    }
    const int r = kIchiranLines - 1;
    p.CentredIn(0, kLabelWidth, LineTop(r), LineHeight(r), Cp("決          定"));
}

// Column headings: one line, else condensed on one or two lines.
void PrintColumnHeadings(Page& p, IFormDevice& dc, const PageBlock& b, const FormFont& gridFont)
{
    for (int j = 0; b.HasColumn(j); ++j) {
        const std::string_view name = F(b.Column(j).name);
        const int left = kLabelWidth + kItemWidth * j;
        const FormRect clip = p.Clip(left, left + kItemWidth, kGridTop + 50, kGridTop + 152);
        // The name is measured in the grid font; below 291 it fits the column of 297 with a little
        // space on both sides.
        if (p.Width(name) < 291) {
            p.CentredIn(left, kItemWidth, kGridTop + 50, 102, name, &clip);
            continue;
        }
        // Must be selected before FittingPart, which measures with the current font.
        p.Font(MinchoFont(35, 16));
        const std::size_t fit = FittingPart(dc, name, 294);
        if (fit >= name.size()) {
            p.CentredIn(left, kItemWidth, kGridTop + 50, 102, name, &clip);
        } else {
            const std::string_view head = name.substr(0, fit);
            const int x = left + (kItemWidth - p.Width(head)) / 2;
            const int top = kGridTop + 50 + (50 - p.Height(head)) / 2;
            p.Text(x, top, head, &clip);
            // The rest starts at the same x as the first part and is not measured again; what runs
            // past the column is cut by the clip.
            p.Text(x, top + 50, name.substr(fit), &clip);
        }
        // The next name is measured in the grid font again, and the amounts rely on it as well.
        p.Font(gridFont);
    }
}

// Frame, rules, column lines and headings.
void PrintGridFrame(Page& p, IFormDevice& dc, bool lastColumns)
{
    dc.SelectPen(FormPenStyle::Solid, 3);
    p.Box(0, kGridTop, kFormWidth, kGridTop + kGridHeight);
    p.HLine(0, kFormWidth, kGridTop + 152);
    dc.SelectPen(FormPenStyle::Solid, 0);
    p.HLine(kLabelWidth, kItemsRight, kGridTop + 50);
    for (int k = 4; k <= 46; ++k) p.HLine(0, kFormWidth, LineDepth(k));
    // The inner lines start 50 lower, so the heading 工事項目 spans all ten columns undivided.
    for (int j = 0; j <= kIchiranColumns; ++j)
        p.VLine(kLabelWidth + kItemWidth * j, j == 0 || j == kIchiranColumns ? kGridTop : kGridTop + 50,
                kGridTop + kGridHeight);
    p.VLine(kItemsRight + 3, kGridTop, kGridTop + kGridHeight);
    p.Spread(kLabelWidth, kItemsRight - kLabelWidth, 50, kGridTop, 50, Cp("工事項目"));
    p.Spread(0, kLabelWidth, 65, kGridTop + 50, 50, Cp("材料名称"));
    // The heading follows the same flag by which PrintAmounts chooses between the page's subtotals
    // and the job's totals.
    p.Spread(kItemsRight, kFormWidth - kItemsRight, 50, kGridTop + 50, 50, Cp(lastColumns ? "合計" : "小計"));
}

// The item columns' amounts with the page's subtotals gathered per line, then the total column:
// the page's subtotals, or on the last column block the job's totals.
void PrintAmounts(Page& p, const PageBlock& b, const std::vector<IchiranKingakuRec>& amounts,
                  const std::array<IchiranKingakuRec, kIchiranSummaryLines>& grand,
                  std::array<IchiranShoukeiRec, kIchiranLines>& shoukei)
{
    // All amounts share the height of one digit, so the grid font must be selected when this is
    // called.
    const int digitHeight = p.Height("0");
    const auto textTop = [&](int r) { return LineTop(r) + (50 - digitHeight) / 2; };
    const auto amountAt = [&](int right, int r, std::int64_t v) { p.Right(right - 5, textTop(r), CZairyouIchiranForm::FormatGrouped(v)); };
    for (int j = 0; b.HasColumn(j); ++j) {
        const IchiranRetsuRec& col = b.Column(j);
        // The right edge of column j: 619 + 297 = 916 for the first and 1213 for the second.
        const int E = 916 + kItemWidth * j;
        for (int k = 0; k < col.count; ++k) {
            const std::size_t ai = static_cast<std::size_t>(col.first + k);
            if (ai >= amounts.size()) break;
            const IchiranKingakuRec& a = amounts[ai];
            if (a.type == kIchiranDaibunrui || a.type == kIchiranSonota) {
                // The line of the same row: type, category and its table.
                int line = -1;
                for (int r = 0; b.HasRow(r) && line < 0; ++r) {
                    const IchiranGyouRec& g = b.Row(r);
                    if (g.type == a.type && g.key == a.key && (a.type != kIchiranDaibunrui || g.tableKind == a.tableKind))
                        line = r;
                }
                // The row lies in another row block and is printed on that block's page.
                if (line < 0) continue;
                // A zero cell stays blank, yet its line still counts as used and gets a subtotal.
                if (a.gen != 0) amountAt(E, line, a.gen);
                IchiranShoukeiRec& s = shoukei[static_cast<std::size_t>(line)];
                s.used = true;
                s.uri += a.uri;
                s.gen += a.gen;
            } else if (b.lastRows && a.type >= 2 && a.type <= 7) {
                const int line = kIchiranFirstSummaryLine + a.type - 2;
                amountAt(E, line, a.type == 6 ? a.uri : a.gen);
                IchiranShoukeiRec& s = shoukei[static_cast<std::size_t>(line)];
                s.used = true;
                if (a.type != 7) s.uri += a.uri;
                s.gen += a.gen;
            }
        }
    }
    if (!b.lastColumns) {
        for (int r = 0; r < kIchiranLines; ++r) {
            const IchiranShoukeiRec& s = shoukei[static_cast<std::size_t>(r)];
            // Lines no column of this page has touched stay blank; a touched line prints its
            // subtotal even when that is zero.
            if (!s.used) continue;
            if (b.lastRows && r == kIchiranLines - 1) continue;
            amountAt(kFormWidth, r, b.lastRows && r == kIchiranFirstSummaryLine + 4 ? s.uri : s.gen);
        }
        return;
    }
    // The row totals cover the columns of all pages, so the subtotals gathered above are not
    // printed on this page.
    for (int r = 0; b.HasRow(r); ++r) {
        const std::int64_t gen = b.Row(r).genTotal;
        // Blank like its cells when the row cost nothing.
        if (gen != 0) amountAt(kFormWidth, r, gen);
    }
    // Entry e is type e + 2, so e = 4 is the line printed from uri. Zeros are printed here, unlike
    // in the material rows.
    if (b.lastRows)
        for (int e = 0; e < 6; ++e)
            amountAt(kFormWidth, kIchiranFirstSummaryLine + e,
                     e == 4 ? grand[static_cast<std::size_t>(e)].uri : grand[static_cast<std::size_t>(e)].gen);
}

}  // namespace

void CZairyouIchiranForm::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const InsatsuPageRec& page,
                                    const PageOptions& opt)
{
    // For this form the entry's first row is an index into the page table. An index out of range
    // returns before Save, which keeps Save and Restore paired.
    const int index = page.firstRow;
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    const IchiranPageRec entry = pages_[static_cast<std::size_t>(index)];
    // Fonts, pens and the mapping mode change freely below; Restore hands the device back as it
    // was.
    dc.Save();
    dc.SetMappingMode(MappingMode::LoMetric);
    const MeisaiOrigin o = PlaceMeisaiTable(dc, kFormWidth, 254, 50);
    // The shifts come in tenths of the page unit and the division drops the rest: 25 moves the
    // page by 2.
    Page p(dc, o.left + opt.dx / 10, o.top + opt.dy / 10);
    const bool amounts = opt.noAmounts == 0;

    const FormFont headerFont = MinchoFont(35, 0);
    p.Font(headerFont);
    dc.SelectPen(FormPenStyle::Solid, 0);
    PrintJobLines(p, headerFont, header_, customer_, amounts);
    PrintAreaBox(p, header_, amounts);
    PrintOwnerBox(p);
    PrintPeriod(p);
    PrintStamps(p);
    // The whole job's page count wins when it is given; otherwise the list counts its own pages.
    const int count = page.pageCount > 0 ? page.pageCount : static_cast<int>(pages_.size());
    PrintPageNumber(p, header_, page.pageNo, count, opt.noNumber != 0);

    const FormFont gridFont = MinchoFont(opt.textSize == 1 ? 38 : 35, 0);
    p.Font(gridFont);
    const PageBlock block{rows_, columns_, entry.firstRow, entry.firstColumn, (entry.flags & 2) != 0,
                          (entry.flags & 1) != 0};
    PrintRowNames(p, block);
    PrintColumnHeadings(p, dc, block, gridFont);
    // The subtotals belong to one page; without this reset the previous page's amounts would be
    // added in.
    shoukei_ = {};
    // Without amounts the cells and the total column stay empty, while names, headings and grid
    // are still drawn.
    if (amounts) PrintAmounts(p, block, amounts_, grand_, shoukei_);
    PrintGridFrame(p, dc, block.lastColumns);
    dc.Restore();
}
