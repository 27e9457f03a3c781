/*
 * Draws the pages of a 内訳書, a ruled table that lists the summary lines of one job of a combined
 * invoice. BeginLayout has to run first: it fixes the columns, margins and rows per page that the
 * drawing methods read from members. PrintPage then takes one page record at a time and draws
 * title, grid, rows and footer from a single origin. The rows come from a buffer that is loaded
 * for the job the page names, so pages of different jobs can follow one another in a run.
 */
#include "combined_invoice/UchiwakeshoPrinter.h"

#include <cstdio>
#include <cstring>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "common/KoujiJouhou.h"
#include "common/SjisChars.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/MeisaiCompany.h"
#include "printing/MeisaiCells.h"

namespace {

constexpr int kH = CUchiwakeshoPrinter::kRowHeight;

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// N is deduced from the array, so the field's full size goes along as the bound. A plain pointer
// does not compile here, which is why PrintUnit copies its text into a local array first.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

// Ordinary lines start 100 into their column; texts wider than the column less 130 are condensed.
constexpr int kIndent = 100;
// 130 is the indent of 100 plus the clip inset of 30, so a text condensed to this room ends
// exactly at the right edge of its clip.
constexpr int kRoom = 130;
constexpr int kClipInset = 30;
constexpr int kRightInset = 100;

// A kind that is not listed leaves its amount cell blank, whatever figures its record holds.
bool HasAmount(int kind)
{
    return kind == kSoukatuKoumoku || kind == kSoukatuKeihi || kind == kSoukatuGoukei || kind == kSoukatuNebiki ||
           kind == kSoukatuRitsu || kind == kSoukatuKurikaeshi;
}

}  // namespace

// Both are defined here, where SeikyuuKoujiLines is a complete type, because destroying the
// buffer's unique_ptr needs that.
CUchiwakeshoPrinter::CUchiwakeshoPrinter() = default;
CUchiwakeshoPrinter::~CUchiwakeshoPrinter() = default;

// Orientation 0 is landscape. Any other paper or orientation leaves all widths zero, and PrintPage
// then draws nothing.
void CUchiwakeshoPrinter::SetColumns(int paper, int orientation, bool noRemarks)
{
    // 名称, 数量, 単位, 単価, 金額, 備考; without remarks their width goes to 名称 (and on A4
    // landscape 900 more to 単価), so the table keeps its width.
    int w[6] = {};
    int extraUnitPrice = 0;
    if (paper == kPaperB5 && orientation == 0) {
        const int t[6] = {11500, 2000, 1100, 2500, 3000, 3000};
        std::memcpy(w, t, sizeof w);
    } else if (paper == kPaperB5 && orientation == 1) {
        const int t[6] = {7700, 1800, 1000, 2100, 2300, 1900};
        std::memcpy(w, t, sizeof w);
    } else if (paper == kPaperA4 && orientation == 0) {
        const int t[6] = {12700, 2300, 1300, 3000, 3600, 3900};
        std::memcpy(w, t, sizeof w);
        extraUnitPrice = 900;
    } else if (paper == kPaperA4 && orientation == 1) {
        const int t[6] = {9000, 1800, 1000, 2500, 2500, 2100};
        std::memcpy(w, t, sizeof w);
    }
    // Summed before the remarks column is given away, so the sum has to stay true afterwards. On
    // A4 landscape the 3900 of 備考 splits into 3000 for 名称 and 900 for 単価, and the total remains
    // 26800.
    int width = 0;
    for (const int c : w) width += c;
    if (noRemarks && w[5] > 0) {
        const int widen = paper == kPaperA4 && orientation == 0 ? 3000 : w[5];
        w[0] += widen;
        w[3] += extraUnitPrice;
        w[5] = 0;
    }
    // Each column starts where the one before it ends: A4 landscape gives 0, 12700, 15000, 16300,
    // 19300 and 22900. A 備考 column of width zero starts at the table's right edge, so its vertical
    // rule falls on the frame.
    int start = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        columns_[i] = {start, w[i]};
        start += w[i];
    }
    width_ = width;
}

