/*
 * Draws the summary table of an estimate or a combined invoice, and the detail pages of its
 * grouped form, as a ruled six-column grid. BeginLayout must run first: it turns paper and
 * orientation into column widths, the title, body and bottom positions and the line count that the
 * other methods read. Planners then ask AlignRowY and RowsLeft where a table below other content
 * starts and how many rows it holds. PrintPage and PrintDetailPage draw one planned page each:
 * frame and headings first, then the rows cell by cell. Positions are in 0.01 mm counted
 * downwards, and are negated where lines and clips go to the device.
 */
#include "estimate/print/SoukatuMeisaiPrinter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/MeisaiCompany.h"

namespace {

constexpr int kH = CSoukatuMeisaiPrinter::kRowPitch;

// Index into columns_ and the width table; the order is the printed order from left to right.
enum Col { kName = 0, kCount = 1, kUnit = 2, kPrice = 3, kAmount = 4, kRemark = 5 };

// Offsets of a combined invoice's summary line.
constexpr std::size_t kLineCaption = 0;
// The remark's offset is also the caption's end, and the amount's offset the remark's end: the
// caption takes bytes 0 to 47, the remark 48 to 84. Moving one offset changes the length of the
// field before it.
constexpr std::size_t kLineRemark = 48;
constexpr std::size_t kLineAmount = 85;
constexpr std::size_t kLineKind = 111;

const std::string& Cp(const char* utf8) { return MeisaiCp(utf8); }

// The length comes from the array type, so a field filled to its last byte needs no terminator.
template <std::size_t N>
std::string_view F(const char (&field)[N])
{
    return MeisaiField(field, N);
}

std::string_view LineText(const unsigned char* line, std::size_t from, std::size_t to)
{
    return MeisaiField(reinterpret_cast<const char*>(line) + from, to - from);
}

// The size is in tenths of a point, 720 to the inch, and the result in 0.01 mm, 2540 to the inch.
// 105 gives 266700 / 720 = 370 and 120 gives 423, both rounded down.
int FontHeight(int textSize) { return (textSize == 1 ? 120 : 105) * 2540 / 720; }

}  // namespace

CSoukatuMeisaiPrinter::CSoukatuMeisaiPrinter() = default;
CSoukatuMeisaiPrinter::~CSoukatuMeisaiPrinter() = default;

// The header pointer is kept, not copied, and is read again when a title is drawn, so the record
// must outlive the printing of the pages.
void CSoukatuMeisaiPrinter::BeginLayout(const InsatsuShijiRec& request, int keisanFlag, const KoujiJouhouRec* header,
                                        int company)
{
    keisanFlag_ = keisanFlag;
    header_ = header;
    company_ = company;
    const int paper = request.paper;
    const int orient = request.orientation;
    const bool noRemarks = request.noRemarks != 0;
    // 名称, 数量, 単位, 単価, 金額, 備考; a width of 0 leaves the column out.
    int w[6] = {};
    const auto set = [&](std::initializer_list<int> t) { std::copy(t.begin(), t.end(), w); };
    // Without remarks their width is shared among the other columns. In landscape all of it is: A4
    // stays 26800 wide (3000 to the name, 900 to the amount) and B5 23100. In portrait a little is
    // lost: A4 goes from 18500 to 18100, B5 from 16300 to 16100. Portrait has no 単価 column.
    if (paper == kPaperB5 && orient == kOrientLandscape) {
        set({11500, 1700, 1100, 2500, 3300, 3000});
        if (noRemarks) w[kName] += 3000;
    } else if (paper == kPaperB5 && orient == kOrientPortrait) {
        set({9000, 900, 1000, 0, 2900, 2500});
        if (noRemarks) w[kName] += 1300, w[kCount] += 500, w[kUnit] += 500;
    } else if (paper == kPaperA4 && orient == kOrientLandscape) {
        set({12700, 2000, 1300, 3000, 3900, 3900});
        if (noRemarks) w[kName] += 3000, w[kAmount] += 900;
    } else if (paper == kPaperA4 && orient == kOrientPortrait) {
        set({10100, 1300, 1000, 0, 3100, 3000});
        if (noRemarks) w[kName] += 1600, w[kCount] += 500, w[kUnit] += 500;
    }
    // Cleared after the branches above, so this holds for each paper, and the loop below then adds
    // nothing for the column.
    if (noRemarks) w[kRemark] = 0;
    int start = 0;
    // Each column starts where the one before ends. A4 portrait gives starts 0, 10100, 11400,
    // 12400, 12400 and 15500: the zero-width 単価 shares its start with 金額, which is why the drawing
    // code tests the width before it rules or fills a column.
    for (std::size_t i = 0; i < 6; ++i) {
        columns_[i] = {start, w[i]};
        start += w[i];
    }
    width_ = start;
    lines_ = GetUchiwakeLinesPerPage(static_cast<std::int16_t>(paper), static_cast<std::int16_t>(orient));
    // Other papers have no table; their margin only keeps the accessors defined.
    const int m = paper == kPaperB5 && orient == kOrientLandscape ? 800 : 1000;
    // With a margin of 1000 the title lies at 850 and the body at 1750. The bottom line is the
    // body top plus one heading row and lines_ rows; the footer uses the row just below it.
    titleY_ = m - 150;
    bodyTop_ = m + 750;
    bottom_ = (lines_ + 1) * kH + m + 750;
    // Moves the summary page to the right in portrait, 400 on A4 and 250 on B5. PrintPage applies
    // it, PrintDetailPage does not.
    portraitShift_ = orient == kOrientPortrait ? (paper == kPaperA4 ? 400 : paper == kPaperB5 ? 250 : 0) : 0;
}

int CSoukatuMeisaiPrinter::AlignRowY(int y) const
{
    // The grid is anchored 180 below the bottom line.
    const int c = bottom_ + kH - 400;
    // Moves y down to the next grid line, or leaves it if it is on one: the result is less than
    // one pitch below y. This holds for y down to the anchor c; the division truncates towards
    // zero, so a y further down is no longer rounded the same way.
    return c - kH * ((c - y) / kH);
}

// Counts whole pitches from y to the same anchor as AlignRowY, less one for the heading row. With
// 3.5 pitches left the table starts half a pitch lower and has a heading and 2 rows, ending on the
// anchor. The two formulas must change together. With less than one pitch left the result is -1,
// which the print methods clamp to 0.
int CSoukatuMeisaiPrinter::RowsLeft(int y) const { return (bottom_ + kH - y - 400) / kH - 1; }

CSoukatuMeisaiPrinter::Geometry CSoukatuMeisaiPrinter::Place(const IFormDevice& dc, int dx, int dy,
                                                             bool portraitShift) const
{
    // The offsets dx and dy are added after the table has been placed on the device, so they move
    // the whole page without changing its layout.
    const MeisaiOrigin o = PlaceMeisaiTable(dc, width_, 2540, 500);
    Geometry g;
    g.left = o.left + dx + (portraitShift ? portraitShift_ : 0);
    g.top = o.top + dy;
    return g;
}

// The title goes on kPageSoukatuMeisai and kPageKoumutenSoukatu pages, the footer on the former
// alone. Other page types get just the table at page.tableTop, which lets it stand below a cover
// sheet.
void CSoukatuMeisaiPrinter::PrintPage(IFormDevice& dc, const CPrintInfo* /*info*/, SoukatuPageRows rows,
                                      const InsatsuPageRec& page, const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int hideRemarks = opt.noRemarks;
    const int copyMark = opt.copyMark;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    // A paper without geometry has no table to draw.
    if (lines_ <= 0 || width_ <= 0) return;
    const Geometry g = Place(dc, dx, dy, true);
    // A planned count can be -1 when no room was left; it then draws the frame and headings
    // without rows. The upper limit is the size of the summary table.
    const int n = std::clamp(page.rowsOnPage, 0, kSoukatuRows);
    dc.Save();
    CMeisaiCells cells(dc, FontHeight(textSize));
    cells.SelectBody();
    if (page.pageType == kPageSoukatuMeisai || page.pageType == kPageKoumutenSoukatu)
        DrawTitle(cells, g, copyMark, hideNumber);
    DrawFrame(cells, g, page.tableTop, n);
    if (rows.Summary() || rows.Lines()) {
        // Rows arrive either as summary records or as packed invoice lines, and each has its own
        // table length. When lines are present they take precedence.
        const int limit = rows.Lines() ? kSougouSoukatsuLines : kSoukatuRows;
        for (int i = 0; i < n; ++i) {
            const int r = page.firstRow + i;
            // A row outside the table leaves its line blank; the rows after it keep their places
            // because the position follows i.
            if (r < 0 || r >= limit) continue;
            // Row 0 lies one pitch below the table top, under the heading row.
            const int lineTop = g.top + page.tableTop + kH * (i + 1);
            if (rows.Lines()) {
                DrawLine147(cells, g, lineTop, rows.Lines() + static_cast<std::size_t>(r) * kSougouSoukatsuLineSize,
                            hideAmounts != 0, hideRemarks != 0);
            } else {
                DrawSummaryRow(cells, g, lineTop, rows.Summary()[r], hideAmounts != 0, hideRemarks != 0);
            }
        }
    }
    if (page.pageType == kPageSoukatuMeisai) DrawFooter(cells, g, page.pageNo);
    dc.Restore();
}