// The header and the composition are kept as pointers, not copied, so both must outlive the
// printing of the pages. Either may be null: the parts that need it are then left out.
void CUchiwakeshoPrinter::BeginLayout(const InsatsuShijiRec& request, int methodPair, const KoujiJouhouRec* header,
                                      const SougouKousei* kousei, int company)
{
    methodPair_ = methodPair;
    header_ = header;
    kousei_ = kousei;
    company_ = company;
    SetColumns(request.paper, request.orientation, request.noRemarks != 0);
    topMargin_ = request.paper == kPaperB5 && request.orientation == 0 ? 800 : 1000;
    headingTop_ = topMargin_ + 600;
    lines_ = GetUchiwakeLinesPerPage(request.paper, request.orientation);
    // The extra row is the column heading, which stands above the lines_ body rows.
    tableBottom_ = (lines_ + 1) * kH + headingTop_;
    // A fresh buffer for every run.
    buffer_ = std::make_unique<SeikyuuKoujiLines>();
}

void CUchiwakeshoPrinter::LoadJobLines(const InsatsuPageRec& page)
{
    if (!buffer_) buffer_ = std::make_unique<SeikyuuKoujiLines>();
    // An unreadable file or item leaves every line empty (the load clears the table first).
    if (header_)
        buffer_->Load(F(header_->fileName), page.koumokuKey);
    else
        buffer_->Clear();
}

std::string CUchiwakeshoPrinter::FormatAmount(std::int64_t value, int kind)
{
    const int mark = kind == kSoukatuGoukei ? kMarkTotal : kind == kSoukatuNebiki ? kMarkDiscount : kMarkNone;
    return MeisaiMarkText(mark) + MeisaiAmountText(value);
}

void CUchiwakeshoPrinter::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, const InsatsuPageRec& page,
                                    const PageOptions& opt)
{
    // Only B5 and A4 have a table.
    if (lines_ <= 0 || width_ <= 0) return;
    // dx and dy shift the whole page, since every later position is reckoned from this origin.
    const MeisaiOrigin placed = PlaceMeisaiTable(dc, width_, 2540, 500);
    const Origin o{placed.left + opt.dx, placed.top + opt.dy};
    // The multiplication comes first to keep the precision: 120 gives 423 and 105 gives 370,
    // whereas 2540 / 720 alone would be cut to 3.
    const int h = (opt.textSize == 1 ? 120 : 105) * 2540 / 720;
    dc.Save();
    {
        // The inner block destroys the cells before the device state is restored.
        CMeisaiCells cells(dc, h);
        cells.SelectBody();
        PrintTitle(cells, o, opt.copyMark);
        PrintGrid(cells, o);
        PrintRows(cells, o, page, opt.noAmounts != 0, opt.noRemarks != 0);
        PrintFooter(cells, o, page);
    }
    dc.Restore();
}

void CUchiwakeshoPrinter::PrintTitle(CMeisaiCells& cells, const Origin& o, int copyMark)
{
    // The heading returns the left position that the title line below it needs, so it is drawn
    // first.
    const int titleLeft =
        cells.StatementHeading(o.x, width_, topMargin_ + o.y, 0, Cp("[内  訳  書]"), copyMark, 1, nullptr);
    if (!header_) return;
    // The document number is printed whatever the request says.
    cells.TitleLine(o.x, width_, topMargin_ + 500 + o.y, titleLeft, F(header_->koujiMei1), true,
                    header_->side != 0 ? F(header_->seikyuuNo) : F(header_->mitsumoriNo));
}