// On a kPageKoumutenDetail page firstRow points into printRows, at the group the page belongs to,
// while firstDetailRow and detailRows select its items in the detail table. Title and footer are
// drawn on each page that has geometry.
void CSoukatuMeisaiPrinter::PrintDetailPage(IFormDevice& dc, const CPrintInfo* /*info*/,
                                            const SoukatuGyouRec* printRows, const SoukatuGyouRec* detailRows,
                                            const InsatsuPageRec& page, const PageOptions& opt)
{
    const int hideAmounts = opt.noAmounts;
    const int hideRemarks = opt.noRemarks;
    const int copyMark = opt.copyMark;
    const int dx = opt.dx;
    const int dy = opt.dy;
    const int textSize = opt.textSize;
    const int hideNumber = opt.noNumber;
    if (lines_ <= 0 || width_ <= 0) return;
    const Geometry g = Place(dc, dx, dy, false);
    const int n = std::clamp(page.rowsOnPage, 0, kSoukatuRows);
    dc.Save();
    CMeisaiCells cells(dc, FontHeight(textSize));
    cells.SelectBody();
    DrawTitle(cells, g, copyMark, hideNumber);
    DrawFrame(cells, g, page.tableTop, n);
    int line = 0;
    if (page.pageType == kPageKoumutenDetail && n > 0) {
        if (printRows && page.firstRow >= 0 && page.firstRow < kSoukatuRows) {
            const SoukatuGyouRec& group = printRows[page.firstRow];
            const int lineTop = g.top + page.tableTop + kH;
            // The group's line shows its name and remark, without count or amount.
            if (group.kind == kSoukatuFolded) {
                DrawCaption(cells, g, lineTop, F(group.name), false);
                if (!hideRemarks) DrawRemark(cells, g, lineTop, F(group.bikou));
            }
        }
        // The first line stays reserved even if the group row is missing or of another kind, so
        // items start on the second. With n = 10 such a page takes at most 9 detail rows.
        line = 1;
    }
    if (detailRows) {
        // k and line advance together, also when a row is skipped: a row out of range or not an
        // item leaves a blank line instead of pulling the later ones up. The test on n keeps items
        // inside the frame if detailRows is larger than the room.
        for (int k = 0; k < page.detailRows && line < n; ++k, ++line) {
            const int r = page.firstDetailRow + k;
            if (r < 0 || r >= kSoukatuRows) continue;
            const SoukatuGyouRec& row = detailRows[r];
            if (row.kind != kSoukatuKoumoku) continue;
            DrawSummaryRow(cells, g, g.top + page.tableTop + kH * (line + 1), row, hideAmounts != 0,
                           hideRemarks != 0);
        }
    }
    DrawFooter(cells, g, page.pageNo);
    dc.Restore();
}

void CSoukatuMeisaiPrinter::DrawTitle(CMeisaiCells& cells, const Geometry& g, int copyMark, int hideNumber) const
{
    // The heading gets the band from titleY_ to 70 above the body top. That band depends on the
    // paper alone, not on page.tableTop.
    cells.StatementHeading(g.left, width_, g.top + titleY_, g.top + bodyTop_ - 70, Cp("[総括明細書]"), copyMark,
                           hideNumber, header_);
}

void CSoukatuMeisaiPrinter::DrawFrame(CMeisaiCells& cells, const Geometry& g, int tableTop, int rows) const
{
    IFormDevice& dc = cells.Device();
    const int top = g.top + tableTop;
    // One pitch more than the rows, for the headings. With 0 rows the frame encloses just the
    // heading row.
    const int bottom = top + (rows + 1) * kH;
    const int right = g.left + width_;
    // The outline and the rule under the headings use a pen 25 wide (0.25 mm); the inner rules use
    // width 0.
    dc.SelectPen(FormPenStyle::Solid, 25);
    dc.FrameRect({g.left, -top, right, -bottom});
    dc.Line(g.left, -(top + kH), right, -(top + kH));
    dc.SelectPen(FormPenStyle::Solid, 0);
    // Starts at 1 because the heading rule is already drawn, and the last row is closed by the
    // frame: 3 rows need two inner rules.
    for (int i = 1; i < rows; ++i) dc.Line(g.left, -(top + kH * (i + 1)), right, -(top + kH * (i + 1)));
    for (int c = 0; c < 6; ++c)
        if (Wd(c) > 0) dc.Line(X(g, c), -top, X(g, c), -bottom);
    static const char* const kHeadings[6] = {"名称", "数量", "単位", "単価", "金額", "備考"};
    for (int c = 0; c < 6; ++c) {
        if (Wd(c) <= 0) continue;
        const std::string& h = Cp(kHeadings[c]);
        // Centres the heading by its height in the row, then lowers it by 25, the same correction
        // the cells below use, so headings and rows sit alike.
        cells.Heading(X(g, c), Wd(c), top + (kH - cells.TextHeight(h)) / 2 + 25, h);
    }
}

void CSoukatuMeisaiPrinter::DrawFooter(CMeisaiCells& cells, const Geometry& g, int pageNo) const
{
    const std::string company = MeisaiCompanyPrintName(company_);
    // Both footer texts take their height from the digit 0, so the company name and the page
    // number share one line whatever characters the name has.
    const int top = g.top + bottom_ + (kH - cells.TextHeight("0")) / 2;
    // Centred on the table's width, not on the paper. An empty name is left out and the page
    // number still prints.
    if (!company.empty()) cells.Text(g.left + (width_ - cells.TextWidth(company)) / 2, top, company);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%d", Cp("工No.").c_str(), pageNo);
    // The number begins 2000 left of the table's right edge and runs on from there; it is not
    // right-aligned.
    cells.Text(g.left + width_ - 2000, top, buf);
}

// ---- cells ----

void CSoukatuMeisaiPrinter::DrawCaption(CMeisaiCells& cells, const Geometry& g, int lineTop, std::string_view text,
                                        bool total) const
{
    if (text.empty() || Wd(kName) <= 0) return;
    const int x = X(g, kName);
    const int w = Wd(kName);
    const int top = lineTop + (kH - cells.TextHeight(text)) / 2 + 25;
    if (total) {
        // Spread or centred about the column's middle, clipped 30 inside it.
        cells.TotalCaption(x + 30, w - 60, top, lineTop, lineTop + kH, text, 2);
        return;
    }
    // The text starts 100 inside the column and may be w - 130 wide, so its limit, x + w - 30, is
    // exactly the right edge of the clip. Change the three numbers together.
    const FormRect clip = CMeisaiCells::Clip(x + 30, x + w - 30, lineTop, lineTop + kH);
    cells.FittedText(x + 100, top, text, w - 130, kTextLeft, &clip);
}

void CSoukatuMeisaiPrinter::DrawRemark(CMeisaiCells& cells, const Geometry& g, int lineTop,
                                       std::string_view text) const
{
    // The width test covers layouts without remarks, where the column does not exist and its start
    // equals the table's right edge.
    if (text.empty() || Wd(kRemark) <= 0) return;
    const int x = X(g, kRemark);
    const int w = Wd(kRemark);
    const FormRect clip = CMeisaiCells::Clip(x + 30, x + w - 30, lineTop, lineTop + kH);
    cells.FittedText(x + 100, lineTop + (kH - cells.TextHeight(text)) / 2 + 25, text, w - 130, kTextLeft, &clip);
}

void CSoukatuMeisaiPrinter::DrawCount(CMeisaiCells& cells, const Geometry& g, int lineTop,
                                      std::string_view text) const
{
    if (Wd(kCount) <= 0) return;
    cells.Text(X(g, kCount) + Wd(kCount) - 100, lineTop + (kH - cells.TextHeight(text)) / 2 + 25, text,
               kTextRight);
}

void CSoukatuMeisaiPrinter::DrawUnit(CMeisaiCells& cells, const Geometry& g, int lineTop,
                                     std::string_view unit) const
{
    if (unit.empty() || Wd(kUnit) <= 0) return;
    const int w = cells.TextWidth(unit);
    const int top = lineTop + (kH - cells.TextHeight(unit)) / 2 + 25;
    // A unit that leaves 100 free is right-aligned like the counts, a wider one is centred. In a
    // column of 1000, a text of 850 ends 100 before the right rule and one of 950 starts 25 in;
    // one of 1100 would start at -50, so it is held at the left rule and runs over on the right.
    if (w + 100 <= Wd(kUnit)) {
        cells.Text(X(g, kUnit) + Wd(kUnit) - 100, top, unit, kTextRight);
    } else {
        cells.Text(X(g, kUnit) + std::max(0, (Wd(kUnit) - w) / 2), top, unit);
    }
}