void CUchiwakeshoPrinter::PrintGrid(CMeisaiCells& cells, const Origin& o)
{
    IFormDevice& dc = cells.Device();
    const int top = o.y + headingTop_;
    const int bottom = o.y + tableBottom_;
    const int right = o.x + width_;
    dc.SelectPen(FormPenStyle::Solid, 25);
    // Layout positions grow downwards while the device's y grows upwards, hence the minus signs
    // here and in the lines below.
    dc.FrameRect({o.x, -top, right, -bottom});
    dc.Line(o.x, -(top + kH), right, -(top + kH));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // Starts at 1 and stops short of lines_: the rule under the heading is already drawn with the
    // thicker pen, and the frame closes the last row.
    for (int i = 1; i < lines_; ++i) dc.Line(o.x, -(top + kH * (i + 1)), right, -(top + kH * (i + 1)));
    for (int c = 0; c < 6; ++c) dc.Line(X(o, c), -top, X(o, c), -bottom);
    static const char* const kHeadings[6] = {"名称", "数量", "単位", "単価", "金額", "備考"};
    for (int c = 0; c < 6; ++c) {
        if (Wd(c) <= 0) continue;
        const std::string& text = Cp(kHeadings[c]);
        cells.Heading(X(o, c), Wd(c), TextTop(top, cells.TextHeight(text)), text);
    }
}

void CUchiwakeshoPrinter::PrintJobHeading(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page)
{
    // koumokuNo counts composition lines from 1 and is checked before it is used as an index. A
    // line that is not a job prints no heading.
    if (!kousei_ || page.koumokuNo < 1 || page.koumokuNo > kSougouKouseiRows) return;
    const SougouKouseiRec& row = kousei_->Row(page.koumokuNo);
    if (row.kind != kSougouKouji) return;
    const std::string text = std::string(F(row.name1)) + " " + std::string(F(row.name2));
    const int rowTop = o.y + headingTop_ + kH;
    const int x = X(o, 0);
    const FormRect clip = CMeisaiCells::Clip(x + kClipInset, x + Wd(0) - kClipInset, rowTop, rowTop + kH);
    cells.Text(x + kIndent, TextTop(rowTop, cells.TextHeight(text)), text, kTextLeft, &clip);
}

void CUchiwakeshoPrinter::PrintRows(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page, bool noAmounts,
                                    bool noRemarks)
{
    int row = 1;
    // The job's first page gives row 1 to the heading, even when none is printed. With 20 rows it
    // shows indexes 0 to 18, so the page after it has to start at 19 or lines are lost or
    // repeated.
    if (page.firstRow == 0) {
        PrintJobHeading(cells, o, page);
        row = 2;
    }
    LoadJobLines(page);
    for (int index = page.firstRow; row <= lines_; ++row, ++index) {
        // Lines keep their places: an empty line is a blank row.
        if (index < 0 || index >= kSeikyuuLines) continue;
        // The index counts from 0 and the buffer's lines from 1.
        const SoukatuGyouRec& line = buffer_->Line(index + 1);
        if (line.kind == kSoukatuEmpty) continue;
        const int rowTop = o.y + headingTop_ + row * kH;
        PrintName(cells, o, rowTop, line);
        PrintQuantity(cells, o, rowTop, line);
        PrintUnit(cells, o, rowTop, line);
        if (!noAmounts) PrintAmount(cells, o, rowTop, line);
        if (!noRemarks) PrintRemark(cells, o, rowTop, line);
    }
}

void CUchiwakeshoPrinter::PrintName(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line)
{
    const std::string_view name = F(line.name);
    if (name.empty()) return;
    const int x = X(o, 0);
    const int top = TextTop(rowTop, cells.TextHeight(name));
    if (line.kind == kSoukatuGoukei) {
        // Two to five characters are spread over the width of "直接工事費計"; others centred.
        cells.TotalCaption(x + kClipInset, Wd(0) - 2 * kClipInset, top, rowTop, rowTop + kH, name, 2);
        return;
    }
    const FormRect clip = CMeisaiCells::Clip(x + kClipInset, x + Wd(0) - kClipInset, rowTop, rowTop + kH);
    cells.FittedText(x + kIndent, top, name, Wd(0) - kRoom, kTextLeft, &clip);
}