void CSoukatuMeisaiPrinter::DrawAmount(CMeisaiCells& cells, const Geometry& g, int lineTop, std::int64_t amount,
                                       int mark) const
{
    if (Wd(kAmount) <= 0) return;
    // The mark is joined to the amount before measuring and right-aligning, so the digits end at
    // the same place with or without it.
    const std::string t = MeisaiMarkText(mark) + MeisaiAmountText(amount);
    cells.Text(X(g, kAmount) + Wd(kAmount) - 100, lineTop + (kH - cells.TextHeight(t)) / 2 + 25, t, kTextRight);
}

void CSoukatuMeisaiPrinter::DrawSummaryRow(CMeisaiCells& cells, const Geometry& g, int lineTop,
                                           const SoukatuGyouRec& row, bool hideAmounts, bool hideRemarks) const
{
    const int kind = row.kind;
    if (kind == kSoukatuEmpty) return;
    DrawCaption(cells, g, lineTop, F(row.name), kind == kSoukatuGoukei);
    // A count of 0 and an empty unit mean nothing to print; row kinds not named in the switch keep
    // both.
    int count = 0;
    std::string unit;
    switch (kind) {
    case kSoukatuKoumoku:
        count = RowInt16(row, kSoukatuCount);
        unit = Cp("式");
        break;
    case kSoukatuKeihi:
    case kSoukatuFolded:
        count = 1;
        unit = Cp("式");
        break;
    case kSoukatuKurikaeshi:
        count = RowInt32(row, kSoukatuRepeatCount);
        // The offset constants count from the start of the record, so the start of param is
        // subtracted to get the place within it. The unit is 9 bytes long.
        unit = std::string(MeisaiField(reinterpret_cast<const char*>(row.param) + (kSoukatuRepeatUnit - kSoukatuParam),
                                       9));
        break;
    default: break;
    }
    // A repeat count of 0 leaves its cell blank, while the unit is still printed.
    if (count != 0) DrawCount(cells, g, lineTop, std::to_string(count));
    DrawUnit(cells, g, lineTop, unit);
    // The 単価 column is never filled.
    if (!hideAmounts && kind != kSoukatuMidashi && kind != kSoukatuChuushaku) {
        const int mark = kind == kSoukatuGoukei                                ? kMarkTotal
                         : kind == kSoukatuNebiki || kind == kSoukatuMaeuke ? kMarkDiscount
                                                                              : kMarkNone;
        // The calculation flag given to BeginLayout chooses which of the row's amounts is shown:
        // amount[0] for 0, amount[2] for other values.
        DrawAmount(cells, g, lineTop, row.amount[keisanFlag_ != 0 ? 2 : 0], mark);
    }
    // This switch just leaves the text out. The column itself disappears through the request's
    // noRemarks in BeginLayout, so the two should agree or an empty ruled column remains.
    if (!hideRemarks) DrawRemark(cells, g, lineTop, F(row.bikou));
}

void CSoukatuMeisaiPrinter::DrawLine147(CMeisaiCells& cells, const Geometry& g, int lineTop,
                                        const unsigned char* line, bool hideAmounts, bool hideRemarks) const
{
    // The numbers lie at odd offsets in the packed line, so they are read from bytes instead of
    // through a typed pointer. Kind 0 is an empty line. Kind 1 gets a count of 1 and 式; 1, 4, 5
    // and 6 show an amount, 4 with the total mark and 5 with the discount mark. Other kinds show
    // caption and remark alone.
    const std::int32_t kind = GetInt32(line + kLineKind);
    if (kind == 0) return;
    DrawCaption(cells, g, lineTop, LineText(line, kLineCaption, kLineRemark), kind == 4);
    if (kind == 1) {
        DrawCount(cells, g, lineTop, "1");
        DrawUnit(cells, g, lineTop, Cp("式"));
    }
    if (!hideAmounts && (kind == 1 || kind == 4 || kind == 5 || kind == 6))
        DrawAmount(cells, g, lineTop, GetInt64(line + kLineAmount),
                   kind == 4 ? kMarkTotal : kind == 5 ? kMarkDiscount : kMarkNone);
    if (!hideRemarks) DrawRemark(cells, g, lineTop, LineText(line, kLineRemark, kLineAmount));
}