// A count of zero, which is also what the kinds without a quantity get, leaves the cell blank.
// Expenses have no stored count and show 1, to go with the unit 式.
void CUchiwakeshoPrinter::PrintQuantity(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line)
{
    int count = 0;
    switch (line.kind) {
    case kSoukatuKoumoku: count = RowInt16(line, kSoukatuCount); break;
    case kSoukatuKeihi: count = 1; break;
    case kSoukatuKurikaeshi: count = RowInt32(line, kSoukatuRepeatCount); break;
    default: break;
    }
    if (count == 0) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    cells.Text(X(o, 1) + Wd(1) - kRightInset, TextTop(rowTop, cells.TextHeight(text)), text, kTextRight);
}

void CUchiwakeshoPrinter::PrintUnit(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line)
{
    std::string unit;
    if (line.kind == kSoukatuKoumoku || line.kind == kSoukatuKeihi) {
        unit = Cp("式");
    } else if (line.kind == kSoukatuKurikaeshi) {
        char field[9] = {};
        // Eight bytes go into nine zeroed ones, so the text ends in a NUL even when the stored
        // unit fills its field.
        std::memcpy(field, line.param + (kSoukatuRepeatUnit - kSoukatuParam), sizeof field - 1);
        unit = std::string(F(field));
    }
    if (unit.empty()) return;
    const int w = cells.TextWidth(unit);
    const int top = TextTop(rowTop, cells.TextHeight(unit));
    // A unit that fits keeps the right inset, a wider one is centred, and one wider than the
    // column starts at its left edge. In a column of 1000, a width of 899 is right-aligned, 950
    // starts 25 in, and 1050 runs over on the right.
    if (w + kRightInset < Wd(2))
        cells.Text(X(o, 2) + Wd(2) - kRightInset, top, unit, kTextRight);
    else
        cells.Text(w > Wd(2) ? X(o, 2) : X(o, 2) + (Wd(2) - w) / 2, top, unit);
}

void CUchiwakeshoPrinter::PrintAmount(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line)
{
    if (!HasAmount(line.kind)) return;
    // The amounts are two pairs of sale and cost; the method pair picks the sale at 0 or 2, and
    // the cost is not printed.
    const std::int64_t sale = line.amount[methodPair_ == 1 ? 2 : 0];
    const std::string text = FormatAmount(sale, line.kind);
    cells.Text(X(o, 4) + Wd(4) - kRightInset, TextTop(rowTop, cells.TextHeight(text)), text, kTextRight);
}

void CUchiwakeshoPrinter::PrintRemark(CMeisaiCells& cells, const Origin& o, int rowTop, const SoukatuGyouRec& line)
{
    const std::string_view remark = F(line.bikou);
    // The width is tested as well as the text, because the layout's own no-remarks setting can
    // have removed the column.
    if (remark.empty() || Wd(5) <= 0) return;
    const int x = X(o, 5);
    const FormRect clip = CMeisaiCells::Clip(x + kClipInset, x + Wd(5) - kClipInset, rowTop + 1, rowTop + kH - 1);
    cells.FittedText(x + kIndent, TextTop(rowTop, cells.TextHeight(remark)), remark, Wd(5) - kRoom, kTextLeft, &clip);
}

void CUchiwakeshoPrinter::PrintFooter(CMeisaiCells& cells, const Origin& o, const InsatsuPageRec& page)
{
    // The footer is centred in the one row height below the table, measured on a digit so that
    // company and page number share a line.
    const int top = o.y + tableBottom_ + (kH - cells.TextHeight("0")) / 2;
    const std::string company = MeisaiCompanyPrintName(company_);
    if (!company.empty()) cells.Text(o.x + (width_ - cells.TextWidth(company)) / 2, top, company);
    char text[40];
    std::snprintf(text, sizeof text, "%s%d", Cp("工No.").c_str(), page.pageNo);
    cells.Text(o.x + width_ - 2000, top, text);
}
